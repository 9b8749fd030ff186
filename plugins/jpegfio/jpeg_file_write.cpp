// Encoding rows that the host hands over one by one into a baseline or progressive JPEG file, with the
// plug-in's Quality and Progressive settings and the file data's resolution as JFIF density.
#include <cmath>

#include "platform/core/handle_table.h"
#include "plugins/jpegfio/file_data_block.h"
#include "plugins/jpegfio/fio_dll.h"
#include "plugins/jpegfio/jpeg_glue.h"
#include "plugins/jpegfio/jpeg_settings.h"

namespace jpegfio {
namespace {

// Reverses the scaling of the file data: 2999999 gives 299.9999 and rounds to 300. Results outside
// the 16-bit JFIF field are clamped.
UINT16 density(std::int32_t resolution) {
  double dpi = std::round(resolution * 0.0001);
  if (dpi < 0) return 0;
  if (dpi > 65535) return 65535;
  return static_cast<UINT16>(dpi);
}

}  // namespace

// Returns 1 when the file is complete, -1 when the host's callback stops the write with 0 or -1,
// and 0 for the other failures. An early return leaves the bytes already flushed in the file.
std::int32_t CFioJpegDLL::FileWrite(int file, fio::Handle32 file_data, std::uint32_t user, fio::FioWriteRowProc proc) {
  try {
    LockedFileData data(file_data);
    if (!data || proc == nullptr) return 0;
    CompressObject c(file);
    c->image_width = data->width;
    c->image_height = data->height;
    const std::uint32_t type = data->image_type;
    switch (type) {
      case fio::kTypeCmyk32:
        c->input_components = 4;
        c->in_color_space = JCS_CMYK;
        break;
      case fio::kTypeRgb24:
        c->input_components = 3;
        c->in_color_space = JCS_RGB;
        break;
      case fio::kTypeGrey8:
        c->input_components = 1;
        c->in_color_space = JCS_GRAYSCALE;
        break;
      default: return 0;
    }
    // Needs the input colour space set above, from which it picks the file's colour space. It also
    // resets density, quality tables and scan layout, so the settings have to follow it.
    jpeg_set_defaults(c.get());
    c->density_unit = 1;
    c->X_density = density(data->x_resolution);
    c->Y_density = density(data->y_resolution);
    const JpegSettings& settings = current_settings();
    // TRUE limits the quantization values to 255, as baseline JPEG requires; low qualities would
    // otherwise exceed that.
    jpeg_set_quality(c.get(), settings.quality, settings.progressive == 0 ? TRUE : FALSE);
    // The scan script depends on the component count and colour space, so it is built after the
    // defaults.
    if (settings.progressive == 1) jpeg_simple_progression(c.get());
    jpeg_start_compress(c.get(), TRUE);

    const bool cmyk = type == fio::kTypeCmyk32;
    for (std::uint32_t y = 0; y < c->image_height; ++y) {
      std::int32_t cell =
          proc(user, 0, static_cast<std::int32_t>(y), static_cast<std::int32_t>(c->image_width), 1, fio::kRowFlagEvery,
               cmyk ? fio::kMaskCmyk : fio::kMaskDefault, cmyk ? fio::kModeCmyk : fio::kModeDefault);
      if (cell == 0 || cell == -1) return -1;
      // A cell or row the host never registered ends the write instead of reading an unknown address.
      auto* row_handle = static_cast<const std::uint32_t*>(
          platform::core::handle_lookup(static_cast<fio::Handle32>(cell), platform::core::HandleKind::HostRecord));
      if (row_handle == nullptr) return 0;
      // The callback's value leads to a cell, and the cell holds the handle of the pixels. Both
      // are looked up again for each row, so the host may supply a different buffer every time.
      auto* row = static_cast<JSAMPLE*>(platform::core::handle_lookup(*row_handle, platform::core::HandleKind::Pixels));
      if (row == nullptr) return 0;
      JSAMPROW rows[1] = {row};
      jpeg_write_scanlines(c.get(), rows, 1);
    }
    // Writes out what is left in the destination buffer.
    jpeg_finish_compress(c.get());
    // The host's block is changed only after a complete write.
    data->value_572 = 1;
    data->value_576 = 1;
    data->value_580 = 5;
    return 1;
  } catch (...) {
    return 0;
  }
}

}  // namespace jpegfio
