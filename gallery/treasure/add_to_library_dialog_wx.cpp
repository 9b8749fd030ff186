/*
 * Shows the add-to-library model in a wxWidgets dialog. The runner creates the window early,
 * because the model needs its tree control, and run then connects the model, fills the controls
 * and shows the window modally. Event handlers pass selection, renaming, menu and key actions to
 * the model and set the OK button from its choice. The model is connected only during run, so
 * handlers that use it test the pointer first.
 */
#include "gallery/treasure/add_to_library_dialog_wx.h"

#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/dialog.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "gallery/treasure/command_ids.h"
#include "gallery/treasure/item_painter.h"
#include "gallery/treasure/treasure_strings.h"
#include "gallery/treasure/draw_surface_wx.h"
#include "gallery/treasure/help_button_wx.h"
#include "gallery/treasure/message_boxes_wx.h"
#include "gallery/treasure/stored_text_wx.h"
#include "gallery/treasure/tree_control_wx.h"
#include "platform/win/dialog_frame_wx.h"

namespace treasure {

namespace {

wxString utf8(const std::string& s) { return wxString::FromUTF8(s.c_str()); }

// Used when no treasure window exists: boxes have no parent, and there are no windows to enable or
// disable.
struct StandaloneUi : UiServices {
  BoxAnswer message_box(const std::string& text, BoxKind kind, const std::string& caption) override {
    return ShowMessageBox(nullptr, text, kind, caption);
  }
  void enable_treasure_window(bool) override {}
  void enable_host_window(bool) override {}
  void report_load_failure(const std::string& path) override { ShowLoadFailure(*this, path); }
};

}  // namespace

UiServices& standalone_ui() {
  // Built on the first call and kept until the program ends, so callers may hold the reference.
  static StandaloneUi ui;
  return ui;
}

class WxAddToLibraryRunner::Dialog : public wxDialog {
 public:
  explicit Dialog(wxWindow* owner)
      : wxDialog(owner, 3886, utf8(text::kAddToLibraryCaption), wxDefaultPosition, wxDefaultSize,
                 wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, utf8("&Dossier :")), 0, wxLEFT | wxTOP, 8);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    tree = new WxTreeControl(this, 1006,
                             wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_EDIT_LABELS | wxTR_SINGLE | wxBORDER_SUNKEN);
    tree->SetMinSize(wxSize(220, 200));
    row->Add(tree, 1, wxEXPAND | wxALL, 8);
    picture = new wxWindow(this, wxID_ANY, wxDefaultPosition, wxSize(136, 112));
    row->Add(picture, 0, wxALL, 8);
    sizer->Add(row, 1, wxEXPAND);
    sizer->Add(new wxStaticText(this, wxID_ANY, utf8("Dia&po :")), 0, wxLEFT, 8);
    name = new wxTextCtrl(this, 1009);
    LimitTextEdit(*name);
    sizer->Add(name, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
    sizer->Add(new wxStaticText(this, wxID_ANY, utf8("A&nnotation :")), 0, wxLEFT | wxTOP, 8);
    annotation = new wxTextCtrl(this, 1007, "", wxDefaultPosition, wxSize(-1, 60), wxTE_MULTILINE);
    LimitTextEdit(*annotation);
    sizer->Add(annotation, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    ok = new wxButton(this, wxID_OK, text::kOkButton);
    buttons->Add(ok);
    buttons->Add(new wxButton(this, wxID_CANCEL, text::kCancelButton), 0, wxLEFT, 4);
    buttons->Add(HelpButton(this, kHelpAddToLibrary), 0, wxLEFT, 4);
    sizer->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 8);
    platform::win::SetDefaultPushButton(*this, wxID_OK);
    SetSizerAndFit(sizer);
    // Selection events can arrive before run connects the model, hence the test.
    tree->Bind(wxEVT_TREE_SEL_CHANGED, [this](wxTreeEvent&) {
      if (model != nullptr) ok->Enable(model->SelectionChanged());
    });
    // Clicking a label can start an edit without any menu, so the rename right is checked here
    // too.
    tree->Bind(wxEVT_TREE_BEGIN_LABEL_EDIT, [this](wxTreeEvent& e) {
      CKFolder* f = tree->folder_of(WxTreeControl::item_of(e.GetItem()));
      if (f == nullptr || !f->CanMatchTrusty(kTrustRename)) e.Veto();
    });
    tree->Bind(wxEVT_TREE_END_LABEL_EDIT, [this](wxTreeEvent& e) {
      if (e.IsEditCancelled() || model == nullptr) return;
      const TreeItem item = WxTreeControl::item_of(e.GetItem());
      // The veto stops the tree from taking the refused text, and the edit box is opened again for
      // another try. A cancelled edit never gets this far.
      if (!model->EndLabelEdit(item, e.GetLabel().ToStdString(wxConvUTF8))) {
        e.Veto();
        tree->edit_label(item);
      }
    });
    tree->Bind(wxEVT_TREE_ITEM_RIGHT_CLICK, [this](wxTreeEvent& e) {
      // Command works on the tree's selection, not on the clicked item, so the click has to select
      // first.
      tree->SelectItem(e.GetItem());
      CKFolder* f = tree->folder_of(WxTreeControl::item_of(e.GetItem()));
      if (f == nullptr || model == nullptr) return;
      wxMenu menu;
      for (const text::MenuText& entry : text::kShortFolderMenu) {
        // Menu ids are converted for the toolkit here and converted back before Command sees them.
        menu.Append(ToolkitCommandId(entry.command), utf8(entry.text));
        menu.Enable(ToolkitCommandId(entry.command), model->MenuEnabled(entry.command, f));
      }
      const int id = tree->GetPopupMenuSelectionFromUser(menu);
      if (id != wxID_NONE) model->Command(CommandIdOf(id));
      // A command can change the choice, for example by deleting the chosen folder, so the button
      // is set again even if the menu was dismissed.
      ok->Enable(model->chosen() != nullptr);
    });
    picture->Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
      // Created before the early return because wxWidgets needs a paint DC in every paint handler,
      // even one that draws nothing.
      wxPaintDC dc(picture);
      if (model == nullptr || item == nullptr) return;
      WxDrawSurface surface(dc);
      const wxSize size = picture->GetClientSize();
      // The right and bottom edges are the last pixels: a client area of 136 by 112 gives 0, 0,
      // 135, 111.
      PaintLibraryPicture(item, surface, Rect{0, 0, size.x - 1, size.y - 1});
    });
    // While a folder name is edited, OK does not close and Cancel ends the editing; a text the gallery
    // cannot store keeps the dialog open.
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent& e) {
          // Returning without Skip consumes the click, so the standard handler that closes the
          // dialog does not run.
          if (tree->GetEditControl() != nullptr) return;
          if (model != nullptr &&
              !model->AcceptTexts(name->GetValue().utf8_string(), annotation->GetValue().utf8_string()))
            return;
          e.Skip();
        },
        wxID_OK);
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent& e) {
          // Taking the focus away from the edit box is what ends the editing; the dialog stays
          // open.
          if (tree->GetEditControl() != nullptr) tree->SetFocus();
          else e.Skip();
        },
        wxID_CANCEL);
    tree->Bind(wxEVT_TREE_KEY_DOWN, [this](wxTreeEvent& e) {
      CKFolder* f = tree->folder_of(tree->selected());
      // Other keys, and Delete on a folder without the delete right, are passed on to the tree.
      // Otherwise Command decides again and may still refuse, as for a folder that contains the
      // source.
      if (e.GetKeyCode() != WXK_DELETE || model == nullptr || f == nullptr || !f->CanMatchTrusty(kTrustDeleteFolder)) {
        e.Skip();
        return;
      }
      model->Command(kDlgDelete);
      ok->Enable(model->chosen() != nullptr);
    });
  }
  WxTreeControl* tree;
  wxWindow* picture;
  wxTextCtrl* name;
  wxTextCtrl* annotation;
  wxButton* ok;
  // Borrowed from the caller of run, and null outside it.
  AddToLibraryModel* model = nullptr;
  // Borrowed as well. It is not reset after run, so the paint handler has to test the model along
  // with it.
  CKItem* item = nullptr;
};

WxAddToLibraryRunner::WxAddToLibraryRunner(wxWindow* owner) : dialog_(new Dialog(owner)) {}

// Destroy is the wxWidgets way to remove a top-level window: deletion may wait until pending
// events are done, so plain delete is not used.
WxAddToLibraryRunner::~WxAddToLibraryRunner() { dialog_->Destroy(); }

TreeControl& WxAddToLibraryRunner::tree() { return *dialog_->tree; }

// Answers 1 for OK and 2 for any other ending. The model must outlive the call, and its name and
// annotation are both the starting texts and the place where the typed ones are returned.
int WxAddToLibraryRunner::run(AddToLibraryModel& model, const std::string& caption) {
  // Connected before Fill, so that selection events raised while the tree is filled reach the
  // model.
  dialog_->model = &model;
  if (!caption.empty()) dialog_->SetTitle(utf8(caption));
  dialog_->name->SetValue(utf8(model.name));
  dialog_->annotation->SetValue(utf8(model.annotation));
  model.Fill();
  dialog_->item = model.first_item();
  dialog_->ok->Enable(model.chosen() != nullptr);
  dialog_->CentreOnParent();
  const int answer = dialog_->ShowModal() == wxID_OK ? 1 : 2;
  // Copied back after Cancel too; callers have to look at the answer before using the texts.
  model.name = dialog_->name->GetValue().ToStdString(wxConvUTF8);
  model.annotation = dialog_->annotation->GetValue().ToStdString(wxConvUTF8);
  // The dialog outlives the model in the callers, so later events must find no model here.
  dialog_->model = nullptr;
  return answer;
}

}  // namespace treasure
