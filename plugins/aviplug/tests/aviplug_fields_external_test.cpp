// Field reading and direct compression through the outside host viohost, on a clip of each compressor the
// plug-in lists; and the field-operation registry value around decompression of "dmb1" video into a buffer.
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/testing/test_support.h"
#include "platform/vfw/compressor_choice.h"
#include "platform/vfw/video_encoder.h"
#include "platform/win/registry_values.h"
#include "plugins/aviplug/tests/aviplug_fixture.h"

using namespace aviplug::testing;

namespace {

std::string tag_text(std::uint32_t f) { return std::string{char(f), char(f >> 8), char(f >> 16), char(f >> 24)}; }

// Rows of a BMP file (after its 54-byte headers).
std::vector<std::uint8_t> bmp_rows(const std::filesystem::path& p) {
  auto b = read_file(p);
  return b.size() > 54 ? std::vector<std::uint8_t>(b.begin() + 54, b.end()) : std::vector<std::uint8_t>{};
}

TEST(AviplugFields, FieldsAndDirectCompressionOfEveryListedCompressor) {
  auto dir = kx::testing::output_path("fields");
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "in");
  // Frames that ffmpeg makes, as BMP files for the host.
  auto r = kx::testing::run({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=64x48:rate=5",
                             "-frames:v", "3", "-pix_fmt", "bgr24", (dir / "in" / "f%02d.bmp").string()});
  ASSERT_EQ(r.status, 0) << r.output;
  int tried = 0;
  for (const auto& c : platform::vfw::ICCompressorList()) {
    if (c.fccHandler == platform::vfw::kHandlerDib) continue;
    // The plug-in lists the compressors whose output is 8, 16 or 24 bits deep.
    platform::vfw::AVICOMPRESSOPTIONS o;
    o.fccType = platform::vfw::ICTYPE_VIDEO;
    o.fccHandler = c.fccHandler;
    BITMAPINFOHEADER in;
    in.biWidth = 320;
    in.biHeight = 240;
    in.biBitCount = 24;
    std::unique_ptr<platform::vfw::VideoEncoder> enc;
    BITMAPINFOHEADER out;
    if (platform::vfw::CreateVideoEncoder(o, in, 25, 1, enc) != platform::vfw::AVIERR_OK ||
        !platform::win::decode(enc->output_format(), out) ||
        (out.biBitCount != 8 && out.biBitCount != 16 && out.biBitCount != 24))
      continue;
    std::string tag = tag_text(c.fccHandler);
    ++tried;
    auto avi = dir / (tag + ".avi");
    // Key frames only, so every frame has its fields.
    r = kx::testing::run({VIOHOST_PROGRAM, KX_AVIPLUG_LIBRARY, "save", avi.string(), "0", (dir / "in").string(),
                          "rate=5", "Codec=" + tag, "KeyFrame=1", "OutBits=0", "UseCommPal=0"});
    ASSERT_EQ(r.status, 0) << tag << ": " << r.output;
    auto frames = dir / (tag + "_frames"), fields = dir / (tag + "_fields");
    r = kx::testing::run({VIOHOST_PROGRAM, KX_AVIPLUG_LIBRARY, "read", avi.string(), frames.string()});
    ASSERT_EQ(r.status, 0) << tag << ": " << r.output;
    r = kx::testing::run({VIOHOST_PROGRAM, KX_AVIPLUG_LIBRARY, "fields", avi.string(), fields.string()});
    ASSERT_EQ(r.status, 0) << tag << ": " << r.output;
    // Compressors that make delta frames even at one key frame a frame give fields of their key frames.
    EXPECT_EQ(r.output.find("frame 0: not a key frame"), std::string::npos) << tag << ": " << r.output;
    // Field 1 holds the frame's top-down lines 0, 2, 4 ..., field 2 lines 1, 3, 5 ...; rows are bottom-up.
    const std::size_t stride = 64 * 3;
    for (int i = 0; i < 3; ++i) {
      char name[40];
      std::snprintf(name, sizeof name, "frame%05d.bmp", i);
      auto frame = bmp_rows(frames / name);
      ASSERT_EQ(frame.size(), stride * 48) << tag;
      for (int field = 1; field <= 2; ++field) {
        std::snprintf(name, sizeof name, "field%05d_%d.bmp", i, field);
        if (i > 0 && !std::filesystem::exists(fields / name)) continue;
        auto got = bmp_rows(fields / name);
        ASSERT_EQ(got.size(), stride * 24) << tag << " " << name;
        for (int line = 0; line < 24; ++line) {
          const std::uint8_t* want = frame.data() + std::size_t(47 - (2 * line + field - 1)) * stride;
          EXPECT_TRUE(std::equal(want, want + stride, got.data() + std::size_t(23 - line) * stride))
              << tag << " " << name << " line " << line;
        }
      }
    }
    // Direct compression: each frame a key frame of the compressor.
    auto coded = dir / (tag + "_coded");
    r = kx::testing::run({VIOHOST_PROGRAM, KX_AVIPLUG_LIBRARY, "compress", coded.string(), "0", (dir / "in").string(),
                          "Codec=" + tag, "OutBits=0", "UseCommPal=0"});
    ASSERT_EQ(r.status, 0) << tag << ": " << r.output;
    EXPECT_NE(r.output.find("3 frames compressed"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("frame 2: " + tag), std::string::npos) << r.output;
    for (int i = 0; i < 3; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "frame%05d.bin", i);
      EXPECT_GT(std::filesystem::file_size(coded / name), 0u) << tag << " " << name;
    }
    if (tag == "MJPG") {
      // A Motion JPEG key frame is a JPEG picture that ffmpeg decodes to the frame.
      r = kx::testing::run({"ffmpeg", "-v", "error", "-y", "-f", "mjpeg", "-i", (coded / "frame00001.bin").string(),
                            "-pix_fmt", "bgr24", "-f", "rawvideo", (dir / "mjpg.bgr").string()});
      ASSERT_EQ(r.status, 0) << r.output;
      EXPECT_EQ(read_file(dir / "mjpg.bgr").size(), stride * 48);
    }
  }
  EXPECT_GE(tried, 3);
}

TEST(AviplugFields, FieldOperationValueFollowsDecompressionIntoABuffer) {
  fresh_settings();
  auto file = kx::testing::output_path("dmb1.avi");
  auto r = kx::testing::run({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=32x24:rate=5",
                             "-frames:v", "2", "-c:v", "mjpeg", "-vtag", "dmb1", file.string()});
  ASSERT_EQ(r.status, 0) << r.output;
  auto value = [] {
    using namespace platform::win;
    HKEY k = 0;
    DWORD v = 0xFFFFFFFF, type = 0, size = 4;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\MATROX\\RainbowRunner\\ICM", &k) != ERROR_SUCCESS) return v;
    RegQueryValueExA(k, "EnableFieldOperation", &type, &v, &size);
    RegCloseKey(k);
    return v;
  };
  OpenedFile f(file);
  ASSERT_EQ(f.info_result, 1);
  vio::KvReadHandle h = 0;
  ASSERT_EQ(op<vio::KvReadVideoBeginFn>(vio::kOpReadVideoBegin)(&f.info, &h), 1);
  BITMAPINFOHEADER want{};
  want.biWidth = 32;
  want.biHeight = 24;
  want.biBitCount = 24;
  const BITMAPINFOHEADER* wp = &want;
  std::vector<std::uint8_t> pixels(96 * 24);
  EXPECT_EQ(value(), 0xFFFFFFFFu);  // nothing set yet
  ASSERT_EQ(entry<vio::KvReadVideoToBufferFn>(vio::kOrdinalReadVideoToBuffer)(&f.info, 0, h, &wp, pixels.data()), 1);
  EXPECT_EQ(value(), 1u);
  op<vio::KvReadVideoEndFn>(vio::kOpReadVideoEnd)(&f.info, h);
  EXPECT_EQ(value(), 0u);
}

}  // namespace
