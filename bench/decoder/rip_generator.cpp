/*
 * Builds RIPscrip streams from a pseudo-random sequence. append() joins commands into lines,
 * appendCommand() picks each code by weight and shapes its parameters by the layout in the
 * decoder's own catalogue, and appendText() fills text tails. All choices draw on the one state_,
 * so the same seed and calls give the same bytes, and adding, dropping or reordering a random()
 * call changes what follows it.
 */
#include "rip_generator.hpp"

#include <array>
#include <string_view>

#include "vex/catalogue.hpp"
#include "vex/meganum.hpp"

namespace vex::bench {

namespace {

// Codes after "|" and how often each appears in real screens (counts from a
// corpus of 79 screens). Codes that no row knows are written with a few
// parameter bytes, as newer and host commands are.
struct CodeWeight {
  std::string_view code;
  std::uint32_t weight;
};

// clang-format off
constexpr std::array kMix{
    CodeWeight{"L", 24252}, CodeWeight{"X", 20034}, CodeWeight{"Z", 3278}, CodeWeight{"p", 2977},
    CodeWeight{"F", 2327},  CodeWeight{"c", 2038},  CodeWeight{"S", 1376}, CodeWeight{"l", 968},
    CodeWeight{"R", 799},   CodeWeight{"o", 782},   CodeWeight{"1P", 627}, CodeWeight{"B", 593},
    CodeWeight{"=", 566},   CodeWeight{"@", 486},   CodeWeight{"a", 332},  CodeWeight{"#", 231},
    CodeWeight{"1U", 205},  CodeWeight{"C", 201},   CodeWeight{"Y", 197},  CodeWeight{"O", 187},
    CodeWeight{"1C", 160},  CodeWeight{"P", 102},   CodeWeight{"s", 102},  CodeWeight{"Q", 84},
    CodeWeight{"V", 83},    CodeWeight{"1M", 77},   CodeWeight{"W", 70},   CodeWeight{"1B", 69},
    CodeWeight{"*", 66},    CodeWeight{"d", 64},    CodeWeight{"1K", 60},  CodeWeight{"w", 58},
    CodeWeight{"!", 37},    CodeWeight{"m", 31},    CodeWeight{"T", 31},   CodeWeight{"A", 24},
    CodeWeight{"e", 23},    CodeWeight{"1b", 23},   CodeWeight{"1\x1B", 11}, CodeWeight{"1I", 10},
    CodeWeight{"i", 10},    CodeWeight{"v", 6},     CodeWeight{"E", 4},    CodeWeight{"$", 4},
    CodeWeight{"I", 2},
};
// clang-format on

constexpr std::uint32_t kTotalWeight = [] {
  std::uint32_t total = 0;
  for (const CodeWeight& entry : kMix)
    total += entry.weight;
  return total;
}();

// RIP lines are kept to this many columns, as real screens keep them.
constexpr std::size_t kLineWidth = 76;

// Splits a code as the decoder does: "1P" finds 'P' in the level 1 table, "L" finds 'L' in level
// 0. Null means no catalogue row.
const RipCommand* rowOf(std::string_view code) {
  const int level = code.size() == 2 ? code[0] - '0' : 0;
  const std::int8_t row = codeTable(level)[static_cast<unsigned char>(code.back())];
  return row < 0 ? nullptr : &kCatalogue[static_cast<std::size_t>(row)];
}

void appendMegaNum(std::string& out, std::uint32_t value) {
  const MegaNumText text = encodeMegaNum(static_cast<int>(value));
  out += text.high;
  out += text.low;
}

}  // namespace

// One xorshift step, then the upper 32 bits reduced to 0 .. bound - 1, so bound must not be 0. A
// state of 0 would stay 0; the constructor's + 1 keeps seed 0 from starting there.
std::uint32_t RipGenerator::random(std::uint32_t bound) {
  state_ ^= state_ << 13;
  state_ ^= state_ >> 7;
  state_ ^= state_ << 17;
  return static_cast<std::uint32_t>((state_ >> 32) % bound);
}

void RipGenerator::appendText(std::string& command) {
  static constexpr std::string_view kWords[] = {
      "Welcome", "to",    "the",  "BBS",   "Files", "Message", "Area", "Doors",  "Logoff",
      "Chat",    "Sysop", "Main", "Menu",  "Press", "Enter",   "<>",   "Art",    "Gallery",
      "RIP",     "1994",  "Quit", "Help!", "News",  "Mail",    "Game", "Online", "Upload",
  };
  const std::uint32_t words = 1 + random(5);
  for (std::uint32_t i = 0; i < words; ++i) {
    if (i != 0) command += ' ';
    command += kWords[random(std::size(kWords))];
  }
  if (random(40) == 0) command += "\\!";  // escaped specials, as real texts carry them
  // A bare "|" would end the text and start another command.
  if (random(80) == 0) command += "\\|";
}

void RipGenerator::appendCommand(std::string& command) {
  // Walks the table, subtracting weights: a pick of 30000 passes "L" with 5748 left, which is
  // below 20034, so "X" is taken. A pick below kTotalWeight always lands on an entry.
  std::uint32_t pick = random(kTotalWeight);
  std::string_view code;
  for (const CodeWeight& entry : kMix) {
    if (pick < entry.weight) {
      code = entry.code;
      break;
    }
    pick -= entry.weight;
  }
  command += '|';
  command += code;

  const RipCommand* row = rowOf(code);
  if (row == nullptr) {  // a command this decoder does not know
    for (std::uint32_t i = random(8); i != 0; --i)
      command += "0123456789ABCDEF"[random(16)];
    return;
  }
  for (char letter : row->layout) {
    switch (letter) {
      case 'X':
        appendMegaNum(command, random(640));
        break;
      case 'Y':
        appendMegaNum(command, random(350));
        break;
      case 'N':
        appendMegaNum(command, random(16));
        break;
      case 'c':
        command += static_cast<char>('0' + random(10));
        break;
      case 'q':
        appendMegaNum(command, random(100));
        break;
      case 's':
        command += "ABCDE";
        break;
      case 'P': {
        // About one list in ten has 10 to 39 points, the others 2 to 9. The count goes first and
        // each point takes four digits, so 3 points make 14 characters.
        const std::uint32_t points = random(10) == 0 ? 10 + random(30) : 2 + random(8);
        appendMegaNum(command, points);
        for (std::uint32_t i = 0; i < points; ++i) {
          appendMegaNum(command, random(640));
          appendMegaNum(command, random(350));
        }
        break;
      }
    }
  }
  // Real screens write a last number below 36 with one digit now and then.
  const bool endsInNumber =
      !row->layout.empty() &&
      std::string_view("XYN").find(row->layout.back()) != std::string_view::npos;
  // A final "07" may become "7", since the decoder gives a number cut short the value of the digit
  // it got. Before a text tail, the tail's first byte would be read as the missing digit.
  if (endsInNumber && !row->textTail && command[command.size() - 2] == '0' && random(20) == 0) {
    command.erase(command.size() - 2, 1);
  }
  if (row->textTail) appendText(command);
}

void RipGenerator::append(std::string& out, std::size_t bytes) {
  const std::size_t goal = out.size() + bytes;
  std::string command;
  out += '!';
  std::size_t column = 1;
  while (out.size() < goal) {
    command.clear();
    appendCommand(command);
    // A command longer than a line can leave column past kLineWidth, hence the test before the
    // subtraction. At column 70 room is 5: five characters and the backslash fill the 76 columns.
    if (column + command.size() > kLineWidth) {
      // Most long commands start a new line; a few are split with a continuation.
      std::size_t room = column + 1 < kLineWidth ? kLineWidth - 1 - column : 0;
      // Cut here, the escape's backslash would pair with the continuation's, and the line end
      // after them would end the RIP line.
      if (room > 0 && command[room - 1] == '\\') {
        --room;  // keep an escape whole
      }
      // Four characters hold the "|", a code of up to two and at least one byte more.
      if (room >= 4 && random(4) == 0) {  // never inside the code
        out.append(command, 0, room);
        out += "\\\r\n";
        command.erase(0, room);
        column = 0;
      } else {
        out += "\r\n!";
        column = 1;
      }
    }
    out += command;
    column += command.size();
  }
  // The line is closed, so the output of another call can follow directly.
  out += "\r\n";
}

std::string generateRip(std::size_t bytes, std::uint64_t seed) {
  std::string out;
  out.reserve(bytes + 256);
  RipGenerator(seed).append(out, bytes);
  return out;
}

}  // namespace vex::bench
