// The "&Switch" popup of sibling programs on a host's menu bar (or a menu-less host's menus), its hook on
// the host window, launching the chosen program and the menu hints. GTK menus cannot be drawn by the
// library, so each item carries the program's icon and text and the toolkit draws them.
#include <sys/stat.h>
#include <wx/app.h>
#include <wx/artprov.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/dcscreen.h>

#include "shell/shellcfg/core/program_launch.h"
#include "shell/shellcfg/core/sibling_menu_layout.h"
#include "shell/shellcfg/impl/running_program.h"
#include "shell/shellcfg/impl/shellcfg_state.h"
#include "shell/shellcfg/impl/shellcfg_strings.h"
#include "shell/shellcfg/shellcfg_api.h"

namespace shellcfg {
namespace {

// Menu events carry no instance, so on_hooked_menu hands this one to klcPalsExec, which derives
// the kestrix32.ini section from it.
HINSTANCE g_caller = nullptr;  // the instance klcAppendPalsMenu was called with
// A plain pointer: the library's end runs after static objects are gone. Cleared when the host goes.
wxWindow* g_hooked = nullptr;

// Follows symbolic links, so a link to a regular file passes while a directory does not.
// klcAppendPalsMenu passes it to the list code as its file check.
bool file_exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// "Ag" has a letter that rises and one that hangs below the baseline, so the extent covers a full
// text line; the font's external leading is added on top.
int measure_item_height() {
  wxScreenDC dc;
  dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
  wxCoord w = 0, h = 0, descent = 0, leading = 0;
  dc.GetTextExtent("Ag", &w, &h, &descent, &leading);
  return h + leading;
}

std::string hint_for(std::uint32_t wparam) {
  std::vector<std::string> names;
  for (const auto& e : state().entries) names.push_back(e.name);
  return menu_hint(wparam, names, HintTexts{text(kStrHintOthers), text(kStrFamily), text(kStrHintProgram)});
}

// Builds a fresh popup from the current entries and records it in the state, where the menu-open
// and menu-char handlers recognise it by its pointer. The caller must attach it to a menu.
wxMenu* build_popup() {
  auto* popup = new wxMenu;
  // The icon is two pixels smaller than the row, so a height of 2 or less would leave it no size.
  // An unmeasured height of 0 becomes 16 and gives a 14 by 14 icon.
  const int h = state().item_height > 2 ? state().item_height : 16;
  const wxBitmap icon = wxArtProvider::GetBitmap(wxART_EXECUTABLE_FILE, wxART_MENU, wxSize(h - 2, h - 2));
  const auto& entries = state().entries;
  for (std::size_t i = 0; i < entries.size() && i < kMaxMenuEntries; ++i) {
    // The id encodes the position in entries: klcPalsExec subtracts kFirstProgramId again to find
    // the program, so entries must keep their order while a popup is in use.
    const UINT id = kFirstProgramId + static_cast<UINT>(i);
    auto* item = new wxMenuItem(popup, to_toolkit_id(id), wxString::FromUTF8(program_item_text(i, entries[i].name)),
                                wxString::FromUTF8(hint_for(id)));
    if (icon.IsOk()) item->SetBitmap(icon);
    popup->Append(item);
  }
  state().popup = popup;
  return popup;
}

// Host menu handles are wxObject pointers: the frame's wxMenuBar, or a wxMenu of a host without one.
void append_popup(void* host_menu, wxMenu* popup) {
  auto* object = static_cast<wxObject*>(host_menu);
  const wxString title = wxString::FromUTF8(text(kStrSwitch));
  if (auto* bar = wxDynamicCast(object, wxMenuBar)) bar->Append(popup, title);
  else if (auto* menu = wxDynamicCast(object, wxMenu)) menu->AppendSubMenu(popup, title);
  else delete popup;
}

// The menus to rebuild: the host's menu bar, else the menus a menu-less host offers (at most ten).
void rebuild_menus(wxWindow* host) {
  const wxString title = wxString::FromUTF8(text(kStrSwitch));
  // Must come before any build_popup below, which takes its icon size from this height.
  state().item_height = measure_item_height();
  auto* frame = wxDynamicCast(host, wxFrame);
  if (frame != nullptr && frame->GetMenuBar() != nullptr) {
    wxMenuBar* bar = frame->GetMenuBar();
    for (int i = static_cast<int>(bar->GetMenuCount()) - 1; i >= 0; --i) {
      if (bar->GetMenuLabel(static_cast<size_t>(i)) != title) continue;
      // Replace hands back the old menu, which the caller then owns, hence the delete. build_popup
      // has already run by then, so state().popup no longer points at the menu being deleted.
      delete bar->Replace(static_cast<size_t>(i), build_popup(), title);
      break;
    }
    bar->Refresh();
    return;
  }
  ShellcfgHostMenus request;
  wxCommandEvent ask(static_cast<wxEventType>(kShellcfgHostMenusEvent));
  ask.SetClientData(&request);
  ask.SetInt(0);
  // ProcessEvent returns only after the host's handler has run, so the request can live on the
  // stack. A host that does not answer leaves the int at 0 and nothing is rebuilt.
  host->GetEventHandler()->ProcessEvent(ask);
  if (ask.GetInt() == 0) return;
  const std::size_t count = request.count < kMaxHostMenus ? request.count : kMaxHostMenus;
  // The test compares before it decrements: a count of 3 visits 2, 1 and 0, and a count of 0 never
  // enters the loop, so the unsigned index cannot wrap.
  for (std::size_t m = count; m-- > 0;) {
    auto* menu = wxDynamicCast(static_cast<wxObject*>(request.menus[m]), wxMenu);
    if (menu == nullptr) continue;
    for (int i = static_cast<int>(menu->GetMenuItemCount()) - 1; i >= 0; --i) {
      wxMenuItem* item = menu->FindItemByPosition(static_cast<size_t>(i));
      if (item == nullptr || item->GetItemLabel() != title || item->GetSubMenu() == nullptr) continue;
      // Destroy also deletes the submenu, and every later item moves up one place, so inserting at
      // the same i puts the new popup where the old one stood.
      menu->Destroy(item);
      menu->Insert(static_cast<size_t>(i), wxID_ANY, title, build_popup());
      break;
    }
  }
}

// An id that converts back is used up here even when the launch fails. Other ids are skipped so
// that the host's own handlers still see them.
void on_hooked_menu(wxCommandEvent& e) {
  if (const auto id = from_toolkit_id(e.GetId())) klcPalsExec(g_caller, *id);
  else e.Skip();
}

void on_hooked_colours(wxSysColourChangedEvent& e) {
  if (g_hooked != nullptr) cfgDrawMenuHookProc(g_hooked, kWmSysColorChange, 0, 0);
  e.Skip();
}

// Opening the popup shows the family hint in the host's status bar; items carry their own hints.
void on_hooked_menu_open(wxMenuEvent& e) {
  auto* frame = wxDynamicCast(g_hooked, wxFrame);
  if (e.GetMenu() != nullptr && e.GetMenu() == state().popup && frame != nullptr && frame->GetStatusBar() != nullptr)
    frame->SetStatusText(wxString::FromUTF8(hint_for(0x00100000u)));
  e.Skip();
}

// Destroy events are command events and travel up from child windows, so the host also receives
// those of its children. Only its own clears g_hooked, after which release_sibling_menu leaves the
// dead window alone.
void on_hooked_destroy(wxWindowDestroyEvent& e) {
  if (e.GetEventObject() == g_hooked) g_hooked = nullptr;
  e.Skip();
}

void hook_host(wxWindow* host) {
  g_hooked = host;
  host->Bind(wxEVT_DESTROY, &on_hooked_destroy);
  host->Bind(wxEVT_MENU_OPEN, &on_hooked_menu_open);
  // Both ends of the range are included, hence the minus one. release_sibling_menu must unbind
  // with the same range and functions, or the handler stays bound.
  host->Bind(wxEVT_MENU, &on_hooked_menu, kToolkitIdBase, kToolkitIdBase + static_cast<int>(kMaxMenuEntries) - 1);
  host->Bind(wxEVT_SYS_COLOUR_CHANGED, &on_hooked_colours);
  state().host = host;
}

}  // namespace

// Called from the library's destructor, when the toolkit may already be gone; without a wxApp the
// window is not touched. Clearing the entries makes klcPalsExec refuse ids and lets a later
// klcAppendPalsMenu read the lists again.
void release_sibling_menu() {
  if (wxWindow* host = g_hooked; host != nullptr && wxTheApp != nullptr) {
    host->Unbind(wxEVT_MENU, &on_hooked_menu, kToolkitIdBase, kToolkitIdBase + static_cast<int>(kMaxMenuEntries) - 1);
    host->Unbind(wxEVT_SYS_COLOUR_CHANGED, &on_hooked_colours);
    host->Unbind(wxEVT_DESTROY, &on_hooked_destroy);
    host->Unbind(wxEVT_MENU_OPEN, &on_hooked_menu_open);
  }
  g_hooked = nullptr;
  state().entries.clear();
  state().popup = nullptr;
  state().host = nullptr;
}

}  // namespace shellcfg

using namespace shellcfg;

extern "C" __attribute__((visibility("default"))) void* klcAppendPalsMenu(HINSTANCE instance, HWND host_window,
                                                                          void* host_menu) {
  auto* host = static_cast<wxWindow*>(host_window);
  if (host == nullptr || host_menu == nullptr) return nullptr;
  auto& s = state();
  // Once entries are loaded, a further call only adds another popup: the lists are not read again
  // and the host given first stays hooked.
  if (!s.entries.empty()) {
    wxMenu* popup = build_popup();
    append_popup(host_menu, popup);
    return popup;
  }
  const std::string host_class = wxTheApp != nullptr ? wxTheApp->GetClassName().utf8_string() : std::string();
  const std::string section = section_name_for(instance);
  const KeyValueList k32 = read_program_list("kestrix32.ini", section);
  // kestrix.ini only supplements the first list: with no kestrix32.ini keys there is no menu,
  // whatever kestrix.ini holds.
  if (k32.empty()) return nullptr;
  const KeyValueList k16 = read_program_list("kestrix.ini", "IAC");
  const ProgramListEnv env{host_class, &file_exists};
  const auto names = build_program_names(k32, k16, env);
  if (names.empty()) return nullptr;
  s.entries = resolve_program_entries(names, k32, k16, env);
  if (s.entries.empty()) return nullptr;
  // The caller and the hook are set only once there are entries, so a call that finds no programs
  // binds nothing to the host and a later call starts afresh.
  g_caller = instance;
  s.item_height = measure_item_height();
  wxMenu* popup = build_popup();
  append_popup(host_menu, popup);
  hook_host(host);
  return popup;
}

extern "C" __attribute__((visibility("default"))) std::intptr_t cfgDrawMenuHookProc(HWND window, UINT message,
                                                                                    std::uintptr_t wparam,
                                                                                    std::intptr_t lparam) {
  switch (message) {
    case kWmMenuChar: {
      auto* menu = wxDynamicCast(reinterpret_cast<wxObject*>(lparam), wxMenu);
      if (menu == nullptr || menu != state().popup || menu->GetMenuItemCount() == 0) return 0;
      // The first item must carry a program id before the typed character, in the low 16 bits of
      // wparam, is turned into an item index.
      if (!from_toolkit_id(menu->FindItemByPosition(0)->GetId())) return 0;
      const auto index = menu_char_index(static_cast<unsigned>(wparam & 0xFFFF), menu->GetMenuItemCount());
      return index ? static_cast<std::intptr_t>(menu_char_result(*index)) : 0;
    }
    case kWmSysColorChange:
    case kWmSettingChange:
      if (window != nullptr && !state().entries.empty() && (state().version_class == 1 || state().version_class == 5))
        rebuild_menus(static_cast<wxWindow*>(window));
      return 0;
    default: return 0;
  }
}

extern "C" __attribute__((visibility("default"))) BOOL klcPalsExec(HINSTANCE instance, UINT id) {
  const auto& entries = state().entries;
  // The offset from kFirstProgramId must lie inside entries: with three programs, offsets 0 to 2
  // pass and 3 is refused.
  if (!is_program_id(id) || id - kFirstProgramId >= entries.size()) return kFalse;
  // A copy, so it stays valid should the entries be cleared while a message box is open.
  const ProgramEntry entry = entries[id - kFirstProgramId];
  const std::string section = entry.source == ListSource::Kestrix32 ? section_name_for(instance) : "IAC";
  // The list is read again at launch, so the path and class come from the file as it is now and
  // the stored entry serves to find the key.
  const LaunchTarget target = find_launch_target(read_program_list(list_file_name(entry.source), section), entry);
  switch (target.result) {
    case LaunchLookup::NoList:
    case LaunchLookup::BadEntry: show_message(kMsgBadList, 0); return kFalse;
    case LaunchLookup::NotFound: return kFalse;
    case LaunchLookup::Found: break;
  }
  // Bringing a running instance forward also gives kFalse; kTrue means that a new process was
  // started.
  if (target.single_instance && raise_running_program(target.window_class)) return kFalse;
  switch (launch_program(target.path, program_directory(target.path))) {
    case LaunchResult::Started: return kTrue;
    case LaunchResult::NoFile: show_message(kMsgNoProgram, 0); return kFalse;
    case LaunchResult::Failed:
    default: show_message(kMsgCannotRun, 0); return kFalse;
  }
}

extern "C" __attribute__((visibility("default"))) int klcGetHint(std::uintptr_t wparam, std::intptr_t, char* buffer,
                                                                 int size) {
  // Negative sizes must be turned away before the cast below, which would make them huge.
  if (buffer == nullptr || size <= 0) return 0;
  const std::string hint = hint_for(static_cast<std::uint32_t>(wparam));
  return static_cast<int>(copy_to_buffer(hint, buffer, static_cast<std::size_t>(size)));
}
