// State of a whole process that code running while libraries load or the process exits may reach: made on
// first use, never destroyed, with a mutex for its users. One object per type.
//   auto& kept = platform::core::lasting<std::list<Kept>>();
//   std::lock_guard<std::mutex> hold(kept.mutex); kept.value.push_front(...);
#pragma once

#include <mutex>

namespace platform::core {

template <class T>
struct Lasting {
  std::mutex mutex;
  T value;
};

template <class T>
Lasting<T>& lasting() {
  static auto* object = new Lasting<T>;
  return *object;
}

}  // namespace platform::core
