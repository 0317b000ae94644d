// vexpack: reads a command listing word by word and writes each command as
// RIPscrip, packed onto RIP lines of at most 76 columns that each begin with "!"
// (or ^A, after text that left a line unfinished). Every command is written by
// one generic emitter that walks its catalogue row; RIP.RAW and RIP.UNKNOWN
// lines carry bytes that are written as they are.
#include "vex/encoder.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vex/catalogue.hpp"
#include "vex/meganum.hpp"
#include "vex/raw_text.hpp"

namespace vex {

namespace {

// Each byte's class: 0 not white space, kBlank white space, kLineEnd white
// space that ends a line (both bits), so that one pass over a run of white
// space also tells whether it crossed a line end.
constexpr std::uint8_t kBlank = 1;
constexpr std::uint8_t kLineEnd = 3;
constexpr std::array<std::uint8_t, 256> kWhiteSpace = [] {
  std::array<std::uint8_t, 256> table{};
  for (const char c : {' ', '\t', '\v', '\f'})
    table[static_cast<unsigned char>(c)] = kBlank;
  for (const char c : {'\n', '\r'})
    table[static_cast<unsigned char>(c)] = kLineEnd;
  return table;
}();

constexpr bool isWhiteSpace(unsigned char c) {
  return kWhiteSpace[c] != 0;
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

// The listing as the encoder reads it: the input's own windows, and besides a
// look at the byte after the next one, which may lie in the next window.
class LookaheadSource final : public ByteSource {
 public:
  explicit LookaheadSource(ByteSource& inner) : inner_(inner) {
    setWindow(stitch_, stitch_, inner.position());
  }
  bool canSeek() const override { return inner_.canSeek(); }

  // The byte after the next one, or kEnd.
  int peekSecond() {
    if (!fill()) return kEnd;
    if (limit_ - cursor_ >= 2) return cursor_[1];
    // The next byte ends its window: it and the first byte of the next window
    // are served from a window of their own, then the rest of that window.
    const unsigned char next = *cursor_;
    const std::uint64_t at = position();
    cursor_ = limit_;
    std::size_t size = 1;
    if (refill()) {
      stitch_[1] = *cursor_++;
      resume_ = {cursor_, limit_, position()};
      resuming_ = true;
      size = 2;
    }
    stitch_[0] = next;
    setWindow(stitch_, stitch_ + size, at);
    return size == 2 ? stitch_[1] : kEnd;
  }

 private:
  struct Window {
    const unsigned char* begin;
    const unsigned char* end;
    std::uint64_t origin;
  };

  bool refill() override {
    if (resuming_) {
      resuming_ = false;
      if (resume_.begin != resume_.end) {
        setWindow(resume_.begin, resume_.end, resume_.origin);
        return true;
      }
    }
    // The inner window is taken whole; it stays valid until the inner source refills.
    if (!inner_.fill()) return false;
    const unsigned char* begin = inner_.cursor();
    const unsigned char* end = inner_.limit();
    setWindow(begin, end, inner_.position());
    inner_.skip(static_cast<std::size_t>(end - begin));
    return true;
  }

  bool seekFar(std::uint64_t offset) override {
    resuming_ = false;
    if (!inner_.seek(offset)) return false;
    setWindow(stitch_, stitch_, offset);
    return true;
  }

  ByteSource& inner_;
  unsigned char stitch_[2] = {};
  Window resume_{};
  bool resuming_ = false;
};

// Formatted reading of the listing: white space is skipped before a number or a
// string only, a literal must be the very next character, and a character that
// does not fit stays unread for the next read. The reader also notes whether a
// line end was skipped since the last character taken, because a text tail
// never starts on a later line than the command's last character.
class ListingReader {
 public:
  explicit ListingReader(LookaheadSource& input) : input_(input), lookahead_(input) {}

  // Without `note`, for white space before a keyword: the keyword is taken
  // next, so a line end skipped there never counts.
  template <bool note = true>
  void skipWhiteSpace() {
    std::uint8_t crossed = 0;
    while (input_.fill()) {
      const unsigned char* const start = input_.cursor();
      const unsigned char* const end = input_.limit();
      const unsigned char* p = start;
      if constexpr (note) {
        for (std::uint8_t kind; p != end && (kind = kWhiteSpace[*p]) != 0; ++p)
          crossed |= kind;
      } else {
        while (p != end && isWhiteSpace(*p))
          ++p;
      }
      if (p == start) return;  // the usual case, before almost every number
      input_.skip(static_cast<std::size_t>(p - start));
      // Noted as the position after the skip, so that the readers of numbers
      // and characters need not clear anything: taking one moves past it.
      if (note && crossed == kLineEnd) lineEndSkippedTo_ = input_.position();
      if (p != end) return;
    }
  }

  // Whether a line end was skipped since the last character taken.
  bool afterLineEnd() const { return lineEndSkippedTo_ == input_.position(); }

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

  // A character field as vexlist shows one: a single byte other than a digit,
  // with "," or ")" after it, is that byte; anything else is read as a number.
  std::optional<unsigned char> character() {
    const int c = input_.peek();
    if (c == ByteSource::kEnd || isDigit(c)) return std::nullopt;
    const int after = lookahead_.peekSecond();
    if (after != ',' && after != ')') return std::nullopt;
    input_.skip(1);
    return static_cast<unsigned char>(c);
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
  LookaheadSource& lookahead_;  // the same input, for a look two bytes ahead
  // Where the last skip over a line end stopped; nowhere yet.
  std::uint64_t lineEndSkippedTo_ = std::numeric_limits<std::uint64_t>::max();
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
      // A terminal only takes commands from a RIP line, however wide the command:
      // one that begins a line with "!", or one that ^A begins inside a line.
      output_.put(opener_);
      column_ = 1 + width;
      lineOpen_ = true;
    } else if (column_ + width <= kLineWidth) {
      column_ += width;
    } else {
      output_.write(endsInBackslash_ ? " \n!" : "\n!");
      column_ = width;
    }
    endsInBackslash_ = false;
  }

  // The command just written ends in a backslash taken from a character
  // field. A line end right after it would continue the RIP line, so a blank,
  // which says nothing, goes before the line end.
  void endsInBackslash(bool ends) { endsInBackslash_ = ends; }

  // An unrecognised word and its line end were written.
  void lineEnded() {
    lineOpen_ = false;
    opener_ = '!';
  }

  // Raw bytes are about to go out: they must not land on a RIP line.
  void endLine() {
    if (lineOpen_) output_.write(endsInBackslash_ ? " \n" : "\n");
    lineOpen_ = false;
    endsInBackslash_ = false;
  }

  // Raw bytes went out; the next command's RIP line begins with "!" at the
  // start of a line (after a line feed or a lone CR), and with ^A after text
  // that did not end its line.
  void rawWritten(bool endedLine) {
    lineOpen_ = false;
    opener_ = endedLine ? '!' : '\x01';
  }

 private:
  TextSink& output_;
  std::uint64_t column_ = 0;  // wide enough for a text tail of any length
  bool lineOpen_ = false;
  bool endsInBackslash_ = false;
  char opener_ = '!';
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
  enum class Kind { unrecognised, command, translate, transoff, raw, unknown };
  Kind kind = Kind::unrecognised;
  const RipCommand* command = nullptr;
};

// Traced or not: the untraced encoder, which every run of vexpack uses, is
// compiled without a trace to check.
template <bool kTraced>
class Encoder {
 public:
  Encoder(LookaheadSource& input, TextSink& output, EntryTrace* trace)
      : input_(input), output_(output), reader_(input), meter_(output), trace_(trace) {}

  void run() {
    for (;;) {
      reader_.skipWhiteSpace<false>();
      if (output_.failed() || !input_.fill()) break;
      Word word;
      if constexpr (kTraced) {
        word = readTracedWord();
      } else {
        word = readWord();
      }
      if (word.kind != Word::Kind::raw) openFirstLine();
      if (word.kind == Word::Kind::raw || word.kind == Word::Kind::unknown) {
        skipBlanks();
      } else {
        reader_.skipWhiteSpace();
      }
      switch (word.kind) {
        case Word::Kind::command:
          emit(*word.command);
          break;
        case Word::Kind::translate:
          scan<false>({true, 2, false, ")"}, lastTranslation_.data());
          translations_.push(lastTranslation_[0], lastTranslation_[1]);
          break;
        case Word::Kind::transoff:
          translations_.pop();
          break;
        case Word::Kind::raw:
          emitRaw();
          break;
        case Word::Kind::unknown:
          emitUnknown();
          break;
        case Word::Kind::unrecognised:
          break;  // already written
      }
    }
    openFirstLine();  // an output without text opens a RIP line, however empty
  }

 private:
  static constexpr std::size_t kHeldTextLimit = std::size_t{1} << 16;

  // The "!" that begins the output waits for the first word: a listing that
  // begins with RIP.RAW begins with its text.
  void openFirstLine() {
    if (!firstLinePending_) return;
    firstLinePending_ = false;
    meter_.openFirstLine();
  }

  Word readTracedWord() {
    const std::uint64_t wordAt = input_.position();
    const std::uint64_t writtenBefore = output_.written();
    const Word word = readWord();
    trace_->entry(wordAt, writtenBefore, word.kind != Word::Kind::unrecognised);
    return word;
  }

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
        openFirstLine();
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
    if (word == kRawKeyword) return {Word::Kind::raw};
    if (word == kUnknownKeyword) return {Word::Kind::unknown};
    openFirstLine();
    output_.write(word);
    endUnrecognisedWord();
    return {};
  }

  void endUnrecognisedWord() {
    output_.newline();
    meter_.lineEnded();
  }

  // The blanks between RIP.RAW or RIP.UNKNOWN and its text; the line end stays.
  void skipBlanks() {
    while (input_.peek() == ' ' || input_.peek() == '\t')
      input_.skip(1);
  }

  // Bytes that go out exactly as they are, line feeds included.
  void writeBytes(std::string_view bytes) {
    while (!bytes.empty()) {
      const std::size_t size = std::min(bytes.size(), TextSink::kReserveLimit);
      char* out = output_.reserve(size);
      std::memcpy(out, bytes.data(), size);
      output_.commit(out + size);
      bytes.remove_prefix(size);
    }
  }

  // RIP.RAW: the rest of the line, unescaped, goes out off any RIP line.
  [[gnu::noinline]] void emitRaw() {
    bool wrote = false;
    char last = 0;
    const auto writeAndNote = [&](std::string_view bytes) {
      if (!wrote) {
        firstLinePending_ = false;
        meter_.endLine();
        wrote = true;
      }
      last = bytes.back();
      writeBytes(bytes);
    };
    RawUnescaper unescaper;
    while (input_.fill()) {
      const unsigned char* begin = input_.cursor();
      const unsigned char* stop = findLineEnd(begin, input_.limit());
      unescaper.add(bytesBetween(begin, stop), writeAndNote);
      input_.skip(static_cast<std::size_t>(stop - begin));
      if (stop != input_.limit()) break;
    }
    unescaper.finish(writeAndNote);
    if (wrote) meter_.rawWritten(last == '\n' || last == '\r');
  }

  // RIP.UNKNOWN: the rest of the line, unescaped, is a command of its own.
  [[gnu::noinline]] void emitUnknown() {
    readTextTail();
    std::uint64_t length = 0;
    if (textInInput_) {
      RawUnescaper counter;
      const auto count = [&](std::string_view bytes) { length += bytes.size(); };
      passTextInInput([&](std::string_view text) { counter.add(text, count); });
      counter.finish(count);
      if (!input_.seek(textStart_)) return;  // the input failed; its error is reported at the end
    } else {
      unknownBytes_ = unescapeRaw(text_);
      length = unknownBytes_.size();
    }
    if (length == 0) return;
    meter_.reserve(length);
    if (!textInInput_) {
      writeBytes(unknownBytes_);
      return;
    }
    RawUnescaper unescaper;
    const auto write = [&](std::string_view bytes) { writeBytes(bytes); };
    passTextInInput([&](std::string_view text) { unescaper.add(text, write); });
    unescaper.finish(write);
  }

  // Reads one scan piece, its numbers into slots[0], slots[1], ...; stops at the
  // first character that does not fit. With Characters, an item whose bit is
  // set in `characters` may be a character instead (ListingReader::character),
  // kept in slotBytes_ at the item's place.
  template <bool Characters>
  ScanResult scan(const ScanPiece& piece, std::int16_t* slots, std::uint32_t characters = 0) {
    ScanResult got;
    if constexpr (Characters) slotBytes_.fill(kNoByte);
    if (piece.opens && !reader_.literal('(')) return got;
    for (std::size_t i = 0; i < piece.numbers; ++i) {
      if (i != 0 && !reader_.literal(',')) return got;
      if constexpr (Characters) {
        if ((characters >> i & 1u) != 0) {
          if (const std::optional<unsigned char> c = reader_.character()) {
            slotBytes_[i] = *c;
            ++got.numbers;
            continue;
          }
        }
      }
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

  [[gnu::always_inline]] void emit(const RipCommand& row) {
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
    const std::uint32_t lastCharacters =
        row.layout.ends_with(kCharacterLetter)
            ? characterItems(row, (fields - 1) & ~std::size_t{1}, 2 - fields % 2)
            : 0;
    for (std::size_t first = 0; first < fields; first += 2) {
      const std::size_t count = std::min<std::size_t>(2, fields - first);
      const bool last = first + count == fields;
      const ScanPiece piece{first == 0, count, false, last ? ")" : ","};
      // Character fields come last in the rows that have them.
      const std::uint32_t characters = last ? lastCharacters : 0;
      if (characters == 0) {
        scan<false>(piece, &slots_[1]);
        for (std::size_t i = 0; i < count; ++i)
          writeField(row.field(first + i), slots_[1 + i]);
      } else {
        scan<true>(piece, &slots_[1], characters);
        for (std::size_t i = 0; i < count; ++i)
          writeSlot(row.field(first + i), 1 + i);
        if (last) noteCharacterAtEnd(row, count);
      }
    }
  }

  // Bit i set where field first + i of the row is a character field.
  static std::uint32_t characterItems(const RipCommand& row, std::size_t first, std::size_t count) {
    std::uint32_t characters = 0;
    for (std::size_t i = 0; i < count; ++i)
      characters |= (row.layout[first + i] == kCharacterLetter ? 1u : 0u) << i;
    return characters;
  }

  // Whether the command just written ends in a character field that is a
  // backslash; `slot` is where the last piece read it.
  void noteCharacterAtEnd(const RipCommand& row, std::size_t slot) {
    if (row.layout.ends_with(kCharacterLetter) && slotBytes_[slot - 1] == '\\')
      meter_.endsInBackslash(true);
  }

  // A count, then that many points. A count below 1 writes no point, and the
  // list ends at its ")": "(0)", "(0,)" and a bare ")" alike.
  void emitPointList(const RipCommand& row) {
    scan<false>({true, 1, false, ","}, &slots_[1]);
    const std::int16_t count = slots_[1];
    const int points = std::max<int>(count, 0);
    if (points == 0) reader_.literal(')');
    meter_.reserve(4 * static_cast<std::uint64_t>(points) + 2);
    writeCode(row);
    writeField({FieldKind::m2, Role::none}, count);
    for (int point = 1; point <= points; ++point) {
      scan<false>({false, 2, false, point == points ? ")" : ","}, &slots_[1]);
      writeField({FieldKind::m2, Role::x}, slots_[1]);
      writeField({FieldKind::m2, Role::y}, slots_[2]);
    }
  }

  // Commands that end in free text (RIP.TEXT too, with an empty pattern): one
  // scan piece, then the text, whose length the reservation needs first.
  void emitWithText(const RipCommand& row) {
    std::size_t numbers = 0;
    std::uint32_t characters = 0;
    bool fiveChars = false;
    for (std::size_t i = 0; i < row.fieldCount(); ++i) {
      if (row.field(i).kind == FieldKind::t5) {
        fiveChars = true;
      } else {
        characters |= (row.layout[i] == kCharacterLetter ? 1u : 0u) << numbers;
        ++numbers;
      }
    }
    // Left unread, the string is what its buffer still holds: the keyword, cut to five.
    if (fiveChars) mouseChars_.assign(row.keyword.substr(0, 5));

    static constexpr std::string_view kClosings[2][2] = {{"", ","}, {")", "),"}};
    const bool parenthesized = row.parenthesized();
    const ScanPiece piece{parenthesized, numbers, fiveChars,
                          kClosings[parenthesized][row.readsComma()]};
    if (characters == 0) {
      scan<false>(piece, &slots_[1]);
    } else {
      scan<true>(piece, &slots_[1], characters);
    }

    // The text ends with the command's line: after a skipped line end it is empty.
    const std::uint64_t count = reader_.afterLineEnd() ? noText() : readTextTail();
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
        writeSlot(field, slot++);
      }
    }
    if (textLength_ == 0 && numbers != 0) noteCharacterAtEnd(row, numbers);
    writeText();
  }

  std::uint64_t noText() {
    text_.clear();
    textInInput_ = false;
    textLength_ = 0;
    return 1;
  }

  // Reads the text tail up to a carriage return, a line feed or the end of the
  // input; gives its length plus one. A short text is held; a longer one stays
  // in the input when the input can seek back to it, so memory stays bounded.
  std::uint64_t readTextTail() {
    text_.clear();
    textInInput_ = false;
    textLength_ = 0;
    const std::uint64_t start = input_.position();
    textStart_ = start;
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
    passTextInInput([&](std::string_view piece) { output_.write(piece); });
  }

  // Hands a text that readTextTail left in the input to `use`, piece by piece.
  template <class Use>
  void passTextInInput(Use&& use) {
    std::uint64_t left = textLength_;
    while (left != 0 && input_.fill()) {
      const auto available = static_cast<std::uint64_t>(input_.limit() - input_.cursor());
      const auto take = static_cast<std::size_t>(std::min(left, available));
      use(bytesBetween(input_.cursor(), input_.cursor() + take));
      input_.skip(take);
      left -= take;
    }
  }

  void writeCode(const RipCommand& row) {
    output_.put('|');
    for (const char c : row.code)
      output_.put(c);
  }

  // The field read into slots_[slot]: a character as itself, else a number.
  void writeSlot(ParamField field, std::size_t slot) {
    if (field.kind == FieldKind::m1c && slotBytes_[slot - 1] != kNoByte) {
      output_.put(static_cast<char>(slotBytes_[slot - 1]));
    } else {
      writeField(field, slots_[slot]);
    }
  }

  // A numeric field, moved by the open translations if it is a coordinate.
  void writeField(ParamField field, std::int16_t value) {
    if (field.role == Role::x) value = wrap16(value + translations_.offsetX());
    if (field.role == Role::y) value = wrap16(value + translations_.offsetY());
    const MegaNumText text = encodeMegaNum(value);
    if (field.kind != FieldKind::m1c) output_.put(text.high);
    output_.put(text.low);
  }

  static constexpr int kNoByte = -1;
  static constexpr char kCharacterLetter = 'c';  // the layout letter of a character field

  ByteSource& input_;
  TextSink& output_;
  ListingReader reader_;
  LineMeter meter_;
  TranslationStack translations_;
  // Slots 1 to 7 hold the numbers of the last pieces read; they are never
  // cleared, so a piece that stops early leaves earlier values in the rest.
  std::array<std::int16_t, 8> slots_{};
  // The character fields of the last piece read, by its items; kNoByte elsewhere.
  std::array<int, 7> slotBytes_{kNoByte, kNoByte, kNoByte, kNoByte, kNoByte, kNoByte, kNoByte};
  std::array<std::int16_t, 2> lastTranslation_{};
  std::string mouseChars_;
  std::string text_;
  bool textInInput_ = false;
  std::uint64_t textStart_ = 0;
  std::uint64_t textLength_ = 0;
  bool firstLinePending_ = true;
  std::string unknownBytes_;
  EntryTrace* trace_;
};

}  // namespace

void encodeListing(ByteSource& input, TextSink& output) {
  LookaheadSource listing(input);
  Encoder<false>(listing, output, nullptr).run();
}

void encodeListingTraced(ByteSource& input, TextSink& output, EntryTrace& trace) {
  LookaheadSource listing(input);
  Encoder<true>(listing, output, &trace).run();
}

}  // namespace vex
