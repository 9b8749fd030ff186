// The property sheet's order of notifications over fake pages: the page left is asked first and a refusal
// keeps it; OK asks the page shown, then applies every page and shows the first that refuses; Cancel asks
// the page shown, then resets every page. The sheet command refuses what it cannot show before any window.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <vector>

#include "hosts/viohost/bmp_frames.h"
#include "hosts/viohost/save_sheet.h"
#include "hosts/viohost/viohost_commands.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/test_support.h"

namespace {

// A page that records each code it receives and refuses the codes listed in refuses; its address
// serves as the page's window.
struct FakePage {
  std::vector<std::int32_t> codes;
  std::set<std::int32_t> refuses;
  static std::int32_t notify(void* page, std::int32_t code) {
    auto* p = static_cast<FakePage*>(page);
    p->codes.push_back(code);
    // A refused code is still recorded, so the tests can see that the page was asked.
    return p->refuses.count(code) ? vio::kPageStays : 0;
  }
};

struct FakeView : viohost::SaveSheetView {
  std::vector<int> shown;
  void show_page(int index) override { shown.push_back(index); }
};

// Three fake pages under one sheet. The order of members matters: sheet is built last because it
// keeps a reference to view and pointers to pages. A copy would still point into the original.
struct Sheet {
  FakePage pages[3];
  FakeView view;
  viohost::SaveSheet sheet{
      view, {&FakePage::notify, &FakePage::notify, &FakePage::notify}, {&pages[0], &pages[1], &pages[2]}};
  Sheet() { sheet.start(); }
  // Clears only what was recorded. The refusals and the sheet's current page carry over, so the
  // later steps of a test build on the earlier ones.
  void forget() {
    for (FakePage& p : pages) p.codes.clear();
    view.shown.clear();
  }
};

using Codes = std::vector<std::int32_t>;

TEST(SaveSheet, LeavingAPageAsksItAndARefusalKeepsIt) {
  Sheet s;
  EXPECT_EQ(s.pages[0].codes, Codes{vio::kPsnSetActive});
  EXPECT_EQ(s.view.shown, std::vector<int>{0});
  // Drops the activation of page 0 that start caused, so the checks below see only what
  // change_page sends.
  s.forget();
  s.pages[0].refuses = {vio::kPsnKillActive};
  EXPECT_FALSE(s.sheet.change_page(2));
  EXPECT_EQ(s.sheet.current(), 0);
  EXPECT_EQ(s.pages[0].codes, Codes{vio::kPsnKillActive});
  // The refusal comes before show, so the target page hears nothing and the view is not called.
  EXPECT_TRUE(s.pages[2].codes.empty());
  EXPECT_TRUE(s.view.shown.empty());
  s.pages[0].refuses.clear();
  EXPECT_TRUE(s.sheet.change_page(2));
  EXPECT_EQ(s.sheet.current(), 2);
  EXPECT_EQ(s.pages[2].codes, Codes{vio::kPsnSetActive});
  EXPECT_EQ(s.view.shown, std::vector<int>{2});
}

// Three rounds on one sheet: all pages agree, page 1 refuses to apply, then page 1, by now the
// page shown, refuses to be left.
TEST(SaveSheet, OkAppliesEveryPageAndShowsTheOneThatRefuses) {
  Sheet s;
  s.forget();
  EXPECT_TRUE(s.sheet.ok());
  // Page 0 is the page shown, so it alone gets the check before its apply.
  EXPECT_EQ(s.pages[0].codes, (Codes{vio::kPsnKillActive, vio::kPsnApply}));
  EXPECT_EQ(s.pages[1].codes, Codes{vio::kPsnApply});
  EXPECT_EQ(s.pages[2].codes, Codes{vio::kPsnApply});
  s.forget();
  s.pages[1].refuses = {vio::kPsnApply};
  EXPECT_FALSE(s.sheet.ok());
  EXPECT_EQ(s.sheet.current(), 1);
  // Page 1 was not shown when OK began, so it gets no kPsnKillActive; its refused apply is
  // followed by the activation that brings it to the front.
  EXPECT_EQ(s.pages[1].codes, (Codes{vio::kPsnApply, vio::kPsnSetActive}));
  EXPECT_TRUE(s.pages[2].codes.empty());
  s.forget();
  // The assignment replaces the whole set, so page 1 no longer refuses kPsnApply.
  s.pages[1].refuses = {vio::kPsnKillActive};  // the page shown refuses to be left: nothing is applied
  EXPECT_FALSE(s.sheet.ok());
  EXPECT_EQ(s.pages[1].codes, Codes{vio::kPsnKillActive});
  EXPECT_TRUE(s.pages[0].codes.empty());
}

// A refused cancel must leave the pages' values alone, so no page may see kPsnReset until the page
// shown agrees.
TEST(SaveSheet, CancelAsksThePageShownThenResetsEveryPage) {
  Sheet s;
  s.forget();
  s.pages[0].refuses = {vio::kPsnQueryCancel};
  EXPECT_FALSE(s.sheet.cancel());
  EXPECT_EQ(s.pages[0].codes, Codes{vio::kPsnQueryCancel});
  EXPECT_TRUE(s.pages[1].codes.empty());
  s.forget();
  s.pages[0].refuses.clear();
  EXPECT_TRUE(s.sheet.cancel());
  EXPECT_EQ(s.pages[0].codes, (Codes{vio::kPsnQueryCancel, vio::kPsnReset}));
  EXPECT_EQ(s.pages[1].codes, Codes{vio::kPsnReset});
  EXPECT_EQ(s.pages[2].codes, Codes{vio::kPsnReset});
  // Cancelling does not change the current page, so help still goes to page 0.
  s.forget();
  s.sheet.help();
  EXPECT_EQ(s.pages[0].codes, Codes{vio::kPsnHelp});
}

// Calls the command directly and compares its whole error text, so an extra message would fail the
// test as well.
TEST(SheetCommand, APageSetItCannotShowIsSaidBeforeAnyWindow) {
  kx::testing::ScopedSettingsRoot settings;
  const auto frames = kx::testing::fresh_output_dir("frames");
  BITMAPINFOHEADER shape;
  shape.biWidth = 8;
  shape.biHeight = 8;
  // One 24-bit line of 8 pixels is 24 bytes, already a multiple of four, so it needs no padding.
  // The same line is handed out for each row of the picture.
  const std::vector<std::uint8_t> row(8 * 3, 100);
  std::string why;
  ASSERT_TRUE(viohost::write_bmp24_rows(
      frames / "f0.bmp", shape, [&](std::uint32_t) { return row.data(); }, why))
      << why;
  // One run of the command: the plug-in's library path, the format, the extra words and the exact
  // error text expected.
  struct Case {
    const char* plugin;
    int format;
    std::vector<std::string> words;
    const char* said;
  };
  const Case cases[] = {
      {KX_FLICPLUG_LIBRARY, 2, {}, "format 2 has no save-option pages\n"},  // FLX
      {KX_FLICPLUG_LIBRARY, 1, {"pages=second"}, "format 1 has no save-option pages in its second set\n"},
      {KX_AVIPLUG_LIBRARY, 0, {"pages=third"}, "option pages=third: the page sets are pages=first and pages=second\n"},
  };
  // The plug-ins stay loaded past the end: what the media libraries keep for good is not a leak then.
  static auto* avi = new viohost::VioPlugin;
  static auto* flic = new viohost::VioPlugin;
  ASSERT_TRUE(avi->load(KX_AVIPLUG_LIBRARY, why)) << why;
  ASSERT_TRUE(flic->load(KX_FLICPLUG_LIBRARY, why)) << why;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    // Wrapping the path in a string compares the text; two char pointers would compare addresses.
    const viohost::VioPlugin& plugin = std::string(c.plugin) == KX_AVIPLUG_LIBRARY ? *avi : *flic;
    std::ostringstream out, err;
    EXPECT_EQ(viohost::run_sheet(plugin, (frames / "out").string(), c.format, frames.string(), c.words, out, err), 1);
    EXPECT_EQ(err.str(), c.said);
    // A refused sheet must not leave anything at the output path.
    EXPECT_FALSE(std::filesystem::exists(frames / "out"));
  }
}

}  // namespace
