#include "editor/presets/preset_items.h"

#include <cassert>
#include <cstring>

#include "platform/core/byte_codec.h"
#include "platform/core/trace.h"
#include "title/title_field_groups.h"

namespace editor::presets {

using platform::core::ByteReader;
using platform::core::ByteWriter;
using title::TitleRecord;

static_assert(title::kTitleLightStoredSize == 44);
static_assert(sizeof(TextureName) == 16);

namespace {

void put_hsb(ByteWriter& w, const title::HsbColor& c) {
  w.i32(c.hue);
  w.i32(c.saturation);
  w.i32(c.brightness);
}
title::HsbColor get_hsb(ByteReader& r) {
  title::HsbColor c;
  c.hue = r.i32();
  c.saturation = r.i32();
  c.brightness = r.i32();
  return c;
}
template <std::size_t N>
void put_floats(ByteWriter& w, const std::array<float, N>& v) {
  for (float f : v) w.f32(f);
}
template <std::size_t N>
void get_floats(ByteReader& r, std::array<float, N>& v) {
  for (float& f : v) f = r.f32();
}
void put_lights(ByteWriter& w, const std::array<title::TitleLight, 4>& lights) {
  for (const auto& l : lights) {
    w.i32(l.on);
    put_hsb(w, l.color);
    w.i32(l.type);
    put_floats(w, l.position);
    put_floats(w, l.angles);
  }
}
void get_lights(ByteReader& r, std::array<title::TitleLight, 4>& lights) {
  for (auto& l : lights) {
    l.on = r.i32();
    l.color = get_hsb(r);
    l.type = r.i32();
    get_floats(r, l.position);
    get_floats(r, l.angles);
  }
}
template <std::size_t N>
void put_chars(ByteWriter& w, const std::array<char, N>& s) {
  for (char c : s) w.u8(static_cast<std::uint8_t>(c));
}
template <std::size_t N>
void get_chars(ByteReader& r, std::array<char, N>& s) {
  for (char& c : s) c = static_cast<char>(r.u8());
}

void put_shape(ByteWriter& w, const ShapeFields& s) {
  w.f64(s.extrusion);
  w.f64(s.bevelBorder);
  w.f64(s.bevelDepth);
  w.i32(s.edgeStyle);
  w.zeros(4);
  w.f64(s.bevelIntensity);
}
void get_shape(ByteReader& r, ShapeFields& s) {
  s.extrusion = r.f64();
  s.bevelBorder = r.f64();
  s.bevelDepth = r.f64();
  s.edgeStyle = r.i32();
  r.skip(4);
  s.bevelIntensity = r.f64();
}

// Colour fields as the Light & Color item (offset 8 on) and the Gallery item (offset 96 on) hold them.
void put_colour(ByteWriter& w, const ColourFields& c) {
  w.i32(c.shininess);
  put_hsb(w, c.surfaceColor);
  w.i32(c.transparency);
  put_hsb(w, c.specularColor);
  w.f32(c.legacyAmbient);
  w.i32(c.currentLight);
  put_lights(w, c.lights);
  put_hsb(w, c.ambientColor);
}
void get_colour(ByteReader& r, ColourFields& c) {
  c.shininess = r.i32();
  c.surfaceColor = get_hsb(r);
  c.transparency = r.i32();
  c.specularColor = get_hsb(r);
  c.legacyAmbient = r.f32();
  c.currentLight = r.i32();
  get_lights(r, c.lights);
  c.ambientColor = get_hsb(r);
}

void put_wrap(ByteWriter& w, const WrapFields& f) {
  w.u32(f.textureState);
  put_floats(w, f.wrapOrigin);
  put_floats(w, f.wrapAngles);
  put_floats(w, f.textureOrigin);
  put_floats(w, f.textureScale);
}
void get_wrap(ByteReader& r, WrapFields& f) {
  f.textureState = r.u32();
  get_floats(r, f.wrapOrigin);
  get_floats(r, f.wrapAngles);
  get_floats(r, f.textureOrigin);
  get_floats(r, f.textureScale);
}

bool decode_record(ByteReader& r, TitleRecord& out) {
  auto bytes = r.take(title::kTitleRecordSize);
  if (bytes.size() != title::kTitleRecordSize) return false;
  return title::read_title_record(bytes, out) == title::TitleRecordCheck::Ok;
}

// Whether the item's fields, written into a sound title, leave it sound (a light index in range, finite
// values, a terminated face name). An item that fails would corrupt every title it is applied to.
bool leaves_title_sound(const PresetItem& item) {
  TitleRecord probe;
  switch (item.kind) {
    case FolderKind::Style: static_cast<const StyleItem&>(item).shape.put(probe); break;
    case FolderKind::Color: static_cast<const ColorItem&>(item).colour.put(probe); break;
    case FolderKind::Texture: static_cast<const TextureItem&>(item).wrap.put(probe); break;
    case FolderKind::Camera: static_cast<const CameraItem&>(item).put(probe); break;
    case FolderKind::Background: break;
    case FolderKind::Gallery: {
      const auto& g = static_cast<const GalleryItem&>(item);
      if (std::memchr(g.faceName.data(), 0, g.faceName.size()) == nullptr) return false;
      probe.spacing = g.spacing;
      g.shape.put(probe);
      g.colour.put(probe);
      g.wrap.put(probe);
      break;
    }
    case FolderKind::Animation: return true;  // its records went through the record reader
  }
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
  if (s.size() != 11 || s.compare(7, 4, ".ktf") != 0) return false;
  for (int i = 0; i < 7; ++i) {
    const char c = s[static_cast<std::size_t>(i)];
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'v'))) return false;
  }
  return true;
}

namespace {

using title::mirror_row;

constexpr auto kShapeMirror =
    title::field_mirror(mirror_row(&ShapeFields::extrusion, &TitleRecord::extrusion),
                        mirror_row(&ShapeFields::edgeStyle, &TitleRecord::edgeStyle),
                        mirror_row(&ShapeFields::bevelBorder, &TitleRecord::bevelBorder),
                        mirror_row(&ShapeFields::bevelDepth, &TitleRecord::bevelDepth),
                        mirror_row(&ShapeFields::bevelIntensity, &TitleRecord::bevelIntensity));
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
    case FolderKind::Color: return std::make_unique<ColorItem>();
    case FolderKind::Texture: return std::make_unique<TextureItem>();
    case FolderKind::Camera: return std::make_unique<CameraItem>();
    case FolderKind::Background: return std::make_unique<BackgroundItem>();
  }
  return nullptr;
}

void encode_item(std::vector<std::uint8_t>& out, const PresetItem& item) {
  const std::size_t start = out.size();
  ByteWriter w(out);
  w.u32(item.size);
  w.u32(0);  // thumbnail slot
  switch (item.kind) {
    case FolderKind::Style:
      put_shape(w, static_cast<const StyleItem&>(item).shape);
      w.zeros(88);
      break;
    case FolderKind::Color:
      put_colour(w, static_cast<const ColorItem&>(item).colour);
      w.zeros(84);
      break;
    case FolderKind::Texture: {
      const auto& t = static_cast<const TextureItem&>(item);
      put_wrap(w, t.wrap);
      put_chars(w, t.textureName);
      w.zeros(96);
      break;
    }
    case FolderKind::Camera: {
      const auto& c = static_cast<const CameraItem&>(item);
      w.f32(c.cameraParamA);
      w.f32(c.cameraParamB);
      w.f32(c.cameraZ);
      w.f32(c.fieldOfView);
      w.zeros(48);
      break;
    }
    case FolderKind::Background: {
      const auto& b = static_cast<const BackgroundItem&>(item);
      w.i32(b.backgroundImageOn);
      put_hsb(w, b.backgroundColor);
      put_chars(w, b.backgroundName);
      w.zeros(48);
      break;
    }
    case FolderKind::Gallery: {
      const auto& g = static_cast<const GalleryItem&>(item);
      put_chars(w, g.faceName);
      w.i32(g.style);
      w.zeros(4);
      w.f64(g.spacing);
      put_shape(w, g.shape);
      put_colour(w, g.colour);
      w.zeros(4);
      put_wrap(w, g.wrap);
      put_chars(w, g.textureName);
      w.zeros(132);
      break;
    }
    case FolderKind::Animation: {
      const auto& a = static_cast<const AnimationItem&>(item);
      w.u32(0);  // preview renderer
      w.zeros(4);
      title::encode_title_record(out, a.firstFrame);
      title::encode_title_record(out, a.lastFrame);
      title::encode_title_record(out, a.working);
      put_chars(w, a.textureName);
      w.i32(a.pingMode);
      w.u32(a.differenceMask);
      w.i32(a.frameCount);
      w.i32(a.currentFrame);
      w.i32(a.direction);
      w.zeros(36);
      break;
    }
  }
  // Every layout lands on its fixed size (the golden layout tests hold it there).
  assert(out.size() - start == folder_info(item.kind).itemSize);
  out.resize(start + folder_info(item.kind).itemSize, 0);
}

std::unique_ptr<PresetItem> decode_item(FolderKind kind, std::span<const std::uint8_t> in, std::size_t at) {
  auto refuse = [kind, at](const char* why) {
    platform::core::trace(platform::core::TraceArea::Preset, "item at byte %zu of %s refused: %s", at,
                          folder_info(kind).fileName, why);
    return nullptr;
  };
  const std::uint32_t size = folder_info(kind).itemSize;
  if (in.size() < size) return refuse("cut off");
  ByteReader r(in.first(size));
  if (r.u32() != size) return refuse("size field other than the item's size");
  r.skip(4);  // thumbnail slot: meaningless in a file
  std::unique_ptr<PresetItem> item = make_item(kind);
  switch (kind) {
    case FolderKind::Style: get_shape(r, static_cast<StyleItem&>(*item).shape); break;
    case FolderKind::Color: get_colour(r, static_cast<ColorItem&>(*item).colour); break;
    case FolderKind::Texture: {
      auto& t = static_cast<TextureItem&>(*item);
      get_wrap(r, t.wrap);
      get_chars(r, t.textureName);
      break;
    }
    case FolderKind::Camera: {
      auto& c = static_cast<CameraItem&>(*item);
      c.cameraParamA = r.f32();
      c.cameraParamB = r.f32();
      c.cameraZ = r.f32();
      c.fieldOfView = r.f32();
      break;
    }
    case FolderKind::Background: {
      auto& b = static_cast<BackgroundItem&>(*item);
      b.backgroundImageOn = r.i32();
      b.backgroundColor = get_hsb(r);
      get_chars(r, b.backgroundName);
      break;
    }
    case FolderKind::Gallery: {
      auto& g = static_cast<GalleryItem&>(*item);
      get_chars(r, g.faceName);
      g.style = r.i32();
      r.skip(4);
      g.spacing = r.f64();
      get_shape(r, g.shape);
      get_colour(r, g.colour);
      r.skip(4);
      get_wrap(r, g.wrap);
      get_chars(r, g.textureName);
      break;
    }
    case FolderKind::Animation: {
      auto& a = static_cast<AnimationItem&>(*item);
      r.skip(8);
      if (!decode_record(r, a.firstFrame) || !decode_record(r, a.lastFrame) || !decode_record(r, a.working))
        return refuse("a key frame's title refused");
      get_chars(r, a.textureName);
      a.pingMode = r.i32();
      a.differenceMask = r.u32();
      a.frameCount = r.i32();
      a.currentFrame = r.i32();
      a.direction = r.i32();
      // Pixels never travel inside an item: the headers describe blocks that are not here.
      for (TitleRecord* rec : {&a.firstFrame, &a.lastFrame, &a.working}) {
        rec->texture.clear_pointer();
        rec->backgroundImage.clear_pointer();
      }
      break;
    }
  }
  if (!r.ok()) return refuse("cut off");
  const TextureName* name = nullptr;
  if (kind == FolderKind::Texture) name = &static_cast<TextureItem&>(*item).textureName;
  if (kind == FolderKind::Gallery) name = &static_cast<GalleryItem&>(*item).textureName;
  if (kind == FolderKind::Background) name = &static_cast<BackgroundItem&>(*item).backgroundName;
  if (kind == FolderKind::Animation) name = &static_cast<AnimationItem&>(*item).textureName;
  if (name && !is_texture_store_name(*name)) return refuse("a texture name that is no texture-store name");
  if (!leaves_title_sound(*item)) return refuse("fields that would damage the title they are applied to");
  return item;
}

}  // namespace editor::presets
