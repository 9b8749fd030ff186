// pal_LoadPalette in builds without a toolkit: no dialog can be shown, so nothing is chosen.
#include "palette/pal_api.h"

LONG pal_LoadPalette(HWND, BITMAPINFO*, char* path) {
  if (path != nullptr) path[0] = '\0';
  return 0;
}
