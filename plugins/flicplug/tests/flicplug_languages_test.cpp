// The FLIC plug-in in its three languages: the format descriptions of its German and French builds, the
// extensions the same in all of them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "plugins/flicplug/flicplug_api.h"
#include "plugins/flicplug/tests/flicplug_fixture.h"

namespace flicplug::testing {
namespace {

TEST(FlicplugLanguages, DescriptionsAndTextsFollowTheLanguage) {
  struct Case {
    const char* language;
    const char* fli;
    const char* flx;
  } cases[] = {
      {"en", "AutoDesk Animation Files", "AutoDesk 16-bit Animation Files"},
      {"de", "AutoDesk-Animationsdateien", "AutoDesk-16-Bit-Animationsdateien"},
      {"fr", "Fichiers d'animation AutoDesk", "Fichiers d'animation AutoDesk 16 bits"},
  };
  for (const auto& c : cases) {
    ::setenv("KX_UI_LANGUAGE", c.language, 1);
    vio::KvFormatInfo info{};
    ASSERT_EQ(op<vio::KvGetFormatInfoFn>(Kind::Fli, vio::kOpGetFormatInfo)(&info), 1);
    EXPECT_STREQ(info.description, c.fli) << c.language;
    EXPECT_STREQ(info.extension, "fli");
    ASSERT_EQ(op<vio::KvGetFormatInfoFn>(Kind::Flx, vio::kOpGetFormatInfo)(&info), 1);
    EXPECT_STREQ(info.description, c.flx) << c.language;
  }
  ::setenv("KX_UI_LANGUAGE", "en", 1);
}

}  // namespace
}  // namespace flicplug::testing
