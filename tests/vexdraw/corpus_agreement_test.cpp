// The floor under how closely our drawings of the real screens match their
// reference pictures: a change that draws them worse fails here.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "vex/draw/agreement.hpp"

namespace vex::draw {
namespace {

// Set a little under the figures measured with the default fonts and no
// icons (median 99.391 %, lowest 61.983 %); raise them as the drawing improves.
constexpr double kMedianFloor = 0.9938;
constexpr double kLowestFloor = 0.615;

TEST(CorpusAgreement, HoldsTheFloorUnderMedianAndLowest) {
  if (!std::filesystem::is_directory(VEX_CORPUS_DIR) ||
      !std::filesystem::is_directory(VEX_REFERENCE_DIR)) {
    GTEST_SKIP() << "no corpus with reference pictures at " VEX_CORPUS_DIR;
  }
  // Icons are not there; a screen that loads one warns and draws on.
  const Resources resources{Fonts::load("", [](std::string_view) {}), "", [](std::string_view) {}};
  const auto screens = corpusAgreement(VEX_CORPUS_DIR, VEX_REFERENCE_DIR, resources);
  ASSERT_FALSE(screens.empty());
  for (const ScreenAgreement& screen : screens)
    EXPECT_EQ(screen.problem, "") << screen.name;
  EXPECT_GE(medianShare(screens), kMedianFloor);
  EXPECT_GE(screens.front().share, kLowestFloor) << "worst: " << screens.front().name;
}

}  // namespace
}  // namespace vex::draw
