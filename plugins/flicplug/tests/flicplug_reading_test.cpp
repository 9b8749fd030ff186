// Reading through the plug-in's entry points: file information, the private block, frames by number, the
// postage stamp, and the recorded failures.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "platform/core/byte_codec.h"
#include "platform/testing/test_support.h"
#include "platform/win/global_memory.h"
#include "platform/win/k32comm/k32comm.h"
#include "plugins/flicplug/tests/flic_fixture.h"
#include "plugins/flicplug/tests/flicplug_fixture.h"

namespace flicplug::testing {
namespace {

using flic::testing::make_clip;
using flic::testing::Motion;
using flic::testing::write_flic;
using platform::core::store_le16;
using platform::core::store_le32;

std::filesystem::path put(const std::string& name, const std::vector<std::uint8_t>& bytes) {
  auto p = kx::testing::output_path(name);
  std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return p;
}

// Fills in what a host supplies before asking for information: name and size. The file must exist,
// since this form of file_size throws otherwise.
vio::KvFileInfo info_for(const std::filesystem::path& p) {
  vio::KvFileInfo info{};
  std::strncpy(info.file_name, p.c_str(), sizeof info.file_name - 1);
  info.file_size = static_cast<std::int32_t>(std::filesystem::file_size(p));
  return info;
}

TEST(FlicplugReading, FileInformation) {
  struct Case {
    const char* name;
    Kind kind;
    std::uint16_t depth_field;
    std::uint32_t delay;
    // frame1 is the offset written into the header; frame1_read is the one the plug-in must report
    // in its private block.
    std::uint32_t frame1;
    std::uint32_t rate, frame1_read;
    std::uint16_t depth;
    std::int32_t bit;
  };
  // Rates are in thousandths of a frame per second: 40 ms gives 1000000 / 40 = 25000, and a delay
  // of 0, taken as 100000 ms, gives 10. Stored frame-1 offsets of 999 in the FLI and 100 in the
  // FLC both have to come back as 128.
  const Case cases[] = {
      {"fli 5/70 s", Kind::Fli, 8, 5, 999, 14000, 128, 8, 8},  // (5000 + 35) / 70 = 71 ms
      {"flc 40 ms", Kind::Flc, 8, 40, 128, 25000, 128, 8, 4},
      {"flc delay 0", Kind::Flc, 8, 0, 100, 10, 128, 8, 4},  // 100000 ms; frame 1 below 128
      {"flc depth 0 as 8", Kind::Flc, 0, 40, 128, 25000, 128, 8, 4},
      {"flx", Kind::Flx, 16, 50, 128, 20000, 128, 16, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto file = write_flic(make_clip(c.kind, 16, 8, 3, Motion::Panning));
    // Each case starts from a well-formed file and patches three header fields: depth at 12, delay
    // at 16 and the offset of frame 1 at 80.
    store_le16(file.data() + 12, c.depth_field);
    // FLI keeps its delay in 16 bits, the other two kinds in 32.
    if (c.kind == Kind::Fli) store_le16(file.data() + 16, static_cast<std::uint16_t>(c.delay));
    else store_le32(file.data() + 16, c.delay);
    store_le32(file.data() + 80, c.frame1);
    auto p = put("info.flc", file);
    vio::KvFileInfo info = info_for(p);
    ASSERT_EQ(op<vio::KvGetFileInfoFn>(c.kind, vio::kOpGetFileInfo)(&info), 1);
    EXPECT_EQ(info.record_size, 440u);
    EXPECT_EQ(info.has_video, 1);
    EXPECT_EQ(info.has_audio, 0);
    EXPECT_EQ(info.width, 16);
    EXPECT_EQ(info.height, 8);
    EXPECT_EQ(info.depth, c.depth);
    EXPECT_EQ(info.frame_count, 3u);
    // The FLI rate is worked out here instead of being taken from the table: 1000000 / 71 = 14084,
    // plus 1 gives 14085.
    EXPECT_EQ(info.frame_rate, c.kind == Kind::Fli ? 1000000u / 71 + 1 : c.rate);
    EXPECT_EQ(info.format_bit, c.bit);
    ASSERT_NE(info.private_first, 0u);
    EXPECT_EQ(platform::win::GlobalSize(info.private_first), 46u);
    EXPECT_EQ(platform::win::GlobalSize(info.private_second), 68u);
    // The private block is global memory, so it is locked for the look at its first field and
    // unlocked before the plug-in uses it again.
    auto* priv = static_cast<std::uint8_t*>(platform::win::GlobalLock(info.private_first));
    EXPECT_EQ(platform::core::load_le32(priv), c.frame1_read);
    platform::win::GlobalUnlock(info.private_first);
    // Frames still read with the frame-1 offset the block holds.
    vio::KvReadHandle h = 0;
    ASSERT_EQ(op<vio::KvReadVideoBeginFn>(c.kind, vio::kOpReadVideoBegin)(&info, &h), 1);
    const std::uint8_t* dib = nullptr;
    EXPECT_EQ(op<vio::KvReadVideoFn>(c.kind, vio::kOpReadVideo)(&info, 2, &dib, h), 1);
    EXPECT_NE(dib, nullptr);
    EXPECT_EQ(op<vio::KvReadVideoEndFn>(c.kind, vio::kOpReadVideoEnd)(&info, h), 1);
    // Freeing clears the handle and the format bit. The second call below then finds nothing to
    // free and answers 0.
    EXPECT_EQ(op<vio::KvFreeFileInfoFn>(c.kind, vio::kOpFreeFileInfo)(&info), 1);
    EXPECT_EQ(info.private_first, 0u);
    EXPECT_EQ(info.format_bit, 0);
    EXPECT_EQ(op<vio::KvFreeFileInfoFn>(c.kind, vio::kOpFreeFileInfo)(&info), 0);
  }
}

TEST(FlicplugReading, FramesInOrderAndBySeek) {
  auto clip = make_clip(Kind::Flc, 21, 13, 12, Motion::Sprite);
  auto p = put("frames.flc", write_flic(clip));
  ReadBack all = read_back(Kind::Flc, p);
  ASSERT_EQ(all.info_result, 1);
  ASSERT_EQ(all.rows.size(), 12u);
  // Rows are compared as raw bytes, padding included, so the plug-in must return them in the
  // clip's own layout.
  for (std::size_t i = 0; i < 12; ++i) EXPECT_EQ(all.rows[i], clip.frames[i]) << i;
  vio::KvFileInfo info = info_for(p);
  ASSERT_EQ(op<vio::KvGetFileInfoFn>(Kind::Flc, vio::kOpGetFileInfo)(&info), 1);
  vio::KvReadHandle h = 0;
  ASSERT_EQ(op<vio::KvReadVideoBeginFn>(Kind::Flc, vio::kOpReadVideoBegin)(&info, &h), 1);
  // Mixes steps back, jumps ahead and one plain advance (5 to 6). Each table is checked against
  // the one the pass in order gave for that frame.
  for (int n : {7, 2, 11, 0, 5, 6, 3}) {
    const std::uint8_t* dib = nullptr;
    ASSERT_EQ(op<vio::KvReadVideoFn>(Kind::Flc, vio::kOpReadVideo)(&info, n, &dib, h), 1);
    EXPECT_EQ(dib_rows(dib), clip.frames[n]) << n;
    EXPECT_EQ(std::memcmp(dib + 40, all.tables[n].data(), 1024), 0) << n;
  }
  op<vio::KvReadVideoEndFn>(Kind::Flc, vio::kOpReadVideoEnd)(&info, h);
  // A handle that is not one of ours is refused, not taken for one.
  const std::uint8_t* dib = nullptr;
  // h has just been ended while info is still filled in, so the refusal comes from the handle
  // alone.
  EXPECT_LT(op<vio::KvReadVideoFn>(Kind::Flc, vio::kOpReadVideo)(&info, 0, &dib, h), 1);
  op<vio::KvFreeFileInfoFn>(Kind::Flc, vio::kOpFreeFileInfo)(&info);
}

// The recorded failure of the last call.
DllErrorInfo last_error() {
  // With nothing recorded the caller gets a default record, so its fields can be compared without
  // a check first.
  auto e = c32GetDLLErrInfo();
  return e ? *e : DllErrorInfo{};
}

TEST(FlicplugReading, RecordedFailures) {
  // The altered copies differ from the good file in one header field each, so a failure can be put
  // down to that field.
  auto good = write_flic(make_clip(Kind::Flc, 16, 8, 2, Motion::Panning));
  auto flat = good;
  store_le16(flat.data() + 10, 0);  // height 0
  auto odd_depth = good;
  store_le16(odd_depth.data() + 12, 24);
  auto not_flic = good;
  store_le16(not_flic.data() + 4, 0x1234);
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;  // empty: no file at all
    std::int32_t result, error, step, point;
  };
  // The result is the error number less 19000: 4004 gives -14996 and 4005 gives -14995. Step and
  // point tell apart the cases that share an error, except height and depth, which are refused at
  // the same place.
  const Case cases[] = {
      {"missing file", {}, 4004 - 19000, 4004, 3, 1},
      {"short header", std::vector<std::uint8_t>(good.begin(), good.begin() + 100), 4005 - 19000, 4005, 3, 2},
      {"wrong magic", not_flic, 4005 - 19000, 4005, 3, 3},
      {"height 0", flat, 4005 - 19000, 4005, 1, 5},
      {"depth 24", odd_depth, 4005 - 19000, 4005, 1, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::path p = kx::testing::output_path("failure.flc");
    // Removes the file of the previous case, without which "missing file" could find one.
    std::filesystem::remove(p);
    if (!c.bytes.empty()) put("failure.flc", c.bytes);
    vio::KvFileInfo info{};
    std::strncpy(info.file_name, p.c_str(), sizeof info.file_name - 1);
    // Clears the record, so that a failure left by an earlier case cannot pass for this one.
    c32ResetDLLErrInfo();
    EXPECT_EQ(op<vio::KvGetFileInfoFn>(Kind::Flc, vio::kOpGetFileInfo)(&info), c.result);
    DllErrorInfo e = last_error();
    EXPECT_EQ(e.error, c.error);
    EXPECT_EQ(e.module, 17201);
    EXPECT_EQ(e.step, c.step);
    EXPECT_EQ(e.point, c.point);
    // No private block is left after a failure, so these cases have nothing to free.
    EXPECT_EQ(info.private_first, 0u);
  }
  // Frame count 0: "Unable to read video data." at 17202/104, and no handle.
  auto none = good;
  // The frame count is at offset 6. Asking for information still succeeds with 0 frames; it is the
  // start of reading that fails.
  store_le16(none.data() + 6, 0);
  auto p = put("none.flc", none);
  vio::KvFileInfo info = info_for(p);
  ASSERT_EQ(op<vio::KvGetFileInfoFn>(Kind::Flc, vio::kOpGetFileInfo)(&info), 1);
  // Starts at 77 so that the 0 checked below must have been written by the plug-in.
  vio::KvReadHandle h = 77;
  EXPECT_EQ(op<vio::KvReadVideoBeginFn>(Kind::Flc, vio::kOpReadVideoBegin)(&info, &h), -999);
  EXPECT_EQ(h, 0u);
  DllErrorInfo e = last_error();
  EXPECT_EQ(e.error, 20000 - 999);
  EXPECT_EQ(e.text, "Unable to read video data.");
  EXPECT_EQ(e.module, 17202);
  EXPECT_EQ(e.step * 100 + e.point, 104);
  op<vio::KvFreeFileInfoFn>(Kind::Flc, vio::kOpFreeFileInfo)(&info);
}

TEST(FlicplugReading, MiscDataIsTheDefaultName) {
  auto misc = op<vio::KvGetMiscDataFn>(Kind::Flc, vio::kOpGetMiscData);
  // Without a buffer the call returns the size to provide, 128; with one it returns 1.
  EXPECT_EQ(misc(nullptr, 3, nullptr, 0), 128);
  char buf[128];
  EXPECT_EQ(misc(nullptr, 3, buf, sizeof buf), 1);
  EXPECT_STREQ(buf, "Animation Default");
  // Filled with 'x' and without a terminator of its own, so the plug-in must write the 0 after
  // four characters.
  char small[5] = {'x', 'x', 'x', 'x', 'x'};
  EXPECT_EQ(misc(nullptr, 3, small, 5), 1);
  EXPECT_STREQ(small, "Anim");  // cut and terminated
  EXPECT_EQ(misc(nullptr, 2, buf, sizeof buf), 0);
}

}  // namespace
}  // namespace flicplug::testing
