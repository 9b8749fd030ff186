/*
 * Ties libjpeg's compression and decompression structs to C++ scopes, ready to use on a file
 * descriptor once constructed. Both constructors install the error manager, create the library
 * object, set its memory limit and then attach the file manager, which allocates from that object.
 */
#include "plugins/jpegfio/jpeg_glue.h"

#include "platform/core/physical_memory.h"

namespace jpegfio {

std::uint64_t memory_limit() {
  const std::uint64_t physical = platform::core::physical_memory_bytes();
  // An unknown memory size counts as 256 MiB.
  return physical != 0 ? physical : std::uint64_t{256} << 20;
}

void set_memory_limit(j_common_ptr cinfo) {
  std::uint64_t limit = memory_limit();
  // The largest long, which caps the limit where long has 32 bits.
  constexpr std::uint64_t kLongMax = static_cast<std::uint64_t>(~0ul >> 1);
  cinfo->mem->max_memory_to_use = static_cast<long>(limit < kLongMax ? limit : kLongMax);
}

DecompressObject::DecompressObject(int file) {
  // Has to precede creation, which can already report errors.
  cinfo_.err = install_error_manager(&err_);
  jpeg_create_decompress(&cinfo_);
  created_ = true;
  set_memory_limit(reinterpret_cast<j_common_ptr>(&cinfo_));
  use_file_source(&cinfo_, file);
}

DecompressObject::~DecompressObject() {
  if (created_) jpeg_destroy_decompress(&cinfo_);
}

CompressObject::CompressObject(int file) {
  cinfo_.err = install_error_manager(&err_);
  jpeg_create_compress(&cinfo_);
  created_ = true;
  set_memory_limit(reinterpret_cast<j_common_ptr>(&cinfo_));
  use_file_destination(&cinfo_, file);
}

CompressObject::~CompressObject() {
  if (created_) jpeg_destroy_compress(&cinfo_);
}

}  // namespace jpegfio
