#include "platform/win/k32comm/k32comm.h"

void k32MoveWindow(HWND window, HWND reference, LONG mode) {
  if (window == nullptr || mode != 1) return;
  auto& ws = platform::win::window_system();
  RECT me, area;
  if (!ws.get_window_rect(window, me) || !ws.get_work_area(window, area)) return;
  RECT ref = area;
  if (reference != nullptr && !ws.get_window_rect(reference, ref)) ref = area;
  LONG x = ref.left + (ref.width() - me.width()) / 2;
  LONG y = ref.top + (ref.height() - me.height()) / 2;
  // Keep the whole window on the display; a window larger than the display keeps its top left corner on it.
  if (x + me.width() > area.right) x = area.right - me.width();
  if (y + me.height() > area.bottom) y = area.bottom - me.height();
  if (x < area.left) x = area.left;
  if (y < area.top) y = area.top;
  ws.move_window(window, x, y);
}
