// Where a new title takes its look from: the PresetShelf panel's Gallery folder, when it has its sample
// title loaded. The panel implements this; without a panel every new title takes the built-in defaults.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "title/title_field_groups.h"
#include "title/title_record.h"

namespace editor {

// What the selected Gallery item gives a new title.
struct GalleryStyle {
  // Present when the item names a texture file: the texture state and the ten wrap values of the item, and
  // the texture as read from the texture store (empty when it could not be read).
  struct Texture {
    std::uint32_t textureState = title::kTextureNotApplied;
    std::array<float, 3> wrapOrigin{};
    std::array<float, 3> wrapAngles{};
    std::array<float, 2> textureOrigin{};
    std::array<float, 2> textureScale{};
    title::ImageBuffer image;
  };
  std::optional<Texture> texture;
  double extrusion = 0, bevelBorder = 0, bevelDepth = 0, bevelIntensity = 0;
  std::int32_t edgeStyle = 0, shininess = 0, transparency = 0;
  title::HsbColor surfaceColor, specularColor, ambientColor;
  std::array<title::TitleLight, 4> lights{};
};

// The record fields a Gallery style holds, and those of its texture.
inline constexpr auto kGalleryStyleMirror =
    title::field_mirror(title::mirror_row(&GalleryStyle::extrusion, &title::TitleRecord::extrusion),
                        title::mirror_row(&GalleryStyle::edgeStyle, &title::TitleRecord::edgeStyle),
                        title::mirror_row(&GalleryStyle::bevelBorder, &title::TitleRecord::bevelBorder),
                        title::mirror_row(&GalleryStyle::bevelDepth, &title::TitleRecord::bevelDepth),
                        title::mirror_row(&GalleryStyle::bevelIntensity, &title::TitleRecord::bevelIntensity),
                        title::mirror_row(&GalleryStyle::shininess, &title::TitleRecord::shininess),
                        title::mirror_row(&GalleryStyle::surfaceColor, &title::TitleRecord::surfaceColor),
                        title::mirror_row(&GalleryStyle::transparency, &title::TitleRecord::transparency),
                        title::mirror_row(&GalleryStyle::specularColor, &title::TitleRecord::specularColor),
                        title::mirror_row(&GalleryStyle::ambientColor, &title::TitleRecord::ambientColor),
                        title::mirror_row(&GalleryStyle::lights, &title::TitleRecord::lights));
static_assert(kGalleryStyleMirror.mirrors(join(title::kShapeFields, title::kSurfaceFields)));

inline constexpr auto kGalleryTextureMirror =
    title::field_mirror(title::mirror_row(&GalleryStyle::Texture::textureState, &title::TitleRecord::textureState),
                        title::mirror_row(&GalleryStyle::Texture::wrapOrigin, &title::TitleRecord::wrapOrigin),
                        title::mirror_row(&GalleryStyle::Texture::wrapAngles, &title::TitleRecord::wrapAngles),
                        title::mirror_row(&GalleryStyle::Texture::textureOrigin, &title::TitleRecord::textureOrigin),
                        title::mirror_row(&GalleryStyle::Texture::textureScale, &title::TitleRecord::textureScale));
static_assert(kGalleryTextureMirror.mirrors(title::kTextureFields));

class DefaultTitleSource {
 public:
  virtual ~DefaultTitleSource() = default;
  // The Gallery folder's sample title, when loaded.
  virtual const title::TitleRecord* GallerySample() const = 0;
  // The selected item of the Gallery folder, when it is a Gallery item.
  virtual std::optional<GalleryStyle> SelectedGalleryStyle() const = 0;
};

}  // namespace editor
