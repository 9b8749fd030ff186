// What every libjpeg object of the image module shares: the error manager whose error exit throws
// (caught around each use, so library messages never reach the user) and the memory limit.
// Used by the JPEG reader and writer.
#pragma once

#include <cstdint>
#include <cstdio>

#include <jpeglib.h>
#include <jerror.h>

namespace editor::writers {

// Thrown by the error exit; carries the library's message code.
struct JpegLibraryError {
  int code = 0;
};

// Standard error manager with the throwing exit and a silent output method.
jpeg_error_mgr* install_error_handling(jpeg_error_mgr* mgr);

// Maximum memory the library may use before it needs backing store, which this build does not have.
// The machine's physical memory less 2 MB, capped at 2^31 - 1 (2,000,000 bytes on a machine too small
// to tell); a fixed 2 MB cap made progressive and optimised files of 1000 x 1000 and more fail.
long jpeg_memory_limit(std::uint64_t physical_bytes);
// Sets the limit on a freshly created library object.
void apply_memory_limit(j_common_ptr cinfo);

}  // namespace editor::writers
