/*
 * Places the splash window and guards its start: start() stamps the time due() counts from, and
 * closed() must follow before another start succeeds.
 */
#include "shell/shellcfg/core/splash_logic.h"

namespace shellcfg {

RECT place_splash(const RECT& area, int width, int height, int screen_width, int screen_height) {
  const LONG w = width + 2;
  const LONG h = height + 2;
  LONG x = area.left + (area.width() - w) / 2;
  LONG y = area.top + (area.height() - h) / 2;
  if (x < 0) x = 0;
  if (y < 0) y = 0;
  if (x + w > screen_width) x = screen_width - w;
  if (y + h > screen_height) y = screen_height - h;
  return {x, y, x + w, y + h};
}

bool SplashTimer::start(std::int64_t now) {
  // A refused start leaves started_ alone, so the visible splash keeps its deadline.
  if (showing_) return false;
  showing_ = true;
  started_ = now;
  return true;
}

}  // namespace shellcfg
