/*
 * Turns libjpeg's errors into a recorded message followed by a C++ exception. A fatal error
 * reaches abort_call, which records the text and throws JpegAbort, while a warning passed to the
 * output hook is recorded and decoding goes on. abort_write takes the fatal path with a message
 * from the added table.
 */
#include <jerror.h>

#include <cerrno>
#include <cstring>

#include "platform/core/trace.h"
#include "platform/win/k32comm/k32comm.h"
#include "plugins/fio_contract.h"
#include "plugins/jpegfio/jpeg_glue.h"

namespace jpegfio {
namespace {

void record_message(j_common_ptr cinfo) {
  char text[JMSG_LENGTH_MAX];  // 200 bytes
  (*cinfo->err->format_message)(cinfo, text);
  c32SetDLLErrInfo(text, fio::kErrorLibrary, fio::kErrorFlag, fio::kErrorModule, fio::kStepLibrary, 49);
}

[[noreturn]] void abort_call(j_common_ptr cinfo) {
  (*cinfo->err->output_message)(cinfo);
  if (platform::core::trace_on(platform::core::TraceArea::Jpegfio)) {
    char text[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, text);
    platform::core::trace(platform::core::TraceArea::Jpegfio, "the library ended the call: %s", text);
  }
  // The library requires that its error exit does not return; throwing unwinds to the operation's
  // catch block.
  throw JpegAbort{cinfo->err->msg_code};
}

// The plug-in's messages beside the library's, numbered from kMsgWriteFailed.
const char* const kAddonMessages[] = {"Output file write error: %s"};

}  // namespace

void abort_write(j_compress_ptr cinfo, int system_error) {
  // An errno of 0 becomes EIO, so the message still names a reason.
  ERREXITS(cinfo, kMsgWriteFailed, std::strerror(system_error != 0 ? system_error : EIO));
  throw JpegAbort{kMsgWriteFailed};  // not reached: the error exit throws
}

jpeg_error_mgr* install_error_manager(jpeg_error_mgr* mgr) {
  // Must come first: it fills in every hook, including those replaced below.
  jpeg_std_error(mgr);
  mgr->error_exit = abort_call;
  mgr->output_message = record_message;
  mgr->addon_message_table = kAddonMessages;
  mgr->first_addon_message = kMsgWriteFailed;
  mgr->last_addon_message = kMsgWriteFailed;
  return mgr;
}

}  // namespace jpegfio
