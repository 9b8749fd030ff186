// A VIO plug-in loaded by path and bound by ordinal: its formats (kvGetFileFmtNum, then the format
// information of each), and the entry points of one format at base 10 + 100 * format number.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win/module_services.h"
#include "plugins/vio_contract.h"

namespace viohost {

class VioPlugin {
 public:
  // Loads and reads the formats; false with the loader's reason.
  bool load(const std::string& path, std::string& why);
  ~VioPlugin();
  const std::string& path() const { return path_; }

  int format_count() const { return static_cast<int>(formats_.size()); }
  const vio::KvFormatInfo& format(int i) const { return formats_[static_cast<std::size_t>(i)]; }
  // The format number whose format bit is `bit`, or -1.
  int format_of_bit(std::int32_t bit) const;

  // Entry point `op` of format `format`, or nullptr when the plug-in lacks it.
  template <typename F>
  F op(int format, vio::KvOperation o) const {
    return reinterpret_cast<F>(bind(static_cast<std::uint32_t>(10 + 100 * format + o)));
  }
  template <typename F>
  F shared(std::uint32_t ordinal) const {
    return reinterpret_cast<F>(bind(ordinal));
  }

 private:
  KxOrdinalFunction bind(std::uint32_t ordinal) const;
  HMODULE module_ = nullptr;
  std::string path_;
  std::vector<vio::KvFormatInfo> formats_;
};

// The recorded failure of the last plug-in call, as one line ("error 4004, module 17201, place 3.01: ...").
std::string recorded_error();

}  // namespace viohost
