// Fuzz target for the readers of title files: the compound-file loader with every stream read back, and
// the "Contents" parser of the title document on the same bytes.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "editor/document/title_forge_doc.h"
#include "platform/storage/compound_file.h"

namespace {

using namespace platform::storage;

void walk(Storage& storage, int depth) {
  if (depth > 64) return;
  for (const ElementInfo& e : storage.elements()) {
    if (e.type == ElementType::Stream) {
      std::unique_ptr<Stream> s;
      std::vector<std::uint8_t> bytes;
      if (storage.open_stream(e.name, s) == Status::Ok) s->read_all(bytes);
    } else {
      std::unique_ptr<Storage> sub;
      if (storage.open_storage(e.name, sub) == Status::Ok) walk(*sub, depth + 1);
    }
  }
}

// A valid title file with storages, mini and regular streams. Inputs starting with 0xFF are edits of it
// (offset, value pairs), which reach the deep checks far sooner than bytes built from nothing.
const std::vector<std::uint8_t>& template_file() {
  static const std::vector<std::uint8_t> image = [] {
    auto path = std::filesystem::temp_directory_path() / ("cfb-fuzz-" + std::to_string(::getpid()) + ".z3d");
    editor::CTitleForgeDoc doc;
    doc.OnNewDocument();
    doc.current->texture.allocate(24, 40, 40);
    doc.current->textureState = 0;
    doc.OnSaveDocument(path, {false, nullptr});
    std::unique_ptr<CompoundFile> f;
    if (CompoundFile::open(path, f, {false, nullptr}) == Status::Ok) {
      std::unique_ptr<Storage> sub;
      std::unique_ptr<Stream> s;
      f->root().create_storage("Sub", sub);
      sub->create_stream("Small", s);
      s->write(std::vector<std::uint8_t>(100, 7));
      f->commit();
    }
    f.reset();
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> b{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::filesystem::remove(path);
    return b;
  }();
  return image;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> bytes(data, data + size);
  if (size > 0 && data[0] == 0xFF && !template_file().empty()) {
    bytes = template_file();
    for (std::size_t i = 1; i + 2 < size; i += 3) {
      std::size_t at = (std::size_t(data[i]) | (std::size_t(data[i + 1]) << 8)) % bytes.size();
      bytes[at] = data[i + 2];
    }
  }
  std::unique_ptr<CompoundFile> file;
  if (CompoundFile::open_bytes(bytes, file) == Status::Ok) {
    walk(file->root(), 0);
    editor::CTitleForgeDoc doc;
    doc.LoadFrom(file->root());
  }
  editor::CTitleForgeDoc raw;
  raw.LoadContents(bytes);
  return 0;
}
