// What the commands of fiohost share: a file's file data as the host fills it, and a write in two steps
// (the picture made ready, then written), so that the save command shows the plug-in's dialog between them.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "hosts/fiohost/fio_plugin.h"
#include "platform/win/global_memory.h"

namespace fiohost {

// The plug-in's file data of a file, with the name and size a host fills in; 0 after saying why on `err`.
HGLOBAL open_file_data(FioPlugin& plugin, const std::string& path, std::ostream& err);

// A picture ready for a write: its rows as RGB top-down, one cell refilled per row, and the file data that
// describes it (type, size, resolution).
struct WriteJob {
  std::vector<std::uint8_t> pixels;
  std::size_t stride = 0;
  std::uint32_t width = 0, height = 0;
  std::uint32_t cell = 0;
  fio::Handle32 cell_handle = 0, row_handle = 0;
  HGLOBAL file_data = 0;

  WriteJob() = default;
  WriteJob(const WriteJob&) = delete;
  WriteJob& operator=(const WriteJob&) = delete;
  ~WriteJob();
};

// Reads the BMP file into `job`; a Status.
int prepare_write(const std::string& bmp, WriteJob& job, std::ostream& err);
// Whether `file` can be put in place by write_prepared (its folder there and writable, the file itself, if
// any, a regular one); false after saying why, with the path, on `err`.
bool target_can_be_written(const std::string& file, std::ostream& err);
// Writes `job` through the plug-in into a new file put in place of `file` only when the write succeeded.
int write_prepared(FioPlugin& plugin, WriteJob& job, const std::string& file, std::ostream& out, std::ostream& err);

}  // namespace fiohost
