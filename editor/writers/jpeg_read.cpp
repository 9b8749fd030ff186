#include <sys/stat.h>

#include <cstring>
#include <functional>

#include "editor/writers/jpeg_library.h"
#include "editor/writers/jpeg_io.h"
#include "platform/core/picture_bound.h"
#include "platform/core/trace.h"
#include "platform/core/regular_file.h"

namespace editor::writers {
namespace {

// Grey rows are expanded in place from the end, so a row needs only one buffer.
void expand_grey_row(std::uint8_t* row, std::int32_t width) {
  for (std::int32_t x = width - 1; x >= 0; --x) {
    std::uint8_t g = row[x];
    row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = g;
  }
}

// The error manager of a read: damaged data is an error, not the library's warning with the missing or
// undecodable rows filled in: a file that ends early, and scan data that stops short (a few bytes whose
// header claims a huge picture, closed by a proper end marker) or does not decode.
struct ReadErrors {
  jpeg_error_mgr mgr{};
  void (*standard_emit)(j_common_ptr, int) = nullptr;
};

// Warnings about the header's own notes, not about damage: the picture decodes whole.
bool is_harmless_warning(int code) { return code == JWRN_JFIF_MAJOR || code == JWRN_ADOBE_XFORM; }

void emit_read_message(j_common_ptr cinfo, int level) {
  auto* errors = reinterpret_cast<ReadErrors*>(cinfo->err);
  if (level < 0 && !is_harmless_warning(cinfo->err->msg_code)) throw JpegLibraryError{cinfo->err->msg_code};
  errors->standard_emit(cinfo, level);
}

// `data_bytes`: the size of the file or block the source reads.
int decode(const std::function<void(j_decompress_ptr)>& attach_source, std::uint64_t data_bytes,
           title::ImageBuffer& image, std::uint64_t max_pixels) {
  jpeg_decompress_struct cinfo{};
  ReadErrors err;
  cinfo.err = install_error_handling(&err.mgr);
  err.standard_emit = err.mgr.emit_message;
  err.mgr.emit_message = emit_read_message;
  title::ImageBuffer decoded;
  bool created = false;
  try {
    jpeg_create_decompress(&cinfo);
    created = true;
    apply_memory_limit(reinterpret_cast<j_common_ptr>(&cinfo));
    attach_source(&cinfo);
    jpeg_read_header(&cinfo, TRUE);
    if (cinfo.num_components != 1 && cinfo.num_components != 3) ERREXIT(&cinfo, JERR_CONVERSION_NOTIMPL);
    cinfo.out_color_space = cinfo.num_components == 1 ? JCS_GRAYSCALE : JCS_EXT_BGR;
    // The header's sizes are outside input: refuse what no record can hold, and a picture the file's bytes
    // cannot hold (a few bytes claiming a huge one), before allocating.
    if (!platform::core::jpeg_data_can_hold_picture(cinfo, data_bytes)) ERREXIT(&cinfo, JERR_INPUT_EOF);
    if (cinfo.image_width < 1 || cinfo.image_height < 1 || cinfo.image_width > INT32_MAX ||
        std::uint64_t(cinfo.image_width) * cinfo.image_height > max_pixels || cinfo.image_height > INT32_MAX ||
        !decoded.allocate(24, static_cast<std::int32_t>(cinfo.image_width),
                          static_cast<std::int32_t>(cinfo.image_height)))
      ERREXIT1(&cinfo, JERR_OUT_OF_MEMORY, 0);
    jpeg_start_decompress(&cinfo);
    std::uint8_t* pixels = decoded.mutable_pixels();
    while (cinfo.output_scanline < cinfo.output_height) {
      JSAMPROW row = pixels + std::size_t(cinfo.output_scanline) * std::size_t(decoded.stride);
      if (jpeg_read_scanlines(&cinfo, &row, 1) != 1) ERREXIT(&cinfo, JERR_INPUT_EOF);
      if (cinfo.out_color_components == 1) expand_grey_row(row, decoded.width);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
  } catch (const JpegLibraryError&) {
    if (platform::core::trace_on(platform::core::TraceArea::Reader)) {
      char why[JMSG_LENGTH_MAX];
      (*cinfo.err->format_message)(reinterpret_cast<j_common_ptr>(&cinfo), why);
      platform::core::trace(platform::core::TraceArea::Reader, "JPEG refused: %s", why);
    }
    if (created) jpeg_destroy_decompress(&cinfo);
    return 0;
  }
  image = std::move(decoded);
  return 1;
}

}  // namespace

int ReadJpeg(const std::filesystem::path& path, title::ImageBuffer& image) {
  std::FILE* file = platform::core::fopen_regular_file(path, "rb");
  if (file == nullptr) return 0;
  struct stat st {};
  const std::uint64_t size = ::fstat(fileno(file), &st) == 0 ? std::uint64_t(st.st_size) : 0;
  int result = decode([file](j_decompress_ptr cinfo) { jpeg_stdio_src(cinfo, file); }, size, image, kMaxJpegPixels);
  std::fclose(file);
  return result;
}

int ReadJpegMemory(const std::uint8_t* data, std::size_t size, title::ImageBuffer& image, std::uint64_t max_pixels) {
  if (data == nullptr || size == 0 || size > ULONG_MAX) return 0;
  return decode([data, size](j_decompress_ptr cinfo) { jpeg_mem_src(cinfo, data, static_cast<unsigned long>(size)); },
                size, image, max_pixels);
}

}  // namespace editor::writers
