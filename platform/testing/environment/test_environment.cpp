// Built into every test program: whatever the machine's locale, a test sees the C locale and no chosen
// interface language, so texts, number formats and the plug-ins' string tables are the same everywhere. A
// test of another language asks for it (KX_UI_LANGUAGE, or a locale it sets itself); the fonts are pinned
// the same way by the test font set.
//
// A skip counts as one only when the test said why (GTEST_SKIP() << reason) and nothing failed around it:
// the toolkit skips the tests of a suite whose set-up failed, and those are failures. The marker lines below
// are what ctest reads (kx.cmake); the toolkit's own "[  SKIPPED ]" line is not.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

const bool g_pinned = [] {
  ::setenv("LC_ALL", "C.UTF-8", 1);
  ::setenv("LANG", "C.UTF-8", 1);
  ::unsetenv("LC_MESSAGES");
  ::unsetenv("LANGUAGE");
  ::unsetenv("KX_UI_LANGUAGE");
  return true;
}();

class HonestSkips : public ::testing::EmptyTestEventListener {
  void OnTestEnd(const ::testing::TestInfo& info) override {
    const ::testing::TestResult& result = *info.result();
    if (!result.Skipped()) return;
    const char* reason = "";
    for (int i = 0; i < result.total_part_count(); ++i)
      if (result.GetTestPartResult(i).skipped()) reason = result.GetTestPartResult(i).message();
    const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
    const ::testing::TestSuite* suite = unit.current_test_suite();
    const bool setup_failed =
        unit.ad_hoc_test_result().Failed() || (suite != nullptr && suite->ad_hoc_test_result().Failed());
    if (setup_failed)
      std::printf("kx-test: FAILED: %s.%s was not run: its set-up failed\n", info.test_suite_name(), info.name());
    else if (*reason == '\0')
      std::printf("kx-test: FAILED: %s.%s skipped without saying why\n", info.test_suite_name(), info.name());
    else std::printf("kx-test: skipped: %s\n", reason);
    std::fflush(stdout);
  }
};

const bool g_listening = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new HonestSkips);
  return true;
}();

}  // namespace
