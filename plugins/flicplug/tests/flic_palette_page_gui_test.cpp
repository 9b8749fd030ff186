// The wx "Palette" page as a host creates it from the page record: its controls, the check box that
// enables the palette controls, and Apply through the page's notification function.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/frame.h>

#include <fstream>

#include "platform/core/handle_table.h"
#include "platform/testing/test_support.h"
#include "platform/testing/wx/wx_test_app.h"
#include "platform/win/private_profile.h"
#include "plugins/flicplug/flic_operations.h"
#include "plugins/flicplug/flic_palette_page.h"

namespace flicplug {
namespace {

class PalettePageGui : public ::testing::Test {
 protected:
  // wx needs a running application before a window can be created, so it is started once, ahead of
  // the tests in this suite.
  static void SetUpTestSuite() { ASSERT_TRUE(kx::testing::start_wx_app({.name = "flic_page_gui_test"})); }
};

// Plays the host's part: it registers the settings, asks for the save options and the page record,
// creates the page from the record's factory, and then works the controls and applies.
TEST_F(PalettePageGui, PageFromThePageRecord) {
  auto dir = kx::testing::output_path("settings");
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::string ini = (dir / "gui.ini").string(), program = "guiprog";
  // The section name is the "Active_%s_FLC" text filled with the program name. The temporary
  // stream closes at the end of the statement, so the file is complete before the page reads it.
  std::ofstream(ini) << "[Active_guiprog_FLC]\nUseCommPal=0\nCommPal=2\n";
  vio::KvHostSettings hs{};
  // The handles refer to the buffers of the local strings, so these must neither change nor go
  // away until the handles are released at the end.
  hs.program_name = platform::core::handle_register(program.data(), platform::core::HandleKind::HostRecord);
  hs.settings_path = platform::core::handle_register(ini.data(), platform::core::HandleKind::HostRecord);
  vio::KvSaveInfo job{};
  job.host_settings = platform::core::handle_register(&hs, platform::core::HandleKind::HostRecord);
  ASSERT_EQ(get_save_option_info(Kind::Flc, &job), 1);
  vio::KvPropSheetPage record{};
  ASSERT_EQ(get_extra_save_page(&job, &record, 0), 1);
  auto factory = reinterpret_cast<vio::KvPageFactory>(platform::core::handle_lookup(record.page_proc));
  auto notify = reinterpret_cast<vio::KvPageNotifyProc>(platform::core::handle_lookup(record.callback));
  ASSERT_NE(factory, nullptr);
  ASSERT_NE(notify, nullptr);

  auto* frame = new wxFrame(nullptr, wxID_ANY, "sheet");
  void* page = factory(static_cast<wxWindow*>(frame), &job);
  ASSERT_NE(page, nullptr);
  frame->Show();
  // The cast gives null for a missing control as well as for one of the wrong type, and the
  // assertion below catches both.
  auto* use = dynamic_cast<wxCheckBox*>(frame->FindWindow(kIdUseCommonPalette));
  auto* choice = dynamic_cast<wxChoice*>(frame->FindWindow(kIdPaletteChoice));
  auto* load = dynamic_cast<wxButton*>(frame->FindWindow(kIdLoadPalette));
  ASSERT_TRUE(use && choice && load);
  EXPECT_EQ(use->GetLabel(), "Use Commo&n Palette");
  EXPECT_EQ(load->GetLabel(), "&Load...");
  EXPECT_EQ(choice->GetCount(), 4u);
  // Selection 2 comes from CommPal=2 in the file, and the disabled list from UseCommPal=0.
  EXPECT_EQ(choice->GetSelection(), 2);
  EXPECT_FALSE(use->GetValue());
  EXPECT_FALSE(choice->IsEnabled());

  use->SetValue(true);
  // SetValue() changes the box without sending an event, so the test sends the click itself.
  // ProcessEvent() runs the handler before it returns, and the result can be checked at once.
  wxCommandEvent click(wxEVT_CHECKBOX, kIdUseCommonPalette);
  click.SetEventObject(use);
  use->GetEventHandler()->ProcessEvent(click);
  EXPECT_TRUE(choice->IsEnabled());
  EXPECT_TRUE(load->IsEnabled());
  choice->SetSelection(3);
  EXPECT_EQ(notify(page, kPsnApply), 0);
  // Both values differ from those the file started with, and a missing key would read as empty, so
  // a match shows that Apply wrote them.
  EXPECT_EQ(platform::win::profile_string("Active_guiprog_FLC", "CommPal", "", ini), "3");
  EXPECT_EQ(platform::win::profile_string("Active_guiprog_FLC", "UseCommPal", "", ini), "1");

  // A wx top-level window is taken down with Destroy(), not delete. The save options are freed
  // next, while the settings handles they came from are still registered.
  frame->Destroy();
  free_save_option_info(&job);
  for (auto h : {job.host_settings, hs.program_name, hs.settings_path}) platform::core::handle_release(h);
}

}  // namespace
}  // namespace flicplug
