#include <gtest/gtest.h>

#include <filesystem>

#include "picture.hpp"

namespace vex::test {
namespace {

// Which listing line drew a pixel is what the player stamps before each
// command; lines that draw nothing leave the stamp alone.
TEST(Player, LinesThatDrawNothingLeaveTheScreenAlone) {
  const auto scene = drawListing({"RIP.UNKNOWN |Q9", "not a keyword (1,2)", "RIP.RAW"});
  EXPECT_EQ(picture(scene->canvas, {0, 0, 3, 1}), rows({"....", "...."}));
  EXPECT_EQ(scene->canvas.ownerOf(0, 0), 0u);
}

// "ESC [ 1 !" in the text turns RIP commands off until "ESC [ 2 !".
TEST(Player, HostCanTurnCommandsOffAndOn) {
  const auto scene =
      drawListing({"RIP.TEXT.WINDOW (0,0,0,0,0,0)", "RIP.PIXEL (0,0)", "RIP.RAW \\e[1!",
                   "RIP.PIXEL (1,0)", "RIP.RAW \\e[2!", "RIP.PIXEL (2,0)"});
  EXPECT_EQ(picture(scene->canvas, {0, 0, 3, 0}), rows({"F.F."}));
  EXPECT_EQ(scene->canvas.ownerOf(2, 0), 6u);
}

// Screens fill BGI's outline letters one by one. Where a stand-in font is
// drawn instead, a fill started among its letters must not run out over the
// screen; elsewhere fills go where they reach.
TEST(Player, FillAmongStandInLettersStaysAmongThem) {
  if (!std::filesystem::exists("/usr/share/hershey-fonts"))
    GTEST_SKIP() << "the Hershey fonts (package hershey-fonts-data) are not installed";
  const draw::Resources resources{draw::Fonts::load("", [](std::string_view) {}), "",
                                  [](std::string_view) {}};
  const std::vector<std::string_view> letters{"RIP.FONT.STYLE (10,0,4,0)", "RIP.MOVE (100,100)",
                                              "RIP.TEXT O", "RIP.FILL.STYLE (1,14)"};
  auto leaking = letters;
  leaking.push_back("RIP.FILL (98,98,15)");  // in the text's margin, outside every stroke
  const auto leaked = drawListing(leaking, resources);
  EXPECT_EQ(leaked->canvas.pixel(0, 0), 0);
  EXPECT_EQ(leaked->canvas.pixel(98, 98), 0);

  auto outside = letters;
  outside.push_back("RIP.FILL (300,300,15)");  // far from any text: fills the screen
  EXPECT_EQ(drawListing(outside, resources)->canvas.pixel(0, 0), 14);
}

// Text is also used as a texture that later drawing covers; once none of
// its pixels show, its area bounds no fill.
TEST(Player, FillAmongCoveredStandInLettersGoesWhereItReaches) {
  if (!std::filesystem::exists("/usr/share/hershey-fonts"))
    GTEST_SKIP() << "the Hershey fonts (package hershey-fonts-data) are not installed";
  const draw::Resources resources{draw::Fonts::load("", [](std::string_view) {}), "",
                                  [](std::string_view) {}};
  const auto scene = drawListing(
      {"RIP.FONT.STYLE (3,0,4,0)", "RIP.MOVE (100,100)", "RIP.TEXT O", "RIP.FILL.STYLE (1,1)",
       "RIP.BAR (90,90,200,200)", "RIP.FILL.STYLE (1,14)", "RIP.FILL (98,98,15)"},
      resources);
  EXPECT_EQ(scene->canvas.pixel(0, 0), 14);
}

// The colours along a row, one character a run of equal pixels ("." for 0),
// from the first pixel that is not 0 to the last.
std::string runsAlong(const draw::Canvas& canvas, int y, int left, int right) {
  std::string runs;
  for (int x = left; x <= right; ++x) {
    const char here = picture(canvas, {x, y, x, y})[0];
    if (runs.empty() ? here != '.' : here != runs.back()) runs += here;
  }
  while (!runs.empty() && runs.back() == '.')
    runs.pop_back();
  return runs;
}

// A fill in the counter of an "O" fills the counter where the stand-in is
// thin and draws BGI's outline. Broad-pen letters already cover what BGI's
// outlined letters enclose: a fill among them fills the insides of their
// strokes, leaving a one-pixel outline, and never the counter or the screen.
TEST(Player, FillAmongBroadStandInLettersFillsTheirStrokes) {
  if (!std::filesystem::exists("/usr/share/hershey-fonts"))
    GTEST_SKIP() << "the Hershey fonts (package hershey-fonts-data) are not installed";
  const draw::Resources resources{draw::Fonts::load("", [](std::string_view) {}), "",
                                  [](std::string_view) {}};
  for (const auto& [style, runs] :
       {std::pair{"RIP.FONT.STYLE (3,0,4,0)", "FEF"}, {"RIP.FONT.STYLE (10,0,4,0)", "FEF.FEF"}}) {
    const auto letters = drawListing({style, "RIP.MOVE (100,100)", "RIP.TEXT O"}, resources);
    // The middle of the letter's middle row is inside its counter.
    const int row = 100 + draw::measureText(resources.fonts, letters->text.style, "O").y / 2;
    int left = -1;
    int right = -1;
    for (int x = 100; x < 200; ++x) {
      if (letters->canvas.pixel(x, row) == 0) continue;
      if (left < 0) left = x;
      right = x;
    }
    ASSERT_GT(right - left, 4) << style;
    const std::string seed =
        "RIP.FILL (" + std::to_string((left + right) / 2) + "," + std::to_string(row) + ",15)";
    const auto scene = drawListing(
        {style, "RIP.MOVE (100,100)", "RIP.TEXT O", "RIP.FILL.STYLE (1,14)", seed}, resources);
    EXPECT_EQ(runsAlong(scene->canvas, row, 90, 210), runs) << style;
    EXPECT_EQ(scene->canvas.pixel(0, 0), 0) << style;
  }
}

}  // namespace
}  // namespace vex::test
