#include "platform/testing/scoped_env.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace fs = std::filesystem;

TEST(ScopedEnv, PutsBackWhatWasThereAlsoAfterAFailedAssertion) {
  ::setenv("KX_SCOPED_ENV_PROBE", "before", 1);
  ::unsetenv("KX_SCOPED_ENV_ABSENT");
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
    kx::testing::ScopedSettingsRoot root("settings", true);
    EXPECT_EQ(std::getenv("KX_SETTINGS_ROOT"), root.path().string());
    EXPECT_EQ(std::getenv("XDG_RUNTIME_DIR"), root.runtime().string());
    EXPECT_TRUE(fs::is_empty(root.path()));
  }
  ::unsetenv("KX_SCOPED_ENV_PROBE");
}
