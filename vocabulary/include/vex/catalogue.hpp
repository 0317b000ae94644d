// The command catalogue: the one table of the 53 RIPscrip commands that both
// programs are driven by. vexlist finds a row by its code and walks its layout
// to read parameters; vexpack finds a row by its keyword and walks the same
// layout to write them.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace vex {

// How a field is carried. Widths are the same in both programs.
enum class FieldKind : std::uint8_t {
  m2,      // two-digit MegaNum, a decimal number in the listing
  m1c,     // one character: vexpack writes a one-digit MegaNum, vexlist shows the character
  c2,      // two characters: vexpack writes a two-digit MegaNum, vexlist shows "c,c"
  t5,      // RIP.MOUSE's five characters carried as text
  points,  // two-digit count n, then n points of x and y (two-digit each)
};

// Screen coordinates are moved by vexpack's open translations; nothing else is.
enum class Role : std::uint8_t { none, x, y };

struct ParamField {
  FieldKind kind;
  Role role;

  // Characters the field takes in RIPscrip (a point list's count only).
  constexpr int width() const {
    switch (kind) {
      case FieldKind::m1c:
        return 1;
      case FieldKind::t5:
        return 5;
      default:
        return 2;
    }
  }
};

// Layout letters, one per field in RIPscrip order:
//   X, Y  two-digit MegaNum that is an x / y screen coordinate
//   N     two-digit MegaNum without a role
//   c     one character (M1 for vexpack, the character itself for vexlist)
//   q     two characters (M2 for vexpack, two characters for vexlist)
//   s     five characters of text (RIP.MOUSE)
//   P     point list
constexpr std::optional<ParamField> layoutField(char letter) {
  switch (letter) {
    case 'X':
      return ParamField{FieldKind::m2, Role::x};
    case 'Y':
      return ParamField{FieldKind::m2, Role::y};
    case 'N':
      return ParamField{FieldKind::m2, Role::none};
    case 'c':
      return ParamField{FieldKind::m1c, Role::none};
    case 'q':
      return ParamField{FieldKind::c2, Role::none};
    case 's':
      return ParamField{FieldKind::t5, Role::none};
    case 'P':
      return ParamField{FieldKind::points, Role::none};
    default:
      return std::nullopt;
  }
}

// How the parameter part of a listing line is framed, and what stands before a text tail.
enum class ListingForm : std::uint8_t {
  parens,           // "(a,b)" and the text, if any, right after ")"
  parensComma,      // "(a,b),text"
  parensReadComma,  // written "(a,b)text"; vexpack's pattern still ends in "),"
  bareComma,        // "a,text": one item, no parentheses
};

struct RipCommand {
  std::string_view keyword;  // listing name, matched exactly
  std::string_view code;     // bytes after "|": one code byte, or "1"/"9" and one byte
  std::string_view layout;   // layout letters, see layoutField
  int width;                 // fixed width of the fields; 2 for a point list (plus 4 per point)
  bool textTail = false;
  ListingForm form = ListingForm::parens;

  constexpr int level() const { return code.size() == 2 ? code[0] - '0' : 0; }
  constexpr unsigned char codeByte() const { return static_cast<unsigned char>(code.back()); }
  constexpr ParamField field(std::size_t i) const { return *layoutField(layout[i]); }
  constexpr std::size_t fieldCount() const { return layout.size(); }
  constexpr bool pointList() const { return layout == "P"; }
  constexpr bool parenthesized() const { return !layout.empty() && form != ListingForm::bareComma; }
  // vexlist writes a comma between the parameters and the text.
  constexpr bool writesComma() const {
    return form == ListingForm::parensComma || form == ListingForm::bareComma;
  }
  // vexpack's pattern for the parameters ends in a comma.
  constexpr bool readsComma() const {
    return writesComma() || form == ListingForm::parensReadComma;
  }
};

inline constexpr char kEsc = '\x1B';

// clang-format off
inline constexpr std::array<RipCommand, 53> kCatalogue{{
    // Level 0
    {"RIP.NO.MORE",         "#", "",                 0},
    {"RIP.RESET.WINDOWS",   "*", "",                 0},
    {"RIP.LINE.STYLE",      "=", "NNNN",             8},
    {"RIP.ERASE.EOL",       ">", "",                 0},
    {"RIP.TEXTXY",          "@", "XY",               4, true, ListingForm::parensComma},
    {"RIP.ARC",             "A", "XYNNN",           10},
    {"RIP.BAR",             "B", "XYXY",             8},
    {"RIP.CIRCLE",          "C", "XYN",              6},
    {"RIP.ERASE.VIEW",      "E", "",                 0},
    {"RIP.FILL",            "F", "XYN",              6},
    {"RIP.HOME",            "H", "",                 0},
    {"RIP.PIE.SLICE",       "I", "XYNNN",           10},
    {"RIP.LINE",            "L", "XYXY",             8},
    {"RIP.OVAL",            "O", "XYNNNN",          12},
    {"RIP.POLYGON",         "P", "P",                2},
    {"RIP.SET.PALETTE",     "Q", "NNNNNNNNNNNNNNNN", 32},
    {"RIP.RECTANGLE",       "R", "XYXY",             8},
    {"RIP.FILL.STYLE",      "S", "NN",               4},
    {"RIP.TEXT",            "T", "",                 0, true},
    {"RIP.OVAL.ARC",        "V", "XYNNNN",          12},
    {"RIP.WRITE.MODE",      "W", "N",                2},
    {"RIP.PIXEL",           "X", "XY",               4},
    {"RIP.FONT.STYLE",      "Y", "NNNN",             8},
    {"RIP.BEZIER",          "Z", "XYXYXYXYN",       18},
    {"RIP.ONE.PALETTE",     "a", "NN",               4},
    {"RIP.COLOR",           "c", "N",                2},
    {"RIP.ERASE.WINDOW",    "e", "",                 0},
    {"RIP.GOTOXY",          "g", "XY",               4},
    {"RIP.OVAL.PIE.SLICE",  "i", "XYNNNN",          12},
    {"RIP.POLYLINE",        "l", "P",                2},
    {"RIP.MOVE",            "m", "XY",               4},
    {"RIP.FILLED.OVAL",     "o", "XYNN",             8},
    {"RIP.FILLED.POLYGON",  "p", "P",                2},
    {"RIP.FILL.PATTERN",    "s", "NNNNNNNNN",       18},
    {"RIP.VIEW.PORT",       "v", "XYXY",             8},
    {"RIP.TEXT.WINDOW",     "w", "XYXYcc",          10},
    // Level 1
    {"RIP.QUERY",           "1\x1B", "cccc",         4, true},
    {"RIP.BUTTON.STYLE",    "1B", "NNNNNNNNNNNNNNNNNN", 36},
    {"RIP.GET.IMAGE",       "1C", "XYXYc",           9},
    {"RIP.DEFINE",          "1D", "ccccc",           5, true},
    {"RIP.END.TEXT",        "1E", "",                0},
    {"RIP.FILE.QUERY",      "1F", "Nqq",             6, true},
    {"RIP.COPY.REGION",     "1G", "XYXYNN",         12},
    {"RIP.LOAD.ICON",       "1I", "XYNcN",           9, true},
    {"RIP.KILL.MOUSE.FIELDS", "1K", "",              0},
    {"RIP.MOUSE",           "1M", "NXYXYccs",       17, true, ListingForm::parensReadComma},
    {"RIP.PUT.IMAGE",       "1P", "XYNc",            7},
    {"RIP.READ.SCENE",      "1R", "NNNN",            8, true},
    {"RIP.BEGIN.TEXT",      "1T", "XYXYN",          10},
    {"RIP.BUTTON",          "1U", "XYXYNcc",        12, true, ListingForm::parensReadComma},
    {"RIP.WRITE.ICON",      "1W", "c",               1, true, ListingForm::bareComma},
    {"RIP.REGION.TEXT",     "1t", "c",               1, true, ListingForm::bareComma},
    // Level 9
    {"RIP.ENTER.BLOCK.MODE", "9\x1B", "ccNNN",       8, true},
}};
// clang-format on

// The two keywords that only vexpack knows: they move the drawing and write nothing.
inline constexpr std::string_view kTranslateKeyword = "RIP.TRANSLATE";
inline constexpr std::string_view kTransoffKeyword = "RIP.TRANSOFF";

// Listing lines that carry a screen's bytes as they are: raw text between RIP
// lines, and a command whose code the catalogue does not know.
inline constexpr std::string_view kRawKeyword = "RIP.RAW";
inline constexpr std::string_view kUnknownKeyword = "RIP.UNKNOWN";

// The longest keyword; a longer word can be no keyword.
inline constexpr std::size_t kLongestKeyword = [] {
  std::size_t longest = std::max({kTranslateKeyword.size(), kTransoffKeyword.size(),
                                  kRawKeyword.size(), kUnknownKeyword.size()});
  for (const RipCommand& row : kCatalogue)
    longest = std::max(longest, row.keyword.size());
  return longest;
}();

// Code byte -> catalogue row, one table per level; -1 where no row is selected.
using CodeTable = std::array<std::int8_t, 256>;

constexpr CodeTable makeCodeTable(int level) {
  CodeTable table{};
  table.fill(-1);
  for (std::size_t i = 0; i < kCatalogue.size(); ++i) {
    if (kCatalogue[i].level() == level)
      table[kCatalogue[i].codeByte()] = static_cast<std::int8_t>(i);
  }
  return table;
}

inline constexpr std::array<CodeTable, 3> kCodeTables{makeCodeTable(0), makeCodeTable(1),
                                                      makeCodeTable(9)};

// The table consulted after "|" (level 0), "|1" (level 1) or "|9" (level 9).
constexpr const CodeTable& codeTable(int level) {
  return kCodeTables[level == 0 ? 0 : level == 1 ? 1 : 2];
}

// Catalogue row by keyword, or nullptr for any other word.
const RipCommand* findKeyword(std::string_view word);

namespace detail {
constexpr bool catalogueIsConsistent() {
  for (const RipCommand& row : kCatalogue) {
    int width = 0;
    for (char letter : row.layout) {
      if (!layoutField(letter)) return false;
      width += layoutField(letter)->width();
    }
    if (width != row.width) return false;
    if (row.code.size() == 2 && row.code[0] != '1' && row.code[0] != '9') return false;
    if (row.pointList() && row.textTail) return false;
    if (row.form == ListingForm::bareComma && row.layout.size() > 1) return false;
  }
  return true;
}
}  // namespace detail
static_assert(detail::catalogueIsConsistent(), "a catalogue row's layout disagrees with its width");

}  // namespace vex
