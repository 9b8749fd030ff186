// The title editor's controls as a user finds and drives them on the screen: tools of the bars, the two
// halves of a spin button, an edit typed into and confirmed, a combo's entry chosen with the keys, a
// slider's thumb dragged, a PresetShelf folder and thumbnail, a document's tab, a menu by its keys or by the
// pointer, and a modal window answered while it is up (platform/testing/wx/user_input.h gives the pointer and keys).
#pragma once

#include <gtk/gtk.h>
#include <wx/aui/auibar.h>
#include <wx/choice.h>
#include <wx/slider.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>

#include <functional>
#include <string>
#include <vector>

#include "editor/app/tests/gui_harness.h"
#include "editor/app/tests/page_readback.h"
#include "editor/app/wx/preset_shelf_window_wx.h"
#include "editor/app/wx/tool_bars_wx.h"
#include "platform/testing/wx/user_input.h"

namespace editor::wxui::gui {

using kx::testing::Button;
using kx::testing::centre_of;
using kx::testing::click;
using kx::testing::click_at;
using kx::testing::double_click_at;
using kx::testing::press_key;
using kx::testing::pump_until;
using kx::testing::type_text;

// An answer to a modal window: false while its window is not up yet (it is asked again), true once it
// has answered.
using Answer = std::function<bool()>;

inline wxPoint centre_of_rect(const wxWindow* w, const wxRect& client) {
  return w->ClientToScreen(wxPoint(client.x + client.width / 2, client.y + client.height / 2));
}

// A tool of a bar (by its command), clicked where the bar shows it.
inline void click_tool(wxAuiToolBar* bar, int command, Button button = Button::kLeft) {
  const wxRect r = bar->GetToolRect(ToolkitCommandId(command));
  ASSERT_FALSE(r.IsEmpty()) << "tool " << command << " is not shown";
  click_at(centre_of_rect(bar, r), button);
}

// The toolkit draws a spin button as "-" and "+" side by side.
inline void click_spin(wxSpinButton* spin, bool up, int times = 1) {
  const wxRect r = spin->GetScreenRect();
  const wxPoint at(r.x + (up ? r.width * 3 / 4 : r.width / 4), r.y + r.height / 2);
  for (int i = 0; i < times; ++i) click_at(at);
}

// Clicked into, its text selected with Ctrl+A and typed over, then confirmed with Enter.
inline void type_into(wxTextCtrl* edit, const std::string& text, bool enter = true) {
  click(edit);
  press_key('a', wxMOD_CONTROL);
  type_text(text);
  if (enter) press_key(WXK_RETURN);
}

// The combo's list opened by a click, the entry reached with the arrow keys and taken with Enter.
inline void choose_entry(wxChoice* combo, int index) {
  const int from = std::max(combo->GetSelection(), 0);
  click(combo);
  kx::testing::pump(250);
  for (int i = from; i < index; ++i) press_key(WXK_DOWN);
  for (int i = from; i > index; --i) press_key(WXK_UP);
  press_key(WXK_RETURN);
  kx::testing::pump(150);
}

// Where a slider shows a value: the thumb travels the width less half a thumb at each end.
inline wxPoint slider_point(const wxSlider* s, int value) {
  const wxRect r = s->GetScreenRect();
  constexpr int kHalfThumb = 10;
  const int span = std::max(s->GetMax() - s->GetMin(), 1);
  const int x = r.x + kHalfThumb + (value - s->GetMin()) * (r.width - 2 * kHalfThumb) / span;
  return wxPoint(x, r.y + r.height / 3);
}

// The thumb taken where it shows the slider's value and dragged to where `value` lies.
inline void drag_slider(wxSlider* s, int value) {
  kx::testing::drag(slider_point(s, s->GetValue()), slider_point(s, value), {.steps = 4});
}

// A folder of the PresetShelf's tree clicked, the tree first wheeled until its item is in sight.
inline void click_folder(int folder) {
  CFolderTree& tree = preset_bar().tree();
  const wxTreeItemId item = tree.ItemOfFolder(folder);
  wxRect r;
  for (int tries = 0; tries < 12; ++tries) {
    if (!tree.GetBoundingRect(item, r, true)) return;
    if (r.y >= 0 && r.GetBottom() < tree.GetClientSize().y) break;
    kx::testing::wheel_at(centre_of(&tree), r.y < 0 ? -1 : 1);
  }
  click_at(centre_of_rect(&tree, r));
  kx::testing::pump(150);
}

// The attribute page of a folder, as a user opens it: the page button of the Standard bar while the page
// is hidden, then the folder in the tree.
inline void show_folder_page(int folder) {
  if (!preset_bar().AttribPageShown()) click_tool(app().mainFrame()->standardBar(), kCmdAttributePage);
  click_folder(folder);
  kx::testing::pump(200);
}

// The middle of a thumbnail of the shelf's current folder (scrolled into sight first).
inline wxPoint thumbnail_point(int index) {
  CThumbPanelWindow& panel = preset_bar().panel();
  presets::CThumbWnd& s = panel.logic();
  const int columns = std::max(s.Columns(), 1);
  const wxPoint client((index % columns) * s.CellWidth() + s.CellWidth() / 2,
                       (index / columns) * s.CellHeight() + s.CellHeight() / 2 - s.Current().ScrollPos());
  return panel.ClientToScreen(client);
}

// The tab of the index-th open title.
inline wxPoint document_tab_point(int index) {
  wxWindow* client = app().mainFrame()->GetClientWindow();
  GtkNotebook* book = GTK_NOTEBOOK(client->GetHandle());
  GtkWidget* page = gtk_notebook_get_nth_page(book, index);
  GtkWidget* label = page != nullptr ? gtk_notebook_get_tab_label(book, page) : nullptr;
  if (label == nullptr) return wxPoint(-1, -1);
  int x = 0, y = 0;
  gtk_widget_translate_coordinates(label, GTK_WIDGET(book), 0, 0, &x, &y);
  GtkAllocation a{};
  gtk_widget_get_allocation(label, &a);
  return client->ClientToScreen(wxPoint(x + a.width / 2, y + a.height / 2));
}

// The screen point of a widget of the toolkit's own windows (a dialog's entry or button).
inline wxPoint gtk_widget_centre(GtkWidget* w) {
  GtkWidget* top = gtk_widget_get_toplevel(w);
  int x = 0, y = 0, ox = 0, oy = 0;
  gtk_widget_translate_coordinates(w, top, 0, 0, &x, &y);
  gdk_window_get_origin(gtk_widget_get_window(top), &ox, &oy);
  return wxPoint(ox + x + gtk_widget_get_allocated_width(w) / 2, oy + y + gtk_widget_get_allocated_height(w) / 2);
}

// The first widget below `w` that `wanted` takes, depth first.
inline GtkWidget* find_gtk_widget(GtkWidget* w, const std::function<bool(GtkWidget*)>& wanted) {
  if (wanted(w)) return w;
  if (!GTK_IS_CONTAINER(w)) return nullptr;
  // Every child, also the internal ones (a dialog's button area).
  std::vector<GtkWidget*> children;
  gtk_container_forall(
      GTK_CONTAINER(w), [](GtkWidget* c, gpointer list) { static_cast<std::vector<GtkWidget*>*>(list)->push_back(c); },
      &children);
  for (GtkWidget* c : children)
    if (GtkWidget* found = find_gtk_widget(c, wanted)) return found;
  return nullptr;
}

// The colour dialog's "Color name" entry while the dialog is up, else nullptr.
inline GtkWidget* colour_dialog_name_entry() {
  GtkWidget* entry = nullptr;
  GList* windows = gtk_window_list_toplevels();
  for (GList* w = windows; w != nullptr && entry == nullptr; w = w->next)
    // The toolkit's older colour dialog, named so: its type macros are deprecated.
    if (std::string(G_OBJECT_TYPE_NAME(w->data)) == "GtkColorSelectionDialog" &&
        gtk_widget_get_visible(GTK_WIDGET(w->data)))
      entry = find_gtk_widget(GTK_WIDGET(w->data), [](GtkWidget* c) {
        return GTK_IS_ENTRY(c) && gtk_entry_get_text(GTK_ENTRY(c))[0] == '#';
      });
  g_list_free(windows);
  return entry;
}

// An answer: the colour typed by its name ("#00FF00") into the colour dialog, then "Select".
inline Answer choose_colour(const std::string& name) {
  return [name] {
    if (colour_dialog_name_entry() == nullptr) return false;
    kx::testing::pump(300);
    click_at(gtk_widget_centre(colour_dialog_name_entry()));
    press_key('a', wxMOD_CONTROL);
    type_text(name);
    press_key(WXK_RETURN);
    press_key('s', wxMOD_ALT);
    return true;
  };
}

// The menu opened with Alt and its letter; each item of the path reached with Down (the toolkit skips
// separators and disabled items, and starts on the first item) and opened with Right or taken with Enter.
inline void choose_menu(std::initializer_list<const char*> path) {
  wxMenuBar* bar = app().mainFrame()->GetMenuBar();
  auto at = path.begin();
  const int top = bar->FindMenu(*at);
  ASSERT_NE(top, wxNOT_FOUND) << *at;
  const wxString label = bar->GetMenuLabel(static_cast<size_t>(top));
  const int mnemonic = label.find('&');
  ASSERT_NE(mnemonic, wxNOT_FOUND);
  press_key(static_cast<int>(wxTolower(label[static_cast<size_t>(mnemonic + 1)])), wxMOD_ALT);
  kx::testing::pump(250);
  wxMenu* menu = bar->GetMenu(static_cast<size_t>(top));
  for (++at; at != path.end(); ++at) {
    int steps = 0;
    wxMenuItem* found = nullptr;
    for (wxMenuItem* item : menu->GetMenuItems()) {
      if (item->IsSeparator() || !item->IsEnabled()) continue;
      if (item->GetItemLabelText() == *at) {
        found = item;
        break;
      }
      ++steps;
    }
    if (found == nullptr) {
      ADD_FAILURE() << "no enabled item \"" << *at << "\"";
      for (int i = 0; i < 3; ++i) press_key(WXK_ESCAPE);  // the menus close again
      return;
    }
    for (int i = 0; i < steps; ++i) press_key(WXK_DOWN);
    if (found->IsSubMenu()) {
      press_key(WXK_RIGHT);
      kx::testing::pump(200);
      menu = found->GetSubMenu();
    } else {
      press_key(WXK_RETURN);
    }
  }
  kx::testing::pump(200);
}

// The menu opened by a click on its title in the menu bar; each item of the path clicked where its menu
// shows it, a submenu once it is up.
inline void click_menu(std::initializer_list<const char*> path) {
  wxMenuBar* bar = app().mainFrame()->GetMenuBar();
  auto at = path.begin();
  const int top = bar->FindMenu(*at);
  ASSERT_NE(top, wxNOT_FOUND) << *at;
  wxMenu* menu = bar->GetMenu(static_cast<size_t>(top));
  auto opened = [](wxMenu* m) {
    GtkWidget* shown = m->m_menu;
    return pump_until([shown] { return gtk_widget_get_mapped(shown) != 0; }, 1500);
  };
  click_at(gtk_widget_centre(menu->m_owner));
  for (++at; at != path.end(); ++at) {
    if (!opened(menu)) {
      ADD_FAILURE() << "the menu holding \"" << *at << "\" did not open";
      break;
    }
    kx::testing::pump(300);  // placed and drawn
    wxMenuItem* found = nullptr;
    for (wxMenuItem* item : menu->GetMenuItems())
      if (!item->IsSeparator() && item->GetItemLabelText() == *at) found = item;
    if (found == nullptr || !found->IsEnabled()) {
      ADD_FAILURE() << "no enabled item \"" << *at << "\"";
      break;
    }
    const wxPoint item = gtk_widget_centre(found->GetMenuItem());
    kx::testing::move_to(item);
    kx::testing::pump(250);
    if (!found->IsSubMenu()) {
      click_at(item);
      kx::testing::pump(200);
      return;
    }
    // The pointer resting on the item opens its submenu; a click where it has not yet opened.
    menu = found->GetSubMenu();
    if (!opened(menu)) click_at(item);
  }
  for (int i = 0; i < 3; ++i) press_key(WXK_ESCAPE);  // the menus close again
}

// Keys one after another, each a key code with its modifiers: {{'v', wxMOD_ALT}, {'l'}} opens the View menu
// and takes its "&Location Toolbar".
struct Key {
  int code;
  int modifiers = wxMOD_NONE;
};
inline void press_keys(std::initializer_list<Key> keys) {
  for (const Key& k : keys) {
    press_key(k.code, k.modifiers);
    kx::testing::pump(80);
  }
}

// The shown dialog of a class (of the program's own dialogs), else nullptr.
template <class T>
T* shown_dialog() {
  for (wxWindow* w : wxTopLevelWindows)
    if (auto* d = dynamic_cast<T*>(w); d != nullptr && d->IsShown()) return d;
  return nullptr;
}

// The toolkit's own window of a type ("GtkMessageDialog", "GtkPrintUnixDialog") while one is shown.
inline GtkWidget* shown_gtk_window(const char* typeName) {
  GtkWidget* found = nullptr;
  GList* windows = gtk_window_list_toplevels();
  for (GList* w = windows; w != nullptr; w = w->next)
    if (std::string(G_OBJECT_TYPE_NAME(w->data)) == typeName && gtk_widget_get_visible(GTK_WIDGET(w->data)))
      found = GTK_WIDGET(w->data);
  g_list_free(windows);
  return found;
}

// The last resort of a test whose answers did not close a modal window: the window is cancelled, so that
// the test ends with its failure instead of waiting for ever.
class ModalWatchdog : public wxTimer {
 public:
  ModalWatchdog() { StartOnce(45000); }
  void Notify() override {
    std::string shown;
    GList* all = gtk_window_list_toplevels();
    for (GList* w = all; w != nullptr; w = w->next)
      if (gtk_widget_get_visible(GTK_WIDGET(w->data))) shown += std::string(G_OBJECT_TYPE_NAME(w->data)) + " ";
    g_list_free(all);
    ADD_FAILURE() << "a modal window was still open; shown: " << shown;
    for (wxWindow* w : wxTopLevelWindows)
      if (auto* d = dynamic_cast<wxDialog*>(w); d != nullptr && d->IsModal()) d->EndModal(wxID_CANCEL);
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w != nullptr; w = w->next)
      if (GTK_IS_DIALOG(w->data) && gtk_widget_get_visible(GTK_WIDGET(w->data)))
        gtk_dialog_response(GTK_DIALOG(w->data), GTK_RESPONSE_CANCEL);
    g_list_free(windows);
  }
};

// The answers, one after another from a timer, so that they run inside the modal window's own loop.
class ModalAnswers : public wxTimer {
 public:
  explicit ModalAnswers(std::vector<Answer> answers) : answers_(std::move(answers)) { Start(50); }
  void Notify() override {
    if (running_ || next_ >= answers_.size()) return;  // an answer that pumps events does not let the next one in
    running_ = true;
    if (answers_[next_]()) ++next_;
    running_ = false;
    if (next_ >= answers_.size()) Stop();
  }
  bool done() const { return next_ >= answers_.size(); }

 private:
  std::vector<Answer> answers_;
  std::size_t next_ = 0;
  bool running_ = false;
};

// Runs `open`, which shows a modal window, answering it while it is up; true when every answer ran.
inline bool answer_modal(const std::function<void()>& open, std::vector<Answer> answers) {
  ModalAnswers steps(std::move(answers));
  ModalWatchdog watchdog;
  open();
  pump_until([&] { return steps.done(); }, 30000);
  steps.Stop();
  kx::testing::pump(200);
  return steps.done();
}

// An answer: the toolkit's own window of a type up, its button with that label clicked.
inline Answer button_in_gtk_window(const char* typeName, const char* label) {
  return [typeName, label] {
    GtkWidget* window = shown_gtk_window(typeName);
    if (window == nullptr) return false;
    kx::testing::pump(300);
    // The text a button shows (a stock button's label names the stock item), without the mnemonic mark.
    auto shown_text = [](GtkWidget* b) {
      GtkWidget* child = find_gtk_widget(b, [](GtkWidget* c) { return GTK_IS_LABEL(c); });
      const char* own = gtk_button_get_label(GTK_BUTTON(b));
      std::string text = child != nullptr ? gtk_label_get_text(GTK_LABEL(child)) : own != nullptr ? own : "";
      std::erase(text, '_');
      return text;
    };
    GtkWidget* button = find_gtk_widget(
        window, [&](GtkWidget* w) { return GTK_IS_BUTTON(w) && gtk_widget_get_visible(w) && shown_text(w) == label; });
    EXPECT_NE(button, nullptr) << label;
    if (button != nullptr) click_at(gtk_widget_centre(button));
    return true;
  };
}

// An answer: the toolkit's own window of a type up, a key pressed in it (Escape, say).
inline Answer key_in_gtk_window(const char* typeName, int key, int modifiers = wxMOD_NONE) {
  return [typeName, key, modifiers] {
    if (shown_gtk_window(typeName) == nullptr) return false;
    kx::testing::pump(400);
    press_key(key, modifiers);
    return true;
  };
}

// An answer: the toolkit's file chooser up, the path typed into it and taken.
inline Answer choose_file(const std::string& path) {
  return [path] {
    if (visible_file_chooser() == nullptr) return false;
    kx::testing::pump(400);
    press_key('l', wxMOD_CONTROL);  // the location entry, for an open chooser as for a save chooser
    press_key('a', wxMOD_CONTROL);
    type_text(path);
    kx::testing::pump(200);
    press_key(WXK_RETURN);
    return true;
  };
}

}  // namespace editor::wxui::gui
