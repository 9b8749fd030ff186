// The JPEG plug-in's application object: its settings around the life of the library, and the format
// description.
#include <cstring>

#include "platform/win/global_memory.h"
#include "plugins/jpegfio/fio_dll.h"
#include "plugins/jpegfio/jpeg_settings.h"
#include "plugins/jpegfio/jpegfio_strings.h"

namespace jpegfio {

// Loads the settings when the library starts, writes them back when it ends, and describes the
// format to the host in a global block. The settings are read before the base class records the
// instance.
void CFioJpegDLL::InitInstance(HINSTANCE instance) {
  current_settings() = read_settings();
  CFioDLL::InitInstance(instance);
}

void CFioJpegDLL::ExitInstance() { write_settings(current_settings()); }

fio::Handle32 CFioJpegDLL::GetFormatInfo() {
  using namespace platform::win;
  HGLOBAL block = GlobalAlloc(GHND, sizeof(fio::FioFormatInfo));
  if (block == 0) return 0;
  auto* info = static_cast<fio::FioFormatInfo*>(GlobalLock(block));
  // A block that cannot be locked is freed here, since the host gets 0 and no handle to free.
  if (info == nullptr) {
    GlobalFree(block);
    return 0;
  }
  info->size_a = 104;
  info->size_b = 104;
  info->value_4 = 1;
  info->value_8 = 1;
  info->value_16 = 1;
  // Four bytes, so the terminator is copied too.
  std::memcpy(info->extension, "JPG", 4);
  std::string description = text(kIdsFormatDescription);
  // A long description is cut one byte short of the field, whose last byte stays zero from GHND
  // and ends the text.
  std::size_t n =
      description.size() < sizeof(info->description) - 1 ? description.size() : sizeof(info->description) - 1;
  std::memcpy(info->description, description.data(), n);
  GlobalUnlock(block);
  return block;
}

}  // namespace jpegfio
