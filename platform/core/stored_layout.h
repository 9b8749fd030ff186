// One stored layout for both directions. A record's layout is one function template over a field stream,
// named stored_layout and found beside the record: handed a FieldWriter it appends each field little-endian,
// in order; handed a FieldReader it reads each back into place. Writer and reader cannot drift apart.
//   template <class Fields> void stored_layout(Fields& f, platform::core::Stored<Point> auto& p) {
//     f(p.x);
//     f(p.y);
//     f.pad(4);  // zeros written, passed over when read
//   }
//   FieldWriter w(out); stored_layout(w, point);
//   FieldReader r(bytes); stored_layout(r, point); if (!r.ok()) ...  // too few bytes
// Fields are integers of 1, 2, 4 or 8 bytes, enumerations, float, double, std::arrays of fields and records
// with a stored_layout of their own.
#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <span>
#include <type_traits>
#include <vector>

#include "platform/core/byte_codec.h"

namespace platform::core {

// The record T as a layout takes it: writable when reading, const when writing.
template <class R, class T>
concept Stored = std::same_as<std::remove_const_t<R>, T>;

namespace detail {
template <class T>
struct IsStdArray : std::false_type {};
template <class T, std::size_t N>
struct IsStdArray<std::array<T, N>> : std::true_type {};

template <class T>
concept StoredWord = std::is_integral_v<T> || std::is_enum_v<T>;
}  // namespace detail

class FieldWriter {
 public:
  static constexpr bool kReading = false;
  explicit FieldWriter(std::vector<std::uint8_t>& out) : w_(out) {}

  template <class T>
  void operator()(const T& v) {
    if constexpr (std::is_same_v<T, float>) {
      w_.f32(v);
    } else if constexpr (std::is_same_v<T, double>) {
      w_.f64(v);
    } else if constexpr (detail::StoredWord<T>) {
      static_assert(sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8);
      if constexpr (sizeof(T) == 1) w_.u8(static_cast<std::uint8_t>(v));
      else if constexpr (sizeof(T) == 2) w_.u16(static_cast<std::uint16_t>(v));
      else if constexpr (sizeof(T) == 4) w_.u32(static_cast<std::uint32_t>(v));
      else w_.u64(static_cast<std::uint64_t>(v));
    } else if constexpr (detail::IsStdArray<T>::value) {
      for (const auto& e : v) (*this)(e);
    } else {
      stored_layout(*this, v);
    }
  }
  // Reserved bytes: zeros.
  void pad(std::size_t n) { w_.zeros(n); }
  // Bytes a layout always holds, such as a signature: written as given; a reader passes over them.
  void fixed(std::span<const std::uint8_t> b) { w_.bytes(b); }

 private:
  ByteWriter w_;
};

class FieldReader {
 public:
  static constexpr bool kReading = true;
  explicit FieldReader(std::span<const std::uint8_t> in) : r_(in) {}

  template <class T>
  void operator()(T& v) {
    if constexpr (std::is_same_v<T, float>) {
      v = r_.f32();
    } else if constexpr (std::is_same_v<T, double>) {
      v = r_.f64();
    } else if constexpr (detail::StoredWord<T>) {
      static_assert(sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8);
      if constexpr (sizeof(T) == 1) v = static_cast<T>(r_.u8());
      else if constexpr (sizeof(T) == 2) v = static_cast<T>(r_.u16());
      else if constexpr (sizeof(T) == 4) v = static_cast<T>(r_.u32());
      else v = static_cast<T>(r_.u64());
    } else if constexpr (detail::IsStdArray<T>::value) {
      for (auto& e : v) (*this)(e);
    } else {
      stored_layout(*this, v);
    }
  }
  void pad(std::size_t n) { r_.skip(n); }
  void fixed(std::span<const std::uint8_t> b) { r_.skip(b.size()); }

  // False once a field lay beyond the bytes; the fields from there on read as zero.
  bool ok() const { return r_.ok(); }
  std::size_t remaining() const { return r_.remaining(); }

 private:
  ByteReader r_;
};

}  // namespace platform::core
