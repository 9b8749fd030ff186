/*
 * Checks that nested guards give back set and unset variables alike, and that a settings root is a
 * fresh, empty folder named after the test.
 */
#include "platform/testing/scoped_env.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace fs = std::filesystem;

TEST(ScopedEnv, PutsBackWhatWasThereAlsoAfterAFailedAssertion) {
  ::unsetenv("KX_SETTINGS_ROOT");
  ::setenv("KX_SCOPED_ENV_PROBE", "before", 1);
  ::unsetenv("KX_SCOPED_ENV_ABSENT");
  // A failing ASSERT_* returns from the enclosing function only, so the lambda lets the test go on
  // to check the restored values.
  [] {
    kx::testing::ScopedEnv a("KX_SCOPED_ENV_PROBE", std::nullopt);
    kx::testing::ScopedEnv b("KX_SCOPED_ENV_ABSENT", "set");
    ASSERT_EQ(std::getenv("KX_SCOPED_ENV_PROBE"), nullptr);
    ASSERT_STREQ(std::getenv("KX_SCOPED_ENV_ABSENT"), "set");
    return;  // as an ASSERT_* that fails returns
  }();
  EXPECT_STREQ(std::getenv("KX_SCOPED_ENV_PROBE"), "before");
  EXPECT_EQ(std::getenv("KX_SCOPED_ENV_ABSENT"), nullptr);
  {
    kx::testing::ScopedSettingsRoot root;
    EXPECT_EQ(std::getenv("KX_SETTINGS_ROOT"), root.path().string());
    EXPECT_EQ(root.path().filename(), "ScopedEnv.PutsBackWhatWasThereAlsoAfterAFailedAssertion.settings");
    EXPECT_TRUE(fs::is_empty(root.path()));
    kx::testing::ScopedSettingsRoot inner(root.path() / "inner");
    EXPECT_EQ(std::getenv("KX_SETTINGS_ROOT"), (root.path() / "inner").string());
  }
  // inner ends first and restores the outer folder's path, then root unsets the variable.
  EXPECT_EQ(std::getenv("KX_SETTINGS_ROOT"), nullptr);
  ::unsetenv("KX_SCOPED_ENV_PROBE");
}
