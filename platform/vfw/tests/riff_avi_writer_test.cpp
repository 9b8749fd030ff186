#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <fstream>
#include <iterator>

#include "platform/testing/test_support.h"
#include "platform/vfw/riff_avi_writer.h"
#include "platform/vfw/tests/vfw_fixture.h"
#include "platform/win/win_records.h"

using namespace platform::vfw;

namespace {

// Files of this process cannot grow beyond `bytes` while it lives; writes past it fail with EFBIG.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) : signal_(signal(SIGXFSZ, SIG_IGN)) {
    getrlimit(RLIMIT_FSIZE, &old_);
    struct rlimit limit = old_;
    limit.rlim_cur = bytes;
    EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    signal(SIGXFSZ, signal_);
  }

 private:
  struct rlimit old_ {};
  void (*signal_)(int);
};

}  // namespace

// Chunks are buffered, so a write error may take earlier frames with it: the writer stops there, and the
// file is never put in place, whatever comes after. A file-size limit fails writes the way a full disk does.
TEST(RiffAviWriter, AWriteErrorEndsTheFileAndKeepsTheOldOne) {
  const auto path = kx::testing::output_path("old.avi");
  std::ofstream(path, std::ios::binary) << "old";
  RiffAviWriter w;
  ASSERT_TRUE(w.open(path));
  AVISTREAMINFO info;
  info.fccType = streamtypeVIDEO;
  info.fccHandler = mmioFOURCC('M', 'J', 'P', 'G');
  info.dwRate = 30;
  info.dwScale = 1;
  info.rcFrame = RECT{0, 0, 64, 64};
  w.set_stream(info);
  const auto format = vfw_test::frame_format(64, 64, info.fccHandler);
  ASSERT_TRUE(w.set_format(format.data(), format.size()));

  const std::vector<std::uint8_t> frame(10001, 0x5A);
  int written = 0;
  {
    const FileSizeLimit limit(100000);
    while (written < 1000 && w.write_frame(frame.data(), frame.size(), true)) ++written;
  }

  EXPECT_LT(written, 1000);
  EXPECT_FALSE(w.write_frame(frame.data(), frame.size(), true));
  EXPECT_FALSE(w.finish());
  std::ifstream in(path, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old");
  for (const auto& e : std::filesystem::directory_iterator(path.parent_path()))
    EXPECT_NE(e.path().filename().string().rfind("." + path.filename().string(), 0), 0u) << "temporary file left";
}
