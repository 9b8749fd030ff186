// How PAL, aviplug and flicplug report a failure: recorded for the host through c32SetDLLErrInfo, with the
// library's own text for its own codes (0 or less: string 7999 + code), and turned into the value the
// failing entry point returns. Each library hands over its string table once, when it loads.
#pragma once

#include "platform/win/resource_strings.h"
#include "platform/win/win_types.h"

// The library's string table for the texts of its own codes (each library that compiles this in has its own).
void SetDllErrorStrings(const platform::win::StringTable* strings);

// code <= 0: records (text, 20000 + code, 0, module, place / 100, place % 100), gives code.
// code > 0: records (no text, code, 0, module, place / 100, place % 100), gives code - 19000.
LONG ReportDllError(LONG code, LONG module, LONG place);
LONG ReportDllError(const platform::win::StringTable& strings, LONG code, LONG module, LONG place);
