/*
 * Wraps message boxes and saves so that window state and host notice stay paired around them, and
 * adds the help call and the message filler. A save runs inside ReportedSave, which turns an
 * exception into a bracketed box and a false result. SaveGalleryOrSay is the same path for a
 * gallery save.
 */
#include "gallery/treasure/ui_services.h"

#include "gallery/store/ck_gallery_doc.h"
#include "gallery/store/host_callbacks.h"
#include "gallery/treasure/treasure_strings.h"
#include "gallery/treasure/tw_settings.h"
#include "platform/win/k32comm/win_help.h"

namespace treasure {

BoxAnswer BracketedBox(UiServices& ui, const std::string& text, BoxKind kind, bool disable_host) {
  ui.enable_treasure_window(false);
  if (disable_host) ui.enable_host_window(false);
  gallery::NotifyHostModal(1);
  BoxAnswer a = ui.message_box(text, kind);
  // The setup is undone in reverse: the host hears 0 before its window, then the Treasure window,
  // is enabled again.
  gallery::NotifyHostModal(0);
  if (disable_host) ui.enable_host_window(true);
  ui.enable_treasure_window(true);
  return a;
}

bool ReportedSave(UiServices& ui, const std::function<void()>& save) {
  try {
    save();
  } catch (const std::exception& e) {
    BracketedBox(ui, std::string(text::kCannotSave) + "\n" + e.what(), BoxKind::Ok);
    return false;
  }
  return true;
}

bool SaveGalleryOrSay(UiServices& ui, CKGallery* gallery, CKFolder* folder) {
  return ReportedSave(ui, [&] { gallery::SaveGalleryAndNotify(gallery, folder); });
}

void ShowHelp(int context) { WinHelpA(nullptr, help_file().c_str(), HELP_CONTEXT, static_cast<DWORD>(context)); }

std::string format_message(std::string text, const std::string& a1, const std::string& a2) {
  for (auto [key, value] : {std::pair<std::string, const std::string*>{"%1", &a1}, {"%2", &a2}}) {
    // Replaces the first occurrence; a text without the marker passes unchanged.
    std::size_t at = text.find(key);
    if (at != std::string::npos) text.replace(at, 2, *value);
  }
  return text;
}

}  // namespace treasure
