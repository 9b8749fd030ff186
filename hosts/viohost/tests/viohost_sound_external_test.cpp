// viohost saving AVI files with sound (aviplug.vio): WAV files that ffmpeg wrote come out of the AVI as the
// same samples (ffmpeg decodes them back), in the streams, rates, channels and lengths ffprobe reads; the
// interleave and packing options lay the file out as they say (our own walk of the RIFF chunks, and the order
// of ffprobe's packets); refusals name the key or the file and the reason; setrate changes the main header
// alone; the keys viohost passes to a plug-in, and their ranges, are those the plug-in keeps in an option set; a
// relative settings file is the current folder's; a compressor that is not installed is said.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>
#include <sstream>

#include "hosts/viohost/bmp_frames.h"
#include "hosts/viohost/save_keys.h"
#include "hosts/viohost/vio_plugin.h"
#include "platform/core/byte_codec.h"
#include "platform/testing/crafted_files.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/test_support.h"
#include "platform/win/private_profile.h"
#include "platform/win/win_records.h"
#include "plugins/aviplug/aviplug_api.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using platform::core::load_le32;

// `count` 24-bit frames of 16 x 8 pixels, a shade apart.
fs::path frames(const std::string& name, int count) {
  // The suffix keeps the frames apart from a test's other output of the same name: one test below
  // makes both a "settings-path.frames" and a "settings-path" folder.
  fs::path dir = kx::testing::fresh_output_dir(name + ".frames");
  for (int i = 0; i < count; ++i) {
    BITMAPINFOHEADER h;
    h.biWidth = 16;
    h.biHeight = 8;
    h.biBitCount = 24;
    // A row is 16 * 3 = 48 bytes, already a multiple of four, so it needs no padding and the image
    // is 384 bytes. Another width would have to round each row up to four bytes.
    h.biSizeImage = 16 * 3 * 8;
    viohost::Dib dib;
    platform::win::encode(dib, h);
    // The header is already in the vector, so the resize only appends: the 384 new bytes take the
    // shade and the header stays as encoded. Shades run 0, 20, 40 and so on, and would wrap at the
    // fourteenth frame (260 becomes 4).
    dib.resize(dib.size() + h.biSizeImage, std::uint8_t(20 * i));
    std::string why;
    char file[32];
    // Two digits keep the order of the names the order of the frames. The setrate test also relies
    // on this pattern when it opens f00.bmp by name.
    std::snprintf(file, sizeof file, "f%02d.bmp", i);
    EXPECT_TRUE(viohost::write_bmp24(dir / file, dib, why)) << why;
  }
  return dir;
}

// Bytes of one sample of ffmpeg's sample format `fmt`.
std::size_t sample_bytes(const std::string& fmt) {
  // Whatever is not one of the three named formats counts as four bytes, which is right for f32le.
  // A new format of another size has to be added here, as the expected lengths are worked out from
  // this.
  return fmt == "u8" ? 1 : fmt == "s16le" ? 2 : fmt == "s24le" ? 3 : 4;
}

// Raw samples of ffmpeg's sample format `fmt` (s16le, u8, s24le, f32le), noise from a fixed seed.
Bytes noise(const std::string& fmt, std::size_t samples) {
  std::uint32_t seed = 12345;
  // A linear congruential generator on unsigned arithmetic, so the overflow wraps as intended and
  // each run gives the same noise. The shift drops the low eight bits, which repeat soonest, and
  // leaves 24 bits, just enough for one s24le sample.
  auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 8; };
  Bytes b;
  for (std::size_t i = 0; i < samples; ++i) {
    if (fmt == "f32le") {
      // The remainder is 0 to 20000, so the sample lies between -1.0 and 1.0, the full scale of
      // float sound.
      float f = float(int(next() % 20001) - 10000) / 10000.0f;
      std::uint8_t v[4];
      // The float's bytes are copied in the order of the machine, which is the "le" of f32le on a
      // little-endian host only.
      std::memcpy(v, &f, 4);
      b.insert(b.end(), v, v + 4);
    } else {
      std::uint32_t v = next();
      // Low byte first: 0x123456 as s24le becomes 56 34 12, and u8 keeps just the lowest byte.
      for (std::size_t k = 0; k < sample_bytes(fmt); ++k) b.push_back(std::uint8_t(v >> (8 * k)));
    }
  }
  return b;
}

// A test's sound in both forms: the WAV file handed to viohost, and the samples it was made from,
// against which the sound decoded from the AVI is compared.
struct Sound {
  fs::path wav;
  Bytes raw;
};
// A WAV file that ffmpeg writes from noise: `fmt` samples as `codec`.
Sound sound(const std::string& name, const std::string& fmt, const std::string& codec, int channels, int rate,
            double seconds) {
  Sound s;
  // The product of rate and seconds is cut to a whole number before the channels multiply it, so
  // the data never ends inside a group of channel samples: 22050 * 1.5 is 33075, times 2 channels
  // is 66150 samples.
  s.raw = noise(fmt, std::size_t(rate * seconds) * std::size_t(channels));
  fs::path raw = kx::testing::output_path(name + ".in.raw");
  kx::testing::write_bytes(raw, s.raw);
  s.wav = kx::testing::output_path(name + ".wav");
  // The raw file has no header, so its format, rate and channels must stand before -i, where
  // ffmpeg applies them to the input; the codec after it applies to the WAV file.
  auto r = kx::testing::run({"ffmpeg", "-v", "error", "-y", "-f", fmt, "-ar", std::to_string(rate), "-ac",
                             std::to_string(channels), "-i", raw.string(), "-c:a", codec, s.wav.string()});
  // EXPECT and not ASSERT, since ASSERT returns without a value and cannot be used in a function
  // that returns one. The caller goes on even if ffmpeg failed.
  EXPECT_EQ(r.status, 0) << r.output;
  return s;
}

// The exit status is left unchecked here, because the refusal tests expect a 1 and read the reason
// from the output.
kx::testing::RunResult viohost(const char* plugin, const std::vector<std::string>& args) {
  std::vector<std::string> argv = {VIOHOST_PROGRAM, plugin};
  argv.insert(argv.end(), args.begin(), args.end());
  return kx::testing::run(argv);
}

kx::testing::RunResult save(const fs::path& avi, const fs::path& in, const std::vector<std::string>& keys) {
  // Both options are the same for each save made through this helper; a test's own keys are added
  // behind them. Tests that need another command line call viohost() or the program directly.
  std::vector<std::string> args = {"save", avi.string(), "0", in.string(), "OutBits=2", "UseCommPal=0"};
  args.insert(args.end(), keys.begin(), keys.end());
  return viohost(KX_AVIPLUG_LIBRARY, args);
}

// ffprobe's "key=value" of the audio stream.
std::string probe_audio(const fs::path& avi) {
  // Without the section wrappers the output is plain "key=value" lines, so the tests can search it
  // for "channels=2" and the like.
  return kx::testing::run({"ffprobe", "-v", "error", "-select_streams", "a", "-show_entries",
                           "stream=codec_name,sample_rate,channels", "-of", "default=noprint_wrappers=1", avi.string()})
      .output;
}

// The audio stream's length in seconds as ffprobe's packets give it (its last packet's end).
double audio_seconds(const fs::path& avi) {
  auto r = kx::testing::run({"ffprobe", "-v", "error", "-select_streams", "a", "-show_entries",
                             "packet=pts_time,duration_time", "-of", "csv=p=0", avi.string()});
  std::istringstream in(r.output);
  std::string line, last;
  // Only the last line that is not empty counts: "0.900000,0.100000" gives 1.0 seconds.
  while (std::getline(in, line))
    if (!line.empty()) last = line;
  // If ffprobe lists no packet, the scan finds nothing, both stay 0 and the length is 0, which
  // fails the tests' comparisons.
  double pts = 0, duration = 0;
  std::sscanf(last.c_str(), "%lf,%lf", &pts, &duration);
  return pts + duration;
}

Bytes decode(const fs::path& file, const std::string& fmt, const std::string& name) {
  // The name ends in ".back.raw" so that it does not overwrite the ".in.raw" file which sound()
  // wrote for the same case.
  fs::path raw = kx::testing::output_path(name + ".back.raw");
  auto r = kx::testing::run(
      {"ffmpeg", "-v", "error", "-y", "-i", file.string(), "-vn", "-f", fmt, "-c:a", "pcm_" + fmt, raw.string()});
  EXPECT_EQ(r.status, 0) << r.output;
  return kx::testing::read_bytes(raw);
}

TEST(ViohostSound, WavSamplesComeBackFromTheAvi) {
  ASSERT_TRUE(kx::testing::have_program("ffmpeg") && kx::testing::have_program("ffprobe"));
  const fs::path in = frames("formats", 10);  // one second at 10 frames a second
  const struct {
    const char* name;
    const char* fmt;  // ffmpeg's sample format of the samples, as written and as decoded back
    const char* codec;
    int channels, rate;
    double seconds;
    const char* saved;  // the codec ffprobe names in the AVI
  } cases[] = {
      {"s16_stereo", "s16le", "pcm_s16le", 2, 22050, 1.5, "pcm_s16le"},
      {"u8_mono", "u8", "pcm_u8", 1, 11025, 0.6, "pcm_u8"},
      {"s24_stereo", "s24le", "pcm_s24le", 2, 48000, 0.5, "pcm_s24le"},  // an extensible format chunk
      {"s16_six", "s16le", "pcm_s16le", 6, 8000, 1.2, "pcm_s16le"},
      {"f32_mono", "f32le", "pcm_f32le", 1, 16000, 0.7, "pcm_s16le"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Sound s = sound(c.name, c.fmt, c.codec, c.channels, c.rate, c.seconds);
    fs::path avi = kx::testing::output_path(std::string(c.name) + ".avi");
    auto r = save(avi, in, {"rate=10", "audio=" + s.wav.string()});
    ASSERT_EQ(r.status, 0) << r.output;
    // The ten frames last one second and the sound is cut there: 1.5 s of s16_stereo becomes 1.0,
    // while 0.6 s of u8_mono stays whole.
    const double kept = std::min(c.seconds, 1.0);
    // The line end after "Hz" matters: with it the search fails if viohost adds the note about
    // cutting to a sound that fits.
    EXPECT_NE(r.output.find(c.seconds > 1 ? "of " + s.wav.string() + " at " + std::to_string(c.rate) +
                                                " Hz, cut at the end of the last frame"
                                          : "of " + s.wav.string() + " at " + std::to_string(c.rate) + " Hz\n"),
              std::string::npos)
        << r.output;
    const std::string probe = probe_audio(avi);
    EXPECT_NE(probe.find(std::string("codec_name=") + c.saved), std::string::npos) << probe;
    EXPECT_NE(probe.find("sample_rate=" + std::to_string(c.rate)), std::string::npos) << probe;
    EXPECT_NE(probe.find("channels=" + std::to_string(c.channels)), std::string::npos) << probe;
    // The length may be off by one sample at most.
    EXPECT_NEAR(audio_seconds(avi), kept, 1.0 / c.rate);
    auto info = viohost(KX_AVIPLUG_LIBRARY, {"info", avi.string()});
    // Float samples are saved as 16-bit PCM, so their four bytes do not give the depth; for the
    // others it follows from the size, as 3 bytes give 24 bits.
    const int bits = std::string(c.fmt) == "f32le" ? 16 : int(8 * sample_bytes(c.fmt));
    // The samples are counted per channel: six channels at 8000 Hz cut to one second are 8000
    // samples, not 48000. Format tag 1 is PCM and is expected for the float source too.
    EXPECT_NE(info.output.find("sound: " + std::to_string(c.rate) + " Hz, " + std::to_string(c.channels) +
                               (c.channels == 1 ? " channel, " : " channels, ") + std::to_string(bits) + " bits, " +
                               std::to_string(int(kept * c.rate)) + " samples (format tag 1)\n"),
              std::string::npos)
        << info.output;
    if (std::string(c.fmt) == "f32le") {
      // Saved as 16 bits: as ffmpeg makes them from the WAV file, to a step.
      Bytes want = decode(s.wav, "s16le", std::string(c.name) + ".wav");
      // This source lasts 0.7 s, less than the video, so nothing is cut and both decoded files
      // must have the same size.
      Bytes got = decode(avi, "s16le", c.name);
      ASSERT_EQ(got.size(), want.size());
      int worst = 0;
      // Two bytes are joined low byte first and then narrowed to 16 bits to get the sign back: FF
      // FF is 65535, which becomes -1. Without the narrowing, small values around zero would seem
      // 65535 steps apart.
      for (std::size_t i = 0; i + 1 < got.size(); i += 2)
        worst = std::max(worst,
                         std::abs(std::int16_t(got[i] | got[i + 1] << 8) - std::int16_t(want[i] | want[i + 1] << 8)));
      EXPECT_LE(worst, 1);
    } else {
      Bytes got = decode(avi, c.fmt, c.name);
      const std::size_t frame_bytes = std::size_t(c.channels) * sample_bytes(c.fmt);
      // s16_stereo was written as 33075 * 4 = 132300 bytes, but one second is 22050 * 4 = 88200,
      // so the smaller number is expected. It also keeps the comparison below from running past
      // the end of the source.
      ASSERT_EQ(got.size(), std::min<std::size_t>(s.raw.size(), std::size_t(c.rate) * frame_bytes));
      EXPECT_TRUE(std::equal(got.begin(), got.end(), s.raw.begin()));
    }
  }
}

// The chunks of the "movi" list in order: "01wb:SIZE" for audio, "00db" for video, "JUNK", and "rec[...]" for a
// "rec " list around its chunks; `rec_at` receives the file offset of each "rec " list.
std::string movi_layout(const Bytes& f, std::vector<std::uint64_t>& rec_at) {
  // A std::function, because a plain lambda cannot call itself by name and a "rec " list needs the
  // same walk for its own chunks. Both arguments are offsets in the file.
  std::function<std::string(std::size_t, std::size_t)> walk = [&](std::size_t at, std::size_t end) {
    std::string out;
    while (at + 8 <= end) {
      const std::uint32_t size = load_le32(&f[at + 4]);
      const std::string id(reinterpret_cast<const char*>(&f[at]), 4);
      if (!out.empty()) out += " ";
      if (id == "LIST" && std::string(reinterpret_cast<const char*>(&f[at + 8]), 4) == "rec ") {
        // The offset is that of the list's header, not of its contents, since the padding test
        // checks where the whole list begins.
        rec_at.push_back(at);
        // The contents start after the id, the size and the list type, 12 bytes in. The size
        // counts the type but not the first 8 bytes, so the end is 8 + size.
        out += "rec[" + walk(at + 12, at + 8 + size) + "]";
      } else {
        out += id == "01wb" ? id + ":" + std::to_string(size) : id;
      }
      // RIFF chunks start at even offsets, and the filler byte after an odd size is not counted in
      // it: a chunk of 5 bytes takes 8 + 5 + 1 = 14.
      at += 8 + size + (size & 1);
    }
    return out;
  };
  // The first 12 bytes are "RIFF", the size and the file type. The walk stops at the first "movi"
  // list it meets.
  for (std::size_t at = 12; at + 12 <= f.size();) {
    const std::uint32_t size = load_le32(&f[at + 4]);
    if (std::memcmp(&f[at], "LIST", 4) == 0 && std::memcmp(&f[at + 8], "movi", 4) == 0)
      return walk(at + 12, at + 8 + size);
    at += 8 + size + (size & 1);
  }
  // This text equals none of the expected layouts, so the comparison fails and shows the reason.
  return "no movi list";
}

std::string times(int n, const std::string& chunks) {
  std::string out;
  // The space goes only between repeats: three times "00db" is "00db 00db 00db", with none at
  // either end.
  for (int i = 0; i < n; ++i) out += (out.empty() ? "" : " ") + chunks;
  return out;
}

TEST(ViohostSound, InterleaveAndPackingLayTheFileOut) {
  // 8 frames at 4 a second, 2000 samples a frame; the sound is cut to their 2 seconds.
  const fs::path in = frames("layout", 8);
  Sound s = sound("layout", "s16le", "pcm_s16le", 1, 8000, 2.5);
  // A frame lasts 2000 samples of 2 bytes, so a1 is the sound of one frame and a2 that of two. The
  // kept 2 seconds are 32000 bytes: eight of a1, four of a2 or one chunk in "apart".
  const std::string a1 = "01wb:4000", a2 = "01wb:8000";
  const struct {
    const char* name;
    std::vector<std::string> keys;
    std::string layout;
    // The flags are 0x110 where the layout has "rec " lists and 0x10 where it has none, so the
    // interleaved "pack2" has the same flags as "apart". Only the interleaved cases have initial
    // frames.
    std::uint32_t flags, initial;  // of the main header
    bool padded;
  } cases[] = {
      {"apart", {"Interleave=0"}, "01wb:32000 " + times(8, "00db"), 0x10, 0, false},
      // Sound leads by three quarters of a second: three slots of sound before the first frame.
      {"pack1",
       {"Interleave=1", "PackAudio=1"},
       times(3, "rec[" + a1 + "]") + " " + times(5, "rec[00db " + a1 + "]") + " " + times(3, "rec[00db]"),
       0x110,
       3,
       false},
      {"pack2",
       {"Interleave=1", "PackAudio=2"},
       a2 + " " + a2 + " 00db " + times(2, "00db " + a2 + " 00db") + " " + times(3, "00db"),
       0x10,
       3,
       false},
      {"padded",
       {"Interleave=1", "PackAudio=1", "PadFrame=1"},
       times(3, "rec[" + a1 + " JUNK]") + " " + times(5, "rec[00db " + a1 + " JUNK]") + " " +
           times(3, "rec[00db JUNK]"),
       0x110,
       3,
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path avi = kx::testing::output_path(std::string(c.name) + ".avi");
    std::vector<std::string> keys = {"rate=4", "audio=" + s.wav.string()};
    keys.insert(keys.end(), c.keys.begin(), c.keys.end());
    auto r = save(avi, in, keys);
    ASSERT_EQ(r.status, 0) << r.output;
    Bytes f = kx::testing::read_bytes(avi);
    // The header fields below are read at fixed offsets, the last ending at byte 56, so a shorter
    // file has to stop the case here.
    ASSERT_GT(f.size(), 64u);
    // Filled by movi_layout as a side result, so the walk has to run before the alignment is
    // checked.
    std::vector<std::uint64_t> rec_at;
    EXPECT_EQ(movi_layout(f, rec_at), c.layout);
    EXPECT_EQ(load_le32(&f[44]), c.flags);  // "avih" holds its microseconds at 32, its flags at 44
    // The data of "avih" starts at 32: 12 bytes of file header, 12 of list header and 8 of chunk
    // header. The initial frames are its sixth 32-bit field, 32 + 5 * 4 = 52.
    EXPECT_EQ(load_le32(&f[52]), c.initial);
    for (std::uint64_t at : rec_at) {
      if (c.padded) {
        // The JUNK chunk at the end of each list takes up the rest, so that the next list begins
        // at a multiple of 4096.
        EXPECT_EQ(at % 4096, 0u) << at;
      }
    }
    // ffprobe's packets in file order: apart, all sound comes before the first frame; interleaved, not.
    auto p = kx::testing::run(
        {"ffprobe", "-v", "error", "-show_entries", "packet=stream_index,pos", "-of", "csv=p=0", avi.string()});
    std::istringstream lines(p.output);
    std::vector<std::pair<long, int>> order;
    int stream = 0;
    long pos = 0;
    for (std::string line; std::getline(lines, line);)
      if (std::sscanf(line.c_str(), "%d,%ld", &stream, &pos) == 2) order.emplace_back(pos, stream);
    std::sort(order.begin(), order.end());
    auto first_video = std::find_if(order.begin(), order.end(), [](auto& e) { return e.second == 0; });
    // Without a video packet the search below would have an empty range and "apart" would pass for
    // nothing.
    ASSERT_NE(first_video, order.end()) << p.output;
    EXPECT_EQ(std::any_of(first_video, order.end(), [](auto& e) { return e.second == 1; }),
              std::string(c.name) != "apart")
        << p.output;
    // The same second of sound whatever the layout.
    Bytes got = decode(avi, "s16le", c.name);
    // 2 seconds * 8000 samples * 2 bytes; the last half second of the source, 8000 bytes, is gone.
    ASSERT_EQ(got.size(), 32000u);
    EXPECT_TRUE(std::equal(got.begin(), got.end(), s.raw.begin()));
  }
}

TEST(ViohostSound, AudioFormatsOfTheTagAndOfTheSettings) {
  const fs::path in = frames("tags", 10);
  Sound s = sound("tags", "s16le", "pcm_s16le", 2, 22050, 1.0);
  // The settings' own audio format, as the audio format dialog keeps it: PCM, one channel, 11025 a second, 8 bits.
  kx::testing::ScopedSettingsRoot root;
  fs::path ini = kx::testing::output_path("tags.ini");
  fs::remove(ini);
  ASSERT_TRUE(platform::win::WritePrivateProfileStringA("AVI_SaveOpt", "AcmFormat",
                                                        "0001000100002b1100002b11000100080000", ini.c_str()));
  // A tag other than 0 changes only the codec, and the sound keeps its 22050 Hz and two channels.
  // With audiotag=0 the whole format comes from the settings file, so rate and channels change as
  // well.
  const struct {
    const char* name;
    std::vector<std::string> keys;
    const char* codec;
    int rate, channels;
  } cases[] = {
      {"ima", {"audiotag=0x11"}, "adpcm_ima_wav", 22050, 2},
      {"alaw", {"audiotag=6", "Interleave=1"}, "pcm_alaw", 22050, 2},
      {"settings", {"audiotag=0", "settings=" + ini.string()}, "pcm_u8", 11025, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path avi = kx::testing::output_path(std::string(c.name) + ".avi");
    std::vector<std::string> keys = {"rate=10", "audio=" + s.wav.string()};
    keys.insert(keys.end(), c.keys.begin(), c.keys.end());
    auto r = save(avi, in, keys);
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string probe = probe_audio(avi);
    EXPECT_NE(probe.find(std::string("codec_name=") + c.codec), std::string::npos) << probe;
    EXPECT_NE(probe.find("sample_rate=" + std::to_string(c.rate)), std::string::npos) << probe;
    EXPECT_NE(probe.find("channels=" + std::to_string(c.channels)), std::string::npos) << probe;
    // Wider than one sample, because ADPCM is stored in whole blocks and its length need not meet
    // the second exactly.
    EXPECT_NEAR(audio_seconds(avi), 1.0, 0.05);
  }
}

TEST(ViohostSound, ASoundLargerThanMemoryIsReadPieceByPiece) {
  ASSERT_TRUE(kx::testing::have_program("prlimit"));
  // 1.5 GiB of samples (a sparse file: no disk is taken) under a 1 GiB address space, 100 s of it saved.
  const std::uint32_t bytes = 1536u << 20;
  using platform::core::store_le16;
  using platform::core::store_le32;
  Bytes head(44, 0);  // PCM, one channel, 8000 samples a second, 8 bits
  std::memcpy(&head[0], "RIFF", 4);
  // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36 of header, plus the samples. The
  // sum still fits in 32 bits.
  store_le32(&head[4], bytes + 36);
  // One copy fills two fields, the file type "WAVE" at 8 and the chunk id "fmt " at 12.
  std::memcpy(&head[8], "WAVEfmt ", 8);
  store_le32(&head[16], 16);
  store_le16(&head[20], 1);
  store_le16(&head[22], 1);
  store_le32(&head[24], 8000);
  // Bytes a second equal samples a second here, as one sample of one channel is one byte.
  store_le32(&head[28], 8000);
  store_le16(&head[32], 1);
  store_le16(&head[34], 8);
  std::memcpy(&head[36], "data", 4);
  store_le32(&head[40], bytes);
  const fs::path wav = kx::testing::output_path("large.wav");
  kx::testing::write_bytes(wav, head);
  // Growing the file after the header is written adds zeros up to the size that the header
  // promises.
  fs::resize_file(wav, head.size() + bytes);
  const fs::path avi = kx::testing::output_path("large.avi");
  // The limit is 1 GiB of address space, so reading or mapping the 1.5 GiB file as a whole would
  // fail. Ten frames at 0.1 a second make the 100 seconds, 800000 bytes of sound.
  auto r = kx::testing::run({"prlimit", "--as=1073741824", VIOHOST_PROGRAM, KX_AVIPLUG_LIBRARY, "save", avi.string(),
                             "0", frames("large", 10).string(), "rate=0.1", "Interleave=1", "OutBits=2", "UseCommPal=0",
                             "audio=" + wav.string()});
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("sound: 100.000 s of " + wav.string() + " at 8000 Hz, cut"), std::string::npos) << r.output;
  EXPECT_NEAR(audio_seconds(avi), 100.0, 0.01);
}

TEST(ViohostSound, RefusalsNameTheKeyOrTheFile) {
  const fs::path in = frames("refusals", 2);
  Sound s = sound("refusals", "s16le", "pcm_s16le", 1, 8000, 0.2);
  const fs::path avi = kx::testing::output_path("refused.avi");
  const fs::path missing = kx::testing::output_path("missing.wav");
  const fs::path not_wav = kx::testing::output_path("not.wav");
  // A proper RIFF header of another file type, so the refusal has to come from looking at the type
  // and not only at the first four letters.
  kx::testing::write_bytes(not_wav, {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'A', 'V', 'I', ' '});
  const std::string sound_key = "audio=" + s.wav.string();
  // Some inputs are chosen for a reason. 18446744073709551666 is 2^64 + 50, which a wrapping
  // conversion would turn into 50, a DataRate in range. "quality=0" shows that the case of a key
  // is ignored: the message repeats it as typed and then names the option as Quality.
  const struct {
    const char* plugin;
    std::vector<std::string> args;
    std::string says;
  } cases[] = {
      {KX_AVIPLUG_LIBRARY,
       {"save", avi.string(), "0", in.string(), "audio=" + missing.string()},
       "cannot take the sound " + missing.string() + ": No such file or directory"},
      {KX_AVIPLUG_LIBRARY,
       {"save", avi.string(), "0", in.string(), "audio=" + not_wav.string()},
       "cannot take the sound " + not_wav.string() + ": not a WAV file"},
      {KX_AVIPLUG_LIBRARY,
       {"save", avi.string(), "0", in.string(), "sound=x.wav"},
       "unknown key sound: viohost takes rate, program, settings, temp, audio, audiotag, and the plug-in's options "
       "TargetDrive, DataRate,"},
      {KX_AVIPLUG_LIBRARY,
       {"save", avi.string(), "0", in.string(), "PackAudio=two"},
       "option PackAudio=two is not a whole number"},
      {KX_AVIPLUG_LIBRARY,
       {"save", avi.string(), "0", in.string(), sound_key, "Interleave=1", "PackAudio=31"},
       "option PackAudio=31 is out of range: PackAudio takes 1 to 30"},
      {KX_AVIPLUG_LIBRARY,
       {"save", avi.string(), "0", in.string(), "quality=0"},
       "option quality=0 is out of range: Quality takes 1 to 100"},
      {KX_AVIPLUG_LIBRARY,
       {"save", avi.string(), "0", in.string(), "OutBits=-1"},
       "option OutBits=-1 is out of range: OutBits takes 0 to 2"},
      {KX_AVIPLUG_LIBRARY,
       {"save", avi.string(), "0", in.string(), "DataRate=18446744073709551666"},
       "option DataRate=18446744073709551666 is out of range: DataRate takes 50 to 32767"},
      {KX_FLICPLUG_LIBRARY,
       {"save", avi.string(), "1", in.string(), "CommPal=5"},
       "option CommPal=5 is out of range: CommPal takes 0 to 4"},
      {KX_AVIPLUG_LIBRARY, {"save", avi.string(), "0", in.string(), "audiotag=1"}, "needs a sound: audio=SOUND.wav"},
      {KX_AVIPLUG_LIBRARY, {"save", avi.string(), "0", in.string(), "audio="}, "option audio= has no value"},
      {KX_AVIPLUG_LIBRARY,
       {"save", avi.string(), "0", in.string(), sound_key, "audiotag=0x10000"},
       "audiotag=0x10000 is not a format tag"},
      {KX_AVIPLUG_LIBRARY,
       {"save", avi.string(), "0", in.string(), sound_key, "audiotag=0x9999"},
       "audiotag=0x9999: the plug-in cannot make that audio format: error 19004, module 17100, place 8.03: "
       "Audio-Codec-Treiber ist nicht zugänglich."},
      {KX_AVIPLUG_LIBRARY, {"compress", avi.string(), "0", in.string(), sound_key}, "compress makes frames only"},
      {KX_FLICPLUG_LIBRARY, {"save", avi.string(), "1", in.string(), sound_key}, "this format holds no sound"},
      {KX_FLICPLUG_LIBRARY,
       {"save", avi.string(), "1", in.string(), "Interleave=1"},
       "unknown key Interleave: viohost takes rate, program, settings, temp, audio, audiotag, and the plug-in's "
       "options UseCommPal, CommPal, CustomPalFile"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.says);
    auto r = viohost(c.plugin, c.args);
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
    // All cases name the same AVI file, so one that is left behind by a refusal would also fail
    // the cases after it.
    EXPECT_FALSE(fs::exists(avi));
  }
}

TEST(ViohostSound, ARelativeSettingsFileIsTakenFromTheCurrentFolder) {
  kx::testing::ScopedSettingsRoot root;
  const fs::path in = frames("settings-path", 2);
  const fs::path base = kx::testing::fresh_output_dir("settings-path");
  const fs::path here = base / "here";
  fs::create_directories(here);
  const fs::path avi = base / "saved.avi";
  // The program starts with "here" as its current folder, while the test itself stays where it is.
  // The AVI and the frames have to be found from there too; only the settings path is meant to
  // depend on the folder.
  auto save_from_here = [&](const std::string& settings) {
    return kx::testing::run({"env", "-C", here.string(), VIOHOST_PROGRAM, KX_AVIPLUG_LIBRARY, "save", avi.string(), "0",
                             in.string(), "Interleave=1", "settings=" + settings});
  };
  // The bare name is a case of its own because the Windows profile functions look for a name
  // without a path in the Windows folder, not in the current one.
  for (const auto& [given, lands] :
       {std::pair{"plain.ini", here / "plain.ini"}, std::pair{"./dot.ini", here / "dot.ini"},
        std::pair{"../up.ini", base / "up.ini"}}) {
    SCOPED_TRACE(given);
    auto r = save_from_here(given);
    ASSERT_EQ(r.status, 0) << r.output;
    // The Interleave given on the command line is stored in the settings file, so finding it there
    // shows which file was used.
    EXPECT_EQ(platform::win::profile_string("Active_viohost_AVI", "Interleave", "", lands.string()), "1");
  }
  EXPECT_TRUE(fs::is_empty(root.path()));  // nothing in the settings folder

  // A failure names the path it tried and why.
  fs::remove(avi);
  // The AVI of the runs above was removed first, so its absence below tells about this run. The
  // folder "missing" is never made.
  auto r = save_from_here("missing/x.ini");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.output, "option Interleave cannot be stored in " + (here / "missing" / "x.ini").string() +
                          ": No such file or directory\n");
  EXPECT_FALSE(fs::exists(avi));
  // Windows paths hold 260 characters with the closing null, so 259 is the longest; this name is
  // over that even before the folder is put in front.
  r = save_from_here(std::string(260, 'n'));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.output.find("is longer than 259 characters"), std::string::npos) << r.output;
}

TEST(ViohostSound, ACompressorThatIsNotInstalledIsSaidAndTheVideoSavedUncompressed) {
  ASSERT_TRUE(kx::testing::have_program("ffprobe"));
  const fs::path in = frames("codec", 3);
  auto codec_of = [](const fs::path& avi) {
    return kx::testing::run({"ffprobe", "-v", "error", "-select_streams", "v", "-show_entries", "stream=codec_name",
                             "-of", "csv=p=0", avi.string()})
        .output;
  };
  const fs::path plain = kx::testing::output_path("codec-none.avi");
  // The same save without a codec, kept to compare with the one whose codec is missing.
  ASSERT_EQ(save(plain, in, {}).status, 0);
  const fs::path missing = kx::testing::output_path("codec-zzzz.avi");
  auto r = save(missing, in, {"Codec=ZZZZ"});
  ASSERT_EQ(r.status, 0) << r.output;  // the plug-in's own choice: no compressor
  EXPECT_NE(r.output.find("codec ZZZZ is not installed: the video is saved uncompressed\n"), std::string::npos)
      << r.output;
  EXPECT_EQ(codec_of(missing), "rawvideo\n");
  EXPECT_EQ(kx::testing::read_bytes(missing), kx::testing::read_bytes(plain));  // what it would be without one

  const fs::path mjpg = kx::testing::output_path("codec-mjpg.avi");
  // The opposite case: a codec that is installed, written in small letters, must be used and must
  // not bring the notice.
  r = save(mjpg, in, {"Codec=mjpg"});
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(r.output.find("not installed"), std::string::npos) << r.output;
  EXPECT_EQ(codec_of(mjpg), "mjpeg\n");
}

TEST(ViohostSound, SetrateChangesTheMainHeaderAlone) {
  const fs::path in = frames("setrate", 4);
  const fs::path avi = kx::testing::output_path("setrate.avi");
  ASSERT_EQ(save(avi, in, {"rate=4"}).status, 0);
  const Bytes before = kx::testing::read_bytes(avi);
  auto r = viohost(KX_AVIPLUG_LIBRARY, {"setrate", avi.string(), "30"});
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find(": the main header's frame rate is now 30.000 fps"), std::string::npos) << r.output;
  Bytes after = kx::testing::read_bytes(avi);
  ASSERT_EQ(after.size(), before.size());
  // 1000000 / 30 is 33333.3, stored as a whole number.
  EXPECT_EQ(load_le32(&after[32]), 33333u);  // microseconds a frame
  // The four old bytes are put back into the new file, so the comparison of everything else,
  // stream headers included, needs no list of fields.
  std::copy(before.begin() + 32, before.begin() + 36, after.begin() + 32);
  EXPECT_TRUE(after == before);
  // The frames are decoded and counted, not read from a header, so this shows that the changed
  // file still plays in full.
  auto p = kx::testing::run({"ffprobe", "-v", "error", "-count_frames", "-show_entries", "stream=nb_read_frames", "-of",
                             "csv=p=0", avi.string()});
  EXPECT_EQ(p.output, "4\n");

  // One refusal each for a plug-in without this function, for a file of another kind and for a
  // rate that is no rate.
  for (const auto& [plugin, file, fps, says] :
       {std::tuple{KX_FLICPLUG_LIBRARY, avi, "30", "the plug-in cannot change the frame rate of a file"},
        std::tuple{KX_AVIPLUG_LIBRARY, in / "f00.bmp", "30", "not a file of this plug-in"},
        std::tuple{KX_AVIPLUG_LIBRARY, avi, "0", "rate 0 is not a frame rate"}}) {
    auto refused = viohost(plugin, {"setrate", file.string(), fps});
    EXPECT_EQ(refused.status, 1) << refused.output;
    EXPECT_NE(refused.output.find(says), std::string::npos) << refused.output;
  }
}

TEST(ViohostSound, TheOptionKeysAreThoseThePluginKeeps) {
  kx::testing::ScopedSettingsRoot root;
  for (const char* path : {KX_AVIPLUG_LIBRARY, KX_FLICPLUG_LIBRARY}) {
    SCOPED_TRACE(path);
    viohost::VioPlugin plugin;
    std::string why;
    // The plug-in is loaded into the test itself, as its copy function is called directly below.
    ASSERT_TRUE(plugin.load(path, why)) << why;
    const bool avi = plugin.format(0).format_bit == vio::kFormatAvi;
    fs::path ini = kx::testing::output_path(std::string(avi ? "avi" : "flic") + ".ini");
    // Keys left by an earlier run would be counted as kept by the plug-in.
    fs::remove(ini);
    // Copying the active set into a named set writes every key the plug-in keeps (all but Tolerance, which
    // the copy leaves alone).
    auto copy = plugin.shared<vio::KvActiveOptionFn>(vio::kOrdinalGetActiveOption);
    ASSERT_NE(copy, nullptr);
    EXPECT_GT(copy(ini.c_str(), "keys", "viohost"), 0);
    char list[4096] = {};
    // With a null key the call returns the names of all keys in the section, each closed by a null
    // and the last followed by one more.
    platform::win::GetPrivateProfileStringA(avi ? "keys_viohost_AVI" : "keys_viohost_FLC", nullptr, "", list,
                                            sizeof list, ini.c_str());
    std::set<std::string> kept;
    // Each step passes a name and its null; the empty name at the end stops the loop.
    for (const char* k = list; *k; k += std::strlen(k) + 1) kept.insert(k);
    if (avi) kept.insert("Tolerance");
    std::set<std::string> passed;
    for (const auto& k : viohost::option_keys(plugin.format(0).format_bit)) passed.insert(k.name);
    // Equal sets, so it fails both for a key that viohost does not pass and for one that the
    // plug-in does not keep.
    EXPECT_EQ(passed, kept);

    // The ranges viohost holds a number to are the plug-in's: one past either end comes back at that end.
    const std::string active = avi ? "Active_viohost_AVI" : "Active_viohost_FLC";
    const std::string named = avi ? "ends_viohost_AVI" : "ends_viohost_FLC";
    // One pass below the ranges and one above. PackAudio takes 1 to 30: 0 is written and 1 must
    // come back, then 31 is written and 30 must come back.
    for (const bool above : {false, true}) {
      for (const auto& k : viohost::option_keys(plugin.format(0).format_bit))
        if (k.number)
          platform::win::WritePrivateProfileStringA(
              active.c_str(), k.name, std::to_string(above ? k.high + 1 : k.low - 1).c_str(), ini.c_str());
      // The plug-in limits the numbers while copying, so the copy has to come after all the writes
      // and before the reads. It replaces what the first pass left in the named set.
      EXPECT_GT(copy(ini.c_str(), "ends", "viohost"), 0);
      for (const auto& k : viohost::option_keys(plugin.format(0).format_bit))
        if (k.number && std::string(k.name) != "Tolerance")
          EXPECT_EQ(platform::win::profile_string(named, k.name, "", ini.string()),
                    std::to_string(above ? k.high : k.low))
              << k.name;
    }
  }
}

}  // namespace
