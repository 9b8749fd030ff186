// Title files made and read by tests as another program would: any bytes as the "Contents" stream of a new
// compound file, a new title of one letter saved by the document, and a stored title read into a document.
// Header only: the window tests use it too.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "editor/document/title_forge_doc.h"
#include "platform/storage/compound_file.h"

namespace doctest {

// Writes `contents` as the "Contents" stream of a new compound file.
inline void write_title_file(const std::filesystem::path& path, const std::vector<std::uint8_t>& contents) {
  namespace storage = platform::storage;
  std::unique_ptr<storage::CompoundFile> f;
  ASSERT_EQ(storage::CompoundFile::create(path, f), storage::Status::Ok);
  std::unique_ptr<storage::Stream> s;
  ASSERT_EQ(f->root().create_stream("Contents", s), storage::Status::Ok);
  ASSERT_EQ(s->write(contents), storage::Status::Ok);
  ASSERT_EQ(f->commit(), storage::Status::Ok);
}

// A new title whose text is the one letter, saved as the editor saves it.
inline void save_letter_title(const std::filesystem::path& path, char letter) {
  editor::CTitleForgeDoc doc;
  doc.OnNewDocument();
  doc.current->chars[0] = letter;
  doc.current->charCount = 1;
  ASSERT_EQ(doc.OnSaveDocument(path), editor::TitleFileStatus::Ok);
}

// The title stored in a file, as a new document reads it; false when it is refused.
inline bool read_title_file(const std::filesystem::path& path, editor::CTitleForgeDoc& doc) {
  namespace storage = platform::storage;
  std::unique_ptr<storage::CompoundFile> f;
  return storage::CompoundFile::open_read_only(path, f) == storage::Status::Ok && doc.LoadFrom(f->root());
}

}  // namespace doctest
