// The plug-in's glue to libjpeg (release 6 interface): an error manager that records every library message
// for the host (module 870, function 877) and ends a failing call with JpegAbort, source and destination
// managers on the host's file descriptors with 4096-byte buffers, and the memory limit of the machine.
// Used by the file-data, read and write operations.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstdint>

#include <jpeglib.h>

namespace jpegfio {

// Thrown by the error exit once the message is recorded; caught by the operation or the entry point.
struct JpegAbort {
  int code;
};

constexpr std::size_t kFileBufferSize = 4096;

// Installs the plug-in's error manager in `mgr` and returns it for cinfo.err.
jpeg_error_mgr* install_error_manager(jpeg_error_mgr* mgr);
// A write to the output file failed with errno `system_error`: recorded as "Output file write error: " and
// the system's reason (the library's own text can only guess "out of disk space?"), then the call ends.
constexpr int kMsgWriteFailed = 1000;
[[noreturn]] void abort_write(j_compress_ptr cinfo, int system_error);
// The source manager on a file descriptor, read from its current position (allocated with the object).
void use_file_source(j_decompress_ptr cinfo, int file);
// After jpeg_read_header: a header claiming a picture that the file's bytes cannot hold ends the call with
// the library's premature-end error, before the library or the host sizes anything by it.
void refuse_picture_beyond_file(j_decompress_ptr cinfo, int file);
// The destination manager on a file descriptor, written from its current position.
void use_file_destination(j_compress_ptr cinfo, int file);
// The library's memory limit: the machine's physical memory.
std::uint64_t memory_limit();
void set_memory_limit(j_common_ptr cinfo);

// Decompression and compression objects that are destroyed on every way out.
class DecompressObject {
 public:
  explicit DecompressObject(int file);
  ~DecompressObject();
  DecompressObject(const DecompressObject&) = delete;
  DecompressObject& operator=(const DecompressObject&) = delete;
  jpeg_decompress_struct* operator->() { return &cinfo_; }
  j_decompress_ptr get() { return &cinfo_; }

 private:
  jpeg_error_mgr err_{};
  jpeg_decompress_struct cinfo_{};
  bool created_ = false;
};

class CompressObject {
 public:
  explicit CompressObject(int file);
  ~CompressObject();
  CompressObject(const CompressObject&) = delete;
  CompressObject& operator=(const CompressObject&) = delete;
  jpeg_compress_struct* operator->() { return &cinfo_; }
  j_compress_ptr get() { return &cinfo_; }

 private:
  jpeg_error_mgr err_{};
  jpeg_compress_struct cinfo_{};
  bool created_ = false;
};

}  // namespace jpegfio
