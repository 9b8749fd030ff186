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
#include "gallery/treasure/treasure_data_object_wx.h"
#include "gallery/treasure/drag_header_wx.h"
#include "gallery/treasure/treasure_strings.h"
#include "gallery/treasure/gallery_file_dialog_wx.h"

namespace treasure {

namespace {

wxDragResult drag_result(int effect) { return effect == 2 ? wxDragMove : effect == 1 ? wxDragCopy : wxDragNone; }

}  // namespace

// Gallery items, folders and files dropped on a folder. The toolkit hands over one format per drop, so the
// target takes the internal form (whose root record carries the header too) or a file list; while the
// drag runs, its header shows the rules (ReadDragHeader). A folder of this tree dragged onto it is moved or
// copied by the tree itself once the drag is over.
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
    header_known_ = ReadDragHeader(*this, header_);
    // Another process's drag cannot see what the drop did: it is never a move.
    from_other_process_ = local_drag_header() == nullptr;
    return OnDragOver(x, y, def);
  }
  wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult) override {
    effect_ = evaluate(x, y);
    // With Shift held the toolkit offers nothing but a move: a copy is then shown as one. The items
    // land the same; the drop says whether they moved (never to another process's source: it keeps them).
    const wxDragResult answer = effect_ == 0 ? wxDragNone : AllowedAnswer(*this, drag_result(effect_));
    if (answer == wxDragNone) {
      highlight(wxTreeItemId());  // a refused drag is not told when it leaves
      return NoDrop(*this, *tree_);
    }
    return answer;
  }
  void OnLeave() override {
    tree_->logic_->set_no_sel_change(false);
    highlight(wxTreeItemId());
  }
  bool OnDrop(wxCoord x, wxCoord y) override {
    if (tree_->dragged_ != 0) {
      // The tree's own folder: taken up when the drag is over (no data changes hands).
      int flags = 0;
      const wxTreeItemId target = tree_->HitTest(wxPoint(x, y), flags);
      if (effect_ != 0 && target.IsOk()) tree_->folder_drop_ = {item_of(target), effect_};
      end_drop();
      return false;
    }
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
        // What the drag showed over the drop point decides: the keys may be let go by the time the data
        // arrives. Another process's drag is never a move.
        const bool shift = effect_ == 2 && !from_other_process_;
        const ItemDrop drop = tree_->logic_->DropData(item, {bytes, bytes ? internal_->GetSize() : 0}, false, shift);
        if (drop.effect == 2 && !from_other_process_) set_local_drop_moved();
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
    const bool control = wxGetKeyState(WXK_CONTROL), shift = wxGetKeyState(WXK_SHIFT);
    if (tree_->dragged_ != 0) {
      CKFolder* source = tree_->folder_of(tree_->dragged_);
      if (source == nullptr) return 0;
      if (tree_->right_drag_) return 2;  // the drop menu says what happens
      return FolderDragEffect(source, target, control, shift);
    }
    const wxDataFormat f = GetMatchingPair();
    if (f == wxDataFormat(kFormatInternal)) {
      // Without a header (another process's that did not answer) the rules are read at the drop.
      if (!header_known_) return target->CanMatchTrusty(kTrustAddItems) ? 1 : 0;
      int effect = 0;
      if (header_.GetFoldersCount() > 0)
        effect = header_.GetFolderName() == application_name() ? FolderDragEffect(&header_, target, control, shift) : 0;
      else effect = ItemDragEffect(header_, target, control, shift);
      return from_other_process_ ? std::min(effect, 1) : effect;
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
  bool from_other_process_ = false;
  int effect_ = 0;
  wxTreeItemId highlighted_;
};

FolderTreeCtrl::FolderTreeCtrl(wxWindow* parent, CKGalleryDoc& doc, UiServices& ui)
    : WxTreeControl(parent, wxID_ANY,
                    wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_EDIT_LABELS | wxTR_SINGLE | wxBORDER_SUNKEN),
      doc_(doc) {
  ui_ = &ui;
  logic_ = std::make_unique<FolderTree>(doc, *this, ui);
  SetDropTarget(new DropTarget(this));
  Bind(wxEVT_TREE_SEL_CHANGED, &FolderTreeCtrl::OnSelChanged, this);
  Bind(wxEVT_TREE_BEGIN_LABEL_EDIT, &FolderTreeCtrl::OnBeginLabelEdit, this);
  Bind(wxEVT_TREE_END_LABEL_EDIT, &FolderTreeCtrl::OnEndLabelEdit, this);
  Bind(wxEVT_TREE_ITEM_RIGHT_CLICK, &FolderTreeCtrl::OnRightClick, this);
  Bind(wxEVT_RIGHT_UP, &FolderTreeCtrl::OnRightUp, this);
  Bind(wxEVT_TREE_KEY_DOWN, &FolderTreeCtrl::OnKeyDown, this);
  Bind(wxEVT_MENU, &FolderTreeCtrl::OnMenu, this);
  Bind(wxEVT_TREE_BEGIN_DRAG, &FolderTreeCtrl::OnBeginDrag, this);
  Bind(wxEVT_TREE_BEGIN_RDRAG, &FolderTreeCtrl::OnBeginDrag, this);
}

void FolderTreeCtrl::OnBeginDrag(wxTreeEvent& e) {
  const TreeItem dragged = item_of(e.GetItem());
  CKFolder* folder = folder_of(dragged);
  CKGallery* gallery = doc_.GetCurrentGallery();
  if (folder == nullptr || gallery == nullptr) return;
  // The toolkit's drag rather than the tree control's own, so that other programs see the folder too.
  SelectItem(e.GetItem());
  const std::string path = GenerateFolderPath2(folder), app = application_name();
  auto still_there = [this, gallery, path] { return FolderStillThere(doc_, gallery, path); };
  const std::vector<std::uint8_t> header = RenderFolderFormat(*folder, TreasureFormat::Header, app);
  TreasureDataObject data([still_there, app](TreasureFormat f) {
    CKFolder* f_now = still_there();
    return f_now != nullptr ? RenderFolderFormat(*f_now, f, app) : std::vector<std::uint8_t>();
  });
  dragged_ = dragged;
  right_drag_ = e.GetEventType() == wxEVT_TREE_BEGIN_RDRAG;
  right_pressed_ = 0;
  folder_drop_ = {};
  set_local_drag_header(&header);
  wxDropSource source(data, this);
  source.DoDragDrop(wxDrag_AllowMove);
  set_local_drag_header(nullptr);
  dragged_ = 0;
  // What rendering loaded is let go, so that other processes can open the file.
  if (CKFolder* f = still_there()) {
    f->CloseAllStorage();
    if (CKFolder* root = f->GetFileRoot()) root->CloseFileStorage();
  }
  const FolderDrop drop = folder_drop_;
  folder_drop_ = {};
  if (drop.target != 0 && still_there() == folder) DropFolder(dragged, drop);
}

void FolderTreeCtrl::DropFolder(TreeItem source, const FolderDrop& drop) {
  CKFolder* s = folder_of(source);
  CKFolder* t = folder_of(drop.target);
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
    command = drop.effect == 1 ? kCmdCopyHere : drop.effect == 2 ? kCmdMoveHere : 0;
  }
  if (command != 0) {
    wxBusyCursor wait;
    logic_->MoveOrCopyFolder(command, source, drop.target);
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
  // The tree reports the press; the menu comes with the release, unless the press began a drag.
  right_pressed_ = item_of(e.GetItem());
  logic_->set_current(right_pressed_);
}

void FolderTreeCtrl::OnRightUp(wxMouseEvent& e) {
  e.Skip();
  const TreeItem item = right_pressed_;
  right_pressed_ = 0;
  if (CKFolder* f = folder_of(item)) {
    SelectItem(id_of(item));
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
