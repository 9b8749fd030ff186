// Up-down controls that act for an integer edit, as the tool bars and the shape page pair them. A step
// writes the spin's new position into the edit and lets the view re-read the edit; the spin's position
// follows the edit's number, typed or written by the view, so that a step starts from the number shown.
//   AttachSpin(spin, edit, -32767, 32767, [id] { view->OnLocationEdit(id); });
//   ShowSpinEditInt(edit, spin, 27);   // the view shows a number
#pragma once

#include <cstdint>
#include <functional>

class wxSpinButton;
class wxTextCtrl;

namespace editor::wxui {

void AttachSpin(wxSpinButton* spin, wxTextCtrl* edit, int low, int high, std::function<void()> reread);

// The number in the edit, and the spin (when there is one) at that number within its range.
void ShowSpinEditInt(wxTextCtrl* edit, wxSpinButton* spin, std::int32_t value);

}  // namespace editor::wxui
