// Every byte viohost writes was set, and every read stays inside its blocks: saves of frames whose rows
// need padding (25 x 19 pixels, rows of 75 bytes padded to 76) and reads of the saved files back into BMP
// files, through the AVI and the FLIC plug-in, each under Memcheck.
#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "hosts/viohost/bmp_frames.h"
#include "platform/testing/memcheck.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/test_support.h"
#include "platform/win/win_records.h"

namespace {

namespace fs = std::filesystem;

class ViohostMemcheck : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!kx::testing::memcheck_usable()) GTEST_SKIP() << "valgrind cannot run this build's programs (or is missing)";
    frames_ = kx::testing::fresh_output_dir("frames");
    for (int f = 0; f < 3; ++f) {
      BITMAPINFOHEADER h;
      h.biWidth = 25;
      h.biHeight = 19;
      h.biBitCount = 24;
      const std::size_t stride = platform::win::dib_stride(25, 24);
      h.biSizeImage = static_cast<DWORD>(stride * 19);
      viohost::Dib dib;
      platform::win::encode(dib, h);
      for (int y = 0; y < 19; ++y)
        for (std::size_t x = 0; x < stride; ++x) dib.push_back(static_cast<std::uint8_t>(x * 9 + y * 5 + f * 70));
      std::string why;
      ASSERT_TRUE(viohost::write_bmp24(frames_ / ("f" + std::to_string(f) + ".bmp"), dib, why)) << why;
    }
  }

  // Saves the frames as `file` in the plug-in's format `format` under Memcheck, and side by side (each takes
  // Memcheck a moment) reads a copy saved without it back into BMP files; the read's frames are given.
  std::vector<fs::path> save_and_read(const char* plugin, const std::string& file, const std::string& format) {
    const std::string copy = file + ".copy" + fs::path(file).extension().string();
    const auto plain = kx::testing::run({VIOHOST_PROGRAM, plugin, "save", copy, format, frames_.string()});
    EXPECT_EQ(plain.status, 0) << plain.output;
    const fs::path read = kx::testing::fresh_output_dir(fs::path(file).filename().string() + ".read");
    auto saving = std::async(std::launch::async, [&] {
      return memcheck({plugin, "save", file, format, frames_.string()});
    });
    const auto r = memcheck({plugin, "read", copy, read.string()});
    EXPECT_EQ(r.status, 0) << r.output;
    const auto saved = saving.get();
    EXPECT_EQ(saved.status, 0) << saved.output;
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(read)) out.push_back(e.path());
    return out;
  }

  static kx::testing::RunResult memcheck(const std::vector<std::string>& args) {
    std::vector<std::string> argv = kx::testing::memcheck_command();
    argv.push_back(VIOHOST_PROGRAM);
    argv.insert(argv.end(), args.begin(), args.end());
    return kx::testing::run(argv);
  }

  kx::testing::ScopedSettingsRoot settings_;
  fs::path frames_;
};

TEST_F(ViohostMemcheck, AviSaveAndReadUseOnlySetBytes) {
  EXPECT_EQ(save_and_read(KX_AVIPLUG_LIBRARY, kx::testing::output_path("odd.avi").string(), "0").size(), 3u);
}

TEST_F(ViohostMemcheck, FlicSaveAndReadUseOnlySetBytes) {
  EXPECT_EQ(save_and_read(KX_FLICPLUG_LIBRARY, kx::testing::output_path("odd.flc").string(), "1").size(), 3u);
}

}  // namespace
