/*
 * Carries out the copy and paste commands on the current title record, with RunClipboardCommand as
 * the dispatcher. A copy builds its blocks first and touches the clipboard only when they are
 * complete. A paste of title data goes through read_title_data, record, the field copies,
 * ApplySceneUpdates and pasted, in that order. Picture pastes and dropped files bring an image
 * instead and then follow the same sequence. The pastes need the context's renderer, which is
 * checked before the title is changed.
 */
#include "editor/app/clipboard/clipboard_commands.h"

#include <cstring>
#include <new>

#include "editor/app/clipboard/clipboard_title_data.h"
#include "editor/app/clipboard/tessaro_object.h"
#include "editor/document/title_groups.h"
#include "editor/export/image_loading.h"
#include "editor/writers/bmp_file.h"
#include "engine/support/message_box.h"
#include "platform/win/global_memory.h"
#include "title/title_field_groups.h"

namespace editor {
namespace {

// The wait cursor around a command, unless an animation plays.
class WaitCursor {
 public:
  // Whether to show the cursor is decided once, here, so the destructor switches off only what
  // this object switched on, even if the playing flag changes meanwhile. An empty waitCursor
  // function is tolerated.
  explicit WaitCursor(ClipboardContext& ctx) : ctx_(ctx), on_(!ctx.playing && ctx.waitCursor) {
    if (on_) ctx_.waitCursor(true);
  }
  ~WaitCursor() {
    if (on_) ctx_.waitCursor(false);
  }

 private:
  ClipboardContext& ctx_;
  bool on_;
};

// Holds the output quality for one scope, so that EndOutputQuality is paired with
// BeginOutputQuality on every return path of a copy.
class OutputQuality {
 public:
  explicit OutputQuality(QualityLevels& q) : q_(q) { q_.BeginOutputQuality(); }
  ~OutputQuality() { q_.EndOutputQuality(); }

 private:
  QualityLevels& q_;
};

// The bytes of a packed DIB block, which is freed.
bool take_dib(HGLOBAL dib, std::vector<std::uint8_t>& out) {
  if (dib == 0) return false;
  bool ok = false;
  if (const void* p = platform::win::GlobalLock(dib)) {
    // Running out of memory is caught here so that the block is still unlocked and freed below,
    // and the caller just sees false.
    try {
      const auto* b = static_cast<const std::uint8_t*>(p);
      out.assign(b, b + platform::win::GlobalSize(dib));
      ok = true;
    } catch (const std::bad_alloc&) {
    }
    platform::win::GlobalUnlock(dib);
  }
  // The block is freed even when it could not be locked or copied, so a caller must not use the
  // handle after this call.
  platform::win::GlobalFree(dib);
  return ok;
}

// Takes over the DIB handle. When its bytes cannot be taken, Put is not called and the clipboard
// keeps what it had.
void put_picture(ClipboardContext& ctx, HGLOBAL dib) {
  std::vector<std::uint8_t> bytes;
  if (take_dib(dib, bytes)) ctx.clipboard.Put({{ClipFormat::Dib, std::move(bytes)}});
}

void copy_title_data(ClipboardContext& ctx) {
  std::vector<std::uint8_t> block;
  // Encoding comes before Put, so a failure leaves the clipboard as it was.
  if (!EncodeTitleData(*ctx.doc.current, block)) return;
  ctx.clipboard.Put({{ClipFormat::TitleData, std::move(block)}});
}

void copy_as_bitmap(ClipboardContext& ctx) {
  if (ctx.renderer == nullptr) return;
  WaitCursor wait(ctx);
  // Must be in place before the renderer draws. It is destroyed before the wait cursor object, so
  // the quality is back before the cursor is.
  OutputQuality quality(ctx.quality);
  put_picture(ctx, ctx.renderer->CreateDIB(ctx.renderer->ViewWidth(), ctx.renderer->ViewHeight()));
}

void copy_as_ole_object(ClipboardContext& ctx) {
  if (ctx.item == nullptr) return;
  WaitCursor wait(ctx);
  SIZE pixels{};
  put_picture(ctx, ctx.item->OnDraw(pixels));
}

// Builds both blocks of the image object and puts them on the clipboard; kMsgMemoryError when either cannot be made.
bool copy_as_tessaro_object(ClipboardContext& ctx, const title::ImageBuffer& image) {
  std::vector<std::uint8_t> block, placeholder;
  // Both blocks are ready before the single Put, so the object is not offered without its
  // placeholder picture.
  if (!BuildTessaroBlock(image, block) || !BuildTessaroPlaceholder(placeholder)) {
    engine::AppMessageBox(kMsgMemoryError);
    return false;
  }
  return ctx.clipboard.Put({{ClipFormat::Tessaro, std::move(block)}, {ClipFormat::Dib, std::move(placeholder)}});
}

void copy_as_kestrix_object(ClipboardContext& ctx) {
  if (ctx.renderer == nullptr) return;
  WaitCursor wait(ctx);
  OutputQuality quality(ctx.quality);
  title::ImageBuffer image;
  if (!ctx.renderer->GetImage32(image)) return;
  copy_as_tessaro_object(ctx, image);
  image.release();
}

// Where damaged clipboard data came from, as the insert of the messages that name a file.
constexpr char kClipboardSource[] = "on the Clipboard";

// The clipboard's title data, checked; false after kMsgCorruptTitleFile when the block is damaged, and quietly
// when there is none.
bool read_title_data(ClipboardContext& ctx, std::vector<std::uint8_t>& block, PastedTitle& s) {
  std::optional<std::vector<std::uint8_t>> bytes = ctx.clipboard.Read(ClipFormat::TitleData);
  if (!bytes) return false;
  // The bytes move into the caller's block, which lives as long as the PastedTitle read from it.
  block = std::move(*bytes);
  if (ReadTitleData(block, s) != TitleDataCheck::Ok) {
    engine::AppMessageBox(kMsgCorruptTitleFile, kClipboardSource);
    return false;
  }
  return true;
}

// The clipboard's picture as a 24-bit image; false (after the conversion's message, if any) otherwise.
bool read_picture(ClipboardContext& ctx, title::ImageBuffer& image) {
  std::optional<std::vector<std::uint8_t>> dib = ctx.clipboard.Read(ClipFormat::Dib);
  if (!dib) return false;
  writers::WriterMessage m;
  if (writers::DIBBytesToImageBuffer(*dib, image, &m)) return true;
  // This message names its source. There is no file here, so the clipboard wording takes the place
  // of a file name; other messages keep the insert they came with.
  if (m.id == writers::kMsgNotBmp) m.insert = kClipboardSource;
  exporting::ShowImageMessage(m);
  return false;
}

void record(ClipboardContext& ctx, std::int32_t groups) {
  // The animation is stopped first, so the snapshot is taken with it halted. Call this before the
  // first change to the record, or undo would bring back a half-changed title.
  ctx.scene.StopAnimation();
  ctx.doc.PushUndo(groups);
}

// The end of every paste that changed the title.
void pasted(ClipboardContext& ctx) {
  // Called after ApplySceneUpdates, when the record is complete, so the controls and the picture
  // are refreshed from the new values.
  ctx.scene.RefreshControls();
  ctx.scene.Redraw();
  ctx.doc.SetModifiedFlag(true);
  ctx.scene.ShowIdleText();
}

void paste_all(ClipboardContext& ctx) {
  std::vector<std::uint8_t> block;
  PastedTitle s;
  if (!read_title_data(ctx, block, s)) return;
  record(ctx, 0);
  title::TitleRecord& c = *ctx.doc.current;
  c.texture.release();
  c.backgroundImage.release();
  // The extents belong to the open title, not to the pasted one. They are saved because the
  // assignment below overwrites the whole record, and put back right after it.
  const std::int32_t ex = c.extentX, ey = c.extentY;
  c = s.record;
  c.extentX = ex;
  c.extentY = ey;
  // The texture block is skipped whenever the state says not applied.
  if (!c.texture_applied()) {
    c.texture.release();
  } else if (s.HasTexturePixels()) {
    // A failed copy marks the texture as not applied, so the record does not claim pixels it has
    // not got; the next line then releases whatever is left.
    if (!s.CopyTexture(c.texture)) c.textureState |= title::kTextureNotApplied;
    if (!c.texture_applied()) c.texture.release();
  }
  // The background follows the same rule: a failed copy switches the image off, and an image that
  // is off keeps no pixels.
  if (c.backgroundImageOn != 0 && s.HasBackgroundPixels() && !s.CopyBackground(c.backgroundImage))
    c.backgroundImageOn = 0;
  if (c.backgroundImageOn == 0) c.backgroundImage.release();
  ctx.scene.ApplySceneUpdates(title::update(title::SceneUpdate::AllSettings));
  pasted(ctx);
}

void paste_location(ClipboardContext& ctx) {
  std::vector<std::uint8_t> block;
  PastedTitle s;
  if (!read_title_data(ctx, block, s)) return;
  // Both groups go into one snapshot, so a single undo takes back location and camera together.
  record(ctx, title::kLocationFields.undo | title::kCameraFields.undo);
  title::TitleRecord& c = *ctx.doc.current;
  // Where the title stands, not its scale.
  title::kLocationFields.copy(c, s.record);
  title::kCameraFields.copy(c, s.record);
  ctx.scene.ApplySceneUpdates(title::kLocationFields.scene | title::kCameraFields.scene);
  pasted(ctx);
}

// The spacing stays: it belongs to neither the shape group nor the Style preset.
void paste_style(ClipboardContext& ctx) {
  std::vector<std::uint8_t> block;
  PastedTitle s;
  if (!read_title_data(ctx, block, s)) return;
  record(ctx, title::kShapeFields.undo);
  title::TitleRecord& c = *ctx.doc.current;
  title::kShapeFields.copy(c, s.record);
  ctx.scene.ApplySceneUpdates(title::kShapeFields.scene);
  pasted(ctx);
}

void paste_light_colour(ClipboardContext& ctx) {
  std::vector<std::uint8_t> block;
  PastedTitle s;
  if (!read_title_data(ctx, block, s)) return;
  record(ctx, title::kLightColourFields.undo);
  title::TitleRecord& c = *ctx.doc.current;
  title::kLightColourFields.copy(c, s.record);
  // Switches every light from its on field, then colours, types and placements of the lit ones.
  ctx.scene.ApplySceneUpdates(title::kLightColourFields.scene);
  pasted(ctx);
}

void paste_texture_from_data(ClipboardContext& ctx) {
  std::vector<std::uint8_t> block;
  PastedTitle s;
  if (!read_title_data(ctx, block, s)) return;
  title::TitleRecord& c = *ctx.doc.current;
  // Pixels alone are not enough: a title whose texture is marked as not applied hands over its
  // texture fields but no image.
  bool take = (s.record.textureState & title::kTextureNotApplied) == 0 && s.HasTexturePixels();
  // Read before the record changes, because the choice of scene updates below needs the state from
  // before the paste.
  const bool wasApplied = c.texture_applied();
  // The image group is added to the snapshot only when the image is about to be replaced.
  record(ctx, title::kTextureFields.undo | (take ? title::kTextureImageFields.undo : 0));
  if (take) {
    // Copied into a local first: if the copy fails, the current texture has not been released and
    // only the fields are pasted.
    title::ImageBuffer copy;
    if (s.CopyTexture(copy)) {
      c.texture.release();
      c.texture = std::move(copy);
    } else {
      take = false;
    }
  }
  title::kTextureFields.copy(c, s.record);
  title::SceneUpdates u = title::kTextureFields.scene;
  if (take) u |= title::kTextureImageFields.scene;
  else if (take != wasApplied) u |= title::update(title::SceneUpdate::HideTexture);
  ctx.scene.ApplySceneUpdates(u);
  pasted(ctx);
}

void paste_background_from_data(ClipboardContext& ctx) {
  std::vector<std::uint8_t> block;
  PastedTitle s;
  if (!read_title_data(ctx, block, s)) return;
  title::TitleRecord& c = *ctx.doc.current;
  // The image counts only when the source title had it switched on; otherwise just the colours are
  // pasted.
  bool take = s.HasBackgroundPixels() && s.record.backgroundImageOn != 0;
  record(ctx, title::kBackgroundFields.undo | (take ? title::kBackgroundImageFields.undo : 0));
  if (take) {
    // As with the texture, the old image is released only once the new one has been copied.
    title::ImageBuffer copy;
    if (s.CopyBackground(copy)) {
      c.backgroundImage.release();
      c.backgroundImage = std::move(copy);
    } else {
      take = false;
    }
  }
  title::kBackgroundColourFields.copy(c, s.record);
  title::SceneUpdates u = title::kBackgroundColourFields.scene;
  if (take) {
    u |= title::kBackgroundImageFields.scene;
  } else if (take != (c.backgroundImageOn != 0)) {
    // Here take is false and the image is still on, so the switch goes to 0 and the scene is told
    // about it.
    c.backgroundImageOn = take ? 1 : 0;
    u |= title::kBackgroundSwitchFields.scene;
  }
  ctx.scene.ApplySceneUpdates(u);
  pasted(ctx);
}

bool take_background_image(ClipboardContext& ctx, title::ImageBuffer image) {
  // Checked before record, so a refusal leaves neither an undo step nor a changed title.
  if (ctx.renderer == nullptr) return false;
  record(ctx, title::kBackgroundFields.undo | title::kBackgroundImageFields.undo);
  ctx.doc.current->backgroundImage.release();
  ctx.doc.current->backgroundImage = std::move(image);
  ctx.scene.ApplySceneUpdates(title::kBackgroundImageFields.scene);
  pasted(ctx);
  return true;
}

void paste_texture(ClipboardContext& ctx) {
  if (ctx.renderer == nullptr) return;
  WaitCursor wait(ctx);
  // A picture wins when the clipboard offers both formats. If it then cannot be converted, the
  // paste ends with the message and does not fall back to the title data.
  if (ctx.clipboard.Offers(ClipFormat::Dib)) {
    title::ImageBuffer image;
    if (read_picture(ctx, image)) TakeTextureImage(ctx, std::move(image));
  } else if (ctx.clipboard.Offers(ClipFormat::TitleData)) {
    paste_texture_from_data(ctx);
  }
}

void paste_background(ClipboardContext& ctx) {
  if (ctx.renderer == nullptr) return;
  WaitCursor wait(ctx);
  // The same order of preference as for the texture: picture first, title data only when no
  // picture is offered.
  if (ctx.clipboard.Offers(ClipFormat::Dib)) {
    title::ImageBuffer image;
    if (read_picture(ctx, image)) take_background_image(ctx, std::move(image));
  } else if (ctx.clipboard.Offers(ClipFormat::TitleData)) {
    paste_background_from_data(ctx);
  }
}

// The shared guard of the pastes that take title data only. Without a renderer or without that
// format the command does nothing and shows no message.
void paste_from_title_data(ClipboardContext& ctx, void (*paste)(ClipboardContext&)) {
  if (ctx.renderer == nullptr) return;
  WaitCursor wait(ctx);
  if (ctx.clipboard.Offers(ClipFormat::TitleData)) paste(ctx);
}

}  // namespace

// Lists the same ids as the switch in RunClipboardCommand; a new command has to be added to both.
bool IsClipboardCommand(int command) {
  switch (command) {
    case kCmdCopy:
    case kCmdCopyAsBitmap:
    case kCmdCopyAsOleObject:
    case kCmdCopyAsKestrixObject:
    case kCmdPasteAll:
    case kCmdPasteLocation:
    case kCmdPasteStyle:
    case kCmdPasteLightColour:
    case kCmdPasteTexture:
    case kCmdPasteBackground:
    case kIdPasteTextureButton:
    case kIdPasteBackgroundButton: return true;
    default: return false;
  }
}

// True means the id was recognised, not that something was copied or pasted: a command that stops
// early for want of a renderer or of data still gives true.
bool RunClipboardCommand(ClipboardContext& ctx, int command) {
  switch (command) {
    case kCmdCopy: copy_title_data(ctx); return true;
    case kCmdCopyAsBitmap: copy_as_bitmap(ctx); return true;
    case kCmdCopyAsOleObject: copy_as_ole_object(ctx); return true;
    case kCmdCopyAsKestrixObject: copy_as_kestrix_object(ctx); return true;
    case kCmdPasteAll: paste_from_title_data(ctx, paste_all); return true;
    case kCmdPasteLocation: paste_from_title_data(ctx, paste_location); return true;
    case kCmdPasteStyle: paste_from_title_data(ctx, paste_style); return true;
    case kCmdPasteLightColour: paste_from_title_data(ctx, paste_light_colour); return true;
    case kCmdPasteTexture:
    case kIdPasteTextureButton: paste_texture(ctx); return true;
    case kCmdPasteBackground:
    case kIdPasteBackgroundButton: paste_background(ctx); return true;
    default: return false;
  }
}

bool ClipboardCommandEnabled(ClipboardContext& ctx, int command) {
  switch (command) {
    case kCmdPasteAll:
    case kCmdPasteLocation:
    case kCmdPasteStyle:
    case kCmdPasteLightColour: return ctx.clipboard.Offers(ClipFormat::TitleData);
    case kCmdPasteTexture:
    case kIdPasteTextureButton:
    case kCmdPasteBackground:
    case kIdPasteBackgroundButton:
      return ctx.clipboard.Offers(ClipFormat::Dib) || ctx.clipboard.Offers(ClipFormat::TitleData);
    // Covers the copies, but also answers true for an id that is no clipboard command, so it
    // cannot serve to recognise one.
    default: return true;
  }
}

// The common end of a pasted picture and a dropped file. The image is taken by value, so callers
// move their pixels in and the record becomes the owner.
bool TakeTextureImage(ClipboardContext& ctx, title::ImageBuffer image) {
  if (ctx.renderer == nullptr) return false;
  record(ctx, title::kTextureFields.undo | title::kTextureImageFields.undo);
  ctx.doc.current->texture.release();
  ctx.doc.current->texture = std::move(image);
  ctx.scene.ApplySceneUpdates(title::kTextureImageFields.scene);
  pasted(ctx);
  return true;
}

bool DropImageFile(ClipboardContext& ctx, const std::string& path) {
  if (ctx.renderer == nullptr) return false;
  WaitCursor wait(ctx);
  title::ImageBuffer image;
  // Reading comes before any change, so an unreadable file leaves the title and its undo steps as
  // they were.
  if (!exporting::ReadImageFile(path, image)) return false;
  return TakeTextureImage(ctx, std::move(image));
}

}  // namespace editor
