/*
 * Keeps a single process-wide failure record behind a mutex. Setting it replaces the whole record,
 * and a reader gets its own copy, which later calls cannot change.
 */
#include <mutex>

#include "platform/win/k32comm/k32comm.h"

namespace {

std::mutex g_lock;
std::optional<DllErrorInfo> g_record;

}  // namespace

void c32SetDLLErrInfo(const char* text, LONG error, LONG flag, LONG module, LONG step, LONG point) {
  DllErrorInfo info;
  info.has_text = text != nullptr;
  if (text != nullptr) info.text = text;
  info.error = error;
  info.flag = flag;
  info.module = module;
  info.step = step;
  info.point = point;
  std::lock_guard<std::mutex> guard(g_lock);
  // Fields of the earlier record do not survive, system_error included, so a cause has to be added
  // after this call.
  g_record = std::move(info);
}

void c32SetDLLErrCause(int system_error) {
  std::lock_guard<std::mutex> guard(g_lock);
  if (g_record && system_error != 0) g_record->system_error = system_error;
}

void c32ResetDLLErrInfo() {
  std::lock_guard<std::mutex> guard(g_lock);
  g_record.reset();
}

std::optional<DllErrorInfo> c32GetDLLErrInfo() {
  std::lock_guard<std::mutex> guard(g_lock);
  return g_record;
}
