/*
 * Moves a window to the centre or a corner of a reference window and then pulls it back into the
 * work area. Without a usable reference the work area itself takes that role. An unknown
 * placement, or a window whose rectangle cannot be read, leaves everything where it is.
 */
#include "plugins/jpegfio/jpeg_dialogs.h"

#include "platform/win/k32comm/k32comm.h"

namespace jpegfio {

void FioPlaceWindow(HWND window, HWND reference, int placement) {
  if (window == nullptr) return;
  auto& ws = platform::win::window_system();
  RECT me, screen;
  if (!ws.get_window_rect(window, me) || !ws.get_work_area(window, screen)) return;
  RECT ref = screen;
  // Set again on failure, as a failed call may have changed ref.
  if (reference == nullptr || !ws.get_window_rect(reference, ref)) ref = screen;
  LONG x = me.left, y = me.top;
  switch (placement) {
    case 1:
      x = ref.left + (ref.width() - me.width()) / 2;
      y = ref.top + (ref.height() - me.height()) / 2;
      break;
    case 2:
      x = ref.left;
      y = ref.top;
      break;
    case 3:
      x = ref.left;
      y = ref.bottom - me.height();
      break;
    case 4:
      x = ref.right - me.width();
      y = ref.top;
      break;
    case 5:
      x = ref.right - me.width();
      y = ref.bottom - me.height();
      break;
    default: return;
  }
  // Right and bottom are limited first, left and top last, so a window larger than the work area
  // keeps its top left corner visible. With an area of 1000 by 800, a window of 200 by 100 aimed
  // at 1000, 800 ends at 800, 700.
  if (x + me.width() > screen.right) x = screen.right - me.width();
  if (y + me.height() > screen.bottom) y = screen.bottom - me.height();
  if (x < 0) x = 0;
  if (y < 0) y = 0;
  ws.move_window(window, x, y);
}

}  // namespace jpegfio
