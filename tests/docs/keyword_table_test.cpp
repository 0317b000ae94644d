// The listing-format reference must say what the catalogue says: its keyword
// table is generated, and any hand edit or catalogue change that is not
// carried over fails here.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>

#include "files.hpp"
#include "keyword_table.hpp"

namespace vex::docs {
namespace {

using vex::test::readFile;

TEST(KeywordTable, MeaningsAgreeWithTheCatalogue) {
  for (const std::string& problem : meaningProblems())
    ADD_FAILURE() << problem;
}

TEST(KeywordTable, ReferenceHoldsTheGeneratedTable) {
  const std::string document = readFile(VEX_LISTING_FORMAT);
  ASSERT_FALSE(document.empty()) << "cannot read " << VEX_LISTING_FORMAT;
  const GeneratedPart part = findGeneratedPart(document);
  ASSERT_TRUE(part.found) << "the keyword table markers are missing from " << VEX_LISTING_FORMAT;

  const std::string written = document.substr(part.begin, part.end - part.begin);
  const std::string generated = keywordTable();
  if (written == generated) return;
  std::istringstream writtenLines(written), generatedLines(generated);
  std::string left, right;
  for (int line = 1;; ++line) {
    const bool moreWritten = static_cast<bool>(std::getline(writtenLines, left));
    const bool moreGenerated = static_cast<bool>(std::getline(generatedLines, right));
    if (left != right || moreWritten != moreGenerated) {
      ADD_FAILURE() << "line " << line << " of the table differs\n  written:   " << left
                    << "\n  generated: " << right;
      break;
    }
  }
  FAIL() << "regenerate it with: " << VEX_KEYWORD_TABLE_TOOL << " --update " << VEX_LISTING_FORMAT;
}

// The row of a keyword: its listing line, code, meanings, moved and character items.
std::string rowOf(const std::string& table, const std::string& keyword) {
  for (const std::string& lead : {"| `" + keyword + " ", "| `" + keyword + "`"}) {
    const std::size_t begin = table.find(lead);
    if (begin != std::string::npos) return table.substr(begin, table.find('\n', begin) - begin);
  }
  return {};
}

// The shape of each row comes from the catalogue's framing, code levels and roles.
TEST(KeywordTable, RowsFollowTheCatalogue) {
  const std::string table = keywordTable();
  const struct {
    const char* keyword;
    const char* start;  // listing line and code
    const char* end;    // moved by a translation, shown as characters
  } cases[] = {
      {"RIP.LINE", "| `RIP.LINE (x0,y0,x1,y1)` | `\\|L` |", "| `x0 y0 x1 y1` | none |"},
      {"RIP.HOME", "| `RIP.HOME` | `\\|H` |", "| none | none |"},
      {"RIP.TEXT", "| `RIP.TEXT text` | `\\|T` |", "| none | none |"},
      // A comma before the text; none after ")"; a single item without parentheses.
      {"RIP.TEXTXY", "| `RIP.TEXTXY (x,y),text` | `\\|@` |", "| `x y` | none |"},
      {"RIP.BUTTON", "| `RIP.BUTTON (x0,y0,x1,y1,hotkey,flags,res)text` | `\\|1U` |",
       "| `x0 y0 x1 y1` | `flags res` |"},
      {"RIP.WRITE.ICON", "| `RIP.WRITE.ICON res,text` | `\\|1W` |", "| none | `res` |"},
      {"RIP.QUERY", "| `RIP.QUERY (mode,r1,r2,r3)text` | `\\|1` ESC |",
       "| none | `mode r1 r2 r3` |"},
      {"RIP.ENTER.BLOCK.MODE",
       "| `RIP.ENTER.BLOCK.MODE (mode,proto,type,resA,resB)text` | `\\|9` ESC |",
       "| none | `mode proto` |"},
      // Two two-digit fields that vexlist shows as four characters.
      {"RIP.FILE.QUERY", "| `RIP.FILE.QUERY (mode,r1,r2,r3,r4)text` | `\\|1F` |",
       "| none | `r1 r2 r3 r4` |"},
      // The count of a point list, the ninth number of a curve, a mouse field's number and a
      // copy's destination row are no coordinates.
      {"RIP.POLYGON", "| `RIP.POLYGON (n,x1,y1,...,xn,yn)` | `\\|P` |",
       "| `x1,y1,...,xn,yn` | none |"},
      {"RIP.BEZIER", "| `RIP.BEZIER (x0,y0,x1,y1,x2,y2,x3,y3,count)`",
       "| `x0 y0 x1 y1 x2 y2 x3 y3` | none |"},
      {"RIP.MOUSE", "| `RIP.MOUSE (num,x0,y0,x1,y1,invert,clear,res)text` | `\\|1M` |",
       "| `x0 y0 x1 y1` | `invert clear res` |"},
      {"RIP.COPY.REGION", "| `RIP.COPY.REGION (x0,y0,x1,y1,res,dest)`", "| `x0 y0 x1 y1` | none |"},
      {"RIP.TRANSLATE", "| `RIP.TRANSLATE (dx,dy)` | none |", "| none | none |"},
      {"RIP.TRANSOFF", "| `RIP.TRANSOFF` | none |", "| none | none |"},
  };
  for (const auto& c : cases) {
    const std::string row = rowOf(table, c.keyword);
    EXPECT_EQ(row.rfind(c.start, 0), 0u) << row;
    EXPECT_TRUE(row.size() >= std::strlen(c.end) &&
                row.compare(row.size() - std::strlen(c.end), std::string::npos, c.end) == 0)
        << row;
  }
}

// The checks find the faults a hand edit of the meanings makes.
TEST(KeywordTable, ChecksCatchMisnamedParameters) {
  const struct {
    CommandMeaning meaning;
    const char* problem;
  } cases[] = {
      {{"RIP.LINE", "Draws a line.", {{"x0,y0", "first end point"}}}, "the meanings name 2"},
      {{"RIP.LINE", "Draws a line.", {{"x0,y0,x1,y1,x2", "too many"}}}, "the meanings name 5"},
      {{"RIP.CIRCLE", "Draws a circle.", {{"radius,x,y", "shifted"}}}, "named like no coordinate"},
      {{"RIP.FILL", "Fills.", {{"x,y", "seed"}, {"y1", "border"}}}, "named like a coordinate"},
      {{"RIP.TEXTXY", "Draws text.", {{"x,y", "corner"}}}, "the text tail has no meaning"},
      {{"RIP.COLOR", "Colour.", {{"color", "entry"}}, "text"}, "a text tail it does not have"},
      {{"RIP.POLYLINE", "Lines.", {{"n", "count"}, {"points", "all"}}}, "point list's points"},
      {{"RIP.TRANSLATE", "Moves.", {{"dx", "right"}}}, "takes 2 parameters"},
      {{"RIP.LINES", "Draws lines.", {}}, "no such keyword"},
      {{"RIP.HOME", "", {}}, "no summary"},
      {{"RIP.HOME", "Home | away.", {}}, "would break the table"},
  };
  for (const auto& c : cases) {
    const std::vector<std::string> problems = commandProblems(c.meaning);
    std::string all;
    for (const std::string& problem : problems)
      all += problem + "\n";
    EXPECT_NE(all.find(c.problem), std::string::npos)
        << c.meaning.keyword << ": expected \"" << c.problem << "\", got:\n"
        << all;
  }
}

}  // namespace
}  // namespace vex::docs
