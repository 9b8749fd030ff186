// Fuzz target: any bytes as a JPEG file through the plug-in's file-data operation, then a row-by-row read
// and a read at a small target size. Every outcome is a result value; a crash or leak is the bug.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

#include "platform/core/handle_table.h"
#include "platform/win/global_memory.h"
#include "plugins/jpegfio/fio_dll.h"

namespace {

std::int32_t take_row(fio::Handle32, std::int32_t, std::int32_t, std::int32_t, std::int32_t count, fio::Handle32 table,
                      std::uint32_t, std::int32_t, std::int32_t) {
  // Touch what was handed over, as a host would.
  auto* rows = static_cast<const std::uint32_t*>(platform::core::handle_lookup(table));
  if (rows == nullptr || count <= 0) return 0;
  auto* first = static_cast<const volatile std::uint8_t*>(platform::core::handle_lookup(rows[0]));
  return first != nullptr ? 1 + (first[0] & 0) : 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  int fd = ::memfd_create("jpegfio-fuzz", 0);
  if (fd < 0) return 0;
  if (size > 0 && ::write(fd, data, size) != static_cast<ssize_t>(size)) {
    ::close(fd);
    return 0;
  }
  jpegfio::CFioJpegDLL app;
  ::lseek(fd, 0, SEEK_SET);
  fio::Handle32 block = app.GetFileData(fd);
  if (block != 0) {
    auto* d = static_cast<fio::FioFileData*>(platform::win::GlobalLock(block));
    // Huge declared sizes only cost time; their headers were still read above.
    bool small = std::uint64_t{d->width} * d->height <= (1u << 20);
    platform::win::GlobalUnlock(block);
    if (small) {
      fio::FioReadRequest request{};
      fio::Handle32 rh = platform::core::handle_register(&request, platform::core::HandleKind::HostRecord);
      ::lseek(fd, 0, SEEK_SET);
      app.FileRead(fd, block, rh, take_row);
      request.target_flag = 1;
      request.target_width = 7;
      request.target_height = 5;
      ::lseek(fd, 0, SEEK_SET);
      app.FileRead(fd, block, rh, take_row);
      platform::core::handle_release(rh);
    }
    platform::win::GlobalFree(block);
  }
  ::close(fd);
  return 0;
}
