// One input drawn: a listing told from RIPscrip, a listing drawn as the
// RIPscrip it packs into, from a file or a pipe, and the listing line that
// drew a pixel.
#include "vex/draw/draw_input.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "conversion.hpp"
#include "files.hpp"
#include "layers.hpp"
#include "picture.hpp"
#include "vex/decoder.hpp"
#include "vex/draw/traced_drawing.hpp"

namespace vex::draw {
namespace {

TEST(InputKind, AListingStartsWithAListingKeywordAfterBlankLines) {
  struct Case {
    std::string_view head;
    InputKind kind;
  };
  for (const Case& c : {
           Case{"RIP.LINE (1,2,3,4)\r\n", InputKind::listing},
           Case{"\r\n\n \tRIP.RAW Hello\\r\\n", InputKind::listing},
           Case{"RIP.TRANSLATE (10,0)\n", InputKind::listing},
           Case{"RIP.UNKNOWN |9zz", InputKind::listing},
           Case{"RIP.HOME", InputKind::listing},
           Case{"!|L0A0K0U14|#\r\n", InputKind::ripscrip},
           Case{"RIP.NOSUCH (1)\r\n", InputKind::ripscrip},
           Case{"RIP.LINES (1,2,3,4)", InputKind::ripscrip},
           Case{"Welcome to the board\r\nRIP.LINE (1,2,3,4)", InputKind::ripscrip},
           Case{"rip.line (1,2,3,4)", InputKind::ripscrip},
           Case{"", InputKind::ripscrip},
           Case{"\r\n\r\n", InputKind::ripscrip},
       }) {
    EXPECT_EQ(inputKind(c.head), c.kind) << c.head;
    EXPECT_EQ(inputKindOfWhole(c.head), c.kind) << c.head;
  }
}

TEST(InputKind, AWholeInputIsLookedAtAsFarAsVexdrawLooks) {
  EXPECT_EQ(inputKindOfWhole(std::string(4096, ' ') + "RIP.HOME"), InputKind::listing);
  EXPECT_EQ(inputKindOfWhole(std::string(4097, '\n') + "RIP.HOME"), InputKind::ripscrip);
}

struct Drawn {
  std::unique_ptr<Scene> scene;
  std::string listing;  // the listing that was played
  std::string problem;
};

Drawn draw(ByteSource& input) {
  Drawn drawn{std::make_unique<Scene>(test::testResources()), {}, {}};
  StringSink listing;
  drawn.problem = drawInput(input, *drawn.scene, &listing);
  drawn.listing = listing.text();
  return drawn;
}

Drawn drawWhole(std::string_view bytes) {
  MemorySource source(bytes);
  return draw(source);
}

// Through a pipe: no seeking back, and every read crosses a window's end.
Drawn drawPiped(std::string_view bytes, std::size_t window) {
  test::ChunkedSource source(bytes, window);
  return draw(source);
}

void expectSamePicture(const Scene& a, const Scene& b) {
  int differing = 0;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x)
      differing += a.canvas.pixel(x, y) != b.canvas.pixel(x, y) ||
                   a.canvas.ownerOf(x, y) != b.canvas.ownerOf(x, y);
  }
  EXPECT_EQ(differing, 0);
  EXPECT_EQ(a.canvas.palette, b.canvas.palette);
}

TEST(DrawInput, AListingIsDrawnAsTheRipscripItPacksInto) {
  const std::string listing = test::readFile(VEX_SAMPLES_DIR "/logo.lst");
  const std::string rip = test::readFile(VEX_SAMPLES_DIR "/logo.rip");
  ASSERT_FALSE(listing.empty());
  const Drawn fromRip = drawWhole(rip);
  EXPECT_EQ(fromRip.problem, "");
  EXPECT_EQ(fromRip.listing, test::convert(decodeRipKeepingText, rip));
  for (const Drawn& drawn : {drawWhole(listing), drawPiped(listing, 3), drawPiped(rip, 5)}) {
    EXPECT_EQ(drawn.problem, "");
    EXPECT_EQ(drawn.listing, fromRip.listing);
    expectSamePicture(*drawn.scene, *fromRip.scene);
  }
}

// --which keeps a copy of the listing it plays; the picture must not change for it.
TEST(DrawInput, KeepingTheListingDrawsTheSamePicture) {
  const std::string screen =
      "Hello \x1b[1;33mthere\r\n!|c0E|L0550A050|R5D3W8G4Q\r\nmore text\r\n\x02|F6G4A0F|\r\n";
  const Drawn kept = drawWhole(screen);
  const auto plain = std::make_unique<Scene>(test::testResources());
  MemorySource source(screen);
  EXPECT_EQ(drawInput(source, *plain), "");
  expectSamePicture(*kept.scene, *plain);
  EXPECT_NE(kept.listing.find("RIP.RAW more text\\r\\n\r\n"), std::string::npos) << kept.listing;
}

// A door game's title screen begins with a lone CR before its first RIP line.
TEST(DrawInput, ARipLineAfterALoneCrDraws) {
  const Drawn drawn = drawWhole("\r!|c0E|L0A0A1E0A\r\n");
  ASSERT_EQ(drawn.problem, "");
  EXPECT_EQ(drawn.listing, "RIP.RAW \\r\r\nRIP.COLOR (14)\r\nRIP.LINE (10,10,50,10)\r\n");
  EXPECT_EQ(drawn.scene->canvas.pixel(30, 10), 14);
  EXPECT_EQ(drawn.scene->canvas.ownerOf(30, 10), 3u);
}

TEST(DrawInput, AListingsTranslationsAndBlankStartSurviveAPipe) {
  const std::string listing =
      "\r\n\r\nRIP.TRANSLATE (100,20)\r\nRIP.LINE (1,2,3,4)\r\nRIP.TRANSOFF\r\n"
      "RIP.TEXTXY (5,6),hello\r\n";
  const std::string expected = "RIP.LINE (101,22,103,24)\r\nRIP.TEXTXY (5,6),hello\r\n";
  EXPECT_EQ(drawWhole(listing).listing, expected);
  for (std::size_t window : {1u, 2u, 7u})
    EXPECT_EQ(drawPiped(listing, window).listing, expected) << "window " << window;
}

TEST(CopyListingLine, GivesTheLineWithoutItsEndWhereverTheWindowsEnd) {
  const std::string listing = "RIP.HOME\r\nRIP.COLOR (4)\r\n\r\nRIP.RAW a\\rb\r\nlast";
  const std::vector<std::string> lines{"RIP.HOME", "RIP.COLOR (4)", "", "RIP.RAW a\\rb", "last"};
  for (std::size_t window : {1u, 2u, 64u}) {
    for (std::size_t i = 0; i <= lines.size(); ++i) {
      test::ChunkedSource source(listing, window);
      StringSink out;
      const bool found = copyListingLine(source, static_cast<std::uint32_t>(i + 1), out);
      EXPECT_EQ(found, i < lines.size()) << "line " << i + 1;
      if (i < lines.size()) {
        EXPECT_EQ(out.text(), lines[i]) << "window " << window;
      }
    }
  }
}

// The owners that --which reports: a filled polygon under a later line, a
// flood fill inside an outline, and a pixel nobody drew.
TEST(DrawInput, EveryPixelKnowsTheListingLineThatDrewItLast) {
  const Drawn drawn = drawWhole(test::kLayers);
  ASSERT_EQ(drawn.problem, "");
  const Canvas& canvas = drawn.scene->canvas;
  EXPECT_EQ(canvas.ownerOf(40, 30), 2u);    // inside the polygon
  EXPECT_EQ(canvas.pixel(40, 30), 2);       // in its fill colour
  EXPECT_EQ(canvas.ownerOf(40, 50), 4u);    // the line across it
  EXPECT_EQ(canvas.ownerOf(250, 50), 4u);   // the line beyond it
  EXPECT_EQ(canvas.ownerOf(300, 150), 6u);  // the outline
  EXPECT_EQ(canvas.ownerOf(350, 150), 7u);  // the flood fill inside it
  EXPECT_EQ(canvas.ownerOf(399, 199), 7u);
  EXPECT_EQ(canvas.ownerOf(500, 300), 0u);  // nobody
}

struct Numbered {
  std::unique_ptr<Scene> scene;
  std::string lines;  // what the owners count
  std::string problem;
};

Numbered drawNumbered(ByteSource& input) {
  Numbered drawn{std::make_unique<Scene>(test::testResources()), {}, {}};
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> lines(std::tmpfile(), std::fclose);
  drawn.problem = drawInputNumbered(input, *drawn.scene, ::fileno(lines.get()));
  std::rewind(lines.get());
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, lines.get())) != 0;)
    drawn.lines.append(buffer, got);
  return drawn;
}

// --which and --owners on a listing: every pixel's owner is the line of the
// listing itself, blank lines, translations, raw text and stray words
// counted, as the traced drawing of an edited listing has it; whole or piped.
TEST(DrawInputNumbered, OwnersAreTheListingsOwnLines) {
  const std::vector<std::string> listings = {
      test::kLayers,
      "RIP.FILL.STYLE (1,2)\r\n\r\nRIP.TRANSLATE (5,0)\r\nRIP.FILLED.POLYGON "
      "(3,10,10,200,10,10,200)\r\nRIP.TRANSOFF\r\n\r\nRIP.RAW Hello\\r\\n\r\nRIP.COLOR (14)\r\n"
      "stray\r\nRIP.LINE\r\n  (10,50,300,50)\r\nRIP.TEXTXY (20,100),hi\r\n\r\n",
      "\n\nRIP.COLOR (12)\nRIP.BAR (0,0,100,100)\nRIP.LINE (0,0,639,349)",
      test::readFile(VEX_SAMPLES_DIR "/logo.lst"),
  };
  for (const std::string& listing : listings) {
    SCOPED_TRACE(listing);
    const auto edited = std::make_unique<Scene>(test::testResources());
    const TracedDrawing traced = drawListingTraced(listing, *edited);
    MemorySource whole(listing);
    test::ChunkedSource piped(listing, 3);
    for (ByteSource* input : {static_cast<ByteSource*>(&whole), static_cast<ByteSource*>(&piped)}) {
      const Numbered drawn = drawNumbered(*input);
      ASSERT_EQ(drawn.problem, "");
      EXPECT_EQ(drawn.lines, listing);
      int wrong = 0;
      for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
          wrong +=
              drawn.scene->canvas.pixel(x, y) != edited->canvas.pixel(x, y) ||
              drawn.scene->canvas.ownerOf(x, y) != traced.sourceOf(edited->canvas.ownerOf(x, y));
        }
      }
      EXPECT_EQ(wrong, 0);
    }
  }
  // Stated outright for the second listing: the polygon, the line, the text.
  MemorySource input(listings[1]);
  const Numbered drawn = drawNumbered(input);
  EXPECT_EQ(drawn.scene->canvas.ownerOf(45, 30), 4u);
  EXPECT_EQ(drawn.scene->canvas.ownerOf(250, 50), 10u);
  EXPECT_EQ(drawn.scene->canvas.ownerOf(500, 300), 0u);
}

// What a caller has received once a line is packed is what vexpack writes for
// the listing's lines up to that one: the bytes a modem sent before the line's
// command reached the screen.
TEST(TracedDrawing, PackedBytesThroughEachLineArePackingsOfTheLinesSoFar) {
  const std::vector<std::string> listings = {
      test::readFile(VEX_SAMPLES_DIR "/logo.lst"),
      "RIP.COLOR (12)\r\n\r\nRIP.TRANSLATE (5,0)\r\nRIP.LINE (0,0,10,10)\r\nRIP.TRANSOFF\r\n"
      "RIP.RAW Hi\\r\\n\r\nstray\r\nRIP.TEXTXY (20,100),hi\r\nRIP.BAR (1,1,2,2)",
  };
  for (const std::string& listing : listings) {
    SCOPED_TRACE(listing);
    const auto scene = std::make_unique<Scene>(test::testResources());
    const TracedDrawing traced = drawListingTraced(listing, *scene);
    std::size_t lineEnd = 0;
    for (std::size_t line = 0; line < traced.packedThrough.size(); ++line) {
      const std::size_t lineFeed = listing.find('\n', lineEnd);
      lineEnd = lineFeed == std::string::npos ? listing.size() : lineFeed + 1;
      EXPECT_EQ(traced.packed.substr(0, traced.packedThrough[line]),
                test::encode(listing.substr(0, lineEnd)))
          << "line " << line + 1;
    }
    EXPECT_EQ(lineEnd, listing.size());
  }
}

// A screen's own bytes are counted through each line of its listing: for a
// screen that vexpack wrote, the counts of packing its listing.
TEST(TracedDrawing, ScreenBytesThroughEachLineAreThoseOfItsPacking) {
  const std::string listing = test::readFile(VEX_SAMPLES_DIR "/logo.lst");
  const std::string rip = test::encode(listing);
  ASSERT_EQ(test::convert(decodeRipKeepingText, rip), listing);
  ASSERT_NE(rip.find("\r\n!|"), std::string::npos);  // commands on more than one RIP line
  const auto packed = std::make_unique<Scene>(test::testResources());
  const auto played = std::make_unique<Scene>(test::testResources());
  EXPECT_EQ(drawRipCountingBytes(rip, *played), drawListingTraced(listing, *packed).packedThrough);

  // Raw text between commands, a lone CR among it: each line ends where the next begins.
  const std::string screen = "Hi\r\n!|c0C|L00000A0A\r\nthere\rend";
  const auto scene = std::make_unique<Scene>(test::testResources());
  const std::vector<std::uint64_t> through = drawRipCountingBytes(screen, *scene);
  const std::string lines = test::convert(decodeRipKeepingText, screen);
  EXPECT_EQ(through.size(), static_cast<std::size_t>(std::count(lines.begin(), lines.end(), '\n')) +
                                (lines.back() == '\n' ? 0 : 1));
  EXPECT_TRUE(std::is_sorted(through.begin(), through.end()));
  EXPECT_EQ(through.back(), screen.size());
}

// RIPscrip's lines are those of its listing as vexlist -k writes it.
TEST(DrawInputNumbered, RipscripOwnersAreItsKeptListingsLines) {
  const std::string rip = test::readFile(VEX_SAMPLES_DIR "/logo.rip");
  const Drawn plain = drawWhole(rip);
  test::ChunkedSource piped(rip, 5);
  const Numbered drawn = drawNumbered(piped);
  ASSERT_EQ(drawn.problem, "");
  EXPECT_EQ(drawn.lines, test::convert(decodeRipKeepingText, rip));
  expectSamePicture(*drawn.scene, *plain.scene);
}

}  // namespace
}  // namespace vex::draw
