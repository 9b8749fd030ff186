// The titleforge program given damaged or special input from outside: title files whose record holds a
// character cell of -1 or numbers past what the engine draws, and a FIFO named like a title, on its command
// line and through the Open dialog; such records offered on the clipboard by another program and pasted
// with Ctrl+V; preset files holding them at start-up; a face name of bytes that are not text; a 32-bit
// texture kept through Save. Each time the program stays up and its one message box says why.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "editor/app/tests/gui_harness.h"
#include "editor/app/clipboard/clipboard_title_data.h"
#include "editor/app/wx/preset_bar_window_wx.h"
#include "editor/app/wx/preset_shelf_window_wx.h"
#include "editor/app/wx/message_sink_wx.h"
#include "editor/document/tests/title_file_fixture.h"
#include "editor/document/title_forge_doc.h"
#include "editor/presets/preset_folder.h"
#include "editor/presets/preset_items.h"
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
  // A connection is now and then refused while the last program's window goes away: asked again.
  Display* d = XOpenDisplay(nullptr);
  for (int attempt = 0; d == nullptr && attempt < 20; ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    d = XOpenDisplay(nullptr);
  }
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

// The stored title of a new document changed by `change` (no check on the way out, as another program's
// file would be).
std::vector<std::uint8_t> title_contents(const std::function<void(title::TitleRecord&)>& change) {
  CTitleForgeDoc doc;
  doc.OnNewDocument();
  change(*doc.current);
  return doc.StoreContents();
}

// A title whose first character cell is -1: the width query of that code once ran round the whole
// code range, writing over the stack.
std::vector<std::uint8_t> damaged_contents() {
  std::vector<std::uint8_t> contents = title_contents([](title::TitleRecord&) {});
  platform::core::store_le32(&contents[152 + 8], 0xFFFFFFFFu);
  return contents;
}

// An extrusion of 1e10 ended the program with a division by zero in the rasterizer.
std::vector<std::uint8_t> extruded_contents() {
  return title_contents([](title::TitleRecord& r) { r.extrusion = 1e10; });
}

using doctest::read_title_file;
using doctest::write_title_file;

// The record's block as any program may offer it on the clipboard: no pixel blocks.
fs::path clipboard_block_file(const std::string& name, const std::vector<std::uint8_t>& contents) {
  const std::vector<std::uint8_t> block(contents.begin() + 152, contents.begin() + 152 + 840);
  const fs::path file = kx::testing::output_path(name);
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(block.data()), std::streamsize(block.size()));
  return file;
}

// xclip serving a file under the title data format until it is ended with the test.
class ServedBlock {
 public:
  explicit ServedBlock(const fs::path& file) {
    std::vector<std::string> xclip{"xclip", "-quiet",          "-selection", "clipboard",
                                   "-t",    "Kestrix_3D_Data", "-i",         file.string()};
    std::vector<char*> argv;
    for (auto& a : xclip) argv.push_back(a.data());
    argv.push_back(nullptr);
    EXPECT_EQ(posix_spawnp(&pid_, argv[0], nullptr, nullptr, argv.data(), environ), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
  }
  ~ServedBlock() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }

 private:
  pid_t pid_ = 0;
};

fs::path fresh_settings(const std::string& name) {
  const fs::path settings = kx::testing::output_path(name);
  fs::remove_all(settings);
  fs::create_directories(settings);
  return settings;
}

TEST(OutsideInputProcess, DamagedTitleAndFifoOnTheCommandLineAreRefusedWithAMessage) {
  const fs::path dir = kx::testing::fresh_output_dir("outside");
  const fs::path damaged = fs::absolute(dir / "damaged.z3d"), fifo = fs::absolute(dir / "pipe.z3d");
  const fs::path extruded = fs::absolute(dir / "extruded.z3d");
  write_title_file(damaged, damaged_contents());
  write_title_file(extruded, extruded_contents());
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const fs::path& file : {damaged, extruded, fifo}) {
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

// A title whose file name is no UTF-8 text, named on the command line, opens as that title in the window
// (not as an empty new one), and its name comes back byte for byte into the recent files at the end.
TEST(OutsideInputProcess, ATitleNamedInBytesThatAreNoTextOpens) {
  const fs::path dir = kx::testing::fresh_output_dir("bytes");
  const fs::path title = fs::absolute(dir / "bad\xFF\xFE.z3d");
  doctest::save_letter_title(title, 'Q');
  const fs::path settings = fresh_settings("bytes-settings");
  const fs::path errors = kx::testing::output_path("bytes-stderr.txt");
  {
    TitleForgeProcess p(settings, {title.string()}, errors);
    ASSERT_TRUE(p.WaitForWindow()) << file_text(errors);
    kx::testing::run({"import", "-window", "root", kx::testing::output_path("bytes.png").string()});
    ASSERT_TRUE(p.Close()) << file_text(errors);
  }
  std::string profile;
  for (const auto& e : fs::directory_iterator(settings))
    if (e.path().extension() == ".INI" || e.path().extension() == ".ini") profile += file_text(e.path());
  EXPECT_NE(profile.find("File1=" + title.string() + "\n"), std::string::npos) << profile << file_text(errors);
}

TEST(OutsideInputProcess, DamagedRecordOnTheClipboardIsRefusedOnCtrlV) {
  app();  // the input simulator needs the toolkit running in this process
  for (const auto& [name, contents] :
       {std::pair{"damaged-block", damaged_contents()}, std::pair{"extruded-block", extruded_contents()}}) {
    SCOPED_TRACE(name);
    const fs::path errors = kx::testing::output_path(std::string(name) + "-stderr.txt");
    TitleForgeProcess p(fresh_settings(std::string(name) + "-settings"), {}, errors);
    ASSERT_TRUE(p.WaitForWindow());
    ServedBlock served(clipboard_block_file(std::string(name) + ".bin", contents));
    wxUIActionSimulator input;
    click_into_view(p, input);
    const int before = windows_named(kProductCaption);
    input.Char('v', wxMOD_CONTROL);
    const bool box = wait_for_box(before);
    kx::testing::run({"import", "-window", "root", kx::testing::output_path(std::string(name) + ".png").string()});
    EXPECT_TRUE(box) << file_text(errors);
    EXPECT_FALSE(p.Exited(500)) << "the program ended: " << file_text(errors);
  }
}

// In this process: boxes are recorded (the real sink where the test says so), the Open dialog answered.

// Clicks into the current title view, so that the keys typed next reach it and the frame's accelerators.
void click_into_current_view(wxUIActionSimulator& input) {
  const wxRect r = current_view()->canvas()->GetScreenRect();
  input.MouseMove(r.x + r.width / 2, r.y + r.height * 2 / 3);
  pump(200);
  input.MouseClick();
  pump(300);
}

// Ctrl+O typed into the program, the Open dialog answered with `file`; the texts of the toolkit's message
// boxes meanwhile (none is wanted), each answered with OK.
std::vector<std::string> open_by_dialog(const fs::path& file) {
  wxUIActionSimulator input;
  click_into_current_view(input);
  MessageBoxReader toolkitBoxes;
  OpenDialogScript script(file);
  input.Char('o', wxMOD_CONTROL);
  for (int waited = 0; !script.done() && waited < 20000; waited += 50) pump(50);
  EXPECT_TRUE(script.chosen()) << "the Open dialog did not show the file";
  pump(1500);
  return toolkitBoxes.texts;
}

TEST(OutsideInputGui, TitlesPastWhatTheEngineDrawsAndAFifoAreRefusedFromTheOpenDialog) {
  ASSERT_NE(current_view(), nullptr);
  ASSERT_TRUE(wait_for_picture(current_view(), 0));
  const fs::path dir = kx::testing::fresh_output_dir("open");
  const std::vector<std::pair<std::string, std::function<void(title::TitleRecord&)>>> titles = {
      {"extrusion-1e10", [](auto& r) { r.extrusion = 1e10; }},
      {"extrusion-1e35", [](auto& r) { r.extrusion = 1e35; }},
      {"field-0", [](auto& r) { r.fieldOfView = 0; }},
      {"field-180", [](auto& r) { r.fieldOfView = 180; }},
      {"field-minus-45", [](auto& r) { r.fieldOfView = -45; }},
      {"distance-1e8", [](auto& r) { r.cameraZ = -1e8f; }},
      {"position-3e38",
       [](auto& r) {
         r.position = {3e38f, 0, 0};
       }},
  };
  for (const auto& [name, change] : titles) {
    SCOPED_TRACE(name);
    const fs::path file = dir / (name + ".z3d");
    write_title_file(file, title_contents(change));
    boxes().texts.clear();
    EXPECT_TRUE(open_by_dialog(file).empty());
    ASSERT_EQ(boxes().texts.size(), 1u);
    EXPECT_EQ(boxes().texts[0], "The file " + file.string() + " is either corrupted or not a .Z3D file.");
    EXPECT_EQ(app().docManager()->GetDocuments().size(), 1u);
  }
  // A FIFO: the program's own words, not the toolkit's "Sorry, could not open this file.".
  const fs::path fifo = dir / "pipe.z3d";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  boxes().texts.clear();
  const std::vector<std::string> toolkit = open_by_dialog(fifo);
  EXPECT_TRUE(toolkit.empty()) << toolkit.front();
  ASSERT_EQ(boxes().texts.size(), 1u);
  EXPECT_EQ(boxes().texts[0], "Unable to open file " + fifo.string() + " (not a regular file).");
  EXPECT_EQ(app().docManager()->GetDocuments().size(), 1u);
  // The same FIFO where a recent file was: not "doesn't exist", but the program's words.
  app().docManager()->AddFileToHistory(fifo.string());
  boxes().texts.clear();
  {
    MessageBoxReader toolkitBoxes;
    wxCommandEvent recent(wxEVT_MENU, wxID_FILE1);  // the first recent file of the File menu
    app().mainFrame()->GetEventHandler()->ProcessEvent(recent);
    pump(1500);
    EXPECT_TRUE(toolkitBoxes.texts.empty()) << toolkitBoxes.texts.front();
  }
  ASSERT_EQ(boxes().texts.size(), 1u);
  EXPECT_EQ(boxes().texts[0], "Unable to open file " + fifo.string() + " (not a regular file).");
  // The title shown all along still renders.
  const int before = current_view()->canvas()->presents();
  current_view()->canvas()->Refresh();
  EXPECT_TRUE(wait_for_picture(current_view(), before));
}

TEST(OutsideInputGui, ARecordPastWhatTheEngineDrawsIsRefusedOnCtrlV) {
  ASSERT_NE(current_view(), nullptr);
  ASSERT_TRUE(wait_for_picture(current_view(), 0));
  CTitleForgeDoc& doc = current_doc();
  ServedBlock served(clipboard_block_file("extruded-block.bin", extruded_contents()));
  wxUIActionSimulator input;
  click_into_current_view(input);
  std::vector<std::uint8_t> before;
  title::encode_title_record(before, *doc.current);
  const std::size_t steps = doc.undoHistory.undo_size();
  boxes().texts.clear();
  input.Char('v', wxMOD_CONTROL);
  for (int waited = 0; boxes().texts.empty() && waited < 5000; waited += 50) pump(50);
  ASSERT_EQ(boxes().texts.size(), 1u);
  EXPECT_EQ(boxes().texts[0], "The file on the Clipboard is either corrupted or not a .Z3D file.");
  std::vector<std::uint8_t> after;
  title::encode_title_record(after, *doc.current);
  EXPECT_EQ(after, before);
  EXPECT_EQ(doc.undoHistory.undo_size(), steps);
}

// The face's bytes once made the box empty with only its OK button: the toolkit shows nothing for text
// that is not UTF-8.
TEST(OutsideInputGui, AFaceNameOfBytesThatAreNotTextIsShownInItsMessage) {
  ASSERT_NE(current_view(), nullptr);
  const fs::path file = kx::testing::fresh_output_dir("face") / "face.z3d";
  write_title_file(file, title_contents([](title::TitleRecord& r) { r.set_face_name("\xFF\xFE\x01Sans"); }));
  WxMessageBoxSink real;
  engine::SetMessageBoxSink(&real);
  const std::vector<std::string> shown = open_by_dialog(file);
  engine::SetMessageBoxSink(&boxes());
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(
      shown[0],
      " \"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDSans\" font is not installed on your system, and will be substituted "
      "with \"Arial\".");
  ASSERT_EQ(app().docManager()->GetDocuments().size(), 2u);
  EXPECT_EQ(current_doc().current->face_name(), "Arial");
}

// A 32-bit texture was not shown, so the next save left it out (4.2 MB to 4 KB); it is shown and saved, as
// the renderer keeps every texture: at most 512 pixels a side, 24 bits.
TEST(OutsideInputGui, ATitleWithA32BitTextureKeepsItThroughSave) {
  ASSERT_NE(current_view(), nullptr);
  const fs::path file = kx::testing::fresh_output_dir("texture") / "texture.z3d";
  write_title_file(file, title_contents([](title::TitleRecord& r) {
                     ASSERT_TRUE(r.texture.allocate(32, 1024, 1024));
                     std::uint8_t* p = r.texture.mutable_pixels();
                     for (std::uint64_t i = 0; i < r.texture.byte_size(); i += 4) p[i + 2] = 250;  // red
                     r.textureState = title::kWrapFlat;
                   }));
  ASSERT_GT(fs::file_size(file), 4u << 20);
  EXPECT_TRUE(open_by_dialog(file).empty());
  ASSERT_TRUE(boxes().texts.empty()) << boxes().texts.front();
  ASSERT_EQ(app().docManager()->GetDocuments().size(), 2u);
  ASSERT_TRUE(wait_for_picture(current_view(), 0));
  // The letters show the red texture.
  const wxImage shown = screenshot("texture.png", current_view()->canvas());
  int red = 0;
  for (int i = 0, n = shown.GetWidth() * shown.GetHeight(); i < n; ++i)
    red += shown.GetData()[3 * i] > 100 && shown.GetData()[3 * i + 1] < 60 && shown.GetData()[3 * i + 2] < 60;
  EXPECT_GT(red, shown.GetWidth() * shown.GetHeight() / 50);
  type_and_enter(app().mainFrame()->titleEdit(), "KEPT");
  pump(500);
  wxUIActionSimulator input;
  click_into_current_view(input);
  input.Char('s', wxMOD_CONTROL);
  for (int waited = 0; current_doc().IsModified() && waited < 10000; waited += 50) pump(50);
  ASSERT_FALSE(current_doc().IsModified());
  EXPECT_TRUE(boxes().texts.empty()) << boxes().texts.front();

  CTitleForgeDoc saved;
  ASSERT_TRUE(read_title_file(file, saved));
  EXPECT_EQ(saved.current->charCount, 4);
  EXPECT_TRUE(saved.current->texture_applied());
  ASSERT_TRUE(saved.current->texture.filled());
  EXPECT_EQ(saved.current->texture.width, 512);
  EXPECT_EQ(saved.current->texture.height, 512);
  EXPECT_EQ(saved.current->texture.bitsPerPixel, 24);
  EXPECT_EQ(saved.current->texture.row(300)[3 * 200 + 2], 250);
  EXPECT_GT(fs::file_size(file), 512u * 512u * 3u);
}

// Preset files holding such numbers: the selected Gallery item (a new title takes its extrusion at every
// start), a Style item, a Camera item and the Background folder's sample. They are dropped without a word,
// as damaged presets are, and the program starts with the next Gallery item's look.
TEST(OutsidePresetsGui, PresetsPastWhatTheEngineDrawsAreDroppedAtStart) {
  namespace presets = editor::presets;
  const fs::path home = kx::testing::fresh_output_dir("home");
  const fs::path folder = home / "program" / "Presets";
  fs::create_directories(folder.parent_path());
  fs::copy(fs::path(KX_BINARY_DIR) / "editor" / "Presets", folder, fs::copy_options::recursive);
  std::map<presets::FolderKind, std::size_t> shipped;
  auto damage = [&](presets::FolderKind kind, const std::function<void(presets::DecodedFolder&)>& change) {
    const fs::path path = folder / presets::folder_info(kind).fileName;
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    presets::DecodedFolder f = presets::decode_folder_file(kind, bytes);
    ASSERT_TRUE(f.sample);
    shipped[kind] = f.items.size();
    change(f);
    const auto out = presets::encode_folder_file(kind, *f.sample, f.items);
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
  };
  double nextExtrusion = 0;
  damage(presets::FolderKind::Gallery, [&](presets::DecodedFolder& f) {
    ASSERT_GE(f.items.size(), 2u);
    static_cast<presets::GalleryItem&>(*f.items[0]).shape.extrusion = 1e10;
    nextExtrusion = static_cast<presets::GalleryItem&>(*f.items[1]).shape.extrusion;
  });
  damage(presets::FolderKind::Background, [](presets::DecodedFolder& f) { f.sample->position = {3e38f, 0, 0}; });
  damage(presets::FolderKind::Style,
         [](presets::DecodedFolder& f) { static_cast<presets::StyleItem&>(*f.items[0]).shape.extrusion = 1e35; });
  damage(presets::FolderKind::Camera,
         [](presets::DecodedFolder& f) { static_cast<presets::CameraItem&>(*f.items[0]).fieldOfView = 0; });
  if (HasFatalFailure()) return;

  static kx::testing::ScopedSettingsRoot settings;  // as long as the program, which runs to the process's end
  TitleForgeApp* a = start_program([&] { return new ProgramAt(home / "program" / "titleforge"); });
  ASSERT_NE(a, nullptr);
  auto* view = dynamic_cast<TitleViewAdapter*>(a->docManager()->GetCurrentView());
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(wait_for_picture(view, 0));
  EXPECT_TRUE(boxes().texts.empty()) << boxes().texts.front();
  const title::TitleRecord& r = *static_cast<TitleDocument*>(view->GetDocument())->core().current;
  EXPECT_EQ(r.extrusion, nextExtrusion);
  presets::CThumbWnd& shelf = CPresetBar::Current()->panel().logic();
  EXPECT_EQ(shelf.Folder(int(presets::FolderKind::Gallery)).Count(), int(shipped[presets::FolderKind::Gallery]) - 1);
  EXPECT_EQ(shelf.Folder(int(presets::FolderKind::Background)).Count(), 0);
  EXPECT_EQ(shelf.Folder(int(presets::FolderKind::Style)).Count(), int(shipped[presets::FolderKind::Style]) - 1);
  EXPECT_EQ(shelf.Folder(int(presets::FolderKind::Camera)).Count(), int(shipped[presets::FolderKind::Camera]) - 1);
  EXPECT_GT(lit_pixels(screenshot("start.png", view->canvas())), 100);
}

}  // namespace
}  // namespace editor::wxui
