// Every byte galhost writes into a gallery file was set, and every read stays inside its blocks: an item
// whose thumbnail and film frames have rows that need padding (25 x 19 pixels) added, listed, shown and
// copied, under Memcheck.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "hosts/galhost/tests/galhost_fixture.h"
#include "platform/testing/memcheck.h"

using galhost_test::Environment;
using galhost_test::joined;
using galhost_test::run_galhost;

// Writes a bitmap and a noise file, then has a single galhost process under Memcheck create a
// gallery and add, list, show and copy one item. A second, plain run opens the saved gallery, so
// the copy is checked as read back from disk and not from the first process's memory. Where
// valgrind cannot run, the test is skipped.
TEST(GalhostMemcheck, AddListShowAndCopyUseOnlySetBytes) {
  if (!kx::testing::memcheck_usable()) GTEST_SKIP() << "valgrind cannot run this build's programs (or is missing)";
  Environment env;
  const std::string bmp = (env.settings / "odd.bmp").string(), file = (env.settings / "odd.gal").string();
  {
    // 25 x 19, 24 bits: rows of 75 bytes padded to 76.
    std::vector<std::uint8_t> b(54 + 76 * 19, 0x5A);
    // Offset and value pairs, each stored as four bytes, that together overwrite bytes 2 to 53 of
    // the 0x5A fill. The entry at 26 packs two 16-bit fields: 1 plane in the low half, 24 bits per
    // pixel in the high half.
    const std::uint32_t fields[][2] = {{2, static_cast<std::uint32_t>(b.size())},
                                       {6, 0},
                                       {10, 54},
                                       {14, 40},
                                       {18, 25},
                                       {22, 19},
                                       {26, 1 | 24 << 16},
                                       {30, 0},
                                       {34, 76 * 19},
                                       {38, 0},
                                       {42, 0},
                                       {46, 0},
                                       {50, 0}};
    // Low byte first, as BMP needs: the file size 1498 (0x5DA) becomes DA 05 00 00.
    for (const auto& [at, v] : fields)
      for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    b[0] = 'B', b[1] = 'M';
    // The temporary stream closes at the end of this statement, so the file is complete before
    // galhost reads it.
    std::ofstream(bmp, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
  }
  galhost_test::write_noise((env.settings / "box.bin").string(), 70000);  // two chunks
  // Takes 60 seconds instead of the default 30, as Memcheck slows the program a lot.
  const auto r = run_galhost(env,
                             {"create",
                              "Odd",
                              file,
                              ";",
                              "add",
                              "A",
                              "odd",
                              "thumb=" + bmp,
                              "blackbox=" + (env.settings / "box.bin").string(),
                              "film=" + bmp + "," + bmp,
                              ";",
                              "list",
                              ";",
                              "show",
                              "A",
                              "0",
                              ";",
                              "copy",
                              "A",
                              "0",
                              "B"},
                             std::chrono::seconds(60), kx::testing::memcheck_command());
  EXPECT_EQ(r.status, 0) << joined(r.lines);
  const auto listed = run_galhost(env, {"open", file, ";", "list"});
  // 1484 is the 40-byte header plus 76 * 19 = 1444 bytes of padded rows; the film names the bitmap
  // twice, hence 2968.
  EXPECT_NE(joined(listed.lines).find("item \\B 0 name=\"odd\" type=0x1 id=0 thumb=1484 bb=70000 film=2968/1484"),
            std::string::npos)
      << joined(listed.lines);
}
