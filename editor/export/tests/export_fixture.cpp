/*
 * Lets exports run without a user or a scene. The four save dialogs share one helper that records
 * what was shown and then applies the test's edit, while the fake renderer returns flat pictures.
 * Its colour read-backs log the record's position x and step the progress reporter, and the 24-bit
 * ones also turn that position into the byte value, so a test can tell from the log or from the
 * file which frame was exported. ExportTest connects the shared reporter to its own status bar and
 * key source and must disconnect them again.
 */
#include "editor/export/tests/export_fixture.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/render/antialias_settings.h"
#include "platform/vfw/compressor_choice.h"
#include "platform/win/global_memory.h"

namespace exporttest {

// The shown values are copied before the edit, so a test can compare what the dialog opened with
// and what it returned. On cancel the setup and the shown values are still recorded, but the
// values and the path stay as they were.
template <typename V>
static bool answer(FakeDialogs& d, const SaveDialogSetup& setup, V& shown, V& v, std::string& p,
                   const std::function<void(V&)>& edit) {
  d.setups.push_back(setup);
  shown = v;
  if (!d.ok) return false;
  if (edit) edit(v);
  p = d.path;
  return true;
}

bool FakeDialogs::SaveGif(const SaveDialogSetup& s, GifDialogValues& v, std::string& p) {
  return answer(*this, s, shownGif, v, p, editGif);
}
bool FakeDialogs::SaveJpeg(const SaveDialogSetup& s, JpegDialogValues& v, std::string& p) {
  return answer(*this, s, shownJpeg, v, p, editJpeg);
}
bool FakeDialogs::SaveTga(const SaveDialogSetup& s, TgaDialogValues& v, std::string& p) {
  return answer(*this, s, shownTga, v, p, editTga);
}
bool FakeDialogs::SaveBmp(const SaveDialogSetup& s, BmpDialogValues& v, std::string& p) {
  return answer(*this, s, shownBmp, v, p, editBmp);
}

bool FakeDialogs::ChooseFile(std::string& p, std::int32_t& rate, std::int32_t& scale) {
  if (!ok) return false;
  p = path;
  rate = aviRate;
  scale = aviScale;
  return true;
}

// Ignores `ok`, so a test cancels a video export through ChooseFile. With no compressor set it
// takes the first one listed, so the list must not be empty.
bool FakeDialogs::ChooseCompressor(UINT, const BITMAPINFOHEADER&, platform::vfw::COMPVARS& choice) {
  const platform::vfw::FOURCC handler =
      compressor != 0 ? compressor : platform::vfw::ICCompressorList().front().fccHandler;
  return platform::vfw::ICCompressorPick(&choice, handler) != 0;
}

bool FakeDialogs::ChooseImageFile(std::string& p) {
  if (!ok) return false;
  p = path;
  return true;
}

void FakeRenderer::readback() {
  // Logged before the steps, so a read-back during which Esc arrives is already in the list.
  seen.push_back(record_->position[0]);
  for (int i = 0; i < stepsPerReadBack; ++i) engine::ProgressReporter().Step();
}

static void fill(title::ImageBuffer& image, int bits, int w, int h, std::uint8_t value) {
  image.allocate(bits, w, h);
  // Fills the whole stride, including any padding bytes at the end of a row.
  for (int y = 0; y < h; ++y) std::memset(image.mutable_row(y), value, std::size_t(image.stride));
}

std::int32_t FakeRenderer::GetImage24(title::ImageBuffer& image) {
  if (failReadBacks) return 0;
  readback();
  // Position 4.5 gives byte 45. The range 0 to 9 of MakeAnimation gives 0 to 90; positions above
  // 25.5 would no longer fit into a byte.
  fill(image, 24, w_, h_, std::uint8_t(std::lround(record_->position[0] * 10)));
  return 1;
}

// Doesn't log or step, so `seen` keeps one entry per colour read-back even when a mask is fetched
// too.
std::int32_t FakeRenderer::GetMask8(title::ImageBuffer& image) {
  if (failReadBacks) return 0;
  fill(image, 8, w_, h_, 255);
  // A single uncovered pixel in the top left corner gives transparent exports something to show.
  image.mutable_row(0)[0] = 0;
  return 1;
}

std::int32_t FakeRenderer::GetImage32(title::ImageBuffer& image) {
  if (failReadBacks) return 0;
  readback();
  fill(image, 32, w_, h_, 128);
  return 1;
}

HGLOBAL FakeRenderer::CreateDIB(std::int32_t width, std::int32_t height) {
  if (failReadBacks) return 0;
  readback();
  const std::uint64_t stride = platform::win::dib_stride(width, 24);
  // GHND memory is movable and zeroed, so it has to be locked to get a pointer. For 40 x 20 the
  // block is 40 + 120 * 20 = 2440 bytes. The handle is returned unfreed and passes to the caller.
  HGLOBAL h = platform::win::GlobalAlloc(platform::win::GHND, 40 + stride * std::uint64_t(height));
  auto* p = static_cast<std::uint8_t*>(platform::win::GlobalLock(h));
  BITMAPINFOHEADER ih;
  ih.biWidth = width;
  ih.biHeight = height;
  ih.biPlanes = 1;
  ih.biBitCount = 24;
  ih.biSizeImage = DWORD(stride * std::uint64_t(height));
  std::vector<std::uint8_t> header;
  platform::win::encode(header, ih);
  std::memcpy(p, header.data(), header.size());
  std::memset(p + 40, std::uint8_t(std::lround(record_->position[0] * 10)), stride * std::uint64_t(height));
  platform::win::GlobalUnlock(h);
  return h;
}

void MakeAnimation(editor::CTitleForgeDoc& doc, std::int32_t frames, bool ping) {
  doc.OnNewDocument();
  // Copied before the positions are set, so the key frames differ in position x alone.
  doc.lastFrame = doc.firstFrame;
  doc.firstFrame.position[0] = 0.0f;
  doc.lastFrame.position[0] = 9.0f;
  doc.settings.lastFrameUnset = 0;
  doc.settings.frameCount = frames;
  doc.settings.bounce = ping ? 1 : 0;
}

float FramePosition(editor::CTitleForgeDoc& doc, std::int32_t f) {
  // Brings the key frame difference up to date before interpolating, as the test may have edited
  // the frames. The result replaces what doc.working held.
  doc.UpdateDifference();
  doc.interpolator->InterpolateFrame(f);
  return doc.working.position[0];
}

void ExportTest::SetUp() {
  engine::SetAntiAliasSettings(1, 0);
  engine::ProgressReporter().SetMainFrame(&bar);
  engine::ProgressReporter().SetKeySource(&keys);
  doc.OnNewDocument();
}

void ExportTest::TearDown() {
  // The bar and the key source are members of the fixture, so the reporter must drop its pointers
  // before they are destroyed.
  engine::ProgressReporter().SetKeySource(nullptr);
  engine::ProgressReporter().SetMainFrame(nullptr);
  engine::SetAntiAliasSettings(2, 0);
}

ExportContext ExportTest::context(ExportRenderer* renderer) {
  // Filled by position, so the order must follow the fields of ExportContext. The size 40 x 20
  // matches the default of FakeRenderer.
  return ExportContext{doc, renderer, dialogs, settings, engine::ProgressReporter(), {40, 20}, 0, 0, {}, {}, {}};
}

// A file that can't be opened gives an empty vector, not an error.
std::vector<std::uint8_t> read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace exporttest
