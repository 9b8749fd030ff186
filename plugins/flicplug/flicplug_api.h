// The entry points of flicplug.vio: per format (FLI at ordinal base 10, FLC at 110, FLX at 210, plus the
// operation number of plugins/vio_contract.h) and the shared ones. All three variants of an operation run
// the same code with the format number 0 (FLI), 1 (FLC) or 2 (FLX). Hosts bind by ordinal or by name.
#pragma once

#include <cstdint>

#include "plugins/vio_contract.h"

// Declares the C interface through which a host drives the plug-in: a list of thirteen operations,
// stamped out once for each of FLI, FLC and FLX, and a few functions that belong to no format or
// to FLI alone. The definitions in flicplug_entry_points.cpp leave this prefix out and take C
// linkage and default visibility from the declarations here, so that file has to include this
// header; without it the names would be mangled and a host binding by name would not find them.
#define FLICPLUG_API extern "C" __attribute__((visibility("default")))

// F is pasted into each name, so Fli turns the second line into kvFliGetFileInfo. A new operation
// needs the same entry in FLICPLUG_DEFINE_FORMAT and FLICPLUG_ORDINALS.
#define FLICPLUG_FORMAT_ENTRY_POINTS(F)                                                                               \
  FLICPLUG_API std::int32_t kv##F##GetFormatInfo(vio::KvFormatInfo* info);                                            \
  FLICPLUG_API std::int32_t kv##F##GetFileInfo(vio::KvFileInfo* info);                                                \
  FLICPLUG_API std::int32_t kv##F##FreeFileInfo(vio::KvFileInfo* info);                                               \
  FLICPLUG_API std::int32_t kv##F##GetPreview(vio::KvFileInfo* info, vio::Handle32* dib_out);                         \
  FLICPLUG_API std::int32_t kv##F##GetMiscData(vio::KvFileInfo* info, std::int32_t type, char* buffer,                \
                                               std::int32_t size);                                                    \
  FLICPLUG_API std::int32_t kv##F##CheckFormat(const char* file_name);                                                \
  FLICPLUG_API std::int32_t kv##F##ReadVideoBegin(vio::KvFileInfo* info, vio::KvReadHandle* handle_out);              \
  FLICPLUG_API std::int32_t kv##F##ReadVideo(vio::KvFileInfo* info, std::int32_t frame, const std::uint8_t** dib_out, \
                                             vio::KvReadHandle handle);                                               \
  FLICPLUG_API std::int32_t kv##F##ReadVideoEnd(vio::KvFileInfo* info, vio::KvReadHandle handle);                     \
  FLICPLUG_API std::int32_t kv##F##SaveVideo(vio::Handle32 owner_window, vio::KvSaveInfo* job, vio::KvSaveProc proc); \
  FLICPLUG_API std::int32_t kv##F##GetSaveOptionInfo(vio::KvSaveInfo* job);                                           \
  FLICPLUG_API std::int32_t kv##F##FreeSaveOptionInfo(vio::KvSaveInfo* job);                                          \
  FLICPLUG_API std::int32_t kv##F##GetExtraSavePSPG(vio::KvSaveInfo* job, vio::KvPropSheetPage* page,                 \
                                                    std::int32_t page_number);

// The macro text ends in a semicolon, so its uses carry none.
FLICPLUG_FORMAT_ENTRY_POINTS(Fli)
FLICPLUG_FORMAT_ENTRY_POINTS(Flc)
FLICPLUG_FORMAT_ENTRY_POINTS(Flx)

FLICPLUG_API std::int32_t kvGetFileFmtNum();
FLICPLUG_API void* kvSetKVideo(void* engine);
// Takes no format: one call serves FLI, FLC and FLX alike.
FLICPLUG_API std::int32_t kvSetActiveOption(const char* settings_path, const char* set_name, const char* program_name);
FLICPLUG_API std::int32_t kvGetActiveOption(const char* settings_path, const char* set_name, const char* program_name);
// FLI's fixed frame size (320 x 200), answered for the query 1024 only.
FLICPLUG_API std::int32_t kvFliGetFixCount(std::int32_t query);
// Keep the parameters equal to KvFixTextFn below: a caller that casts an address found by ordinal
// gets no type check from the compiler.
FLICPLUG_API std::int32_t kvFliGetFixText(std::int32_t query, std::int32_t index, char* buffer, std::int32_t size);
// The size comes back through two separate pointers, and KvFixValueFn has to follow any change
// here.
FLICPLUG_API std::int32_t kvFliGetFixValue(std::int32_t query, std::int32_t index, std::int32_t* width,
                                           std::int32_t* height);

namespace vio {
using KvFixCountFn = std::int32_t (*)(std::int32_t query);
using KvFixTextFn = std::int32_t (*)(std::int32_t query, std::int32_t index, char* buffer, std::int32_t size);
using KvFixValueFn = std::int32_t (*)(std::int32_t query, std::int32_t index, std::int32_t* width,
                                      std::int32_t* height);
}  // namespace vio
