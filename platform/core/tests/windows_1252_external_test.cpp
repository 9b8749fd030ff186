#include <gtest/gtest.h>

#include <sstream>

#include "platform/core/windows_1252.h"
#include "platform/testing/test_support.h"

// Our table against Python's codec, byte by byte ("-" where the code page has no character).
TEST(Windows1252External, TableMatchesPythonsCodec) {
  const auto r = kx::testing::run({"python3", "-c",
                                   "for b in range(256):\n"
                                   "  try: print(ord(bytes([b]).decode('cp1252')))\n"
                                   "  except UnicodeDecodeError: print('-')\n"});
  ASSERT_EQ(r.status, 0) << r.output;
  std::istringstream lines(r.output);
  std::string line;
  for (int b = 0; b < 256; ++b) {
    ASSERT_TRUE(std::getline(lines, line));
    auto cp = platform::core::cp1252_to_unicode(static_cast<unsigned char>(b));
    EXPECT_EQ(cp ? std::to_string(static_cast<unsigned>(*cp)) : "-", line) << "byte " << b;
  }
}

// Our letter case against Python's: a letter folds to its small letter when the code page holds both.
TEST(Windows1252External, FoldedLettersMatchPythonsLowerCase) {
  const auto r = kx::testing::run({"python3", "-c",
                                   "for b in range(256):\n"
                                   "  try: c = bytes([b]).decode('cp1252')\n"
                                   "  except UnicodeDecodeError: print('-'); continue\n"
                                   "  l = c.lower()\n"
                                   "  try: l.encode('cp1252'); print(ord(l))\n"
                                   "  except UnicodeEncodeError: print(ord(c))\n"});
  ASSERT_EQ(r.status, 0) << r.output;
  std::istringstream lines(r.output);
  std::string line;
  for (int b = 0; b < 256; ++b) {
    ASSERT_TRUE(std::getline(lines, line));
    auto cp = platform::core::cp1252_to_unicode(static_cast<unsigned char>(b));
    EXPECT_EQ(cp ? std::to_string(static_cast<unsigned>(platform::core::cp1252_fold_case(*cp))) : "-", line)
        << "byte " << b;
  }
}
