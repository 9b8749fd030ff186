#include <jerror.h>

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
  throw JpegAbort{cinfo->err->msg_code};
}

}  // namespace

jpeg_error_mgr* install_error_manager(jpeg_error_mgr* mgr) {
  jpeg_std_error(mgr);
  mgr->error_exit = abort_call;
  mgr->output_message = record_message;
  return mgr;
}

}  // namespace jpegfio
