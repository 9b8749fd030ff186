/*
 * Splits a failure's place number into step and point, records it with c32SetDLLErrInfo and
 * computes the return value, taking texts from one table pointer shared by the calls without a
 * table.
 */
#include "common/report_dll_error.h"

#include "platform/win/k32comm/k32comm.h"

namespace {
const platform::win::StringTable* g_strings = nullptr;
}

void SetDllErrorStrings(const platform::win::StringTable* strings) { g_strings = strings; }

LONG ReportDllError(const platform::win::StringTable& strings, LONG code, LONG module, LONG place) {
  if (code <= 0) {
    char text[260];
    // A code without its string is recorded with an empty text.
    strings.load(static_cast<UINT>(7999 + code), text, sizeof text);
    // Code -995 at place 801 is recorded as error 19005, step 8, point 1.
    c32SetDLLErrInfo(text, 20000 + code, 0, module, place / 100, place % 100);
    return code;
  }
  c32SetDLLErrInfo(nullptr, code, 0, module, place / 100, place % 100);
  return code - 19000;
}

LONG ReportDllError(LONG code, LONG module, LONG place) {
  static const platform::win::StringTable empty{{}};
  return ReportDllError(g_strings != nullptr ? *g_strings : empty, code, module, place);
}
