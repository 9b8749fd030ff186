/*
 * Loads a small test library and calls its functions by name and by ordinal, then checks how
 * modules and the program find their own files. Entry points come back as untyped addresses, so
 * each cast must match the signature in the library.
 */
#include "platform/win/module_services.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace platform::win;

namespace {

TEST(ModuleServices, BindsByNameAndByOrdinal) {
  HMODULE m = LoadLibraryA(KX_TEST_MODULE);
  ASSERT_NE(m, nullptr) << last_module_error();
  auto add = reinterpret_cast<int (*)(int, int)>(GetProcAddress(m, "test_add"));
  ASSERT_NE(add, nullptr);
  EXPECT_EQ(add(2, 3), 5);
  auto twice = reinterpret_cast<int (*)(int)>(GetProcAddressOrdinal(m, 2));
  ASSERT_NE(twice, nullptr);
  EXPECT_EQ(twice(21), 42);
  EXPECT_EQ(reinterpret_cast<void*>(GetProcAddressOrdinal(m, 1)), reinterpret_cast<void*>(add));
  // Ordinals may have gaps: 3 is unused although the table has three entries, and the function at
  // index 2 is reached as 7.
  EXPECT_EQ(GetProcAddressOrdinal(m, 3), nullptr);
  EXPECT_EQ(GetProcAddress(m, "not_there"), nullptr);
  // Only the listed entry points are visible.
  EXPECT_EQ(GetProcAddress(m, "_ZN8platform3win17module_file_nameEPKv"), nullptr);
  const KxOrdinalTable* table = module_ordinal_table(m);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->count, 3u);
  EXPECT_STREQ(table->entries[2].name, "test_own_path");

  // The module finds its own file; the program finds the executable.
  auto own = reinterpret_cast<int (*)(char*, int)>(GetProcAddressOrdinal(m, 7));
  char path[4096];
  int n = own(path, sizeof path);
  // Both sides must be free of links and relative parts to compare equal.
  EXPECT_EQ(std::filesystem::path(std::string(path, n)), std::filesystem::canonical(KX_TEST_MODULE));
  EXPECT_TRUE(FreeLibrary(m));
}

TEST(ModuleServices, ProgramPathAndMissingLibrary) {
  EXPECT_EQ(module_file_name(KX_THIS_MODULE), std::filesystem::canonical("/proc/self/exe").string());
  EXPECT_EQ(module_file_name(nullptr), executable_path());
  EXPECT_EQ(module_directory(nullptr).back(), '/');
  char small[4];
  // Three characters and the terminator fill the buffer; the result is the cut length, not the
  // full one.
  EXPECT_EQ(GetModuleFileNameA(nullptr, small, sizeof small), 3u);
  EXPECT_EQ(LoadLibraryA("/nonexistent/libnothing.so"), nullptr);
  EXPECT_FALSE(last_module_error().empty());
}

}  // namespace
