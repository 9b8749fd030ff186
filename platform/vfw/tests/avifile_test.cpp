/*
 * Drives the AVIFile calls and the compressor list from the outside and checks their results,
 * mostly by reading the finished file back as raw bytes. write_file() runs the usual sequence of
 * open, create stream, attach compressor, set format, write and release, and the layout tests then
 * look up chunks by fourcc and compare fields at fixed offsets. A file appears at its path only
 * after the last handle is released, so reading has to wait for that. The remaining tests cover
 * refused calls, handle lifetime and the compressor settings.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/core/byte_codec.h"
#include "platform/testing/test_support.h"
#include "platform/vfw/avifile.h"
#include "platform/vfw/compressor_choice.h"
#include "platform/vfw/tests/vfw_fixture.h"

using namespace platform::vfw;
using platform::core::load_le32;

namespace {

// A file that cannot be opened gives an empty vector, which callers must check before indexing.
std::vector<std::uint8_t> read_all(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

AVISTREAMINFO video_info(LONG w, LONG h, DWORD rate, DWORD scale) {
  AVISTREAMINFO info;
  info.fccType = streamtypeVIDEO;
  info.dwRate = rate;
  info.dwScale = scale;
  info.rcFrame = RECT{0, 0, w, h};
  return info;
}

// Finds a chunk id at or after `from`.
std::size_t find(const std::vector<std::uint8_t>& f, const char* id, std::size_t from = 0) {
  // Adding on the left keeps the test valid for files shorter than 4 bytes, where size() - 4 would
  // wrap around. The search is bytewise, so it can also match inside frame data.
  for (std::size_t i = from; i + 4 <= f.size(); ++i)
    if (std::equal(id, id + 4, f.begin() + std::ptrdiff_t(i))) return i;
  return std::string::npos;
}

// Writes `frames` frames of w x h through a compressed stream; returns the result of the format call.
HRESULT write_file(const std::filesystem::path& path, FOURCC handler, LONG w, LONG h, int frames, DWORD rate = 30,
                   DWORD scale = 1) {
  PAVIFILE file = nullptr;
  PAVISTREAM stream = nullptr, compressed = nullptr;
  // EXPECT and not ASSERT throughout: the ASSERT macros return without a value, which a function
  // returning HRESULT cannot do.
  EXPECT_EQ(AVIFileOpen(&file, path, OF_CREATE | OF_WRITE), AVIERR_OK);
  auto info = video_info(w, h, rate, scale);
  EXPECT_EQ(AVIFileCreateStream(file, &stream, &info), AVIERR_OK);
  AVICOMPRESSOPTIONS o;
  o.fccType = ICTYPE_VIDEO;
  o.fccHandler = handler;
  o.dwQuality = 8000;
  o.dwFlags = AVICOMPRESSF_VALID;
  EXPECT_EQ(AVIMakeCompressedStream(&compressed, stream, &o), AVIERR_OK);
  auto fmt = vfw_test::frame_format(w, h);
  HRESULT r = AVIStreamSetFormat(compressed, 0, fmt.data(), LONG(fmt.size()));
  std::vector<std::uint8_t> bits(platform::win::dib_stride(w, 24) * std::size_t(h));
  // A refused format skips the frames but still reaches the releases below, which finish the file.
  for (int i = 0; r == AVIERR_OK && i < frames; ++i) {
    // The pattern depends on the frame number, so swapped or repeated frames show: byte 1 is 3 in
    // frame 0 and 20 in frame 1.
    for (std::size_t k = 0; k < bits.size(); ++k) bits[k] = std::uint8_t(k * 3 + std::size_t(i) * 17);
    EXPECT_EQ(AVIStreamWrite(compressed, i, 1, bits.data(), LONG(bits.size()), 0, nullptr, nullptr), AVIERR_OK);
  }
  AVIStreamRelease(compressed);
  AVIStreamRelease(stream);
  AVIFileRelease(file);
  EXPECT_EQ(AVIFileLastError(), AVIERR_OK);
  return r;
}

}  // namespace

TEST(AviFile, UncompressedFileLayout) {
  auto path = kx::testing::output_path("avi");
  ASSERT_EQ(write_file(path, kHandlerDib, 5, 3, 4, 30000, 1001), AVIERR_OK);
  auto f = read_all(path);
  // Five pixels take 15 bytes, padded to a 16-byte row, times three rows.
  const std::uint32_t frame = 16 * 3;
  ASSERT_GE(f.size(), 2048u);
  EXPECT_EQ(std::string(f.begin(), f.begin() + 4), "RIFF");
  EXPECT_EQ(load_le32(&f[4]), f.size() - 8);
  EXPECT_EQ(std::string(f.begin() + 8, f.begin() + 12), "AVI ");
  std::size_t avih = find(f, "avih");
  // 1001 / 30000 of a second is 33366.67 microseconds, rounded to the nearest. The 8 added to a
  // chunk's position here and below skips its fourcc and size, so the second number is the offset
  // within the data.
  EXPECT_EQ(load_le32(&f[avih + 8]), 33367u);   // microseconds per frame at 29.97
  EXPECT_EQ(load_le32(&f[avih + 8 + 16]), 4u);  // total frames
  EXPECT_EQ(load_le32(&f[avih + 8 + 32]), 5u);
  EXPECT_EQ(load_le32(&f[avih + 8 + 36]), 3u);
  std::size_t strh = find(f, "strh");
  EXPECT_EQ(std::string(f.begin() + std::ptrdiff_t(strh + 8), f.begin() + std::ptrdiff_t(strh + 12)), "vids");
  EXPECT_EQ(load_le32(&f[strh + 8 + 20]), 1001u);   // scale
  EXPECT_EQ(load_le32(&f[strh + 8 + 24]), 30000u);  // rate
  EXPECT_EQ(load_le32(&f[strh + 8 + 32]), 4u);      // length
  std::size_t movi = find(f, "movi");
  // The list header starts on the 2048-byte boundary, and its fourcc and size come before 'movi'.
  EXPECT_EQ(movi % 2048, 8u);
  std::size_t idx = find(f, "idx1", movi);
  ASSERT_NE(idx, std::string::npos);
  EXPECT_EQ(load_le32(&f[idx + 4]), 4u * 16u);
  for (int i = 0; i < 4; ++i) {
    const std::uint8_t* e = &f[idx + 8 + 16 * std::size_t(i)];
    EXPECT_EQ(std::string(e, e + 4), "00db");
    EXPECT_EQ(load_le32(e + 4), AVIIF_KEYFRAME);
    // Index offsets count from the 'movi' fourcc, so adding its position must land on the chunk's
    // own id.
    const std::size_t at = movi + load_le32(e + 8);
    EXPECT_EQ(std::string(f.begin() + std::ptrdiff_t(at), f.begin() + std::ptrdiff_t(at + 4)), "00db");
    EXPECT_EQ(load_le32(e + 12), frame);
    // Skips the 8-byte chunk header and reads byte 1 of the pattern, proving that entry i leads to
    // frame i.
    EXPECT_EQ(f[at + 8 + 1], std::uint8_t(3 + i * 17));
  }
}

TEST(AviFile, RefusedFormatLeavesAFileWithNoFrames) {
  auto path = kx::testing::output_path("avi");
  // Video 1 codes 4 x 4 blocks: a width of 322 is refused.
  EXPECT_EQ(write_file(path, mmioFOURCC('M', 'S', 'V', 'C'), 322, 240, 2), AVIERR_BADFORMAT);
  auto f = read_all(path);
  ASSERT_FALSE(f.empty());
  std::size_t avih = find(f, "avih");
  EXPECT_EQ(load_le32(&f[avih + 8 + 16]), 0u);
}

TEST(AviFile, ErrorsAndRefusals) {
  PAVIFILE file = nullptr;
  // The missing directory makes the open fail, and the handle must stay null.
  EXPECT_EQ(AVIFileOpen(&file, kx::testing::output_dir() / "no-dir" / "x.avi", OF_CREATE | OF_WRITE), AVIERR_FILEOPEN);
  EXPECT_EQ(file, nullptr);
  EXPECT_EQ(AVIFileOpen(&file, kx::testing::output_path("avi"), 0), AVIERR_UNSUPPORTED);

  auto path = kx::testing::output_path("avi");
  ASSERT_EQ(AVIFileOpen(&file, path, OF_CREATE | OF_WRITE), AVIERR_OK);
  PAVISTREAM stream = nullptr, second = nullptr, compressed = nullptr;
  auto info = video_info(16, 16, 15, 1);
  ASSERT_EQ(AVIFileCreateStream(file, &stream, &info), AVIERR_OK);
  // One stream per file: the second request is refused even with identical information.
  EXPECT_EQ(AVIFileCreateStream(file, &second, &info), AVIERR_UNSUPPORTED);
  AVICOMPRESSOPTIONS o;
  o.fccHandler = mmioFOURCC('x', 'x', 'x', 'x');
  EXPECT_EQ(AVIMakeCompressedStream(&compressed, stream, &o), AVIERR_NOCOMPRESSOR);
  o.fccHandler = mmioFOURCC('M', 'J', 'P', 'G');
  ASSERT_EQ(AVIMakeCompressedStream(&compressed, stream, &o), AVIERR_OK);
  std::vector<std::uint8_t> bits(48 * 16);
  // Writing before the format is set is refused, and the same stream still accepts a format
  // afterwards.
  EXPECT_EQ(AVIStreamWrite(compressed, 0, 1, bits.data(), LONG(bits.size()), 0, nullptr, nullptr), AVIERR_BADFORMAT);
  auto fmt = vfw_test::frame_format(16, 16);
  ASSERT_EQ(AVIStreamSetFormat(compressed, 0, fmt.data(), LONG(fmt.size())), AVIERR_OK);
  // A 16 x 16 frame of 24 bits needs 768 bytes, so 10 are too few.
  EXPECT_EQ(AVIStreamWrite(compressed, 0, 1, bits.data(), 10, 0, nullptr, nullptr), AVIERR_BADSIZE);
  // No frame has been written yet, so position 5 would leave a gap; position 0 is accepted below.
  EXPECT_EQ(AVIStreamWrite(compressed, 5, 1, bits.data(), LONG(bits.size()), 0, nullptr, nullptr), AVIERR_UNSUPPORTED);
  LONG n = 0;
  EXPECT_EQ(AVIStreamWrite(compressed, 0, 1, bits.data(), LONG(bits.size()), 0, &n, nullptr), AVIERR_OK);
  EXPECT_EQ(n, 1);
  // The file stays alive while a stream holds it, and is finished only by the last release.
  EXPECT_EQ(AVIFileRelease(file), 1u);
  EXPECT_FALSE(std::filesystem::exists(path));
  AVIStreamRelease(stream);
  EXPECT_FALSE(std::filesystem::exists(path));
  AVIStreamRelease(compressed);
  EXPECT_TRUE(std::filesystem::exists(path));
}

TEST(CompressorChoice, ListPickConfigureFree) {
  const auto& list = ICCompressorList();
  ASSERT_GE(list.size(), 7u);
  EXPECT_EQ(list[0].fccHandler, kHandlerDib);
  // Looked up by handler, so the test does not depend on the order of the list beyond its first
  // entry.
  for (const char* name : {"MJPG", "cvid", "MSVC", "ZMBV", "HFYU", "FMP4"})
    EXPECT_NE(ICCompressorFind(mmioFOURCC(name[0], name[1], name[2], name[3])), nullptr) << name;
  COMPVARS cv;
  EXPECT_EQ(ICCompressorPick(&cv, mmioFOURCC('n', 'o', 'p', 'e')), kFalse);
  ASSERT_EQ(ICCompressorPick(&cv, mmioFOURCC('F', 'M', 'P', '4')), kTrue);
  EXPECT_EQ(cv.cbSize, 64);
  EXPECT_EQ(cv.fccType, ICTYPE_VIDEO);
  EXPECT_EQ(cv.dwFlags, ICMF_COMPVARS_VALID);
  ICCompressorConfigure(&cv, 20000, 30, 100);
  // The requested quality of 20000 is cut to the maximum of 10000, while the key frame interval
  // and data rate pass through unchanged.
  EXPECT_EQ(cv.lQ, 10000);
  EXPECT_EQ(cv.lKey, 30);
  EXPECT_EQ(cv.lDataRate, 100);
  ICCompressorFree(&cv);
  EXPECT_EQ(cv.dwFlags, 0u);

  // Neither 322 nor 241 is a multiple of 4, so the Video 1 compressor must be left out, while the
  // uncompressed choice stays and comes first.
  BITMAPINFOHEADER odd;
  odd.biWidth = 322;
  odd.biHeight = 241;
  odd.biBitCount = 24;
  auto usable = ICCompressorsFor(odd);
  bool has_msvc = false;
  for (const auto& c : usable) has_msvc |= c.name == "MSVC";
  EXPECT_FALSE(has_msvc);
  EXPECT_EQ(usable.front().fccHandler, kHandlerDib);
}
