/*
 * Holds the command catalogue against a reference table and then tests the lookups built on it.
 * Each reference row is matched to a catalogue row by keyword, and its field text is expanded into
 * ParamField values so that kinds and roles compare one by one. The code tables are checked as
 * maps from the last byte of a code to an index into kCatalogue, and findKeyword as a map from a
 * whole word to the row itself.
 */
#include "vex/catalogue.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "command_reference.hpp"

namespace vex {
namespace {

using test::CommandReference;
using test::kReference;

// Scans the rows directly instead of calling findKeyword, so a broken lookup cannot disturb the
// comparison with the reference. The result points into kCatalogue, or is null when no row has the
// keyword.
const RipCommand* catalogueRow(std::string_view keyword) {
  for (const RipCommand& row : kCatalogue) {
    if (row.keyword == keyword) return &row;
  }
  return nullptr;
}

// A reference field list ("x:M2 y:M2 4*M2 ...") as the catalogue's fields.
std::vector<ParamField> expandFields(std::string_view text) {
  // "x:M2 y:M2 4*M2" gives six fields: m2 with role x, m2 with role y, then four m2 with role
  // none.
  std::vector<ParamField> fields;
  while (!text.empty()) {
    const std::size_t blank = text.find(' ');
    std::string_view item = text.substr(0, blank);
    // Without the npos test, blank + 1 would wrap round to 0 and the last item would be read for
    // ever.
    text = blank == std::string_view::npos ? std::string_view{} : text.substr(blank + 1);

    int repeat = 1;
    // The count comes off first because the role prefix is looked for at the very start of what is
    // left.
    if (const std::size_t star = item.find('*'); star != std::string_view::npos) {
      repeat = std::stoi(std::string(item.substr(0, star)));
      item.remove_prefix(star + 1);
    }
    Role role = Role::none;
    if (item.starts_with("x:")) role = Role::x;
    if (item.starts_with("y:")) role = Role::y;
    if (role != Role::none) item.remove_prefix(2);

    FieldKind kind;
    if (item == "M2") {
      kind = FieldKind::m2;
    } else if (item == "M1/C") {
      kind = FieldKind::m1c;
    } else if (item == "M2/CC") {
      kind = FieldKind::c2;
    } else if (item == "T5") {
      kind = FieldKind::t5;
    } else if (item == "points") {
      kind = FieldKind::points;
    } else {
      // ADD_FAILURE only records the failure and goes on, so the return is what keeps the unset
      // kind from being used.
      ADD_FAILURE() << "reference field " << item << " is not understood";
      return {};
    }
    for (int i = 0; i < repeat; ++i)
      fields.push_back({kind, role});
  }
  return fields;
}

TEST(Catalogue, EveryRowAgreesWithTheReferenceTable) {
  // The loop below walks the reference only; equal sizes are what expose an extra catalogue row.
  ASSERT_EQ(kCatalogue.size(), kReference.size());
  for (const CommandReference& ref : kReference) {
    SCOPED_TRACE(std::string(ref.keyword));
    const RipCommand* row = catalogueRow(ref.keyword);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->code, ref.code);
    EXPECT_EQ(row->width, ref.width);
    EXPECT_EQ(row->textTail, ref.textTail);
    EXPECT_EQ(row->pointList(), ref.fields == "points");

    const std::vector<ParamField> fields = expandFields(ref.fields);
    // Stops the test on a mismatch, since the loop would otherwise ask the row for fields past its
    // own count.
    ASSERT_EQ(row->fieldCount(), fields.size());
    for (std::size_t i = 0; i < fields.size(); ++i) {
      EXPECT_EQ(row->field(i).kind, fields[i].kind) << "field " << i;
      EXPECT_EQ(row->field(i).role, fields[i].role) << "field " << i;
    }

    // How the listing line frames the parameters and the text.
    EXPECT_EQ(row->parenthesized(), ref.listing.starts_with("("));
    EXPECT_EQ(row->writesComma(), ref.listing.ends_with(",t"));
  }
}

TEST(Catalogue, VexpackReadsACommaBeforeTheTextOfExactlyTheseCommands) {
  const std::set<std::string_view> expected = {"RIP.TEXTXY", "RIP.WRITE.ICON", "RIP.REGION.TEXT",
                                               "RIP.MOUSE", "RIP.BUTTON"};
  std::set<std::string_view> found;
  for (const RipCommand& row : kCatalogue) {
    if (row.readsComma()) found.insert(row.keyword);
  }
  EXPECT_EQ(found, expected);
}

TEST(Catalogue, KeywordsAndCodesAreUniqueAndWellFormed) {
  std::set<std::string_view> keywords;
  std::set<std::string_view> codes;
  for (const RipCommand& row : kCatalogue) {
    EXPECT_TRUE(keywords.insert(row.keyword).second) << "repeated keyword " << row.keyword;
    EXPECT_TRUE(codes.insert(row.code).second) << "repeated code of " << row.keyword;
    EXPECT_TRUE(row.keyword.starts_with("RIP.")) << row.keyword;
    for (char c : row.keyword)
      EXPECT_TRUE((c >= 'A' && c <= 'Z') || c == '.') << row.keyword;
  }
  EXPECT_EQ(kTranslateKeyword, "RIP.TRANSLATE");
  EXPECT_EQ(kTransoffKeyword, "RIP.TRANSOFF");
  // The two translate words are known by their own constants and must stay out of the catalogue,
  // which is why findKeyword is expected to return null for them further down.
  EXPECT_FALSE(keywords.contains(kTranslateKeyword));
  EXPECT_FALSE(keywords.contains(kTransoffKeyword));
}

int rowsIn(const CodeTable& table) {
  int rows = 0;
  // A negative entry means that the byte selects no row; the comparison adds 0 or 1.
  for (std::int8_t entry : table)
    rows += entry >= 0;
  return rows;
}

TEST(Catalogue, CodeTablesHoldEachLevelAndLeaveThePrefixesFree) {
  // After "|": 36 commands plus the prefixes "1" and "9", which select no row
  // themselves so that the decoder can move on to the next level.
  EXPECT_EQ(rowsIn(codeTable(0)), 36);
  EXPECT_LT(codeTable(0)['1'], 0);
  EXPECT_LT(codeTable(0)['9'], 0);
  EXPECT_EQ(rowsIn(codeTable(1)), 16);
  EXPECT_EQ(rowsIn(codeTable(9)), 1);
  EXPECT_GE(codeTable(9)[0x1B], 0);

  for (const CommandReference& ref : kReference) {
    // A two-byte code carries its level as a digit in front, so '1' gives level 1; a one-byte code
    // belongs to level 0. The last byte is the index, made unsigned so that it cannot turn
    // negative.
    const int level = ref.code.size() == 2 ? ref.code[0] - '0' : 0;
    const std::int8_t row = codeTable(level)[static_cast<unsigned char>(ref.code.back())];
    ASSERT_GE(row, 0) << ref.keyword;
    EXPECT_EQ(kCatalogue[static_cast<std::size_t>(row)].keyword, ref.keyword);
  }
}

TEST(Catalogue, FindKeywordMatchesWholeWordsExactly) {
  for (const RipCommand& row : kCatalogue) {
    // Compares addresses: an equal copy of the row would not pass.
    EXPECT_EQ(findKeyword(row.keyword), &row) << row.keyword;
  }
  // Near misses: wrong case, text or blanks around a keyword, words cut short or grown longer, and
  // the two translate words.
  const char* notKeywords[] = {
      "",
      "rip.line",
      "Rip.Line",
      "RIP.LINE(",
      "RIP.LINE(1,2,3,4)",
      "RIP.LIN",
      "RIP.LINES",
      "RIP.",
      "RIP",
      "RIP.TEXTX",
      "RIP.LINE ",
      " RIP.LINE",
      "RIP.TRANSLATE",
      "RIP.TRANSOFF",
      "RIP.BUTTON.STYLE.X",
      "RIP.ENTER.BLOCK.MODEX",
      "RIP.KILL.MOUSE.FIELDS.AND.MORE.WORDS.THAN.ANY.KEYWORD",
  };
  for (std::string_view word : notKeywords) {
    EXPECT_EQ(findKeyword(word), nullptr) << '"' << word << '"';
  }
  ASSERT_NE(findKeyword("RIP.TEXT"), nullptr);
  ASSERT_NE(findKeyword("RIP.TEXTXY"), nullptr);
  EXPECT_EQ(findKeyword("RIP.TEXT")->code, "T");
  EXPECT_EQ(findKeyword("RIP.TEXTXY")->code, "@");
  // A keyword embedded in a longer buffer is found by its own length only.
  const std::string_view glued = "RIP.HOMERIP.LINE";
  EXPECT_EQ(findKeyword(glued.substr(0, 8))->code, "H");
}

}  // namespace
}  // namespace vex
