// The up-down arrows of the "Komplex" page step from the number its edit shows, not from the range's end.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>

#include "platform/core/handle_table.h"
#include "platform/testing/test_support.h"
#include "platform/testing/wx/wx_test_app.h"
#include "plugins/aviplug/advanced_page.h"
#include "plugins/aviplug/tests/aviplug_fixture.h"

namespace {

class AviplugUpDownGui : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite, since wx windows can only be made once the
  // application is running.
  static void SetUpTestSuite() { ASSERT_TRUE(kx::testing::start_wx_app({.name = "aviplug_updown_gui_test"})); }
};

// Acts as a click on an arrow. The button's value moves first and the event then carries it, so a
// handler sees one number in both places. ProcessEvent returns after the handlers have run, so the
// edit can be checked at once.
void step(wxSpinButton* spin, int by) {
  spin->SetValue(spin->GetValue() + by);
  wxSpinEvent e(wxEVT_SPIN, spin->GetId());
  e.SetEventObject(spin);
  e.SetPosition(spin->GetValue());
  spin->GetEventHandler()->ProcessEvent(e);
}

TEST_F(AviplugUpDownGui, ArrowsStepFromTheEditsValue) {
  auto ini = aviplug::testing::fresh_settings();
  aviplug::testing::Job job(32, 16, 2, kx::testing::output_path("updown.avi"));
  job.settings_path = ini.string();
  ASSERT_EQ(job.options(), 1);
  vio::KvPropSheetPage record{};
  ASSERT_EQ(aviplug::testing::op<vio::KvGetExtraSavePSPGFn>(vio::kOpGetExtraSavePSPG)(&job.info, &record, 0), 1);
  // The page record holds a handle and not a pointer, so the factory has to be looked up before it
  // can be called.
  auto factory = reinterpret_cast<vio::KvPageFactory>(platform::core::handle_lookup(record.page_proc));
  ASSERT_NE(factory, nullptr);
  auto* frame = new wxFrame(nullptr, wxID_ANY, "sheet");
  ASSERT_NE(factory(static_cast<wxWindow*>(frame), &job.info), nullptr);
  frame->Show();
  auto* rate = dynamic_cast<wxTextCtrl*>(frame->FindWindow(aviplug::kIdDataRate));
  auto* rate_spin = dynamic_cast<wxSpinButton*>(frame->FindWindow(aviplug::kIdDataRateSpin));
  auto* pack = dynamic_cast<wxTextCtrl*>(frame->FindWindow(aviplug::kIdPackAudio));
  auto* pack_spin = dynamic_cast<wxSpinButton*>(frame->FindWindow(aviplug::kIdPackSpin));
  ASSERT_TRUE(rate && rate_spin && pack && pack_spin);
  EXPECT_EQ(rate->GetValue(), "300");
  step(rate_spin, 1);
  EXPECT_EQ(rate->GetValue(), "301");
  rate->SetValue("1000");  // typed
  // The button last stood at the 301 of the first step. Getting 999 means that the typed 1000 was
  // taken as the start; otherwise the edit would show 300.
  step(rate_spin, -1);
  EXPECT_EQ(rate->GetValue(), "999");
  step(pack_spin, 1);
  EXPECT_EQ(pack->GetValue(), "2");
  // Destroy also takes the page and its controls, so none of the pointers above may be used after
  // it.
  frame->Destroy();
}

}  // namespace
