// A module for the module-service tests: two named entry points, an ordinal table and its own path.
#include <cstring>

#include "platform/win/module_services.h"

extern "C" __attribute__((visibility("default"))) int test_add(int a, int b) { return a + b; }
extern "C" __attribute__((visibility("default"))) int test_twice(int a) { return 2 * a; }
// Copies the module's own file name as the module sees it.
extern "C" __attribute__((visibility("default"))) int test_own_path(char* buffer, int size) {
  return static_cast<int>(platform::win::GetModuleFileNameA(KX_THIS_MODULE, buffer, static_cast<DWORD>(size)));
}

KX_ORDINAL_TABLE({1, "test_add", KX_ORDINAL_FN(test_add)}, {2, "test_twice", KX_ORDINAL_FN(test_twice)},
                 {7, "test_own_path", KX_ORDINAL_FN(test_own_path)});
