// The up-down arrows of the JPEG save dialog: a step changes the quality that OK keeps, and the arrows step
// from the value the edit shows (typed or set by the slider), not from the range's end.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>

#include "platform/testing/wx/wx_test_app.h"
#include "plugins/jpegfio/jpeg_dialogs_wx.h"

namespace jpegfio {
namespace {

class JpegfioUpDownGui : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(kx::testing::start_wx_app({.name = "jpegfio_updown_gui_test"})); }
};

// One click on an arrow, as the control reports it: its position moves by one, then the spin event.
void step(wxSpinButton* spin, int by) {
  spin->SetValue(spin->GetValue() + by);
  wxSpinEvent e(by > 0 ? wxEVT_SPIN_UP : wxEVT_SPIN_DOWN, spin->GetId());
  e.SetEventObject(spin);
  e.SetPosition(spin->GetValue());
  spin->GetEventHandler()->ProcessEvent(e);
  wxSpinEvent any(wxEVT_SPIN, spin->GetId());
  any.SetEventObject(spin);
  any.SetPosition(spin->GetValue());
  spin->GetEventHandler()->ProcessEvent(any);
}

TEST_F(JpegfioUpDownGui, ArrowStepsReachOkAndStartFromTheEdit) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "host");
  frame->Show();
  SaveOptionDialog* logic = nullptr;
  wxDialog* d = create_save_option_dialog(frame, JpegSettings{0, 42}, &logic);
  d->Show();
  auto* edit = dynamic_cast<wxTextCtrl*>(d->FindWindow(kIdQualityEdit));
  auto* spin = dynamic_cast<wxSpinButton*>(d->FindWindow(kIdQualitySpin));
  ASSERT_NE(edit, nullptr);
  ASSERT_NE(spin, nullptr);
  step(spin, 1);
  EXPECT_EQ(edit->GetValue(), "43");
  edit->SetValue("70");  // typed
  step(spin, -1);
  EXPECT_EQ(edit->GetValue(), "69");
  wxCommandEvent ok(wxEVT_BUTTON, kIdOk);
  ok.SetEventObject(d->FindWindow(kIdOk));
  d->FindWindow(kIdOk)->GetEventHandler()->ProcessEvent(ok);
  EXPECT_EQ(logic->settings().quality, 69);
  d->Destroy();
  frame->Destroy();
}

}  // namespace
}  // namespace jpegfio
