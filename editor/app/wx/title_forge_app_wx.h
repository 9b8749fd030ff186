// CTitleForgeApp: the one application object of titleforge. It runs the start-up sequence (as the
// StartupHost of RunStartup), owns the AppState, the document manager and the main frame, runs the idle
// step and writes the exit settings.
#pragma once

#include <wx/app.h>
#include <wx/docview.h>

#include <memory>

#include "editor/app/startup/app_startup.h"
#include "editor/app/wx/title_doc_manager_wx.h"
#include "editor/app/wx/message_sink_wx.h"

namespace editor::wxui {

class CMainFrame;

class TitleForgeApp : public wxApp, public StartupHost {
 public:
  static TitleForgeApp& Get() { return *static_cast<TitleForgeApp*>(wxTheApp); }
  // The words of the command line as the bytes they are, kept by the program's main before the toolkit
  // starts: the toolkit drops a word that is no text of the locale, where a file's name is any bytes. A
  // program started otherwise (the window tests) takes the toolkit's words.
  static void KeepCommandLine(int argc, char** argv);

  bool OnInit() override;
  int OnRun() override;
  int OnExit() override;

  AppState& state() { return state_; }
  CMainFrame* mainFrame() { return mainFrame_; }
  // Printing from the command line failed: the program ends with a failure status.
  wxDocManager* docManager() { return docManager_; }

  // StartupHost.
  int InitAboutDll() override;
  std::string ExecutablePath() override;
  int ScreenBitsPerPixel() override;
  std::uint32_t RegisterClipboardFormat(const std::string& name) override;
  void LoadCursors() override;
  bool InitOle() override;
  void ShowFrameworkMessage(std::uint32_t id) override;
  void RegisterDocumentTemplate() override;
  bool CreateMainFrame() override;
  // Embedding and automation end the program at the command line.
  bool StartedAsServer() override { return false; }
  bool ProcessShellCommand() override;
  bool RestorePlacement() override;
  void ShowMainFrame() override;

 private:
  void on_idle(wxIdleEvent& event);
  void load_recent_files();
  void save_recent_files();

  AppState state_;
  WxMessageBoxSink boxes_;
  StderrMessageSink printing_;  // instead of boxes_ when printing from the command line
  bool printFailed_ = false;
  TitleDocManager* docManager_ = nullptr;
  CMainFrame* mainFrame_ = nullptr;
  wxString fileToOpen_;
  std::uint32_t nextFormat_ = 0xC000;
};

}  // namespace editor::wxui
