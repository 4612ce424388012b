// A list of "name=value" lines, as the collection listings fill it ("12=name"): setting a
// name's value replaces its line, or adds one at the end; setting it to "" removes it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace database {

class NameValueList {
 public:
  // Replaces the line of name (the first one, names compared without regard to ASCII
  // case), or appends one; an empty value removes the line instead.
  void SetValue(std::string_view name, std::string_view value);
  // The value of name's line, "" when there is none.
  std::string Value(std::string_view name) const;
  // The index of name's line, or -1.
  int IndexOfName(std::string_view name) const;

  // A line as text, and its two halves: the name before the first '=', the value after
  // it (a line without '=' is all name).
  const std::string& Line(std::size_t index) const { return lines_[index]; }
  std::string Name(std::size_t index) const;
  std::string ValueFromIndex(std::size_t index) const;

  std::size_t Count() const { return lines_.size(); }
  void Add(std::string line) { lines_.push_back(std::move(line)); }
  void Clear() { lines_.clear(); }
  const std::vector<std::string>& Lines() const { return lines_; }

 private:
  std::vector<std::string> lines_;
};

}  // namespace database
