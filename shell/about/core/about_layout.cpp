/*
 * Turns dialog units and measured text heights into pixel rectangles, once for the window and once
 * for the painting inside the picture static, and breaks texts into the lines those heights are
 * counted from. Both passes add up the same vertical gaps on their own, so a gap changed in one
 * must change in the other.
 */
#include "shell/about/core/about_layout.h"

namespace about {

AboutLayout layout_about_box(const LayoutInput& in) {
  AboutLayout l;
  int y = 4 * in.v + in.picture_h;
  y += in.body_h + 4 * in.v;
  y += 10 * in.v;
  y += in.notice_h + 4 * in.v;
  y += in.web_h;
  // With v = 2, a picture 90 high and texts of 60, 30 and 16, y runs 98, 166, 186, 224, 240;
  // paint_about_box starts the body at 98, the notice at 186 and the web line at 224.
  l.y = y;
  l.dialog = {in.picture_w + 12 * in.u + 2 * in.frame_w, in.caption_h + 2 * in.frame_h + 18 * in.v + y + in.button_h};
  l.picture = {6 * in.u, 6 * in.v, 6 * in.u + in.picture_w, 6 * in.v + y};
  const int row_y = y + 10 * in.v;
  const int row_x = (l.dialog.cx - 3 * in.button_w - 16 * in.u) / 2;
  auto slot = [&](int i) {
    const int x = row_x + i * (in.button_w + 4 * in.u);
    return RECT{x, row_y, x + in.button_w, row_y + in.button_h};
  };
  l.ok_button = slot(0);
  l.web_button = slot(2);
  return l;
}

AboutPaint paint_about_box(const PaintInput& in) {
  AboutPaint p;
  const int body_top = in.picture_h + 4 * in.v;
  p.body = {2 * in.u, body_top, in.client_w - 2 * in.u, in.client_h};
  const int line = body_top + in.body_h + 4 * in.v;
  // The bar takes the middle 4v of the 10v gap, with 3v free above and below.
  p.bar = {0, line + 3 * in.v, in.client_w, line + 7 * in.v};
  const int notice_top = line + 10 * in.v;
  p.notice = {2, notice_top, in.client_w - 2, notice_top + in.notice_h};
  p.web = {0, notice_top + in.notice_h + 4 * in.v, in.client_w, in.client_h};
  return p;
}

std::vector<std::string> wrap_words(std::string_view text, int width,
                                    const std::function<int(std::string_view)>& measure) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // The test includes the end position, so an empty text gives one empty line and a final "\n"
  // adds one.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view para = text.substr(start, end - start);
    std::string line;
    std::size_t pos = 0;
    bool any = false;
    while (pos < para.size()) {
      std::size_t next = para.find(' ', pos);
      if (next == std::string_view::npos) next = para.size();
      const std::string_view word = para.substr(pos, next - pos);
      const std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
      // The line is measured with the next word joined on, blank included; an empty line takes its
      // word unmeasured.
      if (!line.empty() && measure(candidate) > width) {
        lines.push_back(line);
        line = std::string(word);
      } else {
        line = candidate;
      }
      any = true;
      pos = next + 1;
    }
    if (any || para.empty()) lines.push_back(line);
    if (end == text.size()) break;
    start = end + 1;
  }
  return lines;
}

}  // namespace about
