/*
 * Implements the folders whose items hold title attributes, and creates a folder of any kind.
 * Adding an item copies fields from the current key frame through the folder's Fill; a picture
 * goes to the texture store and the item keeps only its name. Applying an item writes its fields
 * into the sample and renders the thumbnail from there. The folders defined here load their file
 * when constructed and save it when destroyed, so their lifetime decides when the disk is touched.
 */
#include "editor/presets/preset_folders.h"

#include "editor/presets/animate_folder.h"

#include "editor/presets/preset_apply.h"
#include "editor/presets/texture_file.h"

namespace editor::presets {

using title::TitleRecord;

std::unique_ptr<CPresetFolder> make_folder(FolderKind kind, const std::filesystem::path& dir) {
  switch (kind) {
    case FolderKind::Gallery: return std::make_unique<CGalleryFolder>(dir);
    case FolderKind::Animation: return std::make_unique<CAnimateFolder>(dir);
    case FolderKind::Style: return std::make_unique<CStyleFolder>(dir);
    case FolderKind::Colour: return std::make_unique<CColorFolder>(dir);
    case FolderKind::Texture: return std::make_unique<CTextureFolder>(dir);
    case FolderKind::Camera: return std::make_unique<CCameraFolder>(dir);
    case FolderKind::Background: return std::make_unique<CBkgndFolder>(dir);
  }
  return nullptr;
}

// The pointer leads into the item and is valid only as long as the item is. The casts rely on
// `kind` matching the item's real type. Style, Colour and Camera items have no name and give
// nullptr.
TextureName* texture_name_of(PresetItem& item) {
  switch (item.kind) {
    case FolderKind::Texture: return &static_cast<TextureItem&>(item).textureName;
    case FolderKind::Gallery: return &static_cast<GalleryItem&>(item).textureName;
    case FolderKind::Background: return &static_cast<BackgroundItem&>(item).backgroundName;
    case FolderKind::Animation: return &static_cast<AnimationItem&>(item).textureName;
    default: return nullptr;
  }
}

namespace {

// The texture part of adding a Texture or Gallery item; a picture the store could not write leaves the
// item without one.
void store_texture(WrapFields& wrap, TextureName& name, const TitleRecord& r, const std::filesystem::path& dir) {
  // Comes first, so that the not-applied flag set below isn't overwritten by the title's own
  // fields.
  wrap.take(r);
  const bool picture = !(r.textureState & title::kTextureNotApplied) && r.texture.pixels();
  if (!picture || !CTextureFile(dir, name).Store(r.texture)) {
    wrap.textureState |= title::kTextureNotApplied;
    name.fill(0);
  }
}

}  // namespace

// The item is filled completely before it enters the list. Without a current key frame nothing is
// added and the folder stays as it was.
void CAttributeFolder::AddItem(std::int32_t index, const PresetSource& source) {
  if (!source.current) return;
  std::unique_ptr<PresetItem> item = make_item(kind_);
  Fill(*item, *source.current);
  InsertItem(index, std::move(item));
}

void CAttributeFolder::ReleaseItem(PresetItem& item) {
  if (TextureName* name = texture_name_of(item)) CTextureFile(dir_, *name).Release();
}

// The sample must hold the item's fields before the renderer is told what to take again, and both
// must happen before Render. The sample keeps these fields afterwards, until the next item is
// applied over them.
std::int32_t CAttributeFolder::ApplyItem(std::int32_t index) {
  PresetItem* item = MutableItem(index);
  if (!renderer_ || !item || !sample_) return 0;
  auto result = ApplyPresetItem(*item, *sample_, dir_, ApplyTarget::Sample);
  if (!result) return 0;
  renderer_->Update(result->sceneUpdates);
  // RenderThumbnail has already created the image; a direct call may find none.
  if (!item->thumbnail) item->thumbnail.emplace();
  return renderer_->Render(*item->thumbnail) ? 1 : 0;
}

// Load runs in this constructor and not in the base's because it calls the virtual AfterLoadItem
// and ReleaseItem, which during base construction would resolve to the base versions.
CStyleFolder::CStyleFolder(std::filesystem::path dir) : CAttributeFolder(FolderKind::Style, std::move(dir)) { Load(); }
// Save belongs here for the same reason: it calls the virtual SampleForSave, and in the base
// destructor an override would no longer be reached.
CStyleFolder::~CStyleFolder() { Save(); }
void CStyleFolder::Fill(PresetItem& item, const TitleRecord& r) { static_cast<StyleItem&>(item).shape.take(r); }

CColorFolder::CColorFolder(std::filesystem::path dir) : CAttributeFolder(FolderKind::Colour, std::move(dir)) { Load(); }
CColorFolder::~CColorFolder() { Save(); }
void CColorFolder::Fill(PresetItem& item, const TitleRecord& r) { static_cast<ColourItem&>(item).colour.take(r); }

CTextureFolder::CTextureFolder(std::filesystem::path dir) : CAttributeFolder(FolderKind::Texture, std::move(dir)) {
  Load();
}
CTextureFolder::~CTextureFolder() { Save(); }
void CTextureFolder::Fill(PresetItem& item, const TitleRecord& r) {
  auto& t = static_cast<TextureItem&>(item);
  store_texture(t.wrap, t.textureName, r, dir_);
}

CCameraFolder::CCameraFolder(std::filesystem::path dir) : CAttributeFolder(FolderKind::Camera, std::move(dir)) {
  Load();
}
CCameraFolder::~CCameraFolder() { Save(); }
void CCameraFolder::Fill(PresetItem& item, const TitleRecord& r) { static_cast<CameraItem&>(item).take(r); }

CBkgndFolder::CBkgndFolder(std::filesystem::path dir) : CAttributeFolder(FolderKind::Background, std::move(dir)) {
  Load();
}
CBkgndFolder::~CBkgndFolder() { Save(); }
void CBkgndFolder::Fill(PresetItem& item, const TitleRecord& r) {
  auto& b = static_cast<BackgroundItem&>(item);
  kBackgroundMirror.take(b, r);
  const bool picture = r.backgroundImageOn && r.backgroundImage.pixels();
  // Store is tried only when there is a picture. If there is none or storing fails, the switch and
  // the name are cleared together, so the item doesn't announce a background it can't name.
  if (!picture || !CTextureFile(dir_, b.backgroundName).Store(r.backgroundImage)) {
    b.backgroundImageOn = 0;
    b.backgroundName.fill(0);
  }
}

CGalleryFolder::CGalleryFolder(std::filesystem::path dir) : CAttributeFolder(FolderKind::Gallery, std::move(dir)) {
  Load();
}
CGalleryFolder::~CGalleryFolder() { Save(); }
// A gallery item combines the font, shape, colour and texture fields, so it takes the same shape
// and colour parts as the Style and Colour folders and shares the texture step with the Texture
// folder.
void CGalleryFolder::Fill(PresetItem& item, const TitleRecord& r) {
  auto& g = static_cast<GalleryItem&>(item);
  kGalleryFontMirror.take(g, r);
  g.shape.take(r);
  g.colour.take(r);
  store_texture(g.wrap, g.textureName, r, dir_);
}

}  // namespace editor::presets
