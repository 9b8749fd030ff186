// fiohost driving jpegfio.fio, checked against the outside tools: reads at 1, 1/2, 1/4 and 1/8 equal
// djpeg -scale's pixels, file information agrees with exiftool, and writes equal cjpeg's bytes for the same
// pixels and options (both run libjpeg-turbo; only the JFIF density differs, by design).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <sstream>

#include "hosts/fiohost/fio_plugin.h"
#include "hosts/fiohost/tests/fiohost_fixture.h"
#include "hosts/viohost/bmp_frames.h"
#include "platform/testing/crafted_files.h"
#include "platform/testing/memcheck.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/test_support.h"
#include "platform/win/private_profile.h"
#include "platform/win/win_records.h"

namespace fiohost {
namespace {

using fiohost_test::make_bmp;

namespace fs = std::filesystem;
using kx::testing::output_path;
using kx::testing::run;

class FiohostExternal : public ::testing::Test {
 protected:
  kx::testing::ScopedSettingsRoot settings_;
  kx::testing::ScopedEnv language_{"KX_UI_LANGUAGE", "de"};
  kx::testing::RunResult host(std::vector<std::string> args) {
    args.insert(args.begin(), {FIOHOST_PROGRAM, KX_JPEGFIO_LIBRARY});
    return run(args);
  }
};

std::vector<std::uint8_t> slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// P5 or P6 from djpeg: the pixels as RGB (grey repeated).
std::vector<std::uint8_t> read_pnm(const fs::path& p, int& w, int& h) {
  auto b = slurp(p);
  std::string magic;
  int maxval = 0;
  std::size_t pos = 0;
  auto token = [&]() {
    while (pos < b.size() && std::isspace(b[pos])) ++pos;
    std::string t;
    while (pos < b.size() && !std::isspace(b[pos])) t += static_cast<char>(b[pos++]);
    return t;
  };
  magic = token();
  w = std::stoi(token());
  h = std::stoi(token());
  maxval = std::stoi(token());
  ++pos;
  EXPECT_EQ(maxval, 255);
  std::vector<std::uint8_t> rgb;
  for (std::size_t i = pos; i < b.size(); ++i) {
    if (magic == "P5") rgb.insert(rgb.end(), 3, b[i]);
    else rgb.push_back(b[i]);
  }
  return rgb;
}

// Our BMP's pixels as RGB top-down.
std::vector<std::uint8_t> read_our_bmp(const fs::path& p, int& w, int& h) {
  viohost::Dib dib;
  std::string why;
  EXPECT_TRUE(viohost::read_bmp(p, dib, why)) << why;
  BITMAPINFOHEADER hd = viohost::dib_header(dib);
  w = hd.biWidth;
  h = hd.biHeight;
  std::size_t stride = platform::win::dib_stride(w, 24);
  std::vector<std::uint8_t> rgb;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 2; c >= 0; --c) rgb.push_back(dib[40 + stride * (h - 1 - y) + x * 3 + c]);
  return rgb;
}

std::map<std::string, std::string> info_lines(const std::string& out) {
  std::map<std::string, std::string> m;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);)
    if (auto c = line.find(": "); c != std::string::npos) m[line.substr(0, c)] = line.substr(c + 2);
  return m;
}

// cjpeg's file of a w x h picture at `jpg`, its bytes, and where its last marker `code` starts (0: none).
std::vector<std::uint8_t> cjpeg_file(const fs::path& jpg, int w, int h, std::uint8_t code, std::size_t& at) {
  auto bmp = output_path(jpg.filename().string() + ".bmp");
  make_bmp(bmp, w, h, 0);
  EXPECT_EQ(run({"cjpeg", "-outfile", jpg.string(), bmp.string()}).status, 0);
  auto bytes = slurp(jpg);
  at = 0;
  for (std::size_t i = 0; i + 1 < bytes.size(); ++i)
    if (bytes[i] == 0xFF && bytes[i + 1] == code) at = i;
  return bytes;
}

TEST_F(FiohostExternal, ScaledReadsEqualDjpeg) {
  auto bmp = output_path("in.bmp");
  make_bmp(bmp, 320, 240, 0);
  struct Source {
    const char* name;
    std::vector<std::string> options;
  };
  const Source sources[] = {
      {"baseline", {"-quality", "85"}}, {"progressive", {"-quality", "70", "-progressive"}}, {"grey", {"-grayscale"}}};
  for (const Source& s : sources) {
    auto jpg = output_path(std::string(s.name) + ".jpg");
    std::vector<std::string> cj = {"cjpeg"};
    cj.insert(cj.end(), s.options.begin(), s.options.end());
    cj.insert(cj.end(), {"-outfile", jpg.string(), bmp.string()});
    ASSERT_EQ(run(cj).status, 0);
    for (int d : {1, 2, 4, 8}) {
      SCOPED_TRACE(std::string(s.name) + " 1/" + std::to_string(d));
      auto ours = output_path("ours.bmp"), ref = output_path("ref.pnm");
      auto r = host({"read", jpg.string(), ours.string(), "1/" + std::to_string(d)});
      ASSERT_EQ(r.status, 0) << r.output;
      ASSERT_EQ(
          run({"djpeg", "-scale", "1/" + std::to_string(d), "-pnm", "-outfile", ref.string(), jpg.string()}).status, 0);
      int w1, h1, w2, h2;
      auto a = read_our_bmp(ours, w1, h1);
      auto b = read_pnm(ref, w2, h2);
      EXPECT_EQ(w1, 320 / d);
      EXPECT_EQ(w1, w2);
      EXPECT_EQ(h1, h2);
      EXPECT_TRUE(a == b);
    }
  }
}

TEST_F(FiohostExternal, InformationAgreesWithExiftool) {
  auto bmp = output_path("in.bmp");
  make_bmp(bmp, 64, 48, 11811);  // 300 dpi as pixels per metre
  auto plain = output_path("plain.jpg"), prog = output_path("prog.jpg"), rgb = output_path("rgb.jpg"),
       ours = output_path("ours.jpg"), cm = output_path("cm.jpg");
  ASSERT_EQ(run({"cjpeg", "-outfile", cm.string(), bmp.string()}).status, 0);  // density in dots per cm
  ASSERT_EQ(run({"djpeg", "-outfile", output_path("flat.ppm").string(), cm.string()}).status, 0);
  ASSERT_EQ(run({"cjpeg", "-outfile", plain.string(), output_path("flat.ppm").string()}).status, 0);
  ASSERT_EQ(run({"cjpeg", "-progressive", "-outfile", prog.string(), bmp.string()}).status, 0);
  ASSERT_EQ(run({"cjpeg", "-rgb", "-outfile", rgb.string(), output_path("flat.ppm").string()}).status, 0);
  ASSERT_EQ(host({"write", bmp.string(), ours.string()}).status, 0);

  for (const fs::path& f : {plain, prog, rgb, ours, cm}) {
    SCOPED_TRACE(f.filename().string());
    auto r = host({"info", f.string()});
    ASSERT_EQ(r.status, 0) << r.output;
    auto mine = info_lines(r.output);
    auto e = run({"exiftool", "-n", "-s", "-G1", "-JFIF:all", "-Adobe:all", "-File:EncodingProcess", f.string()});
    ASSERT_EQ(e.status, 0);
    auto has = [&](const std::string& s) { return e.output.find(s) != std::string::npos; };
    auto value = [&](const std::string& tag) {
      auto at = e.output.find(tag);
      if (at == std::string::npos) return -1.0;
      auto colon = e.output.find(':', at);
      return std::atof(e.output.c_str() + colon + 1);
    };
    EXPECT_EQ(mine["jfif"], has("JFIFVersion") ? "yes" : "no");
    EXPECT_EQ(mine["adobe"], has("[Adobe]") ? "yes" : "no");
    // EncodingProcess 2 is progressive DCT, Huffman coding.
    EXPECT_EQ(mine["progressive"], value("EncodingProcess") == 2 ? "yes" : "no");
    double unit = value("ResolutionUnit"), x = value("XResolution"), y = value("YResolution");
    long want_x = 72, want_y = 72;  // no display: the screen resolution
    if (unit == 1) want_x = static_cast<long>(x), want_y = static_cast<long>(y);
    if (unit == 2) want_x = static_cast<long>(x * 2.54), want_y = static_cast<long>(y * 2.54);
    EXPECT_EQ(mine["resolution"], std::to_string(want_x * 10000) + " " + std::to_string(want_y * 10000));
  }
  EXPECT_EQ(info_lines(host({"info", ours.string()}).output)["resolution"], "3000000 3000000");
  EXPECT_EQ(info_lines(host({"info", cm.string()}).output)["resolution"],
            "2990000 2990000");  // 118 dots per cm, 299.72 dpi truncated
}

TEST_F(FiohostExternal, WritesEqualCjpeg) {
  auto bmp = output_path("in.bmp");
  make_bmp(bmp, 200, 120, 2835);  // 72 dpi
  struct Case {
    int quality;
    int progressive;
  };
  const Case cases[] = {{75, 0}, {90, 1}, {20, 0}, {100, 1}, {5, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.quality) + (c.progressive ? " progressive" : " baseline"));
    auto ours = output_path("ours.jpg"), ref = output_path("ref.jpg");
    auto r = host({"write", bmp.string(), ours.string(), "Quality=" + std::to_string(c.quality),
                   "Progressive=" + std::to_string(c.progressive)});
    ASSERT_EQ(r.status, 0) << r.output;
    ASSERT_EQ(run({"cjpeg", "-quality", std::to_string(c.quality), c.progressive ? "-progressive" : "-baseline",
                   "-outfile", ref.string(), bmp.string()})
                  .status,
              0);
    auto a = slurp(ours), b = slurp(ref);
    ASSERT_GT(a.size(), 20u);
    ASSERT_EQ(a.size(), b.size());
    // JFIF density: ours in dots per inch from the file data, cjpeg's in dots per cm from the BMP.
    EXPECT_EQ(a[13], 1);
    EXPECT_EQ(a[14] * 256 + a[15], 72);
    EXPECT_EQ(a[16] * 256 + a[17], 72);
    for (int i = 13; i < 18; ++i) a[static_cast<std::size_t>(i)] = b[static_cast<std::size_t>(i)];
    EXPECT_TRUE(a == b);
  }
}

TEST_F(FiohostExternal, FailuresAndTheRecordedError) {
  auto bad = output_path("bad.jpg");
  std::ofstream(bad) << "this is no picture";
  auto r = host({"info", bad.string()});
  EXPECT_EQ(r.status, 3);
  EXPECT_NE(r.output.find("error 871 (module 870, function 877, point 49, flag 1): Not a JPEG file"), std::string::npos)
      << r.output;
  EXPECT_EQ(host({"write", bad.string(), output_path("x.jpg").string(), "Colour=1"}).status, 2);
  EXPECT_EQ(run({FIOHOST_PROGRAM, "/nonexistent.fio", "info", bad.string()}).status, 1);

  // A truncated file reads with the library's warning, which the status passes on; the previous output
  // survives a failed write.
  auto bmp = output_path("in.bmp");
  make_bmp(bmp, 64, 64, 0);
  auto jpg = output_path("cut.jpg");
  std::size_t sos = 0;
  auto bytes = cjpeg_file(jpg, 64, 64, 0xDA, sos);
  ASSERT_GT(sos, 0u);
  fs::resize_file(jpg, sos + (bytes.size() - sos) / 2);  // inside the scan
  r = host({"read", jpg.string(), output_path("cut.bmp").string()});
  EXPECT_EQ(r.status, 5) << r.output;
  EXPECT_NE(r.output.find("warning: " + jpg.string() + " is damaged or unusual: error 871"), std::string::npos)
      << r.output;
  EXPECT_TRUE(fs::exists(output_path("cut.bmp")));
  EXPECT_NE(r.output.find("Premature end of JPEG file"), std::string::npos) << r.output;

  // Wider than JPEG allows: the library refuses, and the file written before is still there.
  auto wide = output_path("wide.bmp"), kept = output_path("kept.jpg");
  make_bmp(wide, 70000, 2, 0);
  ASSERT_EQ(host({"write", bmp.string(), kept.string()}).status, 0);
  auto before = slurp(kept);
  r = host({"write", wide.string(), kept.string()});
  EXPECT_EQ(r.status, 3);
  EXPECT_NE(r.output.find("kfDLLFileWrite gave 0: error 871 (module 870, function 877, point 49, flag 1): "
                          "Maximum supported image dimension is 65500 pixels"),
            std::string::npos)
      << r.output;
  EXPECT_EQ(slurp(kept), before);
  for (const auto& e : fs::directory_iterator(kept.parent_path()))
    EXPECT_EQ(e.path().string().find("kept.jpg.fiohost-"), std::string::npos) << e.path();
}

// What the help gives is all a command takes: a value out of its key's range and a scale not in the list are
// refused, named, and nothing of a refused write is stored.
TEST_F(FiohostExternal, ValuesOutsideWhatTheHelpGivesAreRefused) {
  auto bmp = output_path("in.bmp"), jpg = output_path("refused.jpg");
  make_bmp(bmp, 16, 16, 0);
  ASSERT_EQ(host({"write", bmp.string(), jpg.string(), "Quality=60", "Progressive=0"}).status, 0);
  const struct {
    std::vector<std::string> options;
    const char* said;
  } writes[] = {
      {{"Quality=-1"}, "option Quality=-1 is out of range (Quality=0..100)"},
      {{"Quality=101"}, "option Quality=101 is out of range (Quality=0..100)"},
      {{"Quality=99999999999999999999"}, "option Quality=99999999999999999999 is out of range (Quality=0..100)"},
      {{"Quality=90", "Progressive=2"}, "option Progressive=2 is out of range (Progressive=0|1)"},
      {{"Progressive=-1"}, "option Progressive=-1 is out of range (Progressive=0|1)"},
  };
  for (const auto& w : writes) {
    SCOPED_TRACE(w.said);
    std::vector<std::string> args = {"write", bmp.string(), jpg.string()};
    args.insert(args.end(), w.options.begin(), w.options.end());
    const auto r = host(args);
    EXPECT_EQ(r.status, kUsage) << r.output;
    EXPECT_NE(r.output.find(std::string(w.said) + "\n"), std::string::npos) << r.output;
  }
  EXPECT_EQ(platform::win::GetPrivateProfileIntA("JPEGFIO", "Quality", -1, "Kestrix32.INI"), 60u);
  // The ends of the ranges are taken.
  EXPECT_EQ(host({"write", bmp.string(), jpg.string(), "Quality=100", "Progressive=1"}).status, 0);
  EXPECT_EQ(host({"write", bmp.string(), jpg.string(), "Quality=0", "Progressive=0"}).status, 0);

  for (const char* scale : {"2", "4", "8", "1/3", "0"}) {
    SCOPED_TRACE(scale);
    const auto r = host({"read", jpg.string(), output_path("scaled.bmp").string(), scale});
    EXPECT_EQ(r.status, kUsage) << r.output;
    EXPECT_NE(r.output.find("at 1, 1/2, 1/4 or 1/8"), std::string::npos) << r.output;
  }
}

// A few hundred bytes whose header claims 65500 x 65500 pixels: under an address-space limit the host
// refuses it, at any scale, before it sizes a picture, a file or a decoding from the header.
TEST_F(FiohostExternal, PictureBombIsRefusedBeforeAnythingIsSized) {
  ASSERT_TRUE(kx::testing::have_program("prlimit"));
  auto bomb = output_path("bomb.jpg");
  std::size_t sof = 0;
  auto bytes = cjpeg_file(bomb, 16, 16, 0xC0, sof);
  ASSERT_GT(sof, 0u);
  sof += 5;                                                                   // the frame's height, then its width
  for (std::size_t k : {sof, sof + 2}) bytes[k] = 0xFF, bytes[k + 1] = 0xDC;  // 65500
  std::ofstream(bomb, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  for (const char* scale : {"1", "1/8"}) {
    SCOPED_TRACE(scale);
    auto out = output_path("bomb.bmp");
    fs::remove(out);
    auto r = run({"prlimit", "--as=1073741824", FIOHOST_PROGRAM, KX_JPEGFIO_LIBRARY, "read", bomb.string(),
                  out.string(), scale});
    EXPECT_EQ(r.status, 3) << r.output;
    EXPECT_NE(r.output.find("refused: the file claims a picture of 65500 x 65500 pixels, more than the "
                            "268435456 a host reads"),
              std::string::npos)
        << r.output;
    EXPECT_FALSE(fs::exists(out));
  }
}

// Inside the picture bound, a header can still claim far more than its file holds: 16383 x 16383 pixels
// from some 700 bytes, baseline and progressive, closed by a proper end marker. Each block of a picture
// takes at least a bit, so the file is refused before the plug-in or the host sizes anything, at every
// scale and within 512 MB of address space; a real picture of that kind, solid grey and all its data, reads.
TEST_F(FiohostExternal, PicturesTheirBytesCannotHoldAreRefusedAndRealOnesRead) {
  ASSERT_TRUE(kx::testing::have_program("prlimit"));
  auto limited = [](std::vector<std::string> args) {
    args.insert(args.begin(), {"prlimit", "--as=536870912", FIOHOST_PROGRAM, KX_JPEGFIO_LIBRARY});
    return run(args);
  };
  for (bool progressive : {false, true}) {
    SCOPED_TRACE(progressive ? "progressive" : "baseline");
    auto jpg = output_path("claims.jpg");
    auto bmp = output_path("claims.jpg.bmp");
    make_bmp(bmp, 64, 64, 0);
    std::vector<std::string> cj = {"cjpeg", "-outfile", jpg.string()};
    if (progressive) cj.insert(cj.begin() + 1, "-progressive");
    cj.push_back(bmp.string());
    ASSERT_EQ(run(cj).status, 0);
    auto bytes = kx::testing::read_bytes(jpg);
    ASSERT_TRUE(kx::testing::jpeg_claiming(bytes, 16383, 16383));
    kx::testing::write_bytes(jpg, bytes);
    for (const char* scale : {"1", "1/8"}) {
      SCOPED_TRACE(scale);
      auto out = output_path("claims.bmp");
      fs::remove(out);
      auto r = limited({"read", jpg.string(), out.string(), scale});
      EXPECT_EQ(r.status, 3) << r.output;
      EXPECT_NE(r.output.find("error 871 (module 870, function 877, point 49, flag 1): Premature end of input file"),
                std::string::npos)
          << r.output;
      EXPECT_FALSE(fs::exists(out));
    }
  }
  // About 94 KB of ImageMagick's progressive JPEG for 4000 x 4000 pixels of one grey.
  auto solid = output_path("solid.jpg");
  ASSERT_EQ(run({"convert", "-size", "4000x4000", "xc:gray50", "-interlace", "Plane", solid.string()}).status, 0);
  auto out = output_path("solid.bmp");
  auto r = limited({"read", solid.string(), out.string()});
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(fs::file_size(out), 54u + 12000u * 4000u);
  fs::remove(out);
}

// A write past the file-size limit says so, instead of the library's guess at a full disk.
TEST_F(FiohostExternal, AWriteThatFailsNamesTheCause) {
  ASSERT_TRUE(kx::testing::have_program("prlimit"));
  auto bmp = output_path("in.bmp");
  make_bmp(bmp, 256, 256, 0);
  auto jpg = output_path("limited.jpg");
  std::ofstream(jpg) << "old";
  auto r = run({"prlimit", "--fsize=2048", FIOHOST_PROGRAM, KX_JPEGFIO_LIBRARY, "write", bmp.string(), jpg.string()});
  EXPECT_EQ(r.status, 3) << r.output;
  EXPECT_NE(r.output.find("kfDLLFileWrite gave 0: error 871 (module 870, function 877, point 49, flag 1): Output file "
                          "write error: File too large"),
            std::string::npos)
      << r.output;
  EXPECT_EQ(r.output.find("out of disk space"), std::string::npos) << r.output;
  EXPECT_EQ(slurp(jpg), std::vector<std::uint8_t>({'o', 'l', 'd'}));
  // The BMP a read writes, past the same limit: the file and the reason, said once.
  ASSERT_EQ(host({"write", bmp.string(), jpg.string()}).status, 0);
  const fs::path out = output_path("limited.bmp");
  fs::remove(out);
  r = run({"prlimit", "--fsize=2048", FIOHOST_PROGRAM, KX_JPEGFIO_LIBRARY, "read", jpg.string(), out.string()});
  EXPECT_EQ(r.status, 4) << r.output;
  EXPECT_NE(r.output.find("cannot write " + out.string() + ": File too large\n"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("cannot write " + out.string() + ": cannot write"), std::string::npos) << r.output;
  EXPECT_FALSE(fs::exists(out));
}

TEST_F(FiohostExternal, PreviewForLargeImagesOnlyForFolioAndQxHosts) {
  auto bmp = output_path("big.bmp");
  make_bmp(bmp, 3000, 2000, 0);
  auto jpg = output_path("big.jpg");
  ASSERT_EQ(run({"cjpeg", "-quality", "30", "-outfile", jpg.string(), bmp.string()}).status, 0);
  auto dir = output_path("hosts");
  fs::create_directories(dir);
  for (const char* name : {"FOLIOview", "qxHost", "fiohost-copy"}) {
    SCOPED_TRACE(name);
    auto exe = dir / name;
    fs::copy_file(FIOHOST_PROGRAM, exe, fs::copy_options::overwrite_existing);
    auto r = run({exe.string(), KX_JPEGFIO_LIBRARY, "info", jpg.string()});
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(info_lines(r.output)["preview"], std::string(name) == "fiohost-copy" ? "0" : "1");
  }
}

// Every byte fiohost writes was set, and every read stays inside its blocks: reads whole and scaled to
// 1/8 of a progressive JPEG (rows of 609 and of 75 bytes, padded to 612 and 76), and a write of a 25 x 19
// BMP, each under Memcheck.
TEST_F(FiohostExternal, ReadsAndWritesUnderMemcheckUseOnlySetBytes) {
  if (!kx::testing::memcheck_usable()) GTEST_SKIP() << "valgrind cannot run this build's programs (or is missing)";
  auto bmp = output_path("odd.bmp"), small = output_path("small.bmp"), jpg = output_path("odd.jpg");
  make_bmp(bmp, 203, 151, 0);
  make_bmp(small, 25, 19, 0);
  ASSERT_EQ(run({"cjpeg", "-progressive", "-outfile", jpg.string(), bmp.string()}).status, 0);
  const std::vector<std::vector<std::string>> runs = {{"read", jpg.string(), output_path("whole.bmp"), "1"},
                                                      {"read", jpg.string(), output_path("eighth.bmp"), "1/8"},
                                                      {"write", small.string(), output_path("small.jpg")}};
  std::vector<std::future<kx::testing::RunResult>> running;  // side by side: each takes Memcheck a moment
  for (const auto& args : runs) {
    std::vector<std::string> argv = kx::testing::memcheck_command();
    argv.insert(argv.end(), {FIOHOST_PROGRAM, KX_JPEGFIO_LIBRARY});
    argv.insert(argv.end(), args.begin(), args.end());
    running.push_back(std::async(std::launch::async, [argv] { return run(argv); }));
  }
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const auto r = running[i].get();
    EXPECT_EQ(r.status, 0) << runs[i][0] << " " << runs[i].back() << "\n" << r.output;
  }
  int w = 0, h = 0;
  read_our_bmp(output_path("eighth.bmp"), w, h);
  EXPECT_EQ(w, 25);
  EXPECT_EQ(h, 18);
}

}  // namespace
}  // namespace fiohost
