/*
 * Builds a statement by walking the format byte by byte, copying plain bytes and replacing each
 * conversion with the next value, checked against its letter. Missing or left-over values, and a
 * value of the wrong kind, throw instead of giving a statement.
 */
#include "database/sqlformat.h"

#include <stdexcept>

#include "database/db_operate.h"

namespace database {

std::string FormatSQL(std::string_view format, std::initializer_list<SQLValue> values) {
  std::string out;
  out.reserve(format.size() + 32);
  auto next = values.begin();
  for (std::size_t i = 0; i < format.size(); ++i) {
    // A '%' as the last byte is copied unchanged, so "100%" stays "100%".
    if (format[i] != '%' || i + 1 == format.size()) {
      out += format[i];
      continue;
    }
    const char conversion = format[++i];
    if (conversion == '%') {
      out += '%';
      continue;
    }
    if (next == values.end()) throw std::logic_error("FormatSQL: too few values");
    const SQLValue& v = *next++;
    // A letter other than s, d or u, or a value of the wrong kind (a text under %d, an unsigned
    // number under %d), falls through to the throw below.
    if (conversion == 's' && std::holds_alternative<std::string_view>(v)) {
      out += EscapeQuotes(std::get<std::string_view>(v));
    } else if (conversion == 'd' && std::holds_alternative<int32_t>(v)) {
      out += std::to_string(std::get<int32_t>(v));
    } else if (conversion == 'u' && std::holds_alternative<uint32_t>(v)) {
      out += std::to_string(std::get<uint32_t>(v));
    } else if (conversion == 'u' && std::holds_alternative<int32_t>(v)) {
      out += std::to_string(static_cast<uint32_t>(std::get<int32_t>(v)));
    } else {
      throw std::logic_error(std::string("FormatSQL: value does not fit %") + conversion);
    }
  }
  if (next != values.end()) throw std::logic_error("FormatSQL: too many values");
  return out;
}

}  // namespace database
