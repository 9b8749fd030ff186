// BMP files and packed DIBs: reading a BMP file into a packed DIB (texture and background images),
// converting a packed DIB (from a file or the clipboard) into a 24-bit ImageBuffer, and writing a packed
// 24-bit DIB as a BMP file (the BMP export). Called by the title view's image and export commands.
//
// A packed DIB is a moveable global block: the 40-byte BITMAPINFOHEADER, any colour table, then the rows.
// Every size in a file or block is checked against the bytes really there before anything is allocated.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

#include "editor/writers/writer_messages.h"
#include "platform/win/win_types.h"
#include "title/image_buffer.h"

namespace editor::writers {

struct DibFromFile {
  HGLOBAL dib = 0;        // the packed DIB, owned by the caller (GlobalFree); 0 on failure
  WriterMessage message;  // 8011, 8012, 8013 or 8001 when dib is 0
};

// Reads a BMP file: uncompressed, 1 to 32 bits, bottom-up or top-down, rows taken from the file's pixel
// offset. The DIB keeps the file's height sign (negative: top-down rows).
DibFromFile CreateDIBFromFile(const std::filesystem::path& path);
// The same from the bytes of a file already in memory; `name` is the message insert.
DibFromFile CreateDIBFromBytes(std::span<const std::uint8_t> file, const std::string& name);

// Converts a packed 24-bit uncompressed DIB into a top-down ImageBuffer; 1 on success. On failure 0 with
// `message` 8014 (not 24 bits), 8012 without its insert (a header or block that does not hold what it
// claims: the caller names the DIB's source), 8001 (more than an image may hold) or none (compressed).
int DIBToImageBuffer(HGLOBAL dib, title::ImageBuffer& image, WriterMessage* message = nullptr);
// The same for a block in memory of exactly `block.size()` bytes (a clipboard DIB).
int DIBBytesToImageBuffer(std::span<const std::uint8_t> block, title::ImageBuffer& image,
                          WriterMessage* message = nullptr);

// Writes a packed 24-bit DIB as a BMP file: file header ("BM", size 54 + stride x height, pixel offset 54),
// the information header and the rows as the DIB holds them. Returns 0, or 8009 when the file cannot be
// created, 8010 when writing fails or the DIB is not a well-formed 24-bit DIB. The DIB stays the caller's.
// The old file is replaced only when the new one is complete.
int WriteBmpFile(const std::filesystem::path& path, HGLOBAL dib);

}  // namespace editor::writers
