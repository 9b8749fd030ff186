/*
 * Encodes gallery records into a byte vector and decodes them from a span, each write_ method
 * having a read_ method that undoes it. Reads pass through need() or read_span(), which check the
 * bytes left before the position moves, and a refusal is traced and thrown as ArchiveException.
 * Object tags rely on shared numbering: writer and reader advance next_index_ in step, so objects
 * must be read in exactly the order they were written.
 */
#include "gallery/store/gallery_archive.h"

#include <algorithm>
#include <cstring>

#include "gallery/store/ansi_codepage.h"
#include "platform/core/trace.h"

namespace gallery {
namespace {

constexpr std::uint16_t kNewClassTag = 0xFFFF;
constexpr std::uint16_t kClassTag = 0x8000;
constexpr std::uint16_t kBigObjectTag = 0x7FFF;
constexpr std::uint32_t kBigClassTag = 0x80000000u;

// Every refusal of stored bytes goes through here: one trace line with the byte it stopped at.
[[noreturn]] void refuse(std::size_t at, const char* why) {
  platform::core::trace(platform::core::TraceArea::Gallery, "archive refused at byte %zu: %s", at, why);
  throw ArchiveException(why);
}
// The nesting guard sees no archive, so no byte.
[[noreturn]] void refuse(const char* why) {
  platform::core::trace(platform::core::TraceArea::Gallery, "archive refused: %s", why);
  throw ArchiveException(why);
}

}  // namespace

// The vector is kept by pointer and appended to, so it must outlive the archive.
GalleryArchive GalleryArchive::storing(std::vector<std::uint8_t>& out, int record_mode) {
  GalleryArchive ar;
  ar.out_ = &out;
  ar.record_mode_ = record_mode;
  return ar;
}

// Only a view is kept: the bytes must stay alive and unmoved while the archive reads.
GalleryArchive GalleryArchive::loading(std::span<const std::uint8_t> in, int record_mode) {
  GalleryArchive ar;
  ar.in_ = in;
  ar.record_mode_ = record_mode;
  return ar;
}

void GalleryArchive::write_dword(std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out_->push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void GalleryArchive::write_word(std::uint16_t v) {
  out_->push_back(static_cast<std::uint8_t>(v));
  out_->push_back(static_cast<std::uint8_t>(v >> 8));
}

void GalleryArchive::write_text(std::string_view text) {
  const std::string s = utf8_to_ansi(text);
  if (s.size() < 255) {
    // The length counts converted bytes, not UTF-8 ones. 300 bytes give FF 2C 01 and then the
    // text.
    out_->push_back(static_cast<std::uint8_t>(s.size()));
  } else if (s.size() < 0xFFFE) {
    // The limit stops short of 0xFFFE because read_text refuses that length as the mark of wide
    // text.
    out_->push_back(0xFF);
    write_word(static_cast<std::uint16_t>(s.size()));
  } else {
    out_->push_back(0xFF);
    write_word(0xFFFF);
    write_dword(static_cast<std::uint32_t>(s.size()));
  }
  out_->insert(out_->end(), s.begin(), s.end());
}

void GalleryArchive::write_count(std::uint32_t n) {
  if (n < 0xFFFF) {
    write_word(static_cast<std::uint16_t>(n));
  } else {
    write_word(0xFFFF);
    write_dword(n);
  }
}

void GalleryArchive::write_bytes(std::span<const std::uint8_t> b) { out_->insert(out_->end(), b.begin(), b.end()); }

void GalleryArchive::write_object_tag(std::string_view class_name) {
  auto it = class_index_.find(class_name);
  if (it == class_index_.end()) {
    write_word(kNewClassTag);
    write_word(kClassSchema);
    write_word(static_cast<std::uint16_t>(class_name.size()));
    out_->insert(out_->end(), class_name.begin(), class_name.end());
    // The class takes one index and its object the next. For two items in a fresh archive, the
    // class is 1 and the first object 2; the second object writes 0x8001 and takes 3.
    class_index_.emplace(std::string(class_name), next_index_++);
  } else if (it->second < kBigObjectTag) {
    // An index below 0x7FFF keeps the tag at 0xFFFE or less, so it cannot be mistaken for
    // kNewClassTag.
    write_word(static_cast<std::uint16_t>(kClassTag | it->second));
  } else {
    write_word(kBigObjectTag);
    write_dword(kBigClassTag | it->second);
  }
  ++next_index_;  // the object itself
}

void GalleryArchive::need(std::size_t n) const {
  // pos_ never passes the end, so the subtraction cannot wrap, whereas pos_ + n could for a huge
  // n.
  if (n > in_.size() - pos_) refuse(pos_, "archive ends early");
}

std::uint32_t GalleryArchive::read_dword() {
  need(4);
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= std::uint32_t{in_[pos_ + static_cast<std::size_t>(i)]} << (8 * i);
  pos_ += 4;
  return v;
}

std::uint16_t GalleryArchive::read_word() {
  need(2);
  auto v = static_cast<std::uint16_t>(in_[pos_] | (in_[pos_ + 1] << 8));
  pos_ += 2;
  return v;
}

std::string GalleryArchive::read_text() {
  need(1);
  std::uint32_t len = in_[pos_++];
  if (len == 0xFF) {
    len = read_word();
    if (len == 0xFFFE) refuse(pos_, "wide text in archive");
    if (len == 0xFFFF) len = read_dword();
  }
  // The span is checked before any string is built, so a false length throws instead of
  // allocating.
  auto bytes = read_span(len);
  return ansi_to_utf8({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
}

std::uint32_t GalleryArchive::read_count() {
  std::uint32_t n = read_word();
  if (n == 0xFFFF) n = read_dword();
  return n;
}

void GalleryArchive::read_bytes(std::span<std::uint8_t> out) {
  auto s = read_span(out.size());
  std::copy(s.begin(), s.end(), out.begin());
}

std::span<const std::uint8_t> GalleryArchive::read_span(std::size_t n) {
  need(n);
  auto s = in_.subspan(pos_, n);
  pos_ += n;
  return s;
}

std::span<const std::uint8_t> GalleryArchive::peek(std::size_t n) const {
  if (n > in_.size() - pos_) return {};
  return in_.subspan(pos_, n);
}

void GalleryArchive::check_count(std::uint64_t count, std::uint64_t min_bytes_each) const {
  if (count * min_bytes_each > remaining()) refuse(pos_, "count exceeds the archive");
}

std::string GalleryArchive::read_object_tag(std::initializer_list<std::string_view> allowed) {
  std::uint16_t tag = read_word();
  std::string name;
  if (tag == kNewClassTag) {
    if (read_word() != kClassSchema) refuse(pos_, "unexpected class schema");
    std::uint16_t len = read_word();
    auto bytes = read_span(len);
    name.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // Checked before the class is entered in the table, so a refused name never gets an index.
    if (std::find(allowed.begin(), allowed.end(), name) == allowed.end()) refuse(pos_, "unexpected class in archive");
    class_by_index_.emplace(next_index_++, name);
  } else {
    std::uint32_t index = 0;
    if (tag == kBigObjectTag) {
      std::uint32_t big = read_dword();
      if ((big & kBigClassTag) == 0) refuse(pos_, "object reference in archive");
      index = big & ~kBigClassTag;
    } else if (tag & kClassTag) {
      index = tag & ~kClassTag;
    } else {
      // Neither form of class tag: a plain object index, zero included, ends here.
      refuse(pos_, "object reference in archive");
    }
    auto it = class_by_index_.find(index);
    if (it == class_by_index_.end()) refuse(pos_, "unknown class index in archive");
    name = it->second;
    // A class accepted earlier for one container may not be allowed in this one, so known classes
    // are checked again.
    if (std::find(allowed.begin(), allowed.end(), name) == allowed.end()) refuse(pos_, "unexpected class in archive");
  }
  // Counts the object itself, as write_object_tag does; without it later class indices would not
  // match.
  ++next_index_;
  return name;
}

}  // namespace gallery

namespace gallery {

GalleryArchive::NestingGuard::NestingGuard() {
  // Refuses before counting: a constructor that throws runs no destructor, so depth_ stays
  // balanced. 200 guards may be alive at once and the next one throws.
  if (depth_ >= kMaxFolderDepth) refuse("folders nested too deeply");
  ++depth_;
}

}  // namespace gallery
