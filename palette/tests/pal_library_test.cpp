/*
 * Loads the palette library as a module and checks its export table: nine entries reachable by
 * name and by ordinal, with helper names not found. It then calls three entries through pointers
 * fetched by name or ordinal and releases the module.
 */
#include <gtest/gtest.h>

#include "palette/pal_api.h"
#include "platform/win/module_services.h"

using namespace platform::win;

namespace {

TEST(PalLibrary, NineEntryPointsByNameAndOrdinal) {
  HMODULE m = LoadLibraryA(KX_PAL_LIBRARY);
  ASSERT_NE(m, nullptr) << last_module_error();
  const char* names[] = {"pal_CreateNodeHeap",     "pal_FreeNodeHeap",     "pal_GetCTDiffusionData",
                         "pal_GetCommPal",         "pal_GetDiffusionData", "pal_GetOTCommPal",
                         "pal_GetOTDiffusionData", "pal_GetPal",           "pal_LoadPalette"};
  for (std::uint32_t i = 0; i < 9; ++i) {
    FARPROC by_name = GetProcAddress(m, names[i]);
    ASSERT_NE(by_name, nullptr) << names[i];
    // names is in ordinal order and ordinals start at 1, so names[3], pal_GetCommPal, must answer
    // to ordinal 4. Moving a name in the list breaks the pairing.
    EXPECT_EQ(GetProcAddressOrdinal(m, i + 1), by_name) << names[i];
  }
  EXPECT_EQ(GetProcAddressOrdinal(m, 10), nullptr);
  EXPECT_EQ(module_ordinal_table(m)->count, 9u);
  // Nothing else is exported: helpers stay inside.
  EXPECT_EQ(GetProcAddress(m, "ReportDllError"), nullptr);
  EXPECT_EQ(GetProcAddress(m, "_Z14ReportDllErroriii"), nullptr);

  auto comm = reinterpret_cast<PalGetCommPalFn>(GetProcAddressOrdinal(m, 4));
  BITMAPINFO bi{};
  EXPECT_EQ(comm(&bi, 1), 1);
  EXPECT_EQ(bi.bmiColors[215].rgbRed, 255);
  auto create = reinterpret_cast<PalCreateNodeHeapFn>(GetProcAddress(m, "pal_CreateNodeHeap"));
  auto destroy = reinterpret_cast<PalFreeNodeHeapFn>(GetProcAddressOrdinal(m, 2));
  EXPECT_EQ(create(), 1);
  EXPECT_EQ(destroy(), 0);
  EXPECT_TRUE(FreeLibrary(m));
}

}  // namespace
