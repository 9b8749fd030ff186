// viohost driving flicplug.vio, checked with ffmpeg's FLIC decoder: files saved from BMP frames decode to
// exactly those frames and palettes; info and read print and write what the file holds; failures exit
// non-zero with the recorded error.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/core/byte_codec.h"
#include "platform/testing/test_support.h"
#include "platform/win/win_records.h"
#include "plugins/flicplug/tests/flic_ffmpeg_fixture.h"

namespace {

namespace fs = std::filesystem;
using flic::Kind;
using flic::testing::Clip;
using flic::testing::clip_cases;
using flic::testing::ClipCase;
using flic::testing::expect_ffmpeg_decodes_to;
using flic::testing::make_clip;
using flic::testing::Motion;

std::vector<std::uint8_t> slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A BMP file of one frame: 8 bits with the frame's colour table, or (FLX) 24 bits whose channels are the
// 5-bit values of the frame's 5-5-5 words times 8, so that the host's conversion gives the words back.
void write_bmp(const fs::path& p, const Clip& c, std::size_t f) {
  BITMAPINFOHEADER h;
  h.biWidth = c.width;
  h.biHeight = c.height;
  h.biBitCount = c.kind == Kind::Flx ? 24 : 8;
  h.biClrUsed = c.kind == Kind::Flx ? 0 : 256;
  std::vector<std::uint8_t> rows;
  if (c.kind == Kind::Flx) {
    const std::size_t s24 = (3 * static_cast<std::size_t>(c.width) + 3) & ~std::size_t{3};
    rows.assign(s24 * c.height, 0);
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        unsigned v = platform::core::load_le16(&c.frames[f][y * c.stride() + 2 * x]);
        std::uint8_t* px = &rows[y * s24 + 3 * x];
        px[0] = static_cast<std::uint8_t>((v & 31) << 3);
        px[1] = static_cast<std::uint8_t>(((v >> 5) & 31) << 3);
        px[2] = static_cast<std::uint8_t>(((v >> 10) & 31) << 3);
      }
  } else {
    rows = c.frames[f];
  }
  h.biSizeImage = static_cast<DWORD>(rows.size());
  BITMAPFILEHEADER fh;
  fh.bfOffBits = static_cast<DWORD>(14 + 40 + (c.kind == Kind::Flx ? 0 : 1024));
  fh.bfSize = static_cast<DWORD>(fh.bfOffBits + rows.size());
  std::vector<std::uint8_t> file;
  platform::win::encode(file, fh);
  platform::win::encode(file, h);
  if (c.kind != Kind::Flx) file.insert(file.end(), c.tables[f].begin(), c.tables[f].end());
  file.insert(file.end(), rows.begin(), rows.end());
  std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), file.size());
}

fs::path frames_dir(const Clip& c, const std::string& name) {
  fs::path dir = kx::testing::output_path(name + ".frames");
  fs::remove_all(dir);
  fs::create_directories(dir);
  for (std::size_t f = 0; f < c.frames.size(); ++f) {
    char n[32];
    std::snprintf(n, sizeof n, "in%04zu.bmp", f);
    write_bmp(dir / n, c, f);
  }
  return dir;
}

kx::testing::RunResult viohost(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {VIOHOST_PROGRAM, KX_FLICPLUG_LIBRARY};
  argv.insert(argv.end(), args.begin(), args.end());
  return kx::testing::run(argv);
}

TEST(ViohostFfmpeg, SavedFilesDecodeToTheFramesGiven) {
  ASSERT_TRUE(kx::testing::have_program("ffmpeg"));
  for (const ClipCase& c : clip_cases()) {
    SCOPED_TRACE(c.name);
    const Clip clip = c.make();
    const fs::path in = frames_dir(clip, c.name);
    const fs::path out = kx::testing::output_path(std::string(c.name) + c.extension());
    auto r = viohost(
        {"save", out.string(), std::to_string(static_cast<int>(c.kind)), in.string(), "UseCommPal=0", "rate=15"});
    ASSERT_EQ(r.status, 0) << r.output;
    expect_ffmpeg_decodes_to(out, kx::testing::output_path(std::string(c.name) + ".raw"), clip);
  }
}

TEST(ViohostCommands, InfoReadAndFailures) {
  Clip clip = make_clip(Kind::Flc, 30, 12, 3, Motion::Sprite);
  fs::path in = frames_dir(clip, "roundtrip");
  fs::path out = kx::testing::output_path("roundtrip.flc");
  ASSERT_EQ(viohost({"save", out.string(), "1", in.string(), "UseCommPal=0", "rate=12.5"}).status, 0);
  auto info = viohost({"info", out.string()});
  ASSERT_EQ(info.status, 0) << info.output;
  EXPECT_NE(info.output.find("format: flc (bit 4)"), std::string::npos) << info.output;
  EXPECT_NE(info.output.find("size: 30 x 12, 8 bits per pixel"), std::string::npos);
  EXPECT_NE(info.output.find("frames: 3"), std::string::npos);
  EXPECT_NE(info.output.find("frame rate: 12.500 fps"), std::string::npos);
  EXPECT_NE(info.output.find("preview: 30 x 12"), std::string::npos);

  fs::path dir = kx::testing::output_path("roundtrip.read");
  fs::remove_all(dir);
  ASSERT_EQ(viohost({"read", out.string(), dir.string()}).status, 0);
  for (int f = 0; f < 3; ++f) {
    char n[32];
    std::snprintf(n, sizeof n, "frame%05d.bmp", f);
    auto bmp = slurp(dir / n);
    ASSERT_EQ(bmp.size(), 14u + 40 + 92 * 12) << n;  // 24 bits, rows of 90 bytes padded to 92
    // Pixel (0, top line) is the last row in the file.
    const std::uint8_t* px = bmp.data() + 54 + 92 * 11;
    std::uint8_t index = clip.frames[f][static_cast<std::size_t>(11) * clip.stride()];
    EXPECT_EQ(px[0], clip.tables[f][4 * index]);
    EXPECT_EQ(px[2], clip.tables[f][4 * index + 2]);
  }

  auto missing = viohost({"info", (dir / "none.flc").string()});
  EXPECT_NE(missing.status, 0);
  EXPECT_NE(missing.output.find("error 4004, module 17201, place 3.01"), std::string::npos) << missing.output;
  // FLI asks for 320 x 200 frames; these are 30 x 12.
  auto wrong = viohost({"save", kx::testing::output_path("wrong.fli").string(), "0", in.string()});
  EXPECT_NE(wrong.status, 0);
  EXPECT_FALSE(fs::exists(kx::testing::output_path("wrong.fli")));
  EXPECT_NE(viohost({"save", out.string(), "1", in.string(), "rate=fast"}).status, 0);
  // The palette file as palette with no file named: said by its key, and nothing written.
  const fs::path no_palette = kx::testing::output_path("no_palette.flc");
  auto palette = viohost({"save", no_palette.string(), "1", in.string(), "CommPal=4"});
  EXPECT_NE(palette.status, 0);
  EXPECT_NE(palette.output.find("CommPal=4 needs CustomPalFile=FILE"), std::string::npos) << palette.output;
  EXPECT_FALSE(fs::exists(no_palette));
  EXPECT_EQ(viohost({"bogus"}).status, 2);
}

}  // namespace

namespace {

// A small FLC whose header claims 65535 x 65535 pixels: under an address-space limit the host refuses
// it before the plug-in or the host sizes a picture from the header.
TEST(ViohostCommands, PictureBombIsRefusedBeforeAnythingIsSized) {
  ASSERT_TRUE(kx::testing::have_program("prlimit"));
  auto bytes = flic::testing::write_flic(make_clip(Kind::Flc, 20, 10, 2, Motion::Noisy));
  platform::core::store_le16(&bytes[8], 0xFFFF);
  platform::core::store_le16(&bytes[10], 0xFFFF);
  fs::path bomb = kx::testing::output_path("bomb.flc");
  std::ofstream(bomb, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  fs::path dir = kx::testing::output_path("bomb.read");
  fs::remove_all(dir);
  auto r = kx::testing::run(
      {"prlimit", "--as=1073741824", VIOHOST_PROGRAM, KX_FLICPLUG_LIBRARY, "read", bomb.string(), dir.string()});
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(r.output.find("refused: the file claims a picture of 65535 x 65535 pixels, more than the 268435456 "
                          "a host reads"),
            std::string::npos)
      << r.output;
  EXPECT_FALSE(fs::exists(dir / "frame00000.bmp"));
}

}  // namespace
