#define JPEG_INTERNALS  // the two-pass quantizer's entry point and method record
#include "editor/writers/gif_writer.h"
#include "editor/writers/jpeg_glue.h"


namespace editor::writers {
namespace {

// The quantizer's Floyd-Steinberg pass clamps through the library's range-limit table, which only a
// started decompression builds; this is its simple part: 0 below 0, x in 0..255, 255 above.
JSAMPLE* range_limit_table() {
  static JSAMPLE table[5 * 256];
  static bool built = [] {
    for (int i = 0; i < 5 * 256; ++i) {
      int x = i - 256;
      table[i] = static_cast<JSAMPLE>(x < 0 ? 0 : x > 255 ? 255 : x);
    }
    return true;
  }();
  (void)built;
  return table + 256;
}

}  // namespace

bool QuantizeForGif(const title::ImageBuffer& colour, const title::ImageBuffer* mask, int colours, bool dither,
                    GifQuantized& out) {
  if (colour.bitsPerPixel != 24 || !colour.filled() ||
      title::check_image_header(colour) != title::ImageHeaderCheck::Valid)
    return false;
  if (mask != nullptr && (mask->bitsPerPixel != 8 || !mask->filled() || mask->width != colour.width ||
                          mask->height != colour.height))
    return false;
  const int wanted = colours - (mask != nullptr ? 1 : 0);
  if (wanted < 8 || wanted > 256) return false;

  jpeg_decompress_struct cinfo{};
  jpeg_error_mgr err{};
  cinfo.err = install_error_handling(&err);
  bool created = false;
  GifQuantized result;
  result.width = colour.width;
  result.height = colour.height;
  try {
    jpeg_create_decompress(&cinfo);
    created = true;
    apply_memory_limit(reinterpret_cast<j_common_ptr>(&cinfo));
    // The decompression object is only the quantizer's context: describe the picture it will be fed.
    cinfo.output_width = static_cast<JDIMENSION>(colour.width);
    cinfo.output_height = static_cast<JDIMENSION>(colour.height);
    cinfo.out_color_space = JCS_EXT_BGR;
    cinfo.out_color_components = 3;
    cinfo.output_components = 1;
    cinfo.quantize_colors = TRUE;
    cinfo.two_pass_quantize = TRUE;
    cinfo.enable_2pass_quant = TRUE;
    cinfo.desired_number_of_colors = wanted;
    cinfo.dither_mode = dither ? JDITHER_FS : JDITHER_NONE;
    cinfo.sample_range_limit = range_limit_table();
    jinit_2pass_quantizer(&cinfo);
    jpeg_color_quantizer* q = cinfo.cquantize;

    q->start_pass(&cinfo, TRUE);
    for (std::int32_t y = 0; y < colour.height; ++y) {
      JSAMPROW row = const_cast<JSAMPROW>(colour.row(y));  // read only
      q->color_quantize(&cinfo, &row, nullptr, 1);
    }
    q->finish_pass(&cinfo);
    const int n = cinfo.actual_number_of_colors;
    if (n < 1 || n + (mask != nullptr ? 1 : 0) > 256) ERREXIT1(&cinfo, kGifErrorTooManyColors, n);

    result.indices.resize(std::size_t(colour.width) * std::size_t(colour.height));
    q->start_pass(&cinfo, FALSE);
    for (std::int32_t y = 0; y < colour.height; ++y) {
      JSAMPROW row = const_cast<JSAMPROW>(colour.row(y));
      JSAMPROW dst = result.indices.data() + std::size_t(y) * std::size_t(colour.width);
      q->color_quantize(&cinfo, &row, &dst, 1);
      if (mask != nullptr) {
        const std::uint8_t* m = mask->row(y);
        for (std::int32_t x = 0; x < colour.width; ++x)
          if (m[x] == 0) dst[x] = static_cast<std::uint8_t>(n);
      }
    }
    q->finish_pass(&cinfo);
    result.palette.resize(std::size_t(n));
    for (int i = 0; i < n; ++i)  // the map is in the fed order: blue, green, red
      result.palette[std::size_t(i)] = {cinfo.colormap[2][i], cinfo.colormap[1][i], cinfo.colormap[0][i]};
    result.transparentIndex = mask != nullptr ? n : -1;
    jpeg_destroy_decompress(&cinfo);
  } catch (const JpegLibraryError&) {
    if (created) jpeg_destroy_decompress(&cinfo);
    return false;
  }
  out = std::move(result);
  return true;
}

}  // namespace editor::writers
