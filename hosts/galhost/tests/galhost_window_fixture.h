// What the tests of galhost's Treasure window share: galhost's own session in the test process with a
// gallery file, a settings root and a runtime folder of its own; the window run from a command while timed
// steps drive it; lookups of the window's parts and their screen points; pointer clicks; small BMP files.
#pragma once

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/splitter.h>
#include <wx/treectrl.h>
#include <wx/uiaction.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "gallery/galwin.h"
#include "gallery/treasure/tests/gui_session.h"
#include "hosts/galhost/galhost_session.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/test_support.h"

namespace galhost_window_test {

namespace fs = std::filesystem;
using treasure::testing::answer_box;
using treasure::testing::click;
using treasure::testing::pump;
using treasure::testing::pump_until;
using treasure::testing::shown_box;
using treasure::testing::TimedSteps;

// Matched exactly by treasure_frame(), so a window whose title differs at all is not found.
constexpr const char* kTitle = "galhost - Galerie";

// Writes an uncompressed 24-bit BMP of a single colour, given in the file's own byte order: blue,
// green, red.
inline void write_bmp(const std::string& path, int w, int h, std::uint8_t b, std::uint8_t g, std::uint8_t r) {
  // BMP rows are padded to a multiple of four bytes: a width of 5 gives 15 bytes of pixels and a
  // stride of 16, while a width of 40 gives 120 and needs no padding.
  const int stride = (w * 3 + 3) & ~3;
  std::vector<std::uint8_t> bytes;
  // BMP fields are little-endian, so the low byte goes first, and u32 writes its low half first.
  auto u16 = [&](unsigned v) { bytes.push_back(v & 0xFF), bytes.push_back(v >> 8 & 0xFF); };
  auto u32 = [&](unsigned v) { u16(v & 0xFFFF), u16(v >> 16); };
  bytes.push_back('B'), bytes.push_back('M');
  // Pixels start at byte 54, after the 14-byte file header and the 40-byte info header.
  u32(54 + stride * h), u32(0), u32(54);
  u32(40), u32(w), u32(h), u16(1), u16(24), u32(0), u32(stride * h), u32(2835), u32(2835), u32(0), u32(0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < stride; ++x) bytes.push_back(x >= w * 3 ? 0 : (x % 3 == 0 ? b : x % 3 == 1 ? g : r));
  // The temporary stream closes at the end of this statement, so the file is complete when the
  // function returns.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Searches depth first, starting with `w` itself, and gives the first match or null.
template <typename T>
T* child_of(wxWindow* w) {
  if (auto* t = dynamic_cast<T*>(w)) return t;
  for (wxWindow* c : w->GetChildren())
    if (T* t = child_of<T>(c)) return t;
  return nullptr;
}

// Hidden frames count too, so a window that was closed but not destroyed is still found.
inline wxFrame* treasure_frame() {
  for (wxWindow* w : wxTopLevelWindows)
    if (auto* f = dynamic_cast<wxFrame*>(w); f != nullptr && f->GetTitle() == kTitle) return f;
  return nullptr;
}

// Hidden dialogs are passed over, so null also means that the dialog has been dismissed.
inline wxDialog* dialog_with_id(int id) {
  for (wxWindow* w : wxTopLevelWindows)
    if (auto* d = dynamic_cast<wxDialog*>(w); d != nullptr && d->GetId() == id && d->IsShown()) return d;
  return nullptr;
}

// Sends the button event directly, without the pointer; `id` must name a control inside `dialog`.
inline void press(wxWindow* dialog, int id) {
  wxCommandEvent click(wxEVT_BUTTON, id);
  click.SetEventObject(dialog->FindWindow(id));
  dialog->FindWindow(id)->GetEventHandler()->ProcessEvent(click);
}

inline void tool(wxFrame* frame, int id) {
  wxCommandEvent e(wxEVT_TOOL, id);
  frame->ProcessWindowEvent(e);
}

// A folder that is not found gives an empty list, just as an empty folder does.
inline std::vector<std::string> item_names(DWORD handle, const char* folder) {
  std::vector<std::string> names;
  if (CKFolder* f = FindFolderByPath(handle, folder))
    for (CKItem* item : *f->GetItemArray()) {
      item->TryLoadBB();
      names.push_back(item->GetItemName());
    }
  return names;
}

inline bool has_line(const std::string& out, const std::string& start) {
  std::istringstream in(out);
  for (std::string l; std::getline(in, l);)
    if (l.rfind(start, 0) == 0) return true;
  return false;
}

// The settings root and runtime folder are set up before a test makes its session, and released
// with the fixture, after TearDown.
class GalhostWindowGui : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { treasure::testing::start_toolkit("galhost_window_gui_test"); }
  void SetUp() override {
    dir_ = kx::testing::fresh_output_dir("dir");
    settings_.emplace(dir_ / "settings");
    fs::create_directories(dir_ / "run");
    // A runtime directory has to be accessible to its owner alone (mode 0700).
    fs::permissions(dir_ / "run", fs::perms::owner_all);
    runtime_.emplace("XDG_RUNTIME_DIR", (dir_ / "run").string());
    file_ = (dir_ / "photos.gal").string();
  }
  // Splits on whitespace with no quoting, so a path containing a space would become two words.
  bool run(galhost::Session& s, const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string w; in >> w;) words.push_back(w);
    return s.run(words);
  }
  // "window" in the session, while `steps` run from a timer inside its loop.
  void window_with(galhost::Session& s, const std::ostringstream& out, const std::string& command,
                   std::vector<std::function<void()>> steps) {
    TimedSteps timer(std::move(steps));
    // Started before the command, because `run` returns only once the window is closed; one of the
    // steps therefore has to close it.
    timer.Start(300);
    EXPECT_TRUE(run(s, command)) << out.str();
    // Catches a window that closed before every step had run.
    EXPECT_TRUE(timer.done());
    timer.Stop();
  }
  // Where a folder shows in the frame's tree; a frame the window manager has not shown yet is waited for,
  // since the point is read from the screen (a loaded machine shows it late).
  wxPoint tree_point(wxFrame* frame, const std::string& name) {
    auto* tree = child_of<wxTreeCtrl>(frame);
    if (!tree->IsShownOnScreen()) {
      EXPECT_TRUE(pump_until([&] { return tree->IsShownOnScreen(); })) << "the window never showed";
      pump(300);
    }
    // An explicit stack, popped from the back: of siblings A and B, B is examined first, so the
    // later of two equal names wins.
    std::vector<wxTreeItemId> todo{tree->GetRootItem()};
    while (!todo.empty()) {
      wxTreeItemId id = todo.back();
      todo.pop_back();
      if (tree->GetItemText(id).utf8_string() == name) {
        wxRect r;
        // `true` limits the rectangle to the label, so its centre is on the text and not elsewhere
        // in the row.
        tree->GetBoundingRect(id, r, true);
        return tree->ClientToScreen(wxPoint(r.x + r.width / 2, r.y + r.height / 2));
      }
      wxTreeItemIdValue cookie;
      for (wxTreeItemId c = tree->GetFirstChild(id, cookie); c.IsOk(); c = tree->GetNextChild(id, cookie))
        todo.push_back(c);
    }
    // The failure is not fatal: the caller carries on with the point (0, 0).
    ADD_FAILURE() << "no folder " << name << " in the tree";
    return {};
  }
  static wxWindow* item_pane(wxFrame* frame) { return child_of<wxSplitterWindow>(frame)->GetWindow2(); }

  fs::path dir_;
  std::string file_;
  // Optional because it can be built only once SetUp has chosen `dir_`.
  std::optional<kx::testing::ScopedSettingsRoot> settings_;
  std::optional<kx::testing::ScopedEnv> runtime_;
};

}  // namespace galhost_window_test
