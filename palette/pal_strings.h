// PAL's own texts, German and French: the error texts 7000 to 7009, the palette dialog's strings 1 to 10
// and the help file name 11. The module numbers and error codes that ReportDllError records for PAL.
#pragma once

#include "platform/win/resource_strings.h"

namespace pal {

extern const platform::win::StringTable kStrings;

constexpr LONG kModuleDiffusion = 16901;  // fixed palettes, octree, both diffusions
constexpr LONG kModuleFiles = 16902;      // palette files, dialog, nearest colour

constexpr LONG kErrNoMemory = -999;
constexpr LONG kErrNotFound = -998;
constexpr LONG kErrBadFormat = -997;
constexpr LONG kErrDamaged = -996;
constexpr LONG kErrInternal = -995;
constexpr LONG kErrSpool = -994;
constexpr LONG kErrCannotOpen = -993;
constexpr LONG kErrNot8Bit = -992;
constexpr LONG kErrColourTable = -991;
constexpr LONG kErrNoPalette = -990;

enum StringId : UINT {
  kStrDialogTitle = 1,
  kStrPatternAll = 2,
  kStrPatternBmp = 3,
  kStrPatternPal = 4,
  kStrFilterAll = 5,
  kStrFilterBmp = 6,
  kStrFilterPal = 7,
  kStrFilterAny = 8,
  kStrPatternAny = 9,
  kStrNoText = 10,
  kStrHelpFile = 11,
};

// The palette dialog's buttons of its own, in the build's language.
struct DialogTexts {
  const char* browse;
  const char* help;
};
const DialogTexts& dialog_texts();

// Records through ReportDllError with PAL's texts.
LONG report(LONG code, LONG module, LONG place);

}  // namespace pal
