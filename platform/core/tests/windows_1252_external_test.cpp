#include <gtest/gtest.h>

#include <sstream>

#include "platform/core/windows_1252.h"
#include "platform/testing/test_support.h"

namespace {

// Python's answer for every byte of the code page, one line each: `per_char` prints for the character c
// ("-" is printed for the bytes the code page leaves undefined).
std::vector<std::string> python_per_byte(const std::string& per_char) {
  const auto r = kx::testing::run({"python3", "-c",
                                   "for b in range(256):\n"
                                   "  try: c = bytes([b]).decode('cp1252')\n"
                                   "  except UnicodeDecodeError: print('-'); continue\n" +
                                       per_char});
  EXPECT_EQ(r.status, 0) << r.output;
  std::vector<std::string> lines;
  std::istringstream in(r.output);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  EXPECT_EQ(lines.size(), 256u) << r.output;
  lines.resize(256);
  return lines;
}

}  // namespace

// Our table against Python's codec, byte by byte ("-" where the code page has no character).
TEST(Windows1252External, TableMatchesPythonsCodec) {
  const std::vector<std::string> lines = python_per_byte("  print(ord(c))\n");
  for (int b = 0; b < 256; ++b) {
    auto cp = platform::core::cp1252_to_unicode(static_cast<unsigned char>(b));
    EXPECT_EQ(cp ? std::to_string(static_cast<unsigned>(*cp)) : "-", lines[static_cast<std::size_t>(b)])
        << "byte " << b;
  }
}

// Our letter case against Python's: a letter folds to its small letter when the code page holds both.
TEST(Windows1252External, FoldedLettersMatchPythonsLowerCase) {
  const std::vector<std::string> lines = python_per_byte(
      "  l = c.lower()\n"
      "  try: l.encode('cp1252'); print(ord(l))\n"
      "  except UnicodeEncodeError: print(ord(c))\n");
  for (int b = 0; b < 256; ++b) {
    auto cp = platform::core::cp1252_to_unicode(static_cast<unsigned char>(b));
    EXPECT_EQ(cp ? std::to_string(static_cast<unsigned>(platform::core::cp1252_fold_case(*cp))) : "-",
              lines[static_cast<std::size_t>(b)])
        << "byte " << b;
  }
}
