#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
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

// A Borland stroke font: capitals `top` units high, descenders to `bottom`,
// and each glyph its character, advance width and steps (x, y, draw?).
constexpr std::size_t kChrHeader = 0x80;
struct ChrGlyph {
  char code;
  std::uint8_t width;
  std::vector<std::array<int, 3>> steps;
};
Bytes chrFont(int top, int bottom, const std::vector<ChrGlyph>& glyphs) {
  const std::string preamble =
      "PK\x08\x08"
      "BGI test font\r\n\x1A";
  Bytes bytes(preamble.begin(), preamble.end());
  const std::size_t afterPreamble = bytes.size();
  bytes.resize(kChrHeader + 16);
  putWord(bytes, afterPreamble, kChrHeader);
  const std::size_t count = static_cast<std::size_t>(glyphs.back().code - glyphs.front().code + 1);
  bytes[kChrHeader] = '+';
  putWord(bytes, kChrHeader + 1, count);
  bytes[kChrHeader + 4] = static_cast<std::uint8_t>(glyphs.front().code);  // the first character
  putWord(bytes, kChrHeader + 5, 16 + 3 * count);  // strokes after the offset and width tables
  bytes[kChrHeader + 8] = static_cast<std::uint8_t>(top);
  bytes[kChrHeader + 10] = static_cast<std::uint8_t>(bottom);
  Bytes offsets(2 * count);
  Bytes widths(count);
  Bytes strokes;
  for (std::size_t i = 0; i < count; ++i) {
    putWord(offsets, 2 * i, strokes.size());
    const auto code = static_cast<char>(glyphs.front().code + static_cast<int>(i));
    for (const ChrGlyph& glyph : glyphs) {
      if (glyph.code != code) continue;
      widths[i] = glyph.width;
      for (const auto& [x, y, draw] : glyph.steps) {
        strokes.push_back(static_cast<std::uint8_t>(0x80 | (x & 0x7F)));
        strokes.push_back(static_cast<std::uint8_t>((draw != 0 ? 0x80 : 0) | (y & 0x7F)));
      }
    }
    strokes.insert(strokes.end(), {0, 0});  // the end of the character
  }
  for (const Bytes* part : {&offsets, &widths, &strokes})
    bytes.insert(bytes.end(), part->begin(), part->end());
  return bytes;
}

// The one character 'L': from (0,10) down to the baseline and 5 to the
// right, capitals 10 high, descenders 8 deep, advance 7.
Bytes lStrokeFont() {
  return chrFont(10, -8, {{'L', 7, {{0, 10, 0}, {0, 0, 1}, {5, 0, 1}}}});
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

  // Size 4 is the font's own scale. Top-justified at y 10, the text's top
  // (capitals 10 above the baseline, descenders 8 below) is at y, so the
  // baseline is 18 below: the stem runs from y 18 to 28 and the foot to x 15.
  const auto full = drawListing({"RIP.FONT.STYLE (1,0,4,0)", "RIP.TEXTXY (10,10),L"}, resources);
  EXPECT_EQ(picture(full->canvas, {9, 17, 16, 29}), rows({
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
  // Size 2 is 2/3, each number scaled on its own, the fraction dropped: the
  // baseline 12 below y, capitals 6 high, the foot 3 long, and each character
  // 4 right of the one before (7 * 2/3), not where 2/3 of the summed widths
  // would put it. The text is its whole width scaled at once: 14 * 2/3.
  const auto small = drawListing({"RIP.FONT.STYLE (1,0,2,0)", "RIP.TEXTXY (10,10),LL"}, resources);
  EXPECT_EQ(picture(small->canvas, {9, 15, 18, 23}), rows({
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
  EXPECT_EQ(draw::measureText(resources.fonts, {1, 0, 2}, "LL").x, 9);
  // Size 3 is 3/4: the baseline 13 below y (13.5), capitals 7 high (7.5).
  const auto threeQuarters =
      drawListing({"RIP.FONT.STYLE (1,0,3,0)", "RIP.TEXTXY (10,10),L"}, resources);
  EXPECT_EQ(picture(threeQuarters->canvas, {9, 15, 14, 24}), rows({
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
  // Characters the font lacks take no room.
  EXPECT_EQ(draw::measureText(resources.fonts, {1, 0, 4}, "LxL").x, 14);
}

// Direction 1 turns the text a quarter left: it runs upwards from its length
// below y, with the top of the text at x and the baseline 18 right of it.
// The 'L' of the font above: its stem along row 17 (the text is 7 long) from
// x 18 to 28, its foot up column 28 to row 12.
TEST(StrokeFonts, VerticalChrTextRunsUpwardsWithItsTopAtX) {
  const FontFolder folder;
  folder.write("TRIP.CHR", lStrokeFont());
  const draw::Resources resources{draw::Fonts::load(
                                      folder.path(), [](std::string_view) {}, kNoPackagedFonts),
                                  "", [](std::string_view) {}};
  const auto scene = drawListing({"RIP.FONT.STYLE (1,1,4,0)", "RIP.TEXTXY (10,10),L"}, resources);
  EXPECT_EQ(picture(scene->canvas, {16, 10, 30, 19}), rows({
                                                          "...............",
                                                          "...............",
                                                          "............F..",
                                                          "............F..",
                                                          "............F..",
                                                          "............F..",
                                                          "............F..",
                                                          "..FFFFFFFFFFF..",
                                                          "...............",
                                                          "...............",
                                                      }));
  // Two characters, 14 long: the first is the lower, its foot up column 28
  // from row 24 to 19, the second's 7 higher, from 17 to 12.
  const auto two = drawListing({"RIP.FONT.STYLE (1,1,4,0)", "RIP.TEXTXY (10,10),LL"}, resources);
  EXPECT_EQ(
      picture(two->canvas, {28, 10, 28, 26}),
      rows({".", ".", "F", "F", "F", "F", "F", "F", ".", "F", "F", "F", "F", "F", "F", ".", "."}));
  EXPECT_EQ(two->canvas.pixel(18, 24), 15);  // the first stem, on row 24
  EXPECT_EQ(two->canvas.pixel(18, 17), 15);  // the second, on row 17
}

// A stroke that crosses the edge of the view: one falling from inside to
// outside is drawn to its lower end moved onto the edge, so it reaches the
// edge lower than the line itself would; one rising out of the view is left
// out. 'B' falls from (0,8) to (8,0), 'A' rises from (0,0) to (8,8).
TEST(StrokeFonts, StrokesCrossingTheViewsEdgeEndOnIt) {
  const FontFolder folder;
  folder.write("TRIP.CHR",
               chrFont(8, 0, {{'A', 9, {{0, 0, 0}, {8, 8, 1}}}, {'B', 9, {{0, 8, 0}, {8, 0, 1}}}}));
  const draw::Resources resources{draw::Fonts::load(
                                      folder.path(), [](std::string_view) {}, kNoPackagedFonts),
                                  "", [](std::string_view) {}};
  const auto scene = drawListing(
      {"RIP.FONT.STYLE (1,0,4,0)", "RIP.TEXTXY (634,10),B", "RIP.TEXTXY (634,30),A"}, resources);
  // 'B' from (634,10) to (642,18), drawn to (639,18): a pixel on each row.
  for (int y = 10; y <= 18; ++y) {
    int lit = 0;
    for (int x = 630; x <= 639; ++x)
      lit += scene->canvas.pixel(x, y) != 0;
    EXPECT_EQ(lit, 1) << y;
  }
  EXPECT_EQ(scene->canvas.pixel(634, 10), 15);
  EXPECT_EQ(scene->canvas.pixel(639, 18), 15);
  // 'A' from (634,38) up to (642,30): nothing.
  for (int y = 28; y <= 40; ++y) {
    for (int x = 630; x <= 639; ++x)
      EXPECT_EQ(scene->canvas.pixel(x, y), 0) << x << "," << y;
  }
}

// Screens fill outline letters one by one with a seed inside each: with the
// font's own letters, the fill stays inside the letter, wherever its
// descenders put the baseline.
TEST(StrokeFonts, FillSeededInsideAChrLetterStaysInside) {
  const FontFolder folder;
  folder.write(
      "BOLD.CHR",
      chrFont(10, -8, {{'O', 8, {{0, 0, 0}, {0, 10, 1}, {6, 10, 1}, {6, 0, 1}, {0, 0, 1}}}}));
  const draw::Resources resources{draw::Fonts::load(
                                      folder.path(), [](std::string_view) {}, kNoPackagedFonts),
                                  "", [](std::string_view) {}};
  const auto scene =
      drawListing({"RIP.FONT.STYLE (10,0,4,0)", "RIP.COLOR (15)", "RIP.TEXTXY (10,10),O",
                   "RIP.FILL.STYLE (1,4)", "RIP.FILL (13,24,15)"},
                  resources);
  // The box from the baseline (y 28) 10 up, x 10 to 16, filled within.
  EXPECT_EQ(picture(scene->canvas, {9, 17, 17, 29}), rows({
                                                         ".........",
                                                         ".FFFFFFF.",
                                                         ".F44444F.",
                                                         ".F44444F.",
                                                         ".F44444F.",
                                                         ".F44444F.",
                                                         ".F44444F.",
                                                         ".F44444F.",
                                                         ".F44444F.",
                                                         ".F44444F.",
                                                         ".F44444F.",
                                                         ".FFFFFFF.",
                                                         ".........",
                                                     }));
  EXPECT_EQ(scene->canvas.pixel(0, 0), 0);
}

// A button centres a stroke label's capitals: the baseline goes half their
// height below the middle of the face, the height being the whole pixels
// strictly below the capitals' scaled height. The face here is 31x20 at
// (10,10); 'L' is 7 wide with capitals 10 high. A recessed button centres
// its label as if the face were a pixel narrower and shorter.
TEST(StrokeFonts, ButtonCentresAStrokeLabelsCapitals) {
  const FontFolder folder;
  folder.write("TRIP.CHR", lStrokeFont());
  const draw::Resources resources{draw::Fonts::load(
                                      folder.path(), [](std::string_view) {}, kNoPackagedFonts),
                                  "", [](std::string_view) {}};
  struct LabelCase {
    std::string_view what;
    std::string_view fontStyle;
    std::string_view flags;  // RIP.BUTTON.STYLE's flags and bevel
    int stem;                // the column of the L's stem
    int baseline;            // the row of its foot
    int top;                 // the row its stem starts on
  };
  const std::vector<LabelCase> cases{
      // Capitals 9: baseline 10 + (20 + 9) / 2, stem 10 + (31 - 7) / 2.
      {"own size", "RIP.FONT.STYLE (1,0,4,0)", "256,0", 22, 24, 14},
      // Capitals 9 in a face of 30x19: baseline 10 + (19 + 9) / 2, stem 10 + (30 - 7) / 2.
      {"recessed", "RIP.FONT.STYLE (1,0,4,0)", "272,0", 21, 24, 14},
      // At 2/3 the capitals are 6.67, centred as 6: baseline 10 + (20 + 6) / 2;
      // the L is 4 wide, its stem at 10 + (31 - 4) / 2 and 6 high.
      {"two thirds", "RIP.FONT.STYLE (1,0,2,0)", "256,0", 23, 23, 17},
      // At 3/5 the capitals are exactly 6, centred as 5: 10 + (20 + 5) / 2.
      {"three fifths", "RIP.FONT.STYLE (1,0,1,0)", "256,0", 23, 22, 16},
  };
  for (const LabelCase& example : cases) {
    const std::string style =
        "RIP.BUTTON.STYLE (0,0,2,0," + std::string(example.flags) + ",15,0,15,8,7,0,0,15,7,0,0,0)";
    const auto scene =
        drawListing({example.fontStyle, style, "RIP.BUTTON (10,10,41,30,0,0,0)<>L"}, resources);
    // The label's pixels within the face: the leftmost column and the lowest
    // and highest rows of colour 15.
    int left = 100;
    int bottom = 0;
    int top = 100;
    for (int y = 10; y <= 29; ++y) {
      for (int x = 10; x <= 40; ++x) {
        if (scene->canvas.pixel(x, y) != 15) continue;
        left = std::min(left, x);
        bottom = std::max(bottom, y);
        top = std::min(top, y);
      }
    }
    EXPECT_EQ(left, example.stem) << example.what;
    EXPECT_EQ(bottom, example.baseline) << example.what;
    EXPECT_EQ(top, example.top) << example.what;
  }
}

// A stroke label is centred by its exact scaled length, to the nearest pixel
// with halves toward zero; what tells this from halving the rounded length
// is a label wider than its face. The face is 31 wide at x = 10; 'L' is 7
// units wide with its stem at its origin.
TEST(StrokeFonts, WideStrokeLabelIsCentredByItsExactLength) {
  const FontFolder folder;
  folder.write("TRIP.CHR", lStrokeFont());
  const draw::Resources resources{draw::Fonts::load(
                                      folder.path(), [](std::string_view) {}, kNoPackagedFonts),
                                  "", [](std::string_view) {}};
  struct WideCase {
    std::string_view fontStyle;
    std::string_view label;
    int stem;  // the column of the first L's stem
  };
  const std::vector<WideCase> cases{
      // 49 units at 2/3 are 32.67 pixels: (31 - 32.67) / 2 = -0.83 goes to -1.
      {"RIP.FONT.STYLE (1,0,2,0)", "LLLLLLL", 9},
      // 49 units at 3/4 are 36.75 pixels: -2.875 goes to -3.
      {"RIP.FONT.STYLE (1,0,3,0)", "LLLLLLL", 7},
      // 42 units at full size: exactly -5.5, a half, goes toward zero.
      {"RIP.FONT.STYLE (1,0,4,0)", "LLLLLL", 5},
  };
  for (const WideCase& example : cases) {
    const std::string button = "RIP.BUTTON (10,10,41,30,0,0,0)<>" + std::string(example.label);
    const auto scene = drawListing(
        {example.fontStyle, "RIP.BUTTON.STYLE (0,0,2,0,256,0,15,0,15,8,7,0,0,15,7,0,0,0)", button},
        resources);
    int left = 100;
    for (int y = 10; y <= 29; ++y) {
      for (int x = 0; x <= 60; ++x) {
        if (scene->canvas.pixel(x, y) == 15) left = std::min(left, x);
      }
    }
    EXPECT_EQ(left, example.stem) << example.fontStyle;
  }
}

// A label beside a button is centred with the reach of its own glyphs below
// the baseline added to the capitals' height, so a descender lowers it by half
// its depth; a label on the face is not. 'J' here has a stem from 10 above the
// baseline to 4 below; the face is 31x20 at (50,10), capitals centred as 9.
TEST(StrokeFonts, LabelBesideAButtonCountsItsDescenders) {
  const FontFolder folder;
  folder.write("TRIP.CHR", chrFont(10, -8,
                                   {{'J', 3, {{0, 10, 0}, {0, -4, 1}}},
                                    {'L', 7, {{0, 10, 0}, {0, 0, 1}, {5, 0, 1}}}}));
  const draw::Resources resources{draw::Fonts::load(
                                      folder.path(), [](std::string_view) {}, kNoPackagedFonts),
                                  "", [](std::string_view) {}};
  struct BesideCase {
    std::string_view what;
    int place;
    std::string_view label;
    int top;  // the row the stem starts on, 10 above the baseline
  };
  const std::vector<BesideCase> cases{
      {"right, no descender", 3, "L", 14},  // baseline 10 + (20 + 9) / 2
      {"right, descender", 3, "J", 16},     // baseline 10 + (20 + 9 + 4) / 2
      {"left, descender", 1, "JL", 16},
      {"centred, descender", 2, "J", 14},
  };
  for (const BesideCase& example : cases) {
    const std::string style = "RIP.BUTTON.STYLE (0,0," + std::to_string(example.place) +
                              ",0,256,0,15,0,15,8,7,0,0,15,7,0,0,0)";
    const std::string button = "RIP.BUTTON (50,10,81,30,0,0,0)<>" + std::string(example.label);
    const auto scene = drawListing({"RIP.FONT.STYLE (1,0,4,0)", style, button}, resources);
    int top = 100;
    for (int y = 0; y < 60; ++y) {
      for (int x = 0; x < 140; ++x) {
        if (scene->canvas.pixel(x, y) == 15) top = std::min(top, y);
      }
    }
    EXPECT_EQ(top, example.top) << example.what;
  }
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
  // TRIP's stand-in has BGI's header, capitals 24 and descenders 7, so the
  // baseline is 31 below a top-justified y; its capitals are 21 high, 0.9 of
  // Hershey's width and a unit further left: the stem at x 3 (4 * 0.9 - 1 to
  // the nearest unit), y 10 to 31, and the advance 14 (16 * 0.9).
  const auto scene = drawListing({"RIP.FONT.STYLE (1,0,4,0)", "RIP.TEXTXY (0,0),H"}, resources);
  for (int y = 0; y < 40; ++y) {
    EXPECT_EQ(scene->canvas.pixel(3, y), y >= 10 && y <= 31 ? 15 : 0) << y;
    EXPECT_EQ(scene->canvas.pixel(2, y), 0) << y;
    EXPECT_EQ(scene->canvas.pixel(4, y), 0) << y;
  }
  EXPECT_EQ(draw::measureText(resources.fonts, {1, 0, 4}, "H").x, 14);
}

// BOLD's heavy letters are stood in for by a thin sans drawn with a pen as
// broad as their stems (7 units), its capitals 33 high and raised 3.5 units
// so that the pen's reach spans BGI's: the stem from y 36 to 4 above the
// baseline (60 below y) at x 6 (4 * 33/21), 7 pixels wide with rounded ends
// from row 21 to 59.
TEST(StrokeFonts, HeavyBgiFontIsStoodInForWithABroadPen) {
  const FontFolder folder;
  const std::string jhf = hersheyWithStem();
  folder.write("futural.jhf", Bytes(jhf.begin(), jhf.end()));
  const draw::Resources resources{
      draw::Fonts::load("", [](std::string_view) {}, {"/nonexistent", folder.path()}), "",
      [](std::string_view) {}};
  const auto scene = drawListing({"RIP.FONT.STYLE (10,0,4,0)", "RIP.TEXTXY (0,0),H"}, resources);
  EXPECT_EQ(picture(scene->canvas, {0, 19, 10, 24}), rows({"...........",  //
                                                           "...........",  //
                                                           ".....FFF...",  //
                                                           "....FFFFF..",  //
                                                           "...FFFFFFF.",  //
                                                           "...FFFFFFF."}));
  EXPECT_EQ(picture(scene->canvas, {0, 40, 10, 40}), rows({"...FFFFFFF."}));
  EXPECT_EQ(picture(scene->canvas, {0, 56, 10, 61}), rows({"...FFFFFFF.",  //
                                                           "...FFFFFFF.",  //
                                                           "....FFFFF..",  //
                                                           ".....FFF...",  //
                                                           "...........",  //
                                                           "..........."}));
  EXPECT_EQ(draw::measureText(resources.fonts, {10, 0, 4}, "H").x, 25);  // 16 * 33/21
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

// A stand-in is the font a .CHR file made from the same Hershey glyphs at
// the same sizes would hold: the judge's fonts, made that way by a tool of
// their own, read back move for move.
TEST(StrokeFonts, HersheyShapedAsChrIsTheChrOfTheSameGlyphs) {
  if (!fs::is_directory(VEX_JUDGE_FONTS_DIR))
    GTEST_SKIP() << "no stroke fonts made from Hershey's glyphs at " VEX_JUDGE_FONTS_DIR;
  if (!fs::exists("/usr/share/hershey-fonts/rowmant.jhf"))
    GTEST_SKIP() << "hershey-fonts-data is not installed";
  struct Made {
    std::string_view chr;
    std::string_view jhf;
    int top;
    int bottom;
  };
  const std::vector<Made> fonts{
      {"TRIP", "rowmant", 24, -7},   {"LITT", "futural", 7, -2},   {"SANS", "futural", 25, -7},
      {"GOTH", "gothiceng", 25, -7}, {"SCRI", "scripts", 25, -12}, {"SIMP", "rowmans", 28, -7},
      {"TSCR", "timesi", 24, -7},    {"LCOM", "timesr", 28, -7},   {"EURO", "futuram", 45, -10},
      {"BOLD", "futuram", 53, -7},
  };
  const auto readAll = [](const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  };
  for (const Made& made : fonts) {
    draw::StrokeFont chr;
    draw::StrokeFont shaped;
    std::string error;
    ASSERT_TRUE(draw::readChr(
        readAll(fs::path(VEX_JUDGE_FONTS_DIR) / (std::string(made.chr) + ".CHR")), chr, error))
        << made.chr << ": " << error;
    const Bytes jhf = readAll("/usr/share/hershey-fonts/" + std::string(made.jhf) + ".jhf");
    ASSERT_TRUE(draw::readJhf(
        std::string_view(reinterpret_cast<const char*>(jhf.data()), jhf.size()), shaped, error))
        << made.jhf << ": " << error;
    draw::shapeAsChr(shaped, {.top = made.top, .bottom = made.bottom});
    EXPECT_EQ(shaped.top, chr.top) << made.chr;
    EXPECT_EQ(shaped.bottom, chr.bottom) << made.chr;
    for (int code = 0; code < 256; ++code) {
      const auto character = static_cast<unsigned char>(code);
      EXPECT_EQ(shaped.glyphs[character].advance, chr.glyphs[character].advance)
          << made.chr << " " << code;
      const auto ours = shaped.strokes(character);
      const auto theirs = chr.strokes(character);
      ASSERT_EQ(ours.size(), theirs.size()) << made.chr << " " << code;
      for (std::size_t i = 0; i < ours.size(); ++i) {
        EXPECT_TRUE(ours[i].x == theirs[i].x && ours[i].y == theirs[i].y &&
                    ours[i].draw == theirs[i].draw)
            << made.chr << " " << code << " step " << i;
      }
    }
  }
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
