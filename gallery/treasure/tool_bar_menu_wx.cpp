/*
 * Reaches below wx to the GtkToolbar inside a wxToolBar, for its context-menu signal and for the
 * screen place of a button. Both entry points first search the widget tree under the bar's handle
 * and do nothing, or answer an empty rectangle, when no toolbar is there.
 */
#include "gallery/treasure/tool_bar_menu_wx.h"

#include <gtk/gtk.h>
#include <wx/toolbar.h>

namespace treasure {

namespace {

using Handler = std::function<void(const wxPoint&)>;

gboolean on_popup(GtkToolbar*, gint x, gint y, gint, gpointer data) {
  (*static_cast<Handler*>(data))(wxPoint(x, y));  // x and y are screen coordinates
  // TRUE tells GTK that the request is handled.
  return TRUE;
}

GtkWidget* find_toolbar(GtkWidget* w) {
  if (GTK_IS_TOOLBAR(w)) return w;
  if (!GTK_IS_CONTAINER(w)) return nullptr;
  GList* children = gtk_container_get_children(GTK_CONTAINER(w));
  GtkWidget* found = nullptr;
  for (GList* c = children; c != nullptr && found == nullptr; c = c->next) found = find_toolbar(GTK_WIDGET(c->data));
  // The list is the caller's to free, the widgets in it are not.
  g_list_free(children);
  return found;
}

}  // namespace

wxRect ToolScreenRect(wxToolBar* bar, int id) {
  GtkWidget* toolbar = find_toolbar(static_cast<GtkWidget*>(bar->GetHandle()));
  const int pos = bar->GetToolPos(id);
  GtkToolItem* item = toolbar != nullptr && pos >= 0 ? gtk_toolbar_get_nth_item(GTK_TOOLBAR(toolbar), pos) : nullptr;
  if (item == nullptr || !gtk_widget_get_realized(GTK_WIDGET(item))) return {};
  GtkAllocation a;
  gtk_widget_get_allocation(GTK_WIDGET(item), &a);
  int x = 0, y = 0;
  gdk_window_get_origin(gtk_widget_get_window(GTK_WIDGET(item)), &x, &y);
  // The allocation counts from the origin of the item's GDK window: origin 100,50 and allocation
  // 4,2 give 104,52.
  return {x + a.x, y + a.y, a.width, a.height};
}

void OnToolBarContextMenu(wxToolBar* bar, std::function<void(const wxPoint&)> handler) {
  GtkWidget* toolbar = find_toolbar(static_cast<GtkWidget*>(bar->GetHandle()));
  if (toolbar == nullptr) return;
  // The copy on the heap outlives this call; GTK runs the deleter below when the connection goes,
  // as when the toolbar is destroyed.
  auto* owned = new Handler(std::move(handler));
  g_signal_connect_data(
      toolbar, "popup-context-menu", G_CALLBACK(on_popup), owned,
      [](gpointer data, GClosure*) { delete static_cast<Handler*>(data); }, GConnectFlags(0));
}

}  // namespace treasure
