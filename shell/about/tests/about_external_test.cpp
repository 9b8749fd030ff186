// Checks against outside programs: the exported symbols (nm) and the decoded picture (ImageMagick).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "platform/testing/test_support.h"
#include "shell/about/core/gif_picture.h"

namespace {

// Comparing whole sets catches an extra export as well as a missing one, so a new entry point has
// to be added here too.
TEST(AboutExternal, DynamicSymbolsAreExactlyTheEntryPoints) {
  for (const char* lib : {KX_ABOUT_LIBRARY, KX_LM_ABOUT_LIBRARY}) {
    const auto r = kx::testing::run({"nm", "-D", "--defined-only", lib});
    ASSERT_EQ(r.status, 0) << r.output;
    std::set<std::string> names;
    std::istringstream in(r.output);
    // The loop relies on nm printing three columns for a defined symbol: address, type and name.
    std::string address, type, name;
    while (in >> address >> type >> name) names.insert(name);
    EXPECT_EQ(names, (std::set<std::string>{"InitAboutDll", "ShowAboutBox", "kx_ordinal_table"})) << lib;
  }
}

TEST(AboutExternal, PictureMatchesImageMagick) {
  for (const char* folder : {"res_about", "res_lm_about"}) {
    const std::string path = std::string(KX_SOURCE_DIR "/shell/about/") + folder + "/picture.gif";
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> gif{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const auto p = about::decode_gif(gif);
    ASSERT_TRUE(p);
    const auto ours = about::picture_rgb(*p);
    const auto out = kx::testing::output_path(std::string(folder) + ".rgb");
    // The suffix [0] selects the first frame, and the rgb: format at depth 8 writes three raw
    // bytes per pixel without a header, the same form that picture_rgb is compared in.
    const auto r = kx::testing::run({"convert", path + "[0]", "-depth", "8", "rgb:" + out.string()});
    ASSERT_EQ(r.status, 0) << r.output;
    std::ifstream theirs_in(out, std::ios::binary);
    const std::vector<std::uint8_t> theirs{std::istreambuf_iterator<char>(theirs_in), std::istreambuf_iterator<char>()};
    // The size is checked first, so a different frame size is reported apart from differing pixel
    // values.
    ASSERT_EQ(theirs.size(), ours.size());
    EXPECT_TRUE(theirs == ours) << folder;
  }
}

}  // namespace
