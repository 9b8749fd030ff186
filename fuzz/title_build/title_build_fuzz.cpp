// Fuzz target: a stored title record (file, clipboard, preset) through the one record reader and, when
// accepted, through everything the engine does with it: glyphs of every cell, bevel, extrusion, the mesh
// of the whole title within its budget, and one rendered frame. Short inputs are laid over a two-letter
// record as (offset, byte) edits, so that the fuzzer reaches the character cells and steps at once.
//
// Seeds: with KX_FUZZ_SEEDS naming a folder, the target first writes into it a record for each end of every
// stored number's range (title/title_field_bounds.h) and just past it, and for the values that once broke the
// renderer; the ctest run starts from them.
//   KX_FUZZ_SEEDS=corpus fuzz_title_build corpus
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/glyph/crt_random.h"
#include "engine/render/antialias_settings.h"
#include "engine/render/d3d_render.h"
#include "engine/support/message_box.h"
#include "platform/d3d/memory_window.h"
#include "platform/d3d/thread_pool.h"
#include "title/title_field_bounds.h"
#include "title/title_record.h"

namespace {

class SilentBoxes : public engine::MessageBoxSink {
 public:
  int ShowMessageBox(const std::string&, std::uint32_t, std::uint32_t) override { return engine::kIdOk; }
};

// Two letters that kern: a tenth of the default title's mesh, so that the time goes to many titles.
title::TitleRecord base_record() {
  title::TitleRecord r;
  r.set_text("AV");
  return r;
}

// What a field's type holds of a value: an end of "any value" is the type's own end.
template <typename T>
T held(double v) {
  return static_cast<T>(std::clamp(v, double(std::numeric_limits<T>::lowest()), double(std::numeric_limits<T>::max())));
}

// The values a field is seeded with: its range's ends first, then the next values past them and magnitudes
// that once broke the renderer, as far as the field's type holds them.
template <typename T>
std::vector<T> seed_values(const title::FieldRange& range) {
  std::vector<T> out{held<T>(range.min), held<T>(range.max)};
  std::vector<double> more{0, 1e10, 1e35, -1e35, 3e38, -3e38};
  if constexpr (std::is_floating_point_v<T>) {
    if (std::isfinite(range.min)) more.push_back(range.min - std::max(1e-3, std::fabs(range.min) / 16));
    if (std::isfinite(range.max)) more.push_back(range.max + std::max(1e-3, std::fabs(range.max) / 16));
  } else {
    more.push_back(range.min - 1);
    more.push_back(range.max + 1);
  }
  for (double v : more)
    if (v >= double(std::numeric_limits<T>::lowest()) && v <= double(std::numeric_limits<T>::max()))
      out.push_back(static_cast<T>(v));
  return out;
}

template <typename T>
void set_all(T& field, T v) {
  field = v;
}
template <typename T, std::size_t N>
void set_all(std::array<T, N>& field, T v) {
  field.fill(v);
}
template <typename T>
struct Scalar {
  using type = T;
};
template <typename T, std::size_t N>
struct Scalar<std::array<T, N>> {
  using type = T;
};

void write_seed(const std::filesystem::path& dir, const std::string& name, const title::TitleRecord& r) {
  std::vector<std::uint8_t> bytes;
  title::encode_title_record(bytes, r);
  std::ofstream(dir / name, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void write_seeds(const std::filesystem::path& dir) {
  std::filesystem::create_directories(dir);
  title::TitleRecord lowest = base_record(), highest = base_record();
  auto seed_row = [&](const auto& b, auto&& owner_of) {
    using Field = std::remove_cvref_t<decltype(owner_of(lowest).*b.member)>;
    using T = typename Scalar<Field>::type;
    const std::vector<T> values = seed_values<T>(b.range);
    for (std::size_t i = 0; i < values.size(); ++i) {
      title::TitleRecord r = base_record();
      set_all(owner_of(r).*b.member, values[i]);
      std::string name = std::string(b.name) + "-" + std::to_string(i);
      for (char& c : name)
        if (c == ' ') c = '-';
      write_seed(dir, name, r);
    }
    // Every field at its range's low end, and every field at its high end: the widest titles that pass.
    set_all(owner_of(lowest).*b.member, values[0]);
    set_all(owner_of(highest).*b.member, values[1]);
  };
  std::apply(
      [&](const auto&... b) { (seed_row(b, [](title::TitleRecord& r) -> title::TitleRecord& { return r; }), ...); },
      title::kRecordFieldBounds);
  std::apply(
      [&](const auto&... b) {
        (seed_row(b, [](title::TitleRecord& r) -> title::TitleLight& { return r.lights[1]; }), ...);
      },
      title::kLightFieldBounds);
  lowest.set_text("AV");
  highest.set_text("AV");
  write_seed(dir, "all-lowest", lowest);
  write_seed(dir, "all-highest", highest);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (const char* dir = std::getenv("KX_FUZZ_SEEDS")) write_seeds(dir);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static SilentBoxes boxes;
  engine::SetMessageBoxSink(&boxes);
  engine::SetAntiAliasSettings(1, 0);    // one pass: the fuzzer's time goes to the geometry
  platform::d3d::set_render_threads(1);  // what a frame costs, without handing it round the cores
  engine::glyph::crt_pin_seed(12345u);
  std::vector<std::uint8_t> bytes(data, data + size);
  if (size < title::kTitleRecordSize) {
    std::vector<std::uint8_t> base;
    title::encode_title_record(base, base_record());
    for (std::size_t i = 0; i + 2 < size; i += 3) {
      const std::size_t off = (std::size_t{data[i]} | std::size_t{data[i + 1]} << 8) % base.size();
      base[off] = data[i + 2];
    }
    bytes = std::move(base);
  }
  title::TitleRecord record;
  if (title::read_title_record(bytes, record) != title::TitleRecordCheck::Ok) return 0;
  // Pixel blocks do not follow in this input: the headers say only what a stream would carry.
  record.texture = title::ImageBuffer{};
  record.backgroundImage = title::ImageBuffer{};
  platform::d3d::MemoryWindow window;
  // A small picture: the faults are in the geometry and the set-up, not in the number of pixels.
  engine::CD3DRender renderer(&window, &record, 32, 32, 24, true);
  if (renderer.m_initialised) renderer.Redraw();
  return 0;
}
