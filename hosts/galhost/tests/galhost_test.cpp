#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "hosts/galhost/tests/galhost_fixture.h"
#include "platform/testing/scoped_env.h"

using galhost_test::Environment;
using galhost_test::file_bytes;
using galhost_test::joined;
using galhost_test::run_galhost;
using galhost_test::ServingHost;

namespace {

bool has_line(const std::vector<std::string>& lines, const std::string& start) {
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(start, 0) == 0; });
}

std::string library_path(const Environment& env) {
  auto r = run_galhost(env, {"library-path"});
  return r.lines.empty() ? std::string() : r.lines[0].substr(std::string("library-path ").size());
}

}  // namespace

TEST(GalhostCommands, ScriptBuildsListsSortsAndMovesThenReopens) {
  Environment env;
  const std::string file = (env.settings / "s.gal").string(), script = (env.settings / "s.txt").string();
  FILE* f = std::fopen(script.c_str(), "w");
  std::fputs(
      "# a small gallery\n"
      "create Shelf \"",
      f);
  std::fputs(file.c_str(), f);
  std::fputs(
      "\"\nadd A c\nadd A a\nadd A \"b b\" desc=\"two words\"\nsort A 0\nmkdir B\\C\n"
      "copy A 2 B\\C\nmovedir B A\nremove A 0\nlist\n",
      f);
  std::fclose(f);
  auto r = run_galhost(env, {"--script", script});
  ASSERT_EQ(r.status, 0) << joined(r.lines);
  auto again = run_galhost(env, {"open", file, ";", "list"});
  ASSERT_EQ(again.status, 0) << joined(again.lines);
  std::vector<std::string> items;
  for (const auto& l : again.lines)
    if (l.rfind("item ", 0) == 0) items.push_back(l.substr(0, l.find(" type=")));
  // Sorted a, "b b", c (numbers 1, 2, 0); then c removed; the copy sits in the moved folder.
  EXPECT_EQ(items, (std::vector<std::string>{"item \\A 1 name=\"a\"", "item \\A 2 name=\"b b\"",
                                             "item \\A\\B\\C 0 name=\"b b\""}))
      << joined(again.lines);
  EXPECT_EQ(run_galhost(env, {"open", file, ";", "movedir", "A", "A\\B"}).status, 1);  // not into itself
  EXPECT_EQ(run_galhost(env, {"open", file, ";", "nonsense"}).status, 1);
}

TEST(GalhostTwoHosts, SecondOpenOfAFileInUseFailsWithTheErrorRecord) {
  Environment env;
  const std::string file = (env.settings / "busy.gal").string();
  ASSERT_EQ(run_galhost(env, {"create", "Busy", file}).status, 0);
  ServingHost a(env);
  ASSERT_TRUE(has_line(a.ask("open " + file), "gallery "));
  ASSERT_EQ(a.ask("hold"), (std::vector<std::string>{"ok"}));

  auto second = run_galhost(env, {"open", file});
  EXPECT_EQ(second.status, 1);
  EXPECT_TRUE(has_line(second.lines, "error open failed: error 4003 flag 2 module 1500")) << joined(second.lines);

  ASSERT_EQ(a.ask("release"), (std::vector<std::string>{"ok"}));
  EXPECT_EQ(run_galhost(env, {"open", file}).status, 0);
}

TEST(GalhostTwoHosts, LibraryWillUpdateMakesTheOtherHostWriteItsStateFirst) {
  Environment env;
  const std::string lib = library_path(env);
  ASSERT_FALSE(lib.empty());
  ASSERT_EQ(run_galhost(env, {"library", ";", "mkdir", "Music"}).status, 0);

  ServingHost b(env);
  ASSERT_TRUE(has_line(b.ask("open " + lib), "gallery "));
  ASSERT_EQ(b.ask("add Music song batch"), (std::vector<std::string>{"item 0"}));  // in memory only
  EXPECT_FALSE(has_line(run_galhost(env, {"open", lib, ";", "list", "Music"}).lines, "item \\Music 0"));

  // Opening the library announces it first: the other host writes what it holds, then the file is read.
  auto r = run_galhost(env, {"library", ";", "list", "Music"});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(has_line(r.lines, "item \\Music 0 name=\"song\"")) << joined(r.lines);
  EXPECT_NE(b.await("notify \"Treasure Window Library Will Update\" value=0"), "") << joined(b.skipped);
}

TEST(GalhostTwoHosts, FileUpdateMakesTheOtherHostReloadAndKeepItsFolder) {
  Environment env;
  const std::string lib = library_path(env);
  ASSERT_EQ(run_galhost(env, {"library", ";", "mkdir", "X\\Y", ";", "mkdir", "Z"}).status, 0);

  ServingHost b(env);
  ASSERT_TRUE(has_line(b.ask("open " + lib), "gallery "));
  ASSERT_EQ(b.ask("select X\\Y"), (std::vector<std::string>{"ok"}));
  ASSERT_EQ(b.ask("current"), (std::vector<std::string>{"current \\X\\Y"}));

  auto r = run_galhost(env, {"open", lib, ";", "add", "X\\Y", "fresh"});
  ASSERT_EQ(r.status, 0) << joined(r.lines);
  EXPECT_NE(b.await("notify \"Treasure Window File Update\""), "") << joined(b.skipped);
  EXPECT_EQ(b.ask("current"), (std::vector<std::string>{"current \\X\\Y"}));
  EXPECT_TRUE(has_line(b.ask("list X\\Y"), "item \\X\\Y 0 name=\"fresh\""));
}

namespace {

// A 24-bit BMP file with a gradient, as a host's thumbnail would be.
void write_bmp(const std::string& path, int w, int h) {
  const int stride = (w * 3 + 3) & ~3;
  std::vector<std::uint8_t> b;
  auto u16 = [&](unsigned v) { b.push_back(v & 0xFF), b.push_back(v >> 8 & 0xFF); };
  auto u32 = [&](unsigned v) { u16(v & 0xFFFF), u16(v >> 16); };
  b.push_back('B'), b.push_back('M');
  u32(54 + stride * h), u32(0), u32(54);
  u32(40), u32(w), u32(h), u16(1), u16(24), u32(0), u32(stride * h), u32(2835), u32(2835), u32(0), u32(0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < stride; ++x) b.push_back(static_cast<std::uint8_t>(x < w * 3 ? (x * 5 + y * 3) & 0xFF : 0));
  FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(b.data(), 1, b.size(), f);
  std::fclose(f);
}

}  // namespace

TEST(GalhostCommands, UnsavedItemsReachTheFileWhenTheHostEnds) {
  // At the end of the process the document's galleries write what they hold, through the scratch buffer
  // of the compressor, which must still exist then.
  Environment env;
  const std::string file = (env.settings / "late.gal").string(), bmp = (env.settings / "t.bmp").string();
  write_bmp(bmp, 40, 30);
  ASSERT_EQ(run_galhost(env, {"create", "Late", file, ";", "add", "A", "early"}).status, 0);
  // The first add saves (the scratch buffer is in use before the end), the second stays in memory.
  auto r = run_galhost(env, {"open", file, ";", "add", "A", "saved", "thumb=" + bmp, ";", "add", "A", "late",
                             "thumb=" + bmp, "film=" + bmp + "," + bmp, "batch"});
  ASSERT_EQ(r.status, 0) << joined(r.lines);
  auto back = run_galhost(env, {"open", file, ";", "list", "A"});
  const std::string dib = std::to_string(40 + 120 * 30);
  EXPECT_TRUE(has_line(back.lines, "item \\A 2 name=\"late\" type=0x1 id=0 thumb=" + dib +
                                       " bb=0 film=" + std::to_string(2 * (40 + 120 * 30)) + "/" + dib))
      << joined(back.lines);
}

TEST(GalhostTwoHosts, AHostThatReadItemsLetsTheOtherOpenTheFile) {
  Environment env;
  const std::string file = (env.settings / "shared.gal").string();
  ASSERT_EQ(run_galhost(env, {"create", "Shared", file, ";", "add", "A", "x"}).status, 0);
  ServingHost a(env);
  ASSERT_TRUE(has_line(a.ask("open " + file), "gallery "));
  ASSERT_TRUE(has_line(a.ask("show A 0"), "name=\"x\""));  // reads the item's body from the file
  EXPECT_EQ(run_galhost(env, {"open", file, ";", "list"}).status, 0);
}

TEST(GalhostCommands, AFolderAdoptsTheTypeOfAnItemAddedToItAndKeepsItInTheFile) {
  Environment env;
  const std::string file = (env.settings / "adopt.gal").string();
  ASSERT_EQ(
      run_galhost(env, {"create", "Types", file, "0", "0x9DAE2", "0", ";", "add", "New\\Sub", "pic", "type=4"}).status,
      0);
  auto r = run_galhost(env, {"open", file, ";", "list"});
  ASSERT_EQ(r.status, 0) << joined(r.lines);
  // The folder made on the way holds nothing and adopts nothing; the one that holds the item adopts its type.
  EXPECT_TRUE(has_line(r.lines, "folder \\New name=\"New\" adopt=0x0 ")) << joined(r.lines);
  EXPECT_TRUE(has_line(r.lines, "folder \\New\\Sub name=\"Sub\" adopt=0x4 ")) << joined(r.lines);
}

// The gallery keeps its texts in code page 1252: a text with a character outside it fails the command with
// a message that names the character, and nothing is stored for it.
TEST(GalhostCommands, TextsTheCodePageCannotHoldFailTheCommandAndAreNotStored) {
  Environment env;
  const std::string file = (env.settings / "texts.gal").string();
  ASSERT_EQ(run_galhost(env, {"create", "Texts", file, ";", "add", "A", "Zo\xC3\xAB", "desc=\xE2\x82\xAC 5"}).status,
            0);
  const std::string east = "Zo\xC3\xAB \xE6\x9D\xB1\xE4\xBA\xAC \xE2\x82\xAC";  // Zoë 東京 €
  struct Case {
    std::vector<std::string> command;
    const char* what;
  } cases[] = {
      {{"add", "A", "t", "desc=" + east}, "desc"},
      {{"add", "A", "t", "annot=" + east}, "annot"},
      {{"add", "A", east}, "the name"},
      {{"add", east, "t"}, "the folder"},
      {{"mkdir", east}, "the folder"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"open", file, ";"};
    args.insert(args.end(), c.command.begin(), c.command.end());
    const auto r = run_galhost(env, args);
    EXPECT_EQ(r.status, 1) << joined(r.lines);
    EXPECT_TRUE(has_line(r.lines, std::string("error the character \"\xE6\x9D\xB1\" of ") + c.what +
                                      " cannot be stored: a gallery keeps its texts in code page 1252"))
        << joined(r.lines);
  }
  EXPECT_EQ(run_galhost(env, {"create", east, (env.settings / "other.gal").string()}).status, 1);
  const auto r = run_galhost(env, {"open", file, ";", "list"});
  ASSERT_EQ(r.status, 0) << joined(r.lines);
  EXPECT_TRUE(has_line(r.lines, "item \\A 0 name=\"Zo\xC3\xAB\"")) << joined(r.lines);
  EXPECT_FALSE(has_line(r.lines, "item \\A 1")) << joined(r.lines);
  EXPECT_EQ(
      std::count_if(r.lines.begin(), r.lines.end(), [](const std::string& l) { return l.rfind("folder ", 0) == 0; }),
      2)
      << joined(r.lines);  // the root and A
}

// What offer refuses before any window shows, each said on one line, with nothing stored: its words, texts
// the gallery cannot keep, a picture that does not read, and no display to show the dialog on.
TEST(GalhostCommands, OfferRefusesWhatItCannotHandOverAndStoresNothing) {
  Environment env;
  const std::string missing = (env.settings / "missing.bmp").string();
  const struct {
    std::vector<std::string> words;
    std::string said;
  } cases[] = {
      {{"offer"}, "error usage: offer [at=FOLDER] NAME"},
      {{"offer", "desc=first"}, "error usage: offer [at=FOLDER] NAME"},
      {{"offer", "sunset", "colour=red"}, "error unknown option colour"},
      {{"offer", "\xE6\x9D\xB1"}, "error the character \"\xE6\x9D\xB1\" of the name cannot be stored"},
      {{"offer", "at=\xE2\x98\x83", "sunset"}, "error the character \"\xE2\x98\x83\" of the folder cannot be stored"},
      {{"offer", "sunset", "thumb=" + missing}, "error Unable to open file " + missing},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(joined(c.words));
    const auto r = run_galhost(env, c.words);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(has_line(r.lines, c.said)) << joined(r.lines);
  }
  {
    kx::testing::ScopedEnv no_display("DISPLAY", std::nullopt);
    kx::testing::ScopedEnv no_wayland("WAYLAND_DISPLAY", std::nullopt);
    const auto r = run_galhost(env, {"offer", "sunset"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(has_line(r.lines, "error cannot start the window toolkit")) << joined(r.lines);
  }
  EXPECT_FALSE(std::filesystem::exists(library_path(env)));
}
