/*
 * Checks the listing that decodeRip writes for RIPscrip input. Cases pair raw bytes with the lines
 * they must produce; expectListing joins those lines and compares them with the decoder's output,
 * first for the input as a whole and then in small windows. The samples in everyCommand serve the
 * tests of coverage, command boundaries and long sequences. The tests after those take one rule at
 * a time: stray text, unknown codes, short or broken parameters, polygons, text tails. The last
 * one calls decodeRip directly with an output that fails.
 */
#include "vex/decoder.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <set>
#include <string>
#include <vector>

#include "command_reference.hpp"
#include "conversion.hpp"

namespace vex {
namespace {

using namespace std::string_literals;

using test::convertInWindows;
using test::decode;

// The last line gets its CR LF too, and no lines at all give an empty string, which is what input
// without commands must produce.
std::string listing(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines)
    text += line + "\r\n";
  return text;
}

// Shows control bytes, so that a failing case says what it was given.
std::string visible(std::string_view bytes) {
  std::string shown;
  for (char byte : bytes) {
    // Where char is signed, a byte such as 0xFF would be negative and c >> 4 would index before
    // the start of the hex table. As unsigned it gives 15 and 15, shown as \xFF.
    const auto c = static_cast<unsigned char>(byte);
    if (c == '\r') {
      shown += "\\r";
    } else if (c == '\n') {
      shown += "\\n";
    } else if (c < 0x20 || c >= 0x7F) {
      const char* hex = "0123456789ABCDEF";
      shown += "\\x";
      shown += hex[c >> 4];
      shown += hex[c & 15];
    } else {
      shown += static_cast<char>(c);
    }
  }
  return shown;
}

// The listing must not depend on how the input is buffered.
void expectListing(std::string_view rip, const std::vector<std::string>& lines) {
  // Many cases run through one loop in one test, so this trace is what ties a failure to its
  // input. It covers the chunked checks below as well.
  SCOPED_TRACE("input \"" + visible(rip) + "\"");
  const std::string expected = listing(lines);
  EXPECT_EQ(visible(decode(rip)), visible(expected));
  // Chunks of one byte split whatever is longer than a byte: two-character codes, digit pairs, and
  // the backslash, CR and LF of a continuation. Chunks of three put the breaks at other places.
  for (std::size_t chunk : {1u, 3u}) {
    EXPECT_EQ(visible(convertInWindows(decodeRip, rip, chunk)), visible(expected))
        << "in chunks of " << chunk;
  }
}

// Lines are given without their CR LF, which listing() adds. A plain literal assigned to rip ends
// at its first zero byte, so input containing one needs the s suffix.
struct Case {
  std::string rip;
  std::vector<std::string> lines;
};

// The checks inside are EXPECTs, so a failing case does not keep the later ones from running.
void expectListings(const std::vector<Case>& cases) {
  for (const Case& c : cases)
    expectListing(c.rip, c.lines);
}

// One sample of every command: the bytes after "|" and the line they list as.
const std::vector<std::pair<std::string, std::string>>& everyCommand() {
  // Numbers are mostly two base-36 digits: 0K is 20, 14 is 1 * 36 + 4 = 40, ZZ is 1295. Samples
  // with \x1B are split into two literals because a hex escape takes in every hex digit after it,
  // and would swallow the A, B, C and D that follow.
  static const std::vector<std::pair<std::string, std::string>> samples = {
      {"#", "RIP.NO.MORE"},
      {"*", "RIP.RESET.WINDOWS"},
      {"=01020304", "RIP.LINE.STYLE (1,2,3,4)"},
      {">", "RIP.ERASE.EOL"},
      {"@0A0KHello, world", "RIP.TEXTXY (10,20),Hello, world"},
      {"A0A0K005A0Z", "RIP.ARC (10,20,0,190,35)"},
      {"B0A0K0U14", "RIP.BAR (10,20,30,40)"},
      {"C0A0K0F", "RIP.CIRCLE (10,20,15)"},
      {"E", "RIP.ERASE.VIEW"},
      {"F0A0K0F", "RIP.FILL (10,20,15)"},
      {"H", "RIP.HOME"},
      {"I0A0K0U1401", "RIP.PIE.SLICE (10,20,30,40,1)"},
      {"L0A0K0U14", "RIP.LINE (10,20,30,40)"},
      {"O0A0K0U140102", "RIP.OVAL (10,20,30,40,1,2)"},
      {"P030A0K0U140102", "RIP.POLYGON (3,10,20,30,40,1,2)"},
      {"Q000102030405060708090A0B0C0D0E0F",
       "RIP.SET.PALETTE (0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15)"},
      {"R0A0K0U14", "RIP.RECTANGLE (10,20,30,40)"},
      {"S010E", "RIP.FILL.STYLE (1,14)"},
      {"THello", "RIP.TEXT Hello"},
      {"V0A0K0U140102", "RIP.OVAL.ARC (10,20,30,40,1,2)"},
      {"W02", "RIP.WRITE.MODE (2)"},
      {"X0A0K", "RIP.PIXEL (10,20)"},
      {"Y01020304", "RIP.FONT.STYLE (1,2,3,4)"},
      {"Z0A0K0U141E1U282SZZ", "RIP.BEZIER (10,20,30,40,50,66,80,100,1295)"},
      {"a0F3F", "RIP.ONE.PALETTE (15,123)"},
      {"c0F", "RIP.COLOR (15)"},
      {"e", "RIP.ERASE.WINDOW"},
      {"g0A0K", "RIP.GOTOXY (10,20)"},
      {"i0A0K0U140102", "RIP.OVAL.PIE.SLICE (10,20,30,40,1,2)"},
      {"l020A0K0U14", "RIP.POLYLINE (2,10,20,30,40)"},
      {"m0A0K", "RIP.MOVE (10,20)"},
      {"o0A0K0U14", "RIP.FILLED.OVAL (10,20,30,40)"},
      {"p010A0K", "RIP.FILLED.POLYGON (1,10,20)"},
      {"s0102030405060708FF", "RIP.FILL.PATTERN (1,2,3,4,5,6,7,8,555)"},
      {"v0A0K0U14", "RIP.VIEW.PORT (10,20,30,40)"},
      {"w0A0K0U1412", "RIP.TEXT.WINDOW (10,20,30,40,1,2)"},
      {"1\x1B"
       "ABCDwhat?",
       "RIP.QUERY (A,B,C,D)what?"},
      {"1B000102030405060708090A0B0C0D0E0F0G0H",
       "RIP.BUTTON.STYLE (0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17)"},
      {"1C0A0K0U14Z", "RIP.GET.IMAGE (10,20,30,40,Z)"},
      {"1DABCDEname", "RIP.DEFINE (A,B,C,D,E)name"},
      {"1E", "RIP.END.TEXT"},
      {"1F0AWXYZfile.icn", "RIP.FILE.QUERY (10,W,X,Y,Z)file.icn"},
      {"1G0A0K0U140102", "RIP.COPY.REGION (10,20,30,40,1,2)"},
      {"1I0A0K01B0Aicon.icn", "RIP.LOAD.ICON (10,20,1,B,10)icon.icn"},
      {"1K", "RIP.KILL.MOUSE.FIELDS"},
      {"1M010A0K0U1412ABCDE^mClick", "RIP.MOUSE (1,10,20,30,40,1,2,ABCDE)^mClick"},
      {"1P0A0K011", "RIP.PUT.IMAGE (10,20,1,1)"},
      {"1R0102030Ascene.rip", "RIP.READ.SCENE (1,2,3,10)scene.rip"},
      {"1T0A0K0U1401", "RIP.BEGIN.TEXT (10,20,30,40,1)"},
      {"1U0A0K0U1402AB<>OK", "RIP.BUTTON (10,20,30,40,2,A,B)<>OK"},
      {"1W0icon.icn", "RIP.WRITE.ICON 0,icon.icn"},
      {"1tXRegion text", "RIP.REGION.TEXT X,Region text"},
      {"9\x1B"
       "AB0A0K0Uzmodem",
       "RIP.ENTER.BLOCK.MODE (A,B,10,20,30)zmodem"},
  };
  return samples;
}

// The keyword is the listed line up to its first blank; for a line without one, such as RIP.HOME,
// find gives npos and substr keeps the whole line. A command added to kReference therefore fails
// here until everyCommand has a sample for it.
TEST(DecodeRip, SamplesCoverEveryCommand) {
  std::set<std::string> sampled;
  for (const auto& [rip, line] : everyCommand())
    sampled.insert(line.substr(0, line.find(' ')));
  for (const test::CommandReference& ref : test::kReference)
    EXPECT_TRUE(sampled.contains(std::string(ref.keyword))) << ref.keyword << " has no sample";
}

// The H command acts as a probe. A sample that read past its own end would take the bar or line
// end after it and RIP.HOME would be lost. The four forms end the sample at the end of the input,
// at a bar, at CR LF and at a lone LF.
TEST(DecodeRip, EveryCommandListsItsLineAndEndsWhereTheNextBegins) {
  for (const auto& [rip, line] : everyCommand()) {
    expectListing("!|" + rip, {line});
    expectListing("!|" + rip + "|H", {line, "RIP.HOME"});
    expectListing("!|" + rip + "\r\n!|H\r\n", {line, "RIP.HOME"});
    expectListing("!|" + rip + "\n!|H\n", {line, "RIP.HOME"});
  }
}

// All samples run through one decodeRip call, so a value left over from one command would show in
// the line of a later one.
TEST(DecodeRip, CommandsFollowEachOtherOnRipLines) {
  std::string rip = "!";
  std::vector<std::string> lines;
  for (const auto& [code, line] : everyCommand()) {
    if (rip.size() > 60) rip += "\r\n!";
    rip += "|" + code;
    lines.push_back(line);
  }
  expectListing(rip + "\r\n", lines);
}

TEST(DecodeRip, TextOutsideCommandsSaysNothing) {
  expectListings({
      {"", {}},
      {"!just a RIP line\r\n!and another", {}},
      {"!\r\n!\r\n\r\n", {}},
      {"plain words \x01\x1A\xff", {}},
  });
}

TEST(DecodeRip, EveryByteIsExaminedTheFirstIncluded) {
  expectListings({
      {"|L0A0K0U14", {"RIP.LINE (10,20,30,40)"}},
      {"|H", {"RIP.HOME"}},
  });
}

// A bar needs a byte after it to make a code, and the prefixes 1 and 9 need one more. Input cut
// off before that lists nothing, while the second bar of "||" is itself a complete code and is
// echoed.
TEST(DecodeRip, TheEndOfTheInputAddsNothingOfItsOwn) {
  expectListings({
      {"|", {}},
      {"!|H|", {"RIP.HOME"}},
      {"||", {"|"}},
      {"!|H||", {"RIP.HOME", "|"}},
      {"|1", {}},
      {"!|H|1", {"RIP.HOME"}},
      {"|9", {}},
      {"!|H|9", {"RIP.HOME"}},
  });
}

// Only the last byte of the code is echoed, without its prefix: 1Z gives Z. Whatever follows is
// dropped up to the next bar, so $SAVEALL$ gives a single $.
TEST(DecodeRip, AnUnknownCodeIsEchoedOnALineOfItsOwn) {
  expectListings({
      {"!|J|H", {"J", "RIP.HOME"}},
      {"!|$SAVEALL$|H", {"$", "RIP.HOME"}},
      {"!|!a comment|H", {"!", "RIP.HOME"}},
      {"!|1Z|H", {"Z", "RIP.HOME"}},
      {"!|9A|H", {"A", "RIP.HOME"}},
      {"!|9E|H", {"E", "RIP.HOME"}},
      // A "|" read as a code is a code: what follows it is passed over.
      {"!||L0A0K0U14", {"|"}},
      {"!|1|H", {"|"}},
  });
}

// Numbers not reached are 0, and a digit left alone is the whole value: cF is 15, not 15 * 36.
// After a line end, even a lone CR, the remaining digits are plain text and do not resume the
// command.
TEST(DecodeRip, ParametersEndAtABarALineEndOrTheEndOfTheInput) {
  expectListings({
      {"!|W0|c0F", {"RIP.WRITE.MODE (0)", "RIP.COLOR (15)"}},
      {"!|cF", {"RIP.COLOR (15)"}},
      {"!|o0A0K0U1|H", {"RIP.FILLED.OVAL (10,20,30,1)", "RIP.HOME"}},
      {"!|L0A0K", {"RIP.LINE (10,20,0,0)"}},
      {"!|L0A0K1", {"RIP.LINE (10,20,1,0)"}},
      {"!|L0A0K\r\n0U14|H", {"RIP.LINE (10,20,0,0)", "RIP.HOME"}},
      {"!|L0A0K\n0U14|H", {"RIP.LINE (10,20,0,0)", "RIP.HOME"}},
      {"!|L0A0K\r0U14|H", {"RIP.LINE (10,20,0,0)", "RIP.HOME"}},
      {"!|L|H", {"RIP.LINE (0,0,0,0)", "RIP.HOME"}},
      {"!|Q01|H", {"RIP.SET.PALETTE (1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0)", "RIP.HOME"}},
  });
}

// A backslash with its line end vanishes wherever a parameter byte is expected, so 0, break, U
// still reads as 0U = 30. A bar straight after a continuation still ends the parameters.
TEST(DecodeRip, ContinuationsAreRemovedFromEveryKindOfParameter) {
  expectListings({
      // Between numbers and inside one, with each kind of line end.
      {"!|L0A0\\\r\nK0U14", {"RIP.LINE (10,20,30,40)"}},
      {"!|L0A0K0\\\r\nU14", {"RIP.LINE (10,20,30,40)"}},
      {"!|L0A0K0\\\nU14", {"RIP.LINE (10,20,30,40)"}},
      {"!|L0A0K0\\\rU14", {"RIP.LINE (10,20,30,40)"}},
      {"!|L0\\\r\n\\\nA0K0U14", {"RIP.LINE (10,20,30,40)"}},
      {"!|L0A\\\r\n|H", {"RIP.LINE (10,0,0,0)", "RIP.HOME"}},
      {"!|L0A\\\r\n", {"RIP.LINE (10,0,0,0)"}},
      // Raw characters and RIP.MOUSE's five characters.
      {"!|1W\\\r\nXabc", {"RIP.WRITE.ICON X,abc"}},
      {"!|w0A0K0U14\\\n12", {"RIP.TEXT.WINDOW (10,20,30,40,1,2)"}},
      {"!|w0A0K0U141\\\r2", {"RIP.TEXT.WINDOW (10,20,30,40,1,2)"}},
      {"!|1M010A0K0U1412AB\\\r\nCDEtext", {"RIP.MOUSE (1,10,20,30,40,1,2,ABCDE)text"}},
      // Polygon counts and points.
      {"!|p0\\\r\n20A0K0U14", {"RIP.FILLED.POLYGON (2,10,20,30,40)"}},
      {"!|l020A0\\\r\nK0U14|H", {"RIP.POLYLINE (2,10,20,30,40)", "RIP.HOME"}},
      {"!|P020A0K0U1\\\n4|H", {"RIP.POLYGON (2,10,20,30,40)", "RIP.HOME"}},
  });
}

TEST(DecodeRip, ABackslashWithoutALineEndIsAParameterByte) {
  expectListings({
      {"!|c\\A", {"RIP.COLOR (1306)"}},
      {"!|c\\|H", {"RIP.COLOR (36)", "RIP.HOME"}},
      {"!|1W\\|H", {"RIP.WRITE.ICON \\,", "RIP.HOME"}},
  });
}

// Lower-case letters are not digits either: a0 is 36 * 36 = 1296. Two such bytes make 36 * 36 + 36
// = 1332, the largest number a digit pair can give.
TEST(DecodeRip, BytesOutsideTheDigitsCountAs36) {
  expectListings({
      {"!|c0a", {"RIP.COLOR (36)"}},
      {"!|ca0", {"RIP.COLOR (1296)"}},
      {"!|c a", {"RIP.COLOR (1332)"}},
      {"!|c\xff\x80", {"RIP.COLOR (1332)"}},
      {"!|c\x1B!", {"RIP.COLOR (1332)"}},
  });
}

// Raw characters fall back to the character 0, not to a blank. RIP.MOUSE's five are filled one by
// one on the right, AB000, unlike the blanks on the left that a zero byte causes in the next test.
TEST(DecodeRip, MissingCharactersShowAsZero) {
  expectListings({
      {"!|w0A0K0U14", {"RIP.TEXT.WINDOW (10,20,30,40,0,0)"}},
      {"!|1P0A0K01|H", {"RIP.PUT.IMAGE (10,20,1,0)", "RIP.HOME"}},
      {"!|1D", {"RIP.DEFINE (0,0,0,0,0)"}},
      {"!|1F0AW", {"RIP.FILE.QUERY (10,W,0,0,0)"}},
      {"!|9\x1B"
       "A",
       {"RIP.ENTER.BLOCK.MODE (A,0,0,0,0)"}},
      {"!|1W", {"RIP.WRITE.ICON 0,"}},
      {"!|1W|H", {"RIP.WRITE.ICON 0,", "RIP.HOME"}},
      {"!|1M010A0K0U1412AB", {"RIP.MOUSE (1,10,20,30,40,1,2,AB000)"}},
      {"!|1M010A0K0U1412AB|H", {"RIP.MOUSE (1,10,20,30,40,1,2,AB000)", "RIP.HOME"}},
      {"!|1M01\r\n!|H", {"RIP.MOUSE (1,0,0,0,0,0,0,00000)", "RIP.HOME"}},
  });
}

// All five bytes are consumed even when a zero byte cuts the field short: of A, B, 0, D, E only AB
// is shown, padded to width five, and the text starts after E. With the zero byte first, five
// blanks remain.
TEST(DecodeRip, MouseFieldStopsAtAZeroByteAndIsRightAligned) {
  expectListing("!|1M010A0K0U1412AB\0DEtext"s, {"RIP.MOUSE (1,10,20,30,40,1,2,   AB)text"});
  expectListing("!|1M010A0K0U1412\0BCDE|H"s, {"RIP.MOUSE (1,10,20,30,40,1,2,     )", "RIP.HOME"});
}

// The count alone decides how many pairs are printed; points the input does not supply become 0,0.
// A missing count is 0, and a single digit is taken as it stands.
TEST(DecodeRip, PolygonsPrintAsManyPointsAsTheirCountSays) {
  expectListings({
      {"!|P00|H", {"RIP.POLYGON (0)", "RIP.HOME"}},
      {"!|p020A0K|H", {"RIP.FILLED.POLYGON (2,10,20,0,0)", "RIP.HOME"}},
      {"!|p02\r\n0A0K0U14", {"RIP.FILLED.POLYGON (2,0,0,0,0)"}},
      {"!|l", {"RIP.POLYLINE (0)"}},
      {"!|l1", {"RIP.POLYLINE (1,0,0)"}},
      {"!|l030A0K0U", {"RIP.POLYLINE (3,10,20,30,0,0,0)"}},
  });
  // A count from bytes outside the digits is still honoured in full.
  std::string many = "RIP.POLYGON (1332";
  // Two blanks make the count 1332, and each point adds two zeros, so five bytes of input must
  // yield a line of 5346 characters.
  for (int i = 0; i < 1332; ++i)
    many += ",0,0";
  expectListing("!|P  |H", {many + ")", "RIP.HOME"});
}

TEST(DecodeRip, TextTailsKeepEscapesAndFollowContinuations) {
  expectListings({
      {"!|TA\\|B|H", {"RIP.TEXT A\\|B", "RIP.HOME"}},
      {"!|TA\\!B", {"RIP.TEXT A\\!B"}},
      {"!|TA\\\\|H", {"RIP.TEXT A\\\\", "RIP.HOME"}},
      {"!|Tab\\\r\ncd|H", {"RIP.TEXT abcd", "RIP.HOME"}},
      {"!|Tab\\\ncd|H", {"RIP.TEXT abcd", "RIP.HOME"}},
      {"!|Tab\\\rcd|H", {"RIP.TEXT abcd", "RIP.HOME"}},
      {"!|@0A0KOne \\\r\n\\|two\\\\\r\n!|H", {"RIP.TEXTXY (10,20),One \\|two\\\\", "RIP.HOME"}},
  });
}

// Just the one CR directly before the LF is dropped, so a, CR, CR, LF keeps a CR. A CR elsewhere
// belongs to the text, whereas among parameters it ends them.
TEST(DecodeRip, TextTailsEndAtABarOrALineFeedWithoutTheirCarriageReturn) {
  expectListings({
      {"!|T|H", {"RIP.TEXT ", "RIP.HOME"}},
      {"!|Tabc\r\n!|H", {"RIP.TEXT abc", "RIP.HOME"}},
      {"!|Tabc\n!|H", {"RIP.TEXT abc", "RIP.HOME"}},
      {"!|Ta\rb|H", {"RIP.TEXT a\rb", "RIP.HOME"}},
      {"!|Tab\r|H", {"RIP.TEXT ab\r", "RIP.HOME"}},
      {"!|Ta\r\r\n!|H", {"RIP.TEXT a\r", "RIP.HOME"}},
      {"!|T \x01\x1B\xfe z |H", {"RIP.TEXT  \x01\x1B\xfe z ", "RIP.HOME"}},
      {"!|@0A0K\r\n!|H", {"RIP.TEXTXY (10,20),", "RIP.HOME"}},
      // Cut off by the end of the input: as far as it goes, and the line is closed.
      {"!|Tabc", {"RIP.TEXT abc"}},
      {"!|Tabc\\", {"RIP.TEXT abc\\"}},
      {"!|1U0A0K0U1402AB<>O", {"RIP.BUTTON (10,20,30,40,2,A,B)<>O"}},
  });
}

// Case and prefix both count: e is RIP.ERASE.WINDOW, but 1e is unknown and echoed.
TEST(DecodeRip, CodesAreComparedExactly) {
  expectListings({
      {"!|L0A0K0U14|l010A0K", {"RIP.LINE (10,20,30,40)", "RIP.POLYLINE (1,10,20)"}},
      {"!|e|E|1tX|1T0A0K0U1401",
       {"RIP.ERASE.WINDOW", "RIP.ERASE.VIEW", "RIP.REGION.TEXT X,",
        "RIP.BEGIN.TEXT (10,20,30,40,1)"}},
      {"!|1e|1t|h", {"e", "RIP.REGION.TEXT 0,", "h"}},
  });
}

TEST(DecodeRip, StopsReadingOnceTheOutputHasFailed) {
  std::string rip;
  // Each command is 10 bytes, 2,000,000 in all, so that the output has to be drained long before
  // the input runs out.
  for (int i = 0; i < 200000; ++i)
    rip += "|L0A0K0U14";
  MemorySource input(rip);
  test::FailingSink output;
  decodeRip(input, output);
  EXPECT_TRUE(output.failed());
  // A single drain shows that nothing more was sent after the first failure.
  EXPECT_EQ(output.drains, 1);
  // Reading ahead is allowed, but fewer than 1,000,000 bytes may be consumed; a decoder that
  // ignored the failure would reach the end.
  EXPECT_LT(input.position(), rip.size() / 2);
}

}  // namespace
}  // namespace vex
