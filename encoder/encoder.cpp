// vexpack: reads a command listing word by word and writes each command as
// RIPscrip, packed onto RIP lines of at most 76 columns that each begin with "!".
// Every command is written by one generic emitter that walks its catalogue row.
#include "vex/encoder.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "vex/catalogue.hpp"
#include "vex/meganum.hpp"

namespace vex {

namespace {

constexpr std::array<bool, 256> kWhiteSpace = [] {
  std::array<bool, 256> table{};
  for (const char c : {' ', '\t', '\n', '\v', '\f', '\r'})
    table[static_cast<unsigned char>(c)] = true;
  return table;
}();

constexpr bool isWhiteSpace(unsigned char c) {
  return kWhiteSpace[c];
}
constexpr bool isDigit(int c) {
  return c >= '0' && c <= '9';
}

std::int16_t wrap16(int value) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
}

const unsigned char* findWhiteSpace(const unsigned char* p, const unsigned char* end) {
  while (p != end && !isWhiteSpace(*p))
    ++p;
  return p;
}

// Text tails end at a carriage return or a line feed, which stays unread.
const unsigned char* findLineEnd(const unsigned char* p, const unsigned char* end) {
  while (p != end && *p != '\r' && *p != '\n')
    ++p;
  return p;
}

std::string_view bytesBetween(const unsigned char* begin, const unsigned char* end) {
  return {reinterpret_cast<const char*>(begin), static_cast<std::size_t>(end - begin)};
}

// Formatted reading of the listing: white space is skipped before a number or a
// string only, a literal must be the very next character, and a character that
// does not fit stays unread for the next read.
class ListingReader {
 public:
  explicit ListingReader(ByteSource& input) : input_(input) {}

  void skipWhiteSpace() {
    while (input_.fill()) {
      const unsigned char* p = input_.cursor();
      const unsigned char* end = input_.limit();
      while (p != end && isWhiteSpace(*p))
        ++p;
      input_.skip(static_cast<std::size_t>(p - input_.cursor()));
      if (p != end) return;
    }
  }

  bool literal(char c) {
    if (input_.peek() != static_cast<unsigned char>(c)) return false;
    input_.skip(1);
    return true;
  }

  // "%d": an optional sign and at least one digit, kept modulo 65536 however
  // long. A sign without a digit after it is used up, as in C's stdio.
  bool number(std::int16_t& value) {
    skipWhiteSpace();
    int c = input_.peek();
    const bool negative = c == '-';
    if (c == '-' || c == '+') {
      input_.skip(1);
      c = input_.peek();
    }
    if (!isDigit(c)) return false;
    // 32-bit unsigned sums wrap modulo 2^32, which keeps them right modulo 65536.
    std::uint32_t magnitude = 0;
    for (;;) {  // the digits straight from the buffered bytes
      const unsigned char* p = input_.cursor();
      const unsigned char* end = input_.limit();
      while (p != end && isDigit(*p))
        magnitude = magnitude * 10 + static_cast<std::uint32_t>(*p++ - '0');
      input_.skip(static_cast<std::size_t>(p - input_.cursor()));
      if (p != end || !input_.fill()) break;
    }
    if (negative) magnitude = 0u - magnitude;
    value = static_cast<std::int16_t>(static_cast<std::uint16_t>(magnitude & 0xFFFFu));
    return true;
  }

  // "%5s": one to five characters that are not white space.
  bool fiveChars(std::string& chars) {
    skipWhiteSpace();
    char taken[5];
    std::size_t size = 0;
    while (size < sizeof taken) {
      const int c = input_.peek();
      if (c == ByteSource::kEnd || isWhiteSpace(static_cast<unsigned char>(c))) break;
      taken[size++] = static_cast<char>(c);
      input_.skip(1);
    }
    if (size == 0) return false;
    chars.assign(taken, size);
    return true;
  }

 private:
  ByteSource& input_;
};

// Charges each command's width to the current RIP line and opens a new line,
// with its "!", when the command would pass column 76.
class LineMeter {
 public:
  static constexpr std::uint64_t kLineWidth = 76;

  explicit LineMeter(TextSink& output) : output_(output) {}

  // The first RIP line; its "!" counts as a column.
  void openFirstLine() {
    output_.put('!');
    column_ = 1;
    lineOpen_ = true;
  }

  void reserve(std::uint64_t width) {
    if (!lineOpen_) {
      // An unrecognised word ended the last output line: a terminal only takes
      // commands from a line that begins with "!", however wide the command.
      output_.put('!');
      column_ = 1 + width;
      lineOpen_ = true;
    } else if (column_ + width <= kLineWidth) {
      column_ += width;
    } else {
      output_.write("\n!");
      column_ = width;
    }
  }

  // An unrecognised word and its line end were written.
  void lineEnded() { lineOpen_ = false; }

 private:
  TextSink& output_;
  std::uint64_t column_ = 0;  // wide enough for a text tail of any length
  bool lineOpen_ = false;
};

struct TranslationNode {
  std::int16_t dx;
  std::int16_t dy;
};

// The open RIP.TRANSLATE offsets, nested; offsetX/offsetY are their 16-bit sums.
class TranslationStack {
 public:
  // Throws std::bad_alloc when there is no room for another translation.
  void push(std::int16_t dx, std::int16_t dy) {
    nodes_.push_back({dx, dy});
    offsetX_ = wrap16(offsetX_ + dx);
    offsetY_ = wrap16(offsetY_ + dy);
  }

  // RIP.TRANSOFF with nothing open is harmless: the offsets are 0 already.
  void pop() {
    if (nodes_.empty()) {
      offsetX_ = offsetY_ = 0;
      return;
    }
    offsetX_ = wrap16(offsetX_ - nodes_.back().dx);
    offsetY_ = wrap16(offsetY_ - nodes_.back().dy);
    nodes_.pop_back();
  }

  std::int16_t offsetX() const { return offsetX_; }
  std::int16_t offsetY() const { return offsetY_; }

 private:
  std::vector<TranslationNode> nodes_;
  std::int16_t offsetX_ = 0;
  std::int16_t offsetY_ = 0;
};

// One formatted read: "(" if it opens, numbers joined by ",", RIP.MOUSE's "%5s"
// after a further ",", then the closing literals.
struct ScanPiece {
  bool opens;
  std::size_t numbers;
  bool fiveChars;
  std::string_view closing;
};

// How far a scan piece matched.
struct ScanResult {
  std::size_t numbers = 0;
  bool complete = false;
};

struct Word {
  enum class Kind { unrecognised, command, translate, transoff };
  Kind kind = Kind::unrecognised;
  const RipCommand* command = nullptr;
};

class Encoder {
 public:
  Encoder(ByteSource& input, TextSink& output)
      : input_(input), output_(output), reader_(input), meter_(output) {}

  void run() {
    meter_.openFirstLine();
    for (;;) {
      reader_.skipWhiteSpace();
      if (output_.failed() || !input_.fill()) return;
      const Word word = readWord();
      reader_.skipWhiteSpace();
      switch (word.kind) {
        case Word::Kind::command:
          emit(*word.command);
          break;
        case Word::Kind::translate:
          scan({true, 2, false, ")"}, lastTranslation_.data());
          translations_.push(lastTranslation_[0], lastTranslation_[1]);
          break;
        case Word::Kind::transoff:
          translations_.pop();
          break;
        case Word::Kind::unrecognised:
          break;  // already written
      }
    }
  }

 private:
  static constexpr std::size_t kHeldTextLimit = std::size_t{1} << 16;

  // Reads the word at the input. A word that names nothing is written out at
  // once, with its line end.
  Word readWord() {
    const unsigned char* begin = input_.cursor();
    const unsigned char* stop = findWhiteSpace(begin, input_.limit());
    if (stop == input_.limit()) return readSplitWord();
    const std::string_view word = bytesBetween(begin, stop);
    input_.skip(word.size());
    return recognise(word);
  }

  // A word that runs past the buffered bytes. One longer than any keyword is
  // copied out as it comes, so a word of any length takes no memory.
  Word readSplitWord() {
    std::array<char, kLongestKeyword> held{};
    std::size_t heldSize = 0;
    bool copying = false;
    while (input_.fill()) {
      const unsigned char* begin = input_.cursor();
      const unsigned char* stop = findWhiteSpace(begin, input_.limit());
      const std::string_view piece = bytesBetween(begin, stop);
      if (!copying && heldSize + piece.size() > held.size()) {
        output_.write(std::string_view(held.data(), heldSize));
        copying = true;
      }
      if (copying) {
        output_.write(piece);
      } else {
        std::memcpy(held.data() + heldSize, piece.data(), piece.size());
        heldSize += piece.size();
      }
      input_.skip(piece.size());
      if (stop != input_.limit()) break;
    }
    if (!copying) return recognise(std::string_view(held.data(), heldSize));
    endUnrecognisedWord();
    return {};
  }

  Word recognise(std::string_view word) {
    if (const RipCommand* row = findKeyword(word)) return {Word::Kind::command, row};
    if (word == kTranslateKeyword) return {Word::Kind::translate};
    if (word == kTransoffKeyword) return {Word::Kind::transoff};
    output_.write(word);
    endUnrecognisedWord();
    return {};
  }

  void endUnrecognisedWord() {
    output_.newline();
    meter_.lineEnded();
  }

  // Reads one scan piece, its numbers into slots[0], slots[1], ...; stops at the
  // first character that does not fit.
  ScanResult scan(const ScanPiece& piece, std::int16_t* slots) {
    ScanResult got;
    if (piece.opens && !reader_.literal('(')) return got;
    for (std::size_t i = 0; i < piece.numbers; ++i) {
      if (i != 0 && !reader_.literal(',')) return got;
      if (!reader_.number(slots[i])) return got;
      ++got.numbers;
    }
    if (piece.fiveChars && !(reader_.literal(',') && reader_.fiveChars(mouseChars_))) return got;
    for (const char c : piece.closing) {
      if (!reader_.literal(c)) return got;
    }
    got.complete = true;
    return got;
  }

  void emit(const RipCommand& row) {
    if (row.pointList()) {
      emitPointList(row);
    } else if (row.textTail) {
      emitWithText(row);
    } else {
      emitFixedGroups(row);
    }
  }

  // Commands without a text tail: reserved first, then read and written two
  // numbers at a time; the fields of a piece are out before the next is read.
  void emitFixedGroups(const RipCommand& row) {
    meter_.reserve(1 + row.code.size() + static_cast<std::size_t>(row.width));
    writeCode(row);
    const std::size_t fields = row.fieldCount();
    for (std::size_t first = 0; first < fields; first += 2) {
      const std::size_t count = std::min<std::size_t>(2, fields - first);
      const bool last = first + count == fields;
      scan({first == 0, count, false, last ? ")" : ","}, &slots_[1]);
      for (std::size_t i = 0; i < count; ++i)
        writeField(row.field(first + i), slots_[1 + i]);
    }
  }

  // A count, then that many points. A count below 1 writes no point; the ")"
  // of vexlist's "(0)" goes with it.
  void emitPointList(const RipCommand& row) {
    const ScanResult opening = scan({true, 1, false, ","}, &slots_[1]);
    const std::int16_t count = slots_[1];
    const int points = std::max<int>(count, 0);
    if (points == 0 && opening.numbers == 1 && !opening.complete) reader_.literal(')');
    meter_.reserve(4 * static_cast<std::uint64_t>(points) + 2);
    writeCode(row);
    writeField({FieldKind::m2, Role::none}, count);
    for (int point = 1; point <= points; ++point) {
      scan({false, 2, false, point == points ? ")" : ","}, &slots_[1]);
      writeField({FieldKind::m2, Role::x}, slots_[1]);
      writeField({FieldKind::m2, Role::y}, slots_[2]);
    }
  }

  // Commands that end in free text (RIP.TEXT too, with an empty pattern): one
  // scan piece, then the text, whose length the reservation needs first.
  void emitWithText(const RipCommand& row) {
    std::size_t numbers = 0;
    bool fiveChars = false;
    for (std::size_t i = 0; i < row.fieldCount(); ++i) {
      if (row.field(i).kind == FieldKind::t5) {
        fiveChars = true;
      } else {
        ++numbers;
      }
    }
    // Left unread, the string is what its buffer still holds: the keyword, cut to five.
    if (fiveChars) mouseChars_.assign(row.keyword.substr(0, 5));

    static constexpr std::string_view kClosings[2][2] = {{"", ","}, {")", "),"}};
    const bool parenthesized = row.parenthesized();
    scan({parenthesized, numbers, fiveChars, kClosings[parenthesized][row.readsComma()]},
         &slots_[1]);

    const std::uint64_t count = readTextTail();
    meter_.reserve(1 + row.code.size() + static_cast<std::size_t>(row.width) + count);
    writeCode(row);
    std::size_t slot = 1;
    for (std::size_t i = 0; i < row.fieldCount(); ++i) {
      const ParamField field = row.field(i);
      if (field.kind == FieldKind::t5) {
        for (std::size_t pad = mouseChars_.size(); pad < 5; ++pad)
          output_.put(' ');
        output_.write(mouseChars_);
      } else {
        writeField(field, slots_[slot++]);
      }
    }
    writeText();
  }

  // Reads the text tail up to a carriage return, a line feed or the end of the
  // input; gives its length plus one. A short text is held; a longer one stays
  // in the input when the input can seek back to it, so memory stays bounded.
  std::uint64_t readTextTail() {
    text_.clear();
    textInInput_ = false;
    textLength_ = 0;
    const std::uint64_t start = input_.position();
    while (input_.fill()) {
      const unsigned char* begin = input_.cursor();
      const unsigned char* stop = findLineEnd(begin, input_.limit());
      const std::string_view piece = bytesBetween(begin, stop);
      if (!textInInput_ && text_.size() + piece.size() > kHeldTextLimit && input_.canSeek()) {
        textInInput_ = true;
        text_.clear();
      }
      if (!textInInput_) text_.append(piece);
      textLength_ += piece.size();
      input_.skip(piece.size());
      if (stop != input_.limit()) break;
    }
    if (textInInput_) {
      if (!input_.seek(start)) {
        textInInput_ = false;  // the input failed; its error is reported at the end
        textLength_ = 0;
      }
    }
    return textLength_ + 1;
  }

  void writeText() {
    if (!textInInput_) {
      output_.write(text_);
      return;
    }
    std::uint64_t left = textLength_;
    while (left != 0 && input_.fill()) {
      const auto available = static_cast<std::uint64_t>(input_.limit() - input_.cursor());
      const auto take = static_cast<std::size_t>(std::min(left, available));
      output_.write(bytesBetween(input_.cursor(), input_.cursor() + take));
      input_.skip(take);
      left -= take;
    }
  }

  void writeCode(const RipCommand& row) {
    output_.put('|');
    for (const char c : row.code)
      output_.put(c);
  }

  // A numeric field, moved by the open translations if it is a coordinate.
  void writeField(ParamField field, std::int16_t value) {
    if (field.role == Role::x) value = wrap16(value + translations_.offsetX());
    if (field.role == Role::y) value = wrap16(value + translations_.offsetY());
    const MegaNumText text = encodeMegaNum(value);
    if (field.kind != FieldKind::m1c) output_.put(text.high);
    output_.put(text.low);
  }

  ByteSource& input_;
  TextSink& output_;
  ListingReader reader_;
  LineMeter meter_;
  TranslationStack translations_;
  // Slots 1 to 7 hold the numbers of the last pieces read; they are never
  // cleared, so a piece that stops early leaves earlier values in the rest.
  std::array<std::int16_t, 8> slots_{};
  std::array<std::int16_t, 2> lastTranslation_{};
  std::string mouseChars_;
  std::string text_;
  bool textInInput_ = false;
  std::uint64_t textLength_ = 0;
};

}  // namespace

void encodeListing(ByteSource& input, TextSink& output) {
  Encoder(input, output).run();
}

}  // namespace vex
