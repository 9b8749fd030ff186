// Fuzz target of the FLIC reader: header, frame index, every frame in order, a few seeks, and the postage
// stamp of the first frame, on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/byte_codec.h"
#include "plugins/flicplug/codec/byte_source.h"
#include "plugins/flicplug/codec/flic_chunks.h"
#include "plugins/flicplug/codec/flic_frame_reader.h"
#include "plugins/flicplug/codec/flic_index.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace flic;
  if (size < kHeaderSize) return 0;
  std::span<const std::uint8_t> bytes(data, size);
  FlicHeader h = decode_header(bytes);
  int depth = h.depth == 0 || h.depth > 24 ? 8 : h.depth;
  if (depth != 8 && depth != 15 && depth != 16) return 0;
  if (h.width == 0 || h.height == 0) return 0;
  // The plug-in allocates what the header asks for; keep the fuzzer's pictures small.
  if (std::uint64_t{h.width} * h.height > (1u << 20)) return 0;
  MemorySource src(bytes);
  FrameIndex index;
  std::uint64_t frame1 = h.magic == kMagicFli || h.frame1 < kHeaderSize ? kHeaderSize : h.frame1;
  if (build_frame_index(src, frame1, h.frames, size, index) || index.images.empty()) return 0;
  const int pb = static_cast<int>(bytes_per_pixel(depth));
  // As the plug-in: a picture is made only when a frame's data can make it.
  if (!can_make_picture(index, size, static_cast<std::size_t>(h.width) * pb, h.height)) return 0;
  const std::size_t stride = line_stride(static_cast<std::size_t>(h.width) * pb);
  std::vector<std::uint8_t> area(stride * h.height, 0), table(kColourTableBytes, 0);
  FrameReader reader(src, index, Picture{area.data(), h.width, h.height, pb, stride}, pb == 1 ? table.data() : nullptr);
  const int count = reader.frame_count() < 64 ? reader.frame_count() : 64;
  for (int i = 0; i < count; ++i) reader.read(i);
  reader.read(count / 2);
  reader.read(count - 1);
  reader.read(0);
  // The postage stamp is the first PSTAMP sub-chunk of the first frame.
  if (frame1 + 22 <= size) {
    std::size_t pos = static_cast<std::size_t>(frame1) + kFrameHeaderSize;
    std::uint32_t csize = platform::core::load_le32(data + pos);
    if (platform::core::load_le16(data + pos + 4) == kPostageStamp && csize >= 6 && csize - 6 <= size - pos - 6) {
      std::vector<std::uint8_t> dib;
      decode_postage_stamp(bytes.subspan(pos + 6, csize - 6), h.width, h.height, dib);
    }
  }
  return 0;
}
