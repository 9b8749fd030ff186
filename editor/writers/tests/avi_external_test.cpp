/*
 * Checks AVI output with ffprobe and ffmpeg as independent readers. Test frames go through the
 * fake dialogs and the writer, and the resulting file is then probed, decoded or measured by size.
 * The shared write helper finishes the file before returning, so the external programs read a
 * completed file.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "editor/writers/avi_writer.h"
#include "editor/writers/tests/avi_fixture.h"
#include "editor/writers/tests/writers_fixture.h"
#include "platform/testing/test_support.h"
#include "platform/win/global_memory.h"

using namespace editor::writers;
using namespace platform::vfw;
using kx::testing::run;

namespace {

std::string probe(const std::string& path, const char* entries) {
  // -count_frames makes ffprobe decode the stream, so nb_read_frames counts decoded pictures; the
  // output options leave bare values, one per line.
  auto r = run({"ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries", entries, "-of",
                "default=noprint_wrappers=1:nokey=1", path});
  return r.output;
}

// Writes `frames` pictures through the writer; returns the pictures written.
std::vector<title::ImageBuffer> write_avi(const std::string& path, FOURCC handler, int w, int h, int frames,
                                          std::int32_t rate, std::int32_t scale, LONG key = 0, LONG data_kb = 0,
                                          LONG quality = 8000, bool noise = false) {
  writers_test::FakeAviDialogs d;
  d.path = path;
  d.rate = rate;
  d.scale = scale;
  d.handler = handler;
  d.quality = quality;
  d.key_rate = key;
  d.data_rate_kb = data_kb;
  std::int32_t r = 15, s = 1;
  AviWriter writer;
  EXPECT_EQ(writer.ChooseOptions(d, r, s), 1);
  std::vector<title::ImageBuffer> pictures;
  for (int i = 0; i < frames; ++i) {
    pictures.push_back(noise ? writers_test::make_noise(w, h, unsigned(i + 1))
                             : writers_test::make_picture(w, h, 24, unsigned(i + 1)));
    HGLOBAL dib = writers_test::make_dib(pictures.back());
    EXPECT_EQ(writer.WriteFrame(dib), 1) << i;
    platform::win::GlobalFree(dib);
  }
  EXPECT_EQ(writer.Finish(), 1);
  return pictures;
}

}  // namespace

TEST(AviExternal, EveryCompressorMakesAFileFfmpegDecodes) {
  struct Case {
    const char* fourcc;
    const char* codec;
    int key_frames;  // of 12 with a key frame every 5 (Video 1 counts its interval from the frame after a key)
  };
  // With 12 frames and an interval of 5, key frames fall at 0, 5 and 10, which gives 3; Video 1
  // places them at 0 and 6, which gives 2. The codecs with 12 store each frame as a key frame.
  for (const Case& c :
       {Case{"DIB ", "rawvideo", 12}, Case{"MJPG", "mjpeg", 12}, Case{"cvid", "cinepak", 3},
        Case{"MSVC", "msvideo1", 2}, Case{"ZMBV", "zmbv", 3}, Case{"HFYU", "huffyuv", 12}, Case{"FMP4", "mpeg4", 3}}) {
    SCOPED_TRACE(c.fourcc);
    const FOURCC fcc = mmioFOURCC(c.fourcc[0], c.fourcc[1], c.fourcc[2], c.fourcc[3]);
    auto path = kx::testing::output_path(std::string(c.codec) + ".avi").string();
    write_avi(path, fcc, 160, 120, 12, 30000, 1001, 5);
    EXPECT_EQ(probe(path, "stream=codec_name,r_frame_rate,nb_read_frames"),
              std::string(c.codec) + "\n30000/1001\n12\n");
    auto decoded = run({"ffmpeg", "-v", "error", "-i", path, "-f", "rawvideo", "-pix_fmt", "bgr24", "-"});
    EXPECT_EQ(decoded.status, 0);
    EXPECT_EQ(decoded.output.size(), std::size_t(160 * 120 * 3 * 12));
    auto flags = run({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries", "packet=flags", "-of",
                      "csv=p=0", path})
                     .output;
    // ffprobe prints one line of flags per packet, with K marking a key frame; the first packet
    // must have it because decoding cannot start without one.
    EXPECT_EQ(std::count(flags.begin(), flags.end(), 'K'), c.key_frames) << flags;
    EXPECT_EQ(flags.substr(0, 1), "K");
  }
}

TEST(AviExternal, QualityAndDataRateReachTheCodec) {
  // Noise compresses poorly, so the file size follows the codec setting. The picture size, frame
  // count, rate and key interval stay fixed between calls.
  auto size_of = [](FOURCC fcc, LONG quality, LONG data_kb, const char* name) {
    auto path = kx::testing::output_path(name).string();
    write_avi(path, fcc, 320, 240, 20, 30, 1, 10, data_kb, quality, true);
    return std::filesystem::file_size(path);
  };
  const FOURCC mjpg = mmioFOURCC('M', 'J', 'P', 'G'), fmp4 = mmioFOURCC('F', 'M', 'P', '4');
  // Doubling the small size demands a clear gap, so a slight difference between the files cannot
  // pass for a working setting.
  EXPECT_LT(size_of(mjpg, 1000, 0, "mjpg_low.avi") * 2, size_of(mjpg, 9500, 0, "mjpg_high.avi"));
  EXPECT_LT(size_of(fmp4, 1000, 0, "fmp4_low.avi") * 2, size_of(fmp4, 9500, 0, "fmp4_high.avi"));
  // Quality -1 is the codec default, leaving the data rate, 20 against 2000, as the one
  // difference.
  EXPECT_LT(size_of(fmp4, -1, 20, "fmp4_20k.avi") * 2, size_of(fmp4, -1, 2000, "fmp4_2000k.avi"));
}

TEST(AviExternal, UncompressedFramesDecodeExactlyAndRatesAreKept) {
  struct Case {
    int w, h;
    std::int32_t rate, scale;
    const char* probed;
  };
  // Width 101 needs 303 bytes a row, padded to 304 in a DIB, so a stride mistake would shift the
  // later rows. The widths also name the files and so must differ.
  for (const Case& c :
       {Case{101, 37, 30, 1, "30/1"}, Case{64, 48, 30000, 1001, "30000/1001"}, Case{40, 30, 25, 1, "25/1"}}) {
    auto path = kx::testing::output_path(std::to_string(c.w) + ".avi").string();
    auto pictures = write_avi(path, kHandlerDib, c.w, c.h, 6, c.rate, c.scale);
    EXPECT_EQ(probe(path, "stream=codec_name,r_frame_rate,nb_read_frames"),
              std::string("rawvideo\n") + c.probed + "\n6\n");
    auto decoded = run({"ffmpeg", "-v", "error", "-i", path, "-f", "rawvideo", "-pix_fmt", "bgr24", "-"});
    ASSERT_EQ(decoded.status, 0);
    const std::size_t frame = std::size_t(c.w) * std::size_t(c.h) * 3;
    // Must hold before the comparison, whose offsets run to the end of the last frame.
    ASSERT_EQ(decoded.output.size(), frame * pictures.size());
    for (std::size_t i = 0; i < pictures.size(); ++i)
      for (int y = 0; y < c.h; ++y)
        ASSERT_EQ(std::memcmp(decoded.output.data() + i * frame + std::size_t(y) * std::size_t(c.w) * 3,
                              pictures[i].row(y), std::size_t(c.w) * 3),
                  0)
            << "frame " << i << " row " << y;
  }
}
