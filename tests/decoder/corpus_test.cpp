// Real RIPscrip screens: every one decodes, every listing line has a form that
// the listing knows, and no command is lost or invented on the way.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "command_reference.hpp"
#include "conversion.hpp"
#include "files.hpp"
#include "vex/decoder.hpp"

namespace vex {
namespace {

namespace fs = std::filesystem;

// A decimal number as vexlist writes one: no sign, no leading zero, at most 1332.
std::optional<int> takeNumber(std::string_view line, std::size_t& pos) {
  const std::size_t start = pos;
  int value = 0;
  while (pos < line.size() && line[pos] >= '0' && line[pos] <= '9' && value <= 1332)
    value = value * 10 + (line[pos++] - '0');
  const std::size_t digits = pos - start;
  if (digits == 0 || value > 1332 || (digits > 1 && line[start] == '0')) return std::nullopt;
  return value;
}

// Whether what follows the keyword's blank has the form of the reference table.
bool matchesForm(std::string_view rest, std::string_view form) {
  std::size_t pos = 0;
  for (char token : form) {
    switch (token) {
      case 'd':
        if (!takeNumber(rest, pos)) return false;
        break;
      case 'c':
        if (pos + 1 > rest.size()) return false;
        pos += 1;
        break;
      case 's':
        if (pos + 5 > rest.size()) return false;
        pos += 5;
        break;
      case 'p': {
        const std::optional<int> count = takeNumber(rest, pos);
        if (!count) return false;
        for (int point = 0; point < 2 * *count; ++point) {
          if (pos >= rest.size() || rest[pos++] != ',' || !takeNumber(rest, pos)) return false;
        }
        break;
      }
      case 't':
        return true;  // the text runs to the end of the line
      default:
        if (pos >= rest.size() || rest[pos++] != token) return false;
    }
  }
  return pos == rest.size();
}

bool isListingLine(std::string_view line) {
  if (line.size() == 1) return true;  // the echo of an unknown code
  const std::string_view keyword = line.substr(0, line.find(' '));
  const test::CommandReference* ref = test::findReference(keyword);
  if (ref == nullptr) return false;
  if (ref->listing.empty()) return line == keyword;
  return line.size() > keyword.size() && line[keyword.size()] == ' ' &&
         matchesForm(line.substr(keyword.size() + 1), ref->listing);
}

bool hasTextTail(std::string_view code) {
  for (const test::CommandReference& ref : test::kReference) {
    if (ref.code == code) return ref.textTail;
  }
  return false;
}

// Commands in a RIPscrip file, counted the simple way: every "|" with a code
// after it is one, known or not, except inside a text, which runs to the next
// "|" or line feed that no backslash escapes.
std::size_t countCommands(std::string_view rip) {
  std::size_t commands = 0;
  std::size_t i = 0;
  while (i < rip.size()) {
    if (rip[i++] != '|') continue;
    if (i == rip.size()) break;
    std::size_t codeLength = 1;
    if (rip[i] == '1' || rip[i] == '9') {
      if (i + 1 == rip.size()) break;
      codeLength = 2;
    }
    const std::string_view code = rip.substr(i, codeLength);
    i += codeLength;
    ++commands;
    if (!hasTextTail(code)) continue;
    while (i < rip.size() && rip[i] != '|' && rip[i] != '\n') {
      if (rip[i] == '\\' && rip.substr(i + 1, 2) == "\r\n") {
        i += 3;
      } else {
        i += rip[i] == '\\' ? 2u : 1u;
      }
    }
  }
  return commands;
}

TEST(CorpusCounter, CountsCommandsAndSkipsTexts) {
  EXPECT_EQ(countCommands("!|L0A0K0U14|c0F\r\n!|H"), 3u);
  EXPECT_EQ(countCommands("|T a \\| b|H||"), 3u);
  EXPECT_EQ(countCommands("!|@0A0Kx\\\r\ny|H\r\n|1|9"), 3u);
  EXPECT_EQ(countCommands("!|1Uxx\r\n|1K|1"), 2u);
}

TEST(CorpusCounter, RecognisesListingLines) {
  for (const char* good :
       {"RIP.HOME", "RIP.LINE (10,20,30,40)", "RIP.POLYGON (2,1,2,3,4)", "RIP.POLYGON (0)",
        "RIP.TEXT ", "RIP.WRITE.ICON |,x", "RIP.MOUSE (1,2,3,4,5,A,B,   AB)t", "J"}) {
    EXPECT_TRUE(isListingLine(good)) << good;
  }
  for (const char* bad :
       {"RIP.HOME ", "RIP.LINE (10,20,30)", "RIP.LINE (10,20,30,040)", "RIP.POLYGON (2,1,2,3)",
        "RIP.TEXT", "RIP.LINE(1,2,3,4)", "JJ", "RIP.COLOR (1333)", "RIP.NOTHING"}) {
    EXPECT_FALSE(isListingLine(bad)) << bad;
  }
}

TEST(Corpus, EveryScreenListsOneKnownLinePerCommand) {
  const fs::path folder = VEX_CORPUS_DIR;
  if (!fs::is_directory(folder)) GTEST_SKIP() << "no RIPscrip corpus at " << folder;

  std::vector<fs::path> screens;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    if (entry.is_regular_file()) screens.push_back(entry.path());
  }
  std::sort(screens.begin(), screens.end());
  if (screens.empty()) GTEST_SKIP() << "the RIPscrip corpus at " << folder << " is empty";

  std::size_t totalBytes = 0;
  std::size_t totalLines = 0;
  std::size_t totalEchoes = 0;
  for (const fs::path& screen : screens) {
    SCOPED_TRACE(screen.filename().string());
    const std::string rip = test::readFile(screen);
    const std::string listing = test::decode(rip);
    ASSERT_TRUE(listing.empty() || listing.ends_with("\r\n"));

    std::size_t lines = 0;
    for (std::size_t start = 0; start < listing.size();) {
      const std::size_t end = listing.find("\r\n", start);
      const std::string_view line(listing.data() + start, end - start);
      EXPECT_TRUE(isListingLine(line)) << "line " << lines + 1 << ": " << line;
      totalEchoes += line.size() == 1;
      ++lines;
      start = end + 2;
    }
    EXPECT_EQ(lines, countCommands(rip));
    totalBytes += rip.size();
    totalLines += lines;
  }
  std::cout << "[ corpus   ] " << screens.size() << " screens, " << totalBytes << " bytes, "
            << totalLines << " listing lines (" << totalEchoes << " echoed codes)\n";
}

}  // namespace
}  // namespace vex
