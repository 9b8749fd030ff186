// The string tables of jpegfio (German and French builds under the same ids) and the texts of its two
// dialog templates. The dialogs and the format description read them; the language is chosen at run time.
#pragma once

#include <string>

#include "platform/win/resource_strings.h"
#include "platform/win/win_types.h"

namespace jpegfio {

constexpr UINT kIdsFormatDescription = 1300;
constexpr UINT kIdsHelpFile = 150;
constexpr UINT kIdsYes = 151;
constexpr UINT kIdsNo = 152;
constexpr UINT kIdsPixelsPerInch = 160;
constexpr UINT kIdsPixelsPerCm = 161;
constexpr UINT kIdsKilobytes = 162;
constexpr UINT kIdsPixels = 163;
constexpr UINT kIdsBytes = 167;
// The image type's text id, or 0 for a type without one.
UINT image_type_string(std::uint32_t type);
// The JPEG colour space's text id (1301 to 1306).
UINT colour_space_string(std::uint32_t space);

const platform::win::StringTable& strings();
std::string text(UINT id);

// Texts of dialog templates 101 (save options) and 102 (file information).
struct DialogTexts {
  const char* save_caption;
  const char* quality_group;
  const char* high_compression;
  const char* high_quality;
  const char* progressive;
  const char* ok;
  const char* cancel;
  const char* help;
  const char* info_caption;
  const char* name_label;
  const char* format_label;
  const char* format_text;
  const char* type_label;
  const char* width_label;
  const char* height_label;
  const char* resolution_label;
  const char* size_label;
  const char* colour_model_label;
  const char* jfif_label;
  const char* adobe_label;
  const char* progressive_label;
};
const DialogTexts& dialog_texts();

}  // namespace jpegfio
