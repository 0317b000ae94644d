// The floor under how closely our drawings of the real screens match their
// reference pictures: a change that draws them worse fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>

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

// Screens drawn pixel for pixel as the reference client draws them with the
// same stroke and bitmap glyphs: any change of a drawing rule that moves one
// of their pixels fails here.
constexpr std::string_view kIdenticalWithSharedGlyphs[] = {
    "bugs_ART",      "bugs_BALLOON",  "bugs_ENTRY2",  "bugs_LIGHTHOS", "bugs_MAYBE",
    "bugs_PZ-RAZOR", "set1_ACOMA",    "set1_ANGEL",   "set1_BEAR",     "set1_BILL",
    "set1_BULLETIN", "set1_BUTFLY",   "set1_CARN",    "set1_CAVE2",    "set1_DOORS",
    "set1_DRAGON01", "set1_FELIX",    "set1_FIERO",   "set1_FINISHLN", "set1_FLIGHT",
    "set1_FS7_SHUT", "set1_GARFIELD", "set1_GOODBYE", "set1_HOLLY",    "set1_HOUND",
    "set1_JDRAW",    "set1_JULY493",  "set1_LTHOUSE", "set1_MOTION",   "set1_MSG5",
    "set1_NO-L",     "set1_NOSHIT",   "set1_OPUS",    "set1_PAPERCUT", "set1_PISANKI",
    "set1_PLANE",    "set1_POSADA",   "set1_POSTRIP", "set1_PUMPKIN",  "set1_SBBS2",
    "set1_SH",       "set1_SOCCER",   "set1_SPRING",  "set1_STEREO2",  "set1_STPATS95",
    "set1_SYSOP9",   "set1_TWEED_AD", "set1_VAL94",   "set1_XMAS-94",  "set1_ZIGPARTY",
    "set2_LB-MIST",  "set2_OA-LITE2", "set2_OUT-AD",  "set2_OUT-EXCL", "set2_PX-INF",
    "set3_CHAPLIN",  "test_COVAI",    "test_C_WELL",  "test_F_FILL2",  "test_L_LINE2",
    "test_S_FILL",   "test_TXT_WIN",  "test_w_HIDE",  "v2.0_LGN3081",
};

TEST(CorpusAgreement, ScreensDrawnWithSharedGlyphsStayIdentical) {
  if (!std::filesystem::is_directory(VEX_CORPUS_DIR) ||
      !std::filesystem::is_directory(VEX_REFERENCE_CHR_DIR) ||
      !std::filesystem::is_directory(VEX_SHARED_STROKE_FONTS_DIR)) {
    GTEST_SKIP()
        << "no corpus with pictures drawn with the shared glyphs at " VEX_REFERENCE_CHR_DIR;
  }
  const Resources resources{Fonts::load(VEX_SHARED_STROKE_FONTS_DIR, [](std::string_view) {}), "",
                            [](std::string_view) {}};
  const auto screens = corpusAgreement(VEX_CORPUS_DIR, VEX_REFERENCE_CHR_DIR, resources);
  for (const std::string_view name : kIdenticalWithSharedGlyphs) {
    const auto screen = std::find_if(screens.begin(), screens.end(),
                                     [name](const ScreenAgreement& s) { return s.name == name; });
    ASSERT_NE(screen, screens.end()) << name << " is not in the corpus";
    EXPECT_EQ(screen->problem, "") << name;
    EXPECT_EQ(screen->share, 1.0) << name << " differs from its reference picture";
  }
}

}  // namespace
}  // namespace vex::draw
