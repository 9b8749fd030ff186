// The French build's texts on the save-option pages: the same controls under the same ids, French labels.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/frame.h>

#include <cstdlib>

#include "platform/core/handle_table.h"
#include "platform/testing/test_support.h"
#include "platform/testing/wx/wx_test_app.h"
#include "plugins/aviplug/advanced_page.h"
#include "plugins/aviplug/compression_page.h"
#include "plugins/aviplug/tests/aviplug_fixture.h"

namespace {

class AviplugFrenchPagesGui : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(kx::testing::start_wx_app({.name = "aviplug_french_pages_gui_test", .ui_language = "fr"}));
  }
};

TEST_F(AviplugFrenchPagesGui, PagesSpeakFrench) {
  auto ini = aviplug::testing::fresh_settings();
  aviplug::testing::Job job(32, 16, 2, kx::testing::output_path("fr.avi"));
  job.settings_path = ini.string();
  ASSERT_EQ(job.options(), 1);
  auto* frame = new wxFrame(nullptr, wxID_ANY, "sheet");
  wxWindow* pages[2] = {};
  for (int number : {0, 1}) {
    vio::KvPropSheetPage record{};
    ASSERT_EQ(aviplug::testing::op<vio::KvGetExtraSavePSPGFn>(vio::kOpGetExtraSavePSPG)(&job.info, &record, number), 1);
    auto factory = reinterpret_cast<vio::KvPageFactory>(platform::core::handle_lookup(record.page_proc));
    pages[number] = static_cast<wxWindow*>(factory(static_cast<wxWindow*>(frame), &job.info));
    ASSERT_NE(pages[number], nullptr);
  }
  frame->Show();
  // Page ids overlap between the pages (1016 is a label of one and a check box of the other).
  EXPECT_EQ(pages[0]->FindWindow(aviplug::kIdInterleave)->GetLabel().utf8_string(), "&Entrelacement audio-vidéo");
  EXPECT_EQ(pages[0]->FindWindow(aviplug::kIdPadFrame)->GetLabel().utf8_string(), "&Remplissage pour CD-ROM");
  EXPECT_EQ(pages[1]->FindWindow(aviplug::kIdUseCommPal)->GetLabel().utf8_string(), "Palette &commune");
  EXPECT_EQ(pages[1]->FindWindow(aviplug::kIdConfigure)->GetLabel().utf8_string(), "Con&figurer...");
  auto* codec = dynamic_cast<wxChoice*>(pages[1]->FindWindow(aviplug::kIdCompressor));
  ASSERT_NE(codec, nullptr);
  EXPECT_EQ(codec->GetString(0).utf8_string(), "Aucune");  // string 209 of the French table
  frame->Destroy();
}

}  // namespace
