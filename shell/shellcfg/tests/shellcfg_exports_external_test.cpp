// nm -D of the library lists exactly its entry points and the ordinal table.
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "platform/testing/test_support.h"

TEST(ShellcfgExports, DynamicSymbolsAreExactlyTheEntryPoints) {
  const auto r = kx::testing::run({"nm", "-D", "--defined-only", KX_SHELLCFG_LIBRARY});
  ASSERT_EQ(r.status, 0) << r.output;
  std::set<std::string> names;
  // Each line of nm for a defined symbol has three fields, address, type and name, so reading by
  // threes stays in step.
  std::istringstream in(r.output);
  std::string address, type, name;
  while (in >> address >> type >> name) names.insert(name);
  const std::set<std::string> expect = {"klcGetVERSIONINFO",   "klcGetInfo",         "klcAppendPalsMenu",
                                        "cfgDrawMenuHookProc", "klcPalsExec",        "klcDispLogo",
                                        "LogoWndProc",         "klcAboutPals",       "klcGetHint",
                                        "AgreementDlgProc",    "EditStreamCallback", "kx_ordinal_table"};
  // Comparing whole sets fails on an extra symbol as well as on a missing one, and the order of
  // nm's lines does not matter.
  EXPECT_EQ(names, expect);
}
