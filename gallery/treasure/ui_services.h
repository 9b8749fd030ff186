// The platform services the Treasure window's logic asks for, behind small interfaces: message boxes
// (with the host bracket and the window disabled around them), window enabling and timers. The wx frame
// supplies the real ones; tests supply fakes.
#pragma once

#include <functional>
#include <string>

class CKFolder;
class CKGallery;

namespace treasure {

enum class BoxKind { Ok, OkCancel, YesNo };
enum class BoxAnswer { Ok, Cancel, Yes, No };

class UiServices {
 public:
  virtual ~UiServices() = default;
  // A modal box with the library's caption (or `caption` when not empty).
  virtual BoxAnswer message_box(const std::string& text, BoxKind kind, const std::string& caption = {}) = 0;
  // vhEnableWindow on the Treasure window.
  virtual void enable_treasure_window(bool enable) = 0;
  virtual void enable_host_window(bool enable) = 0;
  // The find dialog, disabled while its end-of-search box shows.
  virtual void enable_find_dialog(bool) {}
  // The class library's own report of a document that failed to open.
  virtual void report_load_failure(const std::string& path) = 0;
  // Runs `step` once the event being handled is over (at once where nothing waits on the handler).
  virtual void after_event(std::function<void()> step) { step(); }
};

// A box the way the library shows its confirmations and refusals: the Treasure window disabled and the
// host told through its global callback (0x800000, 1 before and 0 after).
BoxAnswer BracketedBox(UiServices& ui, const std::string& text, BoxKind kind, bool disable_host = false);

// Runs a save of the window's (SaveGalleryAndNotify and its kin): a save that fails is said in a bracketed
// box, the library's "cannot save" text ("Impossible d'enregistrer ce fichier !") over the reason, instead
// of reaching the toolkit's event loop, where nothing would catch it. The changes stay in memory for the
// next save. False when the save failed.
bool ReportedSave(UiServices& ui, const std::function<void()>& save);
// ReportedSave of SaveGalleryAndNotify(gallery, folder).
bool SaveGalleryOrSay(UiServices& ui, CKGallery* gallery, CKFolder* folder);

// The library's help file opened at a context number (the dialogs' "&Aide" buttons, F1 in the window).
void ShowHelp(int context);
constexpr int kHelpPreferences = 1, kHelpSort = 2, kHelpFind = 3, kHelpAddToLibrary = 4, kHelpGalleryFile = 5;

// "%1" and "%2" replaced in a message text.
std::string format_message(std::string text, const std::string& a1, const std::string& a2 = {});

}  // namespace treasure
