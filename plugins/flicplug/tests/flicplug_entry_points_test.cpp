// flicplug.vio as a host binds it: the ordinal table against the exported names, the format information,
// FLI's fixed frame size and the shared entry points.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "plugins/flicplug/flicplug_api.h"
#include "plugins/flicplug/tests/flicplug_fixture.h"

namespace flicplug::testing {
namespace {

using platform::win::GetProcAddress;

TEST(FlicplugEntryPoints, OrdinalsAndNamesGiveTheSameFunction) {
  HMODULE m = plugin();
  ASSERT_NE(m, nullptr) << platform::win::last_module_error();
  const KxOrdinalTable* table = platform::win::module_ordinal_table(m);
  ASSERT_NE(table, nullptr);
  std::map<std::uint32_t, std::string> names;
  for (std::uint32_t i = 0; i < table->count; ++i) {
    const KxOrdinalEntry& e = table->entries[i];
    // emplace reports false for a key already present, which catches an ordinal listed twice.
    EXPECT_TRUE(names.emplace(e.ordinal, e.name).second) << "ordinal " << e.ordinal << " twice";
    // Both pointers are cast to void* so that functions of different signatures can be compared by
    // address.
    EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(m, e.name)), reinterpret_cast<void*>(e.function)) << e.name;
  }
  // 13 operations for each of the three kinds and 7 shared functions make 46 ordinals.
  EXPECT_EQ(names.size(), 3u * 13 + 7);
  // A sample of the per-kind names and all seven shared ones. Per-kind ordinals are a base of 10,
  // 110 or 210 plus the operation's number: saving is 15, hence 25 for FLI and 225 for FLX.
  const std::map<std::uint32_t, std::string> expected = {
      {11, "kvFliGetFormatInfo"},      {19, "kvFliReadVideo"},      {25, "kvFliSaveVideo"},
      {42, "kvFliGetExtraSavePSPG"},   {111, "kvFlcGetFormatInfo"}, {118, "kvFlcReadVideoBegin"},
      {140, "kvFlcGetSaveOptionInfo"}, {212, "kvFlxGetFileInfo"},   {225, "kvFlxSaveVideo"},
      {17, "kvGetFileFmtNum"},         {21, "kvSetKVideo"},         {50, "kvFliGetFixCount"},
      {51, "kvFliGetFixText"},         {52, "kvFliGetFixValue"},    {60, "kvSetActiveOption"},
      {61, "kvGetActiveOption"}};
  // operator[] adds an empty name for an ordinal that is not there, so a gap shows as a mismatch
  // instead of an exception. The size has been checked by then.
  for (const auto& [ordinal, name] : expected) EXPECT_EQ(names[ordinal], name) << ordinal;
  // Only the entry points are visible.
  EXPECT_EQ(GetProcAddress(m, "_ZN8flicplug11check_formatEPKc"), nullptr);
}

TEST(FlicplugEntryPoints, FormatInformation) {
  ::setenv("KX_UI_LANGUAGE", "en", 1);  // the English build's texts, whatever the machine's locale
  EXPECT_EQ(entry<vio::KvGetFileFmtNumFn>(vio::kOrdinalGetFileFmtNum)(), 3);
  struct Want {
    Kind kind;
    std::uint32_t first, second;
    const char *ext, *desc;
    std::uint16_t pages;
    std::uint32_t bit;
  };
  const Want wants[] = {
      {Kind::Fli, 0x02000001, 0x00000401, "fli", "AutoDesk Animation Files", 1, 8},
      {Kind::Flc, 0x02000021, 0x00000021, "flc", "AutoDesk Animation Files", 1, 4},
      {Kind::Flx, 0x02000022, 0x00000002, "flx", "AutoDesk 16-bit Animation Files", 0, 16},
  };
  for (const Want& w : wants) {
    vio::KvFormatInfo info;
    // The record is filled with 0xAB first, so a field the plug-in does not write fails its check.
    // This includes the reserved bytes, which must come back as zeros.
    std::memset(&info, 0xAB, sizeof info);
    ASSERT_EQ(op<vio::KvGetFormatInfoFn>(w.kind, vio::kOpGetFormatInfo)(&info), 1);
    EXPECT_EQ(info.size_field, 16u);
    EXPECT_EQ(info.version, 1u);
    EXPECT_EQ(info.caps_first, w.first);
    EXPECT_EQ(info.caps_second, w.second);
    EXPECT_STREQ(info.extension, w.ext);
    EXPECT_STREQ(info.description, w.desc);
    EXPECT_EQ(info.pages_first, w.pages);
    EXPECT_EQ(info.pages_second, 0);
    EXPECT_EQ(info.format_bit, w.bit);
    for (std::uint8_t b : info.reserved) ASSERT_EQ(b, 0);
  }
}

TEST(FlicplugEntryPoints, FixedFrameSizeOfFli) {
  auto count = entry<vio::KvFixCountFn>(50);
  auto text = entry<vio::KvFixTextFn>(51);
  auto value = entry<vio::KvFixValueFn>(52);
  // 1024 is the number that yields a fixed size here; 1023, 7 and 5 yield 0.
  EXPECT_EQ(count(1024), 1);
  EXPECT_EQ(count(1023), 0);
  // "320 x 200" needs ten bytes with its terminator. Sizes 1 to 9 give an empty string rather than
  // a cut one, and size 0 leaves the buffer untouched. The result is 1 in each case.
  for (int size = 0; size <= 10; ++size) {
    char buf[12];
    std::memset(buf, 'x', sizeof buf);
    EXPECT_EQ(text(1024, 5, buf, size), 1) << size;
    if (size == 0) EXPECT_EQ(buf[0], 'x');
    else if (size < 10) EXPECT_STREQ(buf, "") << size;
    else EXPECT_STREQ(buf, "320 x 200");
  }
  // A null buffer does not change the result: the first argument alone decides between 1 and 0
  // here.
  EXPECT_EQ(text(1024, 0, nullptr, 10), 1);
  EXPECT_EQ(text(7, 0, nullptr, 10), 0);
  std::int32_t w = 0, h = 0;
  EXPECT_EQ(value(1024, 3, &w, &h), 1);
  EXPECT_EQ(w, 320);
  EXPECT_EQ(h, 200);
  // The width pointer may be null when only the height is wanted.
  EXPECT_EQ(value(1024, 0, nullptr, &h), 1);
  EXPECT_EQ(value(5, 0, &w, &h), 0);
}

TEST(FlicplugEntryPoints, EnginePointerIsKept) {
  int engine = 0;
  EXPECT_EQ(entry<vio::KvSetKVideoFn>(21)(&engine), &engine);
}

}  // namespace
}  // namespace flicplug::testing
