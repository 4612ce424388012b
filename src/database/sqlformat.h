// Statements from format strings: FormatSQL("... WHERE collectionname = '%s';", {name}).
// %d takes a signed 32-bit number, %u an unsigned one (a signed value is written with
// the same 32 bits: -1 gives 4294967295), %s a text. Every %s of the suite's statements
// stands between apostrophes, so a text is always put in through EscapeQuotes: outside
// input can never end the quoted text early. Unlike printf, a text is taken whole, NUL
// bytes included, and a NUL makes the statement fail to compile rather than cut it short.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace database {

using SQLValue = std::variant<int32_t, uint32_t, std::string_view>;

// Throws std::logic_error when the values do not match the format's %d, %u and %s
// (a fault of the calling code, not of the data).
std::string FormatSQL(std::string_view format, std::initializer_list<SQLValue> values);

}  // namespace database
