// Every control of the PresetShelf bar driven as a user does under a window manager: the folders of the
// tree clicked, thumbnails clicked, double-clicked and dragged onto the title, their context menus (with
// and without Shift) chosen with the pointer, the two splitters dragged and the bar closed.
#include <filesystem>

#include "editor/app/tests/control_table.h"
#include "editor/document/preset_commands.h"
#include "editor/presets/preset_bar_layout.h"
#include "editor/presets/preset_kinds.h"
#include "engine/support/message_box.h"

namespace editor::wxui {
namespace {

namespace fs = std::filesystem;
using namespace gui;
using presets::FolderKind;

CMainFrame& frame() { return *app().mainFrame(); }
// Fetched from the bar at each call, as are the three readings below, so a check sees the shelf as
// it stands after the row's clicks.
presets::CThumbWnd& shelf() { return preset_bar().panel().logic(); }
int folder() { return shelf().CurrentFolder(); }
int count() { return shelf().Current().Count(); }
int selected() { return shelf().Current().Selected(); }

// An answer: the item of a menu the toolkit shows (a context menu) with that text, clicked.
Answer menu_item(const std::string& label) {
  // The label is captured by value because the answer runs later, from the timer of answer_modal,
  // when the caller's string may be gone.
  return [label] {
    GtkWidget* item = nullptr;
    GList* windows = gtk_window_list_toplevels();
    // A popup menu has a toplevel window of its own, so the search goes through the visible
    // toplevels and stops at the first item that matches.
    for (GList* w = windows; w != nullptr && item == nullptr; w = w->next)
      if (gtk_widget_get_visible(GTK_WIDGET(w->data)))
        item = find_gtk_widget(GTK_WIDGET(w->data), [&label](GtkWidget* c) {
          if (!GTK_IS_MENU_ITEM(c) || !gtk_widget_get_visible(c)) return false;
          const char* shown = gtk_menu_item_get_label(GTK_MENU_ITEM(c));
          std::string text = shown != nullptr ? shown : "";
          // The mnemonic mark is taken out before comparing, so "_Apply" matches "Apply". The
          // whole text must be equal: "Apply" does not take "Apply to PresetShelf".
          std::erase(text, '_');
          return text == label;
        });
    // Frees the list only, not the windows in it, and comes before both returns.
    g_list_free(windows);
    // The menu is not up yet: false makes ModalAnswers ask again at its next tick.
    if (item == nullptr) return false;
    kx::testing::pump(200);
    click_at(gtk_widget_centre(item));
    return true;
  };
}

// The context menu of a thumbnail (Shift held for the second one) and one of its items; the menu runs a
// loop of its own until an item is chosen.
void context_menu(int thumbnail, const std::string& item, bool shift = false) {
  // The right click is the opening step, made once the answer timer already runs, because the
  // menu's own loop may hold that click until an item is taken. The thumbnail's point is worked
  // out at that moment too, from the shelf's current scroll position.
  EXPECT_TRUE(answer_modal(
      [thumbnail, shift] { click_at(thumbnail_point(thumbnail), Button::kRight, shift ? wxMOD_SHIFT : 0); },
      {menu_item(item)}))
      << item;
}

// A row that clicks one folder. The index names the folder both in the tree and in the shelf, so
// the same number is clicked and then expected as the current folder.
Row folder_row(const char* name, int index, int page) {
  return {"\"" + std::string(name) + "\" clicked", presets::kFolderTreeId, [index] { click_folder(index); },
          [index, page](const Before&) {
            EXPECT_EQ(folder(), index);
            // The page is checked twice, as the number the bars keep and as the page the panel
            // itself reports, so the two cannot drift apart unnoticed.
            EXPECT_EQ(frame().Bars().currentPage, page);
            EXPECT_EQ(app().mainFrame()->AttributePanel()->pageId(), page);
          }};
}

// Builds the sections in the order they are run. Rows lean on what earlier ones leave behind, such
// as the current folder, the selection or the shelf's sample title, so moving a row can break
// those after it.
std::vector<Section> shelf_sections() {
  Section tree{"the PresetShelf's folder tree, the attribute page shown", presets::kFolderTreeId,
               [] { show_folder_page(static_cast<int>(FolderKind::Gallery)); }};
  tree.rows.push_back(folder_row("Animation", static_cast<int>(FolderKind::Animation), kPageInfo));
  tree.rows.push_back(folder_row("Style", static_cast<int>(FolderKind::Style), kPageShape));
  tree.rows.push_back(folder_row("Light & Color", static_cast<int>(FolderKind::Colour), kPageColour));
  tree.rows.push_back(folder_row("Texture", static_cast<int>(FolderKind::Texture), kPageTexture));
  tree.rows.push_back(folder_row("Camera", static_cast<int>(FolderKind::Camera), kPageCamera));
  tree.rows.push_back(folder_row("Background", static_cast<int>(FolderKind::Background), kPageBackground));
  // Gallery comes last because the "More" row below expects to find it current. It shares its page
  // with Animation, so here only the folder number tells the two apart.
  tree.rows.push_back(folder_row("Gallery", static_cast<int>(FolderKind::Gallery), kPageInfo));
  tree.rows.push_back({"\"More\" clicked: nothing changes", presets::kFolderTreeId,
                       [] {
                         // The rectangle asked for is that of the item's text alone, so the click
                         // lands on the label and not on the mark that folds the branch. An item
                         // out of sight has no rectangle, and the assertion then ends the action
                         // before any click.
                         CFolderTree& t = preset_bar().tree();
                         wxRect r;
                         // "More" is the parent of the Style folder.
                         ASSERT_TRUE(t.GetBoundingRect(t.GetItemParent(t.ItemOfFolder(2)), r, true));
                         click_at(centre_of_rect(&t, r));
                       },
                       [](const Before&) {
                         EXPECT_EQ(folder(), static_cast<int>(FolderKind::Gallery));
                         EXPECT_EQ(frame().Bars().currentPage, kPageInfo);
                       }});

  Section panel{"the thumbnails of the shelf's folders", presets::kThumbPanelId, {}};
  // Clicks no folder itself: it needs Gallery to be current, as the tree's section leaves it.
  // Selecting is not an edit, hence no undo step.
  panel.rows.push_back({"a Gallery thumbnail clicked: it is selected", presets::kThumbPanelId,
                        [] { click_at(thumbnail_point(2)); },
                        [](const Before& b) {
                          EXPECT_EQ(selected(), 2);
                          EXPECT_EQ(undo_steps(b), 0);
                        }});
  // Makes the row for applying a thumbnail by double click: one undo step in each case, then the
  // check of that folder's own fields. The lambdas copy their arguments since they run after this
  // helper has returned.
  auto applied = [](const char* name, FolderKind kind, int thumbnail, std::function<void(const Before&)> expect) {
    return Row{std::string("a ") + name + " thumbnail double-clicked", presets::kThumbPanelId,
               [kind, thumbnail] {
                 // The folder is opened first because thumbnail_point reckons with the current
                 // folder's scroll position.
                 click_folder(static_cast<int>(kind));
                 double_click_at(thumbnail_point(thumbnail));
               },
               [expect](const Before& b) {
                 EXPECT_EQ(undo_steps(b), 1);
                 expect(b);
               },
               true};
  };
  panel.rows.push_back(applied("Gallery", FolderKind::Gallery, 1, [](const Before& b) {
    // Holds only while this thumbnail's colour differs from the one the title had before.
    EXPECT_NE(rec().surfaceColor, b.record.surfaceColor);
    EXPECT_EQ(rec().charCount, b.record.charCount);  // the text stays
  }));
  panel.rows.push_back(applied("Style", FolderKind::Style, 1, [](const Before& b) {
    // Either field may change, as a style can share one of the two values with the title.
    EXPECT_TRUE(rec().extrusion != b.record.extrusion || rec().bevelBorder != b.record.bevelBorder);
    EXPECT_EQ(rec().spacing, b.record.spacing);  // a style changes neither spacing nor font
    EXPECT_EQ(rec().face_name(), b.record.face_name());
  }));
  panel.rows.push_back(
      applied("Texture", FolderKind::Texture, 1, [](const Before&) { EXPECT_TRUE(rec().texture_applied()); }));
  panel.rows.push_back(applied("Camera", FolderKind::Camera, 1, [](const Before& b) {
    EXPECT_TRUE(rec().cameraZ != b.record.cameraZ || rec().fieldOfView != b.record.fieldOfView);
  }));
  // Not built with the helper above, since playing is judged by the view that plays and by the
  // last frame, not by an undo step.
  panel.rows.push_back({"an Animation thumbnail double-clicked: the title plays it", presets::kThumbPanelId,
                        [] {
                          click_folder(static_cast<int>(FolderKind::Animation));
                          double_click_at(thumbnail_point(0));
                        },
                        [](const Before& b) {
                          EXPECT_EQ(app().state().playingView, current_view()->logic());
                          EXPECT_EQ(doc().settings.frameCount, b.settings.frameCount);  // the frame count stays
                          EXPECT_EQ(doc().lastFrame.recordSize, title::kTitleRecordSize);
                          // Playing is ended inside the check, so that the next row starts with a
                          // title at rest.
                          press_key(WXK_ESCAPE);  // Stop
                          EXPECT_EQ(app().state().playingView, nullptr);
                        }});
  panel.rows.push_back({"a Light & Color thumbnail dragged onto the title", presets::kThumbPanelId,
                        [] {
                          click_folder(static_cast<int>(FolderKind::Colour));
                          kx::testing::drag(thumbnail_point(2), centre_of(current_view()->canvas()));
                        },
                        [](const Before& b) {
                          EXPECT_EQ(undo_steps(b), 1);
                          EXPECT_NE(rec().surfaceColor, b.record.surfaceColor);
                        },
                        true});

  // The rows work on the Style folder and follow the selection: "Apply" leaves it at 0, "Move
  // Backward" takes it to 1 and "Move Forward" back to 0.
  Section menu{"a thumbnail's context menu (right button)", presets::kThumbPanelId,
               [] { click_folder(static_cast<int>(FolderKind::Style)); }};
  menu.rows.push_back({"\"Apply\"", presets::kCmdApplyPreset, [] { context_menu(0, "Apply"); },
                       [](const Before& b) {
                         EXPECT_EQ(selected(), 0);
                         EXPECT_EQ(undo_steps(b), 1);
                       }});
  // Backward means a higher index: the selection goes along with the thumbnail from 0 to 1.
  menu.rows.push_back({"\"Move Backward\" on the first thumbnail", presets::kCmdMoveBackward,
                       [] { context_menu(0, "Move Backward"); }, [](const Before&) { EXPECT_EQ(selected(), 1); }});
  menu.rows.push_back({"\"Move Forward\" on the second thumbnail", presets::kCmdMoveForward,
                       [] { context_menu(1, "Move Forward"); }, [](const Before&) { EXPECT_EQ(selected(), 0); }});
  // Carries the count from a row's action to its check. Being static, it needs no capture and
  // outlives this function, which returns before any row runs.
  static int before = 0;
  menu.rows.push_back({"\"Insert\" on the second thumbnail", kCmdInsertPreset,
                       [] {
                         before = count();
                         context_menu(1, "Insert");
                       },
                       [](const Before&) {
                         EXPECT_EQ(count(), before + 1);
                         EXPECT_EQ(selected(), 1);
                       }});
  menu.rows.push_back({"\"Delete\" on the second thumbnail, answered Yes", presets::kCmdDeleteThumb,
                       [] {
                         // Counted afresh, so the check does not depend on whether the "Insert"
                         // row succeeded.
                         before = count();
                         // Set before the menu opens, because the question comes up while the
                         // command runs.
                         boxes().answer = engine::kIdYes;
                         context_menu(1, "Delete");
                       },
                       [](const Before&) {
                         // Put back first, so that a failing assertion below cannot leave Yes as
                         // the answer for later rows.
                         boxes().answer = engine::kIdOk;
                         EXPECT_EQ(count(), before - 1);
                         ASSERT_FALSE(boxes().texts.empty());
                         EXPECT_NE(boxes().texts.back().find("permanently remove the thumbnail"), std::string::npos);
                         // The expected question is removed, as the test ends by demanding that no
                         // message is left over.
                         boxes().texts.clear();
                       }});
  menu.rows.push_back({"Shift: \"Apply to PresetShelf\"", kCmdApplyToPresetShelf,
                       [] { context_menu(0, "Apply to PresetShelf", true); },
                       [](const Before&) {
                         const title::TitleRecord* sample = shelf().Current().Sample();
                         ASSERT_NE(sample, nullptr);
                         EXPECT_EQ(sample->face_name(), rec().face_name());
                         EXPECT_EQ(sample->chars, rec().chars);
                       }});
  // Uses the sample that the row before stored from the title.
  menu.rows.push_back({"Shift: \"Get from PresetShelf\"", presets::kCmdGetFromPresetShelf,
                       [] {
                         type_into(frame().titleEdit(), "Other");
                         context_menu(0, "Get from PresetShelf", true);
                       },
                       [](const Before& b) {
                         // The folder's sample title in place of the typed one, the selected style applied to it.
                         ASSERT_NE(shelf().Current().Sample(), nullptr);
                         EXPECT_EQ(rec().chars, shelf().Current().Sample()->chars);
                         // "Other" has five characters, so a count of 5 would mean the typed text
                         // is still there. The sample must therefore have another length.
                         EXPECT_NE(rec().charCount, 5);
                         // The typing counts as well as the preset's change, so at least two steps
                         // are expected.
                         EXPECT_GE(undo_steps(b), 2);
                       }});
  menu.rows.push_back({"Shift: \"Save PresetShelf Files\"", kCmdSavePresetShelf,
                       [] {
                         const fs::path style = fs::path(app().state().presetsFolder) / "Style.kpf";
                         // Dated an hour back so that only a real save can pass: an untouched file
                         // is about 60 minutes old and fails the five-minute limit below. The file
                         // must already exist, since this call throws otherwise.
                         fs::last_write_time(style, fs::file_time_type::clock::now() - std::chrono::hours(1));
                         context_menu(0, "Save PresetShelf Files", true);
                       },
                       [](const Before&) {
                         const fs::path style = fs::path(app().state().presetsFolder) / "Style.kpf";
                         EXPECT_GT(fs::last_write_time(style),
                                   fs::file_time_type::clock::now() - std::chrono::minutes(5));
                       }});

  Section splitters{"the PresetShelf bar's splitters and its close button", presets::kPresetBarId, {}};
  splitters.rows.push_back({"the tree's splitter dragged 40 pixels right", presets::kTreeSplitterId,
                            [] {
                              const wxPoint at = centre_of(&preset_bar().treeSplitter());
                              kx::testing::drag(at, at + wxPoint(40, 0), {.steps = 4});
                            },
                            [](const Before&) {
                              // An absolute width: the tree must start near 100, and 100 + 40
                              // gives 140.
                              EXPECT_NEAR(preset_bar().settings().folderCX, 140, 4);
                              EXPECT_NEAR(preset_bar().tree().GetSize().x, preset_bar().settings().folderCX, 1);
                            }});
  // Static for the same reason as `before`: the action fills them and the check reads them.
  static int height = 0, stored = 0;
  splitters.rows.push_back({"the height splitter dragged 30 pixels up", presets::kHeightSplitterId,
                            [] {
                              height = preset_bar().GetSize().y;
                              stored = preset_bar().settings().presetCY;
                              const wxPoint at = centre_of(&preset_bar().heightSplitter());
                              // Screen y grows downwards, so up is a subtraction. A stored height
                              // of 150 should become 180, give or take 3.
                              kx::testing::drag(at, at - wxPoint(0, 30), {.steps = 4});
                            },
                            [](const Before&) {
                              EXPECT_NEAR(preset_bar().settings().presetCY, stored + 30, 3);
                              EXPECT_NEAR(preset_bar().GetSize().y, height + 30, 3)
                                  << "client " << frame().GetClientWindow()->GetSize().y;
                            }});
  splitters.rows.push_back({"the bar's close button clicked, then View > PresetShelf", presets::kPresetBarId,
                            [] {
                              // The pane's close button sits at the right end of its caption, above the bar.
                              const wxRect bar = preset_bar().GetScreenRect();
                              click_at(wxPoint(bar.GetRight() - 8, bar.y - 10));
                              // Checked midway, since a click that missed the button would leave
                              // the bar shown and the row's final check would pass.
                              EXPECT_FALSE(frame().Aui().GetPane(kPanePresetShelf).IsShown());
                              press_keys({{'v', wxMOD_ALT}});
                              // The menu opens on its first item, so three steps reach the fourth.
                              // An item added, moved or disabled above PresetShelf changes this
                              // number.
                              for (int i = 0; i < 3; ++i) press_key(WXK_DOWN);  // Toolbar, Animation, Location
                              press_key(WXK_RETURN);
                            },
                            [](const Before&) { EXPECT_TRUE(frame().Aui().GetPane(kPanePresetShelf).IsShown()); }});
  return {tree, panel, menu, splitters};
}

// The bar's own windows: the tree, the thumbnails, the two splitters (the attribute page has its table).
std::set<std::pair<int, int>> shelf_controls() {
  std::set<std::pair<int, int>> out;
  // Only direct children count, each as a pair of place and control id.
  for (wxWindow* c : preset_bar().GetChildren())
    if (c != frame().AttributePanel()) out.insert({presets::kPresetBarId, c->GetId()});
  out.insert({presets::kPresetBarId, presets::kPresetBarId});  // the bar itself: its pane's close button
  return out;
}

TEST(ControlsShelfGui, EveryPresetShelfControlDoesWhatItShows) {
  ASSERT_TRUE(start_under_window_manager());
  const std::vector<Section> sections = shelf_sections();
  for (const Section& s : sections) run_section(s);
  EXPECT_TRUE(boxes().texts.empty()) << boxes().texts.front();
  // Every control of the bar is driven by some row, wherever its section reached it.
  std::vector<Section> all = sections;
  // The sections name the tree or the thumbnail panel as their place, while shelf_controls() lists
  // everything under the bar. Without one common place the pairs would not match. The change is
  // made on a copy.
  for (Section& s : all) s.place = presets::kPresetBarId;
  // The result names the controls no row drives, so a new child window of the bar fails here until
  // it gets a row.
  EXPECT_EQ(controls_without_rows(all, shelf_controls(), {}), "");
}

}  // namespace
}  // namespace editor::wxui
