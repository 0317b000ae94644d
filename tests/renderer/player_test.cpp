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

}  // namespace
}  // namespace vex::test
