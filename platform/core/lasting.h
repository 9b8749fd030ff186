// State of a whole process that code running while libraries load or the process exits may reach: made on
// first use, never destroyed, with a mutex for its users. One object per type.
//   auto& kept = platform::core::lasting<std::list<Kept>>();
//   std::lock_guard<std::mutex> hold(kept.mutex); kept.value.push_front(...);
#pragma once

#include <mutex>

#if defined(__SANITIZE_ADDRESS__)
#define KX_LASTING_LSAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define KX_LASTING_LSAN 1
#endif
#endif
#ifdef KX_LASTING_LSAN
#include <sanitizer/lsan_interface.h>
#endif

namespace platform::core {

template <class T>
struct Lasting {
  std::mutex mutex;
  T value;
};

template <class T>
Lasting<T>& lasting() {
  static auto* object = [] {
    auto* made = new Lasting<T>;
#ifdef KX_LASTING_LSAN
    // Kept on purpose: a plug-in unloaded by its host takes the only pointer with it.
    __lsan_ignore_object(made);
#endif
    return made;
  }();
  return *object;
}

}  // namespace platform::core
