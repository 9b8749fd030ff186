// Built into every test program: whatever the machine's locale, a test sees the C locale and no chosen
// interface language, so texts, number formats and the plug-ins' string tables are the same everywhere. A
// test of another language asks for it (KX_UI_LANGUAGE, or a locale it sets itself); the fonts are pinned
// the same way by the test font set.
#include <cstdlib>

namespace {

const bool g_pinned = [] {
  ::setenv("LC_ALL", "C.UTF-8", 1);
  ::setenv("LANG", "C.UTF-8", 1);
  ::unsetenv("LC_MESSAGES");
  ::unsetenv("LANGUAGE");
  ::unsetenv("KX_UI_LANGUAGE");
  return true;
}();

}  // namespace
