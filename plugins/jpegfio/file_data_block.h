// A locked FioFileData block for the length of one operation; refuses blocks smaller than the record.
#pragma once

#include "platform/win/global_memory.h"
#include "plugins/fio_contract.h"

namespace jpegfio {

class LockedFileData {
 public:
  explicit LockedFileData(fio::Handle32 block) : block_(block) {
    if (platform::win::GlobalSize(block) >= sizeof(fio::FioFileData))
      data_ = static_cast<fio::FioFileData*>(platform::win::GlobalLock(block));
  }
  ~LockedFileData() {
    if (data_ != nullptr) platform::win::GlobalUnlock(block_);
  }
  LockedFileData(const LockedFileData&) = delete;
  LockedFileData& operator=(const LockedFileData&) = delete;
  fio::FioFileData* get() const { return data_; }
  fio::FioFileData* operator->() const { return data_; }
  explicit operator bool() const { return data_ != nullptr; }

 private:
  fio::Handle32 block_;
  fio::FioFileData* data_ = nullptr;
};

}  // namespace jpegfio
