// Frame index of a FLIC file: per frame the palette chunk and the image chunk to apply, found by one walk
// over the frame chunks. Built by ReadVideoBegin of the FLIC plug-in; used by FrameReader.
#pragma once

#include <cstdint>
#include <vector>

#include "plugins/flicplug/codec/byte_source.h"
#include "plugins/flicplug/codec/flic_format.h"

namespace flic {

struct PaletteEntry {
  std::uint16_t type = 0;  // 0: the frame has no palette chunk
  std::uint64_t offset = 0;
  std::uint32_t size = 0;
};

struct ImageEntry {
  std::uint32_t key = 0;   // 1 for BLACK, BYTE_RUN and FLI_COPY
  std::uint16_t type = 0;  // 0: the frame has no image chunk and repeats the previous picture
  std::uint64_t offset = 0;
  std::uint32_t size = 0;
};

struct FrameIndex {
  std::vector<PaletteEntry> palettes;
  std::vector<ImageEntry> images;
};

// Walks the top-level chunks from `frame1` while fewer than `frame_count` frames were found and a chunk starts
// before `file_size`. Only frame chunks (0xF1FA) take frame numbers; other chunks (a prefix chunk) are passed.
// The index holds the frames found, which may be fewer than the header's count; on a failure, those found
// before it. Failures: 1001 at 105/106 (entries), 4020 at 201 (frame header) and 202 (sub-chunk header).
Failure build_frame_index(ByteSource& src, std::uint64_t frame1, std::uint32_t frame_count, std::uint64_t file_size,
                          FrameIndex& index);

// Whether a frame can make a whole picture of `height` lines of `line_length` bytes from the data it has: a
// BLACK chunk, a delta over the blank picture, or a BYTE_RUN or FLI_COPY chunk with at least the bytes such
// a picture takes inside the file's `file_size` bytes. A few bytes of file can claim a huge picture; the
// reader sizes one only when this holds.
bool can_make_picture(const FrameIndex& index, std::uint64_t file_size, std::size_t line_length, std::uint32_t height);

}  // namespace flic
