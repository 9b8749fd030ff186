// Where the about box puts its picture, texts and buttons (LayoutAboutBox and PaintAboutBox), as pure
// functions of dialog units and measured text heights, and the word-wrapping the measures rely on.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win/win_types.h"

namespace about {

struct LayoutInput {
  int u = 0, v = 0;                         // pixels of one horizontal and vertical dialog unit
  int picture_w = 0, picture_h = 0;         // W, H
  int body_h = 0, notice_h = 0, web_h = 0;  // heights of the texts wrapped in a column W - 4u wide
  int frame_w = 0, frame_h = 0;             // the dialog frame's width and height
  int caption_h = 0;
  int button_w = 0, button_h = 0;  // the OK button
};

struct AboutLayout {
  int y = 0;     // height of the picture static
  SIZE dialog;   // window size
  RECT picture;  // the picture static, in client coordinates
  RECT ok_button;
  RECT web_button;
};

AboutLayout layout_about_box(const LayoutInput& in);

struct PaintInput {
  int u = 0, v = 0;
  int client_w = 0, client_h = 0;  // of the picture static
  int picture_h = 0;
  int body_h = 0, notice_h = 0;
};

struct AboutPaint {
  RECT body;    // word-wrapped, left aligned
  RECT bar;     // the sunken bar across the whole width
  RECT notice;  // left aligned, 2 pixels inside both edges
  RECT web;     // centred
};

AboutPaint paint_about_box(const PaintInput& in);

// Breaks a text into lines no wider than `width` at blanks (a word wider than the column stays whole on
// its own line); "\n" always breaks.
std::vector<std::string> wrap_words(std::string_view text, int width,
                                    const std::function<int(std::string_view)>& measure);

}  // namespace about
