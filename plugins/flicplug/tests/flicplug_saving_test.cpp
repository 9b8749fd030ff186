// Saving through the plug-in: the calling order with the host, frames as the host gave them, reduction
// through PAL, the postage stamp, stops and failures that keep the previous file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/core/byte_codec.h"
#include "platform/core/handle_table.h"
#include "platform/testing/test_support.h"
#include "platform/win/global_memory.h"
#include "platform/win/k32comm/k32comm.h"
#include "platform/win/win_records.h"
#include "plugins/flicplug/tests/flic_fixture.h"
#include "plugins/flicplug/tests/flicplug_fixture.h"

namespace flicplug::testing {
namespace {

using flic::testing::make_clip;
using flic::testing::Motion;

// A file that cannot be opened gives an empty vector, which differs from the "old" content the
// tests expect.
std::vector<std::uint8_t> slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Host settings of a job: program "kxtest" and the settings file of the test.
struct Settings {
  // The handles registered below refer to the buffers of these strings and to the record itself.
  // The strings must not change after that, and the object must stay where it was built.
  std::string program = "kxtest";
  std::string path;
  vio::KvHostSettings record{};
  vio::Handle32 handle = 0;
  explicit Settings(const std::string& ini_text) {
    auto dir = fresh_settings();
    path = (dir / "flic.ini").string();
    std::ofstream(path) << ini_text;
    // The strings are registered first because the record carries their handles; the record's own
    // handle, the one a job receives, comes last.
    record.program_name = platform::core::handle_register(program.data(), platform::core::HandleKind::HostRecord);
    record.settings_path = platform::core::handle_register(path.data(), platform::core::HandleKind::HostRecord);
    handle = platform::core::handle_register(&record, platform::core::HandleKind::HostRecord);
  }
  ~Settings() {
    // Releases the record's handle before the two it refers to.
    for (auto h : {handle, record.program_name, record.settings_path}) platform::core::handle_release(h);
  }
};

// The job's options come from the settings, so they are read when the job is made.
struct HostJob {
  // Declared before the job so that it is destroyed after it: the job's destructor still calls the
  // plug-in, and the settings handles stay registered until then.
  Settings settings;
  std::unique_ptr<Job> job;
  HostJob(const std::string& ini, Kind kind, int w, int h, int frames, const std::filesystem::path& out)
      : settings(ini) {
    // Made in the body, when the settings file is written and its handles exist.
    job = std::make_unique<Job>(kind, w, h, frames, out, settings.handle);
  }
};

FakeHost host_with_clip(const flic::testing::Clip& clip) {
  FakeHost host;
  const int bits = clip.kind == Kind::Flx ? 16 : 8;
  for (std::size_t i = 0; i < clip.frames.size(); ++i) {
    std::vector<std::uint8_t> colours;
    // 8-bit frames carry their own table from the clip; 16-bit frames go without one.
    if (bits == 8) colours.assign(clip.tables[i].begin(), clip.tables[i].end());
    host.frames.push_back(make_dib(clip.width, clip.height, bits, clip.frames[i], colours));
  }
  return host;
}

// The section name holds the program name from Settings. UseCommPal=0 keeps the frames' own
// colours, which the exact comparisons below need. The tests use this text for all three kinds.
const char* kNoReduction = "[Active_kxtest_FLC]\nUseCommPal=0\n";

TEST(FlicplugSaving, StoresTheFramesTheHostGave) {
  for (Kind kind : {Kind::Fli, Kind::Flc, Kind::Flx}) {
    SCOPED_TRACE(static_cast<int>(kind));
    // FLI has one frame size, 320 x 200. The other kinds get an odd width, so their rows carry
    // padding.
    const int w = kind == Kind::Fli ? 320 : 37, h = kind == Kind::Fli ? 200 : 19;
    auto clip = make_clip(kind, w, h, 6, Motion::Sprite);
    auto out = kx::testing::output_path("saved.flc");
    HostJob hj(kNoReduction, kind, w, h, 6, out);
    FakeHost host = host_with_clip(clip);
    ASSERT_EQ(hj.job->save(host), 1);
    // 25, 28, (23 for FLC and FLX), then 21 and 27 per frame, then 29 and 26.
    std::vector<std::int32_t> want = {25, 28};
    // FLI leaves out code 23. Six frames thus make 16 codes for FLI and 17 for FLC and FLX.
    if (kind != Kind::Fli) want.push_back(23);
    for (int i = 0; i < 6; ++i) want.insert(want.end(), {21, 27});
    want.insert(want.end(), {29, 26});
    EXPECT_EQ(host.codes, want);
    EXPECT_EQ(hj.job->info.frame_deliveries, 6u);
    EXPECT_EQ(hj.job->info.audio_deliveries, 0u);
    // Checked first because back() below needs an element. The values must not fall, and the last
    // one equals the size of the finished file.
    ASSERT_FALSE(host.progress.empty());
    EXPECT_TRUE(std::is_sorted(host.progress.begin(), host.progress.end()));
    EXPECT_EQ(host.progress.back(), std::filesystem::file_size(out));
    ReadBack back = read_back(kind, out);
    ASSERT_EQ(back.info_result, 1);
    ASSERT_EQ(back.rows.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
      EXPECT_EQ(back.rows[i], clip.frames[i]) << i;
      if (kind != Kind::Flx) {
        // Three of the four bytes of each entry are compared, as the fourth is no part of the
        // colour.
        for (int e = 0; e < 256; ++e)
          ASSERT_EQ(std::memcmp(&back.tables[i][4 * e], &clip.tables[i][4 * e], 3), 0) << i << " " << e;
      }
    }
    // No temporary file is left beside the output.
    int files = 0;
    // Counts the entries whose name starts with the output's name. The output itself is one, so a
    // leftover named after it would make two.
    for (const auto& entry : std::filesystem::directory_iterator(out.parent_path()))
      if (entry.path().filename().string().rfind(out.filename().string(), 0) == 0) ++files;
    EXPECT_EQ(files, 1);
  }
}

TEST(FlicplugSaving, JobsGetTheFormatsSize) {
  // An empty settings file, so the options are the plug-in's defaults.
  Settings s("");
  for (Kind kind : {Kind::Fli, Kind::Flc, Kind::Flx}) {
    vio::KvSaveInfo job{};
    // A size set before the call: FLI replaces it with 320 x 200, FLC and FLX keep 640 x 480.
    job.width = 640;
    job.height = 480;
    job.host_settings = s.handle;
    ASSERT_EQ(op<vio::KvGetSaveOptionInfoFn>(kind, vio::kOpGetSaveOptionInfo)(&job), 1);
    EXPECT_NE(job.options, 0u);
    EXPECT_EQ(job.depth, kind == Kind::Flx ? 16 : 8);
    EXPECT_EQ(job.width, kind == Kind::Fli ? 320 : 640);
    EXPECT_EQ(job.height, kind == Kind::Fli ? 200 : 480);
    vio::KvPropSheetPage page;
    // The fill pattern makes sure that the values checked below were written by the plug-in.
    std::memset(&page, 0xCD, sizeof page);
    for (int number : {0, 1, 100})
      EXPECT_EQ(op<vio::KvGetExtraSavePSPGFn>(kind, vio::kOpGetExtraSavePSPG)(&job, &page, number), 1);
    EXPECT_EQ(page.size, 40u);
    EXPECT_EQ(page.flags, vio::kPspHasHelp);
    EXPECT_EQ(page.dialog_id, 193u);
    EXPECT_EQ(op<vio::KvFreeSaveOptionInfoFn>(kind, vio::kOpFreeSaveOptionInfo)(&job), 1);
    EXPECT_EQ(job.options, 0u);
    // A second free finds options at 0 and still answers 1, unlike the second free of file
    // information, which answers 0.
    EXPECT_EQ(op<vio::KvFreeSaveOptionInfoFn>(kind, vio::kOpFreeSaveOptionInfo)(&job), 1);
  }
}

// Rows of 24-bit grey, each rounded up to a multiple of four bytes: a width of 11 needs 33 and
// takes 36. One value in all bytes makes the three channels equal.
std::vector<std::uint8_t> grey_rows(int w, int h, std::uint8_t v) {
  return std::vector<std::uint8_t>(((3 * w + 3) & ~3) * h, v);
}

TEST(FlicplugSaving, FixedPaletteReductionThroughPal) {
  auto out = kx::testing::output_path("reduced.flc");
  HostJob hj("[Active_kxtest_FLC]\nUseCommPal=1\nCommPal=1\n", Kind::Flc, 16, 16, 2, out);
  FakeHost host;
  host.frames = {make_dib(16, 16, 24, grey_rows(16, 16, 102)), make_dib(16, 16, 24, grey_rows(16, 16, 153))};
  ASSERT_EQ(hj.job->save(host), 1);
  ReadBack back = read_back(Kind::Flc, out);
  ASSERT_EQ(back.rows.size(), 2u);
  // 6-6-6 levels: 102 is level 2 in every channel (index 86), 153 level 3 (index 129).
  for (std::uint8_t px : back.rows[0]) ASSERT_EQ(px, 86);
  // The index is 36 * red + 6 * green + blue. With equal levels that is 43 times the level: 2 * 43
  // = 86 and 3 * 43 = 129.
  for (std::uint8_t px : back.rows[1]) ASSERT_EQ(px, 129);
  // Entries are stored blue, green, red, so this looks at the red byte of entry 86, and the next
  // line at the green byte of entry 129.
  EXPECT_EQ(back.tables[0][4 * 86 + 2], 102);
  EXPECT_EQ(back.tables[0][4 * 129 + 1], 153);
}

TEST(FlicplugSaving, OptimisedPaletteWithAndWithoutSpool) {
  for (bool spool : {false, true}) {
    SCOPED_TRACE(spool);
    auto out = kx::testing::output_path("optimised.flc");
    HostJob hj("[Active_kxtest_FLC]\nUseCommPal=1\nCommPal=3\n", Kind::Flc, 8, 4, 3, out);
    FakeHost host;
    for (std::uint8_t v : {10, 120, 240}) host.frames.push_back(make_dib(8, 4, 24, grey_rows(8, 4, v)));
    auto temp = kx::testing::output_path("spool.tmp");
    // Only this run names a temporary file for the host; the other leaves the name empty.
    if (spool) host.temp_file = temp.string();
    ASSERT_EQ(hj.job->save(host), 1);
    // The frames are needed twice, once to choose the palette and once to be written. Without a
    // temporary file the host is asked for 0, 1, 2 and then again, 6 deliveries; with one it is
    // asked once, 3 deliveries.
    EXPECT_EQ(hj.job->info.frame_deliveries, spool ? 3u : 6u);
    EXPECT_EQ(host.frames_asked, spool ? std::vector<int>({0, 1, 2}) : std::vector<int>({0, 1, 2, 0, 1, 2}));
    EXPECT_FALSE(std::filesystem::exists(temp));
    ReadBack back = read_back(Kind::Flc, out);
    ASSERT_EQ(back.rows.size(), 3u);
    // One grey per frame: each frame is one index whose colour is that grey.
    for (std::size_t f = 0; f < 3; ++f) {
      // Which index a grey gets is up to the palette made, so only two things are checked: that
      // the frame uses a single index and that its colour is right.
      std::uint8_t idx = back.rows[f][0];
      for (std::uint8_t px : back.rows[f]) ASSERT_EQ(px, idx);
      EXPECT_EQ(back.tables[f][4 * idx], std::uint8_t(f == 0 ? 10 : f == 1 ? 120 : 240));
    }
  }
}

TEST(FlicplugSaving, PaletteFileThatCannotBeReadEndsTheSave) {
  auto out = kx::testing::output_path("nofile.flc");
  // Removed beforehand, so that its absence afterwards shows that the failed save made no file.
  std::filesystem::remove(out);
  HostJob hj("[Active_kxtest_FLC]\nUseCommPal=1\nCommPal=4\nCustomPalFile=/nonexistent/x.pal\n", Kind::Flc, 8, 4, 1,
             out);
  FakeHost host;
  host.frames.push_back(make_dib(8, 4, 24, grey_rows(8, 4, 1)));
  EXPECT_LT(hj.job->save(host), 0);
  EXPECT_FALSE(std::filesystem::exists(out));
  // Code 26 closes the exchange even when the save fails.
  EXPECT_EQ(host.codes.back(), 26);
}

TEST(FlicplugSaving, StopsAndFailuresKeepThePreviousFile) {
  auto clip = make_clip(Kind::Flc, 12, 6, 4, Motion::Panning);
  auto out = kx::testing::output_path("kept.flc");
  const std::vector<std::uint8_t> previous = {'o', 'l', 'd'};
  // Each block calls this first, since an earlier block may have replaced the file.
  auto reset = [&] { std::ofstream(out, std::ios::binary).write("old", 3); };

  {  // The host declines at the start: nothing written, 29 and 26 still sent.
    reset();
    HostJob hj(kNoReduction, Kind::Flc, 12, 6, 4, out);
    FakeHost host = host_with_clip(clip);
    host.stop_code = 25;
    // A stop by the host gives 0, while failures give a negative number.
    EXPECT_EQ(hj.job->save(host), 0);
    EXPECT_EQ(host.codes, (std::vector<std::int32_t>{25, 29, 26}));
    EXPECT_EQ(slurp(out), previous);
  }
  {  // A frame of the wrong size: refused, the old file stays.
    reset();
    HostJob hj(kNoReduction, Kind::Flc, 12, 6, 4, out);
    FakeHost host = host_with_clip(clip);
    // A row of 11 bytes is padded to 12, so this frame has as many bytes as a proper one, 12 * 6 =
    // 72. Only the width in its header gives it away.
    host.frames[2] = make_dib(11, 6, 8, std::vector<std::uint8_t>(12 * 6, 1));
    EXPECT_EQ(hj.job->save(host), 4005 - 19000);
    auto e = c32GetDLLErrInfo();
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->module, 17205);
    EXPECT_EQ(slurp(out), previous);
  }
  {  // A top-down frame without biSizeImage is taken, turned the right way round.
    reset();
    HostJob hj(kNoReduction, Kind::Flc, 12, 6, 4, out);
    FakeHost host = host_with_clip(clip);
    std::vector<std::uint8_t> flipped;
    // Copies the 12-byte rows from last to first. A width of 12 needs no padding, so the row
    // stride is the width.
    for (int y = 5; y >= 0; --y)
      flipped.insert(flipped.end(), clip.frames[1].begin() + y * 12, clip.frames[1].begin() + (y + 1) * 12);
    // The negative height marks the rows as top-down. The colour table stays that of frame 1.
    host.frames[1] = make_dib(12, -6, 8, flipped, {clip.tables[1].begin(), clip.tables[1].end()});
    // With this field at 0 the size of the rows has to come from width, height and depth.
    platform::core::store_le32(host.frames[1].data() + 20, 0);  // biSizeImage
    ASSERT_EQ(hj.job->save(host), 1);
    ReadBack back = read_back(Kind::Flc, out);
    ASSERT_EQ(back.rows.size(), 4u);
    EXPECT_EQ(back.rows[1], clip.frames[1]);
  }
  {  // The host stops after two frames: the file is finished with those two.
    reset();
    HostJob hj(kNoReduction, Kind::Flc, 12, 6, 4, out);
    FakeHost host = host_with_clip(clip);
    host.stop_frame = 2;
    // The result is 0 as for the refusal above, yet here the old file is replaced. Reading back
    // yields two frames although the job announced four, so the count in the header is the number
    // written.
    EXPECT_EQ(hj.job->save(host), 0);
    ReadBack back = read_back(Kind::Flc, out);
    ASSERT_EQ(back.info_result, 1);
    ASSERT_EQ(back.rows.size(), 2u);
    EXPECT_EQ(back.rows[1], clip.frames[1]);
  }
  {  // More frames than the header's 16 bits hold.
    reset();
    // 70000 is above 65535, the most a 16-bit count holds. The job is refused before the first
    // code, so here the host does not even get 29 and 26.
    HostJob hj(kNoReduction, Kind::Flc, 12, 6, 70000, out);
    FakeHost host = host_with_clip(clip);
    EXPECT_EQ(hj.job->save(host), 4005 - 19000);
    EXPECT_TRUE(host.codes.empty());
    EXPECT_EQ(slurp(out), previous);
  }
}

TEST(FlicplugSaving, PostageStampOfTheFirstFrame) {
  auto clip = make_clip(Kind::Flc, 40, 30, 2, Motion::Static);
  auto out = kx::testing::output_path("stamp.flc");
  HostJob hj(kNoReduction, Kind::Flc, 40, 30, 2, out);
  FakeHost host = host_with_clip(clip);
  // A 24-bit stamp larger than the frame: cut to 40 x 30. Pure red maps to cube index 5 * 36 = 180.
  std::vector<std::uint8_t> red(((3 * 50 + 3) & ~3) * 35, 0);
  for (std::size_t i = 0; i + 2 < red.size(); i += 3) red[i + 2] = 255;
  for (int y = 0; y < 35; ++y)
    for (int x = 0; x < 50; ++x) {
      // A row of 50 pixels takes 150 bytes and is padded to 152, so positions are counted from the
      // start of each row: pixel 1 of row 1 is at 152 + 3 = 155. The third byte of a pixel is red.
      std::size_t at = static_cast<std::size_t>(y) * ((3 * 50 + 3) & ~3) + 3 * x;
      red[at] = 0, red[at + 1] = 0, red[at + 2] = 255;
    }
  host.stamp = make_dib(50, 35, 24, red);
  ASSERT_EQ(hj.job->save(host), 1);
  ReadBack back = read_back(Kind::Flc, out);
  ASSERT_EQ(back.rows.size(), 2u);
  EXPECT_EQ(back.rows[0], clip.frames[0]);  // the stamp does not disturb the frame
  // read_back has already freed its own information, so the preview needs a fresh record, freed at
  // the end of the test.
  vio::KvFileInfo info{};
  std::strncpy(info.file_name, out.c_str(), sizeof info.file_name - 1);
  ASSERT_EQ(op<vio::KvGetFileInfoFn>(Kind::Flc, vio::kOpGetFileInfo)(&info), 1);
  vio::Handle32 dib = 0;
  ASSERT_EQ(op<vio::KvGetPreviewFn>(Kind::Flc, vio::kOpGetPreview)(&info, &dib), 1);
  ASSERT_NE(dib, 0u);
  const auto* p = static_cast<const std::uint8_t*>(platform::win::GlobalLock(dib));
  BITMAPINFOHEADER h;
  platform::win::decode(std::span<const std::uint8_t>(p, 40), h);
  EXPECT_EQ(h.biWidth, 40);
  EXPECT_EQ(h.biHeight, 30);
  EXPECT_EQ(h.biBitCount, 8);
  // Integer arithmetic: 5 * 256 / 6 = 1280 / 6 = 213. The red byte is the third of entry 180.
  EXPECT_EQ(p[40 + 4 * 180 + 2], 5 * 256 / 6);  // cube entry 180: red level 5
  // The first pixel, behind the 40-byte header and the table of 256 four-byte entries.
  EXPECT_EQ(p[40 + 1024], 180);
  // Unlocked before it is freed; GlobalFree returns 0 on success.
  platform::win::GlobalUnlock(dib);
  EXPECT_EQ(platform::win::GlobalFree(dib), 0u);  // the host frees the block the plug-in made
  op<vio::KvFreeFileInfoFn>(Kind::Flc, vio::kOpFreeFileInfo)(&info);
}

}  // namespace
}  // namespace flicplug::testing
