#include "gallery/treasure/folder_tree_ctrl_wx.h"

#include <wx/artprov.h>
#include <wx/dataobj.h>
#include <wx/dnd.h>
#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "gallery/galwin.h"
#include "gallery/treasure/command_ids.h"
#include "gallery/treasure/host_calls.h"
#include "gallery/treasure/treasure_frame_wx.h"
#include "gallery/treasure/treasure_formats.h"
#include "gallery/treasure/treasure_strings.h"
#include "gallery/treasure/gallery_file_dialog_wx.h"

namespace treasure {

namespace {

wxDragResult drag_result(int effect) { return effect == 2 ? wxDragMove : effect == 1 ? wxDragCopy : wxDragNone; }

}  // namespace

// Gallery items and files dropped on a folder. The toolkit hands over one format per drop, so the
// target takes the internal form (whose root record carries the header too) or a file list; while a
// drag of this process runs, its header shows the rules before the drop.
class FolderTreeCtrl::DropTarget : public wxDropTarget {
 public:
  explicit DropTarget(FolderTreeCtrl* tree) : tree_(tree) {
    auto* data = new wxDataObjectComposite();
    internal_ = new wxCustomDataObject(wxDataFormat(kFormatInternal));
    files_ = new wxFileDataObject();
    data->Add(internal_, true);
    data->Add(files_);
    composite_ = data;
    SetDataObject(data);
  }
  wxDragResult OnEnter(wxCoord x, wxCoord y, wxDragResult def) override {
    tree_->logic_->set_no_sel_change(true);
    header_known_ = false;
    if (const auto* h = local_drag_header()) header_known_ = ReadTreasureHeader(header_, *h);
    return OnDragOver(x, y, def);
  }
  wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult def) override {
    effect_ = evaluate(x, y);
    // With Shift held the toolkit offers nothing but a move. A copy is then given as a move: the
    // items land the same, and a source that may not delete them keeps them (it tests its own rights).
    if (effect_ == 1 && def == wxDragMove && header_known_) return wxDragMove;
    return drag_result(effect_);
  }
  void OnLeave() override {
    tree_->logic_->set_no_sel_change(false);
    highlight(wxTreeItemId());
  }
  bool OnDrop(wxCoord, wxCoord) override {
    const wxDataFormat f = GetMatchingPair();
    const bool take = effect_ != 0 && (f == wxDataFormat(kFormatInternal) || f == wxDataFormat(wxDF_FILENAME));
    if (!take) end_drop();
    return take;
  }
  wxDragResult OnData(wxCoord x, wxCoord y, wxDragResult) override {
    // The toolkit leaves the target before it drops: the item is the one under the drop point.
    int flags = 0;
    const wxTreeItemId target = tree_->HitTest(wxPoint(x, y), flags);
    end_drop_highlight();
    wxDragResult result = wxDragNone;
    if (target.IsOk() && GetData()) {
      tree_->logic_->set_no_sel_change(true);
      tree_->SelectItem(target);
      const TreeItem item = item_of(target);
      const wxDataFormat received = composite_->GetReceivedFormat();
      if (received == wxDataFormat(kFormatInternal)) {
        const auto* bytes = static_cast<const std::uint8_t*>(internal_->GetData());
        const ItemDrop drop = tree_->logic_->DropItems(item, {bytes, bytes ? internal_->GetSize() : 0},
                                                       wxGetKeyState(WXK_CONTROL), wxGetKeyState(WXK_SHIFT));
        if (drop.added > 0 && tree_->select_new_items) tree_->select_new_items(drop.added);
        result = drag_result(drop.effect);
      } else if (received == wxDataFormat(wxDF_FILENAME)) {
        wxBusyCursor wait;
        std::vector<std::string> names;
        for (const wxString& f : files_->GetFilenames()) names.push_back(f.ToStdString(wxConvUTF8));
        const int accepted = tree_->logic_->DropFiles(item, names);
        if (tree_->select_new_items) tree_->select_new_items(accepted);
      }
    }
    end_drop();
    return result;
  }

 private:
  int evaluate(wxCoord x, wxCoord y) {
    int flags = 0;
    const wxTreeItemId id = tree_->HitTest(wxPoint(x, y), flags);
    if (!id.IsOk()) {
      highlight(wxTreeItemId());
      return 0;
    }
    highlight(id);
    tree_->logic_->set_current(item_of(id));
    CKFolder* target = tree_->folder_of(item_of(id));
    if (target == nullptr) return 0;
    const wxDataFormat f = GetMatchingPair();
    if (f == wxDataFormat(kFormatInternal)) {
      if (header_known_) return ItemDragEffect(header_, target, wxGetKeyState(WXK_CONTROL), wxGetKeyState(WXK_SHIFT));
      // Another process's items: their rules are read at the drop, and a drag whose source cannot see
      // the outcome is never a move.
      return target->CanMatchTrusty(kTrustAddItems) ? 1 : 0;
    }
    if (f == wxDataFormat(wxDF_FILENAME)) return (target->GetAdopt() & kFileItemType) ? 1 : 0;
    return 1;
  }
  void highlight(const wxTreeItemId& id) {
    if (highlighted_.IsOk() && highlighted_ != id) tree_->SetItemDropHighlight(highlighted_, false);
    if (id.IsOk()) tree_->SetItemDropHighlight(id, true);
    highlighted_ = id;
  }
  void end_drop_highlight() { highlight(wxTreeItemId()); }
  void end_drop() {
    end_drop_highlight();
    tree_->logic_->set_no_sel_change(false);
  }

  FolderTreeCtrl* tree_;
  wxDataObjectComposite* composite_;
  wxCustomDataObject* internal_;
  wxFileDataObject* files_;
  CKFolder header_;
  bool header_known_ = false;
  int effect_ = 0;
  wxTreeItemId highlighted_;
};

FolderTreeCtrl::FolderTreeCtrl(wxWindow* parent, CKGalleryDoc& doc, UiServices& ui)
    : WxTreeControl(parent, wxID_ANY,
                    wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_EDIT_LABELS | wxTR_SINGLE | wxBORDER_SUNKEN) {
  ui_ = &ui;
  logic_ = std::make_unique<FolderTree>(doc, *this, ui);
  SetDropTarget(new DropTarget(this));
  Bind(wxEVT_TREE_SEL_CHANGED, &FolderTreeCtrl::OnSelChanged, this);
  Bind(wxEVT_TREE_BEGIN_LABEL_EDIT, &FolderTreeCtrl::OnBeginLabelEdit, this);
  Bind(wxEVT_TREE_END_LABEL_EDIT, &FolderTreeCtrl::OnEndLabelEdit, this);
  Bind(wxEVT_TREE_ITEM_RIGHT_CLICK, &FolderTreeCtrl::OnRightClick, this);
  Bind(wxEVT_TREE_KEY_DOWN, &FolderTreeCtrl::OnKeyDown, this);
  Bind(wxEVT_MENU, &FolderTreeCtrl::OnMenu, this);
  Bind(wxEVT_TREE_BEGIN_DRAG, &FolderTreeCtrl::OnBeginDrag, this);
  Bind(wxEVT_TREE_BEGIN_RDRAG, &FolderTreeCtrl::OnBeginDrag, this);
  Bind(wxEVT_TREE_END_DRAG, &FolderTreeCtrl::OnEndDrag, this);
}

void FolderTreeCtrl::OnBeginDrag(wxTreeEvent& e) {
  dragged_ = item_of(e.GetItem());
  if (folder_of(dragged_) == nullptr) return;
  right_drag_ = e.GetEventType() == wxEVT_TREE_BEGIN_RDRAG;
  SelectItem(e.GetItem());
  e.Allow();
}

void FolderTreeCtrl::OnEndDrag(wxTreeEvent& e) {
  const TreeItem source = dragged_;
  dragged_ = 0;
  const TreeItem target = item_of(e.GetItem());
  CKFolder* s = folder_of(source);
  CKFolder* t = folder_of(target);
  if (s == nullptr || t == nullptr) return;
  int command = 0;
  if (right_drag_) {
    wxMenu menu;
    for (const text::MenuText& entry : text::kDropMenu) {
      menu.Append(ToolkitCommandId(entry.command), wxString::FromUTF8(entry.text));
      menu.Enable(ToolkitCommandId(entry.command), DropMenuEnabled(entry.command, s, t));
    }
    const int chosen = GetPopupMenuSelectionFromUser(menu);
    command = chosen == wxID_NONE ? 0 : CommandIdOf(chosen);
  } else {
    const int effect = FolderDragEffect(s, t, wxGetKeyState(WXK_CONTROL), wxGetKeyState(WXK_SHIFT));
    command = effect == 1 ? kCmdCopyHere : effect == 2 ? kCmdMoveHere : 0;
  }
  if (command != 0) {
    wxBusyCursor wait;
    logic_->MoveOrCopyFolder(command, source, target);
  }
}

FolderTreeCtrl::~FolderTreeCtrl() { logic_.reset(); }

void FolderTreeCtrl::OnSelChanged(wxTreeEvent&) { logic_->OnSelChanged(); }

void FolderTreeCtrl::OnBeginLabelEdit(wxTreeEvent& e) {
  if (!logic_->BeginLabelEdit(item_of(e.GetItem()))) e.Veto();
}

void FolderTreeCtrl::OnEndLabelEdit(wxTreeEvent& e) {
  if (e.IsEditCancelled()) return;
  const TreeItem item = item_of(e.GetItem());
  if (!logic_->EndLabelEdit(item, e.GetLabel().ToStdString(wxConvUTF8))) {
    e.Veto();
    edit_label(item);  // a refused name opens the editing again
  }
}

void FolderTreeCtrl::OnRightClick(wxTreeEvent& e) {
  const TreeItem item = item_of(e.GetItem());
  logic_->set_current(item);
  if (CKFolder* f = folder_of(item)) {
    SelectItem(e.GetItem());
    ShowFolderMenu(f);
  }
}

void FolderTreeCtrl::ShowFolderMenu(CKFolder* folder) {
  wxMenu menu;
  for (const text::MenuText& entry : text::kFolderMenu) {
    menu.Append(ToolkitCommandId(entry.command), wxString::FromUTF8(entry.text));
    menu.Enable(ToolkitCommandId(entry.command), FolderMenuEnabled(entry.command, folder));
  }
  CallHost(kTwFolderMenu, reinterpret_cast<std::uintptr_t>(&menu), reinterpret_cast<std::intptr_t>(folder));
  PopupMenu(&menu);
}

int FolderTreeCtrl::FolderPathQuery(char* buffer) {
  int flags = 0;
  const wxTreeItemId id = HitTest(ScreenToClient(wxGetMousePosition()), flags);
  const int on_item = wxTREE_HITTEST_ONITEMICON | wxTREE_HITTEST_ONITEMLABEL | wxTREE_HITTEST_ONITEMSTATEICON;
  logic_->set_current(id.IsOk() ? item_of(id) : 0);
  if (!id.IsOk() || (flags & on_item) == 0) {
    Unselect();
    return 0;
  }
  SelectItem(id);
  return GenerateFolderPath(folder_of(item_of(id)), buffer);
}

void FolderTreeCtrl::ShowGlobalMenu() {
  wxMenu menu;
  for (const text::MenuText& entry : text::kGlobalMenu)
    menu.Append(ToolkitCommandId(entry.command), wxString::FromUTF8(entry.text));
  PopupMenu(&menu);
}

namespace {

// Strings 40034 and 40035 (the save filters) come from the host program's resources, which this library
// cannot reach here: they are empty, as the absent strings are.
constexpr const char* kHostSaveFilter = "";
constexpr const char* kHostSaveFilterTail = "";
constexpr const char* kLoadFilterTail = "All Files (*.*)|*.*||";
constexpr const char* kLoadFilterAlone = "Gallery Files (*.gal)|*.gal|All Files (*.*)|*.*||";

}  // namespace

void FolderTreeCtrl::SaveFolder() {
  CKFolder* folder = folder_of(selected());
  CKGalleryDoc* doc = gallery::g_pGalleryDoc;
  CKGallery* root = doc != nullptr ? doc->GetCurrentGallery() : nullptr;
  if (folder == nullptr || root == nullptr) return;
  std::string filter;
  filter = BuildFileTypeFilter(root, filter) > 0 ? filter + kHostSaveFilterTail : std::string(kHostSaveFilter);
  GalleryFileDialog dlg(this, nullptr, false, filter, *ui_, folder->GetSubject(), folder->GetDescription());
  if (dlg.ShowModal() != wxID_OK) return;
  wxBusyCursor wait;
  logic_->SaveFolderAs(dlg.path(), dlg.subject(), dlg.description());
}

void FolderTreeCtrl::LoadFolder() {
  CKFolder* target = folder_of(selected());
  CKGalleryDoc* doc = gallery::g_pGalleryDoc;
  CKGallery* root = doc != nullptr ? doc->GetCurrentGallery() : nullptr;
  if (target == nullptr || root == nullptr) return;
  std::string filter;
  filter = BuildFileTypeFilter(root, filter) > 0 ? filter + kLoadFilterTail : std::string(kLoadFilterAlone);
  ui_->enable_treasure_window(false);
  GalleryFileDialog dlg(this, target, true, filter, *ui_);
  const bool ok = dlg.ShowModal() == wxID_OK;
  ui_->enable_treasure_window(true);
  if (!ok) return;
  wxBusyCursor wait;
  logic_->LoadFolderFrom(dlg.path());
}

void FolderTreeCtrl::OnKeyDown(wxTreeEvent& e) {
  if (e.GetKeyCode() == WXK_DELETE) logic_->OnFolderCommand(kCmdDelete);
  else e.Skip();
}

void FolderTreeCtrl::OnMenu(wxCommandEvent& e) {
  const int id = CommandIdOf(e.GetId());
  switch (id) {
    case kCmdCopy: logic_->CopyFolder(); break;
    case kCmdPaste: logic_->PasteFolder(); break;
    case kCmdSave: SaveFolder(); break;
    case kCmdLoad: LoadFolder(); break;
    case kCmdCreate:
    case kCmdRename:
    case kCmdDelete: logic_->OnFolderCommand(id); break;
    default:
      if (id >= kFirstHostFolderCommand && id <= kLastHostFolderCommand) {
        wxBusyCursor wait;
        logic_->set_current(selected());
        if (CKFolder* f = folder_of(selected()))
          CallHost(kTwFolderCommand, static_cast<std::uintptr_t>(id), reinterpret_cast<std::intptr_t>(f));
      } else if (forward_command) {
        forward_command(id);
      }
  }
}

}  // namespace treasure
