// make_shipped_presets: writes the starter presets that ship with titleforge into a folder (the build puts
// them beside the program). Every title record and picture is made here from numbers, and the files are
// written by the folder classes themselves, so the shipped files are exactly what the program writes.
//   make_shipped_presets <folder>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "editor/presets/animate_folder.h"
#include "editor/presets/preset_folders.h"
#include "engine/support/message_box.h"
#include "title/title_record.h"

namespace {

using editor::presets::PresetSource;
using title::HsbColor;
using title::ImageBuffer;
using title::TitleRecord;

// A write failure is a failed build, not a box nobody sees.
class FailingBoxes : public engine::MessageBoxSink {
 public:
  // Answers OK so that the folder code carries on after the report. The flag is never cleared, so
  // one failure in any folder is enough for main to return 1.
  int ShowMessageBox(const std::string& text, std::uint32_t, std::uint32_t) override {
    std::fprintf(stderr, "make_shipped_presets: %s\n", text.c_str());
    failed = true;
    return engine::kIdOk;
  }
  bool failed = false;
};

struct Rgb {
  double r, g, b;
};

// A 24-bit picture from a colour function of (x, y) in 0..1.
template <class F>
ImageBuffer make_picture(int w, int h, F colour) {
  ImageBuffer img;
  img.allocate(24, w, h);
  for (int y = 0; y < h; ++y) {
    std::uint8_t* row = img.mutable_row(y);
    for (int x = 0; x < w; ++x) {
      // Samples at pixel centres: with w = 64 the first column is 0.5 / 64, about 0.008, and the
      // last 63.5 / 64, about 0.992, so neither 0 nor 1 is passed in.
      const Rgb c = colour((x + 0.5) / w, (y + 0.5) / h);
      auto byte = [](double v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
      // The bytes go blue, green, red, the reverse of Rgb. A channel of 0.5 becomes lround(127.5)
      // = 128.
      row[x * 3] = byte(c.b);
      row[x * 3 + 1] = byte(c.g);
      row[x * 3 + 2] = byte(c.r);
    }
  }
  return img;
}

constexpr double kPi = 3.14159265358979323846;

ImageBuffer checker() {
  return make_picture(64, 64, [](double x, double y) {
    // Eight squares a side, 8 pixels each. Cell (0, 0) sums to 0 and is light; its neighbour (1,
    // 0) sums to 1 and is dark.
    const bool dark = (static_cast<int>(x * 8) + static_cast<int>(y * 8)) % 2 != 0;
    return dark ? Rgb{0.75, 0.1, 0.1} : Rgb{0.95, 0.95, 0.9};
  });
}

ImageBuffer marble() {
  return make_picture(64, 64, [](double x, double y) {
    const double v = 0.5 + 0.5 * std::sin(10 * x + 4 * std::sin(7 * y) + 2 * std::sin(13 * x * y));
    return Rgb{0.55 + 0.4 * v, 0.5 + 0.4 * v, 0.45 + 0.4 * v};
  });
}

ImageBuffer wood() {
  return make_picture(64, 64, [](double x, double y) {
    // The fraction of a wavy distance gives the place within one ring. The next line folds it into
    // a triangle, 0.25 and 0.75 both giving 0.5, so neighbouring rings meet without a hard edge.
    const double ring = std::fmod(std::hypot(x - 0.2, y * 0.3 + 0.1) * 14 + 0.6 * std::sin(9 * y), 1.0);
    const double v = ring < 0.5 ? ring * 2 : (1 - ring) * 2;
    return Rgb{0.45 + 0.3 * v, 0.25 + 0.18 * v, 0.08 + 0.08 * v};
  });
}

ImageBuffer stripes() {
  return make_picture(64, 64, [](double x, double y) {
    // One stripe spans 1/3 of x + y, so a shift by a full width or height is three whole stripes
    // and repeated copies join without a seam.
    const double v = 0.5 + 0.5 * std::sin((x + y) * 6 * kPi);
    return Rgb{0.1 + 0.8 * v, 0.3 + 0.5 * v, 0.9};
  });
}

ImageBuffer sky() {
  return make_picture(128, 64, [](double, double y) { return Rgb{0.15 + 0.5 * y, 0.3 + 0.5 * y, 0.8 + 0.2 * y}; });
}

ImageBuffer sunset() {
  return make_picture(128, 64, [](double x, double y) {
    // The glow is 1 at (0.7, 0.75) and falls off faster in y than in x. At its centre red reaches
    // 0.35 + 0.45 + 1 = 1.8, which relies on the clamp in make_picture.
    const double sun = std::exp(-(std::pow((x - 0.7) * 4, 2) + std::pow((y - 0.75) * 6, 2)));
    return Rgb{0.35 + 0.6 * y + sun, 0.1 + 0.35 * y + 0.8 * sun, 0.3 - 0.2 * y + 0.3 * sun};
  });
}

ImageBuffer stars() {
  return make_picture(128, 64, [](double x, double y) {
    // A fixed scatter: the integer hash of the cell gives a star in about one cell of twenty-five.
    const unsigned cx = static_cast<unsigned>(x * 128), cy = static_cast<unsigned>(y * 64);
    // A cell is one pixel of the 128 by 64 picture. Unsigned arithmetic wraps by definition, so
    // the same stars come out on each run.
    unsigned h = cx * 73856093u ^ cy * 19349663u;
    h = (h ^ (h >> 13)) * 1274126177u;
    // The brightness comes from higher bits than the star test: a remainder of 50 gives 0.6 + 0.4
    // * 0.5 = 0.8.
    const double v = (h % 25u == 0u) ? 0.6 + 0.4 * ((h >> 8) % 100u) / 100.0 : 0.0;
    return Rgb{0.02 + v, 0.02 + v, 0.08 + v};
  });
}

void set_texture(TitleRecord& r, ImageBuffer image, std::uint32_t wrap, float scale) {
  r.textureState = wrap;
  r.texture = std::move(image);
  r.wrapOrigin = {0, 0, 0};
  r.wrapAngles = {0, 0, 0};
  r.textureOrigin = {0.5f, 0.5f};
  r.textureScale = {scale, scale};
}

void set_colour(TitleRecord& r, HsbColor surface, std::int32_t shininess, HsbColor specular) {
  // Transparency, ambient colour and lights keep their values; callers set those themselves. In
  // the triples used here hue is in degrees, 350 for the ruby, and 255 is full saturation or
  // brightness.
  r.surfaceColor = surface;
  r.shininess = shininess;
  r.specularColor = specular;
}

// The sample title a folder renders its thumbnails from: two letters that fill a 64 by 64 picture.
TitleRecord sample(const char* text, float scale) {
  TitleRecord r;
  r.set_text(text);
  r.scale = {scale, scale, scale};
  return r;
}

template <class Folder>
void add(Folder& folder, const TitleRecord& r) {
  // All three record pointers name the same record, and Count() as the index appends. The pointers
  // hold only for the call, since callers also pass temporaries.
  PresetSource src{&r, &r, &r, 10, 0};
  folder.AddItem(folder.Count(), src);
}

void add_animation(editor::presets::CAnimateFolder& folder, const TitleRecord& first, const TitleRecord& last,
                   std::int32_t frames, std::int32_t ping) {
  PresetSource src{&first, &first, &last, frames, ping};
  folder.AddItem(folder.Count(), src);
}

void gallery(const std::filesystem::path& dir) {
  // The preset file is written when f goes out of scope, after the sample and the items are in.
  // The functions below work the same way.
  editor::presets::CGalleryFolder f(dir);
  // A new title takes the Gallery sample and the first item's look.
  f.LoadSampleRecord(TitleRecord{});
  add(f, TitleRecord{});
  TitleRecord gold;
  set_colour(gold, {45, 200, 230}, 80, {50, 60, 255});
  gold.edgeStyle = title::kEdgeFlat;
  gold.extrusion = 0.4;
  add(f, gold);
  TitleRecord marbleLook;
  marbleLook.set_face_name("Times New Roman");
  marbleLook.style = 0;
  set_texture(marbleLook, marble(), title::kWrapFlat, 0.35f);
  set_colour(marbleLook, {0, 0, 255}, 20, {0, 0, 200});
  add(f, marbleLook);
  TitleRecord glass;
  set_colour(glass, {200, 120, 255}, 100, {0, 0, 255});
  glass.transparency = 50;
  glass.extrusion = 0.25;
  add(f, glass);
}

void animation(const std::filesystem::path& dir) {
  editor::presets::CAnimateFolder f(dir);
  f.LoadSampleRecord(sample("Aa", 1.5f));
  TitleRecord spinA, spinB;
  // One full turn in radians, so the last pose looks like the first and the run can repeat without
  // a jump. The flying title ends away from its start and is given ping 1.
  spinB.orientation = {6.2831853f, 0, 0};
  add_animation(f, spinA, spinB, 20, 0);
  TitleRecord flyA, flyB;
  flyA.position = {-4.0f, 0, 0};
  flyB.position = {4.0f, 0, 0};
  set_colour(flyB, {120, 220, 255}, 60, {0, 0, 255});
  add_animation(f, flyA, flyB, 10, 1);
  TitleRecord glowA, glowB;
  set_colour(glowA, {0, 230, 120}, 30, {0, 0, 255});
  set_colour(glowB, {50, 230, 255}, 90, {0, 0, 255});
  set_texture(glowA, stripes(), title::kWrapFlat, 0.5f);
  // Must follow set_texture, which sets the state copied here. The picture itself stays in glowA
  // alone.
  glowB.textureState = glowA.textureState;
  glowB.orientation = {0, 0.5f, 0};
  add_animation(f, glowA, glowB, 12, 1);
}

void style(const std::filesystem::path& dir) {
  editor::presets::CStyleFolder f(dir);
  // Turned a little, so that the depth of each shape shows.
  TitleRecord turned = sample("Aa", 1.5f);
  turned.orientation = {0.6f, 0.35f, 0};
  f.LoadSampleRecord(turned);
  // A Style item holds shape fields and nothing else, so a colour or text set on these records
  // would not be kept.
  TitleRecord round;
  add(f, round);
  TitleRecord flat;
  flat.edgeStyle = title::kEdgeFlat;
  flat.bevelBorder = 1.5;
  flat.bevelDepth = 1.0;
  add(f, flat);
  TitleRecord deep;
  deep.extrusion = 1.2;
  deep.edgeStyle = title::kEdgeNone;
  add(f, deep);
  TitleRecord chiselled;
  chiselled.edgeStyle = title::kEdgeFlat;
  chiselled.bevelBorder = 0.5;
  chiselled.bevelDepth = 0.4;
  chiselled.extrusion = 0.3;
  add(f, chiselled);
}

void colours(const std::filesystem::path& dir) {
  editor::presets::CColorFolder f(dir);
  f.LoadSampleRecord(sample("Aa", 1.5f));
  TitleRecord ruby;
  set_colour(ruby, {350, 230, 220}, 70, {0, 0, 255});
  add(f, ruby);
  TitleRecord ocean;
  set_colour(ocean, {210, 200, 240}, 50, {190, 60, 255});
  // A light's colour shows only while the light is on, so both are set.
  ocean.lights[1].on = 1;
  ocean.lights[1].color = {180, 150, 255};
  add(f, ocean);
  TitleRecord lime;
  set_colour(lime, {100, 220, 230}, 20, {60, 40, 255});
  lime.ambientColor = {100, 80, 60};
  add(f, lime);
  TitleRecord silver;
  set_colour(silver, {0, 0, 200}, 110, {0, 0, 255});
  add(f, silver);
}

void textures(const std::filesystem::path& dir) {
  editor::presets::CTextureFolder f(dir);
  f.LoadSampleRecord(sample("Aa", 1.5f));
  TitleRecord a, b, c, d;
  set_texture(a, checker(), title::kWrapFlat, 0.5f);
  set_texture(b, marble(), title::kWrapFlat, 0.35f);
  set_texture(c, wood(), title::kWrapCylindrical, 0.3f);
  set_texture(d, stripes(), title::kWrapSpherical, 0.4f);
  for (const TitleRecord* r : {&a, &b, &c, &d}) add(f, *r);
}

void cameras(const std::filesystem::path& dir) {
  editor::presets::CCameraFolder f(dir);
  f.LoadSampleRecord(sample("Aa", 1.5f));
  TitleRecord normal, near, far, wide;
  // More negative stands further back, so -14 makes the letters smaller than -5.5. A wide field
  // shrinks them too, which the closer -5 offsets.
  near.cameraZ = -5.5f;
  far.cameraZ = -14.0f;
  wide.fieldOfView = 80.0f;
  wide.cameraZ = -5.0f;
  for (const TitleRecord* r : {&normal, &near, &far, &wide}) add(f, *r);
}

void backgrounds(const std::filesystem::path& dir) {
  editor::presets::CBkgndFolder f(dir);
  f.LoadSampleRecord(sample("Aa", 1.5f));
  TitleRecord black, navy, daylight, evening, night;
  black.backgroundColor = {0, 0, 0};
  navy.backgroundColor = {230, 200, 90};
  for (auto [r, image] : {std::pair{&daylight, sky()}, std::pair{&evening, sunset()}, std::pair{&night, stars()}}) {
    // The item stores the switch apart from the picture name, so a picture needs both; black and
    // navy bring only a colour.
    r->backgroundImageOn = 1;
    r->backgroundImage = image;
  }
  for (const TitleRecord* r : {&black, &navy, &daylight, &evening, &night}) add(f, *r);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_shipped_presets <folder>\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::error_code ec;
  // A new set every time: texture files carry reference counts that a second run would raise.
  std::filesystem::remove_all(dir, ec);
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    std::fprintf(stderr, "make_shipped_presets: cannot make %s: %s\n", dir.c_str(), ec.message().c_str());
    return 1;
  }
  FailingBoxes boxes;
  // Folders load in their constructors and save in their destructors, so the sink goes in before
  // the first is built and comes out after the last is gone. The reset below also keeps the
  // pointer from outliving boxes.
  engine::SetMessageBoxSink(&boxes);
  gallery(dir);
  animation(dir);
  style(dir);
  colours(dir);
  textures(dir);
  cameras(dir);
  backgrounds(dir);
  engine::SetMessageBoxSink(nullptr);
  return boxes.failed ? 1 : 0;
}
