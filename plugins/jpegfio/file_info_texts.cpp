// The fields of the file information dialog, from a FioFileData block and the user's number settings.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/thousands.h"
#include "platform/win/private_profile.h"
#include "plugins/jpegfio/jpeg_dialogs.h"
#include "plugins/jpegfio/jpegfio_strings.h"

namespace jpegfio {
namespace {

// Turns the numbers, codes and flags of a file-data record into the strings the information dialog
// shows. Most fields pass through a string-table format: numbers by way of format_int, ready-made
// text by way of format_text, both cut to 127 characters by their buffers. The user's separator
// and measuring system come in as a parameter, so file_info_texts itself reads no settings.
std::string format_int(UINT id, long long value) {
  char out[128];
  std::snprintf(out, sizeof out, text(id).c_str(), static_cast<int>(value));
  return out;
}

std::string format_text(UINT id, const std::string& value) {
  char out[128];
  std::snprintf(out, sizeof out, text(id).c_str(), value.c_str());
  return out;
}

std::string yes_no(bool on) { return text(on ? kIdsYes : kIdsNo); }

}  // namespace

// A missing entry falls back to a comma and to measure 1, which gives pixels per inch.
IntlSettings read_intl_settings() {
  IntlSettings s;
  s.thousand = platform::win::profile_string("intl", "sThousand", ",", "win.ini");
  s.measure = static_cast<int>(platform::win::GetPrivateProfileIntA("intl", "iMeasure", 1, "win.ini"));
  return s;
}

FileInfoTexts file_info_texts(const fio::FioFileData& d, const IntlSettings& intl) {
  FileInfoTexts t;
  // The name may fill its field without a terminator, so the scan is bounded by the field's size.
  std::size_t n = strnlen(d.file_name, sizeof d.file_name);
  for (std::size_t i = 0; i < n; ++i)
    t.name += static_cast<char>(std::tolower(static_cast<unsigned char>(d.file_name[i])));
  t.format = dialog_texts().format_text;
  // An image type without a string leaves the field empty.
  if (UINT id = image_type_string(d.image_type); id != 0) t.type = text(id);
  t.width = format_int(kIdsPixels, d.width);
  t.height = format_int(kIdsPixels, d.height);
  // The resolution is held in ten-thousandths of a pixel per inch, and adding half the divisor
  // rounds to nearest: 720000 gives 72 per inch, or 732700 / 25400 = 28 per centimetre.
  long long res = d.x_resolution;
  t.resolution = intl.measure == 0 ? format_int(kIdsPixelsPerCm, (res + 12700) / 25400)
                                   : format_int(kIdsPixelsPerInch, (res + 5000) / 10000);
  std::uint64_t size = d.file_size;
  // Sizes up to 99 * 1024 = 101376 are shown in bytes; above that, kilobytes are rounded to
  // nearest, so 102400 shows as 100.
  t.size = size < 101377
               ? format_text(kIdsBytes, platform::core::format_thousands(size, intl.thousand))
               : format_text(kIdsKilobytes, platform::core::format_thousands((size + 512) / 1024, intl.thousand));
  t.colour_model = text(colour_space_string(d.jpeg_color_space));
  t.jfif = yes_no((d.marker_flags & fio::kMarkerJfif) != 0);
  t.adobe = yes_no((d.marker_flags & fio::kMarkerAdobe) != 0);
  t.progressive = yes_no((d.marker_flags & fio::kMarkerProgressive) != 0);
  return t;
}

}  // namespace jpegfio
