/*
 * Joins the title view to the system clipboard and to drag and drop. Menu choices and their
 * enabled state both run through with_context, which builds a fresh ClipboardContext around the
 * view for a single call; image files dropped on the view take the same way. A drop reaches
 * TitleDropTarget, which fetches the data and hands it to DropPresetBlock or DropFiles by the
 * format received. Menu items and handlers meet only through ToolkitCommandId, so both sides must
 * map a command with it.
 */
#include "editor/app/wx/clipboard_wx.h"

#include <wx/dnd.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/utils.h>

#include <memory>
#include <utility>

#include "editor/app/clipboard/clipboard_commands.h"
#include "editor/app/clipboard/clipboard_title_data.h"
#include "editor/app/clipboard/tessaro_object.h"
#include "editor/app/presets/preset_drop.h"
#include "editor/app/startup/app_startup.h"
#include "editor/app/wx/editor_icons_wx.h"
#include "editor/app/wx/file_names_wx.h"
#include "editor/app/wx/himetric_wx.h"
#include "editor/app/wx/title_view_adapter_wx.h"
#include "editor/app/wx/toolkit_ids_wx.h"
#include "editor/view/d3d_view_renderer.h"
#include "platform/win/win_records.h"

namespace editor::wxui {
namespace {

// The view's renderer for the clipboard copies, when it has one.
class ViewPictures {
 public:
  // Stays empty for a null view and for a renderer that is no D3DViewRenderer; get() then returns
  // null.
  explicit ViewPictures(CTitleForgeView* view) {
    if (view == nullptr) return;
    if (auto* r = dynamic_cast<D3DViewRenderer*>(view->renderer())) pictures_.emplace(r->renderer());
  }
  PictureRenderer* get() { return pictures_ ? &*pictures_ : nullptr; }

 private:
  std::optional<D3DPictureRenderer> pictures_;
};

// The screen and the document's first view, for the embedded item's drawing.
class WxServerItemHost : public ServerItemHost {
 public:
  explicit WxServerItemHost(wxDocument* doc) {
    // Null passes down the chain: no document or no view gives a null adapter, that gives an empty
    // ViewPictures, and FirstViewRenderer returns null.
    wxView* first = doc != nullptr ? doc->GetFirstView() : nullptr;
    auto* adapter = dynamic_cast<TitleViewAdapter*>(first);
    first_ = std::make_unique<ViewPictures>(adapter != nullptr ? adapter->logic() : nullptr);
  }
  SIZE HimetricToScreenPixels(SIZE h) const override { return HimetricToPixels(h, wxGetDisplayPPI()); }
  std::int32_t ScreenBitsPerPixel() const override { return wxDisplayDepth(); }
  PictureRenderer* FirstViewRenderer() override { return first_->get(); }
  std::unique_ptr<PictureRenderer> MakeOffscreenRenderer(title::TitleRecord* record, std::int32_t depth, std::int32_t w,
                                                         std::int32_t h) override {
    return D3DPictureRenderer::Offscreen(record, depth, w, h);
  }

 private:
  std::unique_ptr<ViewPictures> first_;
};

// Runs `body` with the clipboard context of a view.
template <typename Body>
auto with_context(TitleViewAdapter& adapter, Body body) {
  // The adapter must have its logic here, so callers test logic() first.
  CTitleForgeView& view = *adapter.logic();
  AppState& state = adapter.state();
  ViewPictures pictures(&view);
  WxServerItemHost host(adapter.GetDocument());
  CTitleForgeSrvrItem item(view.document(), state.quality, host);
  // The context points at locals of this function, so `body` must be done with it when it returns
  // and must not store it. The playing state is the one at the moment the context is built.
  ClipboardContext ctx{
      view.document(), view,  WxClipboard::Get(), state.quality,
      pictures.get(),  &item, view.playing != 0,  [](bool on) { on ? wxBeginBusyCursor() : wxEndBusyCursor(); }};
  return body(ctx);
}

// A drop on the view: a PresetShelf thumbnail or files from a file manager.
class TitleDropTarget : public wxDropTarget {
 public:
  explicit TitleDropTarget(TitleViewAdapter* view) : view_(view) {
    // The drop target owns the composite and the composite owns both parts; preset_ and files_ are
    // kept only for reading. The preset is the preferred format when a drag offers both.
    auto* both = new wxDataObjectComposite;
    preset_ = new wxCustomDataObject(ToolkitFormat(ClipFormat::Preset));
    files_ = new wxFileDataObject;
    both->Add(preset_, true);
    both->Add(files_);
    SetDataObject(both);
  }
  wxDragResult OnDragOver(wxCoord, wxCoord, wxDragResult) override {
    return GetMatchingPair() != wxDF_INVALID ? wxDragCopy : wxDragNone;
  }
  wxDragResult OnData(wxCoord, wxCoord, wxDragResult def) override {
    // GetData fills the composite, so it has to run before the received format or either part is
    // read.
    if (!GetData() || view_->logic() == nullptr) return wxDragNone;
    const wxDataFormat got = static_cast<wxDataObjectComposite*>(GetDataObject())->GetReceivedFormat();
    bool taken = false;
    if (got == ToolkitFormat(ClipFormat::Preset)) {
      const auto* p = static_cast<const std::uint8_t*>(preset_->GetData());
      taken = DropPresetBlock(*view_->logic(), std::span<const std::uint8_t>(p, preset_->GetSize()));
    } else {
      std::vector<std::string> paths;
      for (const wxString& f : files_->GetFilenames()) paths.push_back(FileNameBytes(f));
      taken = DropFiles(*view_, paths);
    }
    return taken ? def : wxDragNone;
  }

 private:
  TitleViewAdapter* view_;
  wxCustomDataObject* preset_;
  wxFileDataObject* files_;
};

}  // namespace

// Extends the Edit menu that is already there and adds nothing when the frame has no menu bar or
// no such menu. A second call would append the items again.
void InstallClipboardMenus(wxFrame& frame) {
  wxMenuBar* bar = frame.GetMenuBar();
  const int at = bar != nullptr ? bar->FindMenu("Edit") : wxNOT_FOUND;
  if (at == wxNOT_FOUND) return;
  auto add = [](wxMenu* menu, int command, const char* text) {
    const wxString help =
        command == kCmdCopyAsKestrixObject ? wxString(kCopyAsKestrixTip).BeforeFirst('\n') : wxString();
    auto* item = new wxMenuItem(menu, ToolkitCommandId(command), text, help);
    const wxBitmapBundle icon = CommandIcon(command);
    if (icon.IsOk()) item->SetBitmap(icon);
    menu->Append(item);
  };
  wxMenu* edit = bar->GetMenu(static_cast<size_t>(at));
  edit->AppendSeparator();
  add(edit, kCmdCopy, kCopyMenuText);
  auto* copyAs = new wxMenu;
  for (const ClipboardMenuItem& item : kCopyAsMenu) add(copyAs, item.command, item.text);
  edit->AppendSubMenu(copyAs, "Copy &As");
  auto* paste = new wxMenu;
  for (const ClipboardMenuItem& item : kPasteMenu) add(paste, item.command, item.text);
  edit->AppendSubMenu(paste, "&Paste");
}

// The block is made from the panel's identity, not from a preset: the drop finds the panel again
// with FindPresetDragSource and applies what is selected there at that time. SetData copies the
// bytes, so the local vector may go; the caller owns the returned object.
wxDataObject* PresetDragData(std::uint32_t identity) {
  auto* data = new wxCustomDataObject(ToolkitFormat(ClipFormat::Preset));
  const std::vector<std::uint8_t> block = PresetDragBlock(identity);
  data->SetData(block.size(), block.data());
  return data;
}

// Binds two handlers per command on the view itself, one to run it and one to answer whether it is
// enabled. Both build their own context, so the answer follows the view's state at each update
// event.
void BindClipboardCommands(TitleViewAdapter& view) {
  static const int kCommands[] = {
      kCmdCopy,         kCmdCopyAsBitmap,    kCmdCopyAsOleObject,   kCmdCopyAsKestrixObject,
      kCmdPasteAll,     kCmdPasteLocation,   kCmdPasteStyle,        kCmdPasteLightColour,
      kCmdPasteTexture, kCmdPasteBackground, kIdPasteTextureButton, kIdPasteBackgroundButton};
  for (int command : kCommands) {
    view.Bind(
        wxEVT_MENU,
        [&view, command](wxCommandEvent&) {
          if (view.logic() == nullptr) return;
          with_context(view, [command](ClipboardContext& ctx) { return RunClipboardCommand(ctx, command); });
          if (view.canvas() != nullptr) view.canvas()->Refresh(false);
        },
        ToolkitCommandId(command));
    view.Bind(
        wxEVT_UPDATE_UI,
        [&view, command](wxUpdateUIEvent& e) {
          // Returning without Enable leaves the item's state as it was.
          if (view.logic() == nullptr) return;
          e.Enable(
              with_context(view, [command](ClipboardContext& ctx) { return ClipboardCommandEnabled(ctx, command); }));
        },
        ToolkitCommandId(command));
  }
  if (view.canvas() != nullptr) view.canvas()->SetDropTarget(new TitleDropTarget(&view));
}

bool DropPresetBlock(CTitleForgeView& view, std::span<const std::uint8_t> block) {
  PresetDragSource* source = FindPresetDragSource(block);
  return source != nullptr && source->ApplySelectedTo(view);
}

// Takes each path on its own: title files open as documents, others go to the view as images,
// which needs its logic. The `|=` does not stop at the first success, so with two paths of which
// only the first is taken, the second is still tried and the result is true.
bool DropFiles(TitleViewAdapter& view, const std::vector<std::string>& paths) {
  bool taken = false;
  for (const std::string& path : paths) {
    if (IsTitleFileName(path)) {
      wxDocManager* manager = view.GetDocumentManager();
      taken |= manager != nullptr && manager->CreateDocument(FileNameText(path), wxDOC_SILENT) != nullptr;
    } else if (view.logic() != nullptr) {
      taken |= with_context(view, [&path](ClipboardContext& ctx) { return DropImageFile(ctx, path); });
    }
  }
  return taken;
}

}  // namespace editor::wxui
