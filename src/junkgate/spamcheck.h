// The typical-spam test: a part count [a/b] or (a/b) with a > b, or a subject that ends in
// four or more digits.
#pragma once

#include <string>
#include <string_view>

namespace junkgate {

// Both switches start on.
struct JunkgateSettings {
  bool DivideCountCheck = true;  // flag a part count whose part exceeds its total
  bool DigitCheck = true;        // flag four or more digits at the end
};

// The last bracketed part count of a subject, as the filter reads it.
struct PartCount {
  bool Found = false;  // a group with "/" inside matching brackets
  bool Valid = false;  // total >= 1 and part >= 0
  int Part = -1;
  int Total = -1;
  std::size_t Begin = 0;  // the group's opening bracket ...
  std::size_t End = 0;    // ... and one past its closing bracket
};

// Searches from the end for the last group with "/" between matching brackets. Only bytes
// that start a character count as brackets or "/": a trail byte such as the second byte
// of "ー" (0x81 0x5B) is never taken for "[".
PartCount FindLastPartCount(std::string_view subject);

// The verdict for one subject. A switch that is off disables its test; a valid count's
// group is removed before the digit test either way.
bool IsTypicalSpam(std::string_view subject, const JunkgateSettings& settings);

}  // namespace junkgate
