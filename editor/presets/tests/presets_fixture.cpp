/*
 * Supplies the folder, the fake renderer and the data that the preset tests run on. SetUp gives a
 * test an emptied folder of its own and routes message boxes to a recorder, which TearDown
 * detaches. The fake factory and its renderers write into one FakeLog owned by the test, so the
 * counts run on when a renderer is replaced. The pictures and the record are built from fixed
 * values and come out the same on every run.
 */
#include "editor/presets/tests/presets_fixture.h"

#include <fstream>
#include <iterator>

#include "platform/testing/test_support.h"

namespace presettest {

namespace {

// Holds references to the log and the record, not copies: Render sees the sample as it is at that
// moment, and both must outlive the renderer.
class FakeRenderer : public editor::presets::ThumbnailRenderer {
 public:
  FakeRenderer(FakeLog& log, title::TitleRecord& record, int w, int h) : log_(log), record_(record), w_(w), h_(h) {}
  void Update(title::SceneUpdates u) override { log_.updates.push_back(u); }
  void ApplyDifference(std::uint32_t mask) override { log_.differences.push_back(mask); }
  void ApplyAllSettings() override {}
  bool Render(title::ImageBuffer& out) override {
    // Counted before the allocation, so a render that fails there is counted too.
    ++log_.renders;
    if (!out.allocate(24, w_, h_)) return false;
    // The picture records what it was rendered from: the sample's extrusion in the first byte.
    out.mutable_pixels()[0] = static_cast<std::uint8_t>(record_.extrusion);
    return true;
  }

 private:
  FakeLog& log_;
  title::TitleRecord& record_;
  int w_, h_;
};

}  // namespace

std::unique_ptr<editor::presets::ThumbnailRenderer> FakeRendererFactory::Create(title::TitleRecord& record,
                                                                                std::int32_t width, std::int32_t height,
                                                                                std::int32_t aaScale) {
  // Noted even when creation is made to fail, whereas created counts successes only.
  lastScale = aaScale;
  if (fail) return nullptr;
  ++log_.created;
  return std::make_unique<FakeRenderer>(log_, record, width, height);
}

void PresetTest::SetUp() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  dir = kx::testing::output_dir() / (std::string(info->test_suite_name()) + "." + info->name());
  // Clears what an earlier run left behind, since tests count the files here or expect none.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  engine::SetMessageBoxSink(&boxes);
}

// The sink is a member of the fixture, so it must be detached before the fixture is destroyed.
void PresetTest::TearDown() { engine::SetMessageBoxSink(nullptr); }

title::ImageBuffer picture(int bits, int w, int h, std::uint32_t seed) {
  title::ImageBuffer img;
  // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
  // function that returns one.
  EXPECT_TRUE(img.allocate(bits, w, h));
  std::uint8_t* p = img.mutable_pixels();
  std::uint32_t x = seed;
  // byte_size() includes the row padding, so the padding is filled as well and whole blocks can be
  // compared.
  for (std::uint64_t i = 0; i < img.byte_size(); ++i) {
    // Unsigned arithmetic wraps by definition. The byte is taken from bit 16 up because the lowest
    // bits of such a generator repeat quickly; seed 1 gives 1103527590 and a first byte of 198.
    x = x * 1103515245u + 12345u;
    p[i] = static_cast<std::uint8_t>(x >> 16);
  }
  return img;
}

title::TitleRecord rich_record() {
  title::TitleRecord r;
  r.set_text("Preset");
  r.set_face_name("DejaVu Sans");
  r.style = 2;
  r.titleSize = 3.5;
  r.spacing = 1.25;
  r.extrusion = 0.5;
  r.bevelBorder = 0.75;
  r.bevelDepth = 0.5;
  r.edgeStyle = title::kEdgeFlat;
  r.bevelIntensity = 7.0;
  r.shininess = 77;
  r.surfaceColor = {120, 200, 180};
  r.transparency = 20;
  r.specularColor = {10, 20, 30};
  r.legacyAmbient = 0.25f;
  r.currentLight = 2;
  for (int i = 0; i < 4; ++i) {
    auto& l = r.lights[static_cast<std::size_t>(i)];
    l.on = i % 2;
    l.color = {i * 50, 100 + i, 200 - i};
    l.type = i;
    l.position = {1.0f + i, 2.0f, -3.0f};
    l.angles = {0.5f, 0.25f * i, 1.0f};
  }
  r.ambientColor = {300, 40, 60};
  r.cameraParamA = 0.7f;
  r.cameraParamB = 30.0f;
  r.cameraZ = -12.0f;
  r.fieldOfView = 60.0f;
  r.textureState = title::kWrapSpherical;
  r.texture = picture(24, 8, 4, 7);
  r.wrapOrigin = {0.1f, 0.2f, 0.3f};
  r.wrapAngles = {10.0f, 20.0f, 30.0f};
  r.textureOrigin = {0.4f, 0.5f};
  r.textureScale = {2.0f, 3.0f};
  r.backgroundImageOn = 1;
  // Size and seed differ from the texture's, so a mix-up of the two pictures would show.
  r.backgroundImage = picture(24, 6, 5, 9);
  r.backgroundColor = {200, 100, 50};
  r.position = {1, 2, 3};
  r.orientation = {4, 5, 6};
  return r;
}

std::vector<std::uint8_t> read_file(const std::filesystem::path& p) {
  // A file that cannot be opened reads as an empty vector, not as an error.
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const std::filesystem::path& p, const std::vector<std::uint8_t>& bytes) {
  // The temporary stream closes at the end of the statement, so the file is complete when the
  // function returns.
  std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

}  // namespace presettest
