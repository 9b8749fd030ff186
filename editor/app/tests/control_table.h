// The table of the title editor's controls, one row each: how the control is reached (its section), what
// the user does to it, and what must change (the title's record, the undo stack, the picture). The rows
// drive the running program through the pointer and the keys only (editor_input.h); each area's test ends
// by listing the controls its windows hold that have no row, so that a new control without one fails.
//   controls_bars_gui_test.cpp    Standard, Animation and Location tool bars, the view's drags
//   controls_pages_gui_test.cpp   the attribute pages 131 to 137
//   controls_shelf_gui_test.cpp   the PresetShelf: folders, thumbnails, their menu, the splitters
//   controls_menus_gui_test.cpp   the menus, the dialogs they open, documents and their tabs
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "editor/app/tests/editor_input.h"
#include "platform/testing/x11_windows.h"
#include "title/title_record.h"

namespace editor::wxui::gui {

// What a row's expectation compares with: the state just before the user acted.
struct Before {
  title::TitleRecord record;  // the current key frame
  AnimationSettings settings;
  std::size_t undo = 0;
  std::size_t redo = 0;
  std::size_t documents = 0;
  int presents = 0;
  wxImage picture;
};

struct Row {
  std::string control;  // the control as the user sees it, and what is done to it
  int id;               // the window, tool or command it drives
  std::function<void()> act;
  std::function<void(const Before&)> expect;
  bool pictureChanges = false;       // the title's picture must change
  std::vector<int> alsoDrives = {};  // further controls the row drives (a check box and its number)
};

struct Section {
  std::string reach;  // how the controls are reached
  int place;          // the window the ids belong to: a page id, a bar's id, a menu's title (kPlaceMenu...)
  std::function<void()> go;
  std::vector<Row> rows = {};
};

// The program of this test process, started once under a window manager as users run it, with the
// shipped presets in the user's folder; true once its first title shows its picture.
inline bool start_under_window_manager() {
  static kx::testing::WindowManager manager;
  static const bool started = [] {
    app([](const std::filesystem::path& settings) {
      std::filesystem::copy(std::filesystem::path(KX_BINARY_DIR) / "editor" / "Presets", settings / "Presets",
                            std::filesystem::copy_options::recursive);
    });
    if (current_view() == nullptr || !wait_for_picture(current_view(), 0)) return false;
    app().mainFrame()->Raise();
    kx::testing::pump(500);
    return true;
  }();
  return started;
}

inline CTitleForgeDoc& doc() { return current_doc(); }
inline title::TitleRecord& rec() { return *doc().current; }
inline int undo_steps(const Before& b) { return static_cast<int>(doc().undoHistory.undo_size() - b.undo); }

// The picture as the screen shows it.
inline wxImage shown_picture() {
  TitleCanvas* canvas = current_view()->canvas();
  RECT r{};
  bool fill = false;
  wxRect area = canvas->GetScreenRect();
  if (canvas->logic() != nullptr && canvas->logic()->PictureLayout(r, fill))
    area = wxRect(area.x + r.left, area.y + r.top, r.right - r.left, r.bottom - r.top);
  return kx::testing::screen_image(area);
}

// Pixels of the same place that differ visibly in one channel at least.
inline int changed_pixels(const wxImage& a, const wxImage& b) {
  if (a.GetSize() != b.GetSize()) return a.GetWidth() * a.GetHeight();
  int n = 0;
  for (int i = 0, count = a.GetWidth() * a.GetHeight() * 3; i < count; i += 3)
    for (int c = 0; c < 3; ++c)
      if (std::abs(a.GetData()[i + c] - b.GetData()[i + c]) > 8) {
        ++n;
        break;
      }
  return n;
}

inline Before before_row(bool withPicture) {
  Before b;
  b.documents = app().docManager()->GetDocumentsVector().size();
  if (current_view() == nullptr) return b;
  b.record = rec();
  b.settings = doc().settings;
  b.undo = doc().undoHistory.undo_size();
  b.redo = doc().undoHistory.redo_size();
  b.presents = current_view()->canvas()->presents();
  if (withPicture) b.picture = shown_picture();
  return b;
}

inline int failures() { return ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count(); }

// Runs the rows of a section in order; a failed row leaves a screenshot named after it.
inline void run_section(const Section& s) {
  SCOPED_TRACE(s.reach);
  if (s.go) s.go();
  for (const Row& row : s.rows) {
    SCOPED_TRACE(row.control);
    const int failuresBefore = failures();
    const Before b = before_row(row.pictureChanges);
    {
      ModalWatchdog watchdog;  // a modal window the row did not answer ends the row, not the test run
      row.act();
    }
    wxImage after;
    if (row.pictureChanges && current_view() != nullptr) {
      EXPECT_TRUE(wait_for_picture(current_view(), b.presents, 10000)) << "no new picture";
      after = shown_picture();
      EXPECT_GT(changed_pixels(b.picture, after), 10) << "picture unchanged";
    } else {
      kx::testing::pump(100);
    }
    row.expect(b);
    if (failures() > failuresBefore) {
      std::string name = "failed-" + row.control;
      for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '-';
      kx::testing::run({"import", "-window", "root", kx::testing::output_path(name + ".png").string()});
      if (after.IsOk()) {
        b.picture.SaveFile(kx::testing::output_path(name + "-picture-before.png").string(), wxBITMAP_TYPE_PNG);
        after.SaveFile(kx::testing::output_path(name + "-picture-after.png").string(), wxBITMAP_TYPE_PNG);
      }
    }
  }
}

// A table too long for one program runs in parts side by side, each part in a program started afresh: a
// part is the sections from the first whose `reach` starts with its text up to the next part's first. Runs
// part `part` of `parts`; false when a part's text names no section or the parts are out of order.
inline bool run_part(const std::vector<Section>& all, const std::vector<std::string>& parts, std::size_t part) {
  std::vector<std::size_t> starts;
  for (const std::string& reach : parts) {
    std::size_t i = 0;
    while (i < all.size() && !all[i].reach.starts_with(reach)) ++i;
    if (i == all.size() || (!starts.empty() && i <= starts.back())) {
      ADD_FAILURE() << "no section after the part before starts with: " << reach;
      return false;
    }
    starts.push_back(i);
  }
  starts.push_back(all.size());
  if (part + 1 >= starts.size()) return false;
  for (std::size_t i = starts[part]; i < starts[part + 1]; ++i) run_section(all[i]);
  return true;
}

// The controls that the windows hold and no row drives: `shown` lists (place, id) of every control found,
// `left` those left out with their reason.
inline std::string controls_without_rows(const std::vector<Section>& sections,
                                         const std::set<std::pair<int, int>>& shown,
                                         const std::map<std::pair<int, int>, std::string>& left) {
  std::set<std::pair<int, int>> driven;
  for (const Section& s : sections)
    for (const Row& r : s.rows) {
      driven.insert({s.place, r.id});
      for (int id : r.alsoDrives) driven.insert({s.place, id});
    }
  std::string out;
  for (const auto& c : shown)
    if (!driven.contains(c) && !left.contains(c)) out += std::to_string(c.first) + "/" + std::to_string(c.second) + " ";
  return out;
}

// The slider as the screen shows it equals the slider painted afresh: its thumb stands at its value.
inline bool slider_shows_its_value(wxSlider* s) {
  const wxImage shown = kx::testing::screen_image(s->GetScreenRect());
  s->Refresh();
  kx::testing::pump(250);
  const wxImage fresh = kx::testing::screen_image(s->GetScreenRect());
  return changed_pixels(shown, fresh) == 0;
}

}  // namespace editor::wxui::gui
