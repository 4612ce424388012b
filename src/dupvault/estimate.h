// What the conversion window says about the time left: the rate so far carried over the
// rest of the work.
#pragma once

#include <string>

namespace dupvault {

// "推定 あと %d時間 %d分" (code page 932) for percent done (1-100) after elapsed_seconds:
// the remaining time is elapsed / percent × (100 - percent), in whole hours and minutes.
std::string EstimateText(double elapsed_seconds, int percent);

}  // namespace dupvault
