// The "Komprimierung" page's logic against fake controls: the compressor list and its defaults, data types
// and the palette controls, the key-frame check, dialog 194's palette choices, the compressor's dialogs.
#include <gtest/gtest.h>

#include <map>

#include "platform/core/handle_table.h"
#include "platform/testing/test_support.h"
#include "platform/vfw/video_encoder.h"
#include "platform/win/private_profile.h"
#include "plugins/aviplug/advanced_page.h"
#include "plugins/aviplug/avi_operations.h"
#include "plugins/aviplug/aviplug_state.h"
#include "plugins/aviplug/compression_page.h"
#include "plugins/aviplug/compression_preview.h"
#include "plugins/aviplug/tests/aviplug_fixture.h"

using namespace aviplug;

namespace {

// Stands in for the dialog with maps keyed by control id. What the page writes is kept for the
// checks; a test plays the user by changing a map and then calling the page's handler, since a
// changed map alone tells the page nothing.
struct FakeControls : CompressionPageControls {
  std::map<int, std::vector<std::string>> items;
  std::map<int, int> selection, positions;
  std::map<int, bool> checks, enabled_, removed;
  std::map<int, std::string> texts;
  std::vector<std::pair<unsigned, int>> refused;
  void set_items(int id, const std::vector<std::string>& v) override { items[id] = v; }
  void select(int id, int i) override { selection[id] = i; }
  // Nothing is selected until the page or a test selects it, which reads as -1.
  int selected(int id) const override { return selection.count(id) ? selection.at(id) : -1; }
  void set_checked(int id, bool on) override { checks[id] = on; }
  bool checked(int id) const override { return checks.count(id) && checks.at(id); }
  void enable(int id, bool on) override { enabled_[id] = on; }
  // A control counts as enabled until it is switched off, so a false result proves that the page
  // made the call.
  bool enabled(int id) const override { return !enabled_.count(id) || enabled_.at(id); }
  void remove(int id) override { removed[id] = true; }
  void set_text(int id, const std::string& t) override { texts[id] = t; }
  std::string text(int id) const override { return texts.count(id) ? texts.at(id) : ""; }
  void set_position(int id, int v) override { positions[id] = v; }
  int position(int id) const override { return positions.count(id) ? positions.at(id) : 0; }
  // Keeps the message number and the place, the two values the tests compare, and drops the rest.
  void refuse(unsigned m, int, int, int, int place) override { refused.emplace_back(m, place); }
  std::string about_title, about_text;
  CodecSettings shown, answer;
  bool answer_ok = false;
  void show_about(const std::string& title, const std::string& text) override {
    about_title = title;
    about_text = text;
  }
  bool preview_answer = false;
  int previews = 0;
  bool run_preview(vio::KvSaveInfo*) override {
    ++previews;
    return preview_answer;
  }
  // Notes what the page offered before changing anything. As with a real dialog, the settings are
  // replaced only on OK, and the result tells the page which way it ended.
  bool configure_codec(const std::string&, CodecSettings& s) override {
    shown = s;
    if (answer_ok) s = answer;
    return answer_ok;
  }
};

struct PageJob : aviplug::testing::Job {
  PageJob() : Job(32, 16, 4, kx::testing::output_path("page.avi"), vio::kCompressorFromOption, vio::kDepthFromOption) {}
};

TEST(CompressionPage, CompressorDefaultsAndDataTypes) {
  auto ini = aviplug::testing::fresh_settings();
  set_settings_file(ini.c_str());
  PageJob job;
  job.settings_path = ini.string();
  // Sound has to be present in the job for the audio texts checked below, which show the default
  // PCM format.
  job.info.has_audio = 1;
  job.info.streams = vio::kStreamVideo | vio::kStreamAudio;
  ASSERT_EQ(job.options(), 1);
  FakeControls c;
  CompressionPage page(&job.info, c, false);
  page.init();
  ASSERT_GE(c.items[kIdCompressor].size(), 2u);
  EXPECT_EQ(c.items[kIdCompressor][0], "Kein");
  EXPECT_EQ(c.items[kIdDataType], (std::vector<std::string>{"8-Bit RGB", "16-Bit RGB", "24-Bit RGB"}));
  EXPECT_TRUE(c.enabled(kIdUseCommPal));
  EXPECT_FALSE(c.enabled(kIdQuality));
  // This job has no page host to supply frames, so the page takes the preview button away.
  EXPECT_TRUE(c.removed[kIdPreview]);
  EXPECT_EQ(c.texts[kIdAudioTag], "PCM");
  EXPECT_EQ(c.texts[kIdAudioAttr], "8.000 kHz, 8 Bit, Mono ");
  // Selecting Motion JPEG: its data types, its default quality, key frames 1, no common palette.
  int mjpg = codec_lookup(0x47504A4D) + 1;
  // List positions are table indexes plus one, because "Kein" takes position 0.
  c.selection[kIdCompressor] = mjpg;
  page.on_compressor_selected();
  EXPECT_EQ(c.items[kIdDataType], (std::vector<std::string>{"24-Bit RGB"}));
  EXPECT_EQ(c.positions[kIdQuality], 75);
  EXPECT_EQ(c.texts[kIdQualityText], " 75%");
  EXPECT_TRUE(c.enabled(kIdQuality));
  EXPECT_FALSE(c.enabled(kIdUseCommPal));
  // The page writes the choice through to the job at once, without waiting for Apply.
  EXPECT_EQ(job.info.depth, 24);
  // A key-frame interval out of range keeps the page (on a temporal compressor).
  int fmp4 = codec_lookup(0x34504D46) + 1;
  c.selection[kIdCompressor] = fmp4;
  page.on_compressor_selected();
  EXPECT_EQ(c.texts[kIdKeyFrame], "12");
  c.texts[kIdKeyFrame] = "1000";
  // A result of 1 holds the user on the page, and the refusal names message 8003 at place 202. The
  // 12 filled in before and the 30 entered after are both in range.
  EXPECT_EQ(page.notify(kPsnKillActive), 1);
  ASSERT_EQ(c.refused.size(), 1u);
  EXPECT_EQ(c.refused[0], std::make_pair(8003u, 202));
  c.texts[kIdKeyFrame] = "30";
  // Apply accepts the corrected number with 0, then the job and the active section of the settings
  // file both hold the new choice.
  EXPECT_EQ(page.notify(kPsnApply), 0);
  EXPECT_EQ(job.info.video_fourcc, 0x34504D46u);
  EXPECT_EQ(platform::win::profile_string("Active_aviplugtest_AVI", "Codec", "", ini.c_str()), "FMP4");
  EXPECT_EQ(platform::win::GetPrivateProfileIntA("Active_aviplugtest_AVI", "KeyFrame", 0, ini.c_str()), 30u);
}

TEST(CompressionPage, LitePageShowsThreePalettes) {
  auto ini = aviplug::testing::fresh_settings();
  platform::win::WritePrivateProfileStringA("Active_aviplugtest_AVI", "CommPal", "3", ini.c_str());
  PageJob job;
  job.settings_path = ini.string();
  ASSERT_EQ(job.options(), 1);
  FakeControls c;
  CompressionPage page(&job.info, c, true);
  page.init();
  EXPECT_EQ(c.items[kIdCommPal].size(), 3u);
  // The stored number 3 is not a position in the lite page's list of three, which ends at 2, so
  // the page has to translate it.
  EXPECT_EQ(c.selection[kIdCommPal], 1);  // "6-6-6 (Ebenen)"
  EXPECT_FALSE(c.removed[kIdPreview]);
}

TEST(CompressionPage, AboutAndConfigureOfTheCompressor) {
  auto ini = aviplug::testing::fresh_settings();
  set_settings_file(ini.c_str());
  PageJob job;
  job.settings_path = ini.string();
  ASSERT_EQ(job.options(), 1);
  FakeControls c;
  CompressionPage page(&job.info, c, false);
  page.init();
  int mjpg = codec_lookup(0x47504A4D);
  ASSERT_GE(mjpg, 0);
  // The plain index is kept in mjpg for codec_table and set_codec_state; only the list position
  // gets the extra one.
  c.selection[kIdCompressor] = mjpg + 1;
  page.on_compressor_selected();
  EXPECT_TRUE(c.enabled(kIdAbout));
  EXPECT_TRUE(c.enabled(kIdConfigure));
  page.on_about();
  EXPECT_NE(c.about_text.find("Motion JPEG"), std::string::npos) << c.about_text;
  EXPECT_NE(c.about_text.find("libavcodec"), std::string::npos) << c.about_text;
  // Cancel changes nothing; OK keeps quality and key frames in the options, the bit rate in the state.
  page.on_configure();
  // answer_ok is still false, so this first call was the Cancel case, and shown holds what the
  // page offered: the default quality.
  EXPECT_EQ(c.shown.quality, 75);
  c.answer = CodecSettings{40, 5, 600};
  c.answer_ok = true;
  page.on_configure();
  EXPECT_EQ(c.positions[kIdQuality], 40);
  EXPECT_EQ(c.texts[kIdKeyFrame], "5");
  // The dialog counts in kilobits and the state in bits per second, so 600 becomes 600000.
  EXPECT_EQ(platform::vfw::CodecStateBitRate(codec_table()[std::size_t(mjpg)].state.data(),
                                             codec_table()[std::size_t(mjpg)].state.size()),
            600000u);
  page.on_configure();
  // Opening the dialog again offers the 600 kept in the codec's state, so the value makes the way
  // back as well.
  EXPECT_EQ(c.shown.bit_rate_kbit, 600);
  EXPECT_EQ(page.notify(kPsnApply), 0);
  EXPECT_EQ(platform::win::GetPrivateProfileIntA("Active_aviplugtest_AVI", "Quality", 0, ini.c_str()), 40u);
  // A save with the compressor stores its state as "strd".
  aviplug::testing::FakeHost host;
  for (int i = 0; i < 4; ++i)
    host.frames.push_back(aviplug::testing::make_dib(32, 16, 24, aviplug::testing::pattern_rows(32, 16, 24, i)));
  // The host is a local object reached through a shared pointer, so the pointer is cleared after
  // the save, before the object goes out of scope.
  aviplug::testing::set_host(&host);
  EXPECT_EQ(save_video(0, &job.info, &aviplug::testing::FakeHost::proc), 1);
  aviplug::testing::set_host(nullptr);
  auto bytes = aviplug::testing::read_file(kx::testing::output_path("page.avi"));
  // The chunk is its name, the length 8 with the lowest byte first, and data that begins with
  // "KXCS". The explicit 12 is needed because the string would otherwise end at the first zero
  // byte.
  EXPECT_TRUE(aviplug::testing::contains(bytes, std::string("strd\x08\0\0\0KXCS", 12)));
  // The codec table is shared by the whole process. Without this, later tests would start with the
  // bit rate set here.
  set_codec_state(mjpg, {});
}

// A host's frame callback for the compression page: code 28 says frames can be had, 21 gives frame n.
std::vector<std::int32_t> g_frame_codes;
// Lives for the whole run, because the callback hands out its address rather than a copy.
std::vector<std::uint8_t> g_frame =
    aviplug::testing::make_dib(32, 16, 24, aviplug::testing::pattern_rows(32, 16, 24, 1));
// Logs each code in order, so tests can check the conversation with the host. For code 21 the
// value is the address of a slot that receives the frame's address.
std::int32_t frame_proc(vio::Handle32, vio::KvSaveInfo*, std::int32_t code, std::intptr_t value) {
  g_frame_codes.push_back(code);
  if (code == 21) *reinterpret_cast<std::intptr_t*>(value) = reinterpret_cast<std::intptr_t>(g_frame.data());
  return 1;
}

// A page job whose host can supply frames. The callback is registered first because the host
// record carries its handle, then the record itself is registered for the job.
struct FramedJob : PageJob {
  vio::KvPageHost host{};
  FramedJob() {
    host.frame_proc =
        platform::core::handle_register(reinterpret_cast<void*>(&frame_proc), platform::core::HandleKind::Other);
    info.page_host = platform::core::handle_register(&host, platform::core::HandleKind::HostRecord);
  }
  // Runs while the host member still exists, so the table never keeps a handle to a record that is
  // gone.
  ~FramedJob() {
    platform::core::handle_release(info.page_host);
    platform::core::handle_release(host.frame_proc);
  }
};

TEST(CompressionPage, PreviewButtonSizeCheckAndEndOfFrames) {
  auto ini = aviplug::testing::fresh_settings();
  set_settings_file(ini.c_str());
  FramedJob job;
  job.settings_path = ini.string();
  ASSERT_EQ(job.options(), 1);
  // The log is global and may still hold codes from an earlier test.
  g_frame_codes.clear();
  FakeControls c;
  CompressionPage page(&job.info, c, false);
  page.init();
  EXPECT_FALSE(c.removed[kIdPreview]);  // the host has frames (code 28)
  EXPECT_EQ(g_frame_codes, std::vector<std::int32_t>{28});
  EXPECT_FALSE(c.enabled(kIdPreview));  // no compressor: nothing to preview
  c.selection[kIdCompressor] = codec_lookup(0x47504A4D) + 1;
  page.on_compressor_selected();
  EXPECT_TRUE(c.enabled(kIdPreview));
  EXPECT_TRUE(c.refused.empty());
  // A frame size the compressor cannot take: message 7011 at place 801, the button off.
  job.info.width = 20000;
  // The size is checked anew at each selection, so the changed width counts although the
  // compressor is the same.
  page.on_compressor_selected();
  ASSERT_EQ(c.refused.size(), 1u);
  EXPECT_EQ(c.refused[0], (std::pair<unsigned, int>{7011, 801}));
  EXPECT_FALSE(c.enabled(kIdPreview));
  job.info.width = 32;
  // A preview that fails turns the button off for the page's life.
  page.on_compressor_selected();
  // A refused size is not final: with the width back at 32 the button returns. The failed preview
  // below differs, as selecting again does not bring it back.
  EXPECT_TRUE(c.enabled(kIdPreview));
  page.on_preview();
  EXPECT_EQ(c.previews, 1);
  EXPECT_FALSE(c.enabled(kIdPreview));
  page.on_compressor_selected();
  EXPECT_FALSE(c.enabled(kIdPreview));
  // Apply, Reset and Cancel end the host's frames with code 29; leaving the page does not.
  g_frame_codes.clear();
  page.notify(kPsnKillActive);
  page.notify(kPsnApply);
  page.notify(kPsnReset);
  page.notify(kPsnQueryCancel);
  // Four notifications but three codes: kPsnKillActive, sent first, adds none.
  EXPECT_EQ(g_frame_codes, (std::vector<std::int32_t>{29, 29, 29}));
}

TEST(CompressionPage, PreviewCompressesTheHostsFrame) {
  auto ini = aviplug::testing::fresh_settings();
  set_settings_file(ini.c_str());
  FramedJob job;
  job.settings_path = ini.string();
  ASSERT_EQ(job.options(), 1);
  {
    // Fills in the options as the page would, with combo and fourcc naming the same compressor.
    // The inner block ends the lock before the preview opens the same options.
    Locked<KvSaveOptions> o(job.info.options);
    o->combo = std::int16_t(codec_lookup(0x47504A4D) + 1);
    o->fourcc = 0x47504A4D;
    o->quality = 50;
  }
  g_frame_codes.clear();
  CompressionPreview preview(&job.info);
  ASSERT_TRUE(preview.open());
  // Opening the preview sends code 25 before it asks for the frame with 21.
  EXPECT_EQ(g_frame_codes, (std::vector<std::int32_t>{25, 21}));
  // The picture is rows only, 32 x 3 = 96 bytes each. The host's frame has a 40-byte header in
  // front, which the loop below skips with 40 + i.
  EXPECT_EQ(preview.picture().size(), std::size_t(96 * 16));
  // The decompressed frame is near the host's on average (JPEG at quality 50 of a busy pattern).
  double sum = 0;
  for (std::size_t i = 0; i < preview.picture().size(); ++i)
    sum += std::abs(int(preview.picture()[i]) - int(g_frame[40 + i]));
  // JPEG loses detail, so the test bounds the mean difference per byte instead of asking for equal
  // bytes.
  EXPECT_LT(sum / double(preview.picture().size()), 40.0);
  EXPECT_NE(preview.ratio_text().find('%'), std::string::npos);
  preview.set_quality(90);
  EXPECT_TRUE(preview.show(0));
  preview.close(false);  // Cancel: the quality goes back
  EXPECT_EQ(g_frame_codes.back(), 29);
  Locked<KvSaveOptions> o(job.info.options);
  // The 50 set at the start is back, so the 90 tried in the preview did not outlast Cancel.
  EXPECT_EQ(o->quality, 50);
  // The last field counts frames within the second: at ten frames a second, 37 is 3 x 10 + 7.
  EXPECT_EQ(preview.time_text(37), "00:00:03:07");
}

}  // namespace
