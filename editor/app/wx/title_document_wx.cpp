#include "editor/app/wx/title_document_wx.h"

#include "engine/support/app_message_ids.h"
#include "engine/support/message_box.h"

#include "editor/app/wx/view_preset_binding_wx.h"

namespace editor::wxui {

wxIMPLEMENT_DYNAMIC_CLASS(TitleDocument, wxDocument);

bool TitleDocument::OnNewDocument() {
  if (!wxDocument::OnNewDocument()) return false;
  core_.SetPresetBarLocator(PresetShelfLocator());  // a new title takes the Gallery folder's look
  core_.OnNewDocument();
  core_.SetModifiedFlag(false);
  UpdateAllViews();
  return true;
}

bool TitleDocument::OnOpenDocument(const wxString& file) {
  if (!wxDocument::OnOpenDocument(file)) return false;
  core_.SetModifiedFlag(false);
  return true;
}

bool TitleDocument::DoSaveDocument(const wxString& file) {
  const TitleFileStatus status = core_.OnSaveDocument(std::filesystem::path(file.utf8_string()));
  if (status != TitleFileStatus::Ok) return false;
  core_.SetModifiedFlag(false);
  return true;
}

bool TitleDocument::DoOpenDocument(const wxString& file) {
  const TitleFileStatus status = core_.OnOpenDocument(std::filesystem::path(file.utf8_string()));
  // A refused file has had its message (kMsgCorruptTitleFile); one that cannot be opened gets its own.
  if (status == TitleFileStatus::CannotOpen) engine::AppMessageBox(engine::kMsgUnableToOpen, file.utf8_string());
  return status == TitleFileStatus::Ok;
}

bool TitleDocument::IsModified() const { return core_.IsModified(); }

void TitleDocument::Modify(bool modified) {
  core_.SetModifiedFlag(modified);
  wxDocument::Modify(modified);
}

}  // namespace editor::wxui
