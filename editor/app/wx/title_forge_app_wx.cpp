#include "editor/app/wx/title_forge_app_wx.h"

#include <gtk/gtk.h>

#include <csignal>
#include <wx/cmdline.h>
#include <wx/filedlg.h>
#include <wx/filehistory.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/msgdlg.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "editor/app/strings/editor_strings.h"
#include "editor/app/wx/file_names_wx.h"
#include "editor/app/wx/main_frame_wx.h"
#include "editor/app/wx/title_doc_manager_wx.h"
#include "editor/app/wx/title_document_wx.h"
#include "editor/app/wx/title_printout_wx.h"
#include "editor/app/wx/title_view_adapter_wx.h"
#include "editor/document/preset_commands.h"
#include "editor/view/idle_step.h"
#include "engine/support/app_strings.h"
#include "platform/win/module_services.h"
#include "platform/win/private_profile.h"
#include "shell/about/impl/about_api.h"

namespace editor::wxui {
namespace {

// Set by KeepCommandLine only.
std::optional<std::vector<std::string>>& kept_arguments() {
  static std::optional<std::vector<std::string>> kept;
  return kept;
}

}  // namespace

void TitleForgeApp::KeepCommandLine(int argc, char** argv) {
  std::vector<std::string>& kept = kept_arguments().emplace();
  for (int i = 1; i < argc; ++i) kept.emplace_back(argv[i]);
}

bool TitleForgeApp::OnInit() {
  SetAppName("titleforge");
  // Past a file-size limit a write then fails with EFBIG and is reported, instead of the signal ending us.
  std::signal(SIGXFSZ, SIG_IGN);
  // Every box and dialog of the program has the product's caption.
  SetAppDisplayName(kProductCaption);
  wxInitAllImageHandlers();
  engine::SetAppStringTable(&EditorStrings());
  std::vector<std::string> arguments;
  if (kept_arguments()) arguments = *kept_arguments();
  else
    for (int i = 1; i < argc; ++i) arguments.push_back(FileNameBytes(argv[i]));
  const CommandLine command = ParseCommandLine(arguments);
  engine::SetMessageBoxSink(command.print ? static_cast<engine::MessageBoxSink*>(&printing_) : &boxes_);
  // The toolkit's own errors (a file that cannot be read) too go to standard error, not into a box.
  if (command.print) delete wxLog::SetActiveTarget(new wxLogStderr);
  if (!command.refused.empty()) {
    std::fprintf(stderr, "titleforge: %s\n", command.refused.c_str());
    return false;
  }
  if (command.embedding || command.automation) {
    std::fprintf(stderr, "%s\n", NoEmbeddingText());
    return false;
  }
  fileToOpen_ = FileNameText(command.file);
  state_.profile = ProfileFileName(ExecutablePath());
  Bind(wxEVT_IDLE, &TitleForgeApp::on_idle, this);
  if (!RunStartup(*this, state_)) return false;
  if (command.print)
    SchedulePrint(command.printer, {*docManager_, *mainFrame_, state_, [this] { printFailed_ = true; }});
  return true;
}

int TitleForgeApp::OnRun() {
  const int status = wxApp::OnRun();
  return printFailed_ || printing_.said() ? 1 : status;
}

int TitleForgeApp::OnExit() {
  {
    // The settings of the exit go to the profile in one replacement of it, not one per key.
    platform::win::ProfileWriteBatch batch;
    SaveExitSettings(state_);
    if (docManager_ != nullptr) save_recent_files();
  }
  delete docManager_;
  docManager_ = nullptr;
  engine::SetMessageBoxSink(nullptr);
  return wxApp::OnExit();
}

int TitleForgeApp::InitAboutDll() { return ::InitAboutDll(); }

std::string TitleForgeApp::ExecutablePath() { return platform::win::executable_path(); }

int TitleForgeApp::ScreenBitsPerPixel() { return wxDisplayDepth(); }

std::uint32_t TitleForgeApp::RegisterClipboardFormat(const std::string&) {
  // The toolkit names formats when data is offered; the ids only need to differ.
  return ++nextFormat_;
}

void TitleForgeApp::LoadCursors() {}

bool TitleForgeApp::InitOle() { return true; }

void TitleForgeApp::ShowFrameworkMessage(std::uint32_t id) {
  if (id == kMsgOleFailed)
    wxMessageBox(
        "Unable to perform an OLE operation. Please make sure that you have the latest version of OLE "
        "libraries installed.",
        kProductCaption, wxOK | wxICON_EXCLAMATION);
}

void TitleForgeApp::RegisterDocumentTemplate() {
  docManager_ = new TitleDocManager(state_);
  load_recent_files();
  // The toolkit's file choosers add the pattern to the description themselves.
  new wxDocTemplate(docManager_, "ZINNIA 3D Files", "*.z3d", "", "z3d", "Z3D.Document", "CTitleForgeView",
                    CLASSINFO(TitleDocument), CLASSINFO(TitleViewAdapter));
}

bool TitleForgeApp::CreateMainFrame() {
  mainFrame_ = new CMainFrame(docManager_, kProductCaption, state_, ExecutablePath());
  docManager_->SetMainFrame(mainFrame_);
  SetTopWindow(mainFrame_);
  return true;
}

bool TitleForgeApp::ProcessShellCommand() {
  wxDocument* doc =
      fileToOpen_.empty() ? docManager_->CreateNewDocument() : docManager_->CreateDocument(fileToOpen_, wxDOC_SILENT);
  return doc != nullptr;
}

bool TitleForgeApp::RestorePlacement() { return mainFrame_->RestorePlacement(); }

void TitleForgeApp::ShowMainFrame() { mainFrame_->ShowInWorkArea(); }

// "Recent File List" File1..File4 of the profile, oldest last.
void TitleForgeApp::load_recent_files() {
  wxFileHistory* history = docManager_->GetFileHistory();
  for (int i = 4; i >= 1; --i) {
    const std::string key = "File" + std::to_string(i);
    const std::string file = platform::win::profile_string("Recent File List", key, "", state_.profile);
    if (!file.empty()) history->AddFileToHistory(FileNameText(file));
  }
}

void TitleForgeApp::save_recent_files() {
  wxFileHistory* history = docManager_->GetFileHistory();
  platform::win::WritePrivateProfileStringA("Recent File List", nullptr, nullptr, state_.profile.c_str());
  for (size_t i = 0; i < history->GetCount() && i < 4; ++i) {
    const std::string key = "File" + std::to_string(i + 1);
    platform::win::WritePrivateProfileStringA(
        "Recent File List", key.c_str(), FileNameBytes(history->GetHistoryFile(i)).c_str(), state_.profile.c_str());
  }
}

namespace {

// A modal window on the screen (a question, a dialog, a chooser): its own loop runs the toolkit's idle
// events, but the application's idle step waits until it is answered, so that no second box comes over it.
bool modal_window_shown() {
  bool shown = false;
  GList* windows = gtk_window_list_toplevels();
  for (GList* w = windows; w != nullptr && !shown; w = w->next)
    shown = gtk_window_get_modal(GTK_WINDOW(w->data)) && gtk_widget_get_visible(GTK_WIDGET(w->data));
  g_list_free(windows);
  return shown;
}

}  // namespace

void TitleForgeApp::on_idle(wxIdleEvent& event) {
  event.Skip();
  if (modal_window_shown()) return;
  const bool more = RunIdleStep(
      state_, [] { return false; }, [](CTitleForgeView& v) { v.AnimationTick(); });
  if (more) event.RequestMore();
}

}  // namespace editor::wxui
