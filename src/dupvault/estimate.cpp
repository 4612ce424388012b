/*
 * Turns the progress so far and the time already spent into the conversion window's remaining-time
 * text.
 */
#include "dupvault/estimate.h"

#include <cstdio>

#include "platform/text.h"

namespace dupvault {

std::string EstimateText(double elapsed_seconds, int percent) {
  // Zero or less counts as 1 so there is no division by zero: 30 s at 0% gives 2970 s, shown as 0
  // hours 49 minutes.
  if (percent <= 0) percent = 1;
  const double remaining = elapsed_seconds / percent * (100 - percent);
  const long long seconds = remaining > 0 ? static_cast<long long>(remaining) : 0;
  char text[64];
  std::snprintf(text, sizeof text, "%lld", seconds / 3600);
  std::string hours = text;
  std::snprintf(text, sizeof text, "%lld", seconds % 3600 / 60);
  return platform::Utf8ToCp932(u8"推定 あと ") + hours + platform::Utf8ToCp932(u8"時間 ") + text +
         platform::Utf8ToCp932(u8"分");
}

}  // namespace dupvault
