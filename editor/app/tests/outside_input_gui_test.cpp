// The titleforge program given damaged or special input from outside: a title file whose record holds a
// character cell of -1 and a FIFO named like a title, both on its command line, and the same damaged
// record offered on the clipboard by another program and pasted with Ctrl+V. Each time the program
// stays up, its window shows, and the one message box says why.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editor/app/tests/gui_harness.h"
#include "editor/app/clipboard_title_data.h"
#include "editor/document/title_forge_doc.h"
#include "platform/core/byte_codec.h"
#include "platform/storage/compound_file.h"
#include "platform/testing/test_support.h"

namespace editor::wxui {
namespace {

namespace fs = std::filesystem;
using namespace gui;

// Names of the viewable top-level windows of the display that are called exactly `name` (message boxes
// carry the product's name alone; the main frame adds the title's).
int windows_named(const std::string& name) {
  Display* d = XOpenDisplay(nullptr);
  if (d == nullptr) return -1;
  int count = 0;
  std::function<void(Window)> walk = [&](Window w) {
    char* n = nullptr;
    if (XFetchName(d, w, &n) != 0 && n != nullptr) {
      XWindowAttributes a{};
      if (name == n && XGetWindowAttributes(d, w, &a) != 0 && a.map_state == IsViewable) ++count;
      XFree(n);
    }
    Window root = 0, parent = 0, *children = nullptr;
    unsigned k = 0;
    if (XQueryTree(d, w, &root, &parent, &children, &k) == 0) return;
    for (unsigned i = 0; i < k; ++i) walk(children[i]);
    if (children != nullptr) XFree(children);
  };
  walk(DefaultRootWindow(d));
  XCloseDisplay(d);
  return count;
}

// Waits for one more window named like a message box than there were (`before`).
bool wait_for_box(int before, int ms = 10000) {
  for (int waited = 0; waited < ms; waited += 100) {
    if (windows_named(kProductCaption) > before) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

// A title whose first character cell is -1: the width query of that code once ran round the whole
// code range, writing over the stack.
std::vector<std::uint8_t> damaged_contents() {
  CTitleForgeDoc doc;
  doc.OnNewDocument();
  std::vector<std::uint8_t> contents = doc.StoreContents();
  platform::core::store_le32(&contents[152 + 8], 0xFFFFFFFFu);
  return contents;
}

fs::path fresh_settings(const std::string& name) {
  const fs::path settings = kx::testing::output_path(name);
  fs::remove_all(settings);
  fs::create_directories(settings);
  return settings;
}

TEST(OutsideInputProcess, DamagedTitleAndFifoOnTheCommandLineAreRefusedWithAMessage) {
  const fs::path dir = kx::testing::fresh_output_dir("outside");
  const fs::path damaged = fs::absolute(dir / "damaged.z3d"), fifo = fs::absolute(dir / "pipe.z3d");
  {
    std::unique_ptr<platform::storage::CompoundFile> f;
    ASSERT_EQ(platform::storage::CompoundFile::create(damaged, f), platform::storage::Status::Ok);
    std::unique_ptr<platform::storage::Stream> s;
    ASSERT_EQ(f->root().create_stream("Contents", s), platform::storage::Status::Ok);
    ASSERT_EQ(s->write(damaged_contents()), platform::storage::Status::Ok);
    ASSERT_EQ(f->commit(), platform::storage::Status::Ok);
  }
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const fs::path& file : {damaged, fifo}) {
    SCOPED_TRACE(file.filename().string());
    const fs::path errors = kx::testing::output_path(file.filename().string() + "-stderr.txt");
    const int before = windows_named(kProductCaption);
    TitleForgeProcess p(fresh_settings(file.filename().string() + "-settings"), {file.string()}, errors);
    ASSERT_TRUE(wait_for_box(before)) << "no message box: " << file_text(errors);
    kx::testing::run(
        {"import", "-window", "root", kx::testing::output_path(file.filename().string() + ".png").string()});
    EXPECT_FALSE(p.Exited(500)) << "the program ended: " << file_text(errors);
    EXPECT_EQ(windows_named(kProductCaption), before + 1);  // one message, not one per attempt
  }
}

TEST(OutsideInputProcess, DamagedRecordOnTheClipboardIsRefusedOnCtrlV) {
  app();  // the input simulator needs the toolkit running in this process
  // The block as any program may offer it: a record (cell -1) and no pixel blocks.
  std::vector<std::uint8_t> contents = damaged_contents();
  const std::vector<std::uint8_t> block(contents.begin() + 152, contents.begin() + 152 + 840);
  const fs::path file = kx::testing::output_path("damaged-block.bin");
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(block.data()), std::streamsize(block.size()));
  const fs::path errors = kx::testing::output_path("paste-stderr.txt");
  TitleForgeProcess p(fresh_settings("paste-settings"), {}, errors);
  ASSERT_TRUE(p.WaitForWindow());
  std::vector<std::string> xclip{"xclip", "-quiet",          "-selection", "clipboard",
                                 "-t",    "Kestrix_3D_Data", "-i",         file.string()};
  // xclip serves the selection until another program takes it; it is ended with this test.
  pid_t server = 0;
  std::vector<char*> argv;
  for (auto& a : xclip) argv.push_back(a.data());
  argv.push_back(nullptr);
  ASSERT_EQ(posix_spawnp(&server, argv[0], nullptr, nullptr, argv.data(), environ), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(800));

  wxUIActionSimulator input;
  click_into_view(p, input);
  const int before = windows_named(kProductCaption);
  input.Char('v', wxMOD_CONTROL);
  const bool box = wait_for_box(before);
  kx::testing::run({"import", "-window", "root", kx::testing::output_path("pasted.png").string()});
  kill(server, SIGTERM);
  waitpid(server, nullptr, 0);
  EXPECT_TRUE(box) << file_text(errors);
  EXPECT_FALSE(p.Exited(500)) << "the program ended: " << file_text(errors);
}

}  // namespace
}  // namespace editor::wxui
