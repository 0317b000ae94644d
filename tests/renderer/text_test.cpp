#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "picture.hpp"
#include "vex/draw/text.hpp"

namespace vex::test {
namespace {

// The built-in face only (no console fonts, no stroke fonts), so that the
// expected glyphs are the ones drawn for this program: a 5x7 design in
// columns 1-5 of each 8x8 cell. 'I' is .###. / ..#.. x5 / .###., '-' is row
// 3, '_' row 7.
const draw::Resources& builtInResources() {
  static const draw::Resources resources{
      draw::Fonts::load("", [](std::string_view) {}, {"/nonexistent", "/nonexistent"}), "",
      [](std::string_view) {}};
  return resources;
}

std::unique_ptr<draw::Scene> drawn(const std::vector<std::string_view>& lines) {
  return drawListing(lines, builtInResources());
}

// The pixels set in an area, counted.
int litPixels(const draw::Canvas& canvas, draw::Rect area) {
  int lit = 0;
  for (int y = area.top; y <= area.bottom; ++y) {
    for (int x = area.left; x <= area.right; ++x)
      lit += canvas.pixel(x, y) != 0 ? 1 : 0;
  }
  return lit;
}

TEST(Text, BitmapFontStandsWithItsTopLeftAtThePoint) {
  const auto scene = drawn({"RIP.TEXTXY (2,3),I"});
  EXPECT_EQ(picture(scene->canvas, {2, 2, 9, 10}), rows({
                                                       "........",
                                                       "..FFF...",
                                                       "...F....",
                                                       "...F....",
                                                       "...F....",
                                                       "...F....",
                                                       "...F....",
                                                       "..FFF...",
                                                       "........",
                                                   }));
  EXPECT_EQ(scene->canvas.ownerOf(4, 3), 1u);
}

TEST(Text, SizeScalesEachPixelToABlock) {
  const auto scene = drawn({"RIP.FONT.STYLE (0,0,2,0)", "RIP.TEXTXY (0,0),-"});
  // '-' is row 3, columns 1-5: at size 2, rows 6-7, columns 2-11.
  EXPECT_EQ(picture(scene->canvas, {0, 5, 15, 8}), rows({
                                                       "................",
                                                       "..FFFFFFFFFF....",
                                                       "..FFFFFFFFFF....",
                                                       "................",
                                                   }));
  EXPECT_EQ(litPixels(scene->canvas, {0, 0, 40, 40}), 20);
}

TEST(Text, VerticalTextIsTurnedAQuarterLeftAndReadsUpwards) {
  // Turned left, '-' (row 3) becomes column 3, its left end at the bottom;
  // two characters stack upwards from the top-justified y, the first lowest.
  const auto scene = drawn({"RIP.FONT.STYLE (0,1,1,0)", "RIP.TEXTXY (10,20),-_"});
  const draw::Canvas& canvas = scene->canvas;
  EXPECT_EQ(litPixels(canvas, {0, 0, 100, 100}), 10);
  for (int y = 30; y <= 34; ++y)
    EXPECT_EQ(canvas.pixel(13, y), 15) << y;  // '-' lowest
  for (int y = 22; y <= 26; ++y)
    EXPECT_EQ(canvas.pixel(17, y), 15) << y;  // '_' above
}

TEST(Text, TextAdvancesTheDrawingPositionAndTextXyMovesIt) {
  const auto scene =
      drawn({"RIP.TEXTXY (0,0),I", "RIP.TEXT I", "RIP.FONT.STYLE (0,1,1,0)", "RIP.TEXT -"});
  EXPECT_EQ(scene->canvas.pixel(3, 1), 15);   // first 'I' at x 0
  EXPECT_EQ(scene->canvas.pixel(11, 1), 15);  // second 'I' at x 8
  EXPECT_EQ(scene->canvas.ownerOf(11, 1), 2u);
  // Vertical text leaves the position where it was: x 16, y 0.
  EXPECT_EQ(scene->canvas.pixel(19, 3), 15);
  EXPECT_EQ(scene->graphics.position.x, 16);
}

TEST(Text, MeasureTextGivesTheSizeDrawn) {
  const draw::Fonts& fonts = builtInResources().fonts;
  EXPECT_EQ(draw::measureText(fonts, {0, 0, 2}, "ABC").x, 48);
  EXPECT_EQ(draw::measureText(fonts, {0, 0, 2}, "ABC").y, 16);
  // A stroke font that is not there is drawn with the bitmap face.
  EXPECT_EQ(draw::measureText(fonts, {3, 0, 1}, "AB").x, 16);
}

// The text window: a 2x2-cell window at the screen's top left shows "-" as
// row 3 and "_" as row 7 of a cell.
constexpr std::string_view kSmallWindow = "RIP.TEXT.WINDOW (0,0,1,1,1,0)";

TEST(TextWindow, RawTextWrapsAndScrollsInsideTheWindow) {
  const auto scene = drawn({kSmallWindow, "RIP.RAW --__-"});
  // "--" fills row 0, "__" row 1, "-" wraps past the bottom: the window
  // scrolls, "__" goes up and "-" starts the bottom row.
  EXPECT_EQ(picture(scene->canvas, {0, 0, 16, 15}), rows({
                                                        ".................",
                                                        ".................",
                                                        ".................",
                                                        ".................",
                                                        ".................",
                                                        ".................",
                                                        ".................",
                                                        ".FFFFF...FFFFF...",
                                                        ".................",
                                                        ".................",
                                                        ".................",
                                                        ".FFFFF...........",
                                                        ".................",
                                                        ".................",
                                                        ".................",
                                                        ".................",
                                                    }));
  // The scrolled pixels keep the line that drew them.
  EXPECT_EQ(scene->canvas.ownerOf(1, 7), 2u);
}

TEST(TextWindow, WithoutWrappingTextPastTheEdgeIsLost) {
  const auto scene = drawn({"RIP.TEXT.WINDOW (0,0,1,1,0,0)", "RIP.RAW ---\\r\\n_"});
  EXPECT_EQ(litPixels(scene->canvas, {0, 0, 30, 30}), 15);
  EXPECT_EQ(scene->canvas.pixel(1, 15), 15);  // '_' on the second row
}

// Where a '-' lands after some raw text in the whole-screen window of 8x8 cells.
struct CursorCase {
  std::vector<std::string_view> lines;
  int column;
  int row;
};

TEST(TextWindow, CursorFollowsControlsAnsiMovesAndRipCommands) {
  const std::vector<CursorCase> cases{
      {{"RIP.RAW \\e[3;5H-"}, 4, 2},
      {{"RIP.RAW \\e[3;5f-"}, 4, 2},
      {{"RIP.RAW \\e[3;5H\\e[2A\\e[B\\e[3C\\e[D-"}, 6, 1},
      {{"RIP.RAW \\e[99;99H-"}, 79, 42},  // kept inside the window
      {{"RIP.RAW \\e[A\\e[D-"}, 0, 0},
      {{"RIP.RAW ab\\e[s\\r\\n\\n\\e[u-"}, 2, 0},
      {{"RIP.RAW abc\\b\\b-"}, 1, 0},
      {{"RIP.RAW a\\t-"}, 8, 0},
      {{"RIP.RAW a\\r\\n-"}, 0, 1},
      {{"RIP.RAW \\e[2;", "RIP.RAW 3H-"}, 2, 1},     // a sequence split over two lines
      {{"RIP.RAW \\e[MF T120 O2 cde\\x0E-"}, 0, 0},  // ANSI music is not shown
      {{"RIP.RAW \\e[?7h\\e[1!-"}, 0, 0},            // private modes and queries
      {{"RIP.GOTOXY (5,3)", "RIP.RAW -"}, 5, 3},
      {{"RIP.RAW ab\\r\\nc", "RIP.HOME", "RIP.RAW -"}, 0, 0},
      {{"RIP.TEXT.WINDOW (10,5,20,8,1,0)", "RIP.RAW \\e[2;2H-"}, 11, 6},
  };
  for (const CursorCase& test : cases) {
    auto lines = test.lines;
    const auto scene = drawn(lines);
    const int left = test.column * 8;
    const int top = test.row * 8;
    EXPECT_EQ(scene->canvas.pixel(left + 1, top + 3), 15) << test.lines.back();
    EXPECT_EQ(scene->canvas.pixel(left + 5, top + 3), 15) << test.lines.back();
  }
}

TEST(TextWindow, SgrColoursBoldAsBrightAndResets) {
  struct ColourCase {
    std::string_view raw;
    draw::Colour foreground;
    draw::Colour background;
  };
  const std::vector<ColourCase> cases{
      {"RIP.RAW -", 15, 0},  // a client starts in bright white on black
      {"RIP.RAW \\e[0m-", 7, 0},
      {"RIP.RAW \\e[31m-", 12, 0},  // the bright start stays bright until a reset
      {"RIP.RAW \\e[0;31m-", 4, 0},
      {"RIP.RAW \\e[0;1;31m-", 12, 0},
      {"RIP.RAW \\e[1;33;44m-", 14, 1},
      {"RIP.RAW \\e[1;32m\\e[22m-", 2, 0},
      {"RIP.RAW \\e[0;36;45;5m-", 3, 5},  // blink changes nothing
  };
  for (const ColourCase& test : cases) {
    const auto scene = drawn({test.raw});
    EXPECT_EQ(scene->canvas.pixel(1, 3), test.foreground) << test.raw;
    EXPECT_EQ(scene->canvas.pixel(1, 2), test.background) << test.raw;
    EXPECT_EQ(scene->canvas.pixel(8, 2), 0) << test.raw;  // only the one cell
  }
}

TEST(TextWindow, ErasingClearsWithinTheWindow) {
  // A window from column 1 to 3 on rows 0-1; text then erased in parts.
  const std::string_view window = "RIP.TEXT.WINDOW (1,0,3,1,1,0)";
  const auto endOfLine =
      drawn({window, "RIP.RAW ---\\r\\n---", "RIP.GOTOXY (1,0)", "RIP.ERASE.EOL"});
  EXPECT_EQ(endOfLine->canvas.pixel(9, 3), 15);    // column 0 stays
  EXPECT_EQ(endOfLine->canvas.pixel(17, 3), 0);    // columns 1-2 erased
  EXPECT_EQ(endOfLine->canvas.pixel(17, 11), 15);  // the next row stays

  const auto ansiLine = drawn({window, "RIP.RAW \\e[44m---\\r\\e[2C\\e[1K"});
  EXPECT_EQ(ansiLine->canvas.pixel(9, 3), 1);  // erased in the background colour
  EXPECT_EQ(ansiLine->canvas.pixel(25, 3), 1);
  EXPECT_EQ(ansiLine->canvas.pixel(33, 3), 0);  // outside the window

  const auto whole = drawn({"RIP.TEXTXY (0,0),I", window, "RIP.RAW ---\\r\\n---\\e[2J-"});
  EXPECT_EQ(litPixels(whole->canvas, {8, 0, 31, 15}), 5);  // only the last '-'
  EXPECT_EQ(whole->canvas.pixel(9, 3), 15);
  EXPECT_EQ(whole->canvas.pixel(3, 1), 15);  // outside the window, untouched

  const auto rip = drawn({window, "RIP.RAW ---", "RIP.ERASE.WINDOW", "RIP.RAW _"});
  EXPECT_EQ(litPixels(rip->canvas, {0, 0, 40, 20}), 5);
  EXPECT_EQ(rip->canvas.pixel(9, 7), 15);
}

TEST(TextWindow, FontsSizeTheCells) {
  // 7x8, 8x14, 7x14 and 16x14: the second row of the window starts one cell
  // height down, the third column two cell widths right.
  struct CellCase {
    int font;
    int width;
    int height;
  };
  for (const CellCase test : {CellCase{1, 7, 8}, {2, 8, 14}, {3, 7, 14}, {4, 16, 14}}) {
    const std::string window = "RIP.TEXT.WINDOW (0,0,5,5,1," + std::to_string(test.font) + ")";
    const auto scene = drawn({window, "RIP.RAW \\e[2;3H_"});
    const int left = 2 * test.width;
    const int bottom = 2 * test.height - 1;
    // The built-in face sits in the middle of a 14-line cell: '_' is on line 10.
    const int underline = test.height == 8 ? test.height + 7 : test.height + 3 + 7;
    EXPECT_EQ(scene->canvas.pixel(left + (test.width == 16 ? 2 : 1), underline), 15) << test.font;
    EXPECT_EQ(scene->canvas.pixel(left - 1, underline), 0) << test.font;
    EXPECT_EQ(scene->canvas.pixel(left + 1, bottom + 1), 0) << test.font;
  }
}

TEST(TextWindow, AllZeroWindowHidesRawText) {
  EXPECT_EQ(litPixels(drawn({"RIP.TEXT.WINDOW (0,0,0,0,0,0)", "RIP.RAW ----"})->canvas,
                      draw::kWholeScreen),
            0);
  // RIP.RESET.WINDOWS' part: the whole screen again, cursor home.
  auto scene = drawn({"RIP.TEXT.WINDOW (0,0,0,0,0,0)"});
  draw::resetTextWindow(*scene);
  draw::playRawText(*scene, "\x1b[2;2H-");
  EXPECT_EQ(scene->canvas.pixel(9, 11), 15);
}

// A ^Z that ends the input is DOS's end of file and takes no cell; one that
// more text follows, in the same piece or a later one, takes a cell as any
// character does (the built-in face has no glyph for it).
TEST(TextWindow, EndOfFileMarkTakesACellOnlyBeforeMoreText) {
  EXPECT_EQ(litPixels(drawn({"RIP.RAW -\\x1A"})->canvas, draw::kWholeScreen), 5);
  for (const auto& lines : {std::vector<std::string_view>{"RIP.RAW -\\x1A-"},
                            std::vector<std::string_view>{"RIP.RAW -\\x1A", "RIP.RAW -"}}) {
    const auto scene = drawn(lines);
    EXPECT_EQ(litPixels(scene->canvas, draw::kWholeScreen), 10) << lines.back();
    EXPECT_EQ(scene->canvas.pixel(17, 3), 15) << lines.back();  // the second '-' in column 2
  }
}

// Glyphs leave the rest of their cells as they were unless a background
// colour other than black is chosen; the whole-screen window does not wrap.
TEST(TextWindow, GlyphsGoOverTheScreenAndTheFirstWindowDoesNotWrap) {
  const std::string_view bar = "RIP.FILL.STYLE (1,4)";
  const std::string_view area = "RIP.BAR (0,0,15,7)";
  const auto plain = drawn({bar, area, "RIP.RAW -"});
  EXPECT_EQ(plain->canvas.pixel(1, 3), 15);
  EXPECT_EQ(plain->canvas.pixel(1, 2), 4);
  const auto coloured = drawn({bar, area, "RIP.RAW \\e[44m-"});
  EXPECT_EQ(coloured->canvas.pixel(1, 2), 1);

  const std::string longLine = "RIP.RAW " + std::string(81, '-');
  const auto unwrapped = drawn({longLine});
  EXPECT_EQ(unwrapped->canvas.pixel(633, 3), 15);  // column 79
  EXPECT_EQ(litPixels(unwrapped->canvas, {0, 8, 639, 15}), 0);
}

}  // namespace
}  // namespace vex::test
