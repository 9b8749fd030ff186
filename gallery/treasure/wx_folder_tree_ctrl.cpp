/*
 * Connects the wx folder tree to the FolderTree logic: each bound event is turned into tree items
 * or folders, and the logic decides and carries out the change. Dragging a folder spans two events
 * that share dragged_ and right_drag_, while gallery items dropped from the item view or elsewhere
 * arrive through a separate drop target. Menu picks come back through OnMenu, which sends them to
 * the logic, to the file dialogs here or to forward_command. Saving and loading work on the
 * selected folder, so the selection has to be right before the menu opens.
 */
#include "gallery/treasure/wx_folder_tree_ctrl.h"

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

#include "gallery/store/host_callbacks.h"
#include "gallery/treasure/treasure_formats.h"

namespace treasure {

namespace {

TreeItem item_of(const wxTreeItemId& id) { return WxTreeControl::item_of(id); }

// Gallery items dropped on a folder: the internal form is read and added to the folder under the point.
class TreeDropTarget : public wxDropTarget {
 public:
  explicit TreeDropTarget(FolderTreeCtrl* tree) : tree_(tree) {
    auto* data = new wxDataObjectComposite();
    header_ = new wxCustomDataObject(wxDataFormat(kFormatHeader));
    internal_ = new wxCustomDataObject(wxDataFormat(kFormatInternal));
    // The composite owns both data objects and the drop target owns the composite, so the two raw
    // pointers stay valid as long as this target does.
    data->Add(header_, true);
    data->Add(internal_);
    SetDataObject(data);
  }
  wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult def) override {
    int flags = 0;
    wxTreeItemId id = tree_->HitTest(wxPoint(x, y), flags);
    // Empty space below or beside the items takes no drop; over an item, whatever is not a move is
    // shown as a copy.
    if (!id.IsOk()) return wxDragNone;
    return def == wxDragMove ? wxDragMove : wxDragCopy;
  }
  wxDragResult OnData(wxCoord x, wxCoord y, wxDragResult def) override {
    // Until GetData succeeds, the two data objects hold nothing from this drop.
    if (!GetData()) return wxDragNone;
    int flags = 0;
    wxTreeItemId id = tree_->HitTest(wxPoint(x, y), flags);
    if (!id.IsOk()) return wxDragNone;
    const auto* bytes = static_cast<const std::uint8_t*>(internal_->GetData());
    CKFolder header;
    auto* hb = static_cast<const std::uint8_t*>(header_->GetData());
    // The name check applies when a header came with the drop and could be read; its folder name
    // is compared with this application's name.
    if (hb != nullptr && ReadTreasureHeader(header, {hb, header_->GetSize()}) &&
        header.GetFolderName() != application_name())
      return wxDragNone;  // another host program's items
    if (bytes == nullptr) return wxDragNone;
    const int added = tree_->tree().DropItems(item_of(id), {bytes, internal_->GetSize()});
    // The drag source is told of a move or copy when at least one item was added. With none added
    // it gets wxDragNone, so it does not take the drop for a completed move.
    return added > 0 ? def : wxDragNone;
  }

 private:
  // Not owned: the window owns its drop target, so the tree outlives this pointer's use.
  FolderTreeCtrl* tree_;
  wxCustomDataObject* header_;
  wxCustomDataObject* internal_;
};

}  // namespace

FolderTreeCtrl::FolderTreeCtrl(wxWindow* parent, CKGalleryDoc& doc, UiServices& ui)
    : WxTreeControl(parent, wxID_ANY, wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_EDIT_LABELS | wxTR_SINGLE | wxBORDER_SUNKEN) {
  ui_ = &ui;
  // Built before the handlers are bound, because they use logic_ without a null check.
  logic_ = std::make_unique<FolderTree>(doc, *this, ui);
  SetDropTarget(new TreeDropTarget(this));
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
  // wx refuses a tree drag unless the handler calls Allow, so returning here stops the drag of an
  // item without a folder.
  if (folder_of(dragged_) == nullptr) return;
  right_drag_ = e.GetEventType() == wxEVT_TREE_BEGIN_RDRAG;
  SelectItem(e.GetItem());
  e.Allow();
}

void FolderTreeCtrl::OnEndDrag(wxTreeEvent& e) {
  const TreeItem source = dragged_;
  // Cleared before any return, so an abandoned drag leaves no source behind. A release outside the
  // items gives target 0, for which folder_of returns null, and the method ends without a change.
  dragged_ = 0;
  const TreeItem target = item_of(e.GetItem());
  CKFolder* s = folder_of(source);
  CKFolder* t = folder_of(target);
  if (s == nullptr || t == nullptr) return;
  int command = 0;
  if (right_drag_) {
    wxMenu menu;
    const std::pair<int, const char*> entries[] = {{kCmdMoveHere, "Déplacer ici"}, {kCmdCopyHere, "Copier ici"},
                                                   {kCmdMoveBefore, "Déplacer avant ici"}, {kCmdMoveAfter, "Déplacer après ici"}};
    for (auto [id, label] : entries) {
      menu.Append(id, wxString::FromUTF8(label));
      menu.Enable(id, DropMenuEnabled(id, s, t));
    }
    // The chosen id is returned here instead of going through OnMenu; a menu closed without a
    // choice gives wxID_NONE, turned into 0 for no command.
    const int chosen = GetPopupMenuSelectionFromUser(menu);
    command = chosen == wxID_NONE ? 0 : chosen;
  } else {
    // Ctrl and Shift are read at the drop, not at the start of the drag. An effect of 1 becomes a
    // copy and 2 a move; any other value leaves command at 0 and nothing happens.
    const int effect = FolderDragEffect(s, t, wxGetKeyState(WXK_CONTROL), wxGetKeyState(WXK_SHIFT));
    command = effect == 1 ? kCmdCopyHere : effect == 2 ? kCmdMoveHere : 0;
  }
  if (command != 0) {
    wxBusyCursor wait;
    logic_->MoveOrCopyFolder(command, source, target);
  }
}

// The logic was given this tree, so it goes first, while the control is still whole.
FolderTreeCtrl::~FolderTreeCtrl() { logic_.reset(); }

void FolderTreeCtrl::OnSelChanged(wxTreeEvent&) { logic_->OnSelChanged(); }

void FolderTreeCtrl::OnBeginLabelEdit(wxTreeEvent& e) {
  if (!logic_->BeginLabelEdit(item_of(e.GetItem()))) e.Veto();
}

void FolderTreeCtrl::OnEndLabelEdit(wxTreeEvent& e) {
  if (e.IsEditCancelled()) return;
  const TreeItem item = item_of(e.GetItem());
  if (!logic_->EndLabelEdit(item, e.GetLabel().ToStdString(wxConvUTF8))) {
    // The veto keeps the old label in the tree. edit_label queues its work with CallAfter, so the
    // new edit opens after this event has ended and not inside it.
    e.Veto();
    edit_label(item);  // a refused name opens the editing again
  }
}

void FolderTreeCtrl::OnRightClick(wxTreeEvent& e) {
  const TreeItem item = item_of(e.GetItem());
  // Set before SelectItem, which can run OnSelChanged, so the logic already knows the clicked item
  // by then.
  logic_->set_current(item);
  if (CKFolder* f = folder_of(item)) {
    // SaveFolder and LoadFolder act on the selected item, so the clicked one must be selected
    // before the menu shows.
    SelectItem(e.GetItem());
    ShowFolderMenu(f);
  }
}

void FolderTreeCtrl::ShowFolderMenu(CKFolder* folder) {
  wxMenu menu;
  const std::pair<int, const char*> entries[] = {
      {kCmdCreate, "&Créer"}, {kCmdRename, "&Renommer"}, {kCmdDelete, "&Supprimer"}, {kCmdCopy, "C&opier"},
      {kCmdPaste, "Co&ller"}, {kCmdSave, "&Enregistrer..."}, {kCmdLoad, "Char&ger..."}};
  for (auto [id, label] : entries) {
    menu.Append(id, wxString::FromUTF8(label));
    menu.Enable(id, FolderMenuEnabled(id, folder));
  }
  // The global callback, when there is one, gets the filled menu before it opens. A pick whose id
  // is not one of the seven above ends in OnMenu's default branch.
  if (TwGlobalProc proc = gallery::global_proc()) proc(0x80, reinterpret_cast<std::uintptr_t>(&menu), reinterpret_cast<std::intptr_t>(folder), nullptr);
  PopupMenu(&menu);
}

namespace {

constexpr const char* kGalleryFilter = "Gallery Files (*.gal)|*.gal|All Files (*.*)|*.*";
// In the order of the pairs in kGalleryFilter, since the dialog's filter index picks the entry;
// change the two together.
const char* const kPatterns[] = {"*.gal", "*.*"};

// Subject and description of a folder saved as a gallery file.
bool ask_header(wxWindow* owner, std::string& subject, std::string& description) {
  wxDialog dlg(owner, 3887, "Enregistrer");
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(new wxStaticText(&dlg, 1014, wxString::FromUTF8("S&ujet :")), 0, wxLEFT | wxTOP, 8);
  auto* subject_edit = new wxTextCtrl(&dlg, 1013, wxString::FromUTF8(subject.c_str()));
  sizer->Add(subject_edit, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
  sizer->Add(new wxStaticText(&dlg, 1015, wxString::FromUTF8("&Description :")), 0, wxLEFT | wxTOP, 8);
  auto* desc_edit = new wxTextCtrl(&dlg, 1006, wxString::FromUTF8(description.c_str()), wxDefaultPosition, wxSize(280, 80), wxTE_MULTILINE);
  sizer->Add(desc_edit, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);
  sizer->Add(dlg.CreateButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
  dlg.SetSizerAndFit(sizer);
  dlg.CentreOnParent();
  // On cancel the caller's strings stay as they were; they are overwritten after OK only.
  if (dlg.ShowModal() != wxID_OK) return false;
  subject = subject_edit->GetValue().ToStdString(wxConvUTF8);
  description = desc_edit->GetValue().ToStdString(wxConvUTF8);
  return true;
}

}  // namespace

void FolderTreeCtrl::SaveFolder() {
  CKFolder* folder = folder_of(selected());
  if (folder == nullptr) return;
  wxFileDialog dlg(this, "Enregistrer", "", "", kGalleryFilter, wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
  if (dlg.ShowModal() != wxID_OK) return;
  const std::string path = AppendFilterExtension(dlg.GetPath().ToStdString(wxConvUTF8), kPatterns[dlg.GetFilterIndex() == 0 ? 0 : 1]);
  std::string subject = folder->GetSubject(), description = folder->GetDescription();
  if (!ask_header(this, subject, description)) return;
  wxBusyCursor wait;
  logic_->SaveFolderAs(path, subject, description);
}

void FolderTreeCtrl::LoadFolder() {
  CKFolder* target = folder_of(selected());
  if (target == nullptr) return;
  wxFileDialog dlg(this, "Charger", "", "", kGalleryFilter, wxFD_OPEN | wxFD_FILE_MUST_EXIST);
  if (dlg.ShowModal() != wxID_OK) return;
  std::string path = dlg.GetPath().ToStdString(wxConvUTF8);
  // A name that already has a dot is kept: "fleurs" gets the filter's pattern applied,
  // "fleurs.gal" does not.
  if (dlg.GetFilename().Find('.') == wxNOT_FOUND) path = AppendFilterExtension(path, kPatterns[dlg.GetFilterIndex() == 0 ? 0 : 1]);
  std::string subject, description;
  // Serves as a test before loading: the subject and description it returns are not used further,
  // and a refused file never reaches LoadFolderFrom.
  if (!ReadGalleryHeader(path, target, subject, description)) {
    BracketedBox(*ui_, format_message("Impossible d'ouvrir le fichier %1.", path), BoxKind::Ok);
    return;
  }
  wxBusyCursor wait;
  logic_->LoadFolderFrom(path);
}

void FolderTreeCtrl::OnKeyDown(wxTreeEvent& e) {
  if (e.GetKeyCode() == WXK_DELETE)
    logic_->OnFolderCommand(kCmdDelete);
  else
    e.Skip();
}

void FolderTreeCtrl::OnMenu(wxCommandEvent& e) {
  switch (e.GetId()) {
    case kCmdCopy: logic_->CopyFolder(); break;
    case kCmdPaste: logic_->PasteFolder(); break;
    case kCmdSave: SaveFolder(); break;
    case kCmdLoad: LoadFolder(); break;
    case kCmdCreate:
    case kCmdRename:
    case kCmdDelete: logic_->OnFolderCommand(e.GetId()); break;
    default:
      // The event is not skipped, so with no forward_command set an unknown id ends here.
      if (forward_command) forward_command(e.GetId());
  }
}

}  // namespace treasure
