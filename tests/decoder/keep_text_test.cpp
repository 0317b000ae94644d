// vexlist -k: the whole input listed, text between RIP lines as RIP.RAW lines
// and commands of unknown codes as RIP.UNKNOWN lines; and the escapes of the
// text those lines carry.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "conversion.hpp"
#include "vex/decoder.hpp"
#include "vex/raw_text.hpp"

namespace vex {
namespace {

using namespace std::string_literals;

// Each expected line gets CR LF, whatever line ends the input used, so the LF-only cases are
// compared with CR LF too. An empty list gives an empty string, which is what empty input must
// produce.
std::string listing(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines)
    text += line + "\r\n";
  return text;
}

// rip is a std::string because an input may hold a zero byte, which would cut a plain C string
// short. lines leaves out the line ends that listing() adds.
struct Case {
  const char* what;
  std::string rip;
  std::vector<std::string> lines;
};

// The listing must not depend on how the input is buffered.
void expectKept(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string expected = listing(c.lines);
    EXPECT_EQ(test::convert(decodeRipKeepingText, c.rip), expected);
    // Windows this small put a boundary inside marks such as "!|", CR LF or a backslash and the
    // byte it keeps, so the decoder has to carry its state over a refill. The result must equal
    // that of the whole buffer.
    for (const std::size_t window : {1u, 2u, 3u, 7u}) {
      EXPECT_EQ(test::convertInWindows(decodeRipKeepingText, c.rip, window), expected)
          << "in windows of " << window;
    }
  }
}

// An LF closes a raw line and is listed in it as \n, so two input lines give two RIP.RAW lines.
// The line end of a RIP line belongs to that line and is not listed. Two-digit parameters are base
// 36: 0F is 15, 0K is 20 and 14 is 1*36+4 = 40.
TEST(KeepText, RawLinesBeforeBetweenAndAfterRipLines) {
  expectKept({
      {"nothing", "", {}},
      {"text only, CR LF", "Hello\r\nWorld\r\n", {"RIP.RAW Hello\\r\\n", "RIP.RAW World\\r\\n"}},
      {"text only, LF", "Hello\nWorld\n", {"RIP.RAW Hello\\n", "RIP.RAW World\\n"}},
      {"before, between and after, CR LF",
       "Hello\r\n!|H\r\nmiddle\r\n!|c0F\r\nBye\r\n",
       {"RIP.RAW Hello\\r\\n", "RIP.HOME", "RIP.RAW middle\\r\\n", "RIP.COLOR (15)",
        "RIP.RAW Bye\\r\\n"}},
      {"before, between and after, LF",
       "Hello\n!|H\nmiddle\n!|c0F\nBye\n",
       {"RIP.RAW Hello\\n", "RIP.HOME", "RIP.RAW middle\\n", "RIP.COLOR (15)", "RIP.RAW Bye\\n"}},
      {"RIP lines alone leave no raw line",
       "!|H\r\n!|c0F|L0A0K0U14\r\n",
       {"RIP.HOME", "RIP.COLOR (15)", "RIP.LINE (10,20,30,40)"}},
      {"an empty line is raw text", "!|H\r\n\r\n!|H", {"RIP.HOME", "RIP.RAW \\r\\n", "RIP.HOME"}},
      {"a lone CR does not end a raw line", "a\rb\r\n", {"RIP.RAW a\\rb\\r\\n"}},
      {"a line begun any other way is raw",
       " !|H\r\nx!|H\r\n",
       {"RIP.RAW \\x20!|H\\r\\n", "RIP.RAW x!|H\\r\\n"}},
      {"'!' and other text", "!hello\r\n", {"RIP.RAW !hello\\r\\n"}},
      {"'!' and a lone CR", "!\rx\r\n", {"RIP.RAW !\\rx\\r\\n"}},
      {"'!' with nothing after it on its line is an empty RIP line",
       "!\r\n!\n!|H\r\n!",
       {"RIP.HOME"}},
  });
}

// Unlike '!', these bytes need no line start, but they open a RIP line only with a '|' right after
// them. The raw text before it is closed only when a command is listed: in "ab^A|" and then "cd"
// nothing comes between, so abcd is one raw line.
TEST(KeepText, RipLinesStartedByControlAOrBAnywhere) {
  expectKept({
      {"^A in the middle of a text line",
       "Press \x01|H\r\nmore\r\n",
       {"RIP.RAW Press\\x20", "RIP.HOME", "RIP.RAW more\\r\\n"}},
      {"^B likewise", "ab\x02|c0F|H\r\n", {"RIP.RAW ab", "RIP.COLOR (15)", "RIP.HOME"}},
      {"at the start of a line", "\x01|H\r\n", {"RIP.HOME"}},
      {"without '|' they are text", "a\x01z\x02\r\n", {"RIP.RAW a\\x01z\\x02\\r\\n"}},
      {"at the end of the input", "ab\x01", {"RIP.RAW ab\\x01"}},
      {"inside a RIP line a ^A says nothing", "!|H\x01|c0F\r\n", {"RIP.HOME", "RIP.COLOR (15)"}},
      {"text around a RIP line that says nothing stays on one line",
       "ab\x01|\r\ncd\r\n",
       {"RIP.RAW abcd\\r\\n"}},
  });
}

// A client moves to the start of a line at a CR, so "!|" after a lone CR
// begins a RIP line; the CR stays with the raw text before it.
TEST(KeepText, ALoneCrBeginsALineWhereARipLineMayStart) {
  // The lone CR starts a line for "!|" without closing the raw line, so a CR followed by "!x"
  // stays inside one RIP.RAW line. Within an open RIP line the CR is skipped, and the next "!|c0F"
  // still adds its command.
  expectKept({
      {"a screen that starts with a lone CR",
       "\r!|c0F|H\r\n",
       {"RIP.RAW \\r", "RIP.COLOR (15)", "RIP.HOME"}},
      {"after text, and text after the RIP line",
       "Hi\r!|H\r\nBye\r\n",
       {"RIP.RAW Hi\\r", "RIP.HOME", "RIP.RAW Bye\\r\\n"}},
      {"several lone CRs", "a\r\r!|H", {"RIP.RAW a\\r\\r", "RIP.HOME"}},
      {"'!' and a lone CR before a RIP line", "!\r!|H", {"RIP.RAW !\\r", "RIP.HOME"}},
      {"a '!' that starts no RIP line stays text", "a\r!x\r\n", {"RIP.RAW a\\r!x\\r\\n"}},
      {"a RIP line that says nothing leaves one raw line",
       "a\r!|\r\nb\r\n",
       {"RIP.RAW a\\rb\\r\\n"}},
      {"a lone CR at the end", "a\r", {"RIP.RAW a\\r"}},
      {"inside a RIP line a lone CR ends nothing",
       "!|H\r!|c0F\r\n",
       {"RIP.HOME", "RIP.COLOR (15)"}},
  });
}

// An unknown command runs from its '|' to the next '|' that no backslash keeps, or to the line
// end. In |Ja\|b\\|H the first backslash keeps the '|', the next two form a pair, and the last '|'
// therefore starts RIP.HOME. Listing doubles each backslash, so these three become six.
TEST(KeepText, UnknownCommandsAreKeptWhole) {
  expectKept({
      {"alone", "!|$SAVEALL$", {"RIP.UNKNOWN |$SAVEALL$"}},
      {"between known ones",
       "!|H|$SAVEALL$|c0F\r\n",
       {"RIP.HOME", "RIP.UNKNOWN |$SAVEALL$", "RIP.COLOR (15)"}},
      {"up to the line end", "!|Jabc\r\n!|H", {"RIP.UNKNOWN |Jabc", "RIP.HOME"}},
      {"level 1 and 9",
       "!|1Zab|9Acd|1\x1B",
       {"RIP.UNKNOWN |1Zab", "RIP.UNKNOWN |9Acd", "RIP.QUERY (0,0,0,0)"}},
      {"a level digit alone",
       "!|1|9\r\n!|1",
       {"RIP.UNKNOWN |1", "RIP.UNKNOWN |9", "RIP.UNKNOWN |1"}},
      {"a backslash keeps the next byte, '|' included",
       "!|Ja\\|b\\\\|H",
       {"RIP.UNKNOWN |Ja\\\\|b\\\\\\\\", "RIP.HOME"}},
      {"a continued line goes with it",
       "!|Ja\\\r\nb|H\r\n",
       {"RIP.UNKNOWN |Ja\\\\\\r\\nb", "RIP.HOME"}},
      {"a lone CR is part of it", "!|Ja\rb\r\n", {"RIP.UNKNOWN |Ja\\rb"}},
      {"a CR as the code", "!|\rb|H", {"RIP.UNKNOWN |\\rb", "RIP.HOME"}},
      {"cut by the end of the input", "!|Jab\\", {"RIP.UNKNOWN |Jab\\\\"}},
      {"a '|' without a code says nothing", "!||H|\r\n!|H|", {"RIP.HOME", "RIP.HOME"}},
  });
}

// A '|' starts a command only while a RIP line is open. Its line end closes it, so |c0F at the
// start of the next line is text.
TEST(KeepText, CodesInRawTextAreNotDecoded) {
  expectKept({
      {"'|' codes in a text line",
       "say |L0A0K0U14 and |H\r\n",
       {"RIP.RAW say |L0A0K0U14 and |H\\r\\n"}},
      {"a RIP line is over at its line end", "!|H\r\n|c0F\r\n", {"RIP.HOME", "RIP.RAW |c0F\\r\\n"}},
  });
}

// A backslash right before a line end joins the next line, and neither reaches the parameters or
// the text: 0K, the break and 0U14 still read as 20,30,40. Bytes left over after a finished
// command, such as xyz after |H, are dropped.
TEST(KeepText, ContinuationsInsideRipLines) {
  expectKept({
      {"between commands",
       "!|H\\\r\n|c0F\r\nraw\r\n",
       {"RIP.HOME", "RIP.COLOR (15)", "RIP.RAW raw\\r\\n"}},
      {"LF only", "!|H\\\n|c0F\nraw\n", {"RIP.HOME", "RIP.COLOR (15)", "RIP.RAW raw\\n"}},
      {"inside parameters", "!|L0A0K\\\r\n0U14\r\nraw", {"RIP.LINE (10,20,30,40)", "RIP.RAW raw"}},
      {"inside a text", "!|Tab\\\r\ncd\r\nraw", {"RIP.TEXT abcd", "RIP.RAW raw"}},
      {"the line end of the continued line ends the RIP line",
       "!|H\\\r\nxyz\r\n|c0F\r\n",
       {"RIP.HOME", "RIP.RAW |c0F\\r\\n"}},
  });
}

// Numbers the input did not reach are listed as 0, so L0A0K gives 10,20,0,0. The SAUCE case needs
// the s suffix, since its zero byte would otherwise end the string.
TEST(KeepText, TheEndOfTheInputInsideARawRunOrARipLine) {
  expectKept({
      {"raw run", "!|H\r\nabc", {"RIP.HOME", "RIP.RAW abc"}},
      {"parameters", "!|L0A0K", {"RIP.LINE (10,20,0,0)"}},
      {"text", "!|Tab", {"RIP.TEXT ab"}},
      {"a '|' at the very end", "!|H|", {"RIP.HOME"}},
      {"SAUCE record after ^Z",
       "!|H\r\n\x1ASAUCE00Title   \x00\x01"s,
       {"RIP.HOME", "RIP.RAW \\x1ASAUCE00Title   \\x00\\x01"}},
      {"^Z at the end of a RIP line", "!|H\x1A", {"RIP.HOME"}},
      {"^Z after the last line end", "!|H\r\n\x1A", {"RIP.HOME", "RIP.RAW \\x1A"}},
  });
}

// Only the first and the last byte of a raw line have their blank escaped; the blank before the
// final CR LF is neither and stays. Bytes from 0x80 up pass unchanged.
TEST(KeepText, EveryEscape) {
  expectKept({
      {"each kind",
       " a\\b\tc\x1B[0m\x00\x1F\x7F\x80\xFF \r\n"s,
       {"RIP.RAW \\x20a\\\\b\\tc\\e[0m\\x00\\x1F\\x7F\x80\xFF \\r\\n"}},
      {"blanks first and last", "  a b  ", {"RIP.RAW \\x20 a b \\x20"}},
      {"a single blank", " ", {"RIP.RAW \\x20"}},
      {"a blank before the ^A of a RIP line is the last byte",
       "a \x01|H",
       {"RIP.RAW a\\x20", "RIP.HOME"}},
  });
}

// Text tails do not go through the raw escapes: a CR is listed as the byte itself, and a kept bar
// has one backslash, not two.
TEST(KeepText, TextTailsAreListedAsToday) {
  expectKept({
      {"a CR inside a text", "!|Ta\rb|H", {"RIP.TEXT a\rb", "RIP.HOME"}},
      {"escaped bars", "!|TA\\|B|H", {"RIP.TEXT A\\|B", "RIP.HOME"}},
  });
}

TEST(KeepText, StopsReadingOnceTheOutputHasFailed) {
  // The units drive three ways of writing: known commands on one endless RIP line, raw lines, and
  // unknown commands. The single '!' put in front opens the RIP line for the first unit and is
  // plain text before the second.
  for (const std::string& unit : {"|L0A0K0U14"s, "raw text \x1B[0m\r\n"s, "!|$X$\r\n"s}) {
    std::string rip = "!";
    while (rip.size() < 4000000)
      rip += unit;
    MemorySource input(rip);
    test::FailingSink output;
    decodeRipKeepingText(input, output);
    EXPECT_TRUE(output.failed());
    EXPECT_EQ(output.drains, 1);
    // With about 4 MB of input, stopping in the first half shows that the decoder looks at the
    // state of the sink while it reads, not just at the end. The margin leaves room for buffering.
    EXPECT_LT(input.position(), rip.size() / 2) << unit;
  }
}

TEST(RawText, EveryByteEscapesAndComesBack) {
  std::string all;
  // The counter is an int because an unsigned char would wrap to 0 before reaching 256 and the
  // loop would not end.
  for (int byte = 0; byte < 256; ++byte)
    all += static_cast<char>(byte);
  const std::string escaped = escapeRaw(all);
  for (const char c : escaped) {
    // Plain char may be signed, and then bytes from 0x80 up would be negative and fail the test
    // against 0x20.
    const auto byte = static_cast<unsigned char>(c);
    EXPECT_TRUE(byte >= 0x20 && byte != 0x7F) << "byte " << int{byte} << " left as it is";
  }
  EXPECT_EQ(unescapeRaw(escaped), all);
  // The string of all bytes begins with 0x00 and ends with 0xFF, so blanks at both ends need this
  // check of their own.
  EXPECT_EQ(escapeRaw(" \x1B\x7F "), "\\x20\\e\\x7F\\x20");
}

// A broken escape is copied as it stands and does not swallow what follows: \x\n gives \x and a
// line feed. A doubled backslash is taken first, so \\x41 gives the four characters \x41 and not
// A.
TEST(RawText, WhatIsNoEscapeStandsAsWritten) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"\\q", "\\q"},       {"\\x", "\\x"},      {"\\x4", "\\x4"},      {"\\x4G", "\\x4G"},
      {"\\xG4", "\\xG4"},   {"a\\", "a\\"},      {"\\x1b", "\x1B"},     {"\\x41\\x", "A\\x"},
      {"\\\\x41", "\\x41"}, {"\\x\\n", "\\x\n"}, {"\\x4\\t", "\\x4\t"}, {"\\e\\r\\n", "\x1B\r\n"},
  };
  for (const auto& [text, bytes] : cases)
    EXPECT_EQ(unescapeRaw(text), bytes) << text;
}

TEST(RawText, PiecesOfAnySizeGiveTheSameResult) {
  const std::string bytes = "  \\\x1B\x01x \t\r\n\xFF  ";
  const std::string text = "\\x20 a\\x4G\\\\\\e\\x0\\q\\x7f  \\";
  for (std::size_t piece = 1; piece <= 4; ++piece) {
    std::string escaped;
    std::string unescaped;
    // One sink type serves both converters, whether they hand over their output through write() or
    // by a call.
    struct Appender {
      std::string& out;
      void write(std::string_view s) { out += s; }
      void operator()(std::string_view s) { out += s; }
    } toEscaped{escaped}, toUnescaped{unescaped};
    RawEscaper escaper;
    RawUnescaper unescaper;
    for (std::size_t at = 0; at < bytes.size(); at += piece)
      escaper.add(std::string_view(bytes).substr(at, piece), toEscaped);
    // Whether a blank is the last byte is known only here, so finish() must follow the last add().
    // The same goes for the lone backslash that ends text, which might have begun an escape in a
    // further piece.
    escaper.finish(toEscaped);
    for (std::size_t at = 0; at < text.size(); at += piece)
      unescaper.add(std::string_view(text).substr(at, piece), toUnescaped);
    unescaper.finish(toUnescaped);
    EXPECT_EQ(escaped, escapeRaw(bytes)) << "pieces of " << piece;
    EXPECT_EQ(unescaped, unescapeRaw(text)) << "pieces of " << piece;
  }
}

}  // namespace
}  // namespace vex
