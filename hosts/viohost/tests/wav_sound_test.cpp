// The sound of viohost's saves: which WAV files it refuses and why, which quirks of real files it takes, and
// the samples it hands a plug-in in the form asked for.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "hosts/viohost/wav_sound.h"
#include "platform/testing/crafted_files.h"
#include "platform/testing/test_support.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using viohost::WavSound;
// Arguments go in the order channels, rate, bits, so pcm(2, 8000, 16) is 16-bit stereo at 8000 Hz.
constexpr auto pcm = platform::win::pcm_wave_format;

// Appends the low `bytes` bytes of v, lowest first, as RIFF stores its numbers. Higher bytes are
// dropped, which is how a negative sample cast to 64 bits keeps its two's complement form:
// -0x800000 in 3 bytes gives 00 00 80.
void put(Bytes& b, std::uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) b.push_back(std::uint8_t(v >> (8 * i)));
}
Bytes text(const char* s) { return Bytes(s, s + std::strlen(s)); }

// A nonzero `claimed` replaces the true size in the header while the body stays as it is, which
// makes cut or piped files. Zero means the true size, so a false claim of 0 cannot be built. The
// pad byte after an odd body is not counted in the size.
Bytes chunk(const char* id, const Bytes& body, std::uint32_t claimed = 0) {
  Bytes b = text(id);
  put(b, claimed ? claimed : body.size(), 4);
  b.insert(b.end(), body.begin(), body.end());
  if (body.size() % 2) b.push_back(0);
  return b;
}

// The cases fill this by position, so the order of the fields matters. Left alone it describes
// blocks of 4 bytes, so sample data for it must be a multiple of 4 to be whole.
struct Fmt {
  std::uint16_t tag = 1, channels = 2;
  std::uint32_t rate = 8000;
  std::uint16_t bits = 16;
  int block = -1;  // -1: channels * bits / 8
};
Bytes fmt(const Fmt& f) {
  Bytes b;
  // The division drops a remainder: one channel of 12 bits would give 1 byte, so that case passes
  // its block of 2 itself.
  const unsigned block = f.block < 0 ? f.channels * f.bits / 8 : unsigned(f.block);
  put(b, f.tag, 2);
  put(b, f.channels, 2);
  put(b, f.rate, 4);
  put(b, f.rate * block, 4);
  put(b, block, 2);
  put(b, f.bits, 2);
  return b;
}
// An extensible format chunk: `sub` the samples' tag, `guid_ok` false for a sub-format of another family.
Bytes fmt_ext(Fmt f, std::uint16_t valid, std::uint16_t sub, bool guid_ok = true) {
  // Overwrites whatever tag the caller gave; the samples' real tag travels in `sub`.
  f.tag = 0xFFFE;
  Bytes b = fmt(f);
  // Counts the bytes that follow it: 2 of valid bits, 4 of channel mask, 2 of sub-format tag and
  // 14 of tail make 22, and the whole body 40.
  put(b, 22, 2);
  put(b, valid, 2);
  put(b, 3, 4);
  put(b, sub, 2);
  // A foreign sub-format differs in the last byte alone, so a reader that compares less than the
  // whole tail would miss it.
  const std::uint8_t tail[14] = {0, 0, 0,    0, 0x10, 0,    0x80,
                                 0, 0, 0xAA, 0, 0x38, 0x9B, std::uint8_t(guid_ok ? 0x71 : 0x72)};
  b.insert(b.end(), tail, tail + 14);
  return b;
}
// The form name is part of the RIFF body and is counted in its size, so riff({}) is 12 bytes with
// a size field of 4.
Bytes riff(const std::vector<Bytes>& chunks, const char* form = "WAVE", std::uint32_t claimed = 0) {
  Bytes body = text(form);
  for (const Bytes& c : chunks) body.insert(body.end(), c.begin(), c.end());
  return chunk("RIFF", body, claimed);
}
// Cuts the body before chunk() measures it, so the chunk is well formed and merely short.
Bytes head(Bytes b, std::size_t n) {
  b.resize(n);
  return b;
}
// Bytes step by 7 and wrap at 256, so neighbours differ and a shifted read would not go unnoticed.
Bytes samples(std::size_t n, std::uint8_t first = 1) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = std::uint8_t(first + 7 * i);
  return b;
}

// The case name is the file name, so a name used twice overwrites the earlier file.
std::filesystem::path write(const std::string& name, const Bytes& bytes) {
  auto p = kx::testing::output_path(name + ".wav");
  kx::testing::write_bytes(p, bytes);
  return p;
}

TEST(WavSound, DamagedAndForeignFilesAreRefusedWithTheirReason) {
  // Empty chunks of 8 bytes each; the format and data that follow are good, so only the number of
  // chunks can be the reason for refusal.
  std::vector<Bytes> many(10001, chunk("junk", {}));
  many.push_back(chunk("fmt ", fmt({})));
  many.push_back(chunk("data", samples(4)));
  // Blocks of 6 bytes, which is why the extensible cases carry samples(6): one whole block.
  Fmt ext24{1, 2, 8000, 24};
  const struct {
    const char* name;
    Bytes file;
    const char* reason;
  } cases[] = {
      {"short", text("RIFF"), "shorter than a RIFF header"},
      {"avi", riff({chunk("fmt ", fmt({}))}, "AVI "), "does not begin with a RIFF WAVE header"},
      {"rf64",
       [] {
         // Starts from a complete 12-byte header and changes the first four letters, so the file
         // is long enough to be refused for its kind and not for its length.
         Bytes b = riff({});
         std::memcpy(b.data(), "RF64", 4);
         return b;
       }(),
       "RF64"},
      {"adpcm", riff({chunk("fmt ", fmt({0x11, 1, 8000, 4, 256})), chunk("data", samples(256))}),
       "compressed (format tag 0x0011)"},
      {"bits12", riff({chunk("fmt ", fmt({1, 1, 8000, 12, 2})), chunk("data", samples(4))}),
       "samples of 12 bits are not taken"},
      {"double", riff({chunk("fmt ", fmt({3, 1, 8000, 64})), chunk("data", samples(8))}), "samples of 64 bits"},
      {"mute", riff({chunk("fmt ", fmt({1, 0, 8000, 16, 2})), chunk("data", samples(4))}), "claims no channels"},
      {"rate0", riff({chunk("fmt ", fmt({1, 1, 0, 16})), chunk("data", samples(4))}), "outside 1 to 768000"},
      {"rate_high", riff({chunk("fmt ", fmt({1, 1, 768001, 16})), chunk("data", samples(4))}), "outside 1 to 768000"},
      {"block", riff({chunk("fmt ", fmt({1, 2, 8000, 16, 3})), chunk("data", samples(6))}),
       "blocks of 3 bytes do not hold 2 channels of 16 bits"},
      {"cut", riff({chunk("fmt ", fmt({})), chunk("data", samples(12), 100)}),
       "cut short: the data chunk claims 100 bytes, the file holds 12"},
      {"partial", riff({chunk("fmt ", fmt({})), chunk("data", samples(6))}), "6 bytes of samples are not whole blocks"},
      {"two_fmt", riff({chunk("fmt ", fmt({})), chunk("fmt ", fmt({})), chunk("data", samples(4))}),
       "two format chunks"},
      {"two_data", riff({chunk("fmt ", fmt({})), chunk("data", samples(4)), chunk("data", samples(4))}),
       "two data chunks"},
      {"no_fmt", riff({chunk("data", samples(4))}), "no format chunk"},
      {"no_data", riff({chunk("fmt ", fmt({}))}), "no data chunk"},
      {"fmt14", riff({chunk("fmt ", head(fmt({}), 14)), chunk("data", samples(4))}),
       "format chunk of 14 bytes is too short"},
      {"ext_short", riff({chunk("fmt ", head(fmt_ext(ext24, 24, 1), 30)), chunk("data", samples(6))}),
       "extensible format chunk is too short"},
      {"ext_guid", riff({chunk("fmt ", fmt_ext(ext24, 24, 1, false)), chunk("data", samples(6))}),
       "sub-format of its own"},
      {"ext_valid", riff({chunk("fmt ", fmt_ext(ext24, 25, 1)), chunk("data", samples(6))}),
       "claims 25 valid bits in samples of 24"},
      {"empty", riff({chunk("fmt ", fmt({})), chunk("data", {})}), "holds no samples"},
      {"chunks", riff(many), "more than 10000 chunks"},
  };
  for (const auto& c : cases) {
    WavSound s;
    std::string why;
    EXPECT_FALSE(s.open(write(c.name, c.file), why)) << c.name;
    // Looks for a part of the message only, so the wording around it may change.
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.name << ": " << why;
  }
  // Only a regular file is opened: a FIFO would hang the save.
  auto fifo = kx::testing::output_path("pipe.wav");
  // A pipe left by an earlier run would make mkfifo fail with EEXIST.
  std::filesystem::remove(fifo);
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  WavSound s;
  std::string why;
  EXPECT_FALSE(s.open(fifo, why));
  EXPECT_EQ(why, "not a regular file");
}

TEST(WavSound, QuirksOfRealFilesAreTaken) {
  // 23 bytes of samples are five blocks of 4 and 3 bytes over, hence the 5 frames expected below.
  // 0xFFFFFFFF stands in both size fields, for the RIFF chunk and the data chunk.
  Bytes piped =
      riff({chunk("fmt ", fmt({1, 2, 44100, 16})), chunk("data", samples(4 * 5 + 3), 0xFFFFFFFF)}, "WAVE", 0xFFFFFFFF);
  // The RIFF body is even (4 + 24 + 32 bytes) and gets no pad of its own, so the last byte of the
  // file is the data chunk's.
  piped.pop_back();  // chunk() padded the odd body; a pipe's writer does not
  const struct {
    const char* name;
    Bytes file;
    std::uint16_t channels, bits;
    std::uint32_t rate;
    std::uint64_t frames;
    bool floating;
  } cases[] = {
      // Written into a pipe: both sizes unknown, and the last block cut by the end is dropped.
      {"piped", piped, 2, 16, 44100, 5, false},
      // A list of odd size (with its pad byte) first, the format after the samples.
      {"order", riff({chunk("LIST", samples(5)), chunk("data", samples(8)), chunk("fmt ", fmt({1, 1, 11025, 8}))}), 1,
       8, 11025, 8, false},
      {"ext24", riff({chunk("fmt ", fmt_ext({1, 2, 48000, 24}, 24, 1)), chunk("data", samples(12))}), 2, 24, 48000, 2,
       false},
      {"float", riff({chunk("fmt ", fmt({3, 1, 8000, 32})), chunk("data", samples(8))}), 1, 32, 8000, 2, true},
  };
  for (const auto& c : cases) {
    WavSound s;
    std::string why;
    // A refusal ends the whole test here, since the getters below would then describe no file.
    ASSERT_TRUE(s.open(write(c.name, c.file), why)) << c.name << ": " << why;
    EXPECT_EQ(s.channels(), c.channels) << c.name;
    EXPECT_EQ(s.bits(), c.bits) << c.name;
    EXPECT_EQ(s.rate(), c.rate) << c.name;
    EXPECT_EQ(s.frames(), c.frames) << c.name;
    EXPECT_EQ(s.floating(), c.floating) << c.name;
    // Float samples are offered as 16-bit PCM, although bits() still says 32.
    EXPECT_EQ(s.pcm_bits(), c.floating ? 16 : c.bits) << c.name;
  }
}

// Little-endian samples of `bytes` bytes each.
Bytes ints(std::initializer_list<std::int64_t> values, int bytes) {
  Bytes b;
  for (std::int64_t v : values) put(b, std::uint64_t(v), bytes);
  return b;
}
// Copies the bit pattern; a cast to an integer would turn 0.5f into 0.
Bytes floats(std::initializer_list<float> values) {
  Bytes b;
  for (float f : values) {
    std::uint32_t v;
    std::memcpy(&v, &f, 4);
    put(b, v, 4);
  }
  return b;
}

TEST(WavSound, PiecesComeInTheFormAsked) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    const char* name;
    Fmt file;
    Bytes data;
    WAVEFORMATEX want;
    // Counted in frames of the wanted rate, not the file's. In "up", sample 1 at 2000 Hz lies at
    // 0.5 in the 1000 Hz file, halfway between 0 and 1000, so 500 comes first.
    std::uint64_t first;
    std::uint32_t count;
    // Worked values: 8-bit 0x90 is 16 above the middle, times 256 is 4096; 0.5 times 32768 is
    // 16384, while -1.5 and 1.0 are held at the 16-bit limits and NaN becomes 0. Past the end
    // comes silence, which is 0 in 16 bits but 0x80 in 8.
    Bytes expect;
  } cases[] = {
      {"same", {1, 2, 8000, 16}, ints({1, 2, 3, 4, 5, 6}, 2), pcm(2, 8000, 16), 1, 2, ints({3, 4, 5, 6}, 2)},
      {"past_end16", {1, 1, 8000, 16}, ints({7, 8}, 2), pcm(1, 8000, 16), 1, 3, ints({8, 0, 0}, 2)},
      {"past_end8", {1, 1, 8000, 8}, Bytes{0x10, 0x20}, pcm(1, 8000, 8), 1, 2, Bytes{0x20, 0x80}},
      // Two channels mixed into one, 16 bits to 8: (1000 + 3000) / 2 / 256 = 7.8 -> 8 above the middle.
      {"mix_to_mono8", {1, 2, 8000, 16}, ints({1000, 3000, -32768, -32768}, 2), pcm(1, 8000, 8), 0, 2, Bytes{136, 0}},
      {"spread_mono", {1, 1, 8000, 8}, Bytes{0x90}, pcm(2, 8000, 16), 0, 1, ints({4096, 4096}, 2)},
      // Twice the rate: every other sample lies halfway between two of the file's.
      {"up", {1, 1, 1000, 16}, ints({0, 1000, 2000}, 2), pcm(1, 2000, 16), 1, 4, ints({500, 1000, 1500, 2000}, 2)},
      {"down",
       {1, 1, 2000, 16},
       ints({0, 1000, 2000, 3000, 4000}, 2),
       pcm(1, 1000, 16),
       0,
       3,
       ints({0, 2000, 4000}, 2)},
      {"s24_to_16",
       {1, 2, 8000, 24},
       ints({0x123456, -0x800000}, 3),
       pcm(2, 8000, 16),
       0,
       1,
       ints({0x1234, -32768}, 2)},
      {"s32_to_16", {1, 1, 8000, 32}, ints({0x40000000}, 4), pcm(1, 8000, 16), 0, 1, ints({16384}, 2)},
      {"float_to_16",
       {3, 1, 8000, 32},
       floats({0.5f, -1.5f, nan, 1.0f}),
       pcm(1, 8000, 16),
       0,
       4,
       ints({16384, -32768, 0, 32767}, 2)},
      {"float_to_24", {3, 1, 8000, 32}, floats({-0.25f}), pcm(1, 8000, 24), 0, 1, ints({-0x200000}, 3)},
  };
  for (const auto& c : cases) {
    WavSound s;
    std::string why;
    ASSERT_TRUE(s.open(write(c.name, riff({chunk("fmt ", fmt(c.file)), chunk("data", c.data)})), why)) << c.name;
    ASSERT_TRUE(s.can_deliver(c.want, why)) << c.name << ": " << why;
    const std::uint8_t* p = s.deliver(c.first, c.count, c.want, why);
    ASSERT_NE(p, nullptr) << c.name << ": " << why;
    // Compares as many bytes as the table gives, so `expect` must hold all `count` frames or the
    // rest goes unchecked.
    EXPECT_EQ(Bytes(p, p + c.expect.size()), c.expect) << c.name;
  }
}

TEST(WavSound, FormsItCannotMakeAreRefused) {
  WavSound s;
  std::string why;
  // 60 bytes in blocks of 6 make 10 frames of three channels, a form that can be mixed to one
  // channel but not to two.
  ASSERT_TRUE(s.open(write("three", riff({chunk("fmt ", fmt({1, 3, 8000, 16})), chunk("data", samples(60))})), why));
  WAVEFORMATEX adpcm = pcm(3, 8000, 16);
  adpcm.wFormatTag = 0x11;
  const struct {
    const char* name;
    WAVEFORMATEX want;
    // "piece" asks for one 16-bit sample over the limit. "read" delivers a mere 16000 bytes, but
    // its last sample lies 7999 * 8000 = 63992000 frames in; 63992002 frames of 6 bytes are the
    // 383952012 in the message. The request alone decides, as the file holds 60 bytes.
    std::uint32_t count;
    const char* reason;
  } cases[] = {
      {"channels", pcm(2, 8000, 16), 1, "its 3 channels cannot be made into the 2"},
      {"tag", adpcm, 1, "cannot make (format tag 0x0011, 3 channels, 16 bits)"},
      {"bits", pcm(3, 8000, 12), 1, "cannot make (format tag 0x0001, 3 channels, 12 bits)"},
      {"piece", pcm(1, 8000, 16), std::uint32_t(WavSound::kMaxPieceBytes / 2 + 1), "more than the 67108864"},
      // Down to one sample a second: one sample delivered takes 8000 of the file.
      {"read", pcm(1, 1, 16), 8000, "takes 383952012 bytes of the file"},
  };
  for (const auto& c : cases) {
    // Text left by the case before could otherwise satisfy the search below.
    why.clear();
    EXPECT_EQ(s.deliver(0, c.count, c.want, why), nullptr) << c.name;
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.name << ": " << why;
  }
}

}  // namespace
