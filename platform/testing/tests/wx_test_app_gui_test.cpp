// The window tests' toolkit start: one application per process whatever the number of callers, ended in the
// order a program ends, and a failed toolkit check reported as a failure of the running test.
#include "platform/testing/wx/wx_test_app.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/image.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::vector<std::string> g_steps;

class RecordingApp : public wxApp {
 public:
  bool OnInit() override {
    g_steps.push_back("OnInit " + argv[0].utf8_string());
    return true;
  }
  int OnExit() override {
    g_steps.push_back("OnExit");
    return wxApp::OnExit();
  }
};

class LeftOpen : public wxFrame {
 public:
  LeftOpen() : wxFrame(nullptr, wxID_ANY, "left open") {}
  ~LeftOpen() override { g_steps.push_back("frame deleted"); }
};

TEST(WxTestApp, OneApplicationForEveryCallerEndedAsAProgramEnds) {
  wxApp* app = kx::testing::start_wx_app({.name = "first_caller",
                                          .make_app = [] { return new RecordingApp; },
                                          .before_exit = [] { g_steps.push_back("before_exit"); }});
  ASSERT_NE(app, nullptr);
  EXPECT_EQ(wxTheApp, app);
  // Windows that keep settings per program read this name.
  EXPECT_EQ(wxTheApp->GetAppName(), "first_caller");
  EXPECT_EQ(wxImage::FindHandler(wxBITMAP_TYPE_PNG), nullptr);

  // A later caller gets the running application; its image handlers and language still apply.
  wxApp* again = kx::testing::start_wx_app({.name = "second_caller",
                                            .make_app = []() -> wxApp* {
                                              ADD_FAILURE() << "a second application was made";
                                              return new wxApp;
                                            },
                                            .image_handlers = true,
                                            .ui_language = "fr"});
  EXPECT_EQ(again, app);
  EXPECT_NE(wxImage::FindHandler(wxBITMAP_TYPE_PNG), nullptr);
  EXPECT_STREQ(std::getenv("KX_UI_LANGUAGE"), "fr");

  (new LeftOpen)->Show();
  kx::testing::stop_wx_app();
  EXPECT_EQ(wxTheApp, nullptr);
  kx::testing::stop_wx_app();  // none runs: nothing happens
  EXPECT_EQ(g_steps, (std::vector<std::string>{"OnInit first_caller", "before_exit", "OnExit", "frame deleted"}));
}

TEST(WxTestApp, AFailedToolkitCheckFailsTheRunningTest) {
  ASSERT_NE(kx::testing::start_wx_app(), nullptr);
  EXPECT_NONFATAL_FAILURE(wxFAIL_MSG("a broken invariant"), "a broken invariant");
}

}  // namespace
