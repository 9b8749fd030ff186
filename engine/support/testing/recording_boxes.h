// The message-box sink of every test that shows boxes: each box is recorded (its text, style, help context
// and string id) and answered without a window. It is the installed sink from its construction until it is
// destroyed, unless a test installs another in between.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/support/message_box.h"

namespace engine::testing {

struct RecordedBox {
  std::string text;
  std::uint32_t style = 0;
  std::uint32_t help = 0;  // help context: kHelpContextBase + string id
};

class RecordingBoxes : public MessageBoxSink {
 public:
  // `answer`: what a Yes/No question is answered; by default kIdOk, which callers take as not Yes. Every
  // other box is answered OK.
  explicit RecordingBoxes(int answer = kIdOk) : answer(answer) { SetMessageBoxSink(this); }
  ~RecordingBoxes() override {
    if (GetMessageBoxSink() == this) SetMessageBoxSink(nullptr);
  }
  RecordingBoxes(const RecordingBoxes&) = delete;
  RecordingBoxes& operator=(const RecordingBoxes&) = delete;

  int ShowMessageBox(const std::string& text, std::uint32_t style, std::uint32_t helpContext) override {
    boxes.push_back({text, style, helpContext});
    texts.push_back(text);
    styles.push_back(style);
    contexts.push_back(helpContext);
    ids.push_back(helpContext - kHelpContextBase);
    return (style & 0x0F) == kMbYesNo ? answer : kIdOk;
  }

  int answer;

  // Every box in the order shown, and each of its parts alone.
  std::vector<RecordedBox> boxes;
  std::vector<std::string> texts;
  std::vector<std::uint32_t> styles;
  std::vector<std::uint32_t> contexts;
  std::vector<std::uint32_t> ids;
};

}  // namespace engine::testing
