// Saving and reading through the plug-in's entry points: files it writes read back to the host's frames,
// the extra chunks come back through GetMiscData and GetPreview, compressed samples and key frames, audio,
// and damaged files give the recorded failure.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>

#include "platform/win/private_profile.h"

#include "platform/core/byte_codec.h"
#include "platform/testing/test_support.h"
#include "platform/win/global_memory.h"
#include "plugins/aviplug/tests/aviplug_fixture.h"

using namespace aviplug::testing;
using platform::core::load_le32;

namespace {

// Saves small AVI files through the plug-in, opens them again and compares what comes back with
// what the fake host supplied. Most tests go through save(), which fills a Saved with host data
// and runs a Job on it, and then read through an OpenedFile. Reads are bracketed by a begin call
// that yields a handle and an end call that takes it back. Damage tests patch bytes of a good file
// at known RIFF offsets before opening the copy. The saving tests at the end set their own options
// where save() does not fit.
constexpr std::uint32_t kMjpg = 0x47504A4D;
constexpr std::uint32_t kFmp4 = 0x34504D46;

// Keeps the host alongside the file, since its frames, stamp and samples are the expected values
// once the save is over. The result starts at 0, so a save that never ran does not look like a
// success.
struct Saved {
  std::filesystem::path file;
  FakeHost host;
  std::int32_t result = 0;
};

// Saves `frames` frames of 24 bits (or 8 with a palette per frame) with the given options.
void save(Saved& s, const std::string& name, int width, int height, int frames, std::uint32_t fourcc, int depth,
          const std::vector<std::pair<const char*, const char*>>& keys = {}, bool audio = false) {
  auto ini = fresh_settings();
  for (const auto& [k, v] : keys)
    platform::win::WritePrivateProfileStringA("Active_aviplugtest_AVI", k, v, ini.c_str());
  // Written after the caller's keys, so it replaces a UseCommPal given there. Tests that need the
  // palette reduction write their settings themselves.
  platform::win::WritePrivateProfileStringA("Active_aviplugtest_AVI", "UseCommPal", "0", ini.c_str());
  s.file = kx::testing::output_path(name);
  for (int i = 0; i < frames; ++i) {
    std::vector<std::uint8_t> colours;
    // The second component depends on the frame number (0, 40, 80 for the first three frames), so
    // the palettes of neighbouring frames differ and an 8-bit save has palette changes to record.
    for (int c = 0; c < 256; ++c)
      colours.insert(colours.end(), {std::uint8_t(c), std::uint8_t(i * 40), std::uint8_t(255 - c), 0});
    s.host.frames.push_back(make_dib(width, height, depth, pattern_rows(width, height, depth, i), colours));
  }
  s.host.stamp = make_dib(width, height, 24, pattern_rows(width, height, 24, 7));
  s.host.description = "Beschreibung";
  s.host.subject = "Thema";
  Job job(width, height, frames, s.file, fourcc, std::uint16_t(depth));
  job.settings_path = ini.string();
  job.info.start_timecode = {1, 2, 3, 4, 0};
  std::strcpy(job.info.reel_name, "Rolle 7");
  if (audio) {
    job.info.has_audio = 1;
    job.info.streams |= vio::kStreamAudio;
    job.info.audio_tag = 1;
    job.info.audio_channels = 1;
    job.info.audio_bits = 16;
    job.info.audio_rate = 8000;
    // 800 samples per frame are one tenth of a second at 8000 Hz, which matches the 10 frames a
    // second of the video. Five frames give 4000 samples.
    job.info.audio_length = std::uint32_t(frames) * 800;
    s.host.block = 2;
    for (std::uint32_t i = 0; i < job.info.audio_length; ++i) {
      // Each sample holds its own index, low byte first, so a block read from the wrong position
      // shows up as different bytes.
      s.host.pcm.push_back(std::uint8_t(i));
      s.host.pcm.push_back(std::uint8_t(i >> 8));
    }
  }
  // A failed assertion here leaves only this function, not the test. The result then stays 0,
  // which is why callers assert that it is 1 before they open the file.
  ASSERT_EQ(job.options(), 1);
  s.result = job.save(s.host);
}

// Asks twice: without a buffer for the size needed, then with a buffer of that size. An answer of
// zero or less is returned as text such as "<0>", so a failed comparison prints the code itself.
// The buffer is filled with 'x', so the terminator must come from the second call.
std::string misc_text(vio::KvFileInfo& info, int type) {
  auto misc = op<vio::KvGetMiscDataFn>(vio::kOpGetMiscData);
  std::int32_t need = misc(&info, type, nullptr, 0);
  if (need <= 0) return "<" + std::to_string(need) + ">";
  std::vector<char> buf(std::size_t(need) + 1, 'x');
  misc(&info, type, buf.data(), need);
  return buf.data();
}

TEST(AviplugReading, UncompressedFramesComeBackExactly) {
  // Without a codec nothing may be lost, so the bytes are compared exactly and not within a
  // tolerance.
  for (int depth : {24, 8}) {
    Saved s;
    save(s, "plain" + std::to_string(depth) + ".avi", 20, 10, 3, 0, depth);
    ASSERT_EQ(s.result, 1);
    OpenedFile f(s.file);
    ASSERT_EQ(f.info_result, 1);
    EXPECT_EQ(f.info.frame_count, 3u);
    EXPECT_EQ(f.info.depth, depth);
    EXPECT_EQ(f.info.frame_rate, 10000u);
    EXPECT_EQ(f.info.video_fourcc, 0u);
    EXPECT_EQ(f.info.start_timecode.hours, 1);
    EXPECT_EQ(f.info.start_timecode.frames, 4);
    EXPECT_STREQ(f.info.reel_name, "Rolle 7");
    vio::KvReadHandle h = 0;
    ASSERT_EQ(op<vio::KvReadVideoBeginFn>(vio::kOpReadVideoBegin)(&f.info, &h), 1);
    for (int i = 0; i < 3; ++i) {
      const std::uint8_t* dib = nullptr;
      ASSERT_EQ(op<vio::KvReadVideoFn>(vio::kOpReadVideo)(&f.info, i, &dib, h), 1);
      const auto& want = s.host.frames[std::size_t(i)];
      // 8 bits: the palette of each frame (carried by "00pc" chunks) is the stream's first; the indices hold.
      std::size_t head = depth == 8 ? 40 + 1024 : 40;
      // Compares everything behind the header, which is 40 bytes, or 40 + 1024 when a palette of
      // 256 four-byte entries follows it. The bytes are copied out at once, because the next read
      // sets the pointer anew.
      EXPECT_EQ(std::vector<std::uint8_t>(dib + head, dib + want.size()),
                std::vector<std::uint8_t>(want.begin() + std::ptrdiff_t(head), want.end()))
          << depth << " frame " << i;
    }
    op<vio::KvReadVideoEndFn>(vio::kOpReadVideoEnd)(&f.info, h);
    if (depth == 8) {
      EXPECT_TRUE(contains(read_file(s.file), "00pc"));
    }
  }
}

TEST(AviplugReading, ExtraChunksReadBack) {
  Saved s;
  save(s, "extras.avi", 16, 8, 2, 0, 24);
  ASSERT_EQ(s.result, 1);
  OpenedFile f(s.file);
  ASSERT_EQ(f.info_result, 1);
  EXPECT_EQ(misc_text(f.info, 1), "Beschreibung");
  EXPECT_EQ(misc_text(f.info, 2), "Thema");
  EXPECT_EQ(misc_text(f.info, 16), "01:02:03:04");
  EXPECT_EQ(misc_text(f.info, 17), "Rolle 7");
  EXPECT_EQ(misc_text(f.info, 3), "Nicht komprimiert");
  // The preview arrives as a global memory handle that the caller owns: it is locked for the
  // comparison, then unlocked and freed here.
  vio::Handle32 dib = 0;
  ASSERT_EQ(op<vio::KvGetPreviewFn>(vio::kOpGetPreview)(&f.info, &dib), 1);
  const auto* p = static_cast<const std::uint8_t*>(platform::win::GlobalLock(dib));
  EXPECT_EQ(std::vector<std::uint8_t>(p, p + s.host.stamp.size()), s.host.stamp);
  platform::win::GlobalUnlock(dib);
  platform::win::GlobalFree(dib);
  // Byte totals and the ratio from "idx1": uncompressed video is 100 percent.
  std::uint8_t ratio[4];
  // Type 5 fills the buffer with a 32-bit number instead of text, so misc_text cannot be used for
  // it.
  EXPECT_EQ(op<vio::KvGetMiscDataFn>(vio::kOpGetMiscData)(&f.info, 5, reinterpret_cast<char*>(ratio), 4), 1);
  EXPECT_EQ(load_le32(ratio), 100u);
}

TEST(AviplugReading, CompressedSamplesAndKeyFrames) {
  Saved s;
  // A key frame interval of 3 over six frames makes frames 0 and 3 key frames. The checks below
  // rely on this: sample 1 is not a key, frame 3 can go to a buffer and frame 4 cannot.
  save(s, "delta.avi", 32, 32, 6, kFmp4, 24, {{"KeyFrame", "3"}, {"Quality", "80"}});
  ASSERT_EQ(s.result, 1);
  OpenedFile f(s.file);
  ASSERT_EQ(f.info_result, 1);
  EXPECT_EQ(f.info.video_fourcc, kFmp4);
  EXPECT_EQ(misc_text(f.info, 3), "MPEG-4 Visual");
  vio::KvReadHandle h = 0;
  ASSERT_EQ(op<vio::KvReadVideoBeginFn>(vio::kOpReadVideoBegin)(&f.info, &h), 1);
  auto comp = entry<vio::KvReadCompVideoFn>(vio::kOrdinalReadCompVideo);
  const std::uint8_t* dib = nullptr;
  std::int32_t key = -1;
  ASSERT_EQ(comp(&f.info, 0, &dib, 0, &key, 0, h), 1);
  EXPECT_EQ(key, 1);
  // Offset 16 of the DIB header is the compression field and offset 14 the bit count. A raw sample
  // carries the codec's code there, a decoded frame 0.
  EXPECT_EQ(load_le32(dib + 16), kFmp4);
  // The sample after the one read last comes raw with key flag 0; forced, the decoded frame with key 1.
  ASSERT_EQ(comp(&f.info, 1, &dib, 0, &key, 0, h), 1);
  EXPECT_EQ(key, 0);
  EXPECT_EQ(load_le32(dib + 16), kFmp4);
  ASSERT_EQ(comp(&f.info, 2, &dib, 1, &key, 0, h), 1);
  EXPECT_EQ(key, 1);
  EXPECT_EQ(load_le32(dib + 16), 0u);
  EXPECT_EQ(platform::core::load_le16(dib + 14), 24);
  // Decoded frames are close to the host's.
  for (int i : {4, 1, 5}) {
    ASSERT_EQ(op<vio::KvReadVideoFn>(vio::kOpReadVideo)(&f.info, i, &dib, h), 1);
    const auto& want = s.host.frames[std::size_t(i)];
    long diff = 0;
    for (std::size_t b = 40; b < want.size(); ++b) diff += std::abs(int(dib[b]) - int(want[b]));
    // The mean difference per colour byte over 32 * 32 * 3 = 3072 bytes must stay below 40, as the
    // codec is lossy.
    EXPECT_LT(diff / long(want.size() - 40), 40) << i;
  }
  // Into a caller's buffer: key frames only.
  auto to_buffer = entry<vio::KvReadVideoToBufferFn>(vio::kOrdinalReadVideoToBuffer);
  BITMAPINFOHEADER want;
  want.biWidth = 32;
  want.biHeight = 32;
  want.biBitCount = 24;
  const BITMAPINFOHEADER* want_at = &want;
  std::vector<std::uint8_t> pixels(32 * 32 * 3);
  EXPECT_EQ(to_buffer(&f.info, 3, h, &want_at, pixels.data()), 1);
  ASSERT_EQ(op<vio::KvReadVideoFn>(vio::kOpReadVideo)(&f.info, 3, &dib, h), 1);
  EXPECT_EQ(std::vector<std::uint8_t>(dib + 40, dib + 40 + pixels.size()), pixels);
  // Frame 4 depends on the frames before it, so the buffer call refuses it with 4020 - 19000 =
  // -14980.
  EXPECT_EQ(to_buffer(&f.info, 4, h, &want_at, pixels.data()), 4020 - 19000);
  // Step and point are packed into one number, so a mismatch in either shows in a single message:
  // step 8, point 3 gives 803.
  EXPECT_EQ(recorded().step * 100 + recorded().point, 803);
  op<vio::KvReadVideoEndFn>(vio::kOpReadVideoEnd)(&f.info, h);
}

TEST(AviplugReading, AudioInterleavedAndNot) {
  for (const char* inter : {"0", "1"}) {
    Saved s;
    save(s, std::string("audio") + inter + ".avi", 16, 8, 5, 0, 24, {{"Interleave", inter}}, true);
    ASSERT_EQ(s.result, 1) << inter;
    OpenedFile f(s.file);
    ASSERT_EQ(f.info_result, 1);
    EXPECT_EQ(f.info.has_audio, 1);
    EXPECT_EQ(f.info.audio_rate, 8000);
    EXPECT_EQ(f.info.audio_bits, 16);
    EXPECT_EQ(f.info.audio_length, 4000) << inter;
    EXPECT_EQ(misc_text(f.info, 4), "PCM");
    EXPECT_EQ(misc_text(f.info, 7), "8.000 kHz, 16 Bit, Mono ");
    // Type 10 without a buffer answers as type 7: the description's length with its terminator.
    EXPECT_EQ(op<vio::KvGetMiscDataFn>(vio::kOpGetMiscData)(&f.info, 10, nullptr, 0), 25);
    // Filled with 9 so that bytes left unwritten would show. The answer is six bytes: four for the
    // rate, then two for the bits per sample.
    char rate_bits[6] = {9, 9, 9, 9, 9, 9};
    EXPECT_GT(op<vio::KvGetMiscDataFn>(vio::kOpGetMiscData)(&f.info, 10, rate_bits, 6), 0);
    EXPECT_EQ(load_le32(reinterpret_cast<std::uint8_t*>(rate_bits)), 8000u);
    EXPECT_EQ(platform::core::load_le16(reinterpret_cast<std::uint8_t*>(rate_bits) + 4), 16);
    auto begin = entry<vio::KvReadAudioBeginFn>(vio::kOrdinalReadAudioBegin);
    auto read = entry<vio::KvReadAudioFn>(vio::kOrdinalReadAudio);
    vio::KvReadHandle h = 0;
    ASSERT_EQ(begin(&f.info, &h), 1);
    const std::uint8_t* data = nullptr;
    // Reads 1000 samples from sample 790, that is 2000 bytes from byte 1580 of the host's data. At
    // 800 samples a frame the range touches the sound of three frames, so the reader must find the
    // right place and return one unbroken block.
    ASSERT_EQ(read(&f.info, 790, 1000, &data, h), 1);
    EXPECT_EQ(std::vector<std::uint8_t>(data, data + 2000),
              std::vector<std::uint8_t>(s.host.pcm.begin() + 1580, s.host.pcm.begin() + 3580));
    // 3990 + 20 passes the 4000 samples of the stream, and such a read fails instead of returning
    // a shorter block.
    EXPECT_LT(read(&f.info, 3990, 20, &data, h), 0);
    entry<vio::KvReadAudioEndFn>(vio::kOrdinalReadAudioEnd)(&f.info, h);
    if (inter[0] == '1') {
      EXPECT_TRUE(contains(read_file(s.file), "rec "));
      // Initial frames: the video of slot 0 is missing, so frames are still 5.
      EXPECT_EQ(f.info.frame_count, 5u);
    }
  }
}

// A compressed audio stream's length in samples comes from three of its header's fields; at their largest the
// product passes 64 bits, and the length stays at the largest the record holds.
TEST(AviplugReading, CompressedAudioLengthFromItsHeader) {
  Saved s;
  save(s, "audio_fields.avi", 16, 8, 2, 0, 24, {}, true);
  ASSERT_EQ(s.result, 1);
  const std::vector<std::uint8_t> good = read_file(s.file);
  // The expected length is length * scale / rate seconds times the samples per second. "plain"
  // gives 25 * 1 / 10 * 8000 = 20000, and "rounded" gives 1 * 3 / 7 * 10 = 4.28, so 4. The last
  // case far exceeds a signed 32-bit number and must stop at 0x7FFFFFFF.
  struct Case {
    const char* name;
    std::uint32_t scale, rate, length, samples_per_sec;
    std::int32_t want;
  } cases[] = {
      {"plain", 1, 10, 25, 8000, 20000},
      {"rounded", 3, 7, 1, 10, 4},
      {"largest fields", 0xFFFFFFFF, 1, 0xFFFFFFFF, 0xA0000000, 0x7FFFFFFF},
  };
  for (const auto& c : cases) {
    std::vector<std::uint8_t> b = good;
    // The end is moved back by one to leave out the literal's terminating zero, which does not
    // follow the tag in the file.
    const auto auds = std::search(b.begin(), b.end(), std::begin("auds"), std::end("auds") - 1) - b.begin();
    // The search starts at "auds", because the video stream has a "strf" of its own and the audio
    // format is the one to patch.
    const auto strf = std::search(b.begin() + auds, b.end(), std::begin("strf"), std::end("strf") - 1) - b.begin();
    ASSERT_LT(std::size_t(strf), b.size());
    // "auds" is the first field of the stream header, so offsets 20, 24 and 32 from it are the
    // scale, the rate and the length.
    platform::core::store_le32(&b[std::size_t(auds) + 20], c.scale);
    platform::core::store_le32(&b[std::size_t(auds) + 24], c.rate);
    platform::core::store_le32(&b[std::size_t(auds) + 32], c.length);
    // The format data begins 8 bytes after the "strf" tag, behind the chunk's size. The tag's low
    // byte is enough, since the PCM tag 1 leaves the high byte 0; the samples per second follow at
    // offset 4 of the data.
    b[std::size_t(strf) + 8] = 2;  // a compressed format tag
    platform::core::store_le32(&b[std::size_t(strf) + 12], c.samples_per_sec);
    const auto path = kx::testing::output_path(std::string("audio_fields_") + c.name + ".avi");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before it is opened for reading.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    OpenedFile f(path);
    ASSERT_EQ(f.info_result, 1) << c.name;
    EXPECT_EQ(f.info.audio_tag, 2u) << c.name;
    EXPECT_EQ(std::int32_t(f.info.audio_length), c.want) << c.name;
  }
}

TEST(AviplugReading, HostStopsAndEarlyClose) {
  Saved s;
  auto ini = fresh_settings();
  s.file = kx::testing::output_path("early.avi");
  for (int i = 0; i < 6; ++i) s.host.frames.push_back(make_dib(8, 8, 24, pattern_rows(8, 8, 24, i)));
  // The host stops at frame 4, so frames 0 to 3 are delivered. Both jobs below use this host and
  // differ only in whether an early close is allowed.
  s.host.stop_frame = 4;
  {
    Job job(8, 8, 6, s.file, 0, 24);
    job.settings_path = ini.string();
    ASSERT_EQ(job.options(), 1);
    // Without permission to close early the stop counts as a cancel: the result is 0 and no file
    // remains, yet the host still receives the closing code.
    EXPECT_EQ(job.save(s.host), 0);
    EXPECT_FALSE(std::filesystem::exists(s.file));
    EXPECT_EQ(s.host.codes.back(), vio::kSaveEnd);
  }
  {
    Job job(8, 8, 6, s.file, 0, 24);
    job.settings_path = ini.string();
    ASSERT_EQ(job.options(), 1);
    job.info.allow_early_close = 1;
    // With permission the same stop is a success, and both the job and the file report the four
    // frames that were delivered.
    EXPECT_EQ(job.save(s.host), 1);
    EXPECT_EQ(job.info.frame_count, 4);
    OpenedFile f(s.file);
    ASSERT_EQ(f.info_result, 1);
    EXPECT_EQ(f.info.frame_count, 4u);
  }
}

// Damaged copies of a good file: each gives its recorded failure, never a crash.
TEST(AviplugReading, DamagedFiles) {
  Saved s;
  save(s, "good.avi", 8, 8, 2, 0, 24);
  ASSERT_EQ(s.result, 1);
  const std::vector<std::uint8_t> good = read_file(s.file);
  // Each case changes a copy of the good file and names the expected result together with the
  // module, step and point of the recorded failure. The result alone would not do, because several
  // cases share 4020 - 19000 and differ only in where they were noticed.
  struct Case {
    const char* name;
    std::function<void(std::vector<std::uint8_t>&)> damage;
    std::int32_t result;
    long module, step, point;
  } cases[] = {
      {"not riff", [](auto& b) { b[0] = 'X'; }, 4005 - 19000, 17101, 1, 3},
      {"short", [](auto& b) { b.resize(6); }, 4020 - 19000, 17101, 1, 2},
      {"header list cut", [](auto& b) { b.resize(100); }, 4020 - 19000, 17101, 7, 3},
      {"avih too short", [](auto& b) { platform::core::store_le32(&b[28], 8); }, 4020 - 19000, 17101, 7, 3},
      {"strf huge",
       [](auto& b) {
         auto at = std::search(b.begin(), b.end(), std::begin("strf"), std::end("strf") - 1) - b.begin();
         // Overwrites the chunk's size, which follows the four-byte tag, with a length far beyond
         // the end of the file.
         platform::core::store_le32(&b[std::size_t(at) + 4], 0x7FFFFFF0);
       },
       4020 - 19000, 17101, 7, 3},
  };
  for (const auto& c : cases) {
    std::vector<std::uint8_t> b = good;
    c.damage(b);
    auto path = kx::testing::output_path(std::string("damaged_") + c.name + ".avi");
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    OpenedFile f(path);
    EXPECT_EQ(f.info_result, c.result) << c.name;
    // Fetched right after the open, so that it describes this case's failure and not that of a
    // later call.
    Recorded r = recorded();
    EXPECT_EQ(r.module, c.module) << c.name;
    EXPECT_EQ(r.step * 100 + r.point, c.step * 100 + c.point) << c.name;
  }
  // An index entry pointing outside the file leaves that frame empty: reading it fails with 4020, 17102.
  std::vector<std::uint8_t> b = good;
  auto at = std::search(b.begin(), b.end(), std::begin("idx1"), std::end("idx1") - 1) - b.begin();
  // Skips the tag and size of "idx1" (8), the first entry (16) and the second entry's id and flags
  // (8), which leads to the offset field of frame 1.
  platform::core::store_le32(&b[std::size_t(at) + 8 + 16 + 8], 0x7FFF0000);
  auto path = kx::testing::output_path("damaged_index.avi");
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
  OpenedFile f(path);
  // A bad index entry does not spoil the whole file: it opens, frame 0 still reads, and the
  // failure comes only when frame 1 is asked for.
  ASSERT_EQ(f.info_result, 1);
  vio::KvReadHandle h = 0;
  ASSERT_EQ(op<vio::KvReadVideoBeginFn>(vio::kOpReadVideoBegin)(&f.info, &h), 1);
  const std::uint8_t* dib = nullptr;
  EXPECT_EQ(op<vio::KvReadVideoFn>(vio::kOpReadVideo)(&f.info, 0, &dib, h), 1);
  EXPECT_EQ(op<vio::KvReadVideoFn>(vio::kOpReadVideo)(&f.info, 1, &dib, h), 4020 - 19000);
  EXPECT_EQ(recorded().module, 17102);
  op<vio::KvReadVideoEndFn>(vio::kOpReadVideoEnd)(&f.info, h);
}

}  // namespace

namespace {

// 8-bit output reduced through PAL: each palette choice stores its palette in "strf" and indices that
// point into it; the frames read back are the reduced ones.
TEST(AviplugSaving, ReducedEightBitOutput) {
  for (const char* choice : {"0", "1", "2", "3"}) {
    auto ini = fresh_settings();
    platform::win::WritePrivateProfileStringA("Active_aviplugtest_AVI", "UseCommPal", "1", ini.c_str());
    platform::win::WritePrivateProfileStringA("Active_aviplugtest_AVI", "CommPal", choice, ini.c_str());
    FakeHost host;
    for (int i = 0; i < 3; ++i) host.frames.push_back(make_dib(16, 8, 24, pattern_rows(16, 8, 24, i)));
    auto file = kx::testing::output_path(std::string("reduced") + choice + ".avi");
    // The host supplies 24-bit frames while the job asks for 8 bits, which is what brings in the
    // palette choice under test.
    Job job(16, 8, 3, file, 0, 8);
    job.settings_path = ini.string();
    ASSERT_EQ(job.options(), 1);
    ASSERT_EQ(job.save(host), 1) << choice;
    OpenedFile f(file);
    ASSERT_EQ(f.info_result, 1);
    EXPECT_EQ(f.info.depth, 8);
    vio::KvReadHandle h = 0;
    ASSERT_EQ(op<vio::KvReadVideoBeginFn>(vio::kOpReadVideoBegin)(&f.info, &h), 1);
    const std::uint8_t* dib = nullptr;
    ASSERT_EQ(op<vio::KvReadVideoFn>(vio::kOpReadVideo)(&f.info, 1, &dib, h), 1);
    // Each reduced pixel's colour is near the host's.
    const auto& want = host.frames[1];
    long diff = 0;
    for (int p = 0; p < 16 * 8; ++p) {
      // Looks the pixel up by hand: its index lies behind the 40-byte header and the 1024-byte
      // palette, and a palette entry takes 4 bytes. Rows of 16 pixels are multiples of 4 bytes at
      // both depths, so there is no padding and p can run straight through both pictures.
      const std::uint8_t* c = dib + 40 + 4 * dib[40 + 1024 + p];
      for (int k = 0; k < 3; ++k) diff += std::abs(int(c[k]) - int(want[40 + std::size_t(p) * 3 + std::size_t(k)]));
    }
    // A mean error per colour component, over 16 * 8 * 3 = 384 of them, because a reduction to 256
    // colours cannot be exact.
    EXPECT_LT(diff / (16 * 8 * 3), 48) << choice;
    op<vio::KvReadVideoEndFn>(vio::kOpReadVideoEnd)(&f.info, h);
    // Fixed palettes never change: no "00pc" chunk.
    EXPECT_FALSE(contains(read_file(file), "00pc")) << choice;
  }
}

TEST(AviplugSaving, DirectModifyRewritesTheFrameRate) {
  Saved s;
  save(s, "modify.avi", 8, 8, 2, 0, 24);
  ASSERT_EQ(s.result, 1);
  OpenedFile f(s.file);
  auto modify = entry<vio::KvDirectModifyFn>(vio::kOrdinalDirectModify);
  EXPECT_EQ(modify(&f.info, 1, 25000, 0), 0);
  // The second argument selects what to change. With 0x20000 the rate is rewritten in the file
  // itself, while the value 1 above is answered with 0.
  EXPECT_EQ(modify(&f.info, 0x20000, 25000, 0), 1);
  auto bytes = read_file(s.file);
  // The main header's data starts at byte 32 with the microseconds per frame: 1000000 / 25 = 40000
  // for the new rate of 25000.
  EXPECT_EQ(load_le32(&bytes[32]), 40000u);
  vio::KvFileInfo missing{};
  std::strcpy(missing.file_name, "/nonexistent/none.avi");
  EXPECT_EQ(modify(&missing, 0x20000, 25000, 0), -986);
}

// Data-rate control: the running sum of the last second and its peak are kept in the job; exceeding the
// rate with the question allowed goes on, and a question not answered Yes ends the save with 0.
TEST(AviplugSaving, DataRateCheck) {
  // The flag set runs first and leaves rate.avi behind; the second pass, without it, must end with
  // no such file.
  for (std::uint8_t flags : {vio::kJobGoOnWhenRateExceeded, std::uint8_t(0)}) {
    auto ini = fresh_settings();
    platform::win::WritePrivateProfileStringA("Active_aviplugtest_AVI", "CheckDataRate", "1", ini.c_str());
    platform::win::WritePrivateProfileStringA("Active_aviplugtest_AVI", "DataRate", "50", ini.c_str());
    FakeHost host;
    for (int i = 0; i < 12; ++i) host.frames.push_back(make_dib(64, 48, 24, pattern_rows(64, 48, 24, i)));
    auto file = kx::testing::output_path("rate.avi");
    std::filesystem::remove(file);
    Job job(64, 48, 12, file, 0, 24);
    job.settings_path = ini.string();
    ASSERT_EQ(job.options(), 1);
    // Set after the options have been made and before the save, which takes its decision from this
    // field.
    job.info.job_flags = flags;
    std::int32_t r = job.save(host);
    if (flags) {
      EXPECT_EQ(r, 1);
      // Twelve frames are saved, but the sum covers one second only, so it holds ten frames of 64
      // * 48 * 3 = 9216 bytes: 92160. As the frames are equally large, the peak is the same
      // number.
      EXPECT_EQ(job.info.rate_second_bytes, 10u * 64 * 48 * 3);  // ten frames a second
      EXPECT_EQ(job.info.rate_peak_bytes, 10u * 64 * 48 * 3);
    } else {
      EXPECT_EQ(r, 0);
      EXPECT_FALSE(std::filesystem::exists(file));
    }
  }
}

}  // namespace

namespace {

// The texts come from the user's language: German, or French.
TEST(AviplugReading, FrenchTexts) {
  Saved s;
  save(s, "french.avi", 8, 8, 1, 0, 24);
  ASSERT_EQ(s.result, 1);
  OpenedFile f(s.file);
  ::setenv("KX_UI_LANGUAGE", "fr", 1);
  // The same open file answers in both languages, so the text is chosen when it is asked for and
  // not when the file is opened.
  EXPECT_EQ(misc_text(f.info, 3), "Non compressé");
  ::setenv("KX_UI_LANGUAGE", "de", 1);
  EXPECT_EQ(misc_text(f.info, 3), "Nicht komprimiert");
  ::unsetenv("KX_UI_LANGUAGE");
}

// Interleave on a job with video only: initial frames give empty first slots; the headers still count the
// job's frames, and every frame reads back.
TEST(AviplugSaving, InterleaveWithoutAudio) {
  Saved s;
  save(s, "inter_video.avi", 8, 8, 4, 0, 24, {{"Interleave", "1"}});
  ASSERT_EQ(s.result, 1);
  OpenedFile f(s.file);
  ASSERT_EQ(f.info_result, 1);
  EXPECT_EQ(f.info.frame_count, 4u);
  auto bytes = read_file(s.file);
  // The main header's data begins at byte 32, so its fifth field, the frame total, is at 48 and
  // its sixth, the initial frames, at 52. The empty first slots must not be added to the total.
  EXPECT_EQ(load_le32(&bytes[48]), 4u);  // avih total frames
  EXPECT_EQ(load_le32(&bytes[52]), 3u);  // initial frames: 3/4 s at 10 fps, at most frames - 1
  vio::KvReadHandle h = 0;
  ASSERT_EQ(op<vio::KvReadVideoBeginFn>(vio::kOpReadVideoBegin)(&f.info, &h), 1);
  const std::uint8_t* dib = nullptr;
  // Reads the last frame, where a reader that counted the three empty slots as frames would be off
  // and return another picture or fail.
  ASSERT_EQ(op<vio::KvReadVideoFn>(vio::kOpReadVideo)(&f.info, 3, &dib, h), 1);
  EXPECT_EQ(std::vector<std::uint8_t>(dib + 40, dib + s.host.frames[3].size()),
            std::vector<std::uint8_t>(s.host.frames[3].begin() + 40, s.host.frames[3].end()));
  op<vio::KvReadVideoEndFn>(vio::kOpReadVideoEnd)(&f.info, h);
}

}  // namespace
