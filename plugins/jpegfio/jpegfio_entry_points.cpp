// The exported entry points of jpegfio.fio, the one application object (settings read when the library
// loads, written when it unloads) and the ordinal table.
#include "platform/core/handle_table.h"
#include "platform/win/ordinal_table.h"
#include "plugins/jpegfio/fio_dll.h"
#include "plugins/jpegfio/jpegfio_api.h"

namespace {

// Ties the plug-in's start and end to the lifetime of a static object. Both bodies swallow
// exceptions: one that escaped during static initialisation or from a destructor would end the
// host process through std::terminate.
struct Application {
  jpegfio::CFioJpegDLL app;
  Application() {
    try {
      app.InitInstance(KX_THIS_MODULE);
    } catch (...) {
    }
  }
  ~Application() {
    // The destructor's body runs before the member app is destroyed, so ExitInstance still works
    // on a complete object.
    try {
      app.ExitInstance();
    } catch (...) {
    }
  }
};
// Constructed when the library is loaded, hence before a host can call an entry point, and
// destroyed at unload.
Application the_application;

jpegfio::CFioDLL& app() { return the_application.app; }

// R is deduced from the failure value alone, and the result of call is converted to it. That is
// why the handle-returning entry points pass fio::Handle32{0} and not a plain 0, which would make
// R an int.
template <typename R, typename F>
R guarded(R failure, F&& call) {
  try {
    return call();
  } catch (...) {
    return failure;
  }
}

// Handle 0 stands for "no window" and becomes a null pointer without a lookup. Other values go
// through the handle table as kind Other.
HWND window_of(fio::Handle32 handle) {
  return handle == 0 ? nullptr : platform::core::handle_lookup(handle, platform::core::HandleKind::Other);
}

}  // namespace

std::int32_t kfDLLGetFileFmtNum() { return app().GetFileFmtNum(); }

std::int32_t kfDLLEscape(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t) {
  return guarded(0, [] { return app().Escape(); });
}

fio::Handle32 kfDLLGetFormatInfo() {
  return guarded(fio::Handle32{0}, [] { return app().GetFormatInfo(); });
}

fio::Handle32 kfDLLGetFileData(std::int32_t file, std::int32_t, std::int32_t, std::int32_t) {
  return guarded(fio::Handle32{0}, [&] { return app().GetFileData(file); });
}

std::int32_t kfDLLShowDlgFormatInfo(std::int32_t, std::int32_t, std::int32_t) {
  return guarded(0, [] { return app().ShowDlgFormatInfo(); });
}

std::int32_t kfDLLShowDlgFileData(std::int32_t, fio::Handle32 owner, std::int32_t, std::uint16_t,
                                  fio::Handle32 file_data, std::int32_t) {
  // window_of is called inside the lambda, so an exception from the handle lookup is caught by the
  // guard as well.
  return guarded(0, [&] { return app().ShowDlgFileData(window_of(owner), file_data); });
}

std::int32_t kfDLLShowDlgSaveOption(std::int32_t, fio::Handle32 parent, fio::Handle32 file_data, std::int32_t,
                                    std::int32_t) {
  // The failure value is -1 because 0 already means that the user cancelled.
  return guarded(-1, [&] { return app().ShowDlgSaveOption(window_of(parent), file_data); });
}

std::int32_t kfDLLFileRead(std::int32_t file, std::int32_t, fio::Handle32 file_data, fio::Handle32 request,
                           fio::FioRowProc proc, std::int32_t) {
  // The lambda captures by reference, which is sound because guarded runs it before the parameters
  // go out of scope.
  return guarded(0, [&] { return app().FileRead(file, file_data, request, proc); });
}

std::int32_t kfDLLFileWrite(std::int32_t file, fio::Handle32 file_data, std::uint32_t user, fio::FioWriteRowProc proc) {
  return guarded(0, [&] { return app().FileWrite(file, file_data, user, proc); });
}

std::int32_t kfDLLShowDlgOpenOption(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t) {
  return guarded(-1, [] { return app().ShowDlgOpenOption(); });
}

std::int32_t kfDLLFileReadVector(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                 std::int32_t) {
  return guarded(0, [] { return app().FileReadVector(); });
}

std::int32_t kfDLLFileWriteVector(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t) {
  return guarded(0, [] { return app().FileWriteVector(); });
}

std::int32_t kfDLLGetOffsetTable(std::int32_t, std::int32_t) {
  return guarded(0, [] { return app().GetOffsetTable(); });
}

std::int32_t kfDLLGetPreviewImage(std::int32_t, std::int32_t) {
  return guarded(0, [] { return app().GetPreviewImage(); });
}

// Hosts bind by these numbers, so an existing entry must keep its ordinal; the sequence has gaps
// (2, 4, then 11 to 22) that are part of the numbering. Each name has to be spelled like its
// function, since lookups by name and by ordinal must give the same address. A new entry point
// needs a line here as well as its declaration and definition.
KX_ORDINAL_TABLE({2, "kfDLLGetFileFmtNum", KX_ORDINAL_FN(kfDLLGetFileFmtNum)},
                 {4, "kfDLLEscape", KX_ORDINAL_FN(kfDLLEscape)},
                 {11, "kfDLLGetFormatInfo", KX_ORDINAL_FN(kfDLLGetFormatInfo)},
                 {12, "kfDLLGetFileData", KX_ORDINAL_FN(kfDLLGetFileData)},
                 {13, "kfDLLShowDlgFormatInfo", KX_ORDINAL_FN(kfDLLShowDlgFormatInfo)},
                 {14, "kfDLLShowDlgFileData", KX_ORDINAL_FN(kfDLLShowDlgFileData)},
                 {15, "kfDLLShowDlgSaveOption", KX_ORDINAL_FN(kfDLLShowDlgSaveOption)},
                 {16, "kfDLLFileRead", KX_ORDINAL_FN(kfDLLFileRead)},
                 {17, "kfDLLFileWrite", KX_ORDINAL_FN(kfDLLFileWrite)},
                 {18, "kfDLLShowDlgOpenOption", KX_ORDINAL_FN(kfDLLShowDlgOpenOption)},
                 {19, "kfDLLFileReadVector", KX_ORDINAL_FN(kfDLLFileReadVector)},
                 {20, "kfDLLFileWriteVector", KX_ORDINAL_FN(kfDLLFileWriteVector)},
                 {21, "kfDLLGetOffsetTable", KX_ORDINAL_FN(kfDLLGetOffsetTable)},
                 {22, "kfDLLGetPreviewImage", KX_ORDINAL_FN(kfDLLGetPreviewImage)});
