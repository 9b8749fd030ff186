// Option sets of the FLIC plug-in in the settings file: copying between named and active sets, the settings
// path that stays in force, clamping.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/win/private_profile.h"
#include "plugins/flicplug/tests/flicplug_fixture.h"

namespace flicplug::testing {
namespace {

using platform::win::profile_string;

TEST(FlicplugOptions, NamedAndActiveSets) {
  auto dir = fresh_settings();
  const std::string ini = (dir / "opts.ini").string();
  std::ofstream(ini) << "[Web_prog_FLC]\nUseCommPal=7\nCommPal=-3\nCustomPalFile=\"/p/a.pal\"\n";
  auto set_active = entry<vio::KvActiveOptionFn>(vio::kOrdinalSetActiveOption);
  auto get_active = entry<vio::KvActiveOptionFn>(vio::kOrdinalGetActiveOption);

  // No set name: nothing copied, 0, but the path is taken.
  EXPECT_EQ(set_active(ini.c_str(), nullptr, "prog"), 0);
  EXPECT_FALSE(platform::win::profile_has_key("Active_prog_FLC", "CommPal", ini));
  // The path stays in force for calls without one; values are clamped into their ranges.
  EXPECT_NE(set_active(nullptr, "Web", "prog"), 0);
  EXPECT_EQ(profile_string("Active_prog_FLC", "UseCommPal", "", ini), "1");
  EXPECT_EQ(profile_string("Active_prog_FLC", "CommPal", "", ini), "0");
  EXPECT_EQ(profile_string("Active_prog_FLC", "CustomPalFile", "", ini), "/p/a.pal");

  platform::win::WritePrivateProfileStringA("Active_prog_FLC", "CommPal", "3", ini.c_str());
  EXPECT_NE(get_active(nullptr, "Print", "prog"), 0);
  EXPECT_EQ(profile_string("Print_prog_FLC", "CommPal", "", ini), "3");
  EXPECT_EQ(profile_string("Print_prog_FLC", "UseCommPal", "", ini), "1");
  // The rest of the file is kept.
  EXPECT_EQ(profile_string("Web_prog_FLC", "UseCommPal", "", ini), "7");
}

}  // namespace
}  // namespace flicplug::testing
