// The one table of {ordinal, name, function} that every shared library of the system exports beside its
// named C entry points, so that a host can bind an entry point by ordinal (module_services.h).
// In the library:   KX_ORDINAL_TABLE({1, "pal_CreateNodeHeap", KX_ORDINAL_FN(pal_CreateNodeHeap)}, ...);
// and list KX_ORDINAL_TABLE_NAME (kx_ordinal_table) in the library's version script.
#pragma once

#include <cstdint>

extern "C" {

typedef void (*KxOrdinalFunction)(void);

struct KxOrdinalEntry {
  std::uint32_t ordinal;
  const char* name;
  KxOrdinalFunction function;
};

struct KxOrdinalTable {
  std::uint32_t count;
  const KxOrdinalEntry* entries;
};

}  // extern "C"

#define KX_ORDINAL_TABLE_NAME "kx_ordinal_table"
#define KX_ORDINAL_FN(f) reinterpret_cast<KxOrdinalFunction>(&(f))
#define KX_ORDINAL_TABLE(...)                                                                 \
  namespace {                                                                                 \
  const KxOrdinalEntry kx_ordinal_entries_[] = {__VA_ARGS__};                                 \
  }                                                                                           \
  extern "C" __attribute__((visibility("default"))) const KxOrdinalTable kx_ordinal_table = { \
      static_cast<std::uint32_t>(sizeof(kx_ordinal_entries_) / sizeof(kx_ordinal_entries_[0])), kx_ordinal_entries_}
