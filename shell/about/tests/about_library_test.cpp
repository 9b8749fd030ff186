// Both about libraries as the main program binds them: by name and by their ordinals.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/testing/test_support.h"
#include "platform/win/module_services.h"
#include "shell/about/impl/about_api.h"

namespace {

namespace fs = std::filesystem;
using platform::win::GetProcAddress;
using platform::win::GetProcAddressOrdinal;

TEST(AboutLibraries, BindAndPrepareWithoutTouchingTheDisk) {
  const fs::path tmp = kx::testing::output_dir() / "about-tmp";
  fs::remove_all(tmp);
  fs::create_directories(tmp);
  setenv("TMPDIR", tmp.c_str(), 1);
  const std::pair<const char*, std::uint32_t> libs[] = {{KX_ABOUT_LIBRARY, 5}, {KX_LM_ABOUT_LIBRARY, 6}};
  for (const auto& [path, show_ordinal] : libs) {
    HMODULE m = platform::win::LoadLibraryA(path);
    ASSERT_NE(m, nullptr) << platform::win::last_module_error();
    auto init = reinterpret_cast<decltype(&InitAboutDll)>(GetProcAddressOrdinal(m, 2));
    auto show = reinterpret_cast<decltype(&ShowAboutBox)>(GetProcAddressOrdinal(m, show_ordinal));
    ASSERT_NE(init, nullptr);
    ASSERT_NE(show, nullptr);
    EXPECT_EQ(reinterpret_cast<void*>(init), reinterpret_cast<void*>(GetProcAddress(m, "InitAboutDll")));
    EXPECT_EQ(reinterpret_cast<void*>(show), reinterpret_cast<void*>(GetProcAddress(m, "ShowAboutBox")));
    EXPECT_EQ(GetProcAddressOrdinal(m, show_ordinal == 5 ? 6 : 5), nullptr);
    EXPECT_EQ(init(), 1);
    EXPECT_EQ(init(), 1);         // prepared once
    EXPECT_EQ(show(nullptr), 0);  // no toolkit in this program: nothing shown, nothing crashes
  }
  EXPECT_TRUE(fs::is_empty(tmp));  // the picture is decoded from memory
  unsetenv("TMPDIR");
}

}  // namespace
