/*
 * Pulls waiting key presses out of the toolkit by yielding for user input only, while this object,
 * registered as an event filter, catches them into a queue. taking_ is true only during that
 * yield, so the filter lets events pass at other times.
 */
#include "editor/app/wx/key_down_source_wx.h"

#include <wx/app.h>
#include <wx/evtloop.h>

namespace editor::wxui {

WxKeyDownSource::WxKeyDownSource() { wxEvtHandler::AddFilter(this); }

WxKeyDownSource::~WxKeyDownSource() { wxEvtHandler::RemoveFilter(this); }

bool WxKeyDownSource::TakeKeyDown(int& virtualKey) {
  // taking_ also keeps a nested call from yielding again, and without an active event loop nothing
  // is pumped.
  if (keys_.empty() && !taking_ && wxEventLoopBase::GetActive() != nullptr) {
    // Only input is dispatched here; paints, timers and posted events wait for the operation's end.
    taking_ = true;
    wxEventLoopBase::GetActive()->YieldFor(wxEVT_CATEGORY_USER_INPUT);
    taking_ = false;
  }
  if (keys_.empty()) return false;
  virtualKey = keys_.front();
  keys_.pop_front();
  return true;
}

int WxKeyDownSource::FilterEvent(wxEvent& event) {
  if (!taking_) return Event_Skip;
  const wxEventType type = event.GetEventType();
  if (type == wxEVT_CHAR_HOOK) {
    const int code = static_cast<wxKeyEvent&>(event).GetKeyCode();
    // Esc is translated to the engine's code; other keys keep the toolkit's.
    keys_.push_back(code == WXK_ESCAPE ? engine::kVkEscape : code);
    return Event_Processed;
  }
  if (type == wxEVT_KEY_DOWN || type == wxEVT_KEY_UP || type == wxEVT_CHAR || type == wxEVT_LEFT_DOWN ||
      type == wxEVT_LEFT_UP || type == wxEVT_RIGHT_DOWN || type == wxEVT_RIGHT_UP || type == wxEVT_MIDDLE_DOWN ||
      type == wxEVT_LEFT_DCLICK || type == wxEVT_MOUSEWHEEL || type == wxEVT_MENU)
    return Event_Processed;
  return Event_Skip;
}

}  // namespace editor::wxui
