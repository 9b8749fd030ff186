/*
 * Compresses a 24-bit image buffer to a JPEG file, giving 1 on success and 0 on failure. The image
 * is checked first, then the library is configured, the output opened and the rows passed on one
 * by one. Library errors arrive as JpegLibraryError, so setup and compression share one cleanup
 * path, and the target is committed after the compressor has finished.
 */
#include <algorithm>

#include "editor/writers/jpeg_library.h"
#include "editor/writers/jpeg_io.h"
#include "platform/core/replace_file.h"

namespace editor::writers {

int WriteJpeg(const std::filesystem::path& path, const JpegOptions& options, const title::ImageBuffer& image) {
  if (image.bitsPerPixel != 24 || !image.filled() || title::check_image_header(image) != title::ImageHeaderCheck::Valid)
    return 0;
  platform::core::ReplacementFile out;
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr err{};
  cinfo.err = install_error_handling(&err);
  // Tells the handler whether there is a compressor to destroy when an error comes during setup.
  bool created = false;
  try {
    jpeg_create_compress(&cinfo);
    created = true;
    apply_memory_limit(reinterpret_cast<j_common_ptr>(&cinfo));
    cinfo.image_width = static_cast<JDIMENSION>(image.width);
    cinfo.image_height = static_cast<JDIMENSION>(image.height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&cinfo);
    // Chroma factors stay 1x1 from the defaults, so luma 1x1 gives 4:4:4 and 2x1 gives 4:2:2;
    // other values keep the default 2x2, which is 4:2:0.
    if (options.subsampling == 0) {
      cinfo.comp_info[0].h_samp_factor = 1;
      cinfo.comp_info[0].v_samp_factor = 1;
    } else if (options.subsampling == 1) {
      cinfo.comp_info[0].h_samp_factor = 2;
      cinfo.comp_info[0].v_samp_factor = 1;
    }
    jpeg_set_quality(&cinfo, std::clamp(options.quality, 0, 100), options.mode != 0 ? TRUE : FALSE);
    // Mode 0 is progressive, mode 2 is sequential with optimized Huffman tables, and other modes
    // use the standard tables.
    if (options.mode == 0) jpeg_simple_progression(&cinfo);
    else cinfo.optimize_coding = options.mode == 2 ? TRUE : FALSE;
    cinfo.smoothing_factor = std::clamp(options.smoothing, 0, 10) * 10;  // the library's range is 0..100
    if (!out.open(path)) ERREXIT(&cinfo, JERR_FILE_WRITE);
    jpeg_stdio_dest(&cinfo, out.stream());
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
      // The library only reads the row; its interface is not const-correct.
      JSAMPROW row = const_cast<std::uint8_t*>(image.row(static_cast<std::int32_t>(cinfo.next_scanline)));
      jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
  } catch (const JpegLibraryError&) {
    if (created) jpeg_destroy_compress(&cinfo);
    return 0;
  }
  return out.commit() ? 1 : 0;
}

}  // namespace editor::writers
