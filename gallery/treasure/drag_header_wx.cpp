#include "gallery/treasure/drag_header_wx.h"

#include <chrono>
#include <vector>

#include "gallery/store/ck_folder.h"
#include "gallery/treasure/treasure_formats.h"

// Last: the X headers' macros (None, True, ...) would clash with names above.
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <poll.h>
#include <X11/Xlib.h>

namespace treasure {
namespace {

// A header is a few texts and numbers; anything larger is not one.
constexpr long kMaxHeaderBytes = 64 * 1024;
constexpr int kPeerAnswerMs = 500;

bool offers(GdkDragContext* context, const char* format) {
  if (context == nullptr) return false;
  const GdkAtom wanted = gdk_atom_intern(format, FALSE);
  for (const GList* t = gdk_drag_context_list_targets(context); t != nullptr; t = t->next)
    if (GDK_POINTER_TO_ATOM(t->data) == wanted) return true;
  return false;
}

// A connection of its own to the display, so that waiting for the peer's answer takes no event of the
// toolkit's: the drag's source is another process, which answers on its own.
class SelectionReader {
 public:
  ~SelectionReader() {
    if (display_ != nullptr) XCloseDisplay(display_);
  }
  // The drag selection's content in `format`; empty when the owner does not answer in time or with more
  // than a header's worth.
  std::vector<std::uint8_t> read(const char* display_name, const char* format) {
    if (!open(display_name)) return {};
    const Atom selection = XInternAtom(display_, "XdndSelection", False);
    const Atom target = XInternAtom(display_, format, False);
    const Atom property = XInternAtom(display_, "KX_DRAG_HEADER", False);
    XDeleteProperty(display_, window_, property);
    XConvertSelection(display_, selection, target, property, window_, CurrentTime);
    XFlush(display_);
    XEvent event{};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPeerAnswerMs);
    for (;;) {
      if (XCheckTypedWindowEvent(display_, window_, SelectionNotify, &event)) break;
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return {};
      pollfd fd{ConnectionNumber(display_), POLLIN, 0};
      poll(&fd, 1, static_cast<int>(std::min<long long>(left.count(), 20)));
    }
    if (event.xselection.property == None) return {};
    Atom type = None;
    int bits = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<std::uint8_t> bytes;
    if (XGetWindowProperty(display_, window_, property, 0, kMaxHeaderBytes / 4, True, AnyPropertyType, &type, &bits,
                           &count, &after, &data) == Success &&
        data != nullptr) {
      // An incremental transfer or a longer answer is no header.
      if (bits == 8 && after == 0 && type != XInternAtom(display_, "INCR", False)) bytes.assign(data, data + count);
      XFree(data);
    }
    return bytes;
  }

 private:
  bool open(const char* display_name) {
    if (display_ != nullptr) return true;
    display_ = XOpenDisplay(display_name);
    if (display_ == nullptr) return false;
    window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
    return true;
  }

  Display* display_ = nullptr;
  Window window_ = 0;
};

std::vector<std::uint8_t> peer_header() {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr || !GDK_IS_X11_DISPLAY(display)) return {};
  static SelectionReader reader;
  return reader.read(gdk_display_get_name(display), kFormatHeader);
}

}  // namespace

bool DragOffersGalleryData(wxDropTarget& target) {
  return offers(target.m_dragContext, kFormatHeader) || offers(target.m_dragContext, kFormatTreasure);
}

bool ReadDragHeader(wxDropTarget& target, CKFolder& header) {
  if (!DragOffersGalleryData(target)) return false;
  // This process's own drag: its source cannot answer while this handler runs.
  if (const auto* own = local_drag_header()) return ReadTreasureHeader(header, *own);
  if (!offers(target.m_dragContext, kFormatHeader)) return false;
  const std::vector<std::uint8_t> bytes = peer_header();
  return !bytes.empty() && ReadTreasureHeader(header, bytes);
}

wxDragResult NoDrop(wxDropTarget& target, wxWindow& window) {
  // The toolkit shows "none" as a move when the drag allows one, but refuses an action the drag does not
  // allow.
  GdkDragContext* context = target.m_dragContext;
  if (context == nullptr || (gdk_drag_context_get_actions(context) & GDK_ACTION_LINK)) return wxDragNone;
  // Refused so, a drag that never was taken here is never left either: the next one must enter again (and
  // show its own header), not pass for this one.
  wxDropTarget* t = &target;
  window.CallAfter([t] { t->m_firstMotion = true; });
  return wxDragLink;
}

wxDragResult AllowedAnswer(wxDropTarget& target, wxDragResult wanted) {
  GdkDragContext* context = target.m_dragContext;
  if (context == nullptr || (wanted != wxDragCopy && wanted != wxDragMove)) return wxDragNone;
  const GdkDragAction actions = gdk_drag_context_get_actions(context);
  const GdkDragAction as_wanted = wanted == wxDragCopy ? GDK_ACTION_COPY : GDK_ACTION_MOVE;
  if (actions & as_wanted) return wanted;
  if (actions & (as_wanted == GDK_ACTION_COPY ? GDK_ACTION_MOVE : GDK_ACTION_COPY))
    return wanted == wxDragCopy ? wxDragMove : wxDragCopy;
  return wxDragNone;
}

}  // namespace treasure
