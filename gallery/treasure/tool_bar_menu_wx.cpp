#include "gallery/treasure/tool_bar_menu_wx.h"

#include <gtk/gtk.h>
#include <wx/toolbar.h>

namespace treasure {

namespace {

using Handler = std::function<void(const wxPoint&)>;

gboolean on_popup(GtkToolbar*, gint x, gint y, gint, gpointer data) {
  (*static_cast<Handler*>(data))(wxPoint(x, y));  // x and y are screen coordinates
  return TRUE;
}

GtkWidget* find_toolbar(GtkWidget* w) {
  if (GTK_IS_TOOLBAR(w)) return w;
  if (!GTK_IS_CONTAINER(w)) return nullptr;
  GList* children = gtk_container_get_children(GTK_CONTAINER(w));
  GtkWidget* found = nullptr;
  for (GList* c = children; c != nullptr && found == nullptr; c = c->next) found = find_toolbar(GTK_WIDGET(c->data));
  g_list_free(children);
  return found;
}

}  // namespace

void OnToolBarContextMenu(wxToolBar* bar, std::function<void(const wxPoint&)> handler) {
  GtkWidget* toolbar = find_toolbar(static_cast<GtkWidget*>(bar->GetHandle()));
  if (toolbar == nullptr) return;
  auto* owned = new Handler(std::move(handler));
  g_signal_connect_data(
      toolbar, "popup-context-menu", G_CALLBACK(on_popup), owned,
      [](gpointer data, GClosure*) { delete static_cast<Handler*>(data); }, GConnectFlags(0));
}

}  // namespace treasure
