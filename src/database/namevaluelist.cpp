/*
 * Keeps the lines as plain strings and finds a name by walking them in order, comparing the text
 * before each line's first '=' through platform::SameText. SetValue and Value both go through that
 * lookup, so only the first matching line is ever read, replaced or removed.
 */
#include "database/namevaluelist.h"

#include "platform/text.h"

namespace database {

void NameValueList::SetValue(std::string_view name, std::string_view value) {
  const int index = IndexOfName(name);
  if (value.empty()) {
    // Setting an empty value for a name that has no line leaves the list unchanged.
    if (index >= 0) lines_.erase(lines_.begin() + index);
    return;
  }
  std::string line = std::string(name) + '=' + std::string(value);
  if (index >= 0) {
    lines_[static_cast<std::size_t>(index)] = std::move(line);
  } else {
    lines_.push_back(std::move(line));
  }
}

std::string NameValueList::Value(std::string_view name) const {
  const int index = IndexOfName(name);
  return index >= 0 ? ValueFromIndex(static_cast<std::size_t>(index)) : std::string();
}

int NameValueList::IndexOfName(std::string_view name) const {
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (platform::SameText(Name(i), name)) return static_cast<int>(i);
  }
  return -1;
}

std::string NameValueList::Name(std::size_t index) const {
  const std::string& line = lines_[index];
  // With no '=', find gives npos and substr takes the whole line; "12=a=b" gives the name "12" and
  // the value "a=b".
  return line.substr(0, line.find('='));
}

std::string NameValueList::ValueFromIndex(std::size_t index) const {
  const std::string& line = lines_[index];
  const std::size_t eq = line.find('=');
  return eq == std::string::npos ? std::string() : line.substr(eq + 1);
}

}  // namespace database
