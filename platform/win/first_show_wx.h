// The first showing of a top-level window where and as large as the program asked.
#pragma once

#include <gtk/gtk.h>
#include <wx/toplevel.h>

namespace platform::win {

// Under a window manager the toolkit realizes a window before showing it with a 2 x 1 placeholder size when
// the window has no allocation yet, and that first layout squeezes its bars below their width (toolkit
// criticals); the window's own size avoids it. The toolkit then moves a newly shown window where the window
// manager likes, so the place is asked for once more.
inline void ShowFirstTimeAt(wxTopLevelWindow& window, wxPoint at) {
  GtkWidget* widget = window.GetHandle();
  GtkAllocation a{};
  gtk_widget_get_allocation(widget, &a);
  if (!gtk_widget_get_realized(widget) && a.width <= 1) {
    const wxSize s = window.GetSize();
    a.width = s.x;
    a.height = s.y;
    gtk_widget_set_allocation(widget, &a);
  }
  window.Show(true);
  window.Move(at);
}

}  // namespace platform::win
