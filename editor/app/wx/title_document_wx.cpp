#include "editor/app/wx/title_document_wx.h"

#include <cerrno>

#include "engine/support/app_message_ids.h"
#include "engine/support/message_box.h"
#include "platform/core/regular_file.h"
#include "platform/core/utf16_text.h"

#include "editor/app/wx/file_names_wx.h"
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
  const TitleFileStatus status = core_.OnSaveDocument(std::filesystem::path(FileNameBytes(file)));
  if (status != TitleFileStatus::Ok) return false;
  core_.SetModifiedFlag(false);
  ++saves_;
  return true;
}

bool TitleDocument::DoOpenDocument(const wxString& file) {
  const std::string path = FileNameBytes(file);
  const TitleFileStatus status = core_.OnOpenDocument(std::filesystem::path(path));
  // A refused file has had its message (kMsgCorruptTitleFile); one that cannot be opened gets its own,
  // with the system's cause, or the reader's when the file opens but is no compound file.
  if (status == TitleFileStatus::CannotOpen) {
    const platform::core::UniqueFd opened = platform::core::open_regular_file(path);
    const int error = errno;  // EINVAL: a FIFO, a socket or a device
    const std::string cause = opened            ? "not a title file"
                              : error == EINVAL ? "not a regular file"
                                                : engine::SystemCause(error);
    engine::AppMessageBox(engine::kMsgUnableToOpen, path + " (" + cause + ")");
  }
  return status == TitleFileStatus::Ok;
}

bool TitleDocument::IsModified() const { return core_.IsModified(); }

wxString TitleDocument::GetUserReadableName() const {
  const std::string file = FileNameBytes(GetFilename());
  if (file.empty()) return wxDocument::GetUserReadableName();
  return wxString::FromUTF8(platform::core::displayable_utf8(std::filesystem::path(file).filename().string()));
}

void TitleDocument::Modify(bool modified) {
  core_.SetModifiedFlag(modified);
  wxDocument::Modify(modified);
}

}  // namespace editor::wxui
