// Every control of the Standard, Animation and Location tool bars, and the drags and keys of the title
// view, driven as a user does under a window manager: tools clicked where the bars show them, edits typed
// into, spin halves clicked, the view dragged with either button. The Location bar's spins step from the
// number their edit shows, also after a drag in the view moved the title.
#include <cmath>

#include "editor/app/help/help_request.h"
#include "editor/app/tests/control_table.h"
#include "editor/view/edit_values.h"
#include "editor/view/location_bar_ids.h"

namespace editor::wxui {
namespace {

using namespace gui;

constexpr double kPi = 3.14159265358979323846;
// Places form the first half of the (place, id) pairs that controls_without_rows compares. The
// other two bars use their own window ids as places, so these small numbers must differ from
// kIdAnimationBar and kIdLocationBar, or a row of one place would count for a control of another.
constexpr int kPlaceStandardBar = 1;
constexpr int kPlaceView = 2;

CMainFrame& frame() { return *app().mainFrame(); }
// Rounds to the nearest whole degree with halves going up, for negative angles too: -1 radian is
// -57.296, plus 0.5 is -56.796, and floor gives -57. A plain cast would cut towards zero and give
// -56.
int degrees(float radians) { return static_cast<int>(std::floor(radians * 180.0 / kPi + 0.5)); }

// The title view dragged from its middle by (dx, dy) with a button.
void drag_view(int dx, int dy, Button button = Button::kLeft) {
  // Screen coordinates grow downwards, so a negative dy drags up.
  const wxPoint from = centre_of(current_view()->canvas());
  kx::testing::drag(from, from + wxPoint(dx, dy), {.button = button, .steps = 5});
}

// The bar comes as a function and is asked for only when the row acts, so the table keeps no
// window pointer from the time it was built. The command is both the tool clicked and the id that
// counts the control as driven.
Row tool_row(const std::string& control, wxAuiToolBar* (*bar)(), int command, std::function<void(const Before&)> expect,
             bool picture = false) {
  return {"\"" + control + "\" tool clicked", command, [bar, command] { click_tool(bar(), command); },
          std::move(expect), picture};
}
wxAuiToolBar* standard() { return frame().standardBar(); }
wxAuiToolBar* animation() { return frame().animateBar(); }

// A tool's check mark follows the program's state only once the update handlers have run. They are
// run here at once, so the answer does not depend on the program having been idle since the click.
bool tool_checked(wxAuiToolBar* bar, int command) {
  frame().UpdateWindowUI(wxUPDATE_UI_RECURSE);
  return bar->GetToolToggled(ToolkitCommandId(command));
}

// The rows of both sections form one sequence, and many start from what the row before left: Undo
// takes back Italic, Redo needs that Undo, and the second "Attribute Page" closes what the first
// opened. Moving or inserting a row means checking its neighbours.
std::vector<Section> standard_sections() {
  Section s{"the Standard tool bar, always shown", kPlaceStandardBar, {}};
  s.rows.push_back({"title edit: \"Cube\" typed, Enter", kIdTitleEdit, [] { type_into(frame().titleEdit(), "Cube"); },
                    [](const Before& b) {
                      EXPECT_EQ(rec().charCount, 4);
                      // Only the first charCount cells are turned back into text, so the count is
                      // checked first.
                      EXPECT_EQ(CellsToTitleText(rec().chars.data(), rec().charCount), "Cube");
                      EXPECT_EQ(undo_steps(b), 1);
                    },
                    true});
  s.rows.push_back({"font list opened, the next face clicked", kIdFontCombo,
                    [] {
                      wxOwnerDrawnComboBox* combo = frame().fontCombo();
                      click(combo);
                      kx::testing::pump(300);
                      auto* list = dynamic_cast<wxVListBoxComboPopup*>(combo->GetPopupControl());
                      // A failed ASSERT leaves only this lambda. The row's expectation still runs
                      // and reports the unchanged face as well.
                      ASSERT_NE(list, nullptr);
                      // The remainder wraps from the last face to the first. With no selection
                      // (-1) the next face is number 0.
                      const int next = (combo->GetSelection() + 1) % static_cast<int>(combo->GetCount());
                      const wxRect r = list->GetItemRect(next);
                      click_at(centre_of_rect(list, r));
                    },
                    [](const Before& b) {
                      EXPECT_NE(rec().face_name(), b.record.face_name());
                      // The record and the bar must name the same face; a list that changed
                      // without the title, or the reverse, fails here.
                      EXPECT_EQ(rec().face_name(), frame().SelectedFace());
                      EXPECT_EQ(undo_steps(b), 1);
                    },
                    true});
  auto size_row = [](int command, int step) {
    return tool_row(
        command == kCmdLargerChars ? "Larger Characters" : "Smaller Characters", standard, command,
        [step](const Before& b) {
          // The old scale is first brought to the nearest multiple of 0.05, then moved one step.
          // From 1.0, k is trunc(20.5) = 20 and "Larger" expects 21 * 0.05 = 1.05; from 1.03, k is
          // 21 and it expects 1.10.
          const int k = static_cast<int>(std::trunc(b.record.scale[0] * 20.0 + 0.5));
          EXPECT_FLOAT_EQ(rec().scale[0], static_cast<float>((k + step) * 0.05));
          // Both scale entries must end up equal, so a step may not stretch the title in one
          // direction.
          EXPECT_EQ(rec().scale[1], rec().scale[0]);
          EXPECT_EQ(undo_steps(b), 1);
        },
        true);
  };
  s.rows.push_back(size_row(kCmdLargerChars, 1));
  s.rows.push_back(size_row(kCmdSmallerChars, -1));
  auto spacing_row = [](int command, int step) {
    return tool_row(
        command == kCmdMoreSpacing ? "More Spacing" : "Less Spacing", standard, command,
        [step](const Before& b) {
          // Same grid as the character size: the spacing is rounded to twentieths, then moved by
          // one of them. A spacing of 0.10 gives k = 2, so "More Spacing" expects 0.15.
          const int k = static_cast<int>(std::trunc(b.record.spacing * 20.0 + 0.5));
          EXPECT_DOUBLE_EQ(rec().spacing, (k + step) * 0.05);
          EXPECT_EQ(undo_steps(b), 1);
        },
        true);
  };
  s.rows.push_back(spacing_row(kCmdMoreSpacing, 1));
  s.rows.push_back(spacing_row(kCmdLessSpacing, -1));
  auto style_row = [](int command, int bit) {
    return tool_row(
        command == kCmdBold ? "Bold" : "Italic", standard, command,
        [command, bit](const Before& b) {
          // The exclusive or demands that the click switch this one bit and leave the others:
          // Italic (2) on a style of 1 must give 3, and on 3 must give 1.
          EXPECT_EQ(rec().style, b.record.style ^ bit);
          EXPECT_EQ(tool_checked(standard(), command), (rec().style & bit) != 0);
          EXPECT_EQ(undo_steps(b), 1);
        },
        true);
  };
  s.rows.push_back(style_row(kCmdBold, 1));
  // Italic has to stay the last edit before "Undo", whose expectation names bit 2.
  s.rows.push_back(style_row(kCmdItalic, 2));
  s.rows.push_back(tool_row(
      "Undo", standard, kFrameworkUndo,
      [](const Before& b) {
        EXPECT_EQ(rec().style, b.record.style ^ 2);  // the italic switch taken back
        // The undo stack is one shorter than before the click. The unsigned difference in
        // undo_steps wraps round, and its cast to int turns that into -1.
        EXPECT_EQ(undo_steps(b), -1);
        EXPECT_EQ(doc().undoHistory.redo_size(), b.redo + 1);
      },
      true));
  // Depends on the Undo row directly before it: the step taken back there is the one put in again,
  // so the italic bit switches once more and the redo stack shrinks by one.
  s.rows.push_back(tool_row(
      "Redo", standard, kFrameworkRedo,
      [](const Before& b) {
        EXPECT_EQ(rec().style, b.record.style ^ 2);
        EXPECT_EQ(doc().undoHistory.redo_size(), b.redo - 1);
      },
      true));
  s.rows.push_back(tool_row("Move Object", standard, kModeMoveObject, [](const Before&) {
    EXPECT_EQ(frame().Bars().mouseMode, kModeMoveObject);
    EXPECT_TRUE(tool_checked(standard(), kModeMoveObject));
    EXPECT_FALSE(tool_checked(standard(), kModeRotateObject));
  }));
  s.rows.push_back(tool_row("Rotate Object", standard, kModeRotateObject, [](const Before&) {
    EXPECT_EQ(frame().Bars().mouseMode, kModeRotateObject);
    EXPECT_TRUE(tool_checked(standard(), kModeRotateObject));
  }));
  // The picture flag stays off, so no pixels are compared; one more present of the view is enough.
  s.rows.push_back(tool_row("Output Preview", standard, kCmdOutputPreview,
                            [](const Before& b) { EXPECT_GT(current_view()->canvas()->presents(), b.presents); }));
  // The same tool is clicked in two rows, first to open the page and then to close it, so the page
  // must be hidden when this row starts. Each row checks both the state the preset bar reports and
  // the panel's real visibility.
  s.rows.push_back(tool_row("Attribute Page", standard, kCmdAttributePage, [](const Before&) {
    EXPECT_TRUE(preset_bar().AttribPageShown());
    EXPECT_TRUE(app().mainFrame()->AttributePanel()->IsShownOnScreen());
  }));
  s.rows.push_back(tool_row("Attribute Page", standard, kCmdAttributePage, [](const Before&) {
    EXPECT_FALSE(preset_bar().AttribPageShown());
    EXPECT_FALSE(app().mainFrame()->AttributePanel()->IsShownOnScreen());
  }));
  s.rows.push_back(tool_row("Context Help", standard, kFrameworkContextHelp, [](const Before&) {
    // No help files are installed for the tests: the status bar says so.
    EXPECT_EQ(frame().GetStatusBar()->GetStatusText(0), NoHelpText());
  }));

  // The ids here are mouse modes and key codes, not windows. bar_controls() lists nothing under
  // kPlaceView, so these rows play no part in the final search for controls without a row.
  Section view{"the title view, in the mouse mode of the Standard bar", kPlaceView, {}};
  // Sets the scale for moving: 75 pixels are one unit. Up on the screen is a negative dy but a
  // growing position[1]. The whole drag, made in several steps, must leave a single undo step.
  view.rows.push_back({"left drag 75 pixels right and 75 up in \"Move Object\"", kModeMoveObject,
                       [] {
                         click_tool(standard(), kModeMoveObject);
                         drag_view(75, -75);
                       },
                       [](const Before& b) {
                         EXPECT_NEAR(rec().position[0], b.record.position[0] + 1.0f, 1e-4);
                         EXPECT_NEAR(rec().position[1], b.record.position[1] + 1.0f, 1e-4);
                         EXPECT_EQ(undo_steps(b), 1);
                       },
                       true});
  // Clicks no mode tool and relies on "Move Object" from the row before. The right button changes
  // the third coordinate, and position[0] must stay exactly as it was.
  view.rows.push_back({"right drag 75 pixels down in \"Move Object\"", kModeMoveObject,
                       [] { drag_view(0, 75, Button::kRight); },
                       [](const Before& b) {
                         EXPECT_NEAR(rec().position[2], b.record.position[2] - 1.0f, 1e-4);
                         EXPECT_EQ(rec().position[0], b.record.position[0]);
                         EXPECT_EQ(undo_steps(b), 1);
                       },
                       true});
  // Rotation runs at 50 pixels a radian: 50 pixels right take 1.0 from orientation[0]. The row
  // below stays in this mode, where 25 pixels up with the right button add 0.5 to orientation[2].
  view.rows.push_back({"left drag 50 pixels right in \"Rotate Object\"", kModeRotateObject,
                       [] {
                         click_tool(standard(), kModeRotateObject);
                         drag_view(50, 0);
                       },
                       [](const Before& b) {
                         EXPECT_NEAR(rec().orientation[0], b.record.orientation[0] - 1.0f, 1e-4);
                         EXPECT_EQ(undo_steps(b), 1);
                       },
                       true});
  view.rows.push_back({"right drag 25 pixels up in \"Rotate Object\"", kModeRotateObject,
                       [] { drag_view(0, -25, Button::kRight); },
                       [](const Before& b) {
                         EXPECT_NEAR(rec().orientation[2], b.record.orientation[2] + 0.5f, 1e-4);
                         EXPECT_EQ(undo_steps(b), 1);
                       },
                       true});
  view.rows.push_back({"Right key on a one-letter title", kVirtualKeyRight,
                       [] {
                         type_into(frame().titleEdit(), "A");
                         click(current_view()->canvas());  // a click without a move: one undo step, no change
                         press_key(WXK_RIGHT);
                       },
                       [](const Before& b) {
                         EXPECT_EQ(rec().charCount, 1);
                         EXPECT_EQ(rec().chars[0], 'B');
                         EXPECT_EQ(frame().titleEdit()->GetValue(), "B");
                         // Three steps: the typed "A", the click in the view, and the key that
                         // turns "A" into "B".
                         EXPECT_EQ(undo_steps(b), 3);
                       },
                       true});
  // Goes on from the "B" of the row before and clicks nothing first, so the key reaches whatever
  // had the keyboard then. It must stay directly after that row.
  view.rows.push_back({"Left key on a one-letter title", kVirtualKeyLeft, [] { press_key(WXK_LEFT); },
                       [](const Before& b) {
                         EXPECT_EQ(rec().chars[0], 'A');
                         EXPECT_EQ(undo_steps(b), 1);
                       },
                       true});
  return {s, view};
}

// The first three rows belong together: go to the last key frame, move its title, come back and
// see that the first key frame was not moved along.
std::vector<Section> animation_sections() {
  Section s{"the Animation tool bar, always shown", kIdAnimationBar, {}};
  s.rows.push_back(tool_row("Last Frame", animation, kCmdLastFrame, [](const Before&) {
    EXPECT_EQ(doc().settings.currentKeyFrame, 1);
    // From here on rec() is the last key frame's record, because it follows the document's current
    // pointer.
    EXPECT_EQ(doc().current, &doc().lastFrame);
    EXPECT_TRUE(tool_checked(animation(), kCmdLastFrame));
  }));
  // This drag drives no control of the Animation bar, so the view's place number fills the id.
  s.rows.push_back({"the last key frame's title moved (a drag in the view)", kPlaceView,
                    [] {
                      click_tool(standard(), kModeMoveObject);
                      drag_view(75, 0);
                    },
                    [](const Before& b) { EXPECT_NEAR(rec().position[0], b.record.position[0] + 1.0f, 1e-4); }});
  s.rows.push_back(tool_row(
      "First Frame", animation, kCmdFirstFrame,
      [](const Before& b) {
        EXPECT_EQ(doc().settings.currentKeyFrame, 0);
        EXPECT_EQ(doc().current, &doc().firstFrame);
        // The state before the click is the last key frame, which the drag moved by +1, so the
        // first one must lie 1.0 to its left. This holds only while both had the same x before
        // that drag.
        EXPECT_NEAR(rec().position[0], b.record.position[0] - 1.0f, 1e-4);
      },
      true));
  s.rows.push_back(tool_row("Ping Mode", animation, kCmdPingMode, [](const Before& b) {
    EXPECT_EQ(doc().settings.bounce, b.settings.bounce == 1 ? 0 : 1);
    EXPECT_EQ(tool_checked(animation(), kCmdPingMode), doc().settings.bounce == 1);
  }));
  s.rows.push_back({"frame-count edit: 25 typed, Enter", kIdFrameCountEdit,
                    [] { type_into(frame().frameCountEdit(), "25"); },
                    [](const Before& b) {
                      EXPECT_EQ(doc().settings.frameCount, 25);
                      EXPECT_EQ(undo_steps(b), 1);
                    }});
  // Each click is an edit of its own. After the 25 typed above, three clicks give 28 with three
  // undo steps, and the edit must show the same number; the next row's two clicks down give 26.
  s.rows.push_back(
      {"frame-count spin: + clicked 3 times", kIdFramesSpin, [] { click_spin(frame().animateBar()->spin(), true, 3); },
       [](const Before& b) {
         EXPECT_EQ(doc().settings.frameCount, b.settings.frameCount + 3);
         EXPECT_EQ(frame().frameCountEdit()->GetValue(), wxString::Format("%d", doc().settings.frameCount));
         EXPECT_EQ(undo_steps(b), 3);
       }});
  s.rows.push_back({"frame-count spin: - clicked twice", kIdFramesSpin,
                    [] { click_spin(frame().animateBar()->spin(), false, 2); },
                    [](const Before& b) { EXPECT_EQ(doc().settings.frameCount, b.settings.frameCount - 2); }});
  s.rows.push_back(tool_row("Play", animation, kCmdPlay, [](const Before& b) {
    EXPECT_EQ(app().state().playingView, current_view()->logic());
    // Two comparisons: the count read here must already exceed the one before the click, and must
    // grow again during the next 600 ms. One redraw caused by the click alone would pass the first
    // but not the second.
    const int shown = current_view()->canvas()->presents();
    kx::testing::pump(600);
    EXPECT_GT(current_view()->canvas()->presents(), shown);  // the frames follow one another
    EXPECT_GT(shown, b.presents);
  }));
  // Must follow "Play": it ends the playing, so that the rows after it work on a view at rest.
  s.rows.push_back(tool_row("Stop", animation, kCmdStop, [](const Before&) {
    EXPECT_EQ(app().state().playingView, nullptr);
    EXPECT_FALSE(tool_checked(animation(), kCmdPlay));
  }));
  return {s};
}

// Adding the axis relies on the X, Y and Z ids following one another; the spins below rely on the
// same.
wxTextCtrl* location_edit(int axis) { return frame().positionBar()->edit(kIdLocationEditX + axis); }
wxSpinButton* location_spin(int axis) {
  return dynamic_cast<wxSpinButton*>(frame().positionBar()->FindWindow(kIdLocationSpinX + axis));
}
// An edit whose text does not start with a number reads as 0.
long shown_number(int axis) {
  long v = 0;
  location_edit(axis)->GetValue().ToLong(&v);
  return v;
}

// What a Location edit shows in "Rotate Object": X minus the angle about y, Y minus the angle about x, Z the
// angle about z, in degrees.
int rotation_shown(const title::TitleRecord& r, int axis) {
  // The indexes cross: the X edit reads orientation[1] and the Y edit orientation[0], both
  // negated, while Z reads orientation[2] as it is. An orientation[1] of -0.5236 shows as X = 30.
  return axis == 0 ? degrees(-r.orientation[1]) : axis == 1 ? degrees(-r.orientation[0]) : degrees(r.orientation[2]);
}

std::vector<Section> location_sections() {
  Section s{"\"Location Toolbar\" in the View menu (Alt+V, L), in \"Rotate Object\"", kIdLocationBar, [] {
              // The menu keys are pressed only while the bar is hidden. If it still does not
              // appear, the ASSERT leaves only this function; the rows run all the same and fail
              // by themselves.
              if (!frame().positionBar()->IsShownOnScreen()) press_keys({{'v', wxMOD_ALT}, {'l'}});
              kx::testing::pump(300);
              ASSERT_TRUE(frame().positionBar()->IsShownOnScreen());
              click_tool(standard(), kModeRotateObject);
            }};
  s.rows.push_back({"a left drag up in the view turns the title about x: X shows the new angle", kPlaceView,
                    [] { drag_view(0, -24); },
                    [](const Before& b) {
                      EXPECT_NE(rec().orientation[1], b.record.orientation[1]);
                      EXPECT_EQ(shown_number(0), rotation_shown(rec(), 0));
                      // The edit must also differ from the old angle. Without this, a turn too
                      // small to change the whole degree would let an edit that was never
                      // refreshed pass.
                      EXPECT_NE(shown_number(0), rotation_shown(b.record, 0));
                    },
                    true});
  static const char* const kAxis[3] = {"X", "Y", "Z"};
  for (int axis = 0; axis < 3; ++axis) {
    // A step starts from the number shown: the title turns by one degree, never jumps.
    for (const bool up : {true, false}) {
      // Two clicks up and three down end one degree below the start: from 27 the rows expect 29,
      // then 26.
      const int times = up ? 2 : 3;
      s.rows.push_back(
          {std::string(kAxis[axis]) + " spin: " + (up ? "+" : "-") + " clicked " + std::to_string(times) + " times",
           kIdLocationSpinX + axis, [axis, up, times] { click_spin(location_spin(axis), up, times); },
           [axis, up, times](const Before& b) {
             // Worked out from the record before the clicks, not from the edit. The record and the
             // edit are then both held to it, so the two cannot drift apart together unnoticed.
             const int expected = rotation_shown(b.record, axis) + (up ? times : -times);
             EXPECT_EQ(rotation_shown(rec(), axis), expected);
             EXPECT_EQ(shown_number(axis), expected);
             EXPECT_EQ(undo_steps(b), times);
           },
           true});
    }
    // The picture must change, so the axis may not already stand at 30 when this row starts.
    s.rows.push_back({std::string(kAxis[axis]) + " edit: 30 typed, Enter", kIdLocationEditX + axis,
                      [axis] { type_into(location_edit(axis), "30"); },
                      [axis](const Before& b) {
                        EXPECT_EQ(rotation_shown(rec(), axis), 30);
                        EXPECT_EQ(undo_steps(b), 1);
                      },
                      true});
    // Typing must also move the spin's starting point. A spin that kept counting from its own last
    // position, such as 26, would give 27 here instead of 31.
    s.rows.push_back({std::string(kAxis[axis]) + " spin: + clicked after 30 was typed", kIdLocationSpinX + axis,
                      [axis] { click_spin(location_spin(axis), true); },
                      [axis](const Before&) { EXPECT_EQ(rotation_shown(rec(), axis), 31); }, true});
  }
  s.rows.push_back({"X spin in \"Move Object\": + clicked once", kIdLocationSpinX,
                    [] {
                      // Changing the mode changes what the edits mean, from degrees to hundredths
                      // of a unit: one click adds 0.01, and a position of 1.25 is shown as 125.
                      // The bar's picture must change with it.
                      click_tool(standard(), kModeMoveObject);
                      click_spin(location_spin(0), true);
                    },
                    [](const Before& b) {
                      EXPECT_NEAR(rec().position[0], b.record.position[0] + 0.01f, 1e-5);
                      EXPECT_EQ(shown_number(0), static_cast<long>(std::floor(rec().position[0] * 100.0 + 0.5)));
                      EXPECT_EQ(frame().positionBar()->pictureId(), kIdLocationTitlePosition);
                    },
                    true});
  return {s};
}

// The tools and controls each bar holds, by the bar's place.
std::set<std::pair<int, int>> bar_controls() {
  std::set<std::pair<int, int>> out;
  auto add_bar = [&out](wxAuiToolBar* bar, int place) {
    for (size_t i = 0; i < bar->GetToolCount(); ++i) {
      wxAuiToolBarItem* tool = bar->FindToolByIndex(static_cast<int>(i));
      if (tool == nullptr || tool->GetKind() == wxITEM_SEPARATOR) continue;
      // Edits, lists and spins sit in the bar as windows and go by their window id; plain text
      // labels are passed over, as nobody drives them.
      if (wxWindow* w = tool->GetWindow()) {
        if (dynamic_cast<wxStaticText*>(w) == nullptr) out.insert({place, w->GetId()});
      } else {
        // The toolkit's id is turned back into the program's command number, the form the rows
        // use. Without this, no tool would be sure to match its row.
        out.insert({place, FrameworkCommandId(tool->GetId())});
      }
    }
  };
  add_bar(frame().standardBar(), kPlaceStandardBar);
  add_bar(frame().animateBar(), kIdAnimationBar);
  add_bar(frame().positionBar(), kIdLocationBar);
  return out;
}

// The bars' controls a user does not drive, each with its reason.
const std::map<std::pair<int, int>, std::string> kShownOnly = {
    {{kIdLocationBar, kIdLocationTitleOrientation}, "the Location picture names what the numbers mean"},
    {{kIdLocationBar, kIdLocationTitlePosition}, "the Location picture names what the numbers mean"},
    {{kPlaceStandardBar, kFrameworkNew}, "row in controls_menus_gui_test.cpp (documents)"},
    {{kPlaceStandardBar, kFrameworkOpen}, "row in controls_menus_gui_test.cpp (documents)"},
    {{kPlaceStandardBar, kFrameworkSave}, "row in controls_menus_gui_test.cpp (documents)"},
};

// All sections run in one program, one after the other, so each starts with the title, mode and
// undo stack the earlier ones left. The table is kept whole until the end because the search for
// controls without a row needs it.
TEST(ControlsBarsGui, EveryBarControlAndViewGestureDoesWhatItShows) {
  ASSERT_TRUE(start_under_window_manager());
  std::vector<Section> sections = standard_sections();
  for (Section& s : animation_sections()) sections.push_back(std::move(s));
  for (Section& s : location_sections()) sections.push_back(std::move(s));
  for (const Section& s : sections) run_section(s);
  // front() is reached only when the check fails, that is, when there is at least one text.
  EXPECT_TRUE(boxes().texts.empty()) << boxes().texts.front();
  // An empty string means that each control found on the three bars has a row or a reason in
  // kShownOnly. Otherwise the message lists the rest as place/id, such as "1/7".
  EXPECT_EQ(controls_without_rows(sections, bar_controls(), kShownOnly), "");
}

}  // namespace
}  // namespace editor::wxui
