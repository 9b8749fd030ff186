// The clipboard between programs on the test's X display: title data copied in one titleforge process and
// pasted in a second (the whole title and one attribute group), the copied picture read by xclip as
// image/png and decoded by ImageMagick, a PNG that xclip offers pasted as the background, the image object
// for the sibling editor read back from the clipboard, damaged title data and pictures from outside refused, and
// files and thumbnails dropped on the view.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/dnd.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "editor/app/clipboard/clipboard_commands.h"
#include "editor/app/clipboard/clipboard_title_data.h"
#include "editor/app/presets/preset_drop.h"
#include "editor/app/tests/editor_input.h"
#include "editor/app/tests/gui_harness.h"
#include "editor/app/wx/clipboard_wx.h"
#include "editor/app/wx/main_frame_wx.h"
#include "editor/app/wx/title_document_wx.h"
#include "editor/app/wx/title_forge_app_wx.h"
#include "editor/app/wx/title_view_adapter_wx.h"
#include "editor/app/wx/toolkit_ids_wx.h"
#include "editor/view/d3d_view_renderer.h"
#include "engine/render/d3d_render.h"
#include "engine/support/message_box.h"
#include "platform/testing/test_support.h"
#include "platform/testing/wx/wx_test_app.h"
#include "platform/win/global_memory.h"

namespace editor::wxui {
namespace {

namespace fs = std::filesystem;

using namespace gui;

// Starts the application and waits until its first title shows a picture.
TitleViewAdapter* started_view() {
  app();
  TitleViewAdapter* view = current_view();
  EXPECT_NE(view, nullptr);
  if (view != nullptr) {
    EXPECT_TRUE(wait_for_picture(view, 0));
  }
  return view;
}

// A menu command as the menu bar sends it.
void menu(int toolkitId) {
  wxCommandEvent e(wxEVT_MENU, toolkitId);
  app().mainFrame()->GetEventHandler()->ProcessEvent(e);
  pump(200);
}
int id_of(int command) { return ToolkitCommandId(command); }

bool enabled(int command) {
  wxUpdateUIEvent e(id_of(command));
  app().mainFrame()->GetEventHandler()->ProcessEvent(e);
  return e.GetEnabled();
}

// A program started with an argument vector while this process keeps serving the clipboard; its standard
// output goes to `out` when given. One that is still running when the test is done is ended by its own id.
class Child {
 public:
  explicit Child(const std::vector<std::string>& argv, const fs::path& out = {},
                 const std::vector<std::string>& env = {}) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!out.empty()) posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<std::string> envStrings;
    for (char** e = environ; *e != nullptr; ++e) envStrings.emplace_back(*e);
    envStrings.insert(envStrings.end(), env.begin(), env.end());
    std::vector<char*> envp;
    for (auto& e : envStrings) envp.push_back(e.data());
    envp.push_back(nullptr);
    if (posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), envp.data()) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~Child() {
    if (pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  // The exit status; -1 when it could not start or did not end in time (then it is killed).
  int Wait(int timeoutMs = 60000) {
    for (int waited = 0; pid_ > 0 && waited < timeoutMs; waited += 20) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      pump(20);
    }
    return -1;
  }

 private:
  pid_t pid_ = 0;
};

int run_serving(const std::vector<std::string>& argv, const fs::path& out = {}, int timeoutMs = 60000,
                const std::vector<std::string>& env = {}) {
  return Child(argv, out, env).Wait(timeoutMs);
}

std::vector<std::uint8_t> read_bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

engine::CD3DRender& view_renderer(TitleViewAdapter* view) {
  return dynamic_cast<D3DViewRenderer&>(*view->logic()->renderer()).renderer();
}

std::vector<std::string> clipboard_targets() {
  const auto out = kx::testing::output_path("targets.txt");
  EXPECT_EQ(run_serving({"xclip", "-selection", "clipboard", "-t", "TARGETS", "-o"}, out), 0);
  std::vector<std::string> lines;
  std::istringstream in(file_text(out));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool has(const std::vector<std::string>& v, const std::string& s) {
  return std::find(v.begin(), v.end(), s) != v.end();
}

// The second process: starts its own titleforge, pastes what the first one copied and saves the title.
TEST(ClipboardGuiChild, PastesWhatAnotherProcessCopied) {
  const char* command = std::getenv("KX_CLIP_CHILD_COMMAND");
  const char* out = std::getenv("KX_CLIP_CHILD_OUT");
  if (command == nullptr || out == nullptr) GTEST_SKIP() << "runs as the second process of the copy tests";
  app();
  TitleViewAdapter* view = started_view();
  ASSERT_NE(view, nullptr);
  const int id = id_of(std::atoi(command));
  ASSERT_TRUE(enabled(std::atoi(command)));
  menu(id);
  EXPECT_TRUE(boxes().texts.empty());
  EXPECT_EQ(current_doc().undoHistory.UndoMask(), std::atoi(command) == kCmdPasteAll ? 0 : 1);
  ASSERT_TRUE(view->GetDocument()->OnSaveDocument(wxString::FromUTF8(out)));
}

// A file manager of its own: a window whose press starts dragging the file named in the environment, and
// that says where it is in the ready file.
TEST(ClipboardGuiChild, DragsAFileLikeAFileManager) {
  const char* file = std::getenv("KX_DRAG_FILE");
  const char* ready = std::getenv("KX_DRAG_READY");
  if (file == nullptr || ready == nullptr) GTEST_SKIP() << "runs as the file manager of the drop test";
  ASSERT_TRUE(kx::testing::start_wx_app({.name = "files"}));
  auto* frame = new wxFrame(nullptr, wxID_ANY, "files", wxPoint(1060, 820), wxSize(160, 120));
  auto* panel = new wxPanel(frame);
  wxDragResult result = wxDragNone;
  bool done = false;
  panel->Bind(wxEVT_LEFT_DOWN, [&](wxMouseEvent&) {
    wxFileDataObject data;
    data.AddFile(wxString::FromUTF8(file));
    wxDropSource source(data, panel);
    result = source.DoDragDrop(wxDrag_CopyOnly);
    done = true;
  });
  frame->Show();
  pump(500);
  const wxRect r = panel->GetScreenRect();
  std::ofstream(ready) << r.x + r.width / 2 << " " << r.y + r.height / 2 << "\n";
  for (int waited = 0; !done && waited < 30000; waited += 50) pump(50);
  EXPECT_TRUE(done);
  EXPECT_EQ(result, wxDragCopy);
  frame->Destroy();
  pump(100);
}

// An image file dragged from another program onto the view becomes the title's texture (XDND).
TEST(ClipboardGui, FileDraggedFromAnotherProgramDropsOnTheView) {
  TitleViewAdapter* view = started_view();
  ASSERT_NE(view, nullptr);
  const auto bmp = kx::testing::output_path("dragged.bmp");
  ASSERT_EQ(
      kx::testing::run({"convert", "-size", "16x8", "xc:rgb(0,255,0)", "-type", "TrueColor", "BMP3:" + bmp.string()})
          .status,
      0);
  const auto ready = kx::testing::output_path("ready.txt");
  fs::remove(ready);
  const auto log = kx::testing::output_path("files.log");
  Child files({"/proc/self/exe", "--gtest_filter=ClipboardGuiChild.DragsAFileLikeAFileManager"}, log,
              {"KX_DRAG_FILE=" + bmp.string(), "KX_DRAG_READY=" + ready.string()});
  for (int waited = 0; waited < 30000 && (!fs::exists(ready) || fs::file_size(ready) == 0); waited += 100) pump(100);
  int fromX = 0, fromY = 0;
  ASSERT_TRUE(static_cast<bool>(std::ifstream(ready) >> fromX >> fromY));
  RECT picture{};
  bool around = false;
  ASSERT_TRUE(view->logic()->PictureLayout(picture, around));
  const wxRect canvas = view->canvas()->GetScreenRect();
  const int toX = canvas.x + (picture.left + picture.right) / 2, toY = canvas.y + (picture.top + picture.bottom) / 2;

  wxUIActionSimulator mouse;
  mouse.MouseMove(fromX, fromY);
  pump(200);
  mouse.MouseDown();
  pump(300);
  for (int step = 1; step <= 20; ++step) {
    mouse.MouseMove(fromX + (toX - fromX) * step / 20, fromY + (toY - fromY) * step / 20);
    pump(60);
  }
  pump(300);
  mouse.MouseUp();
  CTitleForgeDoc& doc = current_doc();
  for (int waited = 0; waited < 10000 && !doc.current->texture.filled(); waited += 100) pump(100);
  ASSERT_TRUE(doc.current->texture.filled());
  EXPECT_EQ(doc.current->texture.width, 16);
  EXPECT_EQ(doc.current->texture.row(0)[1], 255);  // green
  EXPECT_TRUE(doc.current->texture_applied());
  EXPECT_EQ(files.Wait(20000), 0) << file_text(log);
}

// The whole title, and the Style group alone, copied here and pasted by another titleforge process.
TEST(ClipboardGui, TitleDataCrossesToASecondProcess) {
  TitleViewAdapter* view = started_view();
  ASSERT_NE(view, nullptr);
  CTitleForgeDoc& doc = current_doc();
  wxTextCtrl* edit = app().mainFrame()->titleEdit();
  edit->SetValue("COPY");
  wxCommandEvent enter(wxEVT_TEXT_ENTER, edit->GetId());
  edit->GetEventHandler()->ProcessEvent(enter);
  pump(300);
  ASSERT_EQ(doc.current->charCount, 4);
  doc.current->extrusion = 2.5;
  doc.current->edgeStyle = title::kEdgeFlat;
  doc.current->position = {0.5f, -0.25f, 0};
  doc.current->backgroundColor = {0, 255, 200};
  doc.current->texture.allocate(24, 8, 4);
  doc.current->textureState = title::kWrapFlat;
  for (int i = 0; i < 8 * 4 * 3; ++i) doc.current->texture.mutable_pixels()[i] = std::uint8_t(i * 7);

  menu(wxID_COPY);
  const auto targets = clipboard_targets();
  EXPECT_TRUE(has(targets, "Kestrix_3D_Data"));

  for (int command : {kCmdPasteAll, kCmdPasteStyle}) {
    SCOPED_TRACE(command);
    const auto saved = kx::testing::output_path("pasted" + std::to_string(command) + ".z3d");
    fs::remove(saved);
    const auto log = kx::testing::output_path("child" + std::to_string(command) + ".log");
    const int status =
        run_serving({"/proc/self/exe", "--gtest_filter=ClipboardGuiChild.PastesWhatAnotherProcessCopied"}, log, 120000,
                    {"KX_CLIP_CHILD_COMMAND=" + std::to_string(command), "KX_CLIP_CHILD_OUT=" + saved.string()});
    ASSERT_EQ(status, 0) << file_text(log);
    CTitleForgeDoc pasted;
    ASSERT_EQ(pasted.OnOpenDocument(saved), TitleFileStatus::Ok);
    const title::TitleRecord& p = *pasted.current;
    EXPECT_EQ(p.extrusion, 2.5);
    EXPECT_EQ(p.edgeStyle, title::kEdgeFlat);
    if (command == kCmdPasteAll) {
      EXPECT_EQ(p.charCount, 4);
      EXPECT_EQ(p.chars[0], 'C');
      EXPECT_EQ(p.position, doc.current->position);
      EXPECT_EQ(p.backgroundColor, doc.current->backgroundColor);
      ASSERT_TRUE(p.texture.filled());
      EXPECT_EQ(0, std::memcmp(p.texture.pixels(), doc.current->texture.pixels(), 96));
    } else {
      EXPECT_EQ(p.charCount, 9);  // the second title keeps its own text and place
      EXPECT_EQ(p.position, (std::array<float, 3>{0, 0, 0}));
      EXPECT_FALSE(p.texture.filled());
    }
  }
}

// The titleforge program itself pastes the title copied here (Ctrl+V in its view) and copies its own title
// back (Ctrl+C): what comes back is this title, in the other program's size.
TEST(ClipboardGui, TitleforgeProgramPastesAndCopiesBack) {
  TitleViewAdapter* view = started_view();
  ASSERT_NE(view, nullptr);
  CTitleForgeDoc& doc = current_doc();
  type_and_enter(app().mainFrame()->titleEdit(), "ROUND");
  pump(300);
  doc.current->extrusion = 1.75;
  doc.current->surfaceColor = {300, 120, 200};
  doc.current->extentX = 1234;
  menu(ToolkitCommandId(kCmdCopy));

  const auto settings = kx::testing::output_path("program-settings");
  fs::create_directories(settings);
  TitleForgeProcess other(settings, {}, kx::testing::output_path("program-stderr.txt"));
  ASSERT_TRUE(other.WaitForWindow());
  wxUIActionSimulator input;
  click_into_view(other, input);
  input.Char('v', wxMOD_CONTROL);
  pump(2500);  // the other program asks this one for the data meanwhile
  input.Char('c', wxMOD_CONTROL);
  pump(1500);

  std::optional<std::vector<std::uint8_t>> back = WxClipboard::Get().Read(ClipFormat::TitleData);
  ASSERT_TRUE(back.has_value()) << file_text(kx::testing::output_path("program-stderr.txt"));
  PastedTitle p;
  ASSERT_EQ(ReadTitleData(*back, p), TitleDataCheck::Ok);
  EXPECT_EQ(p.record.charCount, 5);
  EXPECT_EQ(p.record.chars[0], 'R');
  EXPECT_EQ(p.record.extrusion, 1.75);
  EXPECT_EQ(p.record.surfaceColor, doc.current->surfaceColor);
  EXPECT_NE(p.record.extentX, 1234);  // the paste keeps the other title's extent
}

// Copy As Bitmap: any program reads the picture as image/png (and image/bmp); it is the rendered title.
TEST(ClipboardGui, CopiedPictureIsReadByXclipAsPng) {
  TitleViewAdapter* view = started_view();
  ASSERT_NE(view, nullptr);
  menu(ToolkitCommandId(kCmdCopyAsBitmap));
  const auto targets = clipboard_targets();
  EXPECT_TRUE(has(targets, "image/png"));
  EXPECT_TRUE(has(targets, "image/bmp"));

  const auto png = kx::testing::output_path("copied.png");
  ASSERT_EQ(run_serving({"xclip", "-selection", "clipboard", "-t", "image/png", "-o"}, png), 0);
  const auto rgb = kx::testing::output_path("copied.rgb");
  ASSERT_EQ(kx::testing::run({"convert", png.string(), "-depth", "8", "rgb:" + rgb.string()}).status, 0);
  const std::vector<std::uint8_t> decoded = read_bytes(rgb);

  // The same picture straight from the view's renderer, at the output quality as the command draws it.
  engine::CD3DRender& r = view_renderer(view);
  const int w = r.m_view.width, h = r.m_view.height;
  AppState& state = app().state();
  state.quality.BeginOutputQuality();
  HGLOBAL dib = r.CreateDIB(w, h);
  state.quality.EndOutputQuality();
  ASSERT_NE(dib, 0u);
  const auto* d = static_cast<const std::uint8_t*>(platform::win::GlobalLock(dib));
  const std::size_t stride = (std::size_t(w) * 3 + 3) / 4 * 4;
  ASSERT_EQ(decoded.size(), std::size_t(w) * h * 3);
  int differing = 0, lit = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::uint8_t* s = d + 40 + std::size_t(h - 1 - y) * stride + x * 3;
      const std::uint8_t* p = decoded.data() + (std::size_t(y) * w + x) * 3;
      if (p[0] != s[2] || p[1] != s[1] || p[2] != s[0]) ++differing;
      if (p[0] + p[1] + p[2] > 150) ++lit;
    }
  platform::win::GlobalUnlock(dib);
  platform::win::GlobalFree(dib);
  EXPECT_EQ(differing, 0);
  EXPECT_GT(lit, w * h / 50);  // the title's letters, not a blank picture

  const auto bmp = kx::testing::output_path("copied.bmp");
  ASSERT_EQ(run_serving({"xclip", "-selection", "clipboard", "-t", "image/bmp", "-o"}, bmp), 0);
  EXPECT_EQ(kx::testing::run({"identify", "-format", "%w %h", bmp.string()}).output,
            std::to_string(w) + " " + std::to_string(h));

  // Copy As OLE Object: the embedded item's drawing, the extent in the screen's pixels.
  CTitleForgeDoc& doc = current_doc();
  doc.current->extentX = 5080;  // 2 by 1 inches
  doc.current->extentY = 2540;
  menu(ToolkitCommandId(kCmdCopyAsOleObject));
  const auto item = kx::testing::output_path("item.png");
  ASSERT_EQ(run_serving({"xclip", "-selection", "clipboard", "-t", "image/png", "-o"}, item), 0);
  const wxSize ppi = wxGetDisplayPPI();
  EXPECT_EQ(kx::testing::run({"identify", "-format", "%w %h", item.string()}).output,
            std::to_string(ppi.x * 2) + " " + std::to_string(ppi.y));
  const wxImage picture(item.string(), wxBITMAP_TYPE_PNG);
  ASSERT_TRUE(picture.IsOk());
  EXPECT_GT(lit_pixels(picture), picture.GetWidth() * picture.GetHeight() / 50);
}

// xclip offers a PNG; Paste Background makes it the title's background image.
TEST(ClipboardGui, PngFromXclipBecomesTheBackground) {
  TitleViewAdapter* view = started_view();
  ASSERT_NE(view, nullptr);
  const auto png = kx::testing::output_path("offered.png");
  ASSERT_EQ(kx::testing::run({"convert", "-size", "64x32", "xc:rgb(200,40,10)", png.string()}).status, 0);
  {
    Child xclip({"xclip", "-quiet", "-selection", "clipboard", "-t", "image/png", "-i", png.string()});
    pump(500);
    pump(600);  // past the clipboard's half-second memory of what it offered
    EXPECT_FALSE(enabled(kCmdPasteAll));
    EXPECT_TRUE(enabled(kCmdPasteBackground));
    const int before = view->canvas()->presents();
    menu(ToolkitCommandId(kCmdPasteBackground));
    CTitleForgeDoc& doc = current_doc();
    const title::ImageBuffer& bg = doc.current->backgroundImage;
    ASSERT_TRUE(bg.filled()) << (boxes().texts.empty() ? "" : boxes().texts.front());
    EXPECT_EQ(bg.width, 64);
    EXPECT_EQ(bg.height, 32);
    EXPECT_EQ(bg.row(5)[30], 10);  // blue, green, red
    EXPECT_EQ(bg.row(5)[31], 40);
    EXPECT_EQ(bg.row(5)[32], 200);
    EXPECT_EQ(doc.current->backgroundImageOn, 1);
    EXPECT_EQ(doc.undoHistory.UndoMask(), 96);
    EXPECT_GT(view->canvas()->presents(), before);
    // The screen shows the picture behind the title.
    view->canvas()->Update();
    pump(200);
    const auto shot = kx::testing::output_path("background.png");
    ASSERT_EQ(kx::testing::run({"import", "-window", "root", shot.string()}).status, 0);
    wxImage screen(shot.string(), wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(screen.IsOk());
    const wxRect r = view->canvas()->GetScreenRect();
    RECT picture{};
    bool around = false;
    ASSERT_TRUE(view->logic()->PictureLayout(picture, around));
    const int x = r.x + picture.left + 3, y = r.y + picture.top + 3;
    EXPECT_GT(screen.GetRed(x, y), 150);
    EXPECT_LT(screen.GetGreen(x, y), 90);
    EXPECT_LT(screen.GetBlue(x, y), 60);
    // Taking the clipboard back ends xclip.
    menu(wxID_COPY);
  }
}

// A file of bytes for xclip to offer.
fs::path bytes_file(const std::string& name, const std::vector<std::uint8_t>& bytes) {
  const auto file = kx::testing::output_path(name);
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return file;
}

// A BMP file of a 24-bit (or 8-bit) picture whose header claims `claimedRows` rows, `rows` of them there.
std::vector<std::uint8_t> bmp_file(int width, int rows, int claimedRows, int bits = 24) {
  const std::uint32_t stride = static_cast<std::uint32_t>((width * bits + 31) / 32 * 4);
  const std::uint32_t table = bits <= 8 ? 4u << bits : 0;
  std::vector<std::uint8_t> f(54 + table + stride * static_cast<std::uint32_t>(rows), 0x40);
  auto put = [&f](std::size_t at, std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) f[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  f[0] = 'B';
  f[1] = 'M';
  put(2, static_cast<std::uint32_t>(f.size()), 4);
  put(6, 0, 4);
  put(10, 54 + table, 4);
  put(14, 40, 4);
  put(18, static_cast<std::uint32_t>(width), 4);
  put(22, static_cast<std::uint32_t>(claimedRows), 4);
  put(26, 1, 2);
  put(28, static_cast<std::uint32_t>(bits), 2);
  for (int i = 30; i < 54; ++i) f[i] = 0;
  return f;
}

// Damaged data offered by another program under a format the paste reads, chosen from the Edit menu with
// the pointer: each is refused with the message that says why, and the title stays as it was, without an
// undo step. Only a picture of another depth is asked to be 24-bit.
TEST(ClipboardGui, DamagedDataFromOutsideIsRefusedWithItsReason) {
  TitleViewAdapter* view = started_view();
  ASSERT_NE(view, nullptr);
  title::TitleRecord other;
  other.set_text("BAD");
  other.texture.allocate(24, 16, 16);
  other.textureState = title::kWrapFlat;
  std::vector<std::uint8_t> textured;
  ASSERT_TRUE(EncodeTitleData(other, textured));
  std::vector<std::uint8_t> random(840);
  std::uint32_t seed = 12345;
  for (auto& b : random) b = static_cast<std::uint8_t>((seed = seed * 1103515245u + 12345u) >> 16);
  random[0] = 0x48;  // the record's size word, 840
  random[1] = 0x03;
  random[2] = random[3] = 0;
  const std::string corrupt = "The file on the Clipboard is either corrupted or not a .Z3D file.";
  const std::string notBmp = "File on the Clipboard is not a BMP file.";
  const std::string depth = "The current data is not supported by ZINNIA 3D. Please change to 24-bit and try again.";
  struct Case {
    const char* name;
    const char* format;
    std::vector<std::uint8_t> bytes;
    const char* item;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"ten bytes", "Kestrix_3D_Data", std::vector<std::uint8_t>(10, 7), "All", corrupt},
      {"840 bytes of 0xFF", "Kestrix_3D_Data", std::vector<std::uint8_t>(840, 0xFF), "All", corrupt},
      {"texture cut after 60 bytes", "Kestrix_3D_Data",
       std::vector<std::uint8_t>(textured.begin(), textured.begin() + 840 + 60), "All", corrupt},
      {"size word then random bytes", "Kestrix_3D_Data", random, "All", corrupt},
      {"texture cut, pasted as texture", "Kestrix_3D_Data",
       std::vector<std::uint8_t>(textured.begin(), textured.begin() + 840 + 60), "Texture", corrupt},
      {"picture with fewer rows than it claims", "image/bmp", bmp_file(8, 2, 6), "Texture", notBmp},
      {"picture claiming 65000 rows", "image/bmp", bmp_file(8, 2, 65000), "Background", notBmp},
      {"bytes that are no picture", "image/bmp", std::vector<std::uint8_t>(100, 0x33), "Texture", notBmp},
      {"8-bit picture", "image/bmp", bmp_file(8, 4, 4, 8), "Texture", depth},
  };
  CTitleForgeDoc& doc = current_doc();
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    Child xclip({"xclip", "-quiet", "-selection", "clipboard", "-t", c.format, "-i",
                 bytes_file("damaged-" + std::to_string(i) + ".bin", c.bytes).string()});
    pump(1200);  // served, and past the clipboard's half-second memory of what it offered
    std::vector<std::uint8_t> before;
    title::encode_title_record(before, *doc.current);
    const std::size_t steps = doc.undoHistory.undo_size();
    const bool modified = doc.IsModified();
    boxes().texts.clear();
    click_menu({"Edit", "Paste", c.item});
    pump_until([] { return !boxes().texts.empty(); }, 3000);
    std::vector<std::uint8_t> after;
    title::encode_title_record(after, *doc.current);
    EXPECT_EQ(after, before);
    EXPECT_EQ(doc.undoHistory.undo_size(), steps);
    EXPECT_EQ(doc.IsModified(), modified);
    ASSERT_EQ(boxes().texts.size(), 1u);
    EXPECT_EQ(boxes().texts[0], c.expected);
    menu(wxID_COPY);  // taking the clipboard back ends xclip
  }
}

// Copy As Kestrix Object: the image object and its placeholder, read from the clipboard by another program.
TEST(ClipboardGui, ImageObjectReadBackFromTheClipboard) {
  TitleViewAdapter* view = started_view();
  ASSERT_NE(view, nullptr);
  menu(ToolkitCommandId(kCmdCopyAsKestrixObject));
  const auto targets = clipboard_targets();
  ASSERT_TRUE(has(targets, "Kestrix Tessaro 3"));
  const auto file = kx::testing::output_path("tessaro.bin");
  ASSERT_EQ(run_serving({"xclip", "-selection", "clipboard", "-t", "Kestrix Tessaro 3", "-o"}, file), 0);
  const std::vector<std::uint8_t> b = read_bytes(file);
  auto u32 = [&](std::size_t at) {
    return std::uint32_t{b[at]} | std::uint32_t{b[at + 1]} << 8 | std::uint32_t{b[at + 2]} << 16 |
           std::uint32_t{b[at + 3]} << 24;
  };
  engine::CD3DRender& r = view_renderer(view);
  const std::uint32_t w = r.m_view.width, h = r.m_view.height;
  ASSERT_EQ(b.size(), 308 + 4 * std::size_t(w) * h + 6);
  EXPECT_EQ(u32(8), 24u);
  EXPECT_EQ(u32(12), 3u);
  EXPECT_EQ(u32(16), w);
  EXPECT_EQ(u32(20), h);
  EXPECT_EQ(u32(96), 0x42C00000u);  // 96.0f
  EXPECT_EQ(u32(104), 2u);
  EXPECT_EQ(u32(128), 3 * w * h);
  EXPECT_EQ(u32(152), 5u);
  EXPECT_EQ(u32(168), w);
  EXPECT_EQ(u32(188), h);
  EXPECT_EQ(u32(192), w * h);
  EXPECT_EQ(u32(216), 1u);
  // Coverage alpha: opaque inside the letters, transparent around them, edges in between.
  const std::uint8_t* alpha = b.data() + 308 + 3 * std::size_t(w) * h;
  int opaque = 0, clear = 0, edge = 0;
  for (std::size_t i = 0; i < std::size_t(w) * h; ++i) {
    if (alpha[i] == 255) ++opaque;
    else if (alpha[i] == 0) ++clear;
    else ++edge;
  }
  EXPECT_GT(opaque, int(w * h / 50));
  EXPECT_GT(clear, int(w * h / 2));
  EXPECT_GT(edge, 0);
  EXPECT_EQ(alpha[0], 0);  // the corner is background
  // The placeholder goes under the standard picture format.
  const auto bmp = kx::testing::output_path("placeholder.bmp");
  ASSERT_EQ(run_serving({"xclip", "-selection", "clipboard", "-t", "image/bmp", "-o"}, bmp), 0);
  EXPECT_EQ(kx::testing::run({"identify", "-format", "%w %h %[mean]", bmp.string()}).output, "16 16 0");
}

// The Edit menu's items, and what files and thumbnails dropped on the view do.
TEST(ClipboardGui, MenusAndDrops) {
  TitleViewAdapter* view = started_view();
  ASSERT_NE(view, nullptr);
  wxMenuBar* bar = app().mainFrame()->GetMenuBar();
  EXPECT_EQ(bar->GetLabel(wxID_COPY), "&Copy\tCtrl+C");
  EXPECT_EQ(bar->GetLabel(wxID_PASTE), "&All\tCtrl+V");
  EXPECT_EQ(bar->GetLabel(ToolkitCommandId(kCmdPasteLightColour)), "Light && &Color");
  EXPECT_EQ(bar->GetLabel(ToolkitCommandId(kCmdCopyAsKestrixObject)), "&Kestrix Object");
  EXPECT_TRUE(enabled(kCmdCopyAsOleObject));

  // An image file dropped from a file manager becomes the texture.
  const auto bmp = kx::testing::output_path("dropped.bmp");
  ASSERT_EQ(
      kx::testing::run({"convert", "-size", "20x10", "xc:rgb(0,0,255)", "-type", "TrueColor", "BMP3:" + bmp.string()})
          .status,
      0);
  CTitleForgeDoc& doc = current_doc();
  ASSERT_TRUE(DropFiles(*view, {bmp.string()}));
  // The renderer keeps textures with power-of-two sides.
  EXPECT_EQ(doc.current->texture.width, 32);
  EXPECT_EQ(doc.current->texture.height, 16);
  EXPECT_EQ(doc.current->texture.row(3)[0], 255);  // blue
  EXPECT_TRUE(doc.current->texture_applied());
  EXPECT_EQ(doc.undoHistory.UndoMask(), 12);
  // A title file opens as a title of its own.
  const auto z3d = kx::testing::output_path("dropped.z3d");
  ASSERT_EQ(doc.OnSaveDocument(z3d), TitleFileStatus::Ok);
  const std::size_t docs = app().docManager()->GetDocuments().size();
  ASSERT_TRUE(DropFiles(*view, {z3d.string()}));
  pump(300);
  EXPECT_EQ(app().docManager()->GetDocuments().size(), docs + 1);

  // A thumbnail block is applied only when it names one of this process's panels.
  struct Shelf : PresetDragSource {
    bool ApplySelectedTo(CTitleForgeView& v) override {
      applied = &v;
      return true;
    }
    CTitleForgeView* applied = nullptr;
  } shelf;
  const std::uint32_t id = RegisterPresetDragSource(&shelf);
  TitleViewAdapter* target = current_view();
  EXPECT_FALSE(DropPresetBlock(*target->logic(), PresetDragBlock(id + 1)));
  EXPECT_FALSE(DropPresetBlock(*target->logic(), std::vector<std::uint8_t>{1, 2}));
  EXPECT_EQ(shelf.applied, nullptr);
  // The block as the panel's drag data carries it.
  std::unique_ptr<wxDataObject> drag(PresetDragData(id));
  const wxDataFormat format = ToolkitFormat(ClipFormat::Preset);
  ASSERT_TRUE(drag->IsSupported(format));
  std::vector<std::uint8_t> carried(drag->GetDataSize(format));
  ASSERT_TRUE(drag->GetDataHere(format, carried.data()));
  EXPECT_TRUE(DropPresetBlock(*target->logic(), carried));
  EXPECT_EQ(shelf.applied, target->logic());
  UnregisterPresetDragSource(id);
  EXPECT_FALSE(DropPresetBlock(*target->logic(), PresetDragBlock(id)));
}

}  // namespace
}  // namespace editor::wxui
