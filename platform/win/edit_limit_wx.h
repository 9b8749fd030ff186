// The length limit of an edit (a name, an annotation, a number of a bar or a dialog), one for every edit with
// a limit in the programs and libraries: what the user types, pastes or drops goes in as far as the limit
// leaves, with a beep for the rest. The toolkit's own limit refuses a whole over-long insertion after it has
// already deleted the selection the insertion replaces, which empties the edit.
//   LimitEdit(*edit, CharacterLimit(259));
//   LimitEdit(*annotation, {.fitting = CharacterFitting(259), .refuses = unstorable, .refused = tell});
// Only the user's insertions are held to the limit (into an entry that is its window's focus widget or takes
// a drop, into a text view inside a user action): a longer text the program shows is shown whole.
#pragma once

#include <glib.h>
#include <gtk/gtk.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/code_page_text.h"
#include "platform/core/utf16_text.h"

namespace platform::win {

struct EditLimit {
  // The UTF-8 length of the longest start of `inserted` that fits beside `kept` (the edit's text, less the
  // selection the insertion replaces).
  std::function<std::size_t(std::string_view kept, std::string_view inserted)> fitting;
  // Characters that never go in: taken out of what is inserted, and the first one told of, through `refused`,
  // once the toolkit has finished the insertion (a box opened inside it would leave the edit mid-change).
  std::function<bool(char32_t)> refuses = {};
  std::function<void(const std::string& character)> refused = {};
};

// At most `count` characters.
inline std::function<std::size_t(std::string_view, std::string_view)> CharacterFitting(std::size_t count) {
  return [count](std::string_view kept, std::string_view inserted) {
    const auto used = static_cast<std::size_t>(g_utf8_strlen(kept.data(), static_cast<gssize>(kept.size())));
    return used >= count ? 0 : platform::core::first_characters(inserted, count - used).size();
  };
}
inline EditLimit CharacterLimit(std::size_t count) { return {.fitting = CharacterFitting(count)}; }

namespace edit_limit_detail {

struct State {
  EditLimit limit;
  wxTextCtrl* edit = nullptr;
  bool inserting = false;  // our own insertion of what fits
  bool dropping = false;   // a drop is being taken (an entry need not have the focus for it)
  int user_actions = 0;    // a text buffer's user actions under way: typing, pasting, dropping
};

// What of an insertion goes in: without the refused characters, as far as the limit leaves.
struct Kept {
  std::string text;
  std::string refused;  // the first character taken out
  bool cut = false;     // the limit left out the end
};

inline Kept keep(const State& s, std::string_view kept, std::string_view inserted) {
  Kept out;
  if (s.limit.refuses) {
    for (std::size_t i = 0; i < inserted.size();) {
      const std::size_t start = i;
      char32_t c = 0;
      if (!platform::core::decode_utf8(inserted, i, c)) ++i;
      if (s.limit.refuses(c)) {
        if (out.refused.empty()) out.refused = std::string(inserted.substr(start, i - start));
      } else {
        out.text.append(inserted.substr(start, i - start));
      }
    }
  } else {
    out.text = std::string(inserted);
  }
  const std::size_t fits = s.limit.fitting ? s.limit.fitting(kept, out.text) : out.text.size();
  out.cut = fits < out.text.size();
  out.text.resize(fits);
  return out;
}

inline void after_insertion(State& s, const Kept& k) {
  if (k.cut) wxBell();
  if (!k.refused.empty() && s.limit.refused) {
    // Pending calls of a window go with it.
    s.edit->CallAfter([tell = s.limit.refused, refused = k.refused] { tell(refused); });
  }
}

inline void entry_insert(GtkEditable* editable, const gchar* text, gint length, gint* position, gpointer data) {
  State& s = *static_cast<State*>(data);
  // The program's own texts go in whole; the user's come into the window's focus widget (whether or not the
  // window has the keyboard now), or by a drop.
  if (s.inserting || !(s.dropping || gtk_widget_is_focus(GTK_WIDGET(editable)))) return;
  const std::string_view inserted(text,
                                  length < 0 ? std::char_traits<char>::length(text) : static_cast<std::size_t>(length));
  const Kept k = keep(s, gtk_entry_get_text(GTK_ENTRY(editable)), inserted);
  if (k.text.size() == inserted.size()) return;
  g_signal_stop_emission_by_name(editable, "insert-text");
  if (!k.text.empty()) {
    s.inserting = true;
    gtk_editable_insert_text(editable, k.text.data(), static_cast<gint>(k.text.size()), position);
    s.inserting = false;
  }
  after_insertion(s, k);
}

inline void buffer_insert(GtkTextBuffer* buffer, GtkTextIter* location, gchar* text, gint length, gpointer data) {
  State& s = *static_cast<State*>(data);
  if (s.inserting || s.user_actions == 0) return;
  const std::string_view inserted(text,
                                  length < 0 ? std::char_traits<char>::length(text) : static_cast<std::size_t>(length));
  GtkTextIter start, end;
  gtk_text_buffer_get_bounds(buffer, &start, &end);
  gchar* all = gtk_text_buffer_get_text(buffer, &start, &end, TRUE);
  const Kept k = keep(s, all, inserted);
  g_free(all);
  if (k.text.size() == inserted.size()) return;
  // Stopped before the insertion below, which is an emission of its own; that insertion's default handler
  // moves `location` past what it inserted, as the caller expects of this one.
  g_signal_stop_emission_by_name(buffer, "insert-text");
  if (!k.text.empty()) {
    s.inserting = true;
    gtk_text_buffer_insert(buffer, location, k.text.data(), static_cast<gint>(k.text.size()));
    s.inserting = false;
  }
  after_insertion(s, k);
}

}  // namespace edit_limit_detail

// Holds `edit` (a single-line or multi-line edit) to the limit from now on.
inline void LimitEdit(wxTextCtrl& edit, EditLimit limit) {
  using namespace edit_limit_detail;
  auto* state = new State{std::move(limit), &edit};
  auto free_state = [](gpointer p) { delete static_cast<State*>(p); };
  GtkWidget* widget = edit.GetHandle();
  if (GTK_IS_ENTRY(widget)) {
    g_object_set_data_full(G_OBJECT(widget), "kx-edit-limit", state, free_state);
    g_signal_connect(widget, "insert-text", G_CALLBACK(entry_insert), state);
    g_signal_connect(widget, "drag-data-received",
                     G_CALLBACK(+[](GtkWidget*, GdkDragContext*, gint, gint, GtkSelectionData*, guint, guint,
                                    gpointer p) { static_cast<State*>(p)->dropping = true; }),
                     state);
    g_signal_connect_after(widget, "drag-data-received",
                           G_CALLBACK(+[](GtkWidget*, GdkDragContext*, gint, gint, GtkSelectionData*, guint, guint,
                                          gpointer p) { static_cast<State*>(p)->dropping = false; }),
                           state);
    return;
  }
  // A multi-line edit is a text view in a scrolled window.
  GtkWidget* view = GTK_IS_BIN(widget) ? gtk_bin_get_child(GTK_BIN(widget)) : widget;
  if (!GTK_IS_TEXT_VIEW(view)) {
    delete state;
    return;
  }
  GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(view));
  g_object_set_data_full(G_OBJECT(buffer), "kx-edit-limit", state, free_state);
  g_signal_connect(buffer, "insert-text", G_CALLBACK(buffer_insert), state);
  g_signal_connect(buffer, "begin-user-action",
                   G_CALLBACK(+[](GtkTextBuffer*, gpointer p) { ++static_cast<State*>(p)->user_actions; }), state);
  g_signal_connect(buffer, "end-user-action",
                   G_CALLBACK(+[](GtkTextBuffer*, gpointer p) { --static_cast<State*>(p)->user_actions; }), state);
}

}  // namespace platform::win
