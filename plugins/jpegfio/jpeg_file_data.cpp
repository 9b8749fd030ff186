// Header of a JPEG file into a new FioFileData block: type, size, resolution, marker flags and, for small
// images or the hosts that always want it, the preview fields.
#include <cctype>
#include <string>

#include "platform/core/trace.h"
#include "platform/win/global_memory.h"
#include "platform/win/module_services.h"
#include "plugins/jpegfio/file_data_block.h"
#include "plugins/jpegfio/fio_dll.h"
#include "plugins/jpegfio/jpeg_glue.h"

namespace jpegfio {
namespace {

// Measured in bytes of uncompressed pixels and compared strictly: 800 x 640 at 24 bits is exactly
// 1536000 and does not pass on size alone.
constexpr std::uint64_t kPreviewLimit = 1536000;

bool starts_with_nocase(const std::string& s, const char* prefix) {
  for (std::size_t i = 0; prefix[i] != '\0'; ++i) {
    if (i >= s.size()) return false;
    // The casts matter because tolower is undefined for negative char values, which bytes above
    // 127 can be.
    if (std::tolower(static_cast<unsigned char>(s[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
      return false;
  }
  return true;
}

// Hosts whose program name starts with "Folio" or "QX" take the preview fields for any image size.
bool host_always_wants_preview() {
  std::string path = platform::win::executable_path();
  std::size_t cut = path.find_last_of("/\\");
  // Without a separator the whole path is taken as the program name.
  std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
  return starts_with_nocase(name, "Folio") || starts_with_nocase(name, "QX");
}

void fill_constants(fio::FioFileData& d) {
  d.value_560 = 1;
  d.value_562 = 1;
  d.value_572 = 1;
  d.value_576 = 1;
  d.value_580 = 5;
  d.value_584 = 0;
  d.value_612 = 0;
  d.value_682 = 0;
  d.value_684 = 0;
  // The value for images without CMYK data; fill_from_header overwrites it with -2 for CMYK and
  // YCCK, so the constants have to be filled in first.
  d.cmyk_marker = -1;
  d.value_696 = 0;
  d.value_704 = 0;
  d.value_708 = 0;
}

bool fill_from_header(fio::FioFileData& d, const jpeg_decompress_struct& c) {
  int space = static_cast<int>(c.jpeg_color_space);
  // Accepts libjpeg's values from JCS_GRAYSCALE (1) to JCS_YCCK (5). JCS_UNKNOWN is 0 and is
  // refused.
  if (space < 1 || space > 5) {
    platform::core::trace(platform::core::TraceArea::Jpegfio, "file data refused: colour space %d unknown", space);
    return false;
  }
  switch (space) {
    case JCS_GRAYSCALE: d.image_type = fio::kTypeGrey8; break;
    case JCS_CMYK:
    case JCS_YCCK:
      d.image_type = fio::kTypeCmyk32;
      d.cmyk_marker = -2;
      break;
    default: d.image_type = fio::kTypeRgb24; break;
  }
  d.bits_per_pixel = bits_per_pixel(d.image_type);
  d.jpeg_color_space = static_cast<std::uint16_t>(space);
  d.marker_flags = static_cast<std::uint8_t>((c.saw_Adobe_marker ? fio::kMarkerAdobe : 0) |
                                             (c.saw_JFIF_marker ? fio::kMarkerJfif : 0) |
                                             (c.progressive_mode ? fio::kMarkerProgressive : 0));
  d.width = c.image_width;
  d.height = c.image_height;

  ScreenResolution screen = screen_resolution();
  std::int64_t x = c.X_density != 0 ? c.X_density : screen.x;
  std::int64_t y = c.Y_density != 0 ? c.Y_density : screen.y;
  if (c.density_unit == 2) {
    // Unit 2 means dots per centimetre. The conversion to dots per inch drops the fraction: 118
    // gives 299.72 and is kept as 299.
    x = static_cast<std::int64_t>(static_cast<double>(x) * 2.54);
    y = static_cast<std::int64_t>(static_cast<double>(y) * 2.54);
  } else if (c.density_unit != 1) {
    // With any other unit the densities state only an aspect ratio, so the screen's resolution
    // replaces them.
    x = screen.x;
    y = screen.y;
  }
  // Resolutions are stored in ten-thousandths of a dot per inch, so 72 becomes 720000. The largest
  // density a file can give, 65535 per centimetre, becomes 1664580000 and still fits 32 bits.
  d.x_resolution = static_cast<std::int32_t>(x * 10000);
  d.y_resolution = static_cast<std::int32_t>(y * 10000);

  // Each row is rounded up to whole bytes, and the product is formed in 64 bits because width
  // times height can exceed 32.
  std::uint64_t bytes = (std::uint64_t{d.bits_per_pixel} * d.width + 7) / 8 * d.height;
  if (bytes < kPreviewLimit || host_always_wants_preview()) {
    d.preview_valid = 1;
    d.preview_bits = d.bits_per_pixel;
    d.preview_624 = -1;
    d.preview_628 = -1;
    d.preview_x_resolution = d.x_resolution;
    d.preview_y_resolution = d.y_resolution;
    d.preview_type = d.image_type;
  }
  return true;
}

}  // namespace

// Reads only the header and returns a new memory block that the caller has to free, or 0 on
// failure. No exception leaves the function.
fio::Handle32 CFioJpegDLL::GetFileData(int file) {
  using namespace platform::win;
  HGLOBAL block = 0;
  try {
    DecompressObject c(file);
    jpeg_read_header(c.get(), TRUE);
    // GHND asks for zeroed memory, so the preview fields stay zero when fill_from_header skips
    // them.
    block = GlobalAlloc(GHND, sizeof(fio::FioFileData));
    if (block == 0) return 0;
    bool ok;
    {
      // The inner scope destroys this accessor before the block is freed or returned.
      LockedFileData d(block);
      if (!d) throw JpegAbort{0};
      fill_constants(*d.get());
      ok = fill_from_header(*d.get(), *c.get());
    }
    if (!ok) {
      GlobalFree(block);
      return 0;
    }
    return block;
  } catch (...) {
    if (block != 0) GlobalFree(block);
    return 0;
  }
}

}  // namespace jpegfio
