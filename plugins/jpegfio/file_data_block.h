// A locked FioFileData block for the length of one operation; refuses blocks smaller than the record.
#pragma once

#include "platform/win/global_memory.h"
#include "plugins/fio_contract.h"

namespace jpegfio {

using LockedFileData = platform::win::Locked<fio::FioFileData>;

}  // namespace jpegfio
