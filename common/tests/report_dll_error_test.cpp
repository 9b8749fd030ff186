/*
 * Runs ReportDllError through a table of codes and compares both its return value and the record
 * read back with c32GetDLLErrInfo, using a small string table that lacks one of the requested
 * texts.
 */
#include "common/report_dll_error.h"

#include <gtest/gtest.h>

#include "platform/win/k32comm/k32comm.h"

namespace {

constexpr platform::win::StringEntry kGerman[] = {
    {7000,
     "Nicht genug Speicher zum Ausführen dieses Arbeitsschritts. Bitte schließen Sie einige Fenster und "
     "versuchen Sie es nochmal."},
    {7004, "Interner Fehler."}};
constexpr platform::win::StringLanguage kLanguages[] = {{"de", kGerman}};
const platform::win::StringTable kStrings{kLanguages};

// Code -999 reads string 7000 and is recorded as 19001. Code 1001 has no text and returns 1001 -
// 19000 = -17999.
TEST(ReportDllError, RecordsCodeModuleAndPlace) {
  SetDllErrorStrings(&kStrings);
  struct Case {
    LONG code, module, place;
    LONG result, error, step, point;
    bool has_text;
    const char* text;
  } cases[] = {
      {-999, 16901, 102, -999, 19001, 1, 2, true, kGerman[0].text},
      {-995, 16902, 801, -995, 19005, 8, 1, true, "Interner Fehler."},
      {1001, 16902, 901, -17999, 1001, 9, 1, false, ""},
      {-990, 16901, 503, -990, 19010, 5, 3, true, ""},  // string missing: an empty text
      {4004, 17101, 1203, -14996, 4004, 12, 3, false, ""},
  };
  for (const Case& c : cases) {
    // Clears the record so that a case cannot pass on what the one before it left.
    c32ResetDLLErrInfo();
    EXPECT_EQ(ReportDllError(c.code, c.module, c.place), c.result) << c.code;
    auto info = c32GetDLLErrInfo();
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->error, c.error);
    EXPECT_EQ(info->flag, 0);
    EXPECT_EQ(info->module, c.module);
    EXPECT_EQ(info->step, c.step);
    EXPECT_EQ(info->point, c.point);
    EXPECT_EQ(info->has_text, c.has_text);
    EXPECT_EQ(info->text, c.text);
  }
  // The table pointer outlives this test, so it is put back to null.
  SetDllErrorStrings(nullptr);
}

}  // namespace
