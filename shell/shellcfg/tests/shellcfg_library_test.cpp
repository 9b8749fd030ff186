// The library as a host drives it: loaded with the platform's module services, bound by ordinal and by
// name, called with the host's own instance.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/win/k32comm/k32comm.h"
#include "platform/win/k32comm/recording_window_system.h"
#include "platform/win/module_services.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/test_support.h"
#include "shell/shellcfg/core/font_spec.h"
#include "shell/shellcfg/core/module_section.h"
#include "shell/shellcfg/core/product_info.h"
#include "shell/shellcfg/shellcfg_api.h"

namespace {

namespace fs = std::filesystem;
using platform::win::GetProcAddress;
using platform::win::GetProcAddressOrdinal;
using platform::win::LoadLibraryA;

// Loads the library and binds five entry points by ordinal before each test, as a host would.
// Message boxes go to a recorder, so a test can count them and read their text, owner and style.
class ShellcfgLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    module_ = LoadLibraryA(KX_SHELLCFG_LIBRARY);
    ASSERT_NE(module_, nullptr) << platform::win::last_module_error();
    // decltype takes only the signature from the header; the calls go through the address found in
    // the loaded library.
    get_info_ = reinterpret_cast<decltype(&klcGetInfo)>(GetProcAddressOrdinal(module_, 3));
    get_version_ = reinterpret_cast<decltype(&klcGetVERSIONINFO)>(GetProcAddressOrdinal(module_, 2));
    get_hint_ = reinterpret_cast<decltype(&klcGetHint)>(GetProcAddressOrdinal(module_, 11));
    exec_ = reinterpret_cast<decltype(&klcPalsExec)>(GetProcAddressOrdinal(module_, 7));
    stream_ = reinterpret_cast<decltype(&EditStreamCallback)>(GetProcAddressOrdinal(module_, 13));
    ASSERT_TRUE(get_info_ && get_version_ && get_hint_ && exec_ && stream_);
    platform::win::set_window_system(&boxes_);
  }
  // The recorder is a member of the fixture, so it must be taken out before the fixture is
  // destroyed.
  void TearDown() override { platform::win::set_window_system(nullptr); }

  HMODULE module_ = nullptr;
  decltype(&klcGetInfo) get_info_ = nullptr;
  decltype(&klcGetVERSIONINFO) get_version_ = nullptr;
  decltype(&klcGetHint) get_hint_ = nullptr;
  decltype(&klcPalsExec) exec_ = nullptr;
  decltype(&EditStreamCallback) stream_ = nullptr;
  platform::win::RecordingWindowSystem boxes_;
};

TEST_F(ShellcfgLibrary, OrdinalsAndNamesBindTheSameEntryPoints) {
  const std::pair<std::uint32_t, const char*> table[] = {
      {2, "klcGetVERSIONINFO"}, {3, "klcGetInfo"},        {5, "klcAppendPalsMenu"},  {6, "cfgDrawMenuHookProc"},
      {7, "klcPalsExec"},       {8, "klcDispLogo"},       {9, "LogoWndProc"},        {10, "klcAboutPals"},
      {11, "klcGetHint"},       {12, "AgreementDlgProc"}, {13, "EditStreamCallback"}};
  for (const auto& [ordinal, name] : table) {
    ASSERT_NE(GetProcAddress(module_, name), nullptr) << name;
    EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(module_, name)),
              reinterpret_cast<void*>(GetProcAddressOrdinal(module_, ordinal)))
        << name;
  }
  // 1 and 4 are gaps in the ordinal table and must give null, not a neighbouring entry.
  EXPECT_EQ(GetProcAddressOrdinal(module_, 1), nullptr);
  EXPECT_EQ(GetProcAddressOrdinal(module_, 4), nullptr);
}

TEST_F(ShellcfgLibrary, InfoCodesForTheCallingModule) {
  // Code 800: the record from this program's own version block, byte for byte what the reader gives.
  std::uint8_t record[440];
  // The fill makes a byte that the call leaves unwritten show up in the comparison below.
  std::memset(record, 0xCC, sizeof record);
  EXPECT_EQ(get_info_(KX_THIS_MODULE, 800, record), 1);
  shellcfg::ProductInfoRecord expect;
  // /proc/self/exe is this test program, the same module that KX_THIS_MODULE stands for, so both
  // ways read one version block.
  const auto block = shellcfg::read_module_section("/proc/self/exe", shellcfg::kVersionSectionName);
  ASSERT_TRUE(block);
  shellcfg::read_product_info(*block, shellcfg::font_from_spec("MS Sans Serif, 8, 34, N, 0", 96), expect);
  EXPECT_EQ(std::vector<std::uint8_t>(record, record + 440), shellcfg::encode_product_info(expect));

  std::uint8_t font[64];
  std::memset(font, 0xCC, sizeof font);
  // 60 is the size of the font record: five 4-byte numbers, eight single bytes and a 32-byte face
  // name.
  EXPECT_EQ(get_info_(KX_THIS_MODULE, 200, font), 60);
  LOGFONTA f;
  ASSERT_TRUE(platform::win::decode(std::span<const std::uint8_t>(font, 60), f));
  // 8 points at 96 dots per inch are 8 * 96 / 72 = 10.67 pixels, cut to 10. The minus sign means
  // character height, not cell height.
  EXPECT_EQ(f.lfHeight, -10);
  EXPECT_EQ(f.lfWeight, 400);
  EXPECT_STREQ(f.lfFaceName.data(), "MS Sans Serif");
  EXPECT_EQ(font[60], 0xCC);  // exactly 60 bytes written

  char section[32] = {};
  // The result is the length of the name without its terminator, unlike the version query, which
  // counts it.
  EXPECT_EQ(get_info_(KX_THIS_MODULE, 100, section), 5);
  EXPECT_STREQ(section, "IAC_F");  // the translation of this program is 1036

  std::uint8_t untouched[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  // An unknown code returns 0 and leaves the caller's buffer as it was.
  EXPECT_EQ(get_info_(KX_THIS_MODULE, 300, untouched), 0);
  EXPECT_EQ(untouched[0], 1);
  EXPECT_TRUE(boxes_.boxes.empty());
}

TEST_F(ShellcfgLibrary, VersionValuesAndTheirBoxes) {
  char text[260] = {};
  // "Clipworks Test Host" has 19 characters, and the terminator makes 20.
  EXPECT_EQ(get_version_(KX_THIS_MODULE, "FileDescription", text, 1, 0), 20u);  // characters with terminator
  EXPECT_STREQ(text, "Clipworks Test Host");
  std::int32_t id = 0;
  // With 2 in the fourth argument the value arrives as a 32-bit number instead of text.
  EXPECT_GT(get_version_(KX_THIS_MODULE, "ProductID", &id, 2, 0), 0u);
  EXPECT_EQ(id, 417);

  // The last argument decides about the message box: 1 fails quietly, 0 shows one.
  EXPECT_EQ(get_version_(KX_THIS_MODULE, "Missing", text, 1, 1), 0u);
  EXPECT_TRUE(boxes_.boxes.empty());  // quiet
  EXPECT_EQ(get_version_(KX_THIS_MODULE, "Missing", text, 1, 0), 0u);
  ASSERT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_EQ(boxes_.boxes[0].owner, nullptr);  // the desktop
  EXPECT_EQ(boxes_.boxes[0].caption, "shellcfg");
  EXPECT_EQ(boxes_.boxes[0].style, MB_ICONEXCLAMATION);
  EXPECT_EQ(boxes_.boxes[0].text, "Unable to read version information from file " +
                                      fs::canonical("/proc/self/exe").string() +
                                      ", insufficient memory or system resources low.");
}

// The address of a function inside libk32Comm.so serves as the instance here. The box must name
// that file, which shows that the library finds the module from the address.
TEST_F(ShellcfgLibrary, ModuleWithoutVersionBlockGivesNoRecord) {
  // libk32Comm.so carries no version block.
  const void* other = reinterpret_cast<const void*>(&c32ResetDLLErrInfo);
  std::uint8_t record[440];
  std::memset(record, 0xCC, sizeof record);
  EXPECT_EQ(get_info_(other, 800, record), 0);
  // A failed record query clears all 440 bytes, so the caller finds zeros and not its old
  // contents.
  EXPECT_EQ(std::vector<std::uint8_t>(record, record + 440), std::vector<std::uint8_t>(440, 0));
  ASSERT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_EQ(boxes_.boxes[0].style, MB_ICONHAND);
  EXPECT_NE(boxes_.boxes[0].text.find("libk32Comm.so"), std::string::npos);
  char font[60];
  EXPECT_EQ(get_info_(other, 200, font), 60);  // whatever the caller's module
}

TEST_F(ShellcfgLibrary, DamagedVersionBlockGivesNoRecord) {
  HMODULE damaged = LoadLibraryA(KX_DAMAGED_MODULE);
  ASSERT_NE(damaged, nullptr) << platform::win::last_module_error();
  // The module hands out its own instance value, which then stands for the caller in the queries
  // below.
  auto instance = reinterpret_cast<const void* (*)()>(GetProcAddress(damaged, "damaged_module_instance"));
  ASSERT_NE(instance, nullptr);
  std::uint8_t record[440];
  std::memset(record, 0xCC, sizeof record);
  EXPECT_EQ(get_info_(instance(), 800, record), 0);
  EXPECT_EQ(std::vector<std::uint8_t>(record, record + 440), std::vector<std::uint8_t>(440, 0));
  char text[260] = "untouched";
  EXPECT_EQ(get_version_(instance(), "FileDescription", text, 1, 1), 0u);
  // A failed text query leaves the buffer alone, whereas the failed record query above zeroes it.
  EXPECT_STREQ(text, "untouched");
  ASSERT_EQ(boxes_.boxes.size(), 1u);  // the record's box; the quiet query shows none
  EXPECT_EQ(boxes_.boxes[0].style, MB_ICONHAND);
  EXPECT_NE(boxes_.boxes[0].text.find("shellcfg_damaged_module"), std::string::npos) << boxes_.boxes[0].text;
  char section[32] = {};
  // Either name has five characters, IAC_E or IAC_F, so the length holds whichever one is given.
  EXPECT_EQ(get_info_(instance(), 100, section), 5);  // the cached name, or 1033's for a module without one
}

TEST_F(ShellcfgLibrary, HintsLaunchOutsideTheEntriesAndTheStream) {
  char hint[64];
  // This code asks for the hint of the menu as a whole; entries are numbered from 60000. The
  // result counts the 29 characters without the terminator.
  EXPECT_EQ(get_hint_(0x00100000u, 0, hint, sizeof hint), 29);
  EXPECT_STREQ(hint, "Run other Clipworks programs.");
  EXPECT_EQ(get_hint_(60000, 0, hint, sizeof hint), 0);  // no menu built: no entry 0
  EXPECT_STREQ(hint, "");
  // A buffer of 10 takes 9 characters and the terminator, and the result is the shortened length.
  EXPECT_EQ(get_hint_(0x00100000u, 0, hint, 10), 9);
  EXPECT_EQ(exec_(KX_THIS_MODULE, 60000), kFalse);
  // 12 lies below the entry numbers, so it is refused without a box, just like an entry that does
  // not exist.
  EXPECT_EQ(exec_(KX_THIS_MODULE, 12), kFalse);
  EXPECT_TRUE(boxes_.boxes.empty());

  // The French build's texts follow the user-interface language.
  setenv("KX_UI_LANGUAGE", "fr", 1);
  EXPECT_GT(get_hint_(0x00100000u, 0, hint, sizeof hint), 0);
  EXPECT_STREQ(hint, "Lancer d'autres programmes Clipworks.");
  // The variable belongs to the whole process, so leaving it set would turn the texts of later
  // tests French.
  unsetenv("KX_UI_LANGUAGE");

  const char* doc = "{\\rtf1 abc}";
  // The callback's cookie is the address of this cursor, not of the text. Each call copies from
  // the cursor and moves it on, so the next call would continue at doc + 4. The return value 0
  // means success.
  const char* cursor = doc;
  unsigned char buf[4];
  LONG n = 0;
  EXPECT_EQ(stream_(reinterpret_cast<std::uintptr_t>(&cursor), buf, 4, &n), 0u);
  EXPECT_EQ(n, 4);
  EXPECT_EQ(cursor, doc + 4);
}

// Run by InstallerRuleAtLoad in a process of its own.
TEST(ShellcfgLoadChild, LoadsTheLibrary) {
  // In a normal run of the whole program the variable is missing and the test skips itself; only
  // the child started below sets it.
  if (std::getenv("KX_SHELLCFG_LOAD_CHILD") == nullptr) GTEST_SKIP() << "only as a child of InstallerRuleAtLoad";
  EXPECT_NE(LoadLibraryA(KX_SHELLCFG_LIBRARY), nullptr);
}

// Loading the library removes the installer's leftover: only what the rules allow, and the section.
TEST(ShellcfgLoad, InstallerRuleAtLoad) {
  kx::testing::ScopedSettingsRoot settings("installer-root");  // the children inherit it
  const fs::path root = settings.path();
  fs::create_directories(root / "setup");
  const fs::path leftover = root / "setup" / "leftover.tmp";
  std::ofstream(leftover) << "x";
  const fs::path keep = root / "keep.txt";
  std::ofstream(keep) << "keep";
  const fs::path link = root / "setup" / "link.tmp";
  fs::create_symlink(keep, link);
  struct Case {
    std::string path;
    bool deleted;
  };
  // A plain file is deleted, a link is refused and an empty path names nothing. In all three cases
  // the [Installer] section must go, whether or not a file was deleted.
  const Case cases[] = {{leftover.string(), true}, {link.string(), false}, {"", false}};
  for (const auto& c : cases) {
    {
      std::ofstream ini(root / "KESTRIX32.INI");
      // The section stands between two others, so the comparison below also shows that its
      // neighbours survive unchanged.
      ini << "[IAC_E]\nTool=/x|T|a|b\n[Installer]\nPath=" << c.path << "\n[Other]\nKey=1\n";
    }
    // A fresh process, so the library's start-up runs (this one may have loaded it already).
    const pid_t pid = fork();
    // The child sets the variable only in its own environment. If execl fails, _exit ends it at
    // once with 2, without running on into the parent's tests, and the parent sees a status other
    // than 0.
    if (pid == 0) {
      setenv("KX_SHELLCFG_LOAD_CHILD", "1", 1);
      execl("/proc/self/exe", "shellcfg_tests", "--gtest_filter=ShellcfgLoadChild.*", static_cast<char*>(nullptr));
      _exit(2);
    }
    int status = -1;
    waitpid(pid, &status, 0);
    // This is the raw wait status: 0 means a normal exit with code 0, so a child killed by a
    // signal fails here too. The starting value -1 covers a failed waitpid.
    EXPECT_EQ(status, 0) << c.path;
    std::ifstream ini(root / "KESTRIX32.INI");
    std::stringstream text;
    text << ini.rdbuf();
    EXPECT_EQ(text.str(), "[IAC_E]\nTool=/x|T|a|b\n[Other]\nKey=1\n") << c.path;  // the section is gone
    if (c.path.empty()) continue;
    // symlink_status looks at the link itself; a plain exists would follow it and report on
    // keep.txt.
    EXPECT_EQ(!fs::exists(fs::symlink_status(c.path)), c.deleted) << c.path;
  }
  EXPECT_TRUE(fs::exists(keep));
}

}  // namespace
