/*
 * Exercises the AVI writer's own state, with fake dialogs in place of the user. The tests cover
 * the options taken from the file dialog and then the compressor dialog, and the error, message
 * and frame counter that WriteFrame leaves behind. ChooseOptions comes before the frames, since it
 * supplies the path and the codec.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "editor/writers/avi_writer.h"
#include "editor/writers/tests/avi_fixture.h"
#include "editor/writers/tests/writers_fixture.h"
#include "platform/testing/test_support.h"
#include "platform/win/global_memory.h"

using namespace editor::writers;
using namespace platform::vfw;

TEST(AviWriter, CancelledDialogsWriteNothing) {
  // confirm_compressor is false in both passes, so the first stops at the file dialog and the
  // second at the compressor dialog, which gives 0 and 1 compressor calls.
  for (bool cancel_file : {true, false}) {
    writers_test::FakeAviDialogs d;
    d.path = kx::testing::output_path("avi").string();
    d.confirm_file = !cancel_file;
    d.confirm_compressor = false;
    std::int32_t rate = 15, scale = 1;
    {
      // The writer goes out of scope before the path is checked, so a file made by its destructor
      // would be noticed too.
      AviWriter w;
      EXPECT_EQ(w.ChooseOptions(d, rate, scale), 0);
    }
    EXPECT_EQ(d.compressor_calls, cancel_file ? 0 : 1);
    EXPECT_FALSE(std::filesystem::exists(d.path));
  }
}

TEST(AviWriter, OptionsFromTheChoice) {
  struct Case {
    std::int32_t rate, scale;
    LONG quality, key, data_kb;
    DWORD flags, bytes_per_second;
  };
  // A nonzero key interval or data rate turns on its flag, and zero leaves it off. The data rate
  // is given in KB and stored in bytes: 300 becomes 300 * 1024 = 307200.
  for (const Case& c :
       {Case{30, 1, 5000, 0, 0, AVICOMPRESSF_VALID, 0},
        Case{30000, 1001, 7000, 15, 0, AVICOMPRESSF_VALID | AVICOMPRESSF_KEYFRAMES, 0},
        Case{25, 1, -1, 10, 300, AVICOMPRESSF_VALID | AVICOMPRESSF_KEYFRAMES | AVICOMPRESSF_DATARATE, 300 * 1024}}) {
    writers_test::FakeAviDialogs d;
    d.path = kx::testing::output_path("avi").string();
    d.rate = c.rate;
    d.scale = c.scale;
    d.handler = mmioFOURCC('F', 'M', 'P', '4');
    d.quality = c.quality;
    d.key_rate = c.key;
    d.data_rate_kb = c.data_kb;
    std::int32_t rate = 15, scale = 1;
    AviWriter w;
    ASSERT_EQ(w.ChooseOptions(d, rate, scale), 1);
    EXPECT_EQ(rate, c.rate);
    EXPECT_EQ(scale, c.scale);
    EXPECT_EQ(w.path(), d.path);
    EXPECT_EQ(w.streamInfo().dwRate, DWORD(c.rate));
    EXPECT_EQ(w.streamInfo().dwScale, DWORD(c.scale));
    EXPECT_EQ(d.flags_seen, ICMF_CHOOSE_DATARATE | ICMF_CHOOSE_KEYFRAME);
    // No frame exists yet, so the compressor dialog is shown a sample format of 320 x 240 at 24
    // bits: 320 * 3 * 240 = 230400 bytes.
    EXPECT_EQ(d.input_seen.biWidth, 320);
    EXPECT_EQ(d.input_seen.biHeight, 240);
    EXPECT_EQ(d.input_seen.biSizeImage, 230400u);
    const auto& o = w.compressOptions();
    EXPECT_EQ(o.fccHandler, d.handler);
    EXPECT_EQ(o.dwQuality, DWORD(c.quality));
    EXPECT_EQ(o.dwKeyFrameEvery, DWORD(c.key));
    EXPECT_EQ(o.dwBytesPerSecond, c.bytes_per_second);
    EXPECT_EQ(o.dwFlags, c.flags);
  }
}

TEST(AviWriter, FramesAdvanceAndErrorsGiveTheirMessage) {
  // 322 leaves a remainder of 2 when divided by 4, which the first block needs; the other blocks
  // reuse the DIB with the uncompressed default handler.
  auto picture = writers_test::make_picture(322, 240);
  HGLOBAL dib = writers_test::make_dib(picture);
  {
    // Video 1 refuses a width that is not a multiple of 4: error 4 and message 8035; the file has no frames.
    writers_test::FakeAviDialogs d;
    d.path = kx::testing::output_path("refused.avi").string();
    d.handler = mmioFOURCC('M', 'S', 'V', 'C');
    std::int32_t rate = 15, scale = 1;
    AviWriter w;
    ASSERT_EQ(w.ChooseOptions(d, rate, scale), 1);
    EXPECT_EQ(w.WriteFrame(dib), 0);
    EXPECT_EQ(w.error(), AviWriter::kFormatRefused);
    EXPECT_EQ(w.errorMessage().id, kMsgAviCodecRefused);
    EXPECT_EQ(w.errorMessage().insert, d.path);
    // The stream stays refused, yet the call still counts, so the counter reaches 2 after two
    // failures.
    EXPECT_EQ(w.WriteFrame(dib), 0);
    EXPECT_EQ(w.frameCounter(), 2);
    EXPECT_EQ(w.Finish(), 1);
    EXPECT_TRUE(std::filesystem::exists(d.path));
  }
  {
    writers_test::FakeAviDialogs d;
    d.path = (kx::testing::output_dir() / "no-dir" / "x.avi").string();
    std::int32_t rate = 15, scale = 1;
    AviWriter w;
    // The missing folder goes unnoticed here and is reported by the first WriteFrame.
    ASSERT_EQ(w.ChooseOptions(d, rate, scale), 1);
    EXPECT_EQ(w.WriteFrame(dib), 0);
    EXPECT_EQ(w.error(), AviWriter::kCannotOpen);
    EXPECT_EQ(w.errorMessage().id, kMsgUnableToWrite);
  }
  {
    writers_test::FakeAviDialogs d;
    d.path = kx::testing::output_path("ok.avi").string();
    std::int32_t rate = 15, scale = 1;
    AviWriter w;
    ASSERT_EQ(w.ChooseOptions(d, rate, scale), 1);
    EXPECT_EQ(w.WriteFrame(dib), 1);
    EXPECT_EQ(w.errorMessage().id, 0);
    HGLOBAL other = writers_test::make_dib(writers_test::make_picture(320, 240));
    EXPECT_EQ(w.WriteFrame(other), 0);  // a frame of another size
    EXPECT_EQ(w.error(), AviWriter::kCannotWrite);
    platform::win::GlobalFree(other);
    // The header will claim 240 rows of 968 bytes that the block does not hold, so the writer has
    // to compare the claim with the block size.
    HGLOBAL bad = platform::win::GlobalAlloc(platform::win::GHND, 40);  // header only, no rows
    std::vector<std::uint8_t> head;
    BITMAPINFOHEADER h;
    h.biWidth = 322;
    h.biHeight = 240;
    h.biBitCount = 24;
    platform::win::encode(head, h);
    std::copy(head.begin(), head.end(), static_cast<std::uint8_t*>(platform::win::GlobalLock(bad)));
    platform::win::GlobalUnlock(bad);
    EXPECT_EQ(w.WriteFrame(bad), 0);
    EXPECT_EQ(w.error(), AviWriter::kCannotWrite);
    // One good frame and two refused ones make 3.
    EXPECT_EQ(w.frameCounter(), 3);
    platform::win::GlobalFree(bad);
  }
  platform::win::GlobalFree(dib);
}
