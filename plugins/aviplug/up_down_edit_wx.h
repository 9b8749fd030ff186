// An edit with its up-down control on the AVI plug-in's wx pages: the arrows step the number the edit
// shows (typed or set by the page) within the range, and the edit's text changes as if typed.
#pragma once

#include <wx/spinbutt.h>
#include <wx/textctrl.h>

namespace aviplug {

wxSpinButton* attach_up_down(wxWindow* parent, wxTextCtrl* edit, int spin_id, int low, int high);
// After the page set the edit's text without an event: the arrows follow it.
void sync_up_down(wxTextCtrl* edit);

}  // namespace aviplug
