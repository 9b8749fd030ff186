/*
 * Puts picture, animation, size and image-loading entries into a frame's File menu and runs them
 * on whichever view is active when the command arrives. One heap object serves the menu handlers
 * and lives as long as the frame. Saving and image loading wrap the view's Direct3D renderer,
 * build the dialogs and callbacks on the stack, and hand control to the export functions. The size
 * dialog instead works from the view and the application's settings. The document manager supplies
 * proposed file names and the canvas to repaint afterwards.
 */
#include "editor/app/wx/output_commands_wx.h"

#include <filesystem>
#include <memory>

#include <wx/dcscreen.h>
#include <wx/display.h>
#include <wx/docview.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

#include "editor/app/wx/file_names_wx.h"
#include "editor/app/wx/key_down_source_wx.h"
#include "editor/app/wx/title_view_adapter_wx.h"
#include "editor/app/wx/toolkit_ids_wx.h"
#include "editor/export/export_commands.h"
#include "editor/export/image_loading.h"
#include "editor/export/wx/dimensions_dialog_wx.h"
#include "editor/export/wx/save_dialogs_wx.h"
#include "editor/view/d3d_view_renderer.h"
#include "editor/view/title_view.h"

namespace editor::wxui {
namespace {

using namespace editor::exporting;

// An entry reaches its handler only if the menu and Bind use the same mapped id, so both go
// through this function.
int T(int commandId) { return ToolkitCommandId(commandId); }

// Null when the view has no renderer or one of another kind; Save and LoadImage then return
// without doing anything.
engine::CD3DRender* render_of(CTitleForgeView& view) {
  auto* r = dynamic_cast<D3DViewRenderer*>(view.renderer());
  return r != nullptr ? &r->renderer() : nullptr;
}

// The toolkit's document of the active view (for its file name).
wxDocument* active_document(wxDocManager* manager) {
  wxView* view = manager != nullptr ? manager->GetCurrentView() : nullptr;
  return view != nullptr ? view->GetDocument() : nullptr;
}

void refresh_canvas(wxDocManager* manager) {
  auto* view = manager != nullptr ? dynamic_cast<TitleViewAdapter*>(manager->GetCurrentView()) : nullptr;
  if (view != nullptr && view->canvas() != nullptr) view->canvas()->Refresh(false);
}

class OutputCommands {
 public:
  OutputCommands(wxFrame& frame, AppState& app, wxDocManager* documents)
      : frame_(frame), app_(app), documents_(documents) {
    // The shared reporter keeps a pointer to the member keys_, so the destructor has to clear it
    // before keys_ goes away.
    engine::ProgressReporter().SetKeySource(&keys_);
  }
  ~OutputCommands() { engine::ProgressReporter().SetKeySource(nullptr); }

  void Save(int command);
  void Dimensions();
  void LoadImage(bool texture);
  bool CanExportAnimation() const;

 private:
  // The names the dialogs propose: the title's name in its folder, or in the user's documents.
  DialogFolders& folders();

  CTitleForgeView* active_view() const { return app_.activeView; }

  wxFrame& frame_;
  AppState& app_;
  // May be null: active_document and refresh_canvas both test it before use.
  wxDocManager* documents_;
  WxKeyDownSource keys_;
  DialogFolders folders_;
};

// Rebuilt on every call, so a proposal never carries over from another document. A document stored
// as /a/show.x gives folder /a and stem show; one without a file name keeps the documents folder
// and takes its stem from its readable name, or "title" if that is empty.
DialogFolders& OutputCommands::folders() {
  folders_.folder = wxStandardPaths::Get().GetDocumentsDir().utf8_string();
  folders_.stem = "title";
  if (wxDocument* doc = active_document(documents_)) {
    const std::filesystem::path file = FileNameBytes(doc->GetFilename());
    if (!file.empty()) folders_.folder = file.parent_path().string();
    const std::filesystem::path name =
        file.empty() ? std::filesystem::path(doc->GetUserReadableName().utf8_string()) : file.filename();
    if (!name.stem().empty()) folders_.stem = name.stem().string();
  }
  return folders_;
}

// The renderer, settings and dialogs are locals that the context refers to, so they must be
// declared before it and outlive the export call.
void OutputCommands::Save(int command) {
  CTitleForgeView* view = active_view();
  engine::CD3DRender* render = view != nullptr ? render_of(*view) : nullptr;
  if (render == nullptr) return;
  AppState& app = app_;
  D3DExportRenderer renderer(*render);
  ProfileOutputSettings settings(app.profile, app.output);
  WxExportDialogs dialogs(&frame_, &folders());
  // Initialised by position: the two quality levels sit side by side, and swapping them could go
  // unnoticed by the compiler.
  ExportContext ctx{view->document(),
                    &renderer,
                    dialogs,
                    settings,
                    engine::ProgressReporter(),
                    {view->pictureWidth, view->pictureHeight},
                    app.quality.outputLevel(),
                    app.quality.displayLevel(),
                    [view] { return view->playing != 0; },
                    [view] {
                      view->StopPlayback();
                      view->Redraw();
                    },
                    [](bool on) { on ? wxBeginBusyCursor() : wxEndBusyCursor(); }};
  switch (command) {
    case kCmdSaveBmp: SavePicture(ctx, PictureKind::Bmp); break;
    case kCmdSaveGif: SavePicture(ctx, PictureKind::Gif); break;
    case kCmdSaveJpeg: SavePicture(ctx, PictureKind::Jpeg); break;
    case kCmdSaveTga: SavePicture(ctx, PictureKind::Tga); break;
    case kCmdSaveGifAnimation: SaveGifAnimation(ctx); break;
    case kCmdSaveVideo: SaveVideo(ctx, dialogs); break;
    default: break;
  }
  refresh_canvas(documents_);
}

// Needs only an active view, not a Direct3D renderer, so it works where Save would return early.
void OutputCommands::Dimensions() {
  CTitleForgeView* view = active_view();
  if (view == nullptr) return;
  AppState& app = app_;
  const title::TitleRecord& record = *view->document().current;
  const wxSize screen = wxGetDisplaySize();
  const wxSize ppi = wxScreenDC().GetPPI();
  DimensionsInput in;
  in.screenWidth = screen.x;
  in.screenHeight = screen.y;
  // Falls back to 96 dots per inch, the usual desktop default, if the screen reports none, so the
  // dialog never receives a zero or negative resolution.
  in.dpiX = ppi.x > 0 ? ppi.x : 96;
  in.dpiY = ppi.y > 0 ? ppi.y : 96;
  in.extentX = record.extentX;
  in.extentY = record.extentY;
  // The renderer's size wins while there is one; the view's stored picture size stands in
  // otherwise.
  if (ViewRenderer* r = view->renderer()) {
    in.pixelWidth = r->Width();
    in.pixelHeight = r->Height();
  } else {
    in.pixelWidth = view->pictureWidth;
    in.pixelHeight = view->pictureHeight;
  }
  if (record.backgroundImageOn) {
    in.backgroundWidth = record.backgroundImage.width;
    in.backgroundHeight = record.backgroundImage.height;
  }
  in.unit = app.output.unit;
  DimensionsDialog dlg(&frame_, in, DisplayResolutionText(screen.x, screen.y, in.dpiX));
  // Leaving by anything but OK changes neither the picture size nor the unit.
  if (dlg.ShowModal() != wxID_OK) return;
  view->SetPictureSize(dlg.model().pixelWidth(), dlg.model().pixelHeight());
  if (dlg.model().unitChosen() != app.output.unit) {
    // Copied before the unit changes, because WriteChangedSettings is given both the old and the
    // new record.
    const OutputSettings before = app.output;
    app.output.unit = dlg.model().unitChosen();
    ProfileOutputSettings settings(app.profile, app.output);
    WriteChangedSettings(settings, before, app.output);
  }
  refresh_canvas(documents_);
}

void OutputCommands::LoadImage(bool texture) {
  CTitleForgeView* view = active_view();
  engine::CD3DRender* render = view != nullptr ? render_of(*view) : nullptr;
  if (render == nullptr) return;
  D3DExportRenderer renderer(*render);
  WxExportDialogs dialogs(&frame_, &folders());
  ImageLoadTarget target{view->document(), &renderer, dialogs, [view] { view->RefreshAttributePage(); }};
  // Both loaders report success as a bool, and the canvas is repainted only when one returns true.
  if (texture ? LoadTextureImage(target) : LoadBackgroundImage(target)) refresh_canvas(documents_);
}

bool OutputCommands::CanExportAnimation() const {
  CTitleForgeView* view = active_view();
  // The qualifier is required: inside the class the bare name finds this member, which takes no
  // argument.
  return view != nullptr && exporting::CanExportAnimation(view->document());
}

// The item after which the entries go: the document's "Save As...", else the end of the menu.
size_t insert_position(wxMenu& file) {
  const wxMenuItemList& items = file.GetMenuItems();
  size_t i = 0;
  for (const wxMenuItem* item : items) {
    // Counted before the test, so the result is the index just after the match: with "Save As" as
    // the fourth item it returns 4.
    ++i;
    if (item->GetId() == wxID_SAVEAS) return i;
  }
  return items.size();
}

}  // namespace

void InstallOutputCommands(wxFrame& frame, wxMenu& file, AppState& app, wxDocManager* documents) {
  auto* commands = new OutputCommands(frame, app, documents);
  frame.Bind(wxEVT_DESTROY, [commands, &frame](wxWindowDestroyEvent& e) {
    // Destroy events of child windows propagate up to the frame too; without this test the first
    // child to go would delete the object while handlers still use it.
    if (e.GetEventObject() == &frame) delete commands;
    e.Skip();
  });

  auto* saveAs = new wxMenu;
  saveAs->Append(T(kCmdSaveBmp), kMenuSaveBmp);
  saveAs->Append(T(kCmdSaveGif), kMenuSaveGif);
  saveAs->Append(T(kCmdSaveJpeg), kMenuSaveJpeg);
  saveAs->Append(T(kCmdSaveTga), kMenuSaveTga);
  saveAs->AppendSeparator();
  saveAs->Append(T(kCmdSaveGifAnimation), kMenuSaveGifAnimation);
  saveAs->Append(T(kCmdSaveVideo), kMenuSaveVideo);
  // Advances with each insertion to keep the entries in order: starting from 4, the submenu lands
  // at 4, the separator at 5 and the last print entry at 12.
  size_t at = insert_position(file);
  file.Insert(at++, wxID_ANY, kMenuSaveAs, saveAs);
  file.InsertSeparator(at++);
  file.Insert(at++, T(kCmdDimensions), kMenuDimensions);
  // This id and the next are used unmapped, and their Bind calls below must match that.
  file.Insert(at++, exporting::kIdLoadTexture, kMenuLoadTexture);
  file.Insert(at++, exporting::kIdLoadBackground, kMenuLoadBackground);
  file.InsertSeparator(at++);
  file.Insert(at++, wxID_PRINT, "&Print...\tCtrl+P");
  file.Insert(at++, wxID_PREVIEW, "Print Pre&view");
  file.Insert(at++, wxID_PRINT_SETUP, "P&rint Setup...");

  // Each handler captures its command by value, since the loop variable is gone by the time the
  // menu is used.
  for (int command : {kCmdSaveBmp, kCmdSaveGif, kCmdSaveJpeg, kCmdSaveTga, kCmdSaveGifAnimation, kCmdSaveVideo})
    frame.Bind(
        wxEVT_MENU, [commands, command](wxCommandEvent&) { commands->Save(command); }, T(command));
  // Only the two animation entries are greyed out by document state; the still-picture entries
  // stay enabled, and Save simply returns if there is nothing to render.
  for (int command : {kCmdSaveGifAnimation, kCmdSaveVideo})
    frame.Bind(
        wxEVT_UPDATE_UI, [commands](wxUpdateUIEvent& e) { e.Enable(commands->CanExportAnimation()); }, T(command));
  frame.Bind(
      wxEVT_MENU, [commands](wxCommandEvent&) { commands->Dimensions(); }, T(kCmdDimensions));
  // The attribute pages' buttons send the same commands as the menu entries.
  frame.Bind(
      wxEVT_MENU, [commands](wxCommandEvent&) { commands->LoadImage(true); }, exporting::kIdLoadTexture);
  frame.Bind(
      wxEVT_MENU, [commands](wxCommandEvent&) { commands->LoadImage(false); }, exporting::kIdLoadBackground);
}

}  // namespace editor::wxui
