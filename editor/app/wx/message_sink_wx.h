// Message boxes of the main program shown as toolkit dialogs, owned by the active top-level window.
#pragma once

#include "engine/support/message_box.h"

namespace editor::wxui {

// The caption of every box and dialog of the program: the product's name.
inline constexpr char kProductCaption[] = "ZINNIA 3D";

class WxMessageBoxSink : public engine::MessageBoxSink {
 public:
  int ShowMessageBox(const std::string& text, std::uint32_t style, std::uint32_t helpContext) override;
};

// Printing from the command line: no box waits for a person. Each message goes to standard error and
// counts as a failure; questions take the answer that changes nothing (Cancel, No).
class StderrMessageSink : public engine::MessageBoxSink {
 public:
  int ShowMessageBox(const std::string& text, std::uint32_t style, std::uint32_t helpContext) override;
  bool said() const { return said_; }

 private:
  bool said_ = false;
};

}  // namespace editor::wxui
