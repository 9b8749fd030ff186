/*
 * Opens a palette file and lets two readers try it, bitmap first and RIFF second, through the
 * ByteSource interface. FileSource serves a file on disk and MemorySource a span of bytes; both
 * give the number of bytes read, and the readers refuse a short count. Failures are recorded
 * through report() with a place number, and copy_palette_to_table() turns a finished work palette
 * into a bitmap's colour table.
 */
#include "palette/palette_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "palette/pal_strings.h"
#include "platform/core/fd_io.h"
#include "platform/core/trace.h"
#include "platform/win/settings_root.h"
#include "platform/core/regular_file.h"

namespace pal {
namespace {

// Owns the descriptor and closes it on destruction. Check open() before reading: after a failed
// open the descriptor is negative and the size stays 0.
class FileSource : public ByteSource {
 public:
  explicit FileSource(const std::string& path) {
    fd_ = platform::core::open_regular_file(path).release();
    struct stat st {};
    if (fd_ >= 0 && ::fstat(fd_, &st) == 0) size_ = static_cast<std::uint64_t>(st.st_size);
  }
  ~FileSource() override {
    if (fd_ >= 0) ::close(fd_);
  }
  bool open() const { return fd_ >= 0; }
  std::size_t read(std::uint8_t* out, std::size_t n) override {
    const ssize_t done = platform::core::read_full(fd_, out, n);
    // A read error counts as 0 bytes, so the readers treat it like a file that is cut off.
    return done < 0 ? 0 : static_cast<std::size_t>(done);
  }
  bool seek(std::uint64_t position) override {
    return ::lseek(fd_, static_cast<off_t>(position), SEEK_SET) == static_cast<off_t>(position);
  }
  std::uint64_t size() const override { return size_; }

 private:
  int fd_ = -1;
  std::uint64_t size_ = 0;
};

}  // namespace

std::size_t MemorySource::read(std::uint8_t* out, std::size_t n) {
  // seek() accepts positions past the end, so this test must come before the subtraction below,
  // which would wrap.
  if (pos_ >= bytes_.size()) return 0;
  std::size_t k = static_cast<std::size_t>(std::min<std::uint64_t>(n, bytes_.size() - pos_));
  std::memcpy(out, bytes_.data() + pos_, k);
  pos_ += k;
  return k;
}

bool MemorySource::seek(std::uint64_t position) {
  pos_ = position;
  return true;
}

LONG refuse_palette_file(LONG code, LONG place, const char* why) {
  platform::core::trace(platform::core::TraceArea::Palette, "palette file refused at place %ld: %s", long{place}, why);
  return report(code, kModuleFiles, place);
}

LONG read_palette_file(const std::string& name, LOGPALETTE& work) {
  std::string path = platform::win::resolve_path_nocase(name).string();
  {
    FileSource file(path);
    if (!file.open()) {
      report(kErrCannotOpen, kModuleFiles, 602);
    } else {
      LONG r = read_bmp_palette(file, work);
      // These results settle the matter: the file is a bitmap, usable or not. After the other
      // codes the RIFF reader gets its turn, with the first failure already recorded.
      if (r == 1 || r == kErrNot8Bit || r == kErrColourTable) return r;
    }
  }
  // Opened afresh, so reading starts at offset 0 again; the first descriptor was closed at the end
  // of the block above.
  FileSource file(path);
  if (!file.open()) return report(kErrCannotOpen, kModuleFiles, 502);
  return read_riff_palette(file, work);
}

LONG copy_palette_to_table(const LOGPALETTE* work, BITMAPINFO* out) {
  if (work == nullptr || out == nullptr) return report(kErrInternal, kModuleFiles, 701);
  std::uint32_t n = work->palNumEntries > 256 ? 256u : work->palNumEntries;
  for (std::uint32_t i = 0; i < n; ++i) {
    const PALETTEENTRY& e = work->palPalEntry[i];
    out->bmiColors[i] = RGBQUAD{e.peBlue, e.peGreen, e.peRed, 0};
  }
  out->bmiHeader.biClrUsed = n;
  return 1;
}

}  // namespace pal
