// Set-up, codec table and settings: hardware codec ids, the default audio format text, option sets and how
// a job's options come from them.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/testing/test_support.h"

#include "platform/win/private_profile.h"
#include "plugins/aviplug/avi_options.h"
#include "plugins/aviplug/aviplug_state.h"
#include "plugins/aviplug/tests/aviplug_fixture.h"

using namespace aviplug;
using namespace aviplug::testing;

namespace {

// Takes each code's lowest byte first, so 0x47504A4D comes out as "MJPG". The commas let one
// string comparison check the number of codes as well as their order.
std::string fourccs(const std::vector<std::uint32_t>& list) {
  std::string s;
  for (auto f : list) {
    if (!s.empty()) s += ',';
    for (int i = 0; i < 4; ++i) s += char(f >> (8 * i) & 0xFF);
  }
  return s;
}

// Spaces are dropped before an item is measured, so "a b c d" counts as the four characters
// "abcd", and letter case is kept. An item that is not four characters long is no code. When no
// item is left, the four default codes come back. The trailing comma adds nothing, and of the
// eleven codes in the last row the first ten are kept.
TEST(AviplugSettings, HardwareCodecIds) {
  struct Case {
    const char* value;
    const char* expected;
  } cases[] = {
      {"MJPG", "MJPG"},
      {"MJPG, dvsd", "MJPG,dvsd"},
      {"MJP", "MJPG,TVMJ,DVCS,DVSD"},
      {"", "MJPG,TVMJ,DVCS,DVSD"},
      {"MJPGX,TOOLONG", "MJPG,TVMJ,DVCS,DVSD"},
      {"a b c d,1234,", "abcd,1234"},
      {"AAAA,BBBB,CCCC,DDDD,EEEE,FFFF,GGGG,HHHH,IIII,JJJJ,KKKK", "AAAA,BBBB,CCCC,DDDD,EEEE,FFFF,GGGG,HHHH,IIII,JJJJ"},
  };
  for (const auto& c : cases) EXPECT_EQ(fourccs(parse_hardware_codecs(c.value)), c.expected) << c.value;
}

// The text is the wave format's fields in hexadecimal, highest digit first: tag, channels, sample
// rate, bytes per second, block size, bits per sample, extra size, then the extra bytes. The two
// rates take eight digits and the other fields four, so the default's 8000 Hz reads 00001f40.
TEST(AviplugSettings, AcmFormatText) {
  AudioFormat pcm = default_pcm_format();
  EXPECT_EQ(format_acm_text(pcm),
            "0001"
            "0001"
            "00001f40"
            "00001f40"
            "0001"
            "0008"
            "0000");
  // PCM keeps no extra bytes, whatever its extra-size field says.
  AudioFormat f;
  // Tag 1 is PCM. The text announces two extra bytes, ab and cd, which must not reach the parsed
  // format; 0x5622 is the 22050 checked below.
  ASSERT_TRUE(
      parse_acm_text("00010002000056220000158800040010"
                     "0002abcd",
                     f));
  EXPECT_EQ(f.wave.nChannels, 2);
  EXPECT_EQ(f.wave.nSamplesPerSec, 22050u);
  EXPECT_TRUE(f.extra.empty());
  // With tag 2 the same two bytes count. The format object is used again, so the parse also has to
  // replace what the PCM text left in it.
  ASSERT_TRUE(
      parse_acm_text("00020001000056220000158800400004"
                     "0002abcd",
                     f));
  EXPECT_EQ(f.extra, (std::vector<std::uint8_t>{0xab, 0xcd}));
  // Writing the parsed format gives the same text back, extra size and extra bytes included.
  EXPECT_EQ(format_acm_text(f),
            "00020001000056220000158800400004"
            "0002abcd");
  // The text stops inside the fixed fields and "zz" is not hexadecimal, so the parse reports
  // false.
  EXPECT_FALSE(parse_acm_text("0001zz", f));
}

TEST(AviplugSettings, CodecTableHasCompressorsWithDataTypes) {
  const auto& t = codec_table();
  ASSERT_FALSE(t.empty());
  // The number spells the code in lower case, while the hardware list and the jobs use upper case;
  // the lookup has to find the same entry for both.
  int mjpg = codec_lookup(0x67706a6d /* "mjpg", any case */);
  ASSERT_GE(mjpg, 0);
  // data_types_of takes a position in the compressor list, not a table index. Position 0 means no
  // compressor, so table entry n sits at n + 1.
  EXPECT_EQ(data_types_of(mjpg + 1), std::vector<int>{24});
  EXPECT_EQ(data_types_of(0), (std::vector<int>{8, 16, 24}));
  // The result is an index into the list of data types: 16 is the second of 8, 16 and 24, hence 1.
  // A depth that is not in the list gives -1.
  EXPECT_EQ(data_type_of_depth(0, 16), 1);
  EXPECT_EQ(data_type_of_depth(mjpg + 1, 8), -1);
}

// Setting copies the section "Fast_prog_AVI" to "Active_prog_AVI", and getting copies the active
// section to a named one. Both go through the settings file, so the test reads the results from
// there.
TEST(AviplugSettings, ActiveOptionCopies) {
  auto ini = fresh_settings();
  auto set = entry<vio::KvActiveOptionFn>(vio::kOrdinalSetActiveOption);
  auto get = entry<vio::KvActiveOptionFn>(vio::kOrdinalGetActiveOption);
  ASSERT_TRUE(set && get);
  using platform::win::WritePrivateProfileStringA;
  WritePrivateProfileStringA("Fast_prog_AVI", "DataRate", "99999", ini.c_str());
  WritePrivateProfileStringA("Fast_prog_AVI", "Codec", "MJPGXYZ", ini.c_str());
  WritePrivateProfileStringA("Fast_prog_AVI", "Tolerance", "40", ini.c_str());
  WritePrivateProfileStringA("Active_prog_AVI", "Tolerance", "7", ini.c_str());
  EXPECT_EQ(set(ini.c_str(), nullptr, "prog"), 0);
  // Without a set name the call returns 0 and writes nothing: DataRate is still absent, so the
  // default of -1 comes back, as an unsigned number.
  EXPECT_EQ(platform::win::GetPrivateProfileIntA("Active_prog_AVI", "DataRate", -1, ini.c_str()), UINT(-1));
  EXPECT_EQ(set(ini.c_str(), "Fast", "prog"), 1);
  // Clamped on reading, the codec cut to its FOURCC, the tolerance not copied.
  EXPECT_EQ(platform::win::GetPrivateProfileIntA("Active_prog_AVI", "DataRate", -1, ini.c_str()), 32767u);
  EXPECT_EQ(platform::win::profile_string("Active_prog_AVI", "Codec", "", ini.c_str()), "MJPG");
  // The named set holds 40 and the active one held 7 beforehand, so 7 shows that the active value
  // was left alone.
  EXPECT_EQ(platform::win::GetPrivateProfileIntA("Active_prog_AVI", "Tolerance", -1, ini.c_str()), 7u);
  // The path stays in force for a later call without one.
  EXPECT_EQ(get(nullptr, "Back", "prog"), 1);
  // The value went from Fast to Active and from there to Back, which had no section before.
  EXPECT_EQ(platform::win::GetPrivateProfileIntA("Back_prog_AVI", "DataRate", -1, ini.c_str()), 32767u);
}

TEST(AviplugSettings, JobOptionsFromTheActiveSet) {
  auto ini = fresh_settings();
  using platform::win::WritePrivateProfileStringA;
  struct Case {
    const char* codec;
    std::uint32_t job_fourcc;
    std::uint16_t job_depth;
    bool compressed;
    int depth;
  } cases[] = {
      {"MJPG", vio::kCompressorFromOption, vio::kDepthFromOption, true, 24},
      {"MJPG", 0, vio::kDepthFromOption, false, 8},         // a job FOURCC of 0 turns compression off
      {"NONE", vio::kCompressorFromOption, 16, false, 16},  // not installed: no compressor
      {"MJPG", vio::kCompressorFromOption, 16, true, 24},   // a depth the compressor lacks: the option's
  };
  // Each round rewrites only the codec in the same file and builds a new job, so options() reads
  // the settings afresh and no round sees the options block of the one before.
  for (const auto& c : cases) {
    WritePrivateProfileStringA("Active_aviplugtest_AVI", "Codec", c.codec, ini.c_str());
    Job job(32, 16, 1, kx::testing::output_path("unused.avi"), c.job_fourcc, c.job_depth);
    job.settings_path = ini.string();
    ASSERT_EQ(job.options(), 1) << c.codec;
    Locked<KvSaveOptions> b(job.info.options);
    ASSERT_TRUE(b);
    // A combo of 0 stands for no compressor, any other value for a table entry plus one.
    EXPECT_EQ(b->combo != 0, c.compressed) << c.codec << " " << c.job_fourcc;
    EXPECT_EQ(b->out_depth, c.depth) << c.codec << " " << c.job_fourcc;
    EXPECT_EQ(job.info.audio_tag, 1u);  // the PCM default audio format
  }
}

TEST(AviplugSettings, FormatInfoAndCheckData) {
  vio::KvFormatInfo f;
  // The fill makes a field the operation leaves unwritten show up as 0xAB bytes instead of a
  // chance zero. The check of reserved[87] relies on it.
  std::memset(&f, 0xAB, sizeof f);
  ASSERT_EQ(op<vio::KvGetFormatInfoFn>(vio::kOpGetFormatInfo)(&f), 1);
  EXPECT_EQ(f.caps_first, 0x020001F7u);
  EXPECT_EQ(f.caps_second, 0x000B00F7u);
  EXPECT_STREQ(f.extension, "AVI");
  EXPECT_EQ(f.pages_first, 2);
  EXPECT_EQ(f.format_bit, vio::kFormatAvi);
  EXPECT_EQ(f.reserved[87], 0);
  EXPECT_EQ(entry<vio::KvGetFileFmtNumFn>(vio::kOrdinalGetFileFmtNum)(), 1);

  fresh_settings();
  Job job(64, 48, 1, kx::testing::output_path("unused.avi"), 0x47504A4D /* MJPG */);
  ASSERT_EQ(job.options(), 1);
  auto check = entry<vio::KvCheckDataFn>(vio::kOrdinalCheckData);
  // A usable size gives 1. A width of 0 gives -988 and records an error under module 17103, while
  // a first value of 1 in place of 0x80000 gives a plain 0.
  EXPECT_EQ(check(&job.info, 0x80000, 64, 48), 1);
  EXPECT_EQ(check(&job.info, 0x80000, 0, 48), -988);
  EXPECT_EQ(recorded().module, 17103);
  EXPECT_EQ(check(&job.info, 1, 64, 48), 0);
}

}  // namespace
