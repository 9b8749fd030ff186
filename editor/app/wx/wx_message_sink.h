// Message boxes of the main program shown as toolkit dialogs, owned by the active top-level window.
#pragma once

#include "engine/support/message_box.h"

namespace editor::wxui {

class WxMessageBoxSink : public engine::MessageBoxSink {
 public:
  int ShowMessageBox(const std::string& text, std::uint32_t style, std::uint32_t helpContext) override;
};

}  // namespace editor::wxui
