#include <gtest/gtest.h>

#include "picture.hpp"

namespace vex::test {
namespace {

// Which listing line drew a pixel is what the player stamps before each
// command; lines that draw nothing leave the stamp alone.
TEST(Player, PlaysEveryLineOnItsOwnScene) {
  const auto scene = drawListing({"RIP.UNKNOWN |Q9", "not a keyword (1,2)"});
  EXPECT_EQ(picture(scene->canvas, {0, 0, 3, 1}), rows({"....", "...."}));
  EXPECT_EQ(scene->canvas.ownerOf(0, 0), 0u);
}

}  // namespace
}  // namespace vex::test
