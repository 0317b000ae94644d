// vexpack's conversion in memory: listing text in, RIPscrip bytes out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "conversion.hpp"
#include "vex/catalogue.hpp"

namespace vex {
namespace {

using namespace std::string_literals;
using test::encode;

// The same listing handed over `window` bytes at a time by an input that cannot seek.
std::string encodeTrickling(std::string_view listing, std::size_t window) {
  // The window size must not change the result, so a difference from encode() points at state lost
  // between two refills.
  return test::convertInWindows(encodeListing, listing, window);
}

// A count of 0 gives an empty string.
std::string times(int count, const std::string& text) {
  std::string out;
  for (int i = 0; i < count; ++i)
    out += text;
  return out;
}

// Both strings are std::string so that a case can hold zero bytes. rip is compared byte for byte,
// line ends included.
struct Case {
  const char* what;
  std::string listing;
  std::string rip;
};

// Every case must come out the same however the input is cut into buffers.
void expectEncodes(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(encode(c.listing), c.rip);
    // Pieces of 1 cut each keyword and number, 3 and 7 cut them at shifting places, and 64 takes
    // most short listings whole.
    for (const std::size_t piece : {1u, 3u, 7u, 64u})
      EXPECT_EQ(encodeTrickling(c.listing, piece), c.rip) << "read " << piece << " bytes at a time";
  }
}

const std::string kLine = "RIP.LINE (10,20,30,40)\r\n";
// The columns are '|', the code letter and four two-digit base-36 numbers: 1+1+8 = 10. The
// line-breaking cases count with this width, so a change here shifts their sums.
const std::string kLineRip = "|L0A0K0U14";  // 10 columns

// The '!' is written even when there is no command to follow it, and no line end is added after
// it.
TEST(Encoder, EmptyOrBlankInputOpensOneRipLine) {
  expectEncodes({
      {"empty", "", "!"},
      {"white space only", " \t\r\n\v\f\r\n", "!"},
  });
}

// White space of any kind separates commands, so several may share a listing line. None of these
// codes takes a number, and they follow each other without a separator.
TEST(Encoder, CommandsWithoutParameters) {
  expectEncodes({
      {"all eight on one line",
       "RIP.RESET.WINDOWS RIP.NO.MORE RIP.ERASE.EOL RIP.END.TEXT RIP.HOME "
       "RIP.KILL.MOUSE.FIELDS RIP.ERASE.WINDOW RIP.ERASE.VIEW",
       "!|*|#|>|1E|H|1K|e|E"},
  });
}

// Numbers are read in pieces that share the same slots, two at a time for RIP.LINE. In "(10
// ,20,30,40)" the first piece stores 10 and stops at the blank, leaving 0 in the second slot; the
// next piece reads nothing and writes 10,0 again. The unread rest then goes out as a word with CR
// LF. A one-digit field keeps the low base-36 digit, so 37 = 1*36+1 shows 1.
TEST(Encoder, FixedGroups) {
  expectEncodes({
      {"line", kLine, "!"s + kLineRip},
      {"no line end after the last line", "RIP.LINE (10,20,30,40)", "!"s + kLineRip},
      {"white space before numbers", "RIP.LINE ( 10, 20,\t30,\r\n40)", "!"s + kLineRip},
      {"parameters on the next line", "RIP.LINE\r\n\r\n(10,20,30,40)", "!"s + kLineRip},
      {"blank before a comma stops the piece; the rest is a word", "RIP.LINE (10 ,20,30,40)\r\n",
       "!|L0A000A00,20,30,40)\r\n"},
      {"blank before ')' stops the piece", "RIP.COLOR ( 7 )", "!|c07)\r\n"},
      {"three numbers in two pieces", "RIP.FILL (100,200,15)", "!|F2S5K0F"},
      {"one-digit fields", "RIP.TEXT.WINDOW (0,0,639,349,1,2)", "!|w0000HR9P12"},
      {"one-digit field of 37 shows 1", "RIP.PUT.IMAGE (1,2,3,37)", "!|1P0102031"},
      {"get image", "RIP.GET.IMAGE (1,2,3,4,5)", "!|1C010203045"},
      {"sixteen numbers", "RIP.SET.PALETTE (0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15)",
       "!|Q000102030405060708090A0B0C0D0E0F"},
      {"bezier", "RIP.BEZIER (1,2,3,4,5,6,7,8,9)", "!|Z010203040506070809"},
      {"a missing number repeats the slots of the piece before",
       "RIP.BUTTON.STYLE (1,2,3,4,,6,7,8,9,10,11,12,13,14,15,16,17,18)",
       "!|1B01020304"s + times(7, "0304") + ",6,7,8,9,10,11,12,13,14,15,16,17,18)\r\n"},
  });
}

// A number is first reduced to a signed 16-bit value and then clamped to 0..1295. 66236-65536 and
// -64836+65536 both give 700 = 19*36+16, which is JG. The long numbers do not fit in 64 bits, so
// the reduction has to happen while the digits are read. A one-digit field is clamped as well:
// 1300 becomes 1295, or ZZ, and its last digit is Z.
TEST(Encoder, NumbersAreSixteenBitAndClampedToTheMegaNumRange) {
  expectEncodes({
      {"plain", "RIP.COLOR (700)", "!|cJG"},
      {"plus sign", "RIP.COLOR (+700)", "!|cJG"},
      {"leading zeros", "RIP.COLOR (00000000000000000000000700)", "!|cJG"},
      {"modulo 65536", "RIP.COLOR (66236)", "!|cJG"},
      {"negative modulo 65536", "RIP.COLOR (-64836)", "!|cJG"},
      {"modulo 65536 past 64 bits", "RIP.COLOR (65536000000000000000700)", "!|cJG"},
      {"negative past 64 bits", "RIP.COLOR (-65535999999999999999300)", "!|cJG"},
      {"above 1295", "RIP.COLOR (1296)", "!|cZZ"},
      {"largest", "RIP.COLOR (32767)", "!|cZZ"},
      {"negative", "RIP.COLOR (-1)", "!|c00"},
      {"smallest", "RIP.COLOR (-32768)", "!|c00"},
      {"one-digit fields: negative 0, above 1295 Z", "RIP.TEXT.WINDOW (0,0,0,0,-5,1300)",
       "!|w000000000Z"},
  });
}

// The slots outlive a command. RIP.LINE (1,2,3,4) leaves 3 and 4 from its last piece, so a
// RIP.COLOR that reads no number writes 03. The "(" and a lone sign are consumed even then, and
// the output goes on with "x)". RIP.TRANSLATE must use storage of its own, or its 0 would show up
// in the colour.
TEST(Encoder, SlotsKeepTheirValuesWhenAReadStops) {
  expectEncodes({
      {"slots start at 0", "RIP.LINE (x", "!|L00000000x\r\n"},
      {"a letter leaves the earlier value", "RIP.LINE (1,2,3,4)\r\nRIP.COLOR (x)\r\n",
       "!|L01020304|c03x)\r\n"},
      {"a lone sign is used up", "RIP.COLOR (7)\r\nRIP.COLOR (-x)\r\n", "!|c07|c07x)\r\n"},
      {"translations do not touch the slots",
       "RIP.LINE (1,2,3,4)\r\nRIP.TRANSLATE (0,0)\r\nRIP.COLOR (x)", "!|L01020304|c03x)\r\n"},
  });
}

// One comma between the parameters and the text is optional and dropped; a second one is text.
// Blanks before a text are skipped, those after it kept. A text ends at CR or LF, so def after a
// CR is read as a word of its own. Some expected strings are split after \x1b because a hex escape
// would take the following digits too.
TEST(Encoder, TextTails) {
  expectEncodes({
      {"textxy", "RIP.TEXTXY (10,20),Hello\r\n", "!|@0A0KHello"},
      {"textxy without its comma", "RIP.TEXTXY (10,20)Hello\r\n", "!|@0A0KHello"},
      {"textxy with two commas", "RIP.TEXTXY (10,20),,Hello\r\n", "!|@0A0K,Hello"},
      {"button as vexlist writes it", "RIP.BUTTON (1,2,3,4,5,6,7)OK\r\n", "!|1U010203040567OK"},
      {"button with a comma", "RIP.BUTTON (1,2,3,4,5,6,7),OK\r\n", "!|1U010203040567OK"},
      {"define", "RIP.DEFINE (1,2,3,4,5)abc\r\n", "!|1D12345abc"},
      {"query", "RIP.QUERY (1,2,3,4)text\r\n",
       "!|1\x1b"
       "1234text"},
      {"enter block mode", "RIP.ENTER.BLOCK.MODE (1,2,3,4,5)name\r\n",
       "!|9\x1b"
       "12030405name"},
      {"file query", "RIP.FILE.QUERY (1,2,3)x\r\n", "!|1F010203x"},
      {"file query as vexlist writes it", "RIP.FILE.QUERY (1,2,3,4,5)x\r\n", "!|1F010203,4,5)x"},
      {"read scene", "RIP.READ.SCENE (1,2,3,4)file\r\n", "!|1R01020304file"},
      {"load icon", "RIP.LOAD.ICON (10,20,1,2,3)file\r\n", "!|1I0A0K01203file"},
      {"write icon", "RIP.WRITE.ICON 5,file.icn\r\n", "!|1W5file.icn"},
      {"region text", "RIP.REGION.TEXT 1,Hello\r\n", "!|1t1Hello"},
      {"a letter item is that letter", "RIP.WRITE.ICON A,file.icn\r\n", "!|1WAfile.icn"},
      {"text keeps trailing blanks", "RIP.TEXT    Hello  \r\n", "!|THello  "},
      {"a line feed ends a text", "RIP.TEXT abc\nRIP.HOME\n", "!|Tabc|H"},
      {"a carriage return ends a text", "RIP.TEXT abc\rdef\r\n", "!|Tabcdef\r\n"},
      {"the last text is kept without a line end", "RIP.TEXTXY (1,2)abc", "!|@0102abc"},
      {"zero bytes are text", "RIP.TEXT a\0b\r\n"s, "!|Ta\0b"s},
  });
}

// A text ends with its command's line, so an empty one takes nothing from the
// lines after it; parameters may still stand on later lines.
TEST(Encoder, EmptyTextEndsWithItsLine) {
  // Fields that were not read take what their slots hold, here still 0: RIP.WRITE.ICON alone gives
  // 1W0, and RIP.BUTTON (1,2, is filled up with zeros. The search for parameters may cross line
  // ends, but once it has found no text on the command's line, "Hello" further down is an ordinary
  // word.
  expectEncodes({
      {"text alone", "RIP.TEXT\r\nRIP.HOME", "!|T|H"},
      {"blanks after the keyword", "RIP.TEXT \t \r\nRIP.HOME\r\n", "!|T|H"},
      {"line feeds alone", "RIP.TEXT\nRIP.HOME\n", "!|T|H"},
      {"blank lines after it are no text", "RIP.TEXT\r\n\r\n  \r\nHello\r\nRIP.HOME",
       "!|THello\r\n!|H"},
      {"raw bytes after it stay raw", "RIP.TEXT \r\nRIP.RAW hi\\r\\n\r\nRIP.HOME",
       "!|T\r\nhi\r\n!|H"},
      {"after a complete pattern", "RIP.TEXTXY (1,2),\r\nRIP.HOME", "!|@0102|H"},
      {"no parameters at all", "RIP.WRITE.ICON\r\nRIP.HOME", "!|1W0|H"},
      {"parameters that stop at the line end", "RIP.BUTTON (1,2,\r\nRIP.HOME",
       "!|1U010200000000|H"},

      {"parameters on the next line keep their text", "RIP.TEXTXY\r\n(1,2),Hi\r\nRIP.HOME",
       "!|@0102Hi|H"},
      {"a text after a number on the next line", "RIP.REGION.TEXT\r\n 1,Hi", "!|1t1Hi"},
  });
}

// The string field is five characters wide. A shorter one is padded with blanks on the left, and
// from "ab)cdef" it takes "ab)cd" and leaves "ef" as the text. When the ')' comes where a comma
// should stand, no string is read; the field then shows the first five characters of the keyword,
// RIP.M, and the text starts at the ')'.
TEST(Encoder, MouseStringField) {
  expectEncodes({
      {"five characters", "RIP.MOUSE (1,2,3,4,5,6,7,ABCDE)go\r\n", "!|1M010203040567ABCDEgo"},
      {"blanks before the string are skipped", "RIP.MOUSE (1,2,3,4,5,6,7,   ABCDE)go\r\n",
       "!|1M010203040567ABCDEgo"},
      {"a short string is right-aligned", "RIP.MOUSE (1,2,3,4,5,6,7,ab\r\n",
       "!|1M010203040567   ab"},
      {"at most five characters, ')' included", "RIP.MOUSE (1,2,3,4,5,6,7,ab)cdef\r\n",
       "!|1M010203040567ab)cdef"},
      {"unread string is the keyword cut to five", "RIP.MOUSE (1,2,3,4,5,6,7)go\r\n",
       "!|1M010203040567RIP.M)go"},
  });
}

// The last point is read by a piece that also takes the ')', the earlier ones by a piece that
// wants a comma after them. In "(2,1,2)" the first point therefore stops before the ')', the
// second reads nothing and repeats 1,2, and the ')' is left as a word. A count of 0 or less writes
// 00 and no points, and its ')' is consumed.
TEST(Encoder, PointLists) {
  expectEncodes({
      {"polygon", "RIP.POLYGON (3,0,0,100,0,50,80)", "!|P0300002S001E28"},
      {"one point reads the closing piece only", "RIP.POLYLINE (1,5,6)", "!|l010506"},
      {"blanks before numbers", "RIP.FILLED.POLYGON (2, 1,2,\r\n 3,4)", "!|p0201020304"},
      {"count 0 takes its ')'", "RIP.POLYGON (0)\r\nRIP.HOME", "!|P00|H"},
      {"negative count", "RIP.POLYGON (-2)\r\n", "!|P00"},
      {"an empty list ends at its ')' after a comma", "RIP.POLYGON (0,)\r\nRIP.HOME", "!|P00|H"},
      {"an empty list ends at a bare ')'", "RIP.POLYGON )\r\nRIP.HOME", "!|P00|H"},
      {"blanks before the ')' of an empty list", "RIP.POLYLINE ( )", "!|l00"},
      {"missing point repeats the slots", "RIP.POLYLINE (2,1,2)", "!|l0201020102)\r\n"},
  });
}

// Open translations add up: (10,0) and (5,5) move 0,0 to 15,5, which is 0F05, and closing the
// inner one leaves 0A00. The sum wraps to 16 bits before it is clamped, so 32767+32767 becomes -2
// and is written as 00. RIP.TRANSLATE (3) sets dx alone and keeps dy 20 from the translation
// before, even though that one is closed.
TEST(Encoder, TranslationStack) {
  expectEncodes({
      {"one translation", "RIP.TRANSLATE (5,7)\r\n" + kLine, "!|L0F0R0Z1B"},
      {"line moved", "RIP.TRANSLATE (10,20)\r\nRIP.LINE (0,0,5,5)", "!|L0A0K0F0P"},
      {"nested and closed one by one",
       "RIP.TRANSLATE (10,0)\r\nRIP.TRANSLATE (5,5)\r\nRIP.PIXEL (0,0)\r\nRIP.TRANSOFF\r\n"
       "RIP.PIXEL (0,0)\r\nRIP.TRANSOFF\r\nRIP.PIXEL (0,0)",
       "!|X0F05|X0A00|X0000"},
      {"transoff with nothing open", "RIP.TRANSOFF\r\nRIP.TRANSLATE (1,1)\r\nRIP.PIXEL (0,0)",
       "!|X0101"},
      {"offsets left open at the end", "RIP.TRANSLATE (1,1)\r\nRIP.TRANSLATE (1,1)", "!"},
      {"negative offsets clamp at the edge", "RIP.TRANSLATE (-10,0)\r\nRIP.PIXEL (15,1295)",
       "!|X05ZZ"},
      {"sums wrap at 16 bits", "RIP.TRANSLATE (32767,0)\r\nRIP.PIXEL (32767,0)", "!|X0000"},
      {"one integer keeps the last dy",
       "RIP.TRANSLATE (10,20)\r\nRIP.TRANSOFF\r\n"
       "RIP.TRANSLATE (3)\r\nRIP.PIXEL (0,0)",
       "!)\r\n!|X030K"},
      {"bezier: four points moved, not the ninth field",
       "RIP.TRANSLATE (1,2)\r\nRIP.BEZIER (0,0,0,0,0,0,0,0,5)", "!|Z010201020102010205"},
      {"mouse: first field not moved", "RIP.TRANSLATE (1,2)\r\nRIP.MOUSE (0,0,0,0,0,0,0,ABCDE)",
       "!|1M000102010200ABCDE"},
      {"copy region: last two not moved", "RIP.TRANSLATE (1,2)\r\nRIP.COPY.REGION (0,0,0,0,0,0)",
       "!|1G010201020000"},
      {"filled oval: radii not moved", "RIP.TRANSLATE (1,2)\r\nRIP.FILLED.OVAL (0,0,0,0)",
       "!|o01020000"},
      {"point list: points moved, not the count", "RIP.TRANSLATE (1,2)\r\nRIP.POLYGON (2,0,0,3,3)",
       "!|P0201020405"},
      {"textxy moved", "RIP.TRANSLATE (1,2)\r\nRIP.TEXTXY (0,0),hi", "!|@0102hi"},
      {"words after transoff", "RIP.TRANSOFF foo", "!foo\r\n"},
      {"writes nothing and charges no column",
       times(7, kLine) + "RIP.TRANSLATE (0,0)\r\nRIP.TRANSOFF\r\n" + kLine,
       "!"s + times(7, kLineRip) + "\r\n!"s + kLineRip},
  });
}

TEST(Encoder, AMillionNestedTranslations) {
  const int depth = 1000000;
  std::string listing = times(depth, "RIP.TRANSLATE (1,0)\n") + "RIP.PIXEL (0,0)\n";
  // Ten translations stay open, so the second pixel lands on 10, written 0A. This holds only if
  // closing brings back the exact earlier sums, although they wrapped many times on the way up.
  listing += times(depth - 10, "RIP.TRANSOFF\n") + "RIP.PIXEL (0,0)\n";
  // 1000000 wraps to 16960, which is off the scale; ten open translations remain.
  EXPECT_EQ(encode(listing), "!|XZZ00|X0A00");
}

// A command fits if the column plus its width is at most 76, with column 1 right after '!'. Seven
// lines end at 1+7*10 = 71, and the eighth would need 81. The width charged is not quite the
// length written: a text counts one more, so |THello charges 8, and |P with three points charges
// 14 for its 16 bytes. In the five-letter case 61+8+6 = 75, so RIP.HOME with 2 needs 77 and
// breaks.
TEST(Encoder, LineBreaking) {
  const std::string copyRegion = "RIP.COPY.REGION (0,0,0,0,0,0)\r\n";  // 15 columns
  const std::string copyRegionRip = "|1G000000000000";
  const std::string pixel = "RIP.PIXEL (0,0)\r\n";  // 6 columns
  const std::string pixelRip = "|X0000";
  const std::string wide(80, 'w');
  expectEncodes({
      {"seven lines fill the first line to 71, the eighth breaks", times(8, kLine),
       "!"s + times(7, kLineRip) + "\r\n!"s + kLineRip},
      {"at column 66 a width of 10 fits, then the next command breaks",
       times(5, kLine) + copyRegion + kLine + "RIP.COLOR (1)",
       "!"s + times(5, kLineRip) + copyRegionRip + kLineRip + "\r\n!|c01"},
      {"at column 66 a width of 11 breaks and leaves column 11",
       times(5, kLine) + copyRegion + "RIP.TEXTXY (0,0)abcd\r\n"s + times(6, kLine) +
           "RIP.TEXT ab\r\nRIP.HOME",
       "!"s + times(5, kLineRip) + copyRegionRip + "\r\n!|@0000abcd"s + times(6, kLineRip) +
           "|Tab\r\n!|H"},
      {"a five-letter text charges 8", times(6, kLine) + "RIP.TEXT Hello\r\n" + pixel + "RIP.HOME",
       "!"s + times(6, kLineRip) + "|THello" + pixelRip + "\r\n!|H"},
      {"three points charge 14", times(6, kLine) + "RIP.POLYGON (3,0,0,0,0,0,0)\r\nRIP.HOME",
       "!"s + times(6, kLineRip) + "|P03000000000000\r\n!|H"},
      {"a first command wider than 75 leaves the first line empty",
       "RIP.TEXT "s + wide + "\r\nRIP.HOME", "!\r\n!|T"s + wide + "\r\n!|H"},
  });
}

// The two lengths lie on either side of 64 KiB, which is 65536 bytes, and encode() and
// encodeTrickling() stand for an input that can go back and one that cannot. Each text is wider
// than a RIP line, so it goes on a fresh one and leaves the line before it as it was. A text cut
// off by the end of the input gets no line end.
TEST(Encoder, TextsOfAnyLength) {
  // Past 64 KiB the text is counted in the input and copied from there, or held
  // whole when the input cannot seek back.
  for (const std::size_t length : {40000u, 200000u}) {
    const std::string text(length, 't');
    const std::string listing = "RIP.HOME\r\nRIP.TEXT "s + text + "\r\nRIP.HOME";
    const std::string rip = "!|H\r\n!|T"s + text + "\r\n!|H";
    EXPECT_EQ(encode(listing), rip) << length;
    EXPECT_EQ(encodeTrickling(listing, 64), rip) << length;
    const std::string lastLine = "RIP.TEXTXY (1,2)"s + text;
    EXPECT_EQ(encode(lastLine), "!\r\n!|@0102"s + text) << length;
    EXPECT_EQ(encodeTrickling(lastLine, 64), "!\r\n!|@0102"s + text) << length;
  }
}

// A keyword has to match the whole word up to the next white space: RIP.TEXTXYZ is not cut to
// RIP.TEXTXY, nor the long word to RIP.LINE. A word goes out with CR LF and closes the RIP line,
// and the next command opens another. That command is written there without a width check, which
// is why the wide text does not leave an empty "!" line first.
TEST(Encoder, UnrecognisedWords) {
  const std::string wide(80, 'w');
  const std::string longWord = "RIP.LINE" + std::string(300, 'L') + "\0z"s;
  expectEncodes({
      {"the next command opens a RIP line", "RIP.HOME\r\nfoo\r\nRIP.HOME\r\n", "!|Hfoo\r\n!|H"},
      {"a first unrecognised word follows the first '!'", "foo bar\r\nRIP.HOME",
       "!foo\r\nbar\r\n!|H"},
      {"a wide command stands on the line it opens", "foo\r\nRIP.TEXT "s + wide + "\r\nRIP.HOME",
       "!foo\r\n!|T"s + wide + "\r\n!|H"},
      {"the line after a word counts from its '!'", "foo\r\n"s + times(8, kLine),
       "!foo\r\n!"s + times(7, kLineRip) + "\r\n!"s + kLineRip},
      {"lower case is no keyword", "rip.line (1,2,3,4)", "!rip.line\r\n(1,2,3,4)\r\n"},
      {"glued to its parenthesis", "RIP.LINE(1,2,3,4)", "!RIP.LINE(1,2,3,4)\r\n"},
      {"longer than a keyword", "RIP.TEXTXYZ RIP.TEXT", "!RIP.TEXTXYZ\r\n!|T"},
      {"any length, zero bytes included", longWord + "\r\nRIP.HOME", "!"s + longWord + "\r\n!|H"},
  });
}

// How a RIP line opens depends on the last raw byte: after CR or LF it is '!', after any other
// byte ^A, which the decoder accepts in the middle of a line. The very first '!' waits for the
// first word, so that RIP.RAW can put its bytes at the start of the output. Raw bytes with nothing
// after them get no '!' at all, but a RIP.RAW without bytes counts as an empty listing.
TEST(Encoder, RawText) {
  expectEncodes({
      {"a listing that begins with raw text begins with its bytes",
       "RIP.RAW Hello\\r\\n\r\nRIP.HOME\r\n", "Hello\r\n!|H"},
      {"raw text ends the open RIP line first", "RIP.HOME\r\nRIP.RAW Bye\\r\\n\r\nRIP.COLOR (1)",
       "!|H\r\nBye\r\n!|c01"},
      {"after text that did not end its line, ^A opens the RIP line",
       "RIP.RAW Press\\x20\r\nRIP.HOME\r\nRIP.RAW more\\n", "Press \x01|H\r\nmore\n"},
      {"after a lone CR too, '!' opens the RIP line, as at the start of a line",
       "RIP.RAW \\r\r\nRIP.HOME\r\nRIP.RAW a\\r\r\nRIP.COLOR (1)", "\r!|H\r\na\r!|c01"},
      {"line feeds go out as they are", "RIP.RAW a\\nb\\r\\r\\n\r\nRIP.HOME", "a\nb\r\r\n!|H"},
      {"every escape, and what is none", "RIP.RAW \\e[1;33m\\x00\\\\\\t\\x7f\\q\\x4G\\\r\n",
       "\x1B[1;33m\0\\\t\x7F\\q\\x4G\\"s},
      {"blanks after the keyword are skipped", "RIP.RAW \t  ab \\x20\r\n", "ab  "},
      {"alone on its line it writes nothing", "RIP.HOME\r\nRIP.RAW\r\nRIP.COLOR (1)", "!|H|c01"},
      {"alone it takes nothing from the next line", "RIP.RAW\r\nRIP.HOME", "!|H"},
      {"an empty listing still opens a RIP line", "RIP.RAW\r\n", "!"},
      {"raw text alone", "RIP.RAW abc", "abc"},
      {"at the end", "RIP.HOME\r\nRIP.RAW \\x1ASAUCE00", "!|H\r\n\x1ASAUCE00"},
      {"a listing with LF line ends", "RIP.RAW a\\r\\n\nRIP.HOME\nRIP.RAW b\n", "a\r\n!|H\r\nb"},
      {"the '!' is written once the first word is not RIP.RAW", "RIP.TRANSLATE (1,1)\r\nRIP.RAW x",
       "!\r\nx"},
      {"a new RIP line starts at column 1 after raw text", "RIP.RAW x\\n\r\n" + times(8, kLine),
       "x\n!"s + times(7, kLineRip) + "\r\n!"s + kLineRip},
  });
}

// The escapes are turned back into bytes, so \\| in the listing becomes \| in the output and that
// bar stays part of the command. The column rule is the usual one, with no extra column charged as
// for a text: 71+5 = 76 fits, 71+6 = 77 does not.
TEST(Encoder, UnknownCommands) {
  expectEncodes({
      {"alone", "RIP.UNKNOWN |$SAVEALL$", "!|$SAVEALL$"},
      {"between known ones", "RIP.HOME\r\nRIP.UNKNOWN |1Zab\\\\|c\r\nRIP.COLOR (1)",
       "!|H|1Zab\\|c|c01"},
      {"escapes, line feeds as they are", "RIP.UNKNOWN |Ja\\\\\\r\\nb\\x20\r\nRIP.HOME",
       "!|Ja\\\r\nb |H"},
      {"empty, it writes nothing", "RIP.UNKNOWN\r\nRIP.HOME", "!|H"},
      {"its length is reserved on the RIP line: 5 bytes fit at column 71",
       times(7, kLine) + "RIP.UNKNOWN |Jabc", "!"s + times(7, kLineRip) + "|Jabc"},
      {"6 bytes do not", times(7, kLine) + "RIP.UNKNOWN |Jabcd",
       "!"s + times(7, kLineRip) + "\r\n!|Jabcd"},
  });
  // Past 64 KiB it is measured in the input and copied from there, or held
  // whole when the input cannot seek back.
  const std::string bytes(200000, 'u');
  // The \t stands at the very end, beyond the first 64 KiB, so the test also shows that escapes
  // are still converted when the command is too long for the buffer.
  const std::string listing = "RIP.HOME\r\nRIP.UNKNOWN |J" + bytes + "\\t\r\nRIP.HOME";
  const std::string rip = "!|H\r\n!|J" + bytes + "\t\r\n!|H";
  EXPECT_EQ(encode(listing), rip);
  EXPECT_EQ(encodeTrickling(listing, 64), rip);
}

// A byte counts as a character only if the separator follows it directly. That is how ",,,))" can
// give ',' and ')' as the last two fields, while "YZ" stops the reading, leaves both fields at 0
// and becomes text. In RIP.PUT.IMAGE the last field is numeric, so "ab" leaves the 2 that the slot
// held from the first piece. The blank after a final backslash is needed because a backslash right
// before CR LF would join the next line.
TEST(Encoder, CharacterFieldsTakeOneByteOtherThanADigit) {
  expectEncodes({
      {"button flags", "RIP.BUTTON (1,2,3,4,5,Y,N)OK\r\n", "!|1U0102030405YNOK"},
      {"digits are still numbers", "RIP.BUTTON (1,2,3,4,5,37,7)OK\r\n", "!|1U010203040517OK"},
      {"',' and ')' as characters", "RIP.TEXT.WINDOW (0,0,10,10,,,))", "!|w00000A0A,)"},
      {"signs as characters", "RIP.TEXT.WINDOW (0,0,10,10,-,+)", "!|w00000A0A-+"},
      {"a blank as a character", "RIP.DEFINE ( ,a,b,c,d)x\r\n", "!|1D abcdx"},
      {"mouse and query", "RIP.MOUSE (1,2,3,4,5,Y,N,ABCDE)go\r\nRIP.QUERY (a,b,c,d)q",
       "!|1M0102030405YNABCDEgo|1\x1B"
       "abcdq"},
      {"two bytes are no character: read as today", "RIP.BUTTON (1,2,3,4,5,YZ,N)OK",
       "!|1U010203040500YZ,N)OK"},
      {"numeric fields take no character", "RIP.PUT.IMAGE (1,2,3,ab)", "!|1P0102032ab)\r\n"},
      {"a backslash that ends a RIP line is kept from continuing it",
       times(6, kLine) + "RIP.PUT.IMAGE (1,2,3,\\)\r\n" + kLine +
           "RIP.PUT.IMAGE (1,2,3,\\)\r\nRIP.RAW x",
       "!"s + times(6, kLineRip) + "|1P010203\\ \r\n!" + kLineRip + "|1P010203\\ \r\nx"},
      {"not when a text follows it", "RIP.BUTTON (1,2,3,4,5,6,\\)OK\r\nRIP.RAW x",
       "!|1U01020304056\\OK\r\nx"},
  });
}

}  // namespace
}  // namespace vex
