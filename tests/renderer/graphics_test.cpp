/*
 * Pixel-exact tests of the drawing commands, run on text listings and compared as small text
 * pictures. Most tests hand a table of cases to expectPictures; where one picture is not enough,
 * drawListing returns the finished scene and the test reads its canvas, palette or drawing
 * position. Commands in a listing run in order and share colour, style, viewport and write mode,
 * so a setting must come before the figure it is meant for. The last test skips listings and calls
 * the drawing helpers directly on canvases of its own.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "picture.hpp"
#include "vex/draw/graphics.hpp"

namespace vex::test {
namespace {

// Lines step along their longer axis; a pixel exactly between two rows goes
// to the one farther from the top end, since lines are drawn downwards.
TEST(Graphics, LinesPickBresenhamPixels) {
  // A case holds a name, the listing, the compared area as left, top, right, bottom with both ends
  // included, and the expected rows. A digit is the pixel's colour in hex and a dot is colour 0.
  // In the shallow case the exact heights at x = 0 to 4 are 0, 0.5, 1, 1.5 and 2; the ties at 0.5
  // and 1.5 go down, giving rows 0, 1, 1, 2, 2. The backwards case must give the same pixels, so
  // the order of the end points may not affect how ties fall.
  expectPictures({
      {"horizontal", {"RIP.LINE (1,1,5,1)"}, {0, 0, 6, 2}, rows({".......", ".FFFFF.", "......."})},
      {"vertical", {"RIP.LINE (1,2,1,0)"}, {0, 0, 2, 2}, rows({".F.", ".F.", ".F."})},
      {"shallow, ties go downwards",
       {"RIP.LINE (0,0,4,2)"},
       {0, 0, 4, 2},
       rows({"F....", ".FF..", "...FF"})},
      {"the same line given backwards",
       {"RIP.LINE (4,2,0,0)"},
       {0, 0, 4, 2},
       rows({"F....", ".FF..", "...FF"})},
      {"rising line", {"RIP.LINE (0,2,4,0)"}, {0, 0, 4, 2}, rows({"....F", "..FF.", "FF..."})},
      {"steep", {"RIP.LINE (0,0,1,3)"}, {0, 0, 1, 3}, rows({"F.", "F.", ".F", ".F"})},
      {"one point",
       {"RIP.COLOR (2)", "RIP.LINE (1,1,1,1)"},
       {0, 0, 2, 2},
       rows({"...", ".2.", "..."})},
  });
}

// Patterns run from bit 0 at the top end of the line; thick lines are three
// lines side by side across their direction.
TEST(Graphics, LineStylesAndThickness) {
  // The second and third style arguments form one pattern number, second * 1296 + third, so
  // (4,1,0,1) gives 1296. The pattern repeats after 16 pixels: the centre and dashed cases are 18
  // long to show bits 0 and 1 coming round again, both off. In the vertical case only bit 0 is set
  // and the line is given from the bottom up, yet the lit pixel is at y = 0. The three lines of a
  // thick line share one phase, so the dots in the thick dotted case stack into solid blocks.
  expectPictures({
      {"dotted",
       {"RIP.LINE.STYLE (1,0,0,1)", "RIP.LINE (0,0,9,0)"},
       {0, 0, 9, 0},
       rows({"..FF..FF.."})},
      {"centre",
       {"RIP.LINE.STYLE (2,0,0,1)", "RIP.LINE (0,0,17,0)"},
       {0, 0, 17, 0},
       rows({"...FFFF...FFFFFF.."})},
      {"dashed",
       {"RIP.LINE.STYLE (3,0,0,1)", "RIP.LINE (0,0,17,0)"},
       {0, 0, 17, 0},
       rows({"...FFFFF...FFFFF.."})},
      {"user pattern 13 = bits 0, 2, 3",
       {"RIP.LINE.STYLE (4,0,13,1)", "RIP.LINE (0,0,9,0)"},
       {0, 0, 9, 0},
       rows({"F.FF......"})},
      {"user pattern high part: 1296 = 0x510, bits 4, 8, 10",
       {"RIP.LINE.STYLE (4,1,0,1)", "RIP.LINE (0,0,11,0)"},
       {0, 0, 11, 0},
       rows({"....F...F.F."})},
      {"the pattern starts at the top end",
       {"RIP.LINE.STYLE (4,0,1,1)", "RIP.LINE (0,3,0,0)"},
       {0, 0, 0, 3},
       rows({"F", ".", ".", "."})},
      {"thick horizontal",
       {"RIP.LINE.STYLE (0,0,0,3)", "RIP.LINE (1,2,4,2)"},
       {0, 0, 5, 4},
       rows({"......", ".FFFF.", ".FFFF.", ".FFFF.", "......"})},
      {"thick vertical",
       {"RIP.LINE.STYLE (0,0,0,3)", "RIP.LINE (2,1,2,2)"},
       {0, 0, 4, 3},
       rows({".....", ".FFF.", ".FFF.", "....."})},
      {"thick dotted",
       {"RIP.LINE.STYLE (1,0,0,3)", "RIP.LINE (0,1,5,1)"},
       {0, 0, 5, 2},
       rows({"..FF..", "..FF..", "..FF.."})},
  });
}

TEST(Graphics, OutlinesMadeOfLines) {
  // The two clip cases depend on the direction in which the sides are walked. With the viewport
  // ending at column 5, the bottom side starts at its right corner (8,3), so it is left out
  // although columns 3 to 5 of it are inside. The left side starts at its lower corner (2,5),
  // below the clip, and still shows on rows 1 to 3. In the five-step Bezier every control point
  // has y = 3, but at t = 0.6 the summed value ends just under 3 and rounds down to 2, at x = 4 *
  // 0.648 = 2.59, column 2. Reordering that arithmetic can move the pixel.
  expectPictures({
      {"rectangle",
       {"RIP.COLOR (3)", "RIP.RECTANGLE (1,1,4,3)"},
       {0, 0, 5, 4},
       rows({"......", ".3333.", ".3..3.", ".3333.", "......"})},
      {"rectangle from its other corners",
       {"RIP.COLOR (3)", "RIP.RECTANGLE (4,3,1,1)"},
       {0, 0, 5, 4},
       rows({"......", ".3333.", ".3..3.", ".3333.", "......"})},
      {"a side that starts off the clip is left out",
       {"RIP.VIEW.PORT (0,0,5,5)", "RIP.RECTANGLE (2,1,8,3)"},
       {0, 0, 6, 4},
       rows({".......", "..FFFF.", "..F....", "..F....", "......."})},
      {"a side that starts below the clip is drawn",
       {"RIP.VIEW.PORT (0,0,5,3)", "RIP.RECTANGLE (2,1,8,5)"},
       {0, 0, 6, 4},
       rows({".......", "..FFFF.", "..F....", "..F....", "......."})},
      {"polyline stays open",
       {"RIP.POLYLINE (3,0,0,3,0,3,2)"},
       {0, 0, 3, 2},
       rows({"FFFF", "...F", "...F"})},
      {"polygon closes",
       {"RIP.POLYGON (3,0,0,3,0,3,2)"},
       {0, 0, 3, 2},
       rows({"FFFF", ".FFF", "...F"})},
      {"Bezier on a straight line",
       {"RIP.BEZIER (0,1,2,1,4,1,6,1,3)"},
       {0, 0, 6, 2},
       rows({".......", "FFFFFFF", "......."})},
      {"Bezier steps add up: the middle point of five rounds down a row",
       {"RIP.BEZIER (0,3,0,3,4,3,4,3,5)"},
       {0, 2, 4, 3},
       rows({"..F..", "FF.FF"})},
      {"Bezier with no segments",
       {"RIP.BEZIER (0,1,2,1,4,1,6,1,0)"},
       {0, 0, 6, 2},
       rows({".......", ".......", "......."})},
  });
}

// Patterns lie on the screen: row y % 8 and column x % 8 of the screen,
// wherever the figure or the viewport starts.
TEST(Graphics, FillPatternsLieOnTheScreen) {
  // The thin slash pattern sets the pixels where x + y is 7, counted modulo 8 on the screen. Both
  // slash cases therefore hit (6,1) and (5,2), though one bar starts at (5,1) and the other at the
  // corner of a viewport at (2,1). Unset pattern bits are painted in colour 0, not skipped, which
  // is why the empty fill cuts a hole in the first bar. In a user pattern the high bit is the
  // leftmost column: 240 sets columns 0 to 3 and 15 sets columns 4 to 7; the ninth argument is the
  // colour.
  expectPictures({
      {"horizontal lines",
       {"RIP.FILL.STYLE (2,4)", "RIP.BAR (0,0,3,5)"},
       {0, 0, 3, 5},
       rows({"4444", "4444", "....", "....", "4444", "4444"})},
      {"thin slashes from an odd corner",
       {"RIP.FILL.STYLE (3,2)", "RIP.BAR (5,1,7,3)"},
       {5, 0, 7, 3},
       rows({"...", ".2.", "2..", "..."})},
      {"empty fill paints the background",
       {"RIP.BAR (0,0,3,1)", "RIP.FILL.STYLE (0,9)", "RIP.BAR (1,0,2,1)"},
       {0, 0, 3, 1},
       rows({"F..F", "F..F"})},
      {"inside a viewport",
       {"RIP.VIEW.PORT (2,1,20,20)", "RIP.FILL.STYLE (3,2)", "RIP.BAR (0,0,5,2)"},
       {2, 1, 7, 3},
       rows({"....2.", "...2..", "..2..."})},
      {"user pattern",
       {"RIP.FILL.PATTERN (240,15,0,0,0,0,0,0,5)", "RIP.BAR (0,0,7,2)"},
       {0, 0, 7, 2},
       rows({"5555....", "....5555", "........"})},
      {"fill style after a user pattern takes the standard pattern",
       {"RIP.FILL.PATTERN (240,15,0,0,0,0,0,0,5)", "RIP.FILL.STYLE (1,6)", "RIP.BAR (0,0,3,0)"},
       {0, 0, 3, 0},
       rows({"6666"})},
  });
}

// Circles are squeezed to the screen's tall pixels; ellipses take both radii
// as given. Outlines are drawn in the drawing colour, fills in the fill style.
TEST(Graphics, CirclesAndEllipses) {
  // Angles run counter-clockwise from the right, so 0 to 90 is the upper right quarter, and a
  // start greater than the end passes through 0. In the arc that ends at 56 degrees, the pixel 2
  // right and 3 up from the centre lies at about 56.3 degrees and is still drawn, because the
  // whole of degree 56 belongs to the arc. Raising a zero radius to 1 holds for thin outlines and
  // filled ovals; the thick circle with radius 0 must leave the canvas empty.
  expectPictures({
      {"circle of radius 3 is 2 high",
       {"RIP.CIRCLE (3,2,3)"},
       {0, 0, 6, 4},
       rows({"..FFF..", ".F...F.", "F.....F", ".F...F.", "..FFF.."})},
      {"oval",
       {"RIP.COLOR (2)", "RIP.OVAL (2,2,0,360,2,2)"},
       {0, 0, 4, 4},
       rows({".222.", "2...2", "2...2", "2...2", ".222."})},
      {"oval arc, first quarter",
       {"RIP.COLOR (2)", "RIP.OVAL.ARC (2,2,0,90,2,2)"},
       {0, 0, 4, 4},
       rows({"..22.", "....2", "....2", ".....", "....."})},
      {"arc across 0 degrees",
       {"RIP.COLOR (2)", "RIP.OVAL.ARC (2,2,270,90,2,2)"},
       {0, 0, 4, 4},
       rows({"..22.", "....2", "....2", "....2", "..22."})},
      {"an arc ending in the first quarter runs on through its last whole degree",
       {"RIP.COLOR (2)", "RIP.OVAL.ARC (0,4,0,56,4,4)"},
       {0, 0, 4, 4},
       rows({".....", "..2..", "...2.", "....2", "....2"})},
      {"a flat arc's columns are measured on the circle of its height",
       {"RIP.COLOR (2)", "RIP.OVAL.ARC (20,2,92,180,20,2)"},
       {0, 0, 40, 2},
       rows({"........22222222.........................",
             "..222222.................................",
             "22......................................."})},
      {"filled oval: fill inside, outline in the drawing colour",
       {"RIP.COLOR (14)", "RIP.FILL.STYLE (1,1)", "RIP.FILLED.OVAL (3,2,3,2)"},
       {0, 0, 6, 4},
       rows({"..EEE..", ".E111E.", "E11111E", ".E111E.", "..EEE.."})},
      {"a tall oval is walked from its side: its top and bottom are one pixel",
       {"RIP.OVAL (2,3,0,360,2,3)"},
       {0, 0, 4, 6},
       rows({"..F..", ".F.F.", "F...F", "F...F", "F...F", ".F.F.", "..F.."})},
      {"and so is its fill",
       {"RIP.COLOR (14)", "RIP.FILL.STYLE (1,1)", "RIP.FILLED.OVAL (2,3,2,3)"},
       {0, 0, 4, 6},
       rows({"..E..", ".E1E.", "E111E", "E111E", "E111E", ".E1E.", "..E.."})},
      {"a flat oval reaches its full width",
       {"RIP.OVAL (10,1,0,360,10,1)"},
       {0, 0, 20, 2},
       rows({"...FFFFFFFFFFFFFFF...", "FFF...............FFF", "...FFFFFFFFFFFFFFF..."})},
      {"a radius of 0 counts as 1",
       {"RIP.OVAL (3,1,0,360,2,0)"},
       {0, 0, 6, 2},
       rows({"..FFF..", ".F...F.", "..FFF.."})},
      {"so does a circle's", {"RIP.CIRCLE (1,1,0)"}, {0, 0, 2, 2}, rows({".F.", "F.F", ".F."})},
      {"filled, it is a cross",
       {"RIP.FILLED.OVAL (1,1,1,0)"},
       {0, 0, 2, 2},
       rows({".F.", "FFF", ".F."})},
      {"thick with both radii 0, nothing",
       {"RIP.LINE.STYLE (0,0,0,3)", "RIP.CIRCLE (2,2,0)"},
       {0, 0, 4, 4},
       rows({".....", ".....", ".....", ".....", "....."})},
  });
}

// A thick outline is a chain of thick lines through the ellipse's point at
// every whole degree, rounded down: centred on the radius at the left, one
// pixel inside it at the right.
TEST(Graphics, ThickEllipsesAreChainsOfLines) {
  // The oval is centred on (20,20) with radius 10, so its exact ends on row 20 are columns 10 and
  // 30.
  const auto scene = drawListing({"RIP.LINE.STYLE (0,0,0,3)", "RIP.OVAL (20,20,0,360,10,10)"});
  // One degree off the axis the left side is at 20 - 9.998 = 10.002, which rounds down to 10, so
  // the three pixels are columns 9 to 11.
  EXPECT_EQ(picture(scene->canvas, {7, 20, 13, 20}), rows({"..FFF.."}));
  // On the right 20 + 9.998 = 29.998 rounds down to 29, so the band is columns 28 to 30 and column
  // 31 stays empty.
  EXPECT_EQ(picture(scene->canvas, {26, 20, 32, 20}), rows({"..FFF.."}));
}

// A thick arc whose first piece is steep has one more pixel straight behind
// its start; a flat first piece has none.
TEST(Graphics, ThickArcsHaveAPixelBehindASteepStart) {
  // The start at 20 degrees is 18.79 across and 6.84 up; rounded down to 18 and 6, that is the
  // point (18,24).
  const auto steep = drawListing({"RIP.LINE.STYLE (0,0,0,3)", "RIP.OVAL.ARC (0,30,20,40,20,20)"});
  // The band's lowest full row is 24, columns 17 to 19. The lone pixel below it at (18,25) is the
  // extra one behind the start.
  EXPECT_EQ(picture(steep->canvas, {16, 22, 20, 26}),
            rows({"FFFF.", ".FFF.", ".FFF.", "..F..", "....."}));
  // At 0 degrees the arc starts at (20,30), and one degree on it is at (19,30), since a rise of
  // 0.35 rounds down to 0. The first piece is thus horizontal and is thickened up and down.
  const auto flat = drawListing({"RIP.LINE.STYLE (0,0,0,3)", "RIP.OVAL.ARC (0,30,0,20,20,20)"});
  // Row 31 holds just columns 19 and 20 of that first piece, and column 21, straight behind the
  // start, stays empty.
  EXPECT_EQ(picture(flat->canvas, {18, 28, 22, 32}),
            rows({"FFF..", "FFF..", "FFF..", ".FF..", "....."}));
}

// A piece of a thick outline that crosses the clip's edge has its outside end
// moved straight onto the edge, not along the piece, which widens the outline
// along the edge.
TEST(Graphics, ThickOutlinePiecesEndOnTheClipEdge) {
  // The centre is given relative to the viewport and lands on screen column 36. With radius 36 the
  // outline would reach column 0, so it crosses the clip's left edge at column 10, 26 columns left
  // of the centre and about 24.9 rows above and below it, near rows 15 and 65. The areas passed to
  // picture are in screen coordinates.
  const auto scene = drawListing(
      {"RIP.VIEW.PORT (10,0,100,80)", "RIP.LINE.STYLE (0,0,0,3)", "RIP.OVAL (26,40,0,360,36,36)"});
  // Upper crossing: below row 14 the pieces have been moved onto column 10, and the half of their
  // thickness inside the clip leaves columns 10 and 11.
  EXPECT_EQ(picture(scene->canvas, {10, 14, 13, 16}), rows({"FFFF", "FF..", "FF.."}));
  // The lower crossing shows the same shape upside down, so both ends of the hidden stretch are
  // covered.
  EXPECT_EQ(picture(scene->canvas, {10, 65, 13, 67}), rows({"FF..", "FF..", "FFFF"}));
}

// A slice is filled between its radii and drawn with its outline.
TEST(Graphics, PieSlices) {
  // The thick case compares rows 0 to 5 only: its thick radii lie on rows 6 to 8 and would hide
  // the arc's own pixels. In the case ending at 288 degrees the exact end is (6.94, 17.2), and the
  // radius is drawn from (2,2) to (6,17). On row 14 that line is at 2 + 12 * 4 / 15 = 5.2, column
  // 5, and the fill must end there; aiming at the unrounded end would put the edge near 5.9,
  // column 6.
  expectPictures({
      {"quarter",
       {"RIP.COLOR (14)", "RIP.FILL.STYLE (1,1)", "RIP.OVAL.PIE.SLICE (0,4,0,90,4,4)"},
       {0, 0, 4, 4},
       rows({"EE...", "E1E..", "E11E.", "E111E", "EEEEE"})},
      {"angles given the other way round",
       {"RIP.COLOR (14)", "RIP.FILL.STYLE (1,1)", "RIP.OVAL.PIE.SLICE (0,4,90,0,4,4)"},
       {0, 0, 4, 4},
       rows({"EE...", "E1E..", "E11E.", "E111E", "EEEEE"})},
      {"a whole turn: both radii lie along the centre's row",
       {"RIP.COLOR (14)", "RIP.FILL.STYLE (1,1)", "RIP.OVAL.PIE.SLICE (4,2,0,360,4,2)"},
       {0, 0, 8, 4},
       rows({"..EEEEE..", ".E11111E.", "E111EEEEE", ".E11111E.", "..EEEEE.."})},
      {"a thick arc is its thin arc drawn with a cross at every pixel",
       {"RIP.LINE.STYLE (0,0,0,3)", "RIP.FILL.STYLE (0,0)", "RIP.OVAL.PIE.SLICE (10,7,0,180,8,6)"},
       {0, 0, 20, 5},
       rows({".......FFFFFFF.......", ".....FFFFFFFFFFF.....", "....FFFFFFFFFFFFF....",
             "...FFFF.......FFFF...", "..FFF...........FFF..", ".FFF.............FFF."})},
      {"the fill stops at the radius as drawn, to its end rounded down",
       {"RIP.COLOR (14)", "RIP.FILL.STYLE (1,1)", "RIP.OVAL.PIE.SLICE (2,2,180,288,16,16)"},
       {4, 14, 8, 16},
       rows({"1E...", "1E...", "11E.."})},
      {"equal angles leave the centre",
       {"RIP.COLOR (14)", "RIP.OVAL.PIE.SLICE (2,2,45,45,2,2)"},
       {0, 0, 4, 4},
       rows({".....", ".....", "..E..", ".....", "....."})},
  });
}

// The fill takes a row from the left crossing (rounded up) to the right one
// (rounded down) on the rows from the top vertex down to just above the
// bottom one; the outline then goes over it, unless it is drawn in colour 0,
// which the screens show without an outline.
TEST(Graphics, FilledPolygonsFillThenOutline) {
  // In the slanted case row 1 crosses the edges at 0.67 and 4, so columns 1 to 4 are filled; row 2
  // crosses at 1.33 and 3, so columns 2 and 3. Row 3 holds only the bottom vertex and stays empty.
  // Colour 0 leaves the outline out instead of painting it, otherwise it would eat into the fill.
  // The dotted square shows both steps: gaps in its upper sides show the fill, while the gap on
  // the bottom row shows the background, because that row is never filled.
  expectPictures({
      {"fill alone, with the outline in colour 0",
       {"RIP.COLOR (0)", "RIP.FILL.STYLE (1,1)", "RIP.FILLED.POLYGON (3,0,0,4,0,0,4)"},
       {0, 0, 4, 4},
       rows({"11111", "1111.", "111..", "11...", "....."})},
      {"slanted edges between pixels",
       {"RIP.COLOR (0)", "RIP.FILL.STYLE (1,1)", "RIP.FILLED.POLYGON (3,0,0,2,3,5,0)"},
       {0, 0, 5, 3},
       rows({"111111", ".1111.", "..11..", "......"})},
      {"triangle",
       {"RIP.COLOR (14)", "RIP.FILL.STYLE (1,1)", "RIP.FILLED.POLYGON (3,0,0,6,0,0,4)"},
       {0, 0, 6, 4},
       rows({"EEEEEEE", "E111EE.", "E11E...", "EEE....", "E......"})},
      {"square with a dotted outline shows its own fill",
       {"RIP.LINE.STYLE (1,0,0,1)", "RIP.FILL.STYLE (1,1)",
        "RIP.FILLED.POLYGON (4,0,0,3,0,3,3,0,3)"},
       {0, 0, 3, 3},
       rows({"11FF", "1111", "F11F", "FF.F"})},
  });
}

// The fill spreads to the 4 neighbours up to the border colour; a line that
// only touches at corners still holds it.
TEST(Graphics, FloodFill) {
  // The last argument of the fill is the border colour, and any other colour is painted over. The
  // two gap cases differ only in where the hole is: column 2 lets the fill through to row 2, but
  // column 4, the clip's last, does not. Setting the viewport after the border lines is what makes
  // that column an edge. In the last case the pattern itself paints columns 2 and 3 in the border
  // colour, and the fill must still get on to columns 6 and 7, so fresh paint may not be taken for
  // border.
  expectPictures({
      {"inside a box",
       {"RIP.COLOR (4)", "RIP.RECTANGLE (0,0,4,3)", "RIP.FILL.STYLE (1,2)", "RIP.FILL (2,1,4)"},
       {0, 0, 5, 4},
       rows({"44444.", "42224.", "42224.", "44444.", "......"})},
      {"a diagonal border holds",
       {"RIP.COLOR (4)", "RIP.RECTANGLE (0,0,6,6)", "RIP.LINE (1,5,5,1)", "RIP.FILL.STYLE (1,2)",
        "RIP.FILL (1,1,4)"},
       {0, 0, 6, 6},
       rows({"4444444", "4222244", "42224.4", "4224..4", "424...4", "44....4", "4444444"})},
      {"a gap passes the fill",
       {"RIP.COLOR (4)", "RIP.LINE (0,1,1,1)", "RIP.LINE (3,1,4,1)", "RIP.VIEW.PORT (0,0,4,2)",
        "RIP.FILL.STYLE (1,2)", "RIP.FILL (0,0,4)"},
       {0, 0, 4, 2},
       rows({"22222", "44244", "22222"})},
      {"but not a gap in the clip's first or last column",
       {"RIP.COLOR (4)", "RIP.LINE (0,1,3,1)", "RIP.VIEW.PORT (0,0,4,2)", "RIP.FILL.STYLE (1,2)",
        "RIP.FILL (0,0,4)"},
       {0, 0, 4, 2},
       rows({"22222", "4444.", "....."})},
      {"other colours are filled over",
       {"RIP.COLOR (4)", "RIP.RECTANGLE (0,0,4,2)", "RIP.COLOR (9)", "RIP.PIXEL (2,1)",
        "RIP.FILL.STYLE (1,2)", "RIP.FILL (1,1,4)"},
       {0, 0, 4, 2},
       rows({"44444", "42224", "44444"})},
      {"seed on the border fills nothing",
       {"RIP.COLOR (4)", "RIP.RECTANGLE (0,0,4,2)", "RIP.FILL.STYLE (1,2)", "RIP.FILL (0,0,4)"},
       {0, 0, 4, 2},
       rows({"44444", "4...4", "44444"})},
      {"a pattern that paints the border colour does not stop itself",
       {"RIP.COLOR (4)", "RIP.RECTANGLE (0,0,9,2)", "RIP.FILL.STYLE (9,4)", "RIP.FILL (1,1,4)"},
       {0, 0, 9, 2},
       rows({"4444444444", "4.44..44.4", "4444444444"})},
  });
}

TEST(Graphics, ExclusiveOrWritesLinesOnly) {
  // The mixed case gives 3 xor 5 = 6 on the shared columns 2 and 3. The same line drawn twice
  // gives 15 xor 15 = 0. The overlapping bars would show 6 as well if bars obeyed the write mode;
  // instead the later bar's 5 replaces the 3.
  expectPictures({
      {"a line twice cancels",
       {"RIP.WRITE.MODE (1)", "RIP.LINE (0,0,3,0)", "RIP.LINE (0,0,3,0)"},
       {0, 0, 3, 0},
       rows({"...."})},
      {"xor mixes colours",
       {"RIP.COLOR (3)", "RIP.LINE (0,0,3,0)", "RIP.WRITE.MODE (1)", "RIP.COLOR (5)",
        "RIP.LINE (2,0,5,0)"},
       {0, 0, 5, 0},
       rows({"336655"})},
      {"bars are copied",
       {"RIP.FILL.STYLE (1,3)", "RIP.BAR (0,0,3,0)", "RIP.WRITE.MODE (1)", "RIP.FILL.STYLE (1,5)",
        "RIP.BAR (2,0,5,0)"},
       {0, 0, 5, 0},
       rows({"335555"})},
      {"back to copy",
       {"RIP.WRITE.MODE (1)", "RIP.WRITE.MODE (0)", "RIP.LINE (0,0,3,0)", "RIP.LINE (0,0,3,0)"},
       {0, 0, 3, 0},
       rows({"FFFF"})},
  });
}

// Coordinates are relative to the viewport's corner and drawing stays inside it.
TEST(Graphics, ViewportClipsAndMovesTheOrigin) {
  // Both corners belong to the viewport, so (2,1,4,2) is three columns by two rows. The refused
  // viewport leaves the earlier one in force as a whole: the pixel at (0,0) lands in the screen's
  // corner, not at (2,1), so a bad right edge may not leave a moved origin behind. The last screen
  // column is 639, and the line running on to 1295 must be cut there without wrapping round.
  expectPictures({
      {"clipped line",
       {"RIP.VIEW.PORT (2,1,4,2)", "RIP.LINE (0,0,9,0)"},
       {0, 0, 6, 3},
       rows({".......", "..FFF..", ".......", "......."})},
      {"erase view clears only the viewport",
       {"RIP.FILL.STYLE (1,1)", "RIP.BAR (0,0,6,3)", "RIP.VIEW.PORT (2,1,4,2)", "RIP.ERASE.VIEW"},
       {0, 0, 6, 3},
       rows({"1111111", "11...11", "11...11", "1111111"})},
      {"reset windows clears all and draws on the whole screen again",
       {"RIP.VIEW.PORT (2,1,4,2)", "RIP.BAR (0,0,2,1)", "RIP.RESET.WINDOWS", "RIP.PIXEL (0,0)"},
       {0, 0, 6, 3},
       rows({"F......", ".......", ".......", "......."})},
      {"a viewport off the screen is refused",
       {"RIP.VIEW.PORT (2,1,700,2)", "RIP.PIXEL (0,0)"},
       {0, 0, 2, 1},
       rows({"F..", "..."})},
      {"huge coordinates are clipped",
       {"RIP.LINE (600,1,1295,1)"},
       {636, 0, 639, 1},
       rows({"....", "FFFF"})},
  });
}

TEST(Graphics, PaletteAndState) {
  // The sixteen values fill entries 0 to 15 in order. The single change comes afterwards, so entry
  // 1 must read 9 and no longer 1, with its neighbours untouched.
  auto scene = drawListing(
      {"RIP.SET.PALETTE (63,1,2,3,4,5,6,7,8,9,10,11,12,13,14,0)", "RIP.ONE.PALETTE (1,9)"});
  EXPECT_EQ(scene->canvas.palette[0], 63);
  EXPECT_EQ(scene->canvas.palette[1], 9);
  EXPECT_EQ(scene->canvas.palette[15], 0);
  // Resetting the windows also restores the whole palette, not just the viewport and the pixels.
  scene = drawListing({"RIP.ONE.PALETTE (3,33)", "RIP.RESET.WINDOWS"});
  EXPECT_EQ(scene->canvas.palette, draw::kDefaultPalette);
  // The position is kept relative to the viewport, so it stays (5,6) and is not stored as (15,26);
  // the origin is added when drawing.
  scene = drawListing({"RIP.VIEW.PORT (10,20,30,40)", "RIP.MOVE (5,6)"});
  EXPECT_EQ(scene->graphics.position.x, 5);
  EXPECT_EQ(scene->graphics.position.y, 6);
  EXPECT_EQ(scene->canvas.origin.x, 10);
}

// Each pixel remembers the listing line that drew it last: a later line over
// a filled polygon, and a flood fill, own what they drew.
TEST(Graphics, PixelsRememberTheirLine) {
  const auto scene = drawListing({"RIP.FILL.STYLE (1,1)", "RIP.FILLED.POLYGON (4,0,0,8,0,8,6,0,6)",
                                  "RIP.LINE (0,3,8,3)", "RIP.COLOR (4)",
                                  "RIP.RECTANGLE (20,0,25,5)", "RIP.FILL (22,2,4)"});
  // This pixel is inside the polygon and the next one on its outline; both belong to the one
  // command that drew them.
  EXPECT_EQ(scene->canvas.ownerOf(4, 1), 2u);
  EXPECT_EQ(scene->canvas.ownerOf(0, 0), 2u);
  EXPECT_EQ(scene->canvas.ownerOf(4, 3), 3u);
  EXPECT_EQ(scene->canvas.ownerOf(22, 2), 6u);
  EXPECT_EQ(scene->canvas.ownerOf(20, 2), 5u);
  EXPECT_EQ(scene->canvas.ownerOf(30, 2), 0u);
}

// The shared helpers work on any canvas, with the canvas's origin and clip.
TEST(Graphics, HelpersDrawOnAnyCanvas) {
  // With the origin at (1,1) the triangle's corners move to (1,1), (5,1) and (1,5). Rows 1 to 3
  // then reach right to columns 5, 4 and 3, and the clip cuts them all at column 3, which leaves a
  // full 3 by 3 square. Origin and clip are separate here: forgetting the origin would leave a
  // slanted edge inside the clip.
  draw::Canvas canvas;
  canvas.origin = {1, 1};
  canvas.clip = {1, 1, 3, 3};
  draw::Brush brush;
  brush.colour = 7;
  const std::array<draw::Point, 3> triangle{draw::Point{0, 0}, draw::Point{4, 0},
                                            draw::Point{0, 4}};
  draw::fillPolygon(canvas, brush, triangle);
  EXPECT_EQ(picture(canvas, {0, 0, 4, 4}), rows({".....", ".777.", ".777.", ".777.", "....."}));

  // A canvas and a pen with only the colour set are enough for thin, solid lines from the screen's
  // corner. The rectangle's last two numbers are its far corner, not a width and height, so it is
  // three pixels wide and high.
  draw::Canvas other;
  draw::Pen pen;
  pen.colour = 9;
  draw::drawRectangle(other, pen, {0, 0, 2, 2});
  draw::drawLine(other, pen, {4, 0}, {4, 2});
  EXPECT_EQ(picture(other, {0, 0, 4, 2}), rows({"999.9", "9.9.9", "999.9"}));
}

}  // namespace
}  // namespace vex::test
