// The AVI frame rate as text and back (rate / scale), for the AVI options: "30", "29.97", "23.976",
// "12.500". Parsing and formatting use the C locale whatever the user's locale is, so "29.97" means the
// same everywhere and a decimal comma never turns 29.97 into 29.
#pragma once

#include "engine/support/app_message_ids.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace editor::writers {

using engine::kMsgFrameRateRange;

// scale 1: the rate; 30000/1001: "29.97"; 24000/1001: "23.976"; otherwise rate / scale with three decimals.
std::string FormatFrameRate(std::int32_t rate, std::int32_t scale);

struct FrameRateParse {
  bool ok = false;
  std::int32_t rate = 0;
  std::int32_t scale = 0;
  std::string correctedText;  // when not ok: "1" or "30" (what the field shows after message 8033)
};
// A decimal number from 1 to 30: 29.97 and 23.976 become x/1001, other fractions x*1000/1000, whole
// numbers x/1. Anything else (out of range, not a number) is not ok.
FrameRateParse ParseFrameRate(std::string_view text);

}  // namespace editor::writers
