/*
 * Collects libjpeg's compressed output in a 4096-byte buffer and writes it to a file descriptor.
 * Once use_file_destination has attached the manager, the library calls init at the start, empty
 * on each full buffer and term at the finish. A failed write leaves through abort_write.
 */
#include <jerror.h>
#include <unistd.h>

#include <cerrno>

#include "platform/core/fd_io.h"
#include "plugins/jpegfio/jpeg_glue.h"

namespace jpegfio {
namespace {

// pub has to stay the first member, because the callbacks cast cinfo->dest back to this struct.
struct FileDestination {
  jpeg_destination_mgr pub;
  int file;
  JOCTET* buffer;
};

using platform::core::write_full;

void init_destination(j_compress_ptr cinfo) {
  auto* dest = reinterpret_cast<FileDestination*>(cinfo->dest);
  dest->pub.next_output_byte = dest->buffer;
  dest->pub.free_in_buffer = kFileBufferSize;
}

boolean empty_output_buffer(j_compress_ptr cinfo) {
  auto* dest = reinterpret_cast<FileDestination*>(cinfo->dest);
  // Writes the full buffer whatever free_in_buffer says, as the library's interface demands.
  if (!write_full(dest->file, dest->buffer, kFileBufferSize)) abort_write(cinfo, errno);
  dest->pub.next_output_byte = dest->buffer;
  dest->pub.free_in_buffer = kFileBufferSize;
  return TRUE;
}

void term_destination(j_compress_ptr cinfo) {
  auto* dest = reinterpret_cast<FileDestination*>(cinfo->dest);
  // With 4000 bytes still free, the last 96 are written.
  std::size_t rest = kFileBufferSize - dest->pub.free_in_buffer;
  if (rest > 0 && !write_full(dest->file, dest->buffer, rest)) abort_write(cinfo, errno);
}

}  // namespace

void use_file_destination(j_compress_ptr cinfo, int file) {
  auto* dest = static_cast<FileDestination*>(
      (*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(FileDestination)));
  dest->buffer = static_cast<JOCTET*>(
      (*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, kFileBufferSize));
  dest->file = file;
  dest->pub.init_destination = init_destination;
  dest->pub.empty_output_buffer = empty_output_buffer;
  dest->pub.term_destination = term_destination;
  cinfo->dest = &dest->pub;
}

}  // namespace jpegfio
