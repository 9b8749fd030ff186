/*
 * Turns preset items into fixed-size stored records and back, and copies their fields to and from
 * title records. One set of layout functions drives both the writer and the reader, so the two
 * directions share a single field order. Encoding appends a record to a byte vector. Decoding
 * makes an empty item of the kind, fills it through the same layout, and hands it out only after
 * its size, texture name and effect on a probe title have passed. The title copies run on separate
 * mirror tables, matched at compile time against the title's own field groups.
 */
#include "editor/presets/preset_items.h"

#include <cassert>
#include <cstring>
#include <type_traits>

#include "platform/core/stored_layout.h"
#include "platform/core/trace.h"
#include "title/title_field_groups.h"
#include "title/title_layouts.h"

namespace editor::presets {

using title::TitleRecord;

// The item sizes in kFolderInfo count on these two: four lights take 176 bytes of the colour
// group, and another size would shift the fields stored after them.
static_assert(title::kTitleLightStoredSize == 44);
static_assert(sizeof(TextureName) == 16);

// The field groups' layouts, found by the field streams beside the groups (hence outside the unnamed namespace).
using platform::core::Stored;

template <class Fields>
void stored_layout(Fields& f, Stored<ShapeFields> auto& s) {
  f(s.extrusion);
  f(s.bevelBorder);
  f(s.bevelDepth);
  f(s.edgeStyle);
  // Brings the double that follows to a multiple of eight: in a Style item the edge style ends at
  // offset 36 and bevelIntensity starts at 40.
  f.pad(4);
  f(s.bevelIntensity);
}

// Colour fields as the Light & Color item (offset 8 on) and the Gallery item (offset 96 on) hold them.
template <class Fields>
void stored_layout(Fields& f, Stored<ColourFields> auto& c) {
  f(c.shininess);
  f(c.surfaceColor);
  f(c.transparency);
  f(c.specularColor);
  f(c.legacyAmbient);
  f(c.currentLight);
  f(c.lights);
  f(c.ambientColor);
}

template <class Fields>
void stored_layout(Fields& f, Stored<WrapFields> auto& w) {
  f(w.textureState);
  f(w.wrapOrigin);
  f(w.wrapAngles);
  f(w.textureOrigin);
  f(w.textureScale);
}

namespace {

// The item as its kind, const where the item is.
template <class Kind, class Item>
auto& as(Item& item) {
  // Encoding passes a const item and decoding a mutable one, and a cast that dropped const would
  // not compile. The cast checks nothing, so Kind must already match item.kind.
  if constexpr (std::is_const_v<Item>) return static_cast<const Kind&>(item);
  else return static_cast<Kind&>(item);
}

// The stored item of each kind, up to the kind's fixed size.
template <class Fields, class Item>
void item_layout(Fields& f, Item& item) {
  f(item.size);
  f.pad(4);  // thumbnail slot: meaningless in a file
  // The kind is not stored in the record, so a reader has to know it beforehand. The closing pad
  // of each case fills up to itemSize, and a new field must take its bytes from there. For Camera
  // that is 8 + 16 + 48 = 72.
  switch (item.kind) {
    case FolderKind::Style:
      f(as<StyleItem>(item).shape);
      f.pad(88);
      break;
    case FolderKind::Colour:
      f(as<ColourItem>(item).colour);
      f.pad(84);
      break;
    case FolderKind::Texture: {
      auto& t = as<TextureItem>(item);
      f(t.wrap);
      f(t.textureName);
      f.pad(96);
      break;
    }
    case FolderKind::Camera: {
      auto& c = as<CameraItem>(item);
      f(c.cameraParamA);
      f(c.cameraParamB);
      f(c.cameraZ);
      f(c.fieldOfView);
      f.pad(48);
      break;
    }
    case FolderKind::Background: {
      auto& b = as<BackgroundItem>(item);
      f(b.backgroundImageOn);
      f(b.backgroundColor);
      f(b.backgroundName);
      f.pad(48);
      break;
    }
    case FolderKind::Gallery: {
      auto& g = as<GalleryItem>(item);
      f(g.faceName);
      f(g.style);
      // The face name lies at 8 to 39 and the style at 40, so this pad puts spacing at 48, the
      // shape at 56 and the colours at 96.
      f.pad(4);
      f(g.spacing);
      f(g.shape);
      f(g.colour);
      f.pad(4);
      f(g.wrap);
      f(g.textureName);
      f.pad(132);
      break;
    }
    case FolderKind::Animation: {
      auto& a = as<AnimationItem>(item);
      f.pad(8);  // preview renderer word and reserved
      // Each key frame is a whole title record of 840 bytes: 16 + 3 * 840 + 36 for the name and
      // counters + 36 reserved = 2608.
      f(a.firstFrame);
      f(a.lastFrame);
      f(a.working);
      f(a.textureName);
      f(a.pingMode);
      f(a.differenceMask);
      f(a.frameCount);
      f(a.currentFrame);
      f(a.direction);
      f.pad(36);
      break;
    }
  }
}

// Whether the item's fields, written into a sound title, leave it sound (a light index in range, finite
// values, a terminated face name). An item that fails would corrupt every title it is applied to.
bool leaves_title_sound(const PresetItem& item) {
  TitleRecord probe;
  switch (item.kind) {
    case FolderKind::Style: static_cast<const StyleItem&>(item).shape.put(probe); break;
    case FolderKind::Colour: static_cast<const ColourItem&>(item).colour.put(probe); break;
    case FolderKind::Texture: static_cast<const TextureItem&>(item).wrap.put(probe); break;
    case FolderKind::Camera: static_cast<const CameraItem&>(item).put(probe); break;
    case FolderKind::Background: break;
    case FolderKind::Gallery: {
      const auto& g = static_cast<const GalleryItem&>(item);
      // Tested directly because no put copies the face name into the probe; without a zero in the
      // array, reading it as text would run past its end.
      if (std::memchr(g.faceName.data(), 0, g.faceName.size()) == nullptr) return false;
      probe.spacing = g.spacing;
      g.shape.put(probe);
      g.colour.put(probe);
      g.wrap.put(probe);
      break;
    }
    case FolderKind::Animation: return true;  // its records were checked as the record reader checks them
  }
  // The item names its picture by file and the probe holds none, so the texture is marked as not
  // applied. The other state bits stay as the item gave them and are still checked.
  probe.texture = {};
  probe.textureState |= title::kTextureNotApplied;
  return title::check_title_record(probe) == title::TitleRecordCheck::Ok;
}

}  // namespace

std::string name_text(const TextureName& name) {
  const void* end = std::memchr(name.data(), 0, name.size());
  return std::string(name.data(), end ? static_cast<const char*>(end) : name.data() + name.size());
}

bool is_texture_store_name(const TextureName& name) {
  const std::string s = name_text(name);
  if (s.empty()) return true;
  // Eleven characters are seven digits plus the four of ".ktf": 0000a1v.ktf passes, while
  // 0000a1w.ktf, capital letters and path separators do not. A name with no zero in its 16 bytes
  // comes back 16 long and fails here.
  if (s.size() != 11 || s.compare(7, 4, ".ktf") != 0) return false;
  for (int i = 0; i < 7; ++i) {
    const char c = s[static_cast<std::size_t>(i)];
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'v'))) return false;
  }
  return true;
}

namespace {

using title::mirror_row;

// Each row pairs an item field with the title field it is copied to and from. Row order has no
// effect on stored files, which follow the call order in stored_layout.
constexpr auto kShapeMirror =
    title::field_mirror(mirror_row(&ShapeFields::extrusion, &TitleRecord::extrusion),
                        mirror_row(&ShapeFields::edgeStyle, &TitleRecord::edgeStyle),
                        mirror_row(&ShapeFields::bevelBorder, &TitleRecord::bevelBorder),
                        mirror_row(&ShapeFields::bevelDepth, &TitleRecord::bevelDepth),
                        mirror_row(&ShapeFields::bevelIntensity, &TitleRecord::bevelIntensity));
// The build stops if the rows and the title's shape group disagree, so a field added to the group
// needs a member in ShapeFields and a row here, and a place in the layout if it is to be stored.
static_assert(kShapeMirror.mirrors(title::kShapeFields));

constexpr auto kColourMirror =
    title::field_mirror(mirror_row(&ColourFields::shininess, &TitleRecord::shininess),
                        mirror_row(&ColourFields::surfaceColor, &TitleRecord::surfaceColor),
                        mirror_row(&ColourFields::transparency, &TitleRecord::transparency),
                        mirror_row(&ColourFields::specularColor, &TitleRecord::specularColor),
                        mirror_row(&ColourFields::ambientColor, &TitleRecord::ambientColor),
                        mirror_row(&ColourFields::lights, &TitleRecord::lights),
                        mirror_row(&ColourFields::currentLight, &TitleRecord::currentLight),
                        mirror_row(&ColourFields::legacyAmbient, &TitleRecord::legacyAmbient));
static_assert(kColourMirror.mirrors(title::kLightColourFields));

constexpr auto kWrapMirror = title::field_mirror(mirror_row(&WrapFields::textureState, &TitleRecord::textureState),
                                                 mirror_row(&WrapFields::wrapOrigin, &TitleRecord::wrapOrigin),
                                                 mirror_row(&WrapFields::wrapAngles, &TitleRecord::wrapAngles),
                                                 mirror_row(&WrapFields::textureOrigin, &TitleRecord::textureOrigin),
                                                 mirror_row(&WrapFields::textureScale, &TitleRecord::textureScale));
static_assert(kWrapMirror.mirrors(title::kTextureFields));

constexpr auto kCameraMirror = title::field_mirror(mirror_row(&CameraItem::cameraParamA, &TitleRecord::cameraParamA),
                                                   mirror_row(&CameraItem::cameraParamB, &TitleRecord::cameraParamB),
                                                   mirror_row(&CameraItem::cameraZ, &TitleRecord::cameraZ),
                                                   mirror_row(&CameraItem::fieldOfView, &TitleRecord::fieldOfView));
static_assert(kCameraMirror.mirrors(title::kCameraFields));

}  // namespace

void ShapeFields::take(const TitleRecord& r) { kShapeMirror.take(*this, r); }
void ShapeFields::put(TitleRecord& r) const { kShapeMirror.put(r, *this); }
void ColourFields::take(const TitleRecord& r) { kColourMirror.take(*this, r); }
void ColourFields::put(TitleRecord& r) const { kColourMirror.put(r, *this); }
void WrapFields::take(const TitleRecord& r) { kWrapMirror.take(*this, r); }
void WrapFields::put(TitleRecord& r) const { kWrapMirror.put(r, *this); }
void CameraItem::take(const TitleRecord& r) { kCameraMirror.take(*this, r); }
void CameraItem::put(TitleRecord& r) const { kCameraMirror.put(r, *this); }

std::unique_ptr<PresetItem> make_item(FolderKind kind) {
  switch (kind) {
    case FolderKind::Gallery: return std::make_unique<GalleryItem>();
    case FolderKind::Animation: return std::make_unique<AnimationItem>();
    case FolderKind::Style: return std::make_unique<StyleItem>();
    case FolderKind::Colour: return std::make_unique<ColourItem>();
    case FolderKind::Texture: return std::make_unique<TextureItem>();
    case FolderKind::Camera: return std::make_unique<CameraItem>();
    case FolderKind::Background: return std::make_unique<BackgroundItem>();
  }
  // Reached only by a value that is none of the enumerators; the switch has no default, so a
  // compiler can warn of a kind left out.
  return nullptr;
}

void encode_item(std::vector<std::uint8_t>& out, const PresetItem& item) {
  const std::size_t start = out.size();
  platform::core::FieldWriter w(out);
  item_layout(w, item);
  // Every layout lands on its fixed size (the golden layout tests hold it there).
  assert(out.size() - start == folder_info(item.kind).itemSize);
  // Where assertions are compiled out, this still holds the record to itemSize, so the next item
  // starts where a reader looks for it.
  out.resize(start + folder_info(item.kind).itemSize, 0);
}

std::unique_ptr<PresetItem> decode_item(FolderKind kind, std::span<const std::uint8_t> in, std::size_t at) {
  auto refuse = [kind, at](const char* why) {
    platform::core::trace(platform::core::TraceArea::Preset, "item at byte %zu of %s refused: %s", at,
                          folder_info(kind).fileName, why);
    return nullptr;
  };
  const std::uint32_t size = folder_info(kind).itemSize;
  // More bytes than needed are fine: the input may run on into later items, and the reader gets
  // only the first size bytes.
  if (in.size() < size) return refuse("cut off");
  std::unique_ptr<PresetItem> item = make_item(kind);
  platform::core::FieldReader r(in.first(size));
  item_layout(r, *item);
  if (!r.ok()) return refuse("cut off");
  if (item->size != size) return refuse("size field other than the item's size");
  if (kind == FolderKind::Animation) {
    // The key frames as the record reader checks them; their image headers describe pixels that are not here.
    auto& a = static_cast<AnimationItem&>(*item);
    for (const TitleRecord* rec : {&a.firstFrame, &a.lastFrame, &a.working}) {
      const title::TitleRecordFault fault = title::find_title_record_fault(*rec);
      if (fault.check == title::TitleRecordCheck::Ok) continue;
      const std::string why = std::string("a key frame's title: ") + title::to_string(fault.check) +
                              (*fault.field ? ": " : "") + fault.field;
      return refuse(why.c_str());
    }
  }
  // Style, Colour and Camera items hold no texture name, so for them the pointer stays null and
  // the name test is passed over.
  const TextureName* name = nullptr;
  if (kind == FolderKind::Texture) name = &static_cast<TextureItem&>(*item).textureName;
  if (kind == FolderKind::Gallery) name = &static_cast<GalleryItem&>(*item).textureName;
  if (kind == FolderKind::Background) name = &static_cast<BackgroundItem&>(*item).backgroundName;
  if (kind == FolderKind::Animation) name = &static_cast<AnimationItem&>(*item).textureName;
  if (name && !is_texture_store_name(*name)) return refuse("a texture name that is no texture-store name");
  // Comes last because for Animation it returns true at once, relying on the key-frame loop above.
  if (!leaves_title_sound(*item)) return refuse("fields that would damage the title they are applied to");
  return item;
}

}  // namespace editor::presets
