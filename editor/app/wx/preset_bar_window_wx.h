// CPresetBar on screen: the docked PresetShelf bar (window kPresetBarId) holding the folder tree
// (kFolderTreeId), the thumbnail panel (kThumbPanelId), the splitter between them (kTreeSplitterId), the
// splitter on the edge that faces the documents (kHeightSplitterId) and, when shown, the attribute page. It keeps its
// sizes in "PresetBar", offers them to the frame's docking manager, and tells the frame when the folder changes. The
// layout arithmetic is editor/presets/preset_bar_layout.h; this file moves the windows.
//
//   auto* bar = new CPresetBar(frame, state, statusBar);   // the frame docks it as its PresetShelf pane
//   CPresetBar::Current()->panel().logic()         // the panel the documents' preset commands use
#pragma once

#include <wx/treectrl.h>
#include <wx/window.h>

#include <functional>

#include "editor/app/wx/preset_shelf_window_wx.h"
#include "editor/presets/preset_bar_layout.h"
#include "editor/view/app_state.h"

class wxAuiManager;

namespace editor::wxui {

class CSplitterBar;

// The folder tree: folders by their names, "More" holding the attribute folders. Whenever it gets the
// keyboard focus it passes it on to the thumbnail panel.
class CFolderTree : public wxTreeCtrl {
 public:
  CFolderTree(wxWindow* parent, wxWindow* focusTarget);
  // The folder of a tree item; -1 for "More" and unknown items.
  int FolderOfItem(const wxTreeItemId& item) const;
  wxTreeItemId ItemOfFolder(int folder) const;
  // A font at which every label is whole in a tree `width` pixels wide (not below 7 points).
  void FitLabels(int width);

 private:
  struct Entry {
    int stringId;
    int folder;
    wxTreeItemId item;
  };
  bool AddItem(int stringId, const char* text, int parentStringId, int folder);
  int text_width(const wxString& text, const wxFont& font) const;
  std::vector<Entry> entries_;
  wxWindow* focusTarget_;
  wxFont baseFont_;
  int fittedWidth_ = 0;
};

class CPresetBar : public wxWindow {
 public:
  CPresetBar(wxWindow* frame, AppState& app, engine::ProgressStatusBar& status);
  ~CPresetBar() override;

  // The bar of the main frame, while it exists.
  static CPresetBar* Current();

  CThumbPanelWindow& panel() { return *panel_; }
  CFolderTree& tree() { return *tree_; }
  CSplitterBar& treeSplitter() { return *treeSplitter_; }
  CSplitterBar& heightSplitter() { return *heightSplitter_; }
  const presets::PresetBarSettings& settings() const { return settings_; }

  // The attribute page shown along the bottom (nullptr: none); the bar becomes its parent.
  void SetAttribPage(wxWindow* page);
  wxWindow* AttribPage() const { return page_; }
  // kCmdAttributePage: "AttribHide" becomes the opposite, and the bar grows or shrinks by the page.
  void ShowAttribPage(bool show);
  bool AttribPageShown() const { return page_ != nullptr && !settings_.attribHide; }
  // Runs a change of the frame's docking layout (a saved layout loaded) that may place the pane but not
  // size it: the sizes it passes through are not the user's, and the pane ends at the bar's own size.
  void KeepSizeThrough(const std::function<void()>& change);
  // Lays out the children for the client size.
  void RecalcLayout();
  // Called after every folder change with the new folder (the frame chooses its page).
  void SetFolderListener(std::function<void(int)> listener) { folderListener_ = std::move(listener); }

  // The size the docking layout gives the bar, and the pane's settings for it.
  presets::Size CalcDynamicLayout(const presets::DynamicLayoutRequest& request);
  // What the bar asks of the docking manager where it is docked now (the frame's width, "PresetCY").
  wxSize DockedSize();
  presets::BarDock Dock() const;

  // The splitters' notifications: the limits at the start of a drag and its result (screen coordinates).
  presets::DragLimits OnSplitterBegin(int id);
  void OnSplitterEnd(int id, int position);

 private:
  void on_size(wxSizeEvent&);
  void on_tree_selection(wxTreeEvent&);
  wxAuiManager* manager();
  // The docked pane takes the bar's height as its size now.
  void resize_pane();
  // The page and its gap, which the bar adds to "PresetCY" while the page is shown: the tree and the
  // panel keep their height.
  int page_extra() const;
  // The bar's screen rectangle without the page's part, as the height splitter measures "PresetCY".
  RECT shelf_rect() const;
  // The host frame's documents, which the height splitter keeps in sight: on the frame's client area (its
  // size is known before the frame has a place on screen), or on screen for a drag.
  RECT documents_area(bool on_screen = false) const;

  AppState& app_;
  presets::PresetBarSettings settings_;
  CThumbPanelWindow* panel_ = nullptr;
  CFolderTree* tree_ = nullptr;
  CSplitterBar* treeSplitter_ = nullptr;
  CSplitterBar* heightSplitter_ = nullptr;
  wxWindow* page_ = nullptr;
  std::function<void(int)> folderListener_;
  bool resizing_ = false;
};

class CTrackingBand;

// A splitter of the bar: dragged with the left button, it reports the start and the end of the drag to the
// bar, which sets the limits and applies the result. While it is dragged a band shows where it would go.
class CSplitterBar : public wxWindow {
 public:
  CSplitterBar(CPresetBar* bar, int id, bool vertical);
  bool vertical() const { return vertical_; }
  bool dragging() const { return drag_.Dragging(); }
  bool BandShown() const;
  wxRect BandRect() const;  // on the screen

  // The drag as the mouse does it, in screen coordinates along the moving axis.
  void BeginDrag();
  void DragTo(int screenPosition);
  void EndDrag();

 private:
  void on_paint(wxPaintEvent&);
  void on_mouse(wxMouseEvent&);
  int centre() const;
  void show_band();

  CPresetBar* bar_;
  bool vertical_;
  presets::SplitterDrag drag_;
  CTrackingBand* band_ = nullptr;
};

}  // namespace editor::wxui
