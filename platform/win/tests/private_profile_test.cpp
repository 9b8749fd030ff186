#include "platform/win/private_profile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/testing/scoped_env.h"
#include "platform/testing/test_support.h"
#include "platform/win/settings_root.h"

using namespace platform::win;

namespace {

class Profile : public ::testing::Test {
 protected:
  kx::testing::ScopedSettingsRoot settings_{"root"};
  const std::filesystem::path root_ = settings_.path();
  void put(const std::string& name, const std::string& text) { std::ofstream(root_ / name, std::ios::binary) << text; }
  std::string get(const std::string& name) {
    std::ifstream in(root_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::string value(const char* s, const char* k, const char* def = "-", DWORD size = 256) {
    char buf[256];
    DWORD n = GetPrivateProfileStringA(s, k, def, buf, size, "kestrix32.ini");
    return std::string(buf, n);
  }
};

const char* kSample =
    "; settings of the shell\r\n"
    "[Vaultry]\r\n"
    "Library = \"C:\\lib\\library.gal\" \r\n"
    "#Name=hash key\r\n"
    "@At='single'\r\n"
    "Count=  42abc\r\n"
    "Neg=-7\r\n"
    "Empty=\r\n"
    "Bare\r\n"
    ";Hidden=1\r\n"
    "\r\n"
    "[IAC_deu]\r\n"
    "one=1\r\n"
    "two=2\r\n";

TEST_F(Profile, ReadsValuesWithThePlatformsRules) {
  put("kestrix32.ini", kSample);
  struct Case {
    const char* section;
    const char* key;
    std::string expected;
  } cases[] = {
      {"vaultry", "LIBRARY", "C:\\lib\\library.gal"},  // names without case, quotes and blanks trimmed
      {"Vaultry", "#Name", "hash key"},                // '#' starts a key, not a comment
      {"Vaultry", "@At", "single"},
      {"Vaultry", ";Hidden", "-"},  // ';' lines are comments
      {"Vaultry", "Empty", ""},
      {"Vaultry", "Bare", ""},
      {"Vaultry", "missing", "-"},
      {"Nowhere", "one", "-"},
  };
  for (const Case& c : cases) EXPECT_EQ(value(c.section, c.key), c.expected) << c.key;
  EXPECT_EQ(GetPrivateProfileIntA("Vaultry", "Count", 5, "kestrix32.ini"), 42u);
  EXPECT_EQ(GetPrivateProfileIntA("Vaultry", "Neg", 5, "kestrix32.ini"), static_cast<UINT>(-7));
  EXPECT_EQ(GetPrivateProfileIntA("Vaultry", "#Name", 5, "kestrix32.ini"), 0u);  // no leading digits
  EXPECT_EQ(GetPrivateProfileIntA("Vaultry", "Empty", 5, "kestrix32.ini"), 5u);
  EXPECT_EQ(GetPrivateProfileIntA("Vaultry", "missing", 5, "kestrix32.ini"), 5u);
  // Trailing blanks of the default go; a null default is "".
  EXPECT_EQ(value("x", "y", "def  "), "def");
  EXPECT_EQ(value("x", "y", nullptr), "");
}

TEST_F(Profile, ListsAreNulSeparatedAndCutToFit) {
  put("kestrix32.ini", kSample);
  char buf[64];
  DWORD n = GetPrivateProfileStringA(nullptr, nullptr, nullptr, buf, sizeof buf, "kestrix32.ini");
  EXPECT_EQ(std::string(buf, n + 1), std::string("Vaultry\0IAC_deu\0\0", 17));
  n = GetPrivateProfileStringA("iac_deu", nullptr, nullptr, buf, sizeof buf, "kestrix32.ini");
  EXPECT_EQ(std::string(buf, n + 1), std::string("one\0two\0\0", 9));
  n = GetPrivateProfileStringA("Vaultry", nullptr, nullptr, buf, sizeof buf, "kestrix32.ini");
  EXPECT_EQ(std::string(buf, n), std::string("Library\0#Name\0@At\0Count\0Neg\0Empty\0Bare\0", 39));
  // A list that does not fit is cut, still ends with two NULs, and gives size - 2.
  n = GetPrivateProfileStringA("IAC_deu", nullptr, nullptr, buf, 6, "kestrix32.ini");
  EXPECT_EQ(n, 4u);
  EXPECT_EQ(std::string(buf, 6), std::string("one\0\0\0", 6));
  n = GetPrivateProfileSectionA("IAC_deu", buf, sizeof buf, "kestrix32.ini");
  EXPECT_EQ(std::string(buf, n + 1), std::string("one=1\0two=2\0\0", 13));
  // A missing section is an empty list.
  n = GetPrivateProfileStringA("none", nullptr, nullptr, buf, sizeof buf, "kestrix32.ini");
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(buf[0], '\0');
  EXPECT_EQ(buf[1], '\0');
}

TEST_F(Profile, ValuesAreCutToTheBuffer) {
  put("kestrix32.ini", "[s]\nk=abcdef\n");
  EXPECT_EQ(value("s", "k", "", 4), "abc");  // size - 1 characters and the terminator
  EXPECT_EQ(value("s", "k", "", 7), "abcdef");
  char one[1] = {'x'};
  EXPECT_EQ(GetPrivateProfileStringA("s", "k", "", one, 1, "kestrix32.ini"), 0u);
  EXPECT_EQ(one[0], '\0');
}

TEST_F(Profile, WritesKeepTheRestOfTheFileByteForByte) {
  put("kestrix32.ini", kSample);
  ASSERT_TRUE(WritePrivateProfileStringA("VAULTRY", "count", "7", "kestrix32.ini"));
  std::string expected = kSample;
  expected.replace(expected.find("Count=  42abc"), 13, "Count=7");
  EXPECT_EQ(get("kestrix32.ini"), expected);

  // A new key goes after the section's last non-blank line, in the file's own line ending.
  ASSERT_TRUE(WritePrivateProfileStringA("Vaultry", "New", "v", "kestrix32.ini"));
  expected.insert(expected.find(";Hidden=1\r\n") + 11, "New=v\r\n");
  EXPECT_EQ(get("kestrix32.ini"), expected);

  ASSERT_TRUE(WritePrivateProfileStringA("Vaultry", "#name", nullptr, "kestrix32.ini"));
  expected.erase(expected.find("#Name=hash key\r\n"), 16);
  EXPECT_EQ(get("kestrix32.ini"), expected);

  ASSERT_TRUE(WritePrivateProfileStringA("Other", "a", "b", "kestrix32.ini"));
  expected += "[Other]\r\na=b\r\n";
  EXPECT_EQ(get("kestrix32.ini"), expected);

  // (section, no key) deletes the section with everything in it.
  ASSERT_TRUE(WritePrivateProfileStringA("iac_DEU", nullptr, nullptr, "kestrix32.ini"));
  expected.erase(expected.find("[IAC_deu]"), std::string("[IAC_deu]\r\none=1\r\ntwo=2\r\n").size());
  EXPECT_EQ(get("kestrix32.ini"), expected);
  EXPECT_EQ(value("IAC_deu", "one"), "-");
}

TEST_F(Profile, EditsAtTheEdgesOfTheFile) {
  struct Case {
    const char* before;
    const char* section;
    const char* key;
    const char* value;
    const char* after;
  } cases[] = {
      {"[s]\nk=1", "s", "n", "2", "[s]\nk=1\nn=2\n"},    // last line without a line break
      {"z\n[s\r\r", "s", "n", "2", "z\n[s\r\r\nn=2\n"},  // a lone CR ends no line: the header still needs a break
      {"[s]\n\n[t]\nx=1\n", "s", "n", "2", "[s]\nn=2\n\n[t]\nx=1\n"},  // blank line before the next section stays
      {"top=1\n[s]\nk=1\n", "s", "k", nullptr, "top=1\n[s]\n"},        // lines before any section are kept
      {"[s]\n  k = old ; note\n", "s", "K", "new", "[s]\n  k=new\n"},
      {"", "s", "k", "v", "[s]\nk=v\n"},
      {"[s]\nk=1\n", "s", "k", "1", "[s]\nk=1\n"},  // the same value: nothing written
  };
  for (const Case& c : cases) {
    put("edge.ini", c.before);
    ASSERT_TRUE(WritePrivateProfileStringA(c.section, c.key, c.value, "edge.ini")) << c.before;
    EXPECT_EQ(get("edge.ini"), c.after) << c.before;
  }
  put("edge.ini", "[s]\na=b=c\n");
  char buf[16];
  DWORD n = GetPrivateProfileStringA("s", "a", "", buf, sizeof buf, "edge.ini");
  EXPECT_EQ(std::string(buf, n), "b=c");
}

TEST_F(Profile, RefusesWritesThatWouldChangeTheStructure) {
  put("kestrix32.ini", "[s]\nk=1\n");
  EXPECT_FALSE(WritePrivateProfileStringA("s", "k", "1\n[evil]\nx=1", "kestrix32.ini"));
  EXPECT_FALSE(WritePrivateProfileStringA("s", "a=b", "1", "kestrix32.ini"));
  EXPECT_FALSE(WritePrivateProfileStringA("s]x", "a", "1", "kestrix32.ini"));
  EXPECT_FALSE(WritePrivateProfileStringA(nullptr, "a", "1", "kestrix32.ini"));
  EXPECT_EQ(get("kestrix32.ini"), "[s]\nk=1\n");
}

TEST_F(Profile, StructuresAreHexWithAChecksumAndRefusedWhenDamaged) {
  const std::uint8_t b[3] = {0x01, 0xAB, 0xFF};
  ASSERT_TRUE(WritePrivateProfileStructA("s", "block", b, 3, "kestrix32.ini"));
  EXPECT_EQ(get("kestrix32.ini"), "[s]\nblock=01ABFFAB\n");  // (1 + 0xAB + 0xFF) & 0xFF = 0xAB
  std::uint8_t back[3] = {};
  ASSERT_TRUE(GetPrivateProfileStructA("s", "block", back, 3, "kestrix32.ini"));
  EXPECT_EQ(std::vector<std::uint8_t>(back, back + 3), std::vector<std::uint8_t>(b, b + 3));
  for (const char* damaged : {"01ABFFAC", "01ABFF", "01AGFFAB", "01ABFFAB00"}) {
    put("kestrix32.ini", std::string("[s]\nblock=") + damaged + "\n");
    std::uint8_t out[3] = {7, 7, 7};
    EXPECT_FALSE(GetPrivateProfileStructA("s", "block", out, 3, "kestrix32.ini")) << damaged;
    EXPECT_EQ(out[0], 7) << damaged;
  }
  std::uint8_t out[3];
  EXPECT_FALSE(GetPrivateProfileStructA("s", "missing", out, 3, "kestrix32.ini"));
}

TEST_F(Profile, FileNamesIgnoreCaseAndNewFilesAreMade) {
  put("KESTRIX32.INI", "[S]\nK=upper\n");
  EXPECT_EQ(value("s", "k"), "upper");
  ASSERT_TRUE(WritePrivateProfileStringA("s", "k", "changed", "Kestrix32.Ini"));
  EXPECT_EQ(get("KESTRIX32.INI"), "[S]\nK=changed\n");
  EXPECT_FALSE(std::filesystem::exists(root_ / "Kestrix32.Ini"));
  ASSERT_TRUE(WritePrivateProfileStringA("n", "k", "v", "fresh.ini"));
  EXPECT_EQ(get("fresh.ini"), "[n]\nk=v\n");
  // No temporary files are left behind.
  int files = 0;
  for (auto& e : std::filesystem::directory_iterator(root_)) files += e.is_regular_file();
  EXPECT_EQ(files, 2);
}

TEST_F(Profile, WindowsDirectoryIsTheSettingsRoot) {
  char buf[512];
  UINT n = GetWindowsDirectoryA(buf, sizeof buf);
  EXPECT_EQ(std::string(buf, n), root_.string() + "/");
  EXPECT_EQ(GetWindowsDirectoryA(buf, 3), n + 1);  // too small: the size needed
  kx::testing::ScopedEnv root("KX_SETTINGS_ROOT", ""), xdg("XDG_CONFIG_HOME", "/xdg/home");
  EXPECT_EQ(settings_root(), "/xdg/home/kestrix/");
}

TEST_F(Profile, TwoProcessesWritingAtOnceLoseNothing) {
  put("kestrix32.ini", "; shared\n[Keep]\nx=1\n");
  constexpr int kKeys = 40;
  pid_t children[2];
  for (int c = 0; c < 2; ++c) {
    children[c] = fork();
    ASSERT_GE(children[c], 0);
    if (children[c] == 0) {
      bool ok = true;
      for (int i = 0; i < kKeys; ++i) {
        std::string key = "p" + std::to_string(c) + "_" + std::to_string(i);
        ok = WritePrivateProfileStringA(c == 0 ? "A" : "B", key.c_str(), std::to_string(i).c_str(), "kestrix32.ini") &&
             ok;
      }
      _exit(ok ? 0 : 1);
    }
  }
  for (pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  for (int c = 0; c < 2; ++c)
    for (int i = 0; i < kKeys; ++i) {
      std::string key = "p" + std::to_string(c) + "_" + std::to_string(i);
      EXPECT_EQ(value(c == 0 ? "A" : "B", key.c_str()), std::to_string(i)) << key;
    }
  EXPECT_EQ(get("kestrix32.ini").rfind("; shared\n[Keep]\nx=1\n", 0), 0u);
}

// A process reads and writes from the text it read or wrote last while the file is unchanged: whatever
// another process or program does to the file in between is seen by the next read, and kept by the next
// write.
TEST_F(Profile, ChangesByOthersBetweenCallsAreSeenAndKept) {
  struct Case {
    const char* what;
    std::function<void()> change;
  };
  const std::filesystem::path file = root_ / "kestrix32.ini";
  const Case cases[] = {
      {"another process writes a key",
       [&] {
         const pid_t child = fork();
         if (child == 0) _exit(WritePrivateProfileStringA("S", "k", "theirs", "kestrix32.ini") ? 0 : 1);
         int status = 0;
         waitpid(child, &status, 0);
         ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
       }},
      // Same size, same file: only the times tell.
      {"another program rewrites it in place",
       [&] {
         std::string text = get("kestrix32.ini");
         const std::size_t at = text.find("k=mine");
         ASSERT_NE(at, std::string::npos);
         text.replace(at, 6, "k=ours");
         std::fstream(file, std::ios::in | std::ios::out | std::ios::binary) << text;
       }},
      {"another program replaces it",
       [&] {
         std::string text = get("kestrix32.ini");
         text.replace(text.find("k=mine"), 6, "k=ours");
         std::ofstream(root_ / "new.ini", std::ios::binary) << text;
         std::filesystem::rename(root_ / "new.ini", file);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(file);
    ASSERT_TRUE(WritePrivateProfileStringA("S", "k", "mine", "kestrix32.ini"));
    ASSERT_TRUE(WritePrivateProfileStringA("S", "other", "1", "kestrix32.ini"));
    ASSERT_EQ(value("S", "k"), "mine");
    c.change();
    const std::string now = value("S", "k");
    EXPECT_NE(now, "mine");
    ASSERT_TRUE(WritePrivateProfileStringA("S", "more", "2", "kestrix32.ini"));
    EXPECT_EQ(value("S", "k"), now);
    EXPECT_EQ(get("kestrix32.ini"), "[S]\nk=" + now + "\nother=1\nmore=2\n");
  }
}

}  // namespace

// The writes of a batch (a program's exit) reach the file in one replacement at its end: meanwhile the file
// is as it was and this process reads the batch's values; another process that writes waits for the batch
// and loses nothing; edits that come back to the file's text write nothing.
TEST_F(Profile, AWriteBatchReplacesTheFileOnceAtItsEnd) {
  const std::string before = "; shared\n[Keep]\nx=1\n[Recent]\nFile1=a\n";
  put("kestrix32.ini", before);
  auto inode = [&] {
    struct stat st {};
    return ::stat((root_ / "kestrix32.ini").c_str(), &st) == 0 ? st.st_ino : ino_t{0};
  };
  // The other process starts before the batch and writes once told to.
  int go[2];
  ASSERT_EQ(::pipe(go), 0);
  const pid_t other = fork();
  ASSERT_GE(other, 0);
  if (other == 0) {
    char c = 0;
    ::close(go[1]);
    _exit(::read(go[0], &c, 1) == 1 && WritePrivateProfileStringA("Theirs", "t", "2", "kestrix32.ini") ? 0 : 1);
  }
  ::close(go[0]);
  {
    ProfileWriteBatch batch;
    for (int i = 0; i < 20; ++i)
      ASSERT_TRUE(WritePrivateProfileStringA("Exit", ("k" + std::to_string(i)).c_str(), "1", "KESTRIX32.INI"));
    EXPECT_EQ(get("kestrix32.ini"), before);
    EXPECT_EQ(value("Exit", "k7"), "1");
    ASSERT_EQ(::write(go[1], "x", 1), 1);
    ::usleep(200000);
    EXPECT_EQ(get("kestrix32.ini"), before);  // the other process waits for the batch
    EXPECT_TRUE(batch.commit());
  }
  ::close(go[1]);
  int status = 0;
  waitpid(other, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const std::string after = get("kestrix32.ini");
  EXPECT_EQ(after.rfind(before, 0), 0u) << after;
  EXPECT_NE(after.find("[Exit]\nk0=1\n"), std::string::npos) << after;
  EXPECT_NE(after.find("k19=1\n"), std::string::npos) << after;
  EXPECT_NE(after.find("[Theirs]\nt=2\n"), std::string::npos) << after;

  // A section deleted and written again as it was: the file is not replaced.
  const ino_t kept = inode();
  {
    ProfileWriteBatch batch;
    ASSERT_TRUE(WritePrivateProfileStringA("Theirs", nullptr, nullptr, "kestrix32.ini"));
    ASSERT_TRUE(WritePrivateProfileStringA("Theirs", "t", "2", "kestrix32.ini"));
  }
  EXPECT_EQ(get("kestrix32.ini"), after);
  EXPECT_EQ(inode(), kept);
}
