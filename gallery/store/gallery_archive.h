// The class library's archive encoding that gallery records are written in: little-endian DWORDs,
// length-prefixed texts (UTF-8 in memory, Windows-1252 in the archive), container counts and tagged
// objects with a per-archive class table.
// One archive either stores (appending to a byte vector) or loads (walking a span); every read is checked
// and a short, malformed or foreign record throws ArchiveException, which the loaders turn into a failed load.
//
//   std::vector<std::uint8_t> bytes;
//   GalleryArchive ar = GalleryArchive::storing(bytes, 0);
//   ar.write_dword(7); ar.write_text("name");
//   ar.write_object_tag("CKItem");             // before each object of a container
//   GalleryArchive in = GalleryArchive::loading(bytes, 0);
//   in.read_dword(); in.read_text(); in.read_object_tag({"CKItem"});
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace gallery {

class ArchiveException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

constexpr std::uint16_t kClassSchema = 1;

class GalleryArchive {
 public:
  static GalleryArchive storing(std::vector<std::uint8_t>& out, int record_mode);
  static GalleryArchive loading(std::span<const std::uint8_t> in, int record_mode);

  bool IsStoring() const { return out_ != nullptr; }
  bool IsLoading() const { return out_ == nullptr; }
  // 0: file streams; 1, 2, 3: the clipboard forms.
  int record_mode() const { return record_mode_; }

  void write_dword(std::uint32_t v);
  void write_word(std::uint16_t v);
  void write_text(std::string_view text);
  void write_count(std::uint32_t n);
  void write_bytes(std::span<const std::uint8_t> b);
  // Writes the tag that precedes an object of the named class (the class itself the first time).
  void write_object_tag(std::string_view class_name);

  std::uint32_t read_dword();
  std::uint16_t read_word();
  std::string read_text();
  std::uint32_t read_count();
  void read_bytes(std::span<std::uint8_t> out);
  std::span<const std::uint8_t> read_span(std::size_t n);
  // Reads an object tag and returns its class name; any class outside `allowed`, a schema other than 1 or a
  // reference to an object already read is refused.
  std::string read_object_tag(std::initializer_list<std::string_view> allowed);
  // Next bytes without consuming them; fewer than n left gives an empty span.
  std::span<const std::uint8_t> peek(std::size_t n) const;
  std::size_t remaining() const { return in_.size() - pos_; }
  // A count that claims more objects than the bytes left could hold (at least `min_bytes_each`) is refused.
  void check_count(std::uint64_t count, std::uint64_t min_bytes_each) const;

  // Nesting of folder records being read, across the archives of linked files too: a damaged or hostile
  // file cannot nest deeper than this.
  static constexpr int kMaxFolderDepth = 200;
  class NestingGuard {
   public:
    NestingGuard();
    ~NestingGuard() { --depth_; }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;

   private:
    static inline int depth_ = 0;
  };

 private:
  GalleryArchive() = default;
  void need(std::size_t n) const;

  std::vector<std::uint8_t>* out_ = nullptr;
  std::span<const std::uint8_t> in_;
  std::size_t pos_ = 0;
  int record_mode_ = 0;
  // Indices from 1 in the order of writing or reading: classes and objects share one counter.
  std::uint32_t next_index_ = 1;
  std::map<std::string, std::uint32_t, std::less<>> class_index_;  // storing
  std::map<std::uint32_t, std::string> class_by_index_;            // loading
};

}  // namespace gallery
