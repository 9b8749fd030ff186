// The library driven from an outside host program (hosts/shellhost), as the product family uses it.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/testing/scoped_env.h"
#include "platform/testing/test_support.h"
#include "shell/shellcfg/core/font_spec.h"
#include "shell/shellcfg/core/product_info.h"

namespace {

namespace fs = std::filesystem;

// The rest of the first output line that starts with `key` and a blank.
std::string field(const std::string& output, const std::string& key) {
  // The key may contain blanks itself, as "splash closed" does. Without a matching line the result
  // is empty, which the callers' checks then report.
  std::istringstream in(output);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key + " ", 0) == 0) return line.substr(key.size() + 1);
  return {};
}

// Turns pairs of hex digits into bytes, so "f6ff" gives 0xF6 and 0xFF. A single digit left at the
// end is ignored.
std::vector<std::uint8_t> unhex(const std::string& s) {
  std::vector<std::uint8_t> out;
  for (std::size_t i = 0; i + 1 < s.size(); i += 2)
    out.push_back(static_cast<std::uint8_t>(std::stoi(s.substr(i, 2), nullptr, 16)));
  return out;
}

TEST(Shellhost, InfoOfTheHostsOwnVersionBlock) {
  const auto r = kx::testing::run({KX_SHELLHOST, "info"});
  ASSERT_EQ(r.status, 0) << r.output;
  // The host prints the call's result before the data: the length 5, then the name, which is IAC_E
  // for language 1033.
  EXPECT_EQ(field(r.output, "section"), "5 IAC_E");
  shellcfg::ProductInfoRecord expect;
  expect.description = "Kestrix Shell Host";
  expect.file_version = "1.2.3.4";
  expect.legal_notice = "Copyright 2026 Kestrix Software";
  expect.font = shellcfg::font_from_spec("MS Sans Serif, 8, 34, N, 0", 96);
  expect.file_version_ms = 0x00010002;
  expect.file_version_ls = 0x00030004;
  expect.language = 1033;
  expect.code_page = 1252;
  expect.section = "ShellHost";
  expect.product_number = 7;
  const std::string record = field(r.output, "record");
  // The leading 1 is the call's result; the bytes follow in hex. This must hold before the prefix
  // is cut off below, since substr throws when the string is too short.
  ASSERT_EQ(record.substr(0, 2), "1 ");
  EXPECT_EQ(unhex(record.substr(2)), shellcfg::encode_product_info(expect));
  const std::string font = field(r.output, "font");
  ASSERT_EQ(font.substr(0, 3), "60 ");
  // -10 is 0xFFFFFFF6, and its lowest byte comes first in the record.
  EXPECT_EQ(font.substr(3, 8), "f6ffffff");  // height -10
  // The text has 18 characters; the count includes the terminator.
  EXPECT_EQ(field(r.output, "FileDescription"), "19 Kestrix Shell Host");
  EXPECT_EQ(field(r.output, "ProductID"), "7");
}

TEST(Shellhost, MenuStartsAProgramFromItsOwnFolder) {
  kx::testing::ScopedSettingsRoot settings("host-root");
  const fs::path root = settings.path();
  const fs::path dir = root / "My Programs" / "Movie Tool";
  fs::create_directories(dir);
  const fs::path program = dir / "movie tool";
  std::ofstream(program) << "#!/bin/sh\npwd > started.txt\n";
  fs::permissions(program, fs::perms::owner_all);
  // Both entries name the same program, but the second carries the host's own window class and
  // must therefore be missing from the menu.
  std::ofstream(root / "kestrix32.ini") << "[IAC_E]\nMovie Tool=" << program.string() << "|MovieClass|x|y\n"
                                        << "Shell Host=" << program.string() << "|KestrixShellHost|x|y\n";
  const auto r = kx::testing::run({KX_SHELLHOST, "menu", "--exec", "1"});
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("menubar [&File] [&Switch]"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("item &1 Movie Tool | Run the Movie Tool program."), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("Shell Host |"), std::string::npos);  // the host does not list itself
  const fs::path marker = dir / "started.txt";
  // The started program runs on its own and may finish after the host has, so the marker is
  // awaited for up to 100 * 20 ms = 2 s.
  for (int i = 0; i < 100 && !fs::exists(marker); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::ifstream in(marker);
  std::string cwd;
  std::getline(in, cwd);
  EXPECT_EQ(cwd, dir.string());
}

// A number without an item is refused with the count the menu has, before anything is chosen.
TEST(Shellhost, MenuRefusesANumberWithoutAnItem) {
  kx::testing::ScopedSettingsRoot settings("host-items");
  const fs::path root = settings.path();
  // Beta Tool must become item 1 and zeta Tool item 2: the order follows the names, not the lines
  // of the file or the window classes.
  std::ofstream(root / "kestrix32.ini") << "[IAC_E]\nzeta Tool=/bin/true|AlphaClass|x|y\n"
                                        << "#Beta Tool=/bin/true|BetaClass|x|y\n";
  // Items count from 1, so with two of them 3 is the first number past the end and 0 lies below
  // the start. The last number is far beyond any menu.
  for (const char* n : {"3", "0", "999999999"}) {
    const auto r = kx::testing::run({KX_SHELLHOST, "menu", "--exec", n});
    EXPECT_EQ(r.status, 1) << n << "\n" << r.output;
    EXPECT_NE(r.output.find("item &2 zeta Tool |"), std::string::npos) << r.output;
    EXPECT_NE(
        r.output.find(std::string("shellhost: --exec ") + n + ": the Switch menu has no such item (it has 2 items)"),
        std::string::npos)
        << r.output;
    // The number must be refused by the host itself, before it reaches a toolkit check that would
    // print an assertion.
    EXPECT_EQ(r.output.find("assert"), std::string::npos) << r.output;
  }
}

// The host is a separate process that the fake clock cannot reach, so this test takes five real
// seconds.
TEST(Shellhost, SplashClosesItselfAfterFiveSeconds) {
  const auto r = kx::testing::run({KX_SHELLHOST, "splash"});
  ASSERT_EQ(r.status, 0) << r.output;
  const std::string closed = field(r.output, "splash closed");
  // stol throws on an empty string, so a missing line must stop the test here, with the output
  // shown.
  ASSERT_FALSE(closed.empty()) << r.output;
  const long ms = std::stol(closed);
  EXPECT_GE(ms, 5000);
  EXPECT_LT(ms, 10000);  // room for a loaded machine
}

TEST(Shellhost, AboutBoxAndAgreementShowTheirTexts) {
  auto r = kx::testing::run({KX_SHELLHOST, "about", "800"});
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("title Kestrix Shell Host"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("control 30 Kestrix Shell Host, Version 1.2.3.4"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("control 34 Copyright 2026 Kestrix Software"), std::string::npos);
  EXPECT_NE(r.output.find("control 35 All Rights Reserved."), std::string::npos);

  r = kx::testing::run({KX_SHELLHOST, "agreement", "800"});
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("title Clipworks"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("control 36 CLIPWORKS SOFTWARE LICENSE AGREEMENT"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("control 1 &Agree"), std::string::npos);
  // The dialog ends with 2, the answer of Cancel, and not with 1, which would mean that the
  // agreement was accepted.
  EXPECT_NE(r.output.find("result 2"), std::string::npos);
}

}  // namespace
