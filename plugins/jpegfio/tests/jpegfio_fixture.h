// Shared helpers of the jpegfio tests: the plug-in loaded as a host loads it (with a fresh settings folder),
// entry points by ordinal, test JPEG files made with libjpeg, and a host side for the row callbacks.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/fd_io.h"
#include "platform/win/module_services.h"
#include "plugins/fio_contract.h"

namespace jpegfio::testing {

// Sets KX_SETTINGS_ROOT to a fresh folder (before the plug-in loads, since it reads its settings then).
std::filesystem::path fresh_settings();
HMODULE plugin();
template <typename F>
F bind(std::uint32_t ordinal) {
  return reinterpret_cast<F>(platform::win::GetProcAddressOrdinal(plugin(), ordinal));
}

struct JpegShape {
  int width = 64;
  int height = 48;
  int components = 3;       // 1 grey, 3 RGB (stored YCbCr), 4 CMYK, 2 a colour space of no name
  bool ycck = false;        // with 4 components: store as YCCK
  bool rgb_stored = false;  // with 3 components: store as RGB (no conversion)
  int quality = 90;
  bool progressive = false;
  bool jfif = true;
  int density_unit = 0;
  int x_density = 1;
  int y_density = 1;
};
// A smooth test picture with some edges: pixels in the library's order, rows top-down.
std::vector<std::uint8_t> test_pixels(int width, int height, int components);
std::vector<std::uint8_t> make_jpeg(const JpegShape& shape);
void write_file(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> read_file(const std::filesystem::path& path);
// Decodes with libjpeg directly at 1/denominator (output colour space as the plug-in chooses).
std::vector<std::uint8_t> decode_direct(const std::vector<std::uint8_t>& jpeg, int denominator, int* width, int* height,
                                        int* components);

// An open file descriptor closed at the end of the scope.
class OpenFile : public platform::core::UniqueFd {
 public:
  OpenFile(const std::filesystem::path& path, int flags);
  int fd() const { return get(); }
};

// The file data of a file through kfDLLGetFileData (0 when refused).
fio::Handle32 file_data_of(const std::filesystem::path& path);
fio::FioFileData copy_file_data(fio::Handle32 block);

// Host side of a read: each callback lands here.
struct ReadCall {
  std::int32_t row, width, count;
  std::uint32_t flags;
  std::int32_t mask, mode;
  std::uint32_t type;                // ninth table entry (row-by-row reads)
  std::vector<std::uint8_t> pixels;  // the rows delivered
};
struct HostRead {
  fio::FioReadRequest request{};
  std::vector<ReadCall> calls;
  std::size_t bytes_per_row = 0;  // how much of each delivered row to copy
  std::function<std::int32_t(const ReadCall&)> answer = [](const ReadCall&) { return 1; };
};
// Runs kfDLLFileRead on the file with the host's request (and the file data of `data_from` when given);
// gives the entry point's result.
std::int32_t run_read(const std::filesystem::path& path, HostRead& host, const std::filesystem::path& data_from = {});

// Host side of a write: the rows handed out and the answers.
struct HostWrite {
  std::vector<std::uint8_t> pixels;  // rows top-down
  std::size_t stride = 0;
  std::function<std::int32_t(std::int32_t row)> cancel_at;  // a non-1 result replaces the cell
  std::vector<std::int32_t> rows_asked;
};
// Runs kfDLLFileWrite into `path` for a file data of the given type and size.
std::int32_t run_write(const std::filesystem::path& path, std::uint32_t type, int width, int height, HostWrite& host,
                       std::int32_t resolution = 720000, fio::Handle32* file_data_out = nullptr);

}  // namespace jpegfio::testing
