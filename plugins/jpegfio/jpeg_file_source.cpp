/*
 * Feeds libjpeg from a file descriptor through a 4096-byte buffer, and checks a header's claimed
 * size against the file. The buffer starts empty, so the library's first demand for data triggers
 * fill_input_buffer, which skip_input_data also uses to move past long segments. The size check is
 * a separate call, made once the header has been read.
 */
#include <jerror.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/core/fd_io.h"
#include "platform/core/picture_bound.h"
#include "platform/core/trace.h"
#include "plugins/jpegfio/jpeg_glue.h"

namespace jpegfio {
namespace {

// pub has to stay the first member, because the callbacks cast cinfo->src back to this struct.
struct FileSource {
  jpeg_source_mgr pub;
  int file;
  JOCTET* buffer;
  // True until the first successful fill; tells an empty file, which is an error, from a truncated
  // one, which is only a warning.
  bool start_of_file;
};

void init_source(j_decompress_ptr cinfo) { reinterpret_cast<FileSource*>(cinfo->src)->start_of_file = true; }

boolean fill_input_buffer(j_decompress_ptr cinfo) {
  auto* src = reinterpret_cast<FileSource*>(cinfo->src);
  ssize_t n = platform::core::read_full(src->file, src->buffer, kFileBufferSize);
  // A read error is handled like the end of the file.
  if (n <= 0) {
    if (src->start_of_file) ERREXIT(cinfo, JERR_INPUT_EMPTY);
    WARNMS(cinfo, JWRN_JPEG_EOF);
    // A fake end-of-image marker lets the library finish a truncated file.
    src->buffer[0] = 0xFF;
    src->buffer[1] = JPEG_EOI;
    n = 2;
  }
  src->pub.next_input_byte = src->buffer;
  src->pub.bytes_in_buffer = static_cast<std::size_t>(n);
  src->start_of_file = false;
  return TRUE;
}

void skip_input_data(j_decompress_ptr cinfo, long count) {
  auto* src = cinfo->src;
  if (count <= 0) return;
  // Skipping 10000 bytes with 100 buffered leaves 9900, then 5804, then 1708 after full refills,
  // and the pointer moves on by 1708. Past the end of the file each refill supplies the two marker
  // bytes, so the loop still ends.
  while (count > static_cast<long>(src->bytes_in_buffer)) {
    count -= static_cast<long>(src->bytes_in_buffer);
    (void)(*src->fill_input_buffer)(cinfo);
  }
  src->next_input_byte += count;
  src->bytes_in_buffer -= static_cast<std::size_t>(count);
}

void term_source(j_decompress_ptr) {}

}  // namespace

void use_file_source(j_decompress_ptr cinfo, int file) {
  auto* src = static_cast<FileSource*>(
      (*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(FileSource)));
  src->buffer = static_cast<JOCTET*>(
      (*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, kFileBufferSize));
  src->file = file;
  src->start_of_file = true;
  src->pub.init_source = init_source;
  src->pub.fill_input_buffer = fill_input_buffer;
  src->pub.skip_input_data = skip_input_data;
  src->pub.resync_to_restart = jpeg_resync_to_restart;
  src->pub.term_source = term_source;
  // Zero bytes force a fill before the null pointer could be read.
  src->pub.bytes_in_buffer = 0;
  src->pub.next_input_byte = nullptr;
  cinfo->src = &src->pub;
}

void refuse_picture_beyond_file(j_decompress_ptr cinfo, int file) {
  struct stat st {};
  // Only a regular file's size is known; the hosts open nothing else.
  if (::fstat(file, &st) != 0 || !S_ISREG(st.st_mode)) return;
  // The size covers the whole file, headers included, so it is an upper bound for the picture's
  // data.
  if (!platform::core::jpeg_data_can_hold_picture(*cinfo, static_cast<std::uint64_t>(st.st_size))) {
    platform::core::trace(platform::core::TraceArea::Jpegfio,
                          "a picture of %u x %u is more than %lld bytes of file hold", cinfo->image_width,
                          cinfo->image_height, static_cast<long long>(st.st_size));
    ERREXIT(cinfo, JERR_INPUT_EOF);
  }
}

}  // namespace jpegfio
