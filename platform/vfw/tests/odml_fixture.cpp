/*
 * Builds complete AVI files in memory for the tests, from the innermost chunk outwards. A Bytes
 * body is finished first, and wrapping it with chunk or list then writes its size, so sizes match
 * contents except where an index header is written by hand. odml_file has to know where the frame
 * and the bytes behind it will land before it can write the super index, so it lays the headers
 * out twice. The odml functions differ in what they place behind the frame and which positions
 * they name.
 */
#include "platform/vfw/tests/odml_fixture.h"

#include <functional>

namespace vfw_test {
namespace {

// Append-only buffer of little-endian fields. Appending calls return the object itself so that a
// record reads as one chain in field order.
class Bytes {
 public:
  Bytes& u16(std::uint32_t v) { return put(v, 2); }
  Bytes& u32(std::uint64_t v) { return put(v, 4); }
  Bytes& u64(std::uint64_t v) { return put(v, 8); }
  Bytes& tag(const char (&t)[5]) {
    for (int i = 0; i < 4; ++i) b_.push_back(static_cast<std::uint8_t>(t[i]));
    return *this;
  }
  Bytes& raw(const std::vector<std::uint8_t>& r) {
    b_.insert(b_.end(), r.begin(), r.end());
    return *this;
  }
  Bytes& chunk(const char (&t)[5], const Bytes& body) {
    // The size field counts the body without its padding: a 3-byte body stores 3 but takes 8 + 3 +
    // 1 bytes, which keeps the next chunk on an even offset.
    tag(t).u32(body.size()).raw(body.b_);
    if (body.size() % 2) b_.push_back(0);
    return *this;
  }
  Bytes& list(const char (&t)[5], const Bytes& body) {
    // The list type belongs to the payload, so the stored size is 4 more than the body.
    Bytes typed;
    typed.tag(t).raw(body.b_);
    return chunk("LIST", typed);
  }
  std::size_t size() const { return b_.size(); }
  const std::vector<std::uint8_t>& bytes() const { return b_; }

 private:
  Bytes& put(std::uint64_t v, int n) {
    // Lowest byte first; bits above n bytes are dropped.
    for (int i = 0; i < n; ++i) b_.push_back(std::uint8_t(v >> (8 * i)));
    return *this;
  }
  std::vector<std::uint8_t> b_;
};

// The "hdrl" list of a one-frame video stream of `handler` with the format `strf`.
Bytes header_list(std::uint32_t width, std::uint32_t height, const char (&handler)[5], const Bytes& strf,
                  const Bytes& more_strl) {
  Bytes avih;
  avih.u32(40000).u32(0).u32(0).u32(0x10).u32(1).u32(0).u32(1).u32(0).u32(width).u32(height);
  for (int i = 0; i < 4; ++i) avih.u32(0);
  Bytes strh;
  strh.tag("vids").tag(handler).u32(0).u16(0).u16(0).u32(0).u32(1).u32(25).u32(0).u32(1).u32(0).u32(0).u32(0);
  // The frame rectangle has 16-bit corners, so a width of 70000 is stored here as 4464, while avih
  // keeps all 32 bits.
  strh.u16(0).u16(0).u16(width).u16(height);
  Bytes strl;
  strl.chunk("strh", strh).chunk("strf", strf).raw(more_strl.bytes());
  Bytes hdrl;
  hdrl.chunk("avih", avih).list("strl", strl);
  Bytes h;
  h.list("hdrl", hdrl);
  return h;
}

constexpr int kSide = 4;
constexpr std::uint32_t kFrameBytes = kOdmlFrameBytes;

// A 4 x 4 uncompressed AVI of one frame whose video stream has an OpenDML super index naming parts at
// `parts`, counted from the end of the frame, where `tail(frame_data_at)` follows inside "movi".
std::vector<std::uint8_t> odml_file(const std::vector<std::uint64_t>& parts,
                                    const std::function<Bytes(std::uint64_t frame_data_at)>& tail) {
  // The length depends on the number of parts and not on shift, because offsets are fixed 8-byte
  // fields. That lets a first build with 0 measure the headers and a second one write the real
  // positions.
  auto build = [&](std::uint64_t shift) {
    Bytes strf;
    strf.u32(40).u32(kSide).u32(kSide).u16(1).u16(24).u32(0).u32(kFrameBytes).u32(0).u32(0).u32(0).u32(0);
    Bytes indx;
    indx.u16(4).raw({0, 0}).u32(parts.size()).tag("00db").u32(0).u32(0).u32(0);
    for (std::uint64_t p : parts) indx.u64(p + shift).u32(0).u32(0);
    return header_list(kSide, kSide, "DIB ", strf, Bytes().chunk("indx", indx));
  };
  // 12 bytes cover "RIFF", its size and "AVI ". With one part the headers take 248 bytes, so the
  // list starts at 260, the frame data at 280 (12 for the list header, 8 for the chunk header) and
  // the tail at 328.
  const std::uint64_t movi_at = 12 + build(0).size();  // the "movi" list's header
  const std::uint64_t frame_data_at = movi_at + 12 + 8;
  const std::uint64_t tail_at = frame_data_at + kFrameBytes;
  Bytes movi;
  movi.chunk("00db", Bytes().raw(std::vector<std::uint8_t>(kFrameBytes, 0x5A))).raw(tail(frame_data_at).bytes());
  Bytes body;
  body.tag("AVI ").raw(build(tail_at).bytes()).list("movi", movi);
  Bytes file;
  file.chunk("RIFF", body);
  return file.bytes();
}

// A standard index chunk "ix00" header: `entries` entries of the frame at `frame_data_at` follow.
Bytes standard_index(std::uint32_t entries, std::uint64_t frame_data_at, std::uint32_t chunk_size) {
  // Written without chunk() so that chunk_size can claim bytes beyond those appended here. The
  // fields after the size take 24 bytes, making the whole header 32.
  Bytes ix;
  ix.tag("ix00").u32(chunk_size).u16(2).raw({0, 1}).u32(entries).tag("00db").u64(frame_data_at).u32(0);
  return ix;
}

}  // namespace

std::vector<std::uint8_t> rle_frame_claiming(std::uint32_t width, std::uint32_t height) {
  Bytes strf;
  strf.u32(40).u32(width).u32(height).u16(1).u16(8).u32(1).u32(2).u32(0).u32(0).u32(256).u32(0);
  for (int i = 0; i < 256; ++i) strf.u32(std::uint32_t(i) * 0x010101u);
  const std::vector<std::uint8_t> end_of_bitmap = {0, 1};
  Bytes movi;
  movi.chunk("00dc", Bytes().raw(end_of_bitmap));
  Bytes idx1;
  // The offset counts from the "movi" type, so the first chunk lies at 4.
  idx1.tag("00dc").u32(0x10).u32(4).u32(std::uint32_t(end_of_bitmap.size()));
  Bytes body;
  body.tag("AVI ").raw(header_list(width, height, "RLE ", strf, Bytes()).bytes()).list("movi", movi);
  body.chunk("idx1", idx1);
  Bytes file;
  file.chunk("RIFF", body);
  return file.bytes();
}

std::vector<std::uint8_t> odml_part_named_often(std::uint32_t names, std::uint32_t entries) {
  return odml_file(std::vector<std::uint64_t>(names, 0), [entries](std::uint64_t frame_data_at) {
    // All names point at offset 0 of the tail, where this single part stands. Its entries are 8
    // bytes each and have offset 0 from the frame data.
    Bytes ix = standard_index(entries, frame_data_at, 24 + entries * 8);
    for (std::uint32_t i = 0; i < entries; ++i) ix.u32(0).u32(kFrameBytes);
    return ix;
  });
}

std::vector<std::uint8_t> odml_overlapping_parts(std::uint32_t headers) {
  std::vector<std::uint64_t> parts;
  for (std::uint32_t i = 0; i < headers; ++i) parts.push_back(std::uint64_t{i} * 32);
  return odml_file(parts, [headers](std::uint64_t frame_data_at) {
    Bytes run;
    for (std::uint32_t i = 0; i < headers; ++i) {
      // Each 32-byte header behind this one doubles as four 8-byte entries. With 3 headers the
      // claims are 8, 4 and 0 entries, and each claimed chunk ends exactly where the run ends.
      const std::uint32_t rest = (headers - i - 1) * 32;
      run.raw(standard_index(rest / 8, frame_data_at, 24 + rest).bytes());
    }
    return run;
  });
}

}  // namespace vfw_test
