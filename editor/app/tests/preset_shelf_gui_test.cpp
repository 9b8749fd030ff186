// The PresetShelf in the running title editor, started on a copy of the shipped presets: every folder shows
// its items, applying an item of each kind changes the picture and one undo restores it exactly, Get takes
// the folder's sample, the Animation previews play at idle time, and an added item and the bar's sizes come
// back after a restart (a second process of this test) as the profile says.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>

#include <gtk/gtk.h>
#include <wx/evtloop.h>
#include <wx/image.h>

#include <array>
#include <chrono>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include "editor/app/wx/main_frame_wx.h"
#include "editor/app/wx/preset_bar_window_wx.h"
#include "editor/app/wx/title_document_wx.h"
#include "editor/app/wx/title_forge_app_wx.h"
#include "editor/app/wx/title_view_adapter_wx.h"
#include "editor/app/presets/preset_drop.h"
#include "editor/app/tests/gui_harness.h"
#include "editor/app/tests/page_readback.h"
#include "editor/app/tests/program_home.h"
#include "editor/app/wx/clipboard_wx.h"
#include "editor/app/wx/toolkit_ids_wx.h"
#include "editor/presets/animate_folder.h"
#include "engine/support/message_box.h"
#include "platform/testing/test_support.h"

namespace editor::wxui {
namespace {

namespace fs = std::filesystem;

// The first test sets this variable and the second process inherits it, so both runs work on the
// same settings and presets.
constexpr char kHomeVariable[] = "KX_PRESET_SHELF_TEST_HOME";

using gui::boxes;
using gui::pump;
using gui::record_bytes;
using gui::wait_for_picture;

// The variable must be set before this is called, as a path cannot be built from the null that
// getenv returns otherwise. The first test sets it before starting the program, and the restart
// test checks it first.
fs::path home() { return fs::path(std::getenv(kHomeVariable)); }

TitleForgeApp& start_app() { return gui::start_in_home(home()); }

TitleViewAdapter* current_view(TitleForgeApp& a) {
  return dynamic_cast<TitleViewAdapter*>(a.docManager()->GetCurrentView());
}
// The cast to TitleDocument is unchecked and the view is dereferenced, so pass a view already
// known not to be null.
CTitleForgeDoc& doc_of(TitleViewAdapter* v) { return static_cast<TitleDocument*>(v->GetDocument())->core(); }

// A window of the shelf as the X server shows it, cut from a root-window screenshot.
wxImage window_shot(const std::string& name, wxWindow* window) {
  // Pending painting is flushed and the event loop given time first, because the picture is taken
  // from the screen and would otherwise show the window's earlier state. Anything covering the
  // window is captured too.
  window->Update();
  pump(200);
  const auto png = kx::testing::output_path(name);
  EXPECT_EQ(kx::testing::run({"import", "-window", "root", png.string()}).status, 0);
  wxImage shot(png.string(), wxBITMAP_TYPE_PNG);
  EXPECT_TRUE(shot.IsOk());
  return shot.GetSubImage(window->GetScreenRect());
}

// The sizes are compared first so that memcmp stays inside both buffers, which hold three bytes a
// pixel. An alpha channel would not be compared.
bool same_pixels(const wxImage& a, const wxImage& b) {
  return a.GetSize() == b.GetSize() &&
         std::memcmp(a.GetData(), b.GetData(), std::size_t(a.GetWidth()) * std::size_t(a.GetHeight()) * 3) == 0;
}

// Colours in a picture area: a rendered thumbnail has many, an empty cell one.
int colours_in(const wxImage& image, const wxRect& r) {
  std::set<std::uint32_t> seen;
  // GetBottom and GetRight name the last row and column inside the rectangle, so these loops stop
  // one short of it: with y 6 and height 10 they read rows 6 to 14.
  for (int y = r.y; y < r.GetBottom(); ++y)
    for (int x = r.x; x < r.GetRight(); ++x)
      seen.insert(std::uint32_t(image.GetRed(x, y)) << 16 | std::uint32_t(image.GetGreen(x, y)) << 8 |
                  image.GetBlue(x, y));
  return static_cast<int>(seen.size());
}

CPresetBar& bar() { return *CPresetBar::Current(); }
presets::CThumbWnd& shelf() { return bar().panel().logic(); }

// Selecting the tree item lets the bar react as it does for a user, and the shelf must then report
// the same folder. The ASSERT leaves this function alone, so the caller carries on after a
// failure.
void select_folder(int folder) {
  bar().tree().SelectItem(bar().tree().ItemOfFolder(folder));
  pump(100);
  ASSERT_EQ(shelf().CurrentFolder(), folder);
}

// Client coordinates of a cell's middle, counted row by row. With 3 columns, index 4 is column 1
// of row 1, so x is one and a half cell widths and y one and a half cell heights, less the scroll
// position.
wxPoint cell_centre(int index) {
  presets::CThumbWnd& s = shelf();
  return wxPoint((index % s.Columns()) * s.CellWidth() + s.CellWidth() / 2,
                 (index / s.Columns()) * s.CellHeight() + s.CellHeight() / 2 - s.Current().ScrollPos());
}

// The event goes straight to the window's handler and is handled before this returns. The real
// pointer does not move, so the result does not depend on what covers the window.
void mouse(wxWindow* w, wxEventType type, wxPoint p, bool shift = false) {
  wxMouseEvent e(type);
  e.SetPosition(p);
  e.SetShiftDown(shift);
  e.SetEventObject(w);
  w->GetEventHandler()->ProcessEvent(e);
}

void send_command(TitleForgeApp& a, int command) {
  wxCommandEvent e(wxEVT_MENU, ToolkitCommandId(command));
  a.mainFrame()->GetEventHandler()->ProcessEvent(e);
}

// The offsets where two stored records differ, for the failure message.
std::string differences(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  // Covers the length the two records share; extra bytes at the end of the longer one are not
  // listed.
  std::string out;
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
    if (a[i] != b[i]) out += std::to_string(i) + " ";
  return out;
}

// Counts in the shipped file and not in the copy the program works on, so the number stays a fixed
// reference after items have been added.
int shipped_count(int folder) {
  return gui::preset_file_count(gui::shipped_presets() / presets::kFolderInfo[folder].fileName);
}

void EveryFolderShowsItsShippedPresets() {
  wxWindow* panel = &bar().panel();
  for (int folder = 0; folder < presets::kFolderCount; ++folder) {
    SCOPED_TRACE(presets::kFolderInfo[folder].fileName);
    select_folder(folder);
    EXPECT_EQ(shelf().Current().Count(), shipped_count(folder));
    // The count above would also agree if both sides were empty, so a minimum is asked for as
    // well.
    EXPECT_GE(shelf().Current().Count(), 3);
    pump(300);
    const wxImage shot = window_shot("folder" + std::to_string(folder) + ".png", panel);
    // Cells are measured from the client area, the screenshot from the window's outer corner. This
    // offset, the border between them, converts one to the other.
    const wxPoint offset = panel->ClientToScreen(wxPoint(0, 0)) - panel->GetScreenPosition();
    for (int i = 0; i < shelf().Current().Count(); ++i) {
      const wxPoint c = cell_centre(i);
      // Cells are laid out row by row, so once one reaches below the client area the later ones do
      // too, and the loop can stop.
      if (c.y + shelf().CellHeight() / 2 > panel->GetClientSize().y) break;  // below the visible rows
      const wxRect picture(c.x - shelf().CellWidth() / 2 + 6 + offset.x, c.y - shelf().CellHeight() / 2 + 6 + offset.y,
                           shelf().Current().ThumbWidth(),
                           std::min(shelf().Current().ThumbHeight(), shot.GetHeight() - 8));
      EXPECT_GT(colours_in(shot, picture), 8) << "item " << i;
    }
  }
}

// Folder and item are indexes into the tree and into that folder's thumbnails. The name labels
// failures and, where pictures are saved, their files.
struct KindCase {
  int folder;
  int item;
  const char* name;
};

// For each case the stored record and the canvas picture are taken before the preset, after it and
// after one undo. The first and last must match byte for byte and pixel for pixel, so each case
// starts from the same title.
void ApplyingEachKindChangesThePictureAndOneUndoRestoresIt(TitleForgeApp& a) {
  TitleViewAdapter* view = current_view(a);
  ASSERT_NE(view, nullptr);
  CTitleForgeDoc& doc = doc_of(view);
  const KindCase cases[] = {{0, 1, "gallery"}, {1, 1, "animation"}, {2, 2, "style"},     {3, 0, "colour"},
                            {4, 0, "texture"}, {5, 1, "camera"},    {6, 2, "background"}};
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.name);
    select_folder(c.folder);
    pump(200);
    const auto before = record_bytes(*doc.current);
    const wxImage shotBefore = gui::screenshot(std::string(c.name) + "_before.png", view->canvas());
    // The count is read before the double click, so that the wait below looks for a picture
    // presented after it and does not accept the one already on the canvas.
    int presents = view->canvas()->presents();
    // A double click on the thumbnail applies it to the active title.
    mouse(&bar().panel(), wxEVT_LEFT_DCLICK, cell_centre(c.item));
    EXPECT_EQ(shelf().Current().Selected(), c.item);
    // A preset can start playback. It is stopped and taken back to the first frame, because a
    // moving picture could not be compared with the still one taken before.
    if (a.state().playingView != nullptr) {
      send_command(a, kCmdStop);
      send_command(a, kCmdFirstFrame);
    }
    ASSERT_TRUE(wait_for_picture(view, presents));
    EXPECT_NE(record_bytes(*doc.current), before);
    const wxImage shotAfter = gui::screenshot(std::string(c.name) + "_after.png", view->canvas());
    const int area = shotAfter.GetWidth() * shotAfter.GetHeight();
    // More than one pixel in a hundred must change: on a canvas of 400 by 300 that is over 1200
    // pixels.
    EXPECT_GT(gui::differing_pixels(shotBefore, shotAfter), area / 100);

    presents = view->canvas()->presents();
    send_command(a, kFrameworkUndo);
    // The result of this wait is not checked; the record and picture comparisons that follow
    // decide whether the undo worked.
    wait_for_picture(view, presents, 3000);
    EXPECT_TRUE(record_bytes(*doc.current) == before) << differences(record_bytes(*doc.current), before);
    const wxImage shotUndone = gui::screenshot(std::string(c.name) + "_undone.png", view->canvas());
    EXPECT_TRUE(same_pixels(shotBefore, shotUndone));
  }
  // The streamed text is evaluated when the check fails, so front() is not reached on an empty
  // list.
  EXPECT_TRUE(boxes().texts.empty()) << boxes().texts.front();
}

void GetTakesTheFoldersSampleAndItsItem(TitleForgeApp& a) {
  TitleViewAdapter* view = current_view(a);
  CTitleForgeDoc& doc = doc_of(view);
  select_folder(2);
  // A single press and release selects the thumbnail without applying it. The record is copied
  // after this, so the later comparison covers the Get command alone.
  mouse(&bar().panel(), wxEVT_LEFT_DOWN, cell_centre(1));
  mouse(&bar().panel(), wxEVT_LEFT_UP, cell_centre(1));
  ASSERT_EQ(shelf().Current().Selected(), 1);
  const auto before = record_bytes(*doc.current);
  send_command(a, presets::kCmdGetFromPresetShelf);
  pump(300);
  EXPECT_EQ(doc.current->charCount, 2);  // the Style folder's sample says "Aa"
  EXPECT_EQ(doc.current->edgeStyle, title::kEdgeFlat);
  EXPECT_EQ(a.mainFrame()->titleEdit()->GetValue(), "Aa");
  // One undo step for the whole of it.
  send_command(a, kFrameworkUndo);
  EXPECT_EQ(record_bytes(*doc.current), before);
}

// Every kind of preset, and its undo and redo, leaves the page showing the title: a stale page would write
// its old values back at the next Enter.
void PresetsUndoAndRedoRefreshThePage(TitleForgeApp& a) {
  TitleViewAdapter* view = current_view(a);
  CTitleForgeDoc& doc = doc_of(view);
  gui::show_attribute_page(*a.mainFrame());
  ASSERT_TRUE(bar().AttribPageShown());
  const AttributePagePanel& page = *a.mainFrame()->AttributePanel();
  // The animation folder, index 1, is not among these cases.
  const KindCase cases[] = {{2, 2, "style"},   {3, 0, "colour"},     {5, 1, "camera"},
                            {4, 0, "texture"}, {6, 2, "background"}, {0, 1, "gallery"}};
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.name);
    select_folder(c.folder);
    // Taken anew for every case, since each one ends with a redo and leaves its preset in the
    // title for the next to build on.
    const auto before = record_bytes(*doc.current);
    mouse(&bar().panel(), wxEVT_LEFT_DCLICK, cell_centre(c.item));
    pump(300);
    ASSERT_NE(record_bytes(*doc.current), before);
    EXPECT_EQ(gui::page_mismatches(page, a.mainFrame()->Bars(), *doc.current), "");
    if (c.folder == 2) {
      // Enter in the extrusion edit keeps the preset's depth.
      const double extrusion = doc.current->extrusion;
      // The edit shows whole hundredths, 1.75 as 175. Enter writes the edit back, so a page still
      // showing the former title would overwrite the preset's depth here.
      auto* edit = dynamic_cast<wxTextCtrl*>(page.control(1011));
      ASSERT_NE(edit, nullptr);
      edit->SetFocus();
      wxCommandEvent enter(wxEVT_TEXT_ENTER, 1011);
      enter.SetEventObject(edit);
      edit->GetEventHandler()->ProcessEvent(enter);
      EXPECT_EQ(doc.current->extrusion, extrusion);
    }
    kx::testing::run(
        {"import", "-window", "root", kx::testing::output_path(std::string("page_after_") + c.name + ".png").string()});
    send_command(a, kFrameworkUndo);
    pump(200);
    EXPECT_EQ(record_bytes(*doc.current), before);
    EXPECT_EQ(gui::page_mismatches(page, a.mainFrame()->Bars(), *doc.current), "") << "after undo";
    send_command(a, kFrameworkRedo);
    pump(200);
    EXPECT_NE(record_bytes(*doc.current), before);
    EXPECT_EQ(gui::page_mismatches(page, a.mainFrame()->Bars(), *doc.current), "") << "after redo";
  }
  EXPECT_TRUE(boxes().texts.empty()) << boxes().texts.front();
}

// The page sits inside the bar, under the tree and the panel, and adds its height to the bar; its "Add"
// button adds to the folder the tree shows.
void ThePageLivesInTheBarAndSharesItsFolder(TitleForgeApp& a) {
  CMainFrame& frame = *a.mainFrame();
  // The preceding step leaves the page shown. It is hidden first so that the tree and bar heights
  // measured below are those without the page.
  gui::show_attribute_page(frame, false);
  wxWindow* page = bar().AttribPage();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->GetParent(), &bar());
  EXPECT_FALSE(page->IsShown());
  const int treeHeight = bar().tree().GetSize().y, barHeight = bar().GetSize().y;
  const int presetCY = bar().settings().presetCY;
  kx::testing::run({"import", "-window", "root", kx::testing::output_path("bar_page_hidden.png").string()});

  gui::show_attribute_page(frame, true);
  ASSERT_TRUE(page->IsShownOnScreen());
  EXPECT_FALSE(bar().settings().attribHide);
  EXPECT_EQ(bar().tree().GetSize().y, treeHeight);
  // The page's height is added to the bar and not taken from the tree: a bar of 150 with a page of
  // 120 becomes 274, the last 4 pixels being the gap. The stored presetCY leaves the page out, as
  // the next check shows.
  EXPECT_EQ(bar().GetSize().y, barHeight + page->GetBestSize().y + 4);
  EXPECT_EQ(bar().settings().presetCY, presetCY);
  const wxRect p = page->GetScreenRect(), panel = bar().panel().GetScreenRect(), b = bar().GetScreenRect();
  EXPECT_GE(p.y, panel.GetBottom());
  EXPECT_TRUE(b.Contains(p)) << p.x << "," << p.y << " " << p.width << "x" << p.height;

  select_folder(5);
  // Choosing a folder also switches the attribute page; folder 5, the camera presets, goes with
  // page 135.
  EXPECT_EQ(frame.Bars().currentPage, 135);
  const int count = shelf().Current().Count();
  auto* add = dynamic_cast<wxButton*>(frame.AttributePanel()->control(1130));
  ASSERT_NE(add, nullptr);
  ASSERT_TRUE(add->IsShownOnScreen());
  wxCommandEvent click(wxEVT_BUTTON, 1130);
  click.SetEventObject(add);
  add->GetEventHandler()->ProcessEvent(click);
  pump(200);
  EXPECT_EQ(shelf().CurrentFolder(), 5);
  EXPECT_EQ(shelf().Current().Count(), count + 1);
  kx::testing::run({"import", "-window", "root", kx::testing::output_path("bar_page_shown.png").string()});

  // The page has to be hidden again at the end, because the bar heights checked later and the
  // attribhide value of 1 in the profile count on it.
  gui::show_attribute_page(frame, false);
  EXPECT_FALSE(page->IsShown());
  EXPECT_EQ(bar().GetSize().y, barHeight);
  EXPECT_TRUE(bar().settings().attribHide);
}

// At the bar's first height the tree shows whole labels in its width and a scroll bar that stays on screen.
void TheTreeAtTheDefaultSizeShowsWholeLabelsAndAScrollBar() {
  CFolderTree& tree = bar().tree();
  // Holds until a splitter is dragged, so this step has to come before ChangeWhatARestartMustKeep.
  EXPECT_EQ(bar().settings().presetCY, presets::kMinBarHeight);
  EXPECT_EQ(tree.GetSize().x, bar().settings().folderCX);
  const int width = tree.GetClientSize().x;
  EXPECT_LT(width, tree.GetSize().x - 6);  // the scroll bar takes its room
  for (int folder = 0; folder < presets::kFolderCount; ++folder) {
    // An item scrolled out of view has no bounding rectangle, so each one is brought into view
    // first. The last argument of GetBoundingRect asks for the label alone, without the rest of
    // the row.
    tree.ScrollTo(tree.ItemOfFolder(folder));
    pump(50);
    wxRect r;
    ASSERT_TRUE(tree.GetBoundingRect(tree.ItemOfFolder(folder), r, true));
    EXPECT_LE(r.GetRight(), width) << tree.GetItemText(tree.ItemOfFolder(folder));
  }
  EXPECT_FALSE(gtk_scrolled_window_get_overlay_scrolling(GTK_SCROLLED_WINDOW(tree.GetHandle())));
  kx::testing::run({"import", "-window", "root", kx::testing::output_path("tree_default.png").string()});
}

// What the view's drop target does with the panel's drag data: the selected item applies to that view.
void ADroppedThumbnailAppliesWhereItDrops(TitleForgeApp& a) {
  TitleViewAdapter* view = current_view(a);
  CTitleForgeDoc& doc = doc_of(view);
  select_folder(3);
  mouse(&bar().panel(), wxEVT_LEFT_DOWN, cell_centre(1));
  mouse(&bar().panel(), wxEVT_LEFT_UP, cell_centre(1));
  const title::HsbColor before = doc.current->surfaceColor;
  const std::uint32_t identity = bar().panel().dragIdentity();
  // A block carrying another identity than the panel's own must be refused and leave the title as
  // it was; the same call with the right identity then succeeds.
  EXPECT_FALSE(DropPresetBlock(*view->logic(), PresetDragBlock(identity + 1000)));
  EXPECT_EQ(doc.current->surfaceColor, before);
  const int presents = view->canvas()->presents();
  ASSERT_TRUE(DropPresetBlock(*view->logic(), PresetDragBlock(identity)));
  // Hue, saturation and brightness of item 1 in the shipped colour folder. Editing that preset
  // means changing these numbers as well.
  EXPECT_EQ(doc.current->surfaceColor, (title::HsbColor{210, 200, 240}));
  EXPECT_TRUE(wait_for_picture(view, presents));
  send_command(a, kFrameworkUndo);
  EXPECT_EQ(doc.current->surfaceColor, before);
}

// Context menu 158: the first sub-menu, and the second one that Shift asks for.
void TheContextMenuHasItsTexts() {
  // Turns a sub-menu into strings, each with the label and the command number mapped back from the
  // toolkit's id, and a dash for a separator. The caller owns the menu that is built, hence the
  // unique_ptr.
  auto labels = [](int sub) {
    std::unique_ptr<wxMenu> menu(CThumbPanelWindow::BuildContextMenu(sub));
    std::vector<std::string> out;
    for (const wxMenuItem* item : menu->GetMenuItems())
      out.push_back(item->IsSeparator()
                        ? "-"
                        : item->GetItemLabel().utf8_string() + " " + std::to_string(FrameworkCommandId(item->GetId())));
    return out;
  };
  EXPECT_EQ(labels(0), (std::vector<std::string>{"&Apply 32825", "-", "Move &Forward 32826", "Move &Backward 32827",
                                                 "-", "&Insert 32813", "&Delete 32814"}));
  EXPECT_EQ(labels(1), (std::vector<std::string>{"Apply to &PresetShelf 32815", "&Get from PresetShelf 32818", "-",
                                                 "&Save PresetShelf Files 32817"}));

  // Highlighting an item shows its hint in the main frame's message pane.
  const std::pair<int, const char*> hints[] = {
      {32825, "Apply the selected thumbnail's attribute to the active title"},
      {32813, "Insert a thumbnail before the selected thumbnail with the active title's settings"},
      {32818, "Get the current setting from the PresetShelf"},
      {32817, "Save the PresetShelf files"},
  };
  for (const auto& [id, hint] : hints) {
    std::unique_ptr<wxMenu> menu(CThumbPanelWindow::BuildContextMenu(id == 32825 || id == 32813 ? 0 : 1));
    wxMenuEvent highlight(wxEVT_MENU_HIGHLIGHT, ToolkitCommandId(id), menu.get());
    bar().panel().GetEventHandler()->ProcessEvent(highlight);
    EXPECT_EQ(TitleForgeApp::Get().mainFrame()->GetStatusBar()->GetStatusText(0), hint) << id;
  }
  // Closing the menu must put the idle text back; otherwise the last hint would stay in the pane.
  wxMenuEvent closed(wxEVT_MENU_CLOSE, 0, nullptr);
  bar().panel().GetEventHandler()->ProcessEvent(closed);
  EXPECT_EQ(TitleForgeApp::Get().mainFrame()->GetStatusBar()->GetStatusText(0), "For Help, press F1");
}

void TheAnimationPreviewsPlayWhileIdle(TitleForgeApp& a) {
  select_folder(1);
  CThumbPanelWindow& panel = bar().panel();
  panel.SetFocus();
  // The focus event is also sent by hand, so that the panel's handler runs even if the window
  // system does not give the window the focus.
  wxFocusEvent focus(wxEVT_SET_FOCUS, panel.GetId());
  focus.SetEventObject(&panel);
  panel.GetEventHandler()->ProcessEvent(focus);
  ASSERT_EQ(a.state().previewPanel, &panel);
  // The cast relies on folder 1 being selected, whose items are animations. The reference is used
  // while that folder stays current.
  const auto& item = static_cast<const presets::AnimationItem&>(*shelf().Current().Item(0));
  const int frames = panel.previewFrames();
  const wxImage first = window_shot("preview_first.png", &panel);
  // The frame number cycles, so it is watched while the previews play rather than read once at the end.
  bool moved = false;
  // Fifteen rounds of 100 ms give the previews about a second and a half, in which more than five
  // frames must be drawn.
  for (int i = 0; i < 15; ++i) {
    pump(100);
    moved = moved || item.currentFrame != 0;
  }
  EXPECT_GT(panel.previewFrames(), frames + 5);
  EXPECT_TRUE(moved);
  const wxImage later = window_shot("preview_later.png", &panel);
  EXPECT_GT(gui::differing_pixels(first, later), 50);
  // Another folder stops them.
  select_folder(0);
  EXPECT_EQ(a.state().previewPanel, nullptr);
}

// Adds the current look to the Style folder (Insert from the context menu's command) and moves both
// splitters.
void ChangeWhatARestartMustKeep(TitleForgeApp& a) {
  TitleViewAdapter* view = current_view(a);
  CTitleForgeDoc& doc = doc_of(view);
  // Written directly into the title, without an undo step. The value marks the inserted preset,
  // and 1.75 has an exact binary form, so it can be recognised after being stored and read back.
  doc.current->extrusion = 1.75;
  select_folder(2);
  const int count = shelf().Current().Count();
  // Insert puts the new thumbnail before the selected one. With item 0 selected it becomes item 0,
  // which is where the restart test looks for it.
  mouse(&bar().panel(), wxEVT_LEFT_DOWN, cell_centre(0));
  mouse(&bar().panel(), wxEVT_LEFT_UP, cell_centre(0));
  wxCommandEvent insert(wxEVT_MENU, ToolkitCommandId(kCmdInsertPreset));
  bar().panel().GetEventHandler()->ProcessEvent(insert);
  EXPECT_EQ(shelf().Current().Count(), count + 1);

  // The tree splitter 40 pixels to the right, the bar 30 pixels higher.
  CSplitterBar& tree = bar().treeSplitter();
  const int treeWidth = bar().tree().GetSize().x;
  const wxRect t = tree.GetScreenRect();
  tree.BeginDrag();
  // DragTo takes a screen position. Starting from the splitter's middle makes the movement exactly
  // 40 pixels, the amount folderCX must grow by.
  tree.DragTo(t.x + t.width / 2 + 40);
  tree.EndDrag();
  EXPECT_EQ(bar().settings().folderCX, treeWidth + 40);
  CSplitterBar& height = bar().heightSplitter();
  EXPECT_TRUE(height.IsShown());
  const int barHeight = bar().GetSize().y;
  const wxRect h = height.GetScreenRect();
  height.BeginDrag();
  // A smaller y is further up the screen, so 30 less makes the bar 30 pixels taller. With the page
  // hidden, presetCY and the bar's height are the same number.
  height.DragTo(h.y + h.height / 2 - 30);
  height.EndDrag();
  pump(300);
  EXPECT_EQ(bar().settings().presetCY, barHeight + 30);
  EXPECT_EQ(bar().GetSize().y, barHeight + 30);

  // The band is found and dragged by the pointer itself: 20 pixels more.
  const wxRect band = height.GetScreenRect();
  const int x = band.x + band.width / 2, y = band.y + band.height / 2;
  // Works through the X server, unlike the drags above, so it also shows that the band can be hit
  // where it lies on the screen. The arguments are taken by value because the program name is put
  // in front of them.
  auto pointer = [](std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    EXPECT_EQ(kx::testing::run(args).status, 0);
    pump(150);
  };
  pointer({"mousemove", std::to_string(x), std::to_string(y)});
  pointer({"mousedown", "1"});
  pointer({"mousemove", std::to_string(x), std::to_string(y - 10)});
  pointer({"mousemove", std::to_string(x), std::to_string(y - 20)});
  pointer({"mouseup", "1"});
  pump(300);
  EXPECT_EQ(bar().settings().presetCY, barHeight + 50);
  EXPECT_EQ(bar().GetSize().y, barHeight + 50);
}

// Reads the profile with Python's configparser, so the check does not lean on the program's own
// reader. That parser turns key names into lower case, which is why the callers ask for foldercx
// and presetcy. A missing section makes the script fail, and the status check reports it.
std::map<std::string, std::string> profile_section(const std::string& section) {
  const fs::path ini = home() / "settings" / "titleforge.INI";
  const std::string script =
      "import configparser, sys\n"
      "p = configparser.RawConfigParser(strict=False)\n"
      "p.read(sys.argv[1])\n"
      "for k, v in p.items(sys.argv[2]): print(k + '=' + v)\n";
  const auto r = kx::testing::run({"python3", "-c", script, ini.string(), section});
  EXPECT_EQ(r.status, 0) << r.output;
  std::map<std::string, std::string> out;
  std::istringstream lines(r.output);
  for (std::string line; std::getline(lines, line);)
    if (auto eq = line.find('='); eq != std::string::npos) out[line.substr(0, eq)] = line.substr(eq + 1);
  return out;
}

// The steps share one running program and depend on their order: default sizes first, then the
// presets, and last the changes a restart must keep. An ASSERT inside a helper ends that helper
// alone, so HasFatalFailure is asked between steps to end the test.
TEST(PresetShelfGui, ShippedPresetsApplyUndoPreviewAndSurviveARestart) {
  const fs::path dir = gui::make_program_home("preset_shelf_home");
  setenv(kHomeVariable, dir.c_str(), 1);

  TitleForgeApp& a = start_app();
  ASSERT_NE(CPresetBar::Current(), nullptr);
  // The user's own copy of the shipped presets, which stay as shipped.
  EXPECT_EQ(a.state().presetsFolder, (dir / "settings" / "Presets").string() + "/");
  TitleViewAdapter* view = current_view(a);
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(wait_for_picture(view, 0));

  TheTreeAtTheDefaultSizeShowsWholeLabelsAndAScrollBar();
  EveryFolderShowsItsShippedPresets();
  if (HasFatalFailure()) return;
  ApplyingEachKindChangesThePictureAndOneUndoRestoresIt(a);
  if (HasFatalFailure()) return;
  GetTakesTheFoldersSampleAndItsItem(a);
  if (HasFatalFailure()) return;
  PresetsUndoAndRedoRefreshThePage(a);
  if (HasFatalFailure()) return;
  ThePageLivesInTheBarAndSharesItsFolder(a);
  if (HasFatalFailure()) return;
  ADroppedThumbnailAppliesWhereItDrops(a);
  if (HasFatalFailure()) return;
  TheContextMenuHasItsTexts();
  TheAnimationPreviewsPlayWhileIdle(a);
  if (HasFatalFailure()) return;
  ChangeWhatARestartMustKeep(a);
  if (HasFatalFailure()) return;
  // The sizes are copied while the windows still exist; after the program has stopped there is
  // nothing left to measure.
  const wxSize panelSize = bar().panel().GetClientSize();
  const int folderCX = bar().settings().folderCX, presetCY = bar().settings().presetCY;
  // The program ends as its window ends it: the exit work writes the profile.
  kx::testing::stop_wx_app();

  // What the first run left in the profile, read by another program.
  auto shelfKeys = profile_section("PresetShelf");
  // Despite their names, columns and rows hold the panel's client width and height in pixels. A
  // key absent from the profile reads as an empty string here and fails the comparison.
  EXPECT_EQ(shelfKeys["columns"], std::to_string(panelSize.x));
  EXPECT_EQ(shelfKeys["rows"], std::to_string(panelSize.y));
  auto barKeys = profile_section("PresetBar");
  EXPECT_EQ(barKeys["foldercx"], std::to_string(folderCX));
  EXPECT_EQ(barKeys["presetcy"], std::to_string(presetCY));
  EXPECT_EQ(barKeys["attribhide"], "1");

  // The second start, in a process of its own.
  setenv(
      "KX_PRESET_SHELF_EXPECT",
      (barKeys["foldercx"] + " " + barKeys["presetcy"] + " " + shelfKeys["columns"] + " " + shelfKeys["rows"]).c_str(),
      1);
  // Runs this same test binary again, which gives the program a fresh start. The restart test is
  // disabled in ordinary runs, so the second flag is needed besides the filter.
  const auto second = kx::testing::run({fs::read_symlink("/proc/self/exe").string(),
                                        "--gtest_filter=PresetShelfGuiRestart.*", "--gtest_also_run_disabled_tests"});
  EXPECT_EQ(second.status, 0) << second.output;
  // A skipped test also ends with status 0 but is not counted as passed, so this line makes sure
  // that the restart test really ran.
  EXPECT_NE(second.output.find("[  PASSED  ] 1 test"), std::string::npos) << second.output;
}

// The second start of the test above; it skips when run on its own.
TEST(PresetShelfGuiRestart, DISABLED_KeepsTheAddedItemAndTheSizes) {
  if (std::getenv(kHomeVariable) == nullptr || std::getenv("KX_PRESET_SHELF_EXPECT") == nullptr)
    GTEST_SKIP() << "started by PresetShelfGui";
  int folderCX = 0, presetCY = 0, columns = 0, rows = 0;
  // The order must match the string built by the first test: foldercx, presetcy, columns, rows.
  std::istringstream(std::getenv("KX_PRESET_SHELF_EXPECT")) >> folderCX >> presetCY >> columns >> rows;
  TitleForgeApp& a = start_app();
  ASSERT_NE(CPresetBar::Current(), nullptr);
  ASSERT_TRUE(wait_for_picture(current_view(a), 0));
  pump(300);
  EXPECT_EQ(bar().settings().folderCX, folderCX);
  EXPECT_EQ(bar().tree().GetSize().x, folderCX);
  // The bar is exactly presetCY high because the profile was left with the page hidden; a shown
  // page would add its own height.
  EXPECT_EQ(bar().GetSize().y, presetCY);
  EXPECT_EQ(bar().panel().GetClientSize(), wxSize(columns, rows));
  select_folder(2);
  // The shipped items plus the one inserted before the restart.
  ASSERT_EQ(shelf().Current().Count(), shipped_count(2) + 1);
  const auto& added = static_cast<const presets::StyleItem&>(*shelf().Current().Item(0));
  EXPECT_DOUBLE_EQ(added.shape.extrusion, 1.75);
}

}  // namespace
}  // namespace editor::wxui
