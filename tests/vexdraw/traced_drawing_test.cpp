// A listing being edited, drawn with each pixel traced to the line of that
// listing that drew it, through translations, raw text and copied words.
#include "vex/draw/traced_drawing.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "conversion.hpp"
#include "files.hpp"
#include "picture.hpp"
#include "vex/decoder.hpp"
#include "vex/draw/draw_input.hpp"

namespace vex::draw {
namespace {

// Line numbers are those of the listing as written here.
const std::string kEdited =
    "RIP.COLOR (12)\r\n"                // 1
    "RIP.TRANSLATE (100,0)\r\n"         // 2
    "RIP.BAR (0,0,9,9)\r\n"             // 3: drawn at 100..109
    "RIP.TRANSOFF\r\n"                  // 4
    "rip.line (0,0,1,1)\r\n"            // 5: two words copied, the first onto the RIP
                                        //    line before it, the second as text row 0
    "RIP.RAW Hi\\r\\n\r\n"              // 6: text row 1
    "\r\n"                              // 7
    "RIP.LINE (0,300,600,300)\r\n"      // 8
    "RIP.TEXT.WINDOW (0,0,79,42,0,0) "  // 9: the window and the word after it
    "stray\r\n";

struct Traced {
  std::unique_ptr<Scene> scene = std::make_unique<Scene>(test::testResources());
  TracedDrawing drawing;
};

Traced drawTraced(std::string_view listing) {
  Traced traced;
  traced.drawing = drawListingTraced(listing, *traced.scene);
  return traced;
}

std::uint32_t sourceAt(const Traced& traced, int x, int y) {
  return traced.drawing.sourceOf(traced.scene->canvas.ownerOf(x, y));
}

TEST(TracedDrawing, DrawsWhatVexdrawDrawsForTheListing) {
  const Traced traced = drawTraced(kEdited);
  Scene plain(test::testResources());
  MemorySource source(kEdited);
  ASSERT_EQ(drawInput(source, plain), "");
  EXPECT_EQ(test::picture(traced.scene->canvas, kWholeScreen),
            test::picture(plain.canvas, kWholeScreen));
}

TEST(TracedDrawing, TracesPixelsToTheLinesOfTheEditedListing) {
  const Traced traced = drawTraced(kEdited);
  EXPECT_EQ(sourceAt(traced, 105, 5), 3U) << "a translated bar";
  EXPECT_EQ(sourceAt(traced, 50, 300), 8U) << "a line after raw text";
  EXPECT_EQ(sourceAt(traced, 620, 300), 0U) << "nothing drew it";
  // Every text pixel of row 0 comes from the copied word, of row 1 from the raw text.
  int textPixels = 0;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 90; ++x) {
      const std::uint32_t owner = traced.scene->canvas.ownerOf(x, y);
      if (owner == 0) continue;
      ++textPixels;
      EXPECT_EQ(traced.drawing.sourceOf(owner), y < 8 ? 5U : 6U) << x << "," << y;
    }
  }
  EXPECT_GT(textPixels, 0);
}

TEST(TracedDrawing, NamesTheWordsCopiedAsTheyStand) {
  const Traced traced = drawTraced(kEdited);
  const auto& words = traced.drawing.copiedWords;
  ASSERT_EQ(words.size(), 3U);
  struct Expected {
    std::uint32_t line, column;
    std::string_view word;
    std::string_view reasonPart;
  };
  const Expected expected[] = {
      {5, 0, "rip.line", "only in capitals"},
      {5, 9, "(0,0,1,1)", "left over"},
      {9, 32, "stray", "left over"},
  };
  for (std::size_t i = 0; i < words.size(); ++i) {
    EXPECT_EQ(words[i].line, expected[i].line) << i;
    EXPECT_EQ(words[i].column, expected[i].column) << i;
    EXPECT_EQ(words[i].word, expected[i].word) << i;
    EXPECT_NE(words[i].reason.find(expected[i].reasonPart), std::string::npos) << words[i].reason;
  }
  EXPECT_NE(
      drawTraced("RIP.BAR(1,2,3,4)\r\n").drawing.copiedWords.at(0).reason.find("blank before"),
      std::string::npos);
  EXPECT_NE(drawTraced("HELLO\r\n").drawing.copiedWords.at(0).reason.find("not a keyword"),
            std::string::npos);
}

// A screen's own listing packs and lists back unchanged, so every pixel must
// trace to the line that drew it when the screen itself is drawn.
TEST(TracedDrawing, TracesEachCorpusScreenToItsOwnListing) {
  if (!std::filesystem::is_directory(VEX_CORPUS_DIR))
    GTEST_SKIP() << "no corpus at " VEX_CORPUS_DIR;
  for (const auto& file : std::filesystem::directory_iterator(VEX_CORPUS_DIR)) {
    const std::string bytes = test::readFile(file.path());
    const Traced traced = drawTraced(test::convert(decodeRipKeepingText, bytes));
    Scene screen(test::testResources());
    MemorySource rip(bytes);
    drawRip(rip, screen);
    int mistraced = 0;
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x)
        mistraced += sourceAt(traced, x, y) != screen.canvas.ownerOf(x, y);
    }
    EXPECT_EQ(mistraced, 0) << file.path();
  }
}

TEST(TracedDrawing, AnEmptyListingDrawsNothing) {
  const Traced traced = drawTraced("");
  EXPECT_EQ(traced.drawing.packed, "!");
  EXPECT_TRUE(traced.drawing.copiedWords.empty());
  EXPECT_EQ(sourceAt(traced, 0, 0), 0U);
}

}  // namespace
}  // namespace vex::draw
