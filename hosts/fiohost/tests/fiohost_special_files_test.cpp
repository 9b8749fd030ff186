// fiohost given what is not a plain file: a FIFO is refused at once instead of hanging in open(2), a write
// through a symbolic link replaces the picture the link names, leaving the link, and links in a loop are
// refused; a save's target that is no file, or lies in no folder; a picture larger than the memory left; and a
// plug-in file of another framework.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "hosts/viohost/bmp_frames.h"
#include "platform/testing/crafted_files.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/test_support.h"
#include "platform/win/win_records.h"

namespace {

namespace fs = std::filesystem;

kx::testing::RunResult host(std::vector<std::string> args) {
  // The time limit turns a hang into a failure.
  args.insert(args.begin(), {"timeout", "20", FIOHOST_PROGRAM, KX_JPEGFIO_LIBRARY});
  return kx::testing::run(args);
}

TEST(FiohostSpecialFiles, FifoIsRefusedAndALinkedPictureIsWrittenThrough) {
  kx::testing::ScopedSettingsRoot settings;
  const fs::path dir = kx::testing::fresh_output_dir("fio-special");
  const fs::path fifo = dir / "pipe.jpg";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const char* command : {"info", "read"}) {
    SCOPED_TRACE(command);
    std::vector<std::string> args{command, fifo.string()};
    if (std::string(command) == "read") args.push_back((dir / "out.bmp").string());
    const auto r = host(args);
    EXPECT_EQ(r.status, 3) << r.output;  // at once: 124 would be the time limit
    EXPECT_NE(r.output.find("Unable to open file " + fifo.string() + ": not a regular file"), std::string::npos)
        << r.output;
  }

  BITMAPINFOHEADER h;
  h.biWidth = 8;
  h.biHeight = 8;
  h.biBitCount = 24;
  h.biSizeImage = static_cast<DWORD>(platform::win::dib_stride(8, 24) * 8);
  viohost::Dib dib;
  platform::win::encode(dib, h);
  dib.resize(dib.size() + h.biSizeImage, 0x80);
  std::string why;
  ASSERT_TRUE(viohost::write_bmp24(dir / "in.bmp", dib, why)) << why;
  fs::create_directories(dir / "pictures");
  std::ofstream(dir / "pictures" / "real.jpg") << "old";
  fs::create_symlink("pictures/real.jpg", dir / "link.jpg");
  const auto r = host({"write", (dir / "in.bmp").string(), (dir / "link.jpg").string()});
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir / "link.jpg")));
  EXPECT_GT(fs::file_size(dir / "pictures" / "real.jpg"), 100u);  // a JPEG now, not "old"
}

// Links that name one another name no file: a write once put its picture in place of one of them and said
// it wrote.
TEST(FiohostSpecialFiles, AWriteThroughLinksInALoopIsRefused) {
  kx::testing::ScopedSettingsRoot settings;
  const fs::path dir = kx::testing::fresh_output_dir("fio-loop");
  const fs::path bmp = dir / "in.bmp";
  kx::testing::write_sparse_bmp(bmp, 8, 8);
  for (int links : {2, 3}) {
    SCOPED_TRACE(std::to_string(links) + " links");
    std::vector<fs::path> loop;
    for (int i = 0; i < links; ++i) loop.push_back(dir / (std::to_string(links) + "-" + std::to_string(i) + ".jpg"));
    for (int i = 0; i < links; ++i) fs::create_symlink(loop[(i + 1) % links].filename(), loop[i]);
    const auto r = host({"write", bmp.string(), loop[0].string()});
    EXPECT_EQ(r.status, 4) << r.output;
    EXPECT_NE(r.output.find(loop[0].string() + ": Too many levels of symbolic links"), std::string::npos) << r.output;
    for (const fs::path& link : loop) EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link))) << link;
  }
}

TEST(FiohostSpecialFiles, APictureTheMemoryLeftCannotHoldIsSaidAtEveryStep) {
  if (kx::testing::sanitized_build()) GTEST_SKIP() << "no address-space limit can be set on a sanitized program";
  ASSERT_TRUE(kx::testing::have_program("prlimit"));
  kx::testing::ScopedSettingsRoot settings;
  // 4096 x 4096 pixels of zeros (a sparse 48 MB file) written under address-space limits from too little for
  // the file's copies to enough: each of the copies once ended fiohost with the allocation's exception.
  const fs::path dir = kx::testing::fresh_output_dir("fio-memory");
  const fs::path bmp = dir / "big.bmp", jpg = dir / "big.jpg";
  kx::testing::write_sparse_bmp(bmp, 4096, 4096);
  int refused = 0, written = 0;
  for (std::uint64_t mb = 80; mb <= 400 && written == 0; mb += 10) {
    SCOPED_TRACE(std::to_string(mb) + " MB");
    const auto r = kx::testing::run({"prlimit", "--as=" + std::to_string(mb << 20), FIOHOST_PROGRAM, KX_JPEGFIO_LIBRARY,
                                     "write", bmp.string(), jpg.string()});
    if (r.status == 0) {
      ++written;
      continue;
    }
    EXPECT_EQ(r.status, 4) << r.output;
    EXPECT_NE(r.output.find("cannot read " + bmp.string() + ": not enough memory for its pixels\n"), std::string::npos)
        << r.output;
    EXPECT_FALSE(fs::exists(jpg));
    ++refused;
  }
  EXPECT_GT(refused, 0);
  EXPECT_EQ(written, 1);
  fs::remove_all(dir);
}

// A save's target that cannot be written is said before the options are asked: without a display the
// dialog could not open, so the status and message show the target was looked at first. A regular file
// stays where it was.
TEST(FiohostSpecialFiles, ASaveToATargetThatCannotBeWrittenIsRefusedBeforeItsDialog) {
  kx::testing::ScopedSettingsRoot settings;
  const fs::path dir = kx::testing::fresh_output_dir("fio-target");
  const fs::path bmp = dir / "in.bmp";
  kx::testing::write_sparse_bmp(bmp, 8, 8);
  fs::create_directories(dir / "folder.jpg");
  ASSERT_EQ(::mkfifo((dir / "pipe.jpg").c_str(), 0600), 0);
  std::ofstream(dir / "plain") << "a file";
  const struct {
    fs::path target;
    std::string why;
  } cases[] = {
      {dir / "missing" / "x.jpg", "the folder " + (dir / "missing").string() + " does not exist"},
      {dir / "folder.jpg", "it is a folder"},
      {dir / "pipe.jpg", "not a regular file"},
      {dir / "plain" / "x.jpg", (dir / "plain").string() + " is not a folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    const auto r = kx::testing::run({"env", "-u", "DISPLAY", "timeout", "20", FIOHOST_PROGRAM, KX_JPEGFIO_LIBRARY,
                                     "save", bmp.string(), c.target.string()});
    EXPECT_EQ(r.status, 4) << r.output;
    EXPECT_NE(r.output.find("cannot write " + c.target.string() + ": " + c.why + "\n"), std::string::npos) << r.output;
  }
  EXPECT_TRUE(fs::is_directory(dir / "folder.jpg"));
  fs::remove_all(dir);
}

// The FLIC plug-in has entry points, of other meanings, under most of the image contract's ordinals: what it
// lacks is named.
TEST(FiohostSpecialFiles, APlugInOfAnotherFrameworkIsRefusedNamingWhatItLacks) {
  kx::testing::ScopedSettingsRoot settings;
  const fs::path dir = kx::testing::fresh_output_dir("fio-other");
  std::ofstream(dir / "x.jpg") << "not read";
  const auto r = kx::testing::run({FIOHOST_PROGRAM, KX_FLICPLUG_LIBRARY, "info", (dir / "x.jpg").string()});
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(r.output.find("not an FIO plug-in (entry points 2, 4, 22 missing)"), std::string::npos) << r.output;
}

}  // namespace
