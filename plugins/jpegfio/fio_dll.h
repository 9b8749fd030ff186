// The FIO plug-in base: the fourteen virtual entry points with the contract's default results, the module's
// instance and two helpers (screen resolution, bits per pixel of an image type). The exported functions of
// jpegfio_entry_points.cpp call the one application object's virtuals inside an exception guard.
#pragma once

#include <cstdint>

#include "platform/win/module_services.h"
#include "platform/win/win_window.h"
#include "plugins/fio_contract.h"

namespace jpegfio {

struct ScreenResolution {
  int x = 72;
  int y = 72;
};
// Logical pixels per inch of the display; 72 by 72 when there is none to ask.
ScreenResolution screen_resolution();
// 1 and 512: 32; 2: 24; 4, 8, 32 and 1024: 8; 16: 16; 64: 1; else 0.
std::uint32_t bits_per_pixel(std::uint32_t image_type);

class CFioDLL {
 public:
  virtual ~CFioDLL() = default;
  virtual void InitInstance(HINSTANCE instance) { instance_ = instance; }
  virtual void ExitInstance() {}

  virtual std::int32_t GetFileFmtNum() { return 1; }
  virtual fio::Handle32 GetFormatInfo();
  virtual fio::Handle32 GetFileData(int /*file*/) { return 0; }
  virtual std::int32_t ShowDlgFormatInfo() { return 0; }
  virtual std::int32_t ShowDlgFileData(HWND /*owner*/, fio::Handle32 /*file_data*/) { return 0; }
  virtual std::int32_t ShowDlgOpenOption() { return -1; }
  virtual std::int32_t ShowDlgSaveOption(HWND /*parent*/, fio::Handle32 /*file_data*/) { return -1; }
  virtual std::int32_t FileRead(int /*file*/, fio::Handle32 /*file_data*/, fio::Handle32 /*request*/,
                                fio::FioRowProc /*proc*/) {
    return 0;
  }
  virtual std::int32_t FileWrite(int /*file*/, fio::Handle32 /*file_data*/, std::uint32_t /*user*/,
                                 fio::FioWriteRowProc /*proc*/) {
    return 0;
  }
  virtual std::int32_t FileReadVector() { return 0; }
  virtual std::int32_t FileWriteVector() { return 0; }
  virtual std::int32_t GetOffsetTable() { return 0; }
  virtual std::int32_t GetPreviewImage() { return 0; }
  virtual std::int32_t Escape() { return 0; }

  HINSTANCE instance() const { return instance_; }

 private:
  HINSTANCE instance_ = nullptr;
};

class CFioJpegDLL : public CFioDLL {
 public:
  static constexpr const char* kApplicationName = "FioJpegDLL.dll";

  void InitInstance(HINSTANCE instance) override;
  void ExitInstance() override;

  fio::Handle32 GetFormatInfo() override;
  fio::Handle32 GetFileData(int file) override;
  std::int32_t ShowDlgFileData(HWND owner, fio::Handle32 file_data) override;
  std::int32_t ShowDlgSaveOption(HWND parent, fio::Handle32 file_data) override;
  std::int32_t FileRead(int file, fio::Handle32 file_data, fio::Handle32 request, fio::FioRowProc proc) override;
  std::int32_t FileWrite(int file, fio::Handle32 file_data, std::uint32_t user, fio::FioWriteRowProc proc) override;
  std::int32_t Escape() override { return 0; }
};

// Records a failure of the plug-in for its host (module 870, function 871, flag 1, no text).
void record_failure(std::int32_t error, std::int32_t point);

}  // namespace jpegfio
