// The title view's clipboard commands: Copy (title data), Copy As Bitmap / OLE Object / Kestrix Object, and
// the pastes of the whole title or one attribute group from title data, or of a picture as texture or
// background, with their enable rules. Each paste reads and checks everything it takes before it records
// its undo snapshot, so a refused block changes nothing and a paste is one undo step or none. The wx adapter
// builds a ClipboardContext for the active view and its clipboard; tests use fakes.
#pragma once

#include "engine/support/app_message_ids.h"

#include <cstdint>
#include <functional>
#include <string>

#include "editor/app/clipboard/clipboard_port.h"
#include "editor/app/embedding/server_item.h"
#include "editor/document/framework_commands.h"
#include "editor/document/title_forge_doc.h"
#include "editor/document/title_scene.h"
#include "editor/view/picture_renderer.h"
#include "editor/view/quality_levels.h"

namespace editor {

// Copy and Paste All are the framework's Copy and Paste commands.
constexpr int kCmdCopy = kFrameworkCopy;
constexpr int kCmdCopyAsBitmap = 32803;
constexpr int kCmdCopyAsOleObject = 32806;
constexpr int kCmdCopyAsKestrixObject = 32834;
constexpr int kCmdPasteAll = kFrameworkPaste;
constexpr int kCmdPasteLocation = 32830;
constexpr int kCmdPasteStyle = 32808;
constexpr int kCmdPasteLightColour = 32807;
constexpr int kCmdPasteTexture = 32804;
constexpr int kCmdPasteBackground = 32805;
constexpr int kIdPasteTextureButton = 1138;
constexpr int kIdPasteBackgroundButton = 1139;

using engine::kMsgDataNotSupported;
using engine::kMsgMemoryError;

// Menu texts of the "Edit" menu and its "Copy As" and "Paste" submenus, in menu order.
struct ClipboardMenuItem {
  int command;
  const char* text;
};
constexpr ClipboardMenuItem kCopyAsMenu[] = {
    {kCmdCopyAsBitmap, "&Bitmap"}, {kCmdCopyAsOleObject, "&OLE Object"}, {kCmdCopyAsKestrixObject, "&Kestrix Object"}};
constexpr ClipboardMenuItem kPasteMenu[] = {{kCmdPasteAll, "&All\tCtrl+V"}, {kCmdPasteLocation, "&Location"},
                                            {kCmdPasteStyle, "&Style"},     {kCmdPasteLightColour, "Light && &Color"},
                                            {kCmdPasteTexture, "&Texture"}, {kCmdPasteBackground, "&Background"}};
constexpr char kCopyMenuText[] = "&Copy\tCtrl+C";
constexpr char kCopyAsKestrixTip[] =
    "Copy the active title to the Clipboard as an RGB True Color (24-bit) image\nCopy As Tessaro Object";

struct ClipboardContext {
  CTitleForgeDoc& doc;
  TitleScene& scene;
  ClipboardPort& clipboard;
  QualityLevels& quality;
  PictureRenderer* renderer = nullptr;   // the view's; none before its first activation
  CTitleForgeSrvrItem* item = nullptr;   // the document's embedded item
  bool playing = false;                  // an animation plays: no wait cursor
  std::function<void(bool)> waitCursor;  // on, off
};

bool IsClipboardCommand(int command);
// Runs a command; false for ids that are not clipboard commands.
bool RunClipboardCommand(ClipboardContext& ctx, int command);
// Copies are always enabled; the pastes of groups need title data, texture and background a picture or
// title data on the clipboard.
bool ClipboardCommandEnabled(ClipboardContext& ctx, int command);

// A picture taken as the texture (a dropped image file, or a pasted one): undo groups 4 and 8, the renderer
// reloads and applies it. Needs a renderer.
bool TakeTextureImage(ClipboardContext& ctx, title::ImageBuffer image);
// An image file dropped on the view (".jpg", ".jpeg", ".bmp"): read, then taken as the texture; false after
// the reader's message when it cannot be read.
bool DropImageFile(ClipboardContext& ctx, const std::string& path);

}  // namespace editor
