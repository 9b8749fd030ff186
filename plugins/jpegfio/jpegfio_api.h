// The fourteen exported entry points of jpegfio.fio (ordinals in plugins/fio_contract.h). Each calls the
// application object's virtual inside a guard: no exception leaves the plug-in, a caught one gives the
// entry point's failure value.
#pragma once

#include <cstdint>

#include "plugins/fio_contract.h"

// C linkage keeps the exported name unmangled, so a lookup by name finds it exactly as spelled
// here. The visibility attribute exports it even where the library is built with hidden symbols.
#define JPEGFIO_API extern "C" __attribute__((visibility("default")))

JPEGFIO_API std::int32_t kfDLLGetFileFmtNum();
// Unnamed parameters here and below are ignored by the plug-in. They stay in the signature because
// the host passes them.
JPEGFIO_API std::int32_t kfDLLEscape(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                     std::int32_t);
// The block behind the returned handle passes to the caller, who frees it with GlobalFree; 0 means
// failure.
JPEGFIO_API fio::Handle32 kfDLLGetFormatInfo();
JPEGFIO_API fio::Handle32 kfDLLGetFileData(std::int32_t file, std::int32_t, std::int32_t, std::int32_t);
JPEGFIO_API std::int32_t kfDLLShowDlgFormatInfo(std::int32_t, std::int32_t, std::int32_t);
JPEGFIO_API std::int32_t kfDLLShowDlgFileData(std::int32_t, fio::Handle32 owner, std::int32_t, std::uint16_t,
                                              fio::Handle32 file_data, std::int32_t);
// Gives 1 for OK, 0 for Cancel and -1 on failure, so a host has to compare with 1 and not just
// test for non-zero.
JPEGFIO_API std::int32_t kfDLLShowDlgSaveOption(std::int32_t, fio::Handle32 parent, fio::Handle32 file_data,
                                                std::int32_t, std::int32_t);
// file is an open descriptor, not a path. A file_data or request handle that the plug-in cannot
// resolve makes the call give 0.
JPEGFIO_API std::int32_t kfDLLFileRead(std::int32_t file, std::int32_t, fio::Handle32 file_data, fio::Handle32 request,
                                       fio::FioRowProc proc, std::int32_t);
JPEGFIO_API std::int32_t kfDLLFileWrite(std::int32_t file, fio::Handle32 file_data, std::uint32_t user,
                                        fio::FioWriteRowProc proc);
JPEGFIO_API std::int32_t kfDLLShowDlgOpenOption(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t);
JPEGFIO_API std::int32_t kfDLLFileReadVector(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                             std::int32_t, std::int32_t);
JPEGFIO_API std::int32_t kfDLLFileWriteVector(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t);
JPEGFIO_API std::int32_t kfDLLGetOffsetTable(std::int32_t, std::int32_t);
JPEGFIO_API std::int32_t kfDLLGetPreviewImage(std::int32_t, std::int32_t);
