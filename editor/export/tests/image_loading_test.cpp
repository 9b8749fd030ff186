/*
 * Checks how BMP and JPEG files become image buffers and how the texture and background commands
 * put them into a document. The BMP files are assembled byte by byte, so that single header fields
 * can be made invalid, and the JPEG files come from the project's own writer. The commands run
 * first against the fake renderer, which shows the order of the calls, and then against the real
 * one, which shows their effect on the record.
 */
#include <fstream>
#include <iterator>

#include "editor/export/tests/export_fixture.h"
#include "editor/writers/jpeg_io.h"
#include "engine/render/d3d_render.h"
#include "platform/d3d/memory_window.h"
#include "platform/testing/test_support.h"

using namespace exporttest;

namespace {

// A BMP file: 14 + 40 header bytes, `palette` colour entries, then rows as given.
std::vector<std::uint8_t> bmp(int w, int h, int bits, int compression, int palette,
                              const std::vector<std::uint8_t>& rows) {
  // Starts as zeros, so header fields that are not set below read as 0, and so do the palette
  // entries.
  std::vector<std::uint8_t> f(54 + std::size_t(palette) * 4, 0);
  // Stores the low n bytes of v, lowest first, as BMP headers need: 78 in four bytes becomes 4E 00
  // 00 00.
  auto put = [&](std::size_t at, std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) f[at + i] = std::uint8_t(v >> (8 * i));
  };
  f[0] = 'B';
  f[1] = 'M';
  // Must come before the rows are appended: until then f.size() is also the offset of the pixels,
  // stored at byte 10. That is 54 without a palette and 54 + 256 * 4 = 1078 with 256 colours. With
  // the 24 bytes of rows3x2 the file size is 78.
  put(2, std::uint32_t(f.size() + rows.size()), 4);
  put(10, std::uint32_t(f.size()), 4);
  put(14, 40, 4);
  put(18, std::uint32_t(w), 4);
  put(22, std::uint32_t(h), 4);
  put(26, 1, 2);
  put(28, std::uint32_t(bits), 2);
  put(30, std::uint32_t(compression), 4);
  put(34, std::uint32_t(rows.size()), 4);
  put(46, std::uint32_t(palette), 4);
  f.insert(f.end(), rows.begin(), rows.end());
  return f;
}

std::string write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
  const auto p = kx::testing::output_path(name);
  // The stream is a temporary, so the file is flushed and closed at the end of this statement and
  // complete before anyone reads the returned path.
  std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return p.string();
}

// 3 x 2, bottom-up: the file's first row (bottom) is all 1s, the second (top) all 2s; stride 12.
std::vector<std::uint8_t> rows3x2() {
  // Each row has 3 * 3 = 9 colour bytes and 3 bytes of padding to reach a multiple of 4. The
  // padding stays 0, so a reader that took it for pixels would show up.
  std::vector<std::uint8_t> r(24, 0);
  for (int i = 0; i < 9; ++i) r[std::size_t(i)] = 1;
  for (int i = 0; i < 9; ++i) r[std::size_t(12 + i)] = 2;
  return r;
}

}  // namespace

TEST_F(ExportTest, BmpBecomesATopDownImageBuffer) {
  title::ImageBuffer image;
  ASSERT_EQ(ReadImageFile(write("a.bmp", bmp(3, 2, 24, 0, 0, rows3x2())), image), 1);
  EXPECT_EQ(image.tag, title::kImageBufferTag);
  EXPECT_EQ(image.bitsPerPixel, 24);
  EXPECT_EQ(image.width, 3);
  EXPECT_EQ(image.height, 2);
  EXPECT_EQ(image.stride, 12);
  EXPECT_EQ(image.row(0)[0], 2);  // the file's last row comes first
  // Byte 8 is the last colour byte of the row, so the full width is checked and not only its
  // start.
  EXPECT_EQ(image.row(1)[8], 1);
  EXPECT_TRUE(boxes.ids.empty());
}

TEST_F(ExportTest, UnreadableImagesAreRefusedWithTheirMessage) {
  // Serves twice: as the picture of the readable JPEG and as the previous content that a failed
  // read must leave alone.
  title::ImageBuffer good;
  ASSERT_TRUE(good.allocate(24, 4, 4));
  // The extension is in capitals to check that it is recognised regardless of case.
  const std::string jpeg = kx::testing::output_path("photo.JPEG").string();
  ASSERT_EQ(editor::writers::WriteJpeg(jpeg, {}, good), 1);
  std::vector<std::uint8_t> not_bmp = bmp(3, 2, 24, 0, 0, rows3x2());
  // Breaks the BM signature and leaves the rest of the file valid.
  not_bmp[0] = 'X';
  // Three 8-bit pixels are padded to 4 bytes per row, which makes 8 bytes for two rows.
  std::vector<std::uint8_t> rows8(8, 0);
  // A whole picture whose scan data is then cut short and closed by a proper end marker.
  title::ImageBuffer noisy;
  // An uneven pattern compresses badly, so the scan data makes up much of the file and the cut at
  // three quarters falls inside it.
  ASSERT_TRUE(noisy.allocate(24, 64, 64));
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 192; ++x) noisy.mutable_row(y)[x] = static_cast<std::uint8_t>((x * 37 + y * 11) ^ (x * y));
  const std::string whole = kx::testing::output_path("whole.jpg").string();
  ASSERT_EQ(editor::writers::WriteJpeg(whole, {}, noisy), 1);
  std::ifstream in(whole, std::ios::binary);
  std::vector<std::uint8_t> cut((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  cut.resize(cut.size() * 3 / 4);
  cut.insert(cut.end(), {0xFF, 0xD9});
  // The uncut whole.jpg is listed as readable to show that cut.jpg is refused for the missing data
  // and not for its content. A name with an unsupported extension, or with none, gets 8025, while
  // a missing file with a known one gets 8011.
  struct Case {
    std::string path;
    std::uint32_t id;  // 0: read
  } cases[] = {
      {jpeg, 0},
      {write("eight.bmp", bmp(3, 2, 8, 0, 256, rows8)), 8014},
      {write("rle.bmp", bmp(3, 2, 8, 1, 256, rows8)), 8013},
      {write("notbmp.bmp", not_bmp), 8012},
      {(kx::testing::output_dir() / "missing.bmp").string(), 8011},
      {write("broken.jpg", {0xFF, 0xD8, 0xFF, 0x00, 0x01}), 8013},
      {whole, 0},
      {write("cut.jpg", cut), 8013},
      {write("photo.gif", {'G', 'I', 'F'}), 8025},
      {(kx::testing::output_dir() / "noextension").string(), 8025},
  };
  for (const Case& c : cases) {
    // The boxes add up over the cases, so they are cleared to let the check for exactly one
    // message hold per file.
    boxes.ids.clear();
    boxes.texts.clear();
    title::ImageBuffer image = good;
    const int read = ReadImageFile(c.path, image);
    EXPECT_EQ(read, c.id == 0 ? 1 : 0) << c.path;
    if (c.id == 0) {
      EXPECT_TRUE(boxes.ids.empty());
      continue;
    }
    ASSERT_EQ(boxes.ids.size(), 1u) << c.path;
    EXPECT_EQ(boxes.ids[0], c.id) << c.path;
    // Every other message has to name the file; 8014 is exempt.
    if (c.id != 8014) {
      EXPECT_NE(boxes.texts[0].find(c.path), std::string::npos) << boxes.texts[0];
    }
    EXPECT_EQ(image.pixels(), good.pixels()) << c.path;  // unchanged on failure
  }
}

TEST_F(ExportTest, TextureAndBackgroundCommands) {
  FakeRenderer r(doc.current);
  int refreshed = 0;
  // The callback stands for the refresh of the views and is counted to show that one load triggers
  // it once.
  ImageLoadTarget target{doc, &r, dialogs, [&] { ++refreshed; }};
  dialogs.path = write("tex.bmp", bmp(3, 2, 24, 0, 0, rows3x2()));
  ASSERT_TRUE(LoadTextureImage(target));
  EXPECT_EQ(doc.current->texture.width, 3);
  // The texture has to be reloaded before the redraw, or the view would still show the old one.
  EXPECT_EQ(r.calls, (std::vector<std::string>{"texture", "redraw"}));
  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(refreshed, 1);
  // Each load makes its own undo entry: the mask is 12 after the texture and 96 after the
  // background.
  EXPECT_EQ(doc.undoHistory.UndoMask(), 12);
  // Loads the same file again, as the dialog path hasn't changed. Its call is at index 2, after
  // the two calls made for the texture.
  ASSERT_TRUE(LoadBackgroundImage(target));
  EXPECT_EQ(doc.current->backgroundImage.height, 2);
  EXPECT_EQ(r.calls.at(2), "background");
  EXPECT_EQ(doc.undoHistory.UndoMask(), 96);

  // Cancel or an unreadable file: no change, no snapshot.
  editor::CTitleForgeDoc fresh;
  fresh.OnNewDocument();
  ImageLoadTarget other{fresh, &r, dialogs, {}};
  dialogs.ok = false;
  EXPECT_FALSE(LoadTextureImage(other));
  dialogs.ok = true;
  // Refused for its extension, so the command fails after the dialog was confirmed, unlike the
  // cancelled one above.
  dialogs.path = write("bad.gif", {'G'});
  EXPECT_FALSE(LoadBackgroundImage(other));
  EXPECT_EQ(fresh.undoHistory.undo_size(), 0u);
  EXPECT_FALSE(fresh.IsModified());
  EXPECT_FALSE(fresh.current->texture.filled());
}

TEST_F(ExportTest, LoadedImagesReachTheRenderer) {
  // A JPEG texture and a BMP background, loaded into the default title shown by the real renderer.
  platform::d3d::MemoryWindow window;
  engine::CD3DRender render(&window, doc.current, 32, 80, 30, false);
  ASSERT_TRUE(render.m_initialised);
  D3DExportRenderer adapter(render);
  // The refresh callback is left empty, and both loads below still have to succeed.
  ImageLoadTarget target{doc, &adapter, dialogs, {}};

  title::ImageBuffer stripes;
  ASSERT_TRUE(stripes.allocate(24, 16, 16));
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16 * 3; ++x) stripes.mutable_row(y)[x] = std::uint8_t(y < 8 ? 250 : 20);
  dialogs.path = kx::testing::output_path("texture.jpg").string();
  ASSERT_EQ(editor::writers::WriteJpeg(dialogs.path, {}, stripes), 1);
  // Checks the starting state first: the flag is set in a new document, so finding it cleared
  // after the load shows that the texture was really applied.
  ASSERT_NE(doc.current->textureState & title::kTextureNotApplied, 0u);
  ASSERT_TRUE(LoadTextureImage(target));
  EXPECT_EQ(doc.current->textureState & title::kTextureNotApplied, 0u);  // applied
  EXPECT_TRUE(doc.current->texture.filled());

  // Four 24-bit pixels fill 12 bytes exactly, so these rows need no padding.
  std::vector<std::uint8_t> rows(std::size_t(12) * 8, 200);
  dialogs.path = write("background.bmp", bmp(4, 8, 24, 0, 0, rows));
  // Off in a new document, so the 1 found after the load can only come from loading the image.
  ASSERT_EQ(doc.current->backgroundImageOn, 0);
  ASSERT_TRUE(LoadBackgroundImage(target));
  EXPECT_EQ(doc.current->backgroundImageOn, 1);  // switched on by the renderer
  EXPECT_TRUE(boxes.ids.empty());
}
