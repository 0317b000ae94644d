// Real screens through vexlist -k and vexpack: the listing is a fixed point
// after one round, and the screen's text comes out byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "conversion.hpp"
#include "files.hpp"
#include "kept_text.hpp"
#include "vex/catalogue.hpp"
#include "vex/decoder.hpp"
#include "vex/encoder.hpp"
#include "vex/raw_text.hpp"

namespace vex {
namespace {

using test::keptText;
using test::textRunsOf;

TEST(KeepTextCorpus, TextRunsAreReadThePlainWay) {
  const std::vector<std::string> expected = {"Hi\r\n", "Press ", "x\n!y\r", "z\r!x"};
  EXPECT_EQ(textRunsOf("Hi\r\n!|H\\\r\nmore\r\nPress \x01|c0F\r\n!\r\nx\n!y\r!|H\r\nz\r!x"),
            expected);
}

// A door game's title screen begins with a lone CR; a client starts a line
// there, so its first RIP line draws, and vexpack writes the screen back as it was.
TEST(KeepTextRoundTrip, RipLinesAfterALoneCrComeBackAsTheyWere) {
  const std::string rip = "\r!|c0F|H\r\nHi\r!|L0A0K0U14";
  const std::string listing = test::convert(decodeRipKeepingText, rip);
  EXPECT_EQ(listing,
            "RIP.RAW \\r\r\nRIP.COLOR (15)\r\nRIP.HOME\r\nRIP.RAW Hi\\r\r\nRIP.LINE "
            "(10,20,30,40)\r\n");
  EXPECT_EQ(test::encode(listing), rip);
}

TEST(KeepTextCorpus, EveryScreenIsAFixedPointAndKeepsItsText) {
  const std::filesystem::path folder = VEX_CORPUS_DIR;
  if (!std::filesystem::is_directory(folder)) GTEST_SKIP() << "no RIPscrip corpus at " << folder;
  std::vector<std::filesystem::path> screens;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.is_regular_file()) screens.push_back(entry.path());
  }
  std::sort(screens.begin(), screens.end());
  if (screens.empty()) GTEST_SKIP() << "the RIPscrip corpus at " << folder << " is empty";

  std::size_t textBytes = 0;
  std::size_t lines = 0;
  std::size_t rawLines = 0;
  std::size_t unknownLines = 0;
  for (const std::filesystem::path& screen : screens) {
    SCOPED_TRACE(screen.filename().string());
    const std::string rip = test::readFile(screen);
    const std::string listing = test::convert(decodeRipKeepingText, rip);
    EXPECT_EQ(test::convertInWindows(decodeRipKeepingText, rip, 7), listing);

    const std::string packed = test::encode(listing);
    EXPECT_EQ(test::convert(decodeRipKeepingText, packed), listing);

    // The text, found by a reading of its own, is what the RIP.RAW lines carry,
    // and it comes out of vexpack run by run, in order.
    const std::vector<std::string> runs = textRunsOf(rip);
    std::string text;
    std::size_t from = 0;
    for (const std::string& run : runs) {
      text += run;
      const std::size_t found = packed.find(run, from);
      ASSERT_NE(found, std::string::npos) << "text run missing or out of order: " << run;
      from = found + run.size();
    }
    EXPECT_EQ(keptText(listing), text);

    textBytes += text.size();
    for (std::size_t start = 0; start < listing.size(); start = listing.find("\r\n", start) + 2) {
      ++lines;
      rawLines += listing.compare(start, kRawKeyword.size() + 1, "RIP.RAW ") == 0;
      unknownLines += listing.compare(start, kUnknownKeyword.size() + 1, "RIP.UNKNOWN ") == 0;
    }
  }
  std::cout << "[ corpus   ] vexlist -k: " << screens.size() << " screens, " << textBytes
            << " bytes of text, " << lines << " listing lines (" << rawLines << " RIP.RAW, "
            << unknownLines << " RIP.UNKNOWN)\n";
}

}  // namespace
}  // namespace vex
