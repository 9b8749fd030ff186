/*
 * Looks up the same table under changing values of KX_UI_LANGUAGE, which works because the
 * language is chosen at each lookup, not once for the process.
 */
#include "platform/win/resource_strings.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace platform::win;

namespace {

// Both languages have their own id 1, so this one would surface only if names were searched first.
constexpr StringEntry kNames[] = {{1, "not taken"}, {13, "KESTRIX32.INI"}};
constexpr StringEntry kGerman[] = {{1, "Palette laden"}, {7, "läßt"}};
constexpr StringEntry kFrench[] = {{1, "Charger la palette"}};
constexpr StringLanguage kLanguages[] = {{"de", kGerman, kNames}, {"fr", kFrench, kNames}};
const StringTable kStrings{kLanguages};

struct Page {
  const char* load;
};
constexpr Page kGermanPage{"&Laden..."}, kFrenchPage{"&Charger..."};
constexpr LanguageTexts<Page> kPages[] = {{"de", &kGermanPage}, {"fr", &kFrenchPage}};

TEST(ResourceStrings, ChosenByLanguageWithFallbackAndSafeCuts) {
  setenv("KX_UI_LANGUAGE", "fr_FR.UTF-8", 1);
  EXPECT_EQ(kStrings.text(1), "Charger la palette");
  EXPECT_EQ(kStrings.text(7), "");                // missing in the chosen language
  EXPECT_EQ(kStrings.text(13), "KESTRIX32.INI");  // a name, alike in every language
  EXPECT_STREQ(chosen_texts(kStrings, kPages).load, "&Charger...");
  setenv("KX_UI_LANGUAGE", "ja", 1);
  EXPECT_EQ(kStrings.text(1), "Palette laden");  // the module's first language, before the names
  EXPECT_STREQ(chosen_texts(kStrings, kPages).load, "&Laden...");
  char buf[4];
  // "läßt" takes six bytes in UTF-8; a buffer of four holds three and the terminator, exactly "l"
  // and the two-byte "ä".
  EXPECT_EQ(kStrings.load(7, buf, sizeof buf), 3);
  EXPECT_STREQ(buf, "l\xC3\xA4");
  EXPECT_EQ(kStrings.load(7, buf, 3), 1);  // no half of "ä" at the cut
  EXPECT_STREQ(buf, "l");
  // An unknown id still writes the terminator, or the "l" from before would remain.
  EXPECT_EQ(kStrings.load(99, buf, sizeof buf), 0);
  EXPECT_STREQ(buf, "");
  unsetenv("KX_UI_LANGUAGE");
}

}  // namespace
