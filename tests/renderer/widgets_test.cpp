#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "files.hpp"
#include "picture.hpp"
#include "vex/draw/graphics.hpp"
#include "vex/draw/text.hpp"
#include "vex/draw/widgets.hpp"

namespace vex::test {
namespace {

// Styles below: bright 15, dark 8, surface 1, corner 7 unless a case says
// otherwise; only the flags, the bevel and the size change.
TEST(Widgets, ButtonStylesDrawTheirEdges) {
  expectPictures({
      {"plain: the face stops short of the second corner",
       {"RIP.BUTTON.STYLE (0,0,2,0,256,0,15,0,15,8,1,0,0,14,7,0,0,0)",
        "RIP.BUTTON (1,1,5,3,0,0,0)"},
       {0, 0, 5, 3},
       rows({"......", ".1111.", ".1111.", "......"})},
      {"style size instead of the second corner",
       {"RIP.BUTTON.STYLE (4,2,2,0,256,0,15,0,15,8,1,0,0,14,7,0,0,0)",
        "RIP.BUTTON (1,1,0,0,0,0,0)"},
       {0, 0, 5, 3},
       rows({"......", ".1111.", ".1111.", "......"})},
      {"bevel: lit top and left, corner diagonals",
       {"RIP.BUTTON.STYLE (0,0,2,0,768,2,15,0,15,8,1,0,0,14,7,0,0,0)",
        "RIP.BUTTON (2,2,5,4,0,0,0)"},
       {0, 0, 6, 5},
       rows({"7FFFFF7", "F7FFF78", "FF11188", "FF11188", "F788878", "7888887"})},
      {"bevel on a black surface: none drawn",
       {"RIP.FILL.STYLE (1,2)", "RIP.BAR (0,0,6,5)",
        "RIP.BUTTON.STYLE (0,0,2,0,768,2,15,0,15,8,0,0,0,14,7,0,0,0)",
        "RIP.BUTTON (2,2,5,4,0,0,0)"},
       {0, 0, 6, 5},
       rows({"2222222", "2222222", "22...22", "22...22", "2222222", "2222222"})},
      {"bevel in a viewport: kept below the viewport's top taken in its own coordinates; "
       "the rows above squeezed onto the first one with the corners",
       {"RIP.VIEW.PORT (0,2,12,12)", "RIP.BUTTON.STYLE (0,0,2,0,768,3,15,0,15,8,1,0,0,14,7,0,0,0)",
        "RIP.BUTTON (3,3,7,6,0,0,0)"},
       {0, 2, 9, 10},
       rows({"..........", "..........", "777FFFF777", "FFF1111888", "FFF1111888", "FFF1111888",
             "FF78888788", "F788888878", "7888888887"})},
      {"bevel above the screen: squeezed onto the top row, its corners lost",
       {"RIP.BUTTON.STYLE (0,0,2,0,768,2,15,0,15,8,1,0,0,14,7,0,0,0)",
        "RIP.BUTTON (2,0,5,2,0,0,0)"},
       {0, 0, 6, 3},
       rows({"FF111FF", "FF11188", "F788878", "7888887"})},
      {"sunken: the face's own edge shaded the other way",
       {"RIP.BUTTON.STYLE (0,0,2,25,624,0,15,0,15,8,1,0,0,14,7,0,0,0)",
        "RIP.BUTTON (1,1,6,5,0,0,0)"},
       {0, 0, 6, 5},
       rows({".......", ".78887.", ".8111F.", ".8111F.", ".7FFF7.", "......."})},
      {"recessed: a black ring, then a shaded one; the bevel width unused without bevel",
       {"RIP.FILL.STYLE (1,2)", "RIP.BAR (0,0,8,7)",
        "RIP.BUTTON.STYLE (0,0,2,0,272,3,15,0,15,8,1,0,0,14,7,0,0,0)",
        "RIP.BUTTON (3,3,6,5,0,0,0)"},
       {0, 0, 8, 7},
       rows({"222222222", "278888872", "28.....F2", "28.111.F2", "28.111.F2", "28.....F2",
             "27FFFFF72", "222222222"})},
      {"chisel: a groove 3 across and 2 down inside a face 12 high",
       {"RIP.BUTTON.STYLE (0,0,2,0,264,0,15,0,15,8,1,0,0,14,7,0,0,0)",
        "RIP.BUTTON (0,0,12,12,0,0,0)"},
       {0, 0, 11, 11},
       rows({"111111111111", "111111111111", "111888888111", "1118FFFFF111", "1118F118F111",
             "1118F118F111", "1118F118F111", "1118F118F111", "1118F888F111", "1118FFFFF111",
             "111111111111", "111111111111"})},
      {"corners turned over: no edges, the corners stay, the face covers the rest",
       {"RIP.BUTTON.STYLE (0,0,2,0,768,1,15,0,15,8,1,0,0,14,7,0,0,0)",
        "RIP.BUTTON (5,1,2,3,0,0,0)"},
       {0, 0, 6, 3},
       rows({"..7.7..", ".11111.", ".11111.", "..7.7.."})},
      {"turned over top to bottom: the side edges still run between the corners; "
       "where a ring's top and bottom meet the lit one wins",
       {"RIP.BUTTON.STYLE (0,0,2,0,768,2,15,0,15,8,1,0,0,14,7,0,0,0)",
        "RIP.BUTTON (2,5,6,2,0,0,0)"},
       {0, 0, 7, 6},
       rows({"........", ".F11118.", "F7111178", "7F1111F7", "F7111178", ".F11118.", "........"})},
      {"turned over left to right: where the side edges meet the lit one wins",
       {"RIP.BUTTON.STYLE (0,0,2,0,768,2,15,0,15,8,1,0,0,14,7,0,0,0)",
        "RIP.BUTTON (5,2,2,5,0,0,0)"},
       {0, 0, 6, 6},
       rows({"...7...", "..7F7..", ".11111.", ".11111.", ".11111.", "..7F7..", "...7..."})},
      {"corners after every edge: an outer edge does not cover an inner corner",
       {"RIP.BUTTON.STYLE (0,0,2,0,768,2,15,0,15,8,1,0,0,14,7,0,0,0)",
        "RIP.BUTTON (5,3,3,6,0,0,0)"},
       {1, 1, 6, 7},
       rows({"..77..", "..77..", ".1111.", ".1111.", ".1111.", "..77..", "..77.."})},
  });
}

// Labels are compared with text drawn where it belongs, on the same button
// drawn without its label, so that the tests hold whatever the glyphs look like.
void drawLabelText(draw::Scene& scene, draw::Colour colour, draw::Point at, std::string_view text) {
  draw::drawText(scene.canvas, scene.resources.fonts, scene.text.style, colour, at, text);
}

bool sameCanvas(const draw::Canvas& a, const draw::Canvas& b) {
  for (int y = 0; y < draw::kScreenHeight; ++y) {
    if (!std::equal(a.row(y), a.row(y) + draw::kScreenWidth, b.row(y))) return false;
  }
  return true;
}

TEST(Widgets, CentredLabelSitsOneRowBelowTheMiddle) {
  const auto& resources = testResources();
  ASSERT_EQ(draw::measureText(resources.fonts, {}, "ETW").x, 24);
  ASSERT_EQ(draw::measureText(resources.fonts, {}, "ETW").y, 8);
  // A face of 91x19 pixels: the label's 24x8 cell goes to (43,16), its shadow
  // one pixel down and right, as a RIPscrip client places it.
  const auto drawn = drawListing({"RIP.BUTTON.STYLE (0,0,2,0,288,0,14,0,15,8,5,0,0,11,7,0,0,0)",
                                  "RIP.BUTTON (10,10,101,29,0,0,0)<>ETW<>$ETW$"});
  const auto expected = drawListing({"RIP.BUTTON.STYLE (0,0,2,0,288,0,14,0,15,8,5,0,0,11,7,0,0,0)",
                                     "RIP.BUTTON (10,10,101,29,0,0,0)"});
  drawLabelText(*expected, 0, {44, 17}, "ETW");
  drawLabelText(*expected, 14, {43, 16}, "ETW");
  EXPECT_TRUE(sameCanvas(drawn->canvas, expected->canvas));
}

// Labels outside a button stand 7 pixels beyond its bevel, however far a
// recess reaches; the face here is 20x10 at (40,40), the label "AB" 16x8.
TEST(Widgets, LabelPlaces) {
  struct PlaceCase {
    std::string_view style;
    draw::Point at;
  };
  const std::vector<PlaceCase> cases{
      {"RIP.BUTTON.STYLE (0,0,0,0,256,0,14,0,15,8,1,0,0,11,7,0,0,0)", {42, 25}},  // above
      {"RIP.BUTTON.STYLE (0,0,1,0,256,0,14,0,15,8,1,0,0,11,7,0,0,0)", {17, 42}},  // left
      {"RIP.BUTTON.STYLE (0,0,2,0,256,0,14,0,15,8,1,0,0,11,7,0,0,0)", {42, 42}},  // centre
      {"RIP.BUTTON.STYLE (0,0,3,0,256,0,14,0,15,8,1,0,0,11,7,0,0,0)", {67, 42}},  // right
      {"RIP.BUTTON.STYLE (0,0,4,0,256,0,14,0,15,8,1,0,0,11,7,0,0,0)", {42, 57}},  // below
      {"RIP.BUTTON.STYLE (0,0,3,0,768,3,14,0,15,8,1,0,0,11,7,0,0,0)", {70, 42}},  // past the bevel
      {"RIP.BUTTON.STYLE (0,0,3,0,784,2,14,0,15,8,1,0,0,11,7,0,0,0)",
       {69, 42}},  // past the bevel; the recess does not count
      {"RIP.BUTTON.STYLE (0,0,2,0,256,0,14,0,15,8,1,0,8,11,7,0,0,0)", {40, 42}},  // left justified
      {"RIP.BUTTON.STYLE (0,0,4,0,256,0,14,0,15,8,1,0,16,11,7,0,0,0)",
       {44, 57}},  // right justified
  };
  for (const PlaceCase& example : cases) {
    const auto drawn = drawListing({example.style, "RIP.BUTTON (40,40,60,50,0,0,0)<>AB"});
    const auto expected = drawListing({example.style, "RIP.BUTTON (40,40,60,50,0,0,0)"});
    drawLabelText(*expected, 14, example.at, "AB");
    EXPECT_TRUE(sameCanvas(drawn->canvas, expected->canvas)) << example.style;
  }
}

// Beside a button, a bitmap label is centred with its descenders counted:
// on a face 9 rows high at (40,40) "pq", a row deeper than capitals, stands
// at 40 + (9 - 8 + 1) / 2 + 1, a row below "AB"; on the face it does not.
TEST(Widgets, BitmapLabelBesideAButtonCountsItsDescenders) {
  const auto& resources = testResources();
  ASSERT_EQ(draw::bitmapLabelDescent(resources.fonts, {}, "AB"), 0);
  ASSERT_EQ(draw::bitmapLabelDescent(resources.fonts, {}, "pq"), 1);
  struct BesideCase {
    std::string_view place;
    std::string_view label;
    draw::Point at;
  };
  const std::vector<BesideCase> cases{
      {"3", "AB", {67, 41}},
      {"3", "pq", {67, 42}},
      {"1", "pq", {17, 42}},
      {"2", "pq", {42, 41}},
  };
  for (const BesideCase& example : cases) {
    const std::string style = "RIP.BUTTON.STYLE (0,0," + std::string(example.place) +
                              ",0,256,0,14,0,15,8,1,0,0,11,7,0,0,0)";
    const std::string button = "RIP.BUTTON (40,40,60,49,0,0,0)<>" + std::string(example.label);
    const auto drawn = drawListing({style, button});
    const auto expected = drawListing({style, "RIP.BUTTON (40,40,60,49,0,0,0)"});
    drawLabelText(*expected, 14, example.at, example.label);
    EXPECT_TRUE(sameCanvas(drawn->canvas, expected->canvas)) << example.place << example.label;
  }
}

// The hot key's letter (found ignoring case) is drawn again in the underline
// colour, and underlined one row below the label.
TEST(Widgets, HotkeyHighlightAndUnderline) {
  const char* style = "RIP.BUTTON.STYLE (0,0,2,1,1008,0,14,0,15,8,1,0,2,12,7,0,0,0)";
  const auto drawn = drawListing({style, "RIP.BUTTON (40,40,60,50,98,0,0)<>AB<>B"});
  const auto expected = drawListing({style, "RIP.BUTTON (40,40,60,50,0,0,0)"});
  drawLabelText(*expected, 14, {42, 42}, "AB");
  drawLabelText(*expected, 12, {50, 42}, "B");
  draw::fillRect(expected->canvas, draw::Brush{12, draw::kFillPatterns[1]}, {50, 50, 57, 50});
  EXPECT_TRUE(sameCanvas(drawn->canvas, expected->canvas));
}

// A scene whose top left pixels are set by hand, then the listing played on it.
std::unique_ptr<draw::Scene> playOn(const std::vector<std::vector<draw::Colour>>& pixels,
                                    const std::vector<std::string_view>& listing,
                                    const draw::Resources& resources = testResources()) {
  auto scene = std::make_unique<draw::Scene>(resources);
  for (std::size_t y = 0; y < pixels.size(); ++y)
    for (std::size_t x = 0; x < pixels[y].size(); ++x)
      scene->canvas.setPixel(static_cast<int>(x), static_cast<int>(y), pixels[y][x]);
  draw::Player player(*scene);
  std::uint32_t number = 0;
  for (std::string_view line : listing)
    player.playLine(line, ++number);
  return scene;
}

// Colours 5 and A taken from the screen and put on 12 and 6.
TEST(Widgets, PutModesCombineWithTheScreen) {
  const std::vector<std::pair<std::string_view, std::string_view>> cases{
      {"RIP.PUT.IMAGE (0,1,0,0)", "5A"}, {"RIP.PUT.IMAGE (0,1,1,0)", "9C"},
      {"RIP.PUT.IMAGE (0,1,2,0)", "DE"}, {"RIP.PUT.IMAGE (0,1,3,0)", "42"},
      {"RIP.PUT.IMAGE (0,1,4,0)", "A5"},
  };
  for (const auto& [put, expected] : cases) {
    const auto scene = playOn({{5, 10}, {12, 6}}, {"RIP.GET.IMAGE (0,0,1,0,0)", put});
    EXPECT_EQ(picture(scene->canvas, {0, 1, 1, 1}), rows({expected})) << put;
    EXPECT_EQ(scene->canvas.ownerOf(1, 1), 2u) << put;
  }
}

TEST(Widgets, ImagesStopAtTheScreenEdge) {
  // Corners in either order; the part of the rectangle off the screen is not kept.
  const auto scene =
      playOn({{1, 2, 3}}, {"RIP.GET.IMAGE (2,0,-5,0,0)", "RIP.PUT.IMAGE (637,349,0,0)",
                           "RIP.GET.IMAGE (638,349,700,400,0)", "RIP.PUT.IMAGE (0,3,0,0)"});
  EXPECT_EQ(picture(scene->canvas, {636, 349, 639, 349}), rows({".123"}));
  EXPECT_EQ(picture(scene->canvas, {0, 3, 2, 4}), rows({"23.", "..."}));
}

TEST(Widgets, PutImagePassesTheViewportEdge) {
  // Placed from the viewport's corner, but drawn on past its bottom and right.
  const auto scene =
      playOn({{1, 2}, {3, 4}},
             {"RIP.GET.IMAGE (0,0,1,1,0)", "RIP.VIEW.PORT (2,2,4,3)", "RIP.PUT.IMAGE (2,1,0,0)"});
  EXPECT_EQ(picture(scene->canvas, {4, 3, 6, 5}), rows({"12.", "34.", "..."}));
}

TEST(Widgets, CopyRegionMovesRowsAndKeepsColumns) {
  const auto scene = playOn({{0, 1, 2, 3}, {4, 5, 6, 7}}, {"RIP.COPY.REGION (1,0,2,1,0,3)"});
  EXPECT_EQ(picture(scene->canvas, {0, 0, 3, 4}), rows({".123", "4567", "....", ".12.", ".56."}));
}

// Each line goes below the one before; a justified line spreads its words to
// the right edge; nothing leaves the region, and nothing is drawn once it ends.
TEST(Widgets, TextRegionLinesAndJustification) {
  const auto drawn = drawListing({"RIP.BEGIN.TEXT (10,10,60,40,0)", "RIP.REGION.TEXT 0,AB",
                                  "RIP.REGION.TEXT 1,A B", "RIP.REGION.TEXT 0,ABCDEFGHIJ",
                                  "RIP.END.TEXT", "RIP.REGION.TEXT 0,AB"});
  auto expected = std::make_unique<draw::Scene>(testResources());
  drawLabelText(*expected, 15, {10, 10}, "AB");
  drawLabelText(*expected, 15, {10, 18}, "A");
  drawLabelText(*expected, 15, {53, 18}, "B");  // 51 pixels wide: 27 spare go to the gap
  drawLabelText(*expected, 15, {10, 26}, "ABCDEFGHIJ");
  for (int y = 26; y < 34; ++y)
    expected->canvas.span(61, 100, y, 0);
  EXPECT_TRUE(sameCanvas(drawn->canvas, expected->canvas));
}

// A 3x2 icon in BGI's layout: the size less one, then each row as four bit
// planes, intensity first. Row 0 holds colours 9, 4, F; row 1 holds 0, 2, 0.
const std::string kIcon{'\x02', '\x00', '\x01', '\x00', '\xA0', '\x60',
                        '\x20', '\xA0', '\x00', '\x00', '\x40', '\x00'};

struct IconFolder {
  TempFolder folder;
  std::vector<std::string> warnings;
  draw::Resources resources{draw::Fonts::load("", [](std::string_view) {}), folder.path(),
                            [this](std::string_view text) { warnings.emplace_back(text); }};
};

TEST(Widgets, LoadIconDrawsAndFillsTheClipboard) {
  IconFolder icons;
  icons.folder.fileWith("FIX.ICN", kIcon);
  // The name without extension and in lower case still finds FIX.ICN.
  const auto scene =
      playOn({}, {"RIP.LOAD.ICON (5,6,0,1,0)fix", "RIP.PUT.IMAGE (0,0,0,0)"}, icons.resources);
  EXPECT_EQ(picture(scene->canvas, {5, 6, 7, 7}), rows({"94F", ".2."}));
  EXPECT_EQ(picture(scene->canvas, {0, 0, 2, 1}), rows({"94F", ".2."}));
  EXPECT_TRUE(icons.warnings.empty());
}

TEST(Widgets, IconAndClipboardButtonsTakeTheImageSize) {
  IconFolder icons;
  icons.folder.fileWith("FIX.ICN", kIcon);
  const auto scene = playOn(
      {},
      {"RIP.BUTTON.STYLE (0,0,2,0,640,1,14,0,15,8,1,0,0,11,7,0,0,0)",
       "RIP.BUTTON (2,2,0,0,0,0,0)FIX<><>", "RIP.GET.IMAGE (3,2,4,2,0)",
       "RIP.BUTTON.STYLE (0,0,2,0,1,0,14,0,15,8,1,0,0,11,7,0,0,0)", "RIP.BUTTON (8,3,30,30,0,0,0)"},
      icons.resources);
  EXPECT_EQ(picture(scene->canvas, {0, 0, 10, 5}),
            rows({"...........", ".7FFF7.....", ".F94F8.....", ".F.2.8..4F.", ".78887.....",
                  "..........."}));
}

TEST(Widgets, MissingOrMalformedIconsDrawNothingAndWarn) {
  IconFolder icons;
  icons.folder.fileWith("SHORT.ICN", kIcon.substr(0, 11));
  icons.folder.fileWith("HUGE.ICN", std::string{'\xFF', '\xFF', '\xFF', '\xFF', '\x01'});
  const auto scene =
      playOn({},
             {"RIP.LOAD.ICON (0,0,0,1,0)NOPE.ICN", "RIP.LOAD.ICON (0,0,0,1,0)SHORT",
              "RIP.LOAD.ICON (0,0,0,1,0)HUGE.ICN",
              "RIP.BUTTON.STYLE (0,0,2,0,640,1,14,0,15,8,1,0,0,11,7,0,0,0)",
              "RIP.BUTTON (2,2,0,0,0,0,0)../NOPE<>Label<>", "RIP.PUT.IMAGE (0,0,0,0)"},
             icons.resources);
  const std::string blankRow(40, '.');
  std::string blank;
  for (int y = 0; y < 20; ++y)
    blank += blankRow + '\n';
  EXPECT_EQ(picture(scene->canvas, {0, 0, 39, 19}), blank);
  ASSERT_EQ(icons.warnings.size(), 4u);
  EXPECT_NE(icons.warnings[0].find("NOPE.ICN"), std::string::npos) << icons.warnings[0];
  EXPECT_NE(icons.warnings[1].find("SHORT.ICN"), std::string::npos) << icons.warnings[1];
  EXPECT_NE(icons.warnings[2].find("HUGE.ICN"), std::string::npos) << icons.warnings[2];
  EXPECT_NE(icons.warnings[3].find("NOPE.ICN"), std::string::npos) << icons.warnings[3];

  // Without an icons folder every icon is missing.
  icons.resources.iconsDir.clear();
  icons.warnings.clear();
  playOn({}, {"RIP.LOAD.ICON (0,0,0,0,0)FIX"}, icons.resources);
  ASSERT_EQ(icons.warnings.size(), 1u);
  EXPECT_EQ(icons.warnings[0], "icon FIX.ICN not found");
}

}  // namespace
}  // namespace vex::test
