#include "editor/app/wx/document_tabs_wx.h"

#include <gtk/gtk.h>

#include <algorithm>

namespace editor::wxui {
namespace {

// The least size of the toolkit's own notebook with one tab of that name.
GtkRequisition one_tab_notebook(const char* name) {
  GtkWidget* notebook = gtk_notebook_new();
  g_object_ref_sink(notebook);
  gtk_notebook_append_page(GTK_NOTEBOOK(notebook), gtk_box_new(GTK_ORIENTATION_VERTICAL, 0), gtk_label_new(name));
  gtk_widget_show_all(notebook);  // hidden pages have no tabs
  GtkRequisition least{}, natural{};
  gtk_widget_get_preferred_size(notebook, &least, &natural);
  gtk_widget_destroy(notebook);
  g_object_unref(notebook);
  return least;
}

// What one tab takes around its name.
int tab_padding() {
  static const int width = std::max(one_tab_notebook("").width, 0);
  return width;
}

int char_width(GtkWidget* label) {
  PangoFontMetrics* metrics = pango_context_get_metrics(gtk_widget_get_pango_context(label), nullptr, nullptr);
  const int width = pango_font_metrics_get_approximate_char_width(metrics) / PANGO_SCALE;
  pango_font_metrics_unref(metrics);
  return std::max(width, 1);
}

// Each name as long as the row leaves each tab (the toolkit sizes a tab by its name's least width), and the
// row scrolls only when not even one letter and the ellipsis fit.
gboolean fit_tabs(gpointer data) {
  GtkNotebook* tabs = GTK_NOTEBOOK(data);
  const int pages = gtk_notebook_get_n_pages(tabs);
  const int room = gtk_widget_get_allocated_width(GTK_WIDGET(tabs));
  bool crowded = false;
  for (int i = 0; i < pages && room > 1; ++i) {
    GtkWidget* label = gtk_notebook_get_tab_label(tabs, gtk_notebook_get_nth_page(tabs, i));
    if (label == nullptr || !GTK_IS_LABEL(label)) continue;
    const int chars = static_cast<int>(g_utf8_strlen(gtk_label_get_text(GTK_LABEL(label)), -1));
    const int fits = (room / pages - tab_padding()) / char_width(label) - 1;  // the ellipsis takes one
    crowded = crowded || fits < 1;
    const int wanted = std::clamp(fits, 1, std::max(chars, 1));
    if (gtk_label_get_width_chars(GTK_LABEL(label)) != wanted) gtk_label_set_width_chars(GTK_LABEL(label), wanted);
  }
  if (gtk_notebook_get_scrollable(tabs) != crowded) gtk_notebook_set_scrollable(tabs, crowded);
  g_object_unref(tabs);
  return G_SOURCE_REMOVE;
}

// After the notebook got its size: the names' widths resize it, so not during the allocation.
void refit(GtkWidget* notebook) { g_idle_add(fit_tabs, g_object_ref(notebook)); }
void on_allocated(GtkWidget* notebook, GdkRectangle*, gpointer) { refit(notebook); }
void on_pages_changed(GtkNotebook* notebook, GtkWidget*, guint, gpointer) { refit(GTK_WIDGET(notebook)); }

// The toolkit gives the tab a new label whenever the frame's title changes.
void shorten_label(GtkWidget* page, GParamSpec*, gpointer notebook) {
  GtkWidget* label = gtk_notebook_get_tab_label(GTK_NOTEBOOK(notebook), page);
  if (label == nullptr || !GTK_IS_LABEL(label)) return;
  gtk_label_set_ellipsize(GTK_LABEL(label), PANGO_ELLIPSIZE_END);
  refit(GTK_WIDGET(notebook));
}

}  // namespace

int DocumentTabRowHeight() {
  static const int height = std::max(one_tab_notebook("Untitled-1").height, 0);
  return height;
}

void FitDocumentTabs(wxWindow& client) {
  GtkWidget* notebook = client.GetHandle();
  if (!GTK_IS_NOTEBOOK(notebook)) return;
  gtk_notebook_set_scrollable(GTK_NOTEBOOK(notebook), FALSE);
  g_signal_connect_after(notebook, "size-allocate", G_CALLBACK(on_allocated), nullptr);
  g_signal_connect_after(notebook, "page-added", G_CALLBACK(on_pages_changed), nullptr);
  g_signal_connect_after(notebook, "page-removed", G_CALLBACK(on_pages_changed), nullptr);
}

void ShortenTabName(wxWindow& childFrame) {
  GtkWidget* page = childFrame.GetHandle();
  GtkWidget* notebook = page != nullptr ? gtk_widget_get_parent(page) : nullptr;
  if (notebook == nullptr || !GTK_IS_NOTEBOOK(notebook)) return;
  shorten_label(page, nullptr, notebook);
  g_signal_connect(page, "child-notify::tab-label", G_CALLBACK(shorten_label), notebook);
}

}  // namespace editor::wxui
