// Scroll bars that stay on screen beside a window's content.
#pragma once

#include <gtk/gtk.h>
#include <wx/window.h>

namespace platform::win {

// The toolkit's overlay bar shows only under the pointer, lies over the content and, clicked in its trough,
// glides to the point without telling the window where the glide ends. A classic bar takes its own width
// beside the content and reports every way it is moved.
inline void KeepScrollBarsBeside(wxWindow& window) {
  if (GTK_IS_SCROLLED_WINDOW(window.GetHandle()))
    gtk_scrolled_window_set_overlay_scrolling(GTK_SCROLLED_WINDOW(window.GetHandle()), FALSE);
}

}  // namespace platform::win
