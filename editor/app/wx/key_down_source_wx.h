// The progress reporter's view of the keyboard while a long operation holds the user-interface thread:
// waiting key presses are taken out of the toolkit's queue, Esc among them cancels, the others are dropped,
// and mouse clicks waiting meanwhile are dropped too, so that no command starts inside an export.
#pragma once

#include <deque>

#include <wx/eventfilter.h>

#include "engine/support/progress_reporter.h"

namespace editor::wxui {

class WxKeyDownSource : public engine::KeyDownSource, public wxEventFilter {
 public:
  WxKeyDownSource();
  ~WxKeyDownSource() override;
  WxKeyDownSource(const WxKeyDownSource&) = delete;
  WxKeyDownSource& operator=(const WxKeyDownSource&) = delete;

  bool TakeKeyDown(int& virtualKey) override;
  int FilterEvent(wxEvent& event) override;

 private:
  std::deque<int> keys_;
  bool taking_ = false;
};

}  // namespace editor::wxui
