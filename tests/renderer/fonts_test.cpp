#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "picture.hpp"
#include "vex/draw/fonts.hpp"
#include "vex/draw/text.hpp"

namespace vex::test {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

const draw::FontSources kNoPackagedFonts{"/nonexistent", "/nonexistent"};

// A scratch folder for font files written by a test.
class FontFolder {
 public:
  FontFolder() {
    path_ = fs::temp_directory_path() /
            ("vex-fonts-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(path_);
  }
  ~FontFolder() { fs::remove_all(path_); }
  FontFolder(const FontFolder&) = delete;
  FontFolder& operator=(const FontFolder&) = delete;

  std::string write(const std::string& name, const Bytes& bytes) const {
    const fs::path file = path_ / name;
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return file.string();
  }
  std::string path() const { return path_.string(); }

 private:
  fs::path path_;
};

void putWord(Bytes& bytes, std::size_t at, std::size_t value) {
  bytes[at] = static_cast<std::uint8_t>(value & 0xFF);
  bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

// A Borland stroke font with the one character 'L': from (0,10) down to the
// baseline and 5 to the right, capitals 10 high, descenders 8 deep, advance 7.
constexpr std::size_t kChrHeader = 0x80;
Bytes lStrokeFont() {
  const std::string preamble =
      "PK\x08\x08"
      "BGI test font\r\n\x1A";
  Bytes bytes(preamble.begin(), preamble.end());
  const std::size_t afterPreamble = bytes.size();
  bytes.resize(kChrHeader + 16);
  putWord(bytes, afterPreamble, kChrHeader);
  bytes[kChrHeader] = '+';
  putWord(bytes, kChrHeader + 1, 1);       // one character
  bytes[kChrHeader + 4] = 'L';             // the first character
  putWord(bytes, kChrHeader + 5, 16 + 3);  // strokes after the offset and width tables
  bytes[kChrHeader + 8] = 10;              // origin to capital top
  bytes[kChrHeader + 10] = 0xF8;           // origin to descender: -8
  const Bytes tables{0, 0, 7};             // offset 0, width 7
  const Bytes strokes{0x80, 10, 0x80, 0x80, 0x85, 0x80, 0, 0};  // move, draw, draw, end
  bytes.insert(bytes.end(), tables.begin(), tables.end());
  bytes.insert(bytes.end(), strokes.begin(), strokes.end());
  return bytes;
}

struct Warnings {
  std::vector<std::string> seen;
  std::function<void(std::string_view)> sink() {
    return [this](std::string_view warning) { seen.emplace_back(warning); };
  }
  bool mention(const std::string& text) const {
    for (const std::string& warning : seen) {
      if (warning.find(text) != std::string::npos) return true;
    }
    return false;
  }
};

TEST(StrokeFonts, WellFormedChrIsDrawnAtBgiSizes) {
  const FontFolder folder;
  folder.write("TRIP.CHR", lStrokeFont());
  Warnings warnings;
  const draw::Resources resources{
      draw::Fonts::load(folder.path(), warnings.sink(), kNoPackagedFonts), "",
      [](std::string_view) {}};
  ASSERT_NE(resources.fonts.stroke(1), nullptr);
  EXPECT_FALSE(warnings.mention("TRIP.CHR"));

  // Size 4 is the font's own scale: top-justified at y 10, the baseline is
  // 10 below, so the stem runs from y 10 to 20 and the foot to x 15.
  const auto full = drawListing({"RIP.FONT.STYLE (1,0,4,0)", "RIP.TEXTXY (10,10),L"}, resources);
  EXPECT_EQ(picture(full->canvas, {9, 9, 16, 21}), rows({
                                                       "........",
                                                       ".F......",
                                                       ".F......",
                                                       ".F......",
                                                       ".F......",
                                                       ".F......",
                                                       ".F......",
                                                       ".F......",
                                                       ".F......",
                                                       ".F......",
                                                       ".F......",
                                                       ".FFFFFF.",
                                                       "........",
                                                   }));
  // Size 1 is 3/5: capitals 6 high, the foot 3 long, and the text 7 * 3/5 wide.
  const auto small = drawListing({"RIP.FONT.STYLE (1,0,1,0)", "RIP.TEXTXY (10,10),LL"}, resources);
  EXPECT_EQ(picture(small->canvas, {9, 9, 18, 17}), rows({
                                                        "..........",
                                                        ".F...F....",
                                                        ".F...F....",
                                                        ".F...F....",
                                                        ".F...F....",
                                                        ".F...F....",
                                                        ".F...F....",
                                                        ".FFFFFFFF.",
                                                        "..........",
                                                    }));
  // Size 3 is 3/4 and, as BGI scales, drops the fraction: capitals 7 high
  // (not 7.5 rounded up), the foot 3 long, on the baseline 8 below y.
  const auto threeQuarters =
      drawListing({"RIP.FONT.STYLE (1,0,3,0)", "RIP.TEXTXY (10,10),L"}, resources);
  EXPECT_EQ(picture(threeQuarters->canvas, {9, 10, 14, 19}), rows({
                                                                 "......",
                                                                 ".F....",
                                                                 ".F....",
                                                                 ".F....",
                                                                 ".F....",
                                                                 ".F....",
                                                                 ".F....",
                                                                 ".F....",
                                                                 ".FFFF.",
                                                                 "......",
                                                             }));
  EXPECT_EQ(draw::measureText(resources.fonts, {1, 0, 1}, "LL").x, 8);  // 14 * 3/5
  // Characters the font lacks take no room.
  EXPECT_EQ(draw::measureText(resources.fonts, {1, 0, 4}, "LxL").x, 14);
}

// A button centres a stroke label's capitals: the baseline goes half the
// capitals' height below the middle of the face. The face here is 31x20 at
// (10,10); 'L' is 7 wide with capitals 10 high, so its baseline is on row
// 10 + (20 + 10) / 2 = 25 and its stem at x 10 + (31 - 7) / 2 = 22.
TEST(StrokeFonts, ButtonCentresAStrokeLabelsCapitals) {
  const FontFolder folder;
  folder.write("TRIP.CHR", lStrokeFont());
  const draw::Resources resources{draw::Fonts::load(
                                      folder.path(), [](std::string_view) {}, kNoPackagedFonts),
                                  "", [](std::string_view) {}};
  const auto scene = drawListing(
      {"RIP.FONT.STYLE (1,0,4,0)", "RIP.BUTTON.STYLE (0,0,2,0,256,0,15,0,15,8,7,0,0,15,7,0,0,0)",
       "RIP.BUTTON (10,10,41,30,0,0,0)<>L"},
      resources);
  EXPECT_EQ(picture(scene->canvas, {21, 13, 28, 27}), rows({
                                                          "77777777",
                                                          "77777777",
                                                          "7F777777",
                                                          "7F777777",
                                                          "7F777777",
                                                          "7F777777",
                                                          "7F777777",
                                                          "7F777777",
                                                          "7F777777",
                                                          "7F777777",
                                                          "7F777777",
                                                          "7F777777",
                                                          "7FFFFFF7",
                                                          "77777777",
                                                          "77777777",
                                                      }));
}

TEST(StrokeFonts, MalformedChrIsRefusedNamingTheFile) {
  struct Breakage {
    std::string_view what;
    void (*apply)(Bytes&);
  };
  const std::vector<Breakage> breakages{
      {"not a font",
       [](Bytes& bytes) {
         bytes.assign({'h', 'e', 'l', 'l', 'o'});
       }},
      {"cut inside the header", [](Bytes& bytes) { bytes.resize(kChrHeader + 5); }},
      {"header out of the file", [](Bytes& bytes) { putWord(bytes, 20, 0xFFFF); }},
      {"no font header sign", [](Bytes& bytes) { bytes[kChrHeader] = '-'; }},
      {"too many characters", [](Bytes& bytes) { putWord(bytes, kChrHeader + 1, 0xFFFF); }},
      {"strokes out of the file", [](Bytes& bytes) { putWord(bytes, kChrHeader + 5, 0xF000); }},
      {"strokes never end", [](Bytes& bytes) { bytes.erase(bytes.end() - 2, bytes.end()); }},
      {"glyph offset out of the file",
       [](Bytes& bytes) { putWord(bytes, kChrHeader + 16, 0x7000); }},
  };
  for (const Breakage& breakage : breakages) {
    Bytes bytes = lStrokeFont();
    ASSERT_EQ(bytes[20], kChrHeader) << "the header size sits right after the ^Z";
    breakage.apply(bytes);
    const FontFolder folder;
    const std::string path = folder.write("SANS.CHR", bytes);
    Warnings warnings;
    const draw::Fonts fonts = draw::Fonts::load(folder.path(), warnings.sink(), kNoPackagedFonts);
    EXPECT_TRUE(warnings.mention("refused stroke font " + path)) << breakage.what;
    // The default stands in: here, with no Hershey fonts either, the bitmap face.
    EXPECT_EQ(fonts.stroke(3), nullptr) << breakage.what;
    EXPECT_EQ(draw::measureText(fonts, {3, 0, 1}, "AB").x, 16) << breakage.what;
  }
}

TEST(StrokeFonts, ReadingAnyCutOrCorruptedFileStaysInBounds) {
  // Every prefix of a good file, and the good file with each byte flipped:
  // each is read or refused, never read past its end (the sanitizers watch).
  const Bytes good = lStrokeFont();
  draw::StrokeFont font;
  std::string error;
  for (std::size_t size = 0; size < good.size(); ++size) {
    const Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size));
    EXPECT_FALSE(draw::readChr(cut, font, error)) << size;
  }
  for (std::size_t at = 0; at < good.size(); ++at) {
    Bytes flipped = good;
    flipped[at] = static_cast<std::uint8_t>(~flipped[at]);
    if (draw::readChr(flipped, font, error)) {
      EXPECT_LE(font.moves.size(), flipped.size()) << at;  // at most one move per two bytes
    }
  }
  EXPECT_TRUE(draw::readChr(good, font, error)) << error;
}

// A Hershey font whose only drawn glyph is 'H': one stem from y -12 to 9
// (Hershey's y grows downwards), 4 right of a left margin of -8.
std::string hersheyWithStem() {
  std::string text;
  for (int code = 32; code < 'H'; ++code)
    text += "12345  1JZ\n";
  text += "12345  3JZNFN[\n";
  return text;
}

TEST(StrokeFonts, HersheyStandsInAtTheBgiFontsPlaceAndSize) {
  const FontFolder folder;
  const std::string jhf = hersheyWithStem();
  folder.write("rowmant.jhf", Bytes(jhf.begin(), jhf.end()));
  Warnings warnings;
  const draw::Resources resources{
      draw::Fonts::load("", warnings.sink(), {"/nonexistent", folder.path()}), "",
      [](std::string_view) {}};
  ASSERT_NE(resources.fonts.stroke(1), nullptr);
  EXPECT_TRUE(warnings.mention("LITT.CHR"));  // the other Hershey files are missing here
  // TRIP's capitals are 21 high with the baseline 31 below a top-justified y,
  // and its letters are 0.891 of Hershey's width and a unit further left:
  // the stem at x 2 (2.56, the fraction dropped as BGI drops it), y 10 to 31.
  const auto scene = drawListing({"RIP.FONT.STYLE (1,0,4,0)", "RIP.TEXTXY (0,0),H"}, resources);
  for (int y = 0; y < 40; ++y) {
    EXPECT_EQ(scene->canvas.pixel(2, y), y >= 10 && y <= 31 ? 15 : 0) << y;
    EXPECT_EQ(scene->canvas.pixel(1, y), 0) << y;
    EXPECT_EQ(scene->canvas.pixel(3, y), 0) << y;
  }
  EXPECT_EQ(draw::measureText(resources.fonts, {1, 0, 4}, "H").x, 14);  // 16 * 0.891
}

// BOLD's heavy letters are stood in for by a thin sans drawn with a pen as
// broad as their stems (7 units): the stem still spans BGI's 40-unit
// capitals, rows 20 to 59, and is 7 pixels wide, with rounded ends.
TEST(StrokeFonts, HeavyBgiFontIsStoodInForWithABroadPen) {
  const FontFolder folder;
  const std::string jhf = hersheyWithStem();
  folder.write("futural.jhf", Bytes(jhf.begin(), jhf.end()));
  const draw::Resources resources{
      draw::Fonts::load("", [](std::string_view) {}, {"/nonexistent", folder.path()}), "",
      [](std::string_view) {}};
  const auto scene = drawListing({"RIP.FONT.STYLE (10,0,4,0)", "RIP.TEXTXY (0,0),H"}, resources);
  EXPECT_EQ(picture(scene->canvas, {0, 18, 10, 22}), rows({"...........",  //
                                                           "...........",  //
                                                           "....FFF....",  //
                                                           "...FFFFF...",  //
                                                           "..FFFFFFF.."}));
  EXPECT_EQ(picture(scene->canvas, {0, 40, 10, 40}), rows({"..FFFFFFF.."}));
  EXPECT_EQ(picture(scene->canvas, {0, 57, 10, 61}), rows({"..FFFFFFF..",  //
                                                           "...FFFFF...",  //
                                                           "....FFF....",  //
                                                           "...........",  //
                                                           "..........."}));
  // The letter starts a unit right of the pen, and its advance keeps
  // Hershey's right margin: 16 * 33/21 * 0.9 + 7, less the 4.66 units the
  // letter moved left.
  EXPECT_EQ(draw::measureText(resources.fonts, {10, 0, 4}, "H").x, 25);
}

TEST(StrokeFonts, PackagedHersheyCapitalsMatchBgi) {
  if (!fs::exists("/usr/share/hershey-fonts/rowmant.jhf"))
    GTEST_SKIP() << "hershey-fonts-data is not installed";
  Warnings warnings;
  const draw::Resources resources{draw::Fonts::load("", warnings.sink()), "",
                                  [](std::string_view) {}};
  const auto scene = drawListing({"RIP.FONT.STYLE (1,0,4,0)", "RIP.TEXTXY (0,0),H"}, resources);
  int top = 100;
  int bottom = -1;
  for (int y = 0; y < 60; ++y) {
    for (int x = 0; x < 40; ++x) {
      if (scene->canvas.pixel(x, y) == 0) continue;
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  EXPECT_EQ(top, 10);
  EXPECT_EQ(bottom, 31);
}

// A PSF font: glyph 0 a pattern shown for U+2591 (code page 437's 0xB0),
// glyph 1 one for 'A'; the rest unmapped.
Bytes psf1() {
  Bytes bytes{0x36, 0x04, 0x02, 8};
  bytes.resize(4 + 256 * 8, 0);
  std::fill_n(bytes.begin() + 4, 8, std::uint8_t{0xAA});
  std::fill_n(bytes.begin() + 12, 8, std::uint8_t{0x11});
  const Bytes table{0x91, 0x25, 0xFF, 0xFF, 0x41, 0x00, 0xFF, 0xFF};
  bytes.insert(bytes.end(), table.begin(), table.end());
  for (int glyph = 2; glyph < 256; ++glyph) {
    bytes.push_back(0xFF);
    bytes.push_back(0xFF);
  }
  return bytes;
}

Bytes psf2() {
  Bytes bytes{0x72, 0xB5, 0x4A, 0x86, 0, 0, 0, 0, 32, 0, 0, 0, 1, 0, 0, 0,
              2,    0,    0,    0,    8, 0, 0, 0, 8,  0, 0, 0, 8, 0, 0, 0};
  bytes.insert(bytes.end(), 8, 0xAA);
  bytes.insert(bytes.end(), 8, 0x11);
  const Bytes table{0xE2, 0x96, 0x91, 0xFF, 'A', 0xFF};
  bytes.insert(bytes.end(), table.begin(), table.end());
  return bytes;
}

TEST(BitmapFonts, PsfGlyphsAreFoundByTheirUnicodeCharacter) {
  for (const Bytes& file : {psf1(), psf2()}) {
    draw::BitmapFace face = draw::builtInFace(8);
    const std::uint8_t builtInB = face.row('B', 1);
    std::string error;
    ASSERT_TRUE(draw::readPsf(file, face, error)) << error;
    for (int y = 0; y < 8; ++y) {
      EXPECT_EQ(face.row(0xB0, y), 0xAA);
      EXPECT_EQ(face.row('A', y), 0x11);
    }
    EXPECT_EQ(face.row('B', 1), builtInB);  // a glyph the font lacks stays the built-in one
  }
}

TEST(BitmapFonts, BrokenPsfIsRefused) {
  const Bytes one = psf1();
  const Bytes two = psf2();
  const std::vector<Bytes> broken{
      {},
      {0x36, 0x04},
      Bytes(one.begin(), one.begin() + 100),
      Bytes(two.begin(), two.begin() + 40),
  };
  for (const Bytes& file : broken) {
    draw::BitmapFace face = draw::builtInFace(8);
    std::string error;
    EXPECT_FALSE(draw::readPsf(file, face, error)) << file.size();
    EXPECT_FALSE(error.empty());
  }
  draw::BitmapFace tall = draw::builtInFace(14);  // an 8-line font is no 14-line face
  std::string error;
  EXPECT_FALSE(draw::readPsf(psf1(), tall, error));
}

TEST(BitmapFonts, MissingConsoleFontsFallBackToTheBuiltInFaceWithAWarning) {
  Warnings warnings;
  const draw::Fonts fonts = draw::Fonts::load("", warnings.sink(), kNoPackagedFonts);
  EXPECT_TRUE(warnings.mention("/nonexistent"));
  EXPECT_TRUE(warnings.mention("console-setup-linux"));
  EXPECT_EQ(fonts.face8().row('I', 0), draw::builtInFace(8).row('I', 0));
  EXPECT_NE(fonts.face8().row('I', 0), 0);
  EXPECT_EQ(fonts.face14().height, 14);
}

// A PSF font without a Unicode table whose glyph N has `marker` in its top
// line and N in the others, so that a glyph shows which file and which
// place in it it came from.
Bytes markedPsf(int height, std::uint8_t marker) {
  Bytes bytes{0x36, 0x04, 0x00, static_cast<std::uint8_t>(height)};
  for (int glyph = 0; glyph < 256; ++glyph) {
    bytes.push_back(marker);
    bytes.insert(bytes.end(), static_cast<std::size_t>(height - 1),
                 static_cast<std::uint8_t>(glyph));
  }
  return bytes;
}

// Each bitmap face: console-setup-linux's VGA face, with console-data's PC
// face read over it for every character of code page 437 that the PC face
// has. The 14-line one's "alt" layout has Cyrillic letters where code page
// 437 has accented ones and Greek ones, and those stay the VGA face's; the
// fixture 8-line PC face has no Unicode table, so it is read as code page 437.
TEST(BitmapFonts, PcFaceIsReadOverTheVgaFaceForTheCharactersItHas) {
  constexpr std::uint8_t kVga = 0x5A;
  constexpr std::uint8_t kPc = 0xA5;
  // A, the box line 0xB3, the superscript two 0xFD; C cedilla 0x80, alpha
  // 0xE0 and the superscript n 0xFC, which the 14-line PC face's layout lacks.
  constexpr std::array<unsigned char, 6> kCodes{'A', 0xB3, 0xFD, 0x80, 0xE0, 0xFC};
  struct Face {
    int height;
    std::string_view vgaFile;
    std::string_view pcFile;
    const draw::BitmapFace& (draw::Fonts::*of)() const;
    std::string_view pcSources;  // of each code, with both faces there
  };
  const std::array<Face, 2> faces{{
      {8, "Uni2-VGA8.psf.gz", "ruscii_8x8.psf.gz", &draw::Fonts::face8, "PPPPPP"},
      {14, "Uni2-VGA14.psf.gz", "alt-8x14.psf.gz", &draw::Fonts::face14, "PPPVVV"},
  }};
  struct Case {
    std::string_view what;
    bool vga;
    int pcHeightChange;       // the PC face's height against the face's; -1: no PC face
    std::string_view source;  // of each code: P the PC face, V the VGA face, - none; empty:
                              // the face's own `pcSources`
    std::string_view warning;
  };
  const std::vector<Case> cases{
      {"both", true, 0, "", ""},
      {"no console-data", true, -1, "VVVVVV", ""},
      {"no console-setup-linux", false, 0, "", "console-setup-linux"},
      {"a PC face of the wrong height", true, 6, "VVVVVV", "refused console font"},
  };
  for (const Face& face : faces) {
    for (const Case& test : cases) {
      const std::string what =
          std::string(test.what) + ", " + std::to_string(face.height) + "-line";
      const FontFolder folder;
      if (test.vga) folder.write(std::string(face.vgaFile), markedPsf(face.height, kVga));
      if (test.pcHeightChange >= 0)
        folder.write(std::string(face.pcFile), markedPsf(face.height + test.pcHeightChange, kPc));
      Warnings warnings;
      const draw::Fonts fonts =
          draw::Fonts::load("", warnings.sink(), {folder.path(), "/nonexistent"});
      const draw::BitmapFace& drawn = (fonts.*face.of)();
      for (std::size_t i = 0; i < kCodes.size(); ++i) {
        char source = test.source.empty() ? face.pcSources[i] : test.source[i];
        if (!test.vga && source == 'V') source = '-';
        const std::uint8_t top = source == 'P' ? kPc : source == 'V' ? kVga : 0;
        const std::uint8_t line = source == '-' ? 0 : kCodes[i];
        EXPECT_EQ(drawn.row(kCodes[i], 0), top) << what << " " << i;
        EXPECT_EQ(drawn.row(kCodes[i], face.height - 1), line) << what << " " << i;
      }
      if (test.warning.empty()) {
        EXPECT_FALSE(warnings.mention(std::to_string(face.height) + "-line")) << what;
        EXPECT_FALSE(warnings.mention(std::string(face.pcFile))) << what;
      } else {
        EXPECT_TRUE(warnings.mention(std::string(test.warning))) << what;
      }
    }
  }
}

TEST(BitmapFonts, PackagedPcFaceHasTheEgaCapitals) {
  if (!fs::exists("/usr/share/consolefonts/alt-8x14.psf.gz"))
    GTEST_SKIP() << "console-data's fonts are not installed";
  const draw::Fonts fonts = draw::Fonts::load("", [](std::string_view) {});
  // Capitals 9 lines high, lines 2 to 10, where the VGA face's reach line 11.
  const std::vector<std::string> letterA{
      "........", "........", "...#....", "..###...", ".##.##..", "##...##.", "##...##.",
      "#######.", "##...##.", "##...##.", "##...##.", "........", "........", "........",
  };
  std::vector<std::string> drawn;
  for (int y = 0; y < fonts.face14().height; ++y) {
    std::string line;
    for (int x = 0; x < 8; ++x)
      line += (fonts.face14().row('A', y) >> (7 - x) & 1) != 0 ? '#' : '.';
    drawn.push_back(line);
  }
  EXPECT_EQ(drawn, letterA);
}

TEST(BitmapFonts, ConsoleFontCarriesTheCodePage437Glyphs) {
  if (!fs::exists("/usr/share/consolefonts/Uni2-VGA8.psf.gz"))
    GTEST_SKIP() << "console-setup-linux's fonts are not installed";
  Warnings warnings;
  const draw::Fonts fonts = draw::Fonts::load("", warnings.sink());
  EXPECT_FALSE(warnings.mention("console font"));
  for (const draw::BitmapFace* face : {&fonts.face8(), &fonts.face14()}) {
    int fullRowsOfBlock = 0;
    int fullRowsOfLine = 0;
    for (int y = 0; y < face->height; ++y) {
      fullRowsOfBlock += face->row(0xDB, y) == 0xFF ? 1 : 0;  // full block
      fullRowsOfLine += face->row(0xC4, y) == 0xFF ? 1 : 0;   // horizontal box line
    }
    EXPECT_EQ(fullRowsOfBlock, face->height);
    EXPECT_GE(fullRowsOfLine, 1);
    EXPECT_LE(fullRowsOfLine, 2);
  }
}

}  // namespace
}  // namespace vex::test
