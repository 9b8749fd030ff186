// The editor's tool pictures are SVG drawings on a 16 by 16 grid. Ink is dark grey, the moving part of a
// picture blue.
#pragma once

#define KX_ICON_SVG(body) \
  "<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16' viewBox='0 0 16 16'>" body "</svg>"
#define KX_ICON_INK "stroke='#303030' fill='none' stroke-linecap='round' stroke-linejoin='round'"
#define KX_ICON_BLUE "stroke='#1f63d6' fill='none' stroke-linecap='round' stroke-linejoin='round'"
