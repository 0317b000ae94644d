// Round trips through both programs: RIPscrip -> listing -> RIPscrip -> listing.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "conversion.hpp"
#include "files.hpp"
#include "vex/catalogue.hpp"
#include "vex/decoder.hpp"
#include "vex/meganum.hpp"

namespace vex {
namespace {

using test::decode;
using test::encode;

// A listing's lines without their line ends. A text tail holds no line feed, so
// every line is one command, or the echo of an unrecognised code.
std::vector<std::string> splitLines(const std::string& listing) {
  // The stream splits at line feeds, so the line end closing the listing adds no empty line after
  // it, and a last line without one is still kept.
  std::vector<std::string> lines;
  std::istringstream stream(listing);
  for (std::string line; std::getline(stream, line);) {
    // One carriage return at most is dropped, the one belonging to the line end. One that closes
    // the text itself stays, so a line ending in "ab\r\r\n" gives "ab\r", and inexactness can see
    // it.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

bool isCommand(const std::string& line) {
  return line.starts_with("RIP.");
}

// The line feed is missing from this set because splitLines has already cut the listing at it.
bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// A listing line taken apart along its catalogue row.
struct Command {
  // Stays null until parseCommand finds the keyword; a command it returns has this set, so callers
  // may dereference it without a check.
  const RipCommand* row = nullptr;
  std::vector<long> numbers;  // two-digit fields and point lists
  std::string characters;     // items shown as the character itself
  std::string fiveChars;
  std::string text;
};

// Eats the line from the front: keyword, one blank, the fields in the row's order, then whatever
// is left as text. Anything that departs from the row's form gives nothing, and inexactness then
// has no excuse to offer, so a malformed line has to come back unchanged.
std::optional<Command> parseCommand(std::string_view line) {
  Command command;
  const std::size_t blank = line.find(' ');
  command.row = findKeyword(line.substr(0, blank));
  if (command.row == nullptr) return std::nullopt;
  const RipCommand& row = *command.row;
  // Without a blank, the line is complete only if the row has neither fields nor text. An empty
  // text still needs its blank: "RIP.TEXT " parses with an empty text, "RIP.TEXT" doesn't.
  if (blank == std::string_view::npos) {
    if (row.layout.empty() && !row.textTail) return command;
    return std::nullopt;
  }
  line.remove_prefix(blank + 1);

  // The three helpers below consume input only on success and leave the line as it was when they
  // fail.
  const auto take = [&](char c) {
    if (line.empty() || line[0] != c) return false;
    line.remove_prefix(1);
    return true;
  };
  const auto number = [&] {
    // When digits run to the end of the line the search returns npos, so the minimum turns that
    // into the length left.
    const std::size_t digits = std::min(line.find_first_not_of("0123456789"), line.size());
    if (digits == 0) return false;
    command.numbers.push_back(std::stol(std::string(line.substr(0, digits))));
    line.remove_prefix(digits);
    return true;
  };
  const auto character = [&] {
    if (line.empty()) return false;
    command.characters += line[0];
    line.remove_prefix(1);
    return true;
  };

  if (row.parenthesized() && !take('(')) return std::nullopt;
  for (std::size_t i = 0; i < row.fieldCount(); ++i) {
    if (i != 0 && !take(',')) return std::nullopt;
    bool ok = true;
    switch (row.field(i).kind) {
      case FieldKind::m2:
        ok = number();
        break;
      case FieldKind::m1c:
        ok = character();
        break;
      case FieldKind::c2:
        ok = character() && take(',') && character();
        break;
      case FieldKind::t5:
        // The five characters are taken by count, whatever they are. Blanks and commas inside them
        // belong to the field, as in the "   ab" of the RIP.MOUSE line in the fixture below.
        ok = line.size() >= 5;
        if (ok) {
          command.fiveChars = line.substr(0, 5);
          line.remove_prefix(5);
        }
        break;
      case FieldKind::points:
        ok = number();
        for (long point = 0; ok && point < command.numbers.back(); ++point)
          ok = take(',') && number() && take(',') && number();
        break;
    }
    if (!ok) return std::nullopt;
  }
  if (row.parenthesized() && !take(')')) return std::nullopt;
  // The comma is taken off only for rows that write one themselves. For the others it stays in the
  // text: "RIP.BUTTON (1,2,3,4,5,6,7),x" leaves ",x", which is what inexactness looks for.
  if (row.writesComma() && !take(',')) return std::nullopt;
  // Leftover characters are text for a row that has a text tail and an error for one that hasn't.
  if (!row.textTail && !line.empty()) return std::nullopt;
  command.text = line;
  return command;
}

// The places where a listing cannot come back exactly: why the command at
// `index` may come back different, or nothing when it has to come back whole.
std::optional<std::string> inexactness(const std::vector<std::string>& lines, std::size_t index) {
  // A reason is only a permission to differ. compareCommands asks for it after two commands have
  // failed to match, so a command that could have changed but didn't is not counted as excused.
  // The checks run in order and the first that fits names the excuse.
  const std::optional<Command> command = parseCommand(lines[index]);
  if (!command) return std::nullopt;
  const RipCommand& row = *command->row;
  if (row.keyword == "RIP.FILE.QUERY") return "RIP.FILE.QUERY's fields";
  if (std::any_of(command->numbers.begin(), command->numbers.end(),
                  [](long n) { return n > kMegaMax; }))
    return "value above 1295";
  if (command->fiveChars.find_first_of(" \t\r\n\v\f") != std::string::npos)
    return "RIP.MOUSE's field with blanks";
  // The blank after the keyword is already gone here, so "RIP.TEXT  lead" has the text " lead" and
  // is excused, while "RIP.TEXT " has an empty text and must come back. The test for empty also
  // guards the access to the first character.
  if (row.keyword == "RIP.TEXT" && !command->text.empty() && isBlank(command->text[0]))
    return "leading blanks of a RIP.TEXT";
  if (command->text.find('\r') != std::string::npos) return "carriage return in a text";
  if (row.form == ListingForm::parensReadComma && command->text.starts_with(","))
    return "comma at the start of a RIP.BUTTON or RIP.MOUSE text";
  // This is the one reason that depends on a neighbour, so the function needs the whole listing
  // and an index into it, with echoed lines still in place.
  if (row.textTail && index + 1 < lines.size() && !isCommand(lines[index + 1]))
    return "echoed byte glued to the text before it";
  return std::nullopt;
}

// A command counts as compared whether it matched or was excused. Echoed lines are counted under
// excused alone, so the two figures don't cover the same set of lines.
struct Tally {
  std::size_t compared = 0;
  std::map<std::string, std::size_t> excused;
};

// Walks the commands of both listings side by side. Where they part, the next
// place where they agree again is searched nearby; every command of the first
// listing in between must be one that cannot come back exactly.
void compareCommands(const std::string& name, const std::vector<std::string>& before,
                     const std::vector<std::string>& after, Tally& tally) {
  // These hold positions of command lines in before and after, not the lines themselves.
  // inexactness can then look at the true next line, and a failure can name the line's number in
  // the listing.
  std::vector<std::size_t> a;
  std::vector<std::size_t> b;
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (isCommand(before[i])) {
      a.push_back(i);
    } else {
      ++tally.excused["echoed byte of an unrecognised code"];
    }
  }
  for (std::size_t j = 0; j < after.size(); ++j)
    if (isCommand(after[j])) b.push_back(j);

  // Two commands in a row must match, since a single equal line, such as a repeated RIP.COLOR,
  // could be chance. Near the end, one match is enough if both listings finish right after it, and
  // both being finished already counts as agreement too.
  const auto agree = [&](std::size_t i, std::size_t j) {
    for (std::size_t k = 0; k < 2; ++k) {
      if (i + k == a.size() || j + k == b.size()) return i + k == a.size() && j + k == b.size();
      if (before[a[i + k]] != after[b[j + k]]) return false;
    }
    return true;
  };
  constexpr std::size_t kReach = 16;
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() || j < b.size()) {
    if (i < a.size() && j < b.size() && before[a[i]] == after[b[j]]) {
      ++tally.compared;
      ++i;
      ++j;
      continue;
    }
    // The starting assumption is that nothing agrees again and all that remains is skipped on both
    // sides. If the search finds no meeting place, every remaining command of the first listing
    // needs an excuse.
    std::size_t skipA = a.size() - i;
    std::size_t skipB = b.size() - j;
    // Distance is the number of commands skipped on both sides together, so the smallest gap wins.
    // The break leaves only the inner loop; the outer one stops because skipA + skipB then equals
    // the distance just tried. One changed command is found at distance 2, with one skipped on
    // each side.
    for (std::size_t distance = 1; distance <= 2 * kReach && skipA + skipB > distance; ++distance) {
      for (std::size_t da = 0; da <= distance; ++da) {
        const std::size_t db = distance - da;
        if (i + da <= a.size() && j + db <= b.size() && agree(i + da, j + db)) {
          skipA = da;
          skipB = db;
          break;
        }
      }
    }
    // With nothing skipped in the first listing, skipB is at least 1, so b[j] exists. For the same
    // reason each pass moves at least one index forward and the loop ends.
    if (skipA == 0) {
      ADD_FAILURE() << name << ": the encoded listing has a command of its own: " << after[b[j]];
    }
    for (std::size_t k = i; k < i + skipA; ++k) {
      const std::optional<std::string> why = inexactness(before, a[k]);
      if (why) {
        ++tally.compared;
        ++tally.excused[*why];
      } else {
        ADD_FAILURE() << name << ": line " << a[k] + 1 << " came back different:\n  "
                      << before[a[k]] << "\n  "
                      << (j < b.size() ? after[b[j]] : std::string("(nothing)"));
      }
    }
    i += skipA;
    j += skipB;
  }
}

TEST(RoundTrip, CorpusCommandsComeBackWithTheirParameters) {
  const std::filesystem::path corpus = VEX_CORPUS_DIR;
  if (!std::filesystem::is_directory(corpus)) GTEST_SKIP() << "no RIPscrip corpus at " << corpus;
  Tally tally;
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    if (!entry.is_regular_file()) continue;
    const std::string rip = test::readFile(entry.path());
    const std::string listing = decode(rip);
    const std::string again = decode(encode(listing));
    compareCommands(entry.path().filename().string(), splitLines(listing), splitLines(again),
                    tally);
    ++files;
  }
  // Without this, a folder holding no regular files would pass with nothing compared.
  ASSERT_GT(files, 0u) << "the corpus folder is empty";
  std::size_t excused = 0;
  for (const auto& [why, count] : tally.excused)
    excused += count;
  std::cout << "round trip over " << files << " files: " << tally.compared << " commands compared, "
            << excused << " places excused:\n";
  for (const auto& [why, count] : tally.excused)
    std::cout << "  " << count << " excused: " << why << "\n";
  // Keeps the test from passing on excuses: if they were as many as the commands compared, the run
  // would prove little.
  EXPECT_GT(tally.compared, excused);
}

std::vector<std::string> encodedAndDecoded(const std::string& listing) {
  return splitLines(decode(encode(listing)));
}

TEST(RoundTrip, ExcusesEachInexactPlaceAndNothingElse) {
  // The letter item of the first line comes back as it is.
  const std::string listing =
      "RIP.WRITE.ICON A,file\r\n"
      "RIP.FILE.QUERY (1,2,3,4,5)x\r\n"
      "RIP.MOUSE (1,2,3,4,5,6,7,   ab)go\r\n"
      "RIP.TEXT  lead\r\n"
      "RIP.TEXT \r\n"
      "RIP.LINE (1,2,3,4)\r\n"
      "RIP.COLOR (1300)\r\n"
      "RIP.TEXTXY (1,2),ab\rcd\r\n"
      "RIP.BUTTON (1,2,3,4,5,6,7),x\r\n"
      "RIP.TEXT glued\r\n"
      "~\r\n"
      "RIP.LINE (5,6,7,8)\r\n";
  Tally tally;
  compareCommands("fixture", splitLines(listing), encodedAndDecoded(listing), tally);
  // Twelve lines, of which "~" is no command, leave eleven. Four match outright and seven are
  // excused; the echoed line brings the excuses to eight.
  EXPECT_EQ(tally.compared, 11u);
  const std::map<std::string, std::size_t> expected = {
      {"RIP.FILE.QUERY's fields", 1},
      {"RIP.MOUSE's field with blanks", 1},
      {"leading blanks of a RIP.TEXT", 1},
      {"value above 1295", 1},
      {"carriage return in a text", 1},
      {"comma at the start of a RIP.BUTTON or RIP.MOUSE text", 1},
      {"echoed byte glued to the text before it", 1},
      {"echoed byte of an unrecognised code", 1},
  };
  // The whole map is compared, so an excuse too many fails the test just as a missing one does.
  EXPECT_EQ(tally.excused, expected);
}

TEST(RoundTrip, ComparisonCatchesAChangedOrAddedCommand) {
  const std::string listing = "RIP.HOME\r\nRIP.LINE (1,2,3,4)\r\nRIP.COLOR (3)\r\n";
  std::vector<std::string> changed = encodedAndDecoded(listing);
  // The edits below use fixed positions, and they need the unedited round trip to have given the
  // three lines back.
  ASSERT_EQ(changed.size(), 3u);
  changed[1] = "RIP.LINE (1,2,3,5)";
  Tally tally;
  // The macro wants exactly one failure holding this text. RIP.COLOR and the end of both listings
  // agree again after the changed line, so nothing else is reported.
  EXPECT_NONFATAL_FAILURE(compareCommands("changed", splitLines(listing), changed, tally),
                          "came back different");
  std::vector<std::string> added = encodedAndDecoded(listing);
  // The inserted line is skipped at distance 1, with nothing skipped in the first listing, which
  // leads to the other kind of failure.
  added.insert(added.begin() + 1, "RIP.ERASE.VIEW");
  EXPECT_NONFATAL_FAILURE(compareCommands("added", splitLines(listing), added, tally),
                          "has a command of its own");
}

// One command line in vexlist's form: numbers in range, digits for character
// items and a five-character mouse field, then `text` if the command has one.
std::string vexlistLine(const RipCommand& row, std::minstd_rand& random, const std::string& text) {
  // The bound is exclusive, so below(1296) gives 0 to 1295. A plain remainder of minstd_rand,
  // whose sequence the standard fixes, makes a seed give the same values on every platform; a
  // standard distribution would not promise that.
  const auto below = [&](unsigned bound) { return std::to_string(random() % bound); };
  std::string line(row.keyword);
  if (row.layout.empty() && !row.textTail) return line + "\r\n";
  // Written even when the text is empty, because parseCommand takes a text command without its
  // blank for malformed.
  line += ' ';
  if (row.parenthesized()) line += '(';
  for (std::size_t i = 0; i < row.fieldCount(); ++i) {
    if (i != 0) line += ',';
    switch (row.field(i).kind) {
      case FieldKind::m2:
      case FieldKind::c2:
        line += below(1296);
        break;
      case FieldKind::m1c:
        // One digit only, since the item is a single character.
        line += below(10);
        break;
      case FieldKind::t5:
        line += "PICK";
        line += below(10);
        break;
      case FieldKind::points: {
        // From 0 to 4 points: a count of 2 is followed by four coordinates, and a count of 0
        // stands alone.
        const auto count = static_cast<int>(random() % 5);
        line += std::to_string(count);
        for (int n = 0; n < 2 * count; ++n)
          line += ',' + below(1296);
        break;
      }
    }
  }
  if (row.parenthesized()) line += ')';
  if (row.writesComma()) line += ',';
  if (row.textTail) line += text;
  return line + "\r\n";
}

// A listing in vexlist's form, every command three times, with texts that
// begin with neither a blank nor a comma, empty ones included. RIP.FILE.QUERY
// never comes back whole and is left out.
std::string sampleListing() {
  std::minstd_rand random(1993);
  // Brackets and a comma inside a text check that they aren't taken for the end of the fields. The
  // empty string must stay last, because rows without a text get texts.back().
  const std::vector<std::string> texts = {"Hello, world", "a(b)c,d", "x", ""};
  std::string listing;
  for (int round = 0; round < 3; ++round) {
    for (const RipCommand& row : kCatalogue) {
      if (row.keyword == "RIP.FILE.QUERY") continue;
      const std::string& text = row.textTail ? texts[random() % texts.size()] : texts.back();
      listing += vexlistLine(row, random, text);
    }
  }
  return listing;
}

TEST(RoundTrip, VexlistListingEncodesAndDecodesToItself) {
  const std::string listing = sampleListing();
  // Compares the listings as whole strings, line ends included, with no excuses allowed.
  EXPECT_EQ(decode(encode(listing)), listing);
}

// An empty text at the end of its line stays empty: the line after it, a
// command or, in a listing that keeps the text, a RIP.RAW, comes back whole.
TEST(RoundTrip, EmptyTextTakesNothingFromTheNextLine) {
  std::minstd_rand random(1994);
  for (const RipCommand& row : kCatalogue) {
    if (!row.textTail || row.keyword == "RIP.FILE.QUERY") continue;
    SCOPED_TRACE(row.keyword);
    const std::string line = vexlistLine(row, random, "");
    const std::string listing = line + "RIP.HOME\r\n";
    EXPECT_EQ(decode(encode(listing)), listing);
    // The doubled backslashes put the escapes \r\n into the RIP.RAW line as characters, while the
    // real line end follows them. The command is repeated after it to check the step from kept
    // text back to a command.
    const std::string kept = line + "RIP.RAW next\\r\\n\r\n" + line;
    // Uses the decoder that keeps text, as that is the one that lists it as RIP.RAW lines.
    EXPECT_EQ(test::convert(decodeRipKeepingText, encode(kept)), kept);
  }
}

}  // namespace
}  // namespace vex
