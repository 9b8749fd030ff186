// String tables of the FLIC plug-in in English, German and French (format names, settings keys and sections,
// palette names, failure texts), and the texts of its palette page in the chosen language.
#pragma once

#include "platform/win/resource_strings.h"

namespace flicplug {

enum StringId : unsigned {
  kStrFliExtension = 1,
  kStrFliDescription = 2,
  kStrFlcExtension = 9,
  kStrFlcDescription = 10,
  kStrFlxExtension = 11,
  kStrFlxDescription = 12,
  kStrSettingsFile = 13,
  kStrKeyUseCommPal = 15,
  kStrKeyCommPal = 16,
  kStrKeyCustomPalFile = 17,
  kStrHelpFile = 18,
  kStrPalette332 = 100,
  kStrPalette666 = 101,
  kStrPalette676 = 102,
  kStrPaletteOptimized = 103,
  kStrMiscDefault = 104,
  kStrActiveSection = 105,
  kStrNamedSection = 106,
};

extern const platform::win::StringTable kStrings;

// The controls of the palette page (dialog 193) as each language's build names them.
struct PalettePageTexts {
  const char* caption;
  const char* use_common_palette;
  const char* load;
};
const PalettePageTexts& palette_page_texts();

}  // namespace flicplug
