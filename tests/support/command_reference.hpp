// The 53 RIPscrip commands written out by hand, apart from the catalogue, so
// that tests can hold the catalogue and the decoder's listing lines against it.
#pragma once

#include <array>
#include <string_view>

namespace vex::test {

// Each row states one command's wire layout and its listing layout side by side, so a test can
// take a row by keyword through findReference, or walk kReference, and compare both forms. The
// rows are aggregates filled by position, so the order of the members here must stay the order of
// the values in the table. The table is constexpr and its views point at string literals, so rows
// and pointers to them stay valid for the whole run. Its size is spelled out: a row too many does
// not compile, while a row too few leaves a blank entry at the end.
struct CommandReference {
  // The lookup key, without the blank that follows it in a listing. It differs in every row, which
  // matters because findReference stops at the first match.
  std::string_view keyword;
  // One byte for a plain command, or a digit and a second byte, as in "1B". Case counts: "C" is
  // RIP.CIRCLE and "c" is RIP.COLOR, just as "1T" and "1t" are two commands. In "1\x1B" the escape
  // ends with the literal; a hex digit written straight after it would be read as part of the
  // escape.
  std::string_view code;  // bytes after "|"
  // Fields in RIPscrip order: "x:M2"/"y:M2" for coordinates, "M2", "M1/C",
  // "M2/CC" (two digits for vexpack, two characters for vexlist), "T5",
  // "points"; "k*F" stands for k fields F.
  std::string_view fields;
  // The digits or characters taken by the fixed fields together, without the text tail. RIP.MOUSE
  // has five M2 fields, two M1/C and one T5, so 5*2 + 2*1 + 5 = 17. For "points" it is 2, the
  // point count alone, since the number of points varies. It must be changed together with the
  // fields it sums up.
  int width;
  // True where free text follows the fixed fields, and then the listing ends in t. Width says
  // nothing about it: RIP.TEXT has width 0 and still a tail. What stands before the t differs by
  // command: a comma in "(d,d),t" and "c,t", nothing in "(d,d,d,d)t".
  bool textTail;
  // The listing line after the keyword and its blank: d a decimal number,
  // c one character, s five characters, p a point count and its points,
  // t the text tail; anything else stands for itself. Empty: keyword alone.
  std::string_view listing;
};

// clang-format off
inline constexpr std::array<CommandReference, 53> kReference{{
    {"RIP.NO.MORE",           "#",    "",                                      0, false, ""},
    {"RIP.RESET.WINDOWS",     "*",    "",                                      0, false, ""},
    {"RIP.LINE.STYLE",        "=",    "4*M2",                                  8, false, "(d,d,d,d)"},
    {"RIP.ERASE.EOL",         ">",    "",                                      0, false, ""},
    {"RIP.TEXTXY",            "@",    "x:M2 y:M2",                             4, true,  "(d,d),t"},
    {"RIP.ARC",               "A",    "x:M2 y:M2 M2 M2 M2",                   10, false, "(d,d,d,d,d)"},
    {"RIP.BAR",               "B",    "x:M2 y:M2 x:M2 y:M2",                   8, false, "(d,d,d,d)"},
    {"RIP.CIRCLE",            "C",    "x:M2 y:M2 M2",                          6, false, "(d,d,d)"},
    {"RIP.ERASE.VIEW",        "E",    "",                                      0, false, ""},
    {"RIP.FILL",              "F",    "x:M2 y:M2 M2",                          6, false, "(d,d,d)"},
    {"RIP.HOME",              "H",    "",                                      0, false, ""},
    {"RIP.PIE.SLICE",         "I",    "x:M2 y:M2 M2 M2 M2",                   10, false, "(d,d,d,d,d)"},
    {"RIP.LINE",              "L",    "x:M2 y:M2 x:M2 y:M2",                   8, false, "(d,d,d,d)"},
    {"RIP.OVAL",              "O",    "x:M2 y:M2 M2 M2 M2 M2",                12, false, "(d,d,d,d,d,d)"},
    {"RIP.POLYGON",           "P",    "points",                                2, false, "(p)"},
    {"RIP.SET.PALETTE",       "Q",    "16*M2",                                32, false, "(d,d,d,d,d,d,d,d,d,d,d,d,d,d,d,d)"},
    {"RIP.RECTANGLE",         "R",    "x:M2 y:M2 x:M2 y:M2",                   8, false, "(d,d,d,d)"},
    {"RIP.FILL.STYLE",        "S",    "M2 M2",                                 4, false, "(d,d)"},
    {"RIP.TEXT",              "T",    "",                                      0, true,  "t"},
    {"RIP.OVAL.ARC",          "V",    "x:M2 y:M2 M2 M2 M2 M2",                12, false, "(d,d,d,d,d,d)"},
    {"RIP.WRITE.MODE",        "W",    "M2",                                    2, false, "(d)"},
    {"RIP.PIXEL",             "X",    "x:M2 y:M2",                             4, false, "(d,d)"},
    {"RIP.FONT.STYLE",        "Y",    "4*M2",                                  8, false, "(d,d,d,d)"},
    {"RIP.BEZIER",            "Z",    "x:M2 y:M2 x:M2 y:M2 x:M2 y:M2 x:M2 y:M2 M2", 18, false, "(d,d,d,d,d,d,d,d,d)"},
    {"RIP.ONE.PALETTE",       "a",    "M2 M2",                                 4, false, "(d,d)"},
    {"RIP.COLOR",             "c",    "M2",                                    2, false, "(d)"},
    {"RIP.ERASE.WINDOW",      "e",    "",                                      0, false, ""},
    {"RIP.GOTOXY",            "g",    "x:M2 y:M2",                             4, false, "(d,d)"},
    {"RIP.OVAL.PIE.SLICE",    "i",    "x:M2 y:M2 M2 M2 M2 M2",                12, false, "(d,d,d,d,d,d)"},
    {"RIP.POLYLINE",          "l",    "points",                                2, false, "(p)"},
    {"RIP.MOVE",              "m",    "x:M2 y:M2",                             4, false, "(d,d)"},
    {"RIP.FILLED.OVAL",       "o",    "x:M2 y:M2 M2 M2",                       8, false, "(d,d,d,d)"},
    {"RIP.FILLED.POLYGON",    "p",    "points",                                2, false, "(p)"},
    {"RIP.FILL.PATTERN",      "s",    "9*M2",                                 18, false, "(d,d,d,d,d,d,d,d,d)"},
    {"RIP.VIEW.PORT",         "v",    "x:M2 y:M2 x:M2 y:M2",                   8, false, "(d,d,d,d)"},
    {"RIP.TEXT.WINDOW",       "w",    "x:M2 y:M2 x:M2 y:M2 M1/C M1/C",        10, false, "(d,d,d,d,c,c)"},
    {"RIP.QUERY",             "1\x1B", "4*M1/C",                               4, true,  "(c,c,c,c)t"},
    {"RIP.BUTTON.STYLE",      "1B",   "18*M2",                                36, false, "(d,d,d,d,d,d,d,d,d,d,d,d,d,d,d,d,d,d)"},
    {"RIP.GET.IMAGE",         "1C",   "x:M2 y:M2 x:M2 y:M2 M1/C",              9, false, "(d,d,d,d,c)"},
    {"RIP.DEFINE",            "1D",   "5*M1/C",                                5, true,  "(c,c,c,c,c)t"},
    {"RIP.END.TEXT",          "1E",   "",                                      0, false, ""},
    {"RIP.FILE.QUERY",        "1F",   "M2 M2/CC M2/CC",                        6, true,  "(d,c,c,c,c)t"},
    {"RIP.COPY.REGION",       "1G",   "x:M2 y:M2 x:M2 y:M2 M2 M2",            12, false, "(d,d,d,d,d,d)"},
    {"RIP.LOAD.ICON",         "1I",   "x:M2 y:M2 M2 M1/C M2",                  9, true,  "(d,d,d,c,d)t"},
    {"RIP.KILL.MOUSE.FIELDS", "1K",   "",                                      0, false, ""},
    {"RIP.MOUSE",             "1M",   "M2 x:M2 y:M2 x:M2 y:M2 M1/C M1/C T5",  17, true,  "(d,d,d,d,d,c,c,s)t"},
    {"RIP.PUT.IMAGE",         "1P",   "x:M2 y:M2 M2 M1/C",                     7, false, "(d,d,d,c)"},
    {"RIP.READ.SCENE",        "1R",   "4*M2",                                  8, true,  "(d,d,d,d)t"},
    {"RIP.BEGIN.TEXT",        "1T",   "x:M2 y:M2 x:M2 y:M2 M2",               10, false, "(d,d,d,d,d)"},
    {"RIP.BUTTON",            "1U",   "x:M2 y:M2 x:M2 y:M2 M2 M1/C M1/C",     12, true,  "(d,d,d,d,d,c,c)t"},
    {"RIP.WRITE.ICON",        "1W",   "M1/C",                                  1, true,  "c,t"},
    {"RIP.REGION.TEXT",       "1t",   "M1/C",                                  1, true,  "c,t"},
    {"RIP.ENTER.BLOCK.MODE",  "9\x1B", "M1/C M1/C M2 M2 M2",                   8, true,  "(c,c,d,d,d)t"},
}};
// clang-format on

inline const CommandReference* findReference(std::string_view keyword) {
  // Rows are taken by reference because the address of the match is returned; with a copy it would
  // dangle. The comparison is exact and respects case, so "RIP.TEXT" finds neither RIP.TEXTXY nor
  // RIP.TEXT.WINDOW.
  for (const CommandReference& row : kReference) {
    if (row.keyword == keyword) return &row;
  }
  // Reached for a keyword without a row, such as RIP.RAW, so a caller has to check the pointer
  // before using it.
  return nullptr;
}

}  // namespace vex::test
