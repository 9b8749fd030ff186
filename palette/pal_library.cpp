// Library start-up of PAL (the help path beside the library) and its ordinal table.
#include "palette/pal_library.h"

#include "common/report_dll_error.h"
#include "palette/pal_api.h"
#include "palette/pal_strings.h"
#include "platform/win/module_services.h"

namespace pal {
namespace {

std::string make_help_path() {
  std::string help = kStrings.text(kStrHelpFile);
  for (char& c : help)
    if (c == '\\') c = '/';
  return platform::win::module_directory(KX_THIS_MODULE) + help;
}

// Process attach: the error texts and the help path are known from the start.
__attribute__((constructor)) void library_attach() {
  SetDllErrorStrings(&kStrings);
  help_path();
}

}  // namespace

const std::string& help_path() {
  static const std::string path = make_help_path();
  return path;
}

}  // namespace pal

KX_ORDINAL_TABLE({1, "pal_CreateNodeHeap", KX_ORDINAL_FN(pal_CreateNodeHeap)},
                 {2, "pal_FreeNodeHeap", KX_ORDINAL_FN(pal_FreeNodeHeap)},
                 {3, "pal_GetCTDiffusionData", KX_ORDINAL_FN(pal_GetCTDiffusionData)},
                 {4, "pal_GetCommPal", KX_ORDINAL_FN(pal_GetCommPal)},
                 {5, "pal_GetDiffusionData", KX_ORDINAL_FN(pal_GetDiffusionData)},
                 {6, "pal_GetOTCommPal", KX_ORDINAL_FN(pal_GetOTCommPal)},
                 {7, "pal_GetOTDiffusionData", KX_ORDINAL_FN(pal_GetOTDiffusionData)},
                 {8, "pal_GetPal", KX_ORDINAL_FN(pal_GetPal)}, {9, "pal_LoadPalette", KX_ORDINAL_FN(pal_LoadPalette)});
