// The "Komplex" page's logic against fake controls: presets, switches, checks with their messages, and
// what the page reads into the option block.
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "platform/testing/test_support.h"
#include "platform/win/private_profile.h"
#include "plugins/aviplug/advanced_page.h"
#include "plugins/aviplug/aviplug_state.h"
#include "plugins/aviplug/tests/aviplug_fixture.h"

using namespace aviplug;

namespace {

// Runs the page object without a window. The fake keeps whatever the page sets in maps keyed by
// control id and returns it when asked, so a test plays the user by editing those maps and then
// calling on_drive_selected or notify. The page moves the values on into the job's option block,
// which the tests read through Locked. That block has to exist first, so job.options() must return
// 1 before init. The last test needs no controls and checks the page records the plug-in hands
// out.
struct FakeControls : AdvancedPageControls {
  std::vector<std::string> drives;
  int drive = 0;
  std::map<int, bool> checks, enabled;
  std::map<int, std::string> texts;
  std::vector<std::pair<unsigned, int>> refused;
  void set_drive_items(const std::vector<std::string>& items) override { drives = items; }
  void select_drive(int i) override { drive = i; }
  int selected_drive() const override { return drive; }
  void set_checked(int id, bool on) override { checks[id] = on; }
  bool checked(int id) const override { return checks.count(id) && checks.at(id); }
  void enable(int id, bool on) override { enabled[id] = on; }
  std::string text(int id) const override { return texts.count(id) ? texts.at(id) : ""; }
  void set_number(int id, int v) override { texts[id] = std::to_string(v); }
  void refuse(unsigned message, int, int, int, int place) override { refused.emplace_back(message, place); }
};

struct PageJob : aviplug::testing::Job {
  PageJob() : Job(32, 16, 4, kx::testing::output_path("page.avi")) {}
};

TEST(AdvancedPage, PresetsAndPadding) {
  auto ini = aviplug::testing::fresh_settings();
  PageJob job;
  job.settings_path = ini.string();
  set_settings_file(ini.c_str());  // the page's code here is the test's own copy of the plug-in
  job.info.streams = vio::kStreamVideo | vio::kStreamAudio;
  ASSERT_EQ(job.options(), 1);
  FakeControls c;
  AdvancedPage page(&job.info, c);
  page.init();
  // The position in this list is the number stored as target_drive: entry 0 is the user-defined
  // one, and choosing entry 10 below stores 10.
  EXPECT_EQ(c.drives.size(), 12u);
  EXPECT_EQ(c.drives[0], "Benutzerdefiniert");
  EXPECT_TRUE(c.enabled[kIdInterleave]);
  EXPECT_FALSE(c.enabled[kIdDataRate]);
  // "CD-ROM 300 KB/Sek": rate, check on, padding on; then unchecking the padding makes it user defined.
  c.drive = 10;
  page.on_drive_selected();
  EXPECT_EQ(c.texts[kIdDataRate], "300");
  EXPECT_TRUE(c.checked(kIdCheckDataRate));
  EXPECT_TRUE(c.checked(kIdPadFrame));
  EXPECT_TRUE(c.enabled[kIdDataRate]);
  // A result of 0 lets the page go, while 1 keeps it open, as the refused values in the next test
  // show.
  EXPECT_EQ(page.notify(kPsnApply), 0);
  {
    Locked<KvSaveOptions> o(job.info.options);
    EXPECT_EQ(o->target_drive, 10);
    EXPECT_EQ(o->data_rate, 300);
    EXPECT_EQ(o->pad_frame, 1);
  }
  // Applying also writes the choice to the settings file. The default of -1 makes sure that a
  // missing key cannot pass for 10.
  EXPECT_EQ(platform::win::GetPrivateProfileIntA("Active_aviplugtest_AVI", "TargetDrive", -1, ini.c_str()), 10u);
  c.checks[kIdPadFrame] = false;
  EXPECT_EQ(page.notify(kPsnApply), 0);
  Locked<KvSaveOptions> o(job.info.options);
  // The rate is still 300, but without padding the controls no longer match preset 10, so the
  // stored number falls back to 0.
  EXPECT_EQ(o->target_drive, 0);
  // A hard-disk preset disables the padding.
  c.drive = 2;
  page.on_drive_selected();
  EXPECT_FALSE(c.enabled[kIdPadFrame]);
  EXPECT_FALSE(c.checked(kIdPadFrame));
}

TEST(AdvancedPage, RefusedValuesKeepThePage) {
  aviplug::testing::fresh_settings();
  PageJob job;
  job.info.streams = vio::kStreamVideo;
  ASSERT_EQ(job.options(), 1);
  FakeControls c;
  AdvancedPage page(&job.info, c);
  page.init();
  EXPECT_FALSE(c.enabled[kIdInterleave]);  // video only
  // Each row breaks one value and names the message and place expected for it. For the audio pack,
  // 0 and 31 are both refused while 3 is accepted further down.
  struct Case {
    const char* rate;
    const char* tolerance;
    const char* pack;
    unsigned message;
    int place;
  } cases[] = {
      {"49", "0", "1", 8001, 302},   {"x", "0", "1", 8001, 302},   {"300", "100", "1", 8004, 303},
      {"300", "5", "31", 8002, 304}, {"300", "5", "0", 8002, 304},
  };
  for (const auto& k : cases) {
    c.refused.clear();
    c.checks[kIdCheckDataRate] = true;
    c.checks[kIdInterleave] = true;
    c.texts[kIdDataRate] = k.rate;
    c.texts[kIdTolerance] = k.tolerance;
    c.texts[kIdPackAudio] = k.pack;
    EXPECT_EQ(page.notify(kPsnKillActive), 1) << k.rate << " " << k.tolerance << " " << k.pack;
    // Must stop the test on failure, because the next line reads element 0.
    ASSERT_EQ(c.refused.size(), 1u);
    EXPECT_EQ(c.refused[0], std::make_pair(k.message, k.place));
  }
  // Replaces all the texts at once, so nothing is left of the last refused row. The blanks around
  // 500 must not get the number refused.
  c.texts = {{kIdDataRate, " 500 "}, {kIdTolerance, "12"}, {kIdPackAudio, "3"}};
  // Leaving the page stores the values just as applying does; no kPsnApply is sent here.
  EXPECT_EQ(page.notify(kPsnKillActive), 0);
  {
    Locked<KvSaveOptions> o(job.info.options);
    EXPECT_EQ(o->data_rate, 500);
    EXPECT_EQ(o->tolerance, 12);
    EXPECT_EQ(o->pack_audio, 3);
  }
  // Cancel puts the kept copy back.
  {
    Locked<KvSaveOptions> o(job.info.options);
    page_undo_copy() = *o.get();
  }
  // 77 differs from the 500 in the block, so finding it there after the cancel proves that it came
  // from the copy.
  page_undo_copy().data_rate = 77;
  page.notify(kPsnQueryCancel);
  Locked<KvSaveOptions> o(job.info.options);
  EXPECT_EQ(o->data_rate, 77);
}

}  // namespace

namespace {

TEST(AdvancedPage, PageRecords) {
  aviplug::testing::fresh_settings();
  PageJob job;
  ASSERT_EQ(job.options(), 1);
  auto get = aviplug::testing::op<vio::KvGetExtraSavePSPGFn>(vio::kOpGetExtraSavePSPG);
  ASSERT_NE(get, nullptr);
  // Maps page number to expected dialog: 0 and 100 share dialog 192, while 7 and 102 have no
  // dialog in this setup.
  const std::map<int, std::uint32_t> dialogs = {{0, 192}, {100, 192}, {1, 193}, {101, 194}, {7, 0}, {102, 0}};
  for (auto [n, dialog] : dialogs) {
    vio::KvPropSheetPage p;
    // Fills the record with a non-zero pattern, so a field the plug-in leaves unwritten, such as
    // param, fails its check instead of passing as 0.
    std::memset(&p, 0xEE, sizeof p);
    // The answer is 1 even for a number without a page; the caller has to look at dialog_id, which
    // is then 0.
    EXPECT_EQ(get(&job.info, &p, n), 1);
    EXPECT_EQ(p.size, 40u);
    EXPECT_EQ(p.flags, vio::kPspHasHelp);
    EXPECT_NE(p.instance, 0u);
    EXPECT_EQ(p.dialog_id, dialog) << n;
    EXPECT_EQ(p.page_proc != 0, dialog != 0) << n;
    EXPECT_EQ(p.param, 0u);
  }
}

}  // namespace
