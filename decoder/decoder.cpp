#include "vex/decoder.hpp"

#include <array>
#include <cstring>
#include <utility>

#include "vex/catalogue.hpp"
#include "vex/meganum.hpp"

namespace vex {

namespace {

// Bytes that may end a run of parameter or text bytes, or begin a continuation.
constexpr std::array<bool, 256> kStopsRun = [] {
  std::array<bool, 256> stops{};
  stops['|'] = stops['\n'] = stops['\r'] = stops['\\'] = true;
  return stops;
}();

constexpr std::array<std::uint8_t, 256> kDigitValue = [] {
  std::array<std::uint8_t, 256> values{};
  for (int byte = 0; byte < 256; ++byte)
    values[static_cast<std::size_t>(byte)] =
        static_cast<std::uint8_t>(megaDigitValue(static_cast<unsigned char>(byte)));
  return values;
}();

// Decimal text of every value a pair of bytes can decode to (0 to 1332).
struct DecimalText {
  char digits[4];
  std::uint8_t length;
};

constexpr int kLargestPairValue = 36 * 36 + 36;

constexpr std::array<DecimalText, kLargestPairValue + 1> kDecimal = [] {
  std::array<DecimalText, kLargestPairValue + 1> table{};
  for (int value = 0; value <= kLargestPairValue; ++value) {
    char reversed[4] = {};
    std::uint8_t length = 0;
    int rest = value;
    do {
      reversed[length++] = static_cast<char>('0' + rest % 10);
      rest /= 10;
    } while (rest != 0);
    DecimalText& text = table[static_cast<std::size_t>(value)];
    for (std::uint8_t i = 0; i < length; ++i)
      text.digits[i] = reversed[length - 1 - i];
    text.length = length;
  }
  return table;
}();

// What a listing line starts with, per catalogue row: the keyword, then the
// blank and the opening parenthesis where the row has them.
struct LineStart {
  char text[32];
  std::uint8_t length;
};

constexpr std::array<LineStart, kCatalogue.size()> kLineStarts = [] {
  std::array<LineStart, kCatalogue.size()> starts{};
  for (std::size_t i = 0; i < kCatalogue.size(); ++i) {
    const RipCommand& row = kCatalogue[i];
    LineStart& start = starts[i];
    for (char c : row.keyword)
      start.text[start.length++] = c;
    if (!row.layout.empty() || row.textTail) start.text[start.length++] = ' ';
    if (row.parenthesized()) start.text[start.length++] = '(';
  }
  return starts;
}();

static_assert(kLongestKeyword + 2 <= sizeof LineStart::text);

// Writes a listing line straight into the sink's buffer; everything written
// here is free of line feeds, so no conversion is needed.
class LineWriter {
 public:
  // Enough for any line without a point list or a text tail.
  static constexpr std::size_t kRoom = 160;

  explicit LineWriter(TextSink& sink) : sink_(sink) { take(); }

  // Makes sure that `size` more bytes fit.
  void ensure(std::size_t size) {
    if (static_cast<std::size_t>(end_ - out_) < size) {
      sink_.commit(out_);
      take();
    }
  }
  void put(char c) { *out_++ = c; }
  void lineStart(const LineStart& start) {
    std::memcpy(out_, start.text, sizeof start.text);
    out_ += start.length;
  }
  void number(int value) {
    const DecimalText& text = kDecimal[static_cast<std::size_t>(value)];
    std::memcpy(out_, text.digits, sizeof text.digits);
    out_ += text.length;
  }
  void lineEnd() {
    out_[0] = '\r';
    out_[1] = '\n';
    out_ += 2;
  }
  // Hands the line to the sink; the writer must not be used afterwards.
  void done() { sink_.commit(out_); }

 private:
  void take() {
    out_ = sink_.reserve(kRoom);
    end_ = out_ + kRoom;
  }

  TextSink& sink_;
  char* out_;
  char* end_;
};

static_assert(LineWriter::kRoom <= TextSink::kReserveLimit);

// A backslash has just been read: if a line end (CR LF, LF or a lone CR)
// follows, the two form a line continuation; the line end is taken and true
// returned. Otherwise nothing more is read.
bool spliceContinuation(ByteSource& input) {
  const int next = input.peek();
  if (next == '\n') {
    input.skip(1);
    return true;
  }
  if (next == '\r') {
    input.skip(1);
    if (input.peek() == '\n') input.skip(1);
    return true;
  }
  return false;
}

// Copies a text tail up to the "|" or line feed that ends it (left unread for
// the scan loop) and ends the listing line. Escapes ("\|", "\\", ...) are
// copied as written; continuations are dropped, and so is the CR of the line end.
void copyTextTail(ByteSource& input, TextSink& output) {
  for (;;) {
    // Ordinary text goes over in whole runs.
    const unsigned char* run = input.cursor();
    const unsigned char* runEnd = run;
    while (runEnd != input.limit() && !kStopsRun[*runEnd])
      ++runEnd;
    if (runEnd != run) {
      const auto length = static_cast<std::size_t>(runEnd - run);
      output.write(std::string_view(reinterpret_cast<const char*>(run), length));
      input.skip(length);
    }

    const int byte = input.peek();
    if (byte == ByteSource::kEnd || byte == '|' || byte == '\n') break;
    input.skip(1);
    if (byte == '\r' && input.peek() == '\n') break;  // the CR of the line end
    if (byte == '\\') {
      if (spliceContinuation(input)) continue;
      output.put('\\');
      const int escaped = input.get();
      if (escaped == ByteSource::kEnd) break;
      output.put(static_cast<char>(escaped));
      continue;
    }
    output.put(static_cast<char>(byte));
  }
  output.newline();
}

// Parameter bytes of one command. A command's parameters end at a "|", at a
// line end that is no continuation, or at the end of the input; that byte is
// left for the scan loop and every later read gets nothing.
class ParamReader {
 public:
  explicit ParamReader(ByteSource& input) : input_(input) {}

  // A two-digit MegaNum; a field cut short is worth the digits it got.
  int megaNum() {
    const int high = next();
    if (high == ByteSource::kEnd) return 0;
    const int low = next();
    if (low == ByteSource::kEnd) return kDigitValue[static_cast<unsigned char>(high)];
    return kDigitValue[static_cast<unsigned char>(high)] * 36 +
           kDigitValue[static_cast<unsigned char>(low)];
  }

  // A character shown as itself; one that never came shows as "0".
  char character() {
    const int byte = next();
    return byte == ByteSource::kEnd ? '0' : static_cast<char>(byte);
  }

 private:
  // The next parameter byte, or ByteSource::kEnd once the parameters have ended.
  int next() {
    for (;;) {
      const int byte = input_.peek();
      if (byte == ByteSource::kEnd || byte == '|' || byte == '\n' || byte == '\r') {
        return ByteSource::kEnd;
      }
      input_.skip(1);
      if (byte != '\\' || !spliceContinuation(input_)) return byte;
    }
  }

  ByteSource& input_;
};

// Parameters that lie whole in the buffered window, with no byte among them
// that could end them early or start a continuation, are taken straight from it.
class PlainParams {
 public:
  explicit PlainParams(const unsigned char* at) : at_(at) {}

  // Whether the next `count` bytes of the input are such parameters.
  static bool ahead(const ByteSource& input, std::size_t count) {
    const unsigned char* at = input.cursor();
    if (static_cast<std::size_t>(input.limit() - at) < count) return false;
    bool stops = false;
    for (std::size_t i = 0; i < count; ++i)
      stops |= kStopsRun[at[i]];
    return !stops;
  }

  int megaNum() {
    const int value = kDigitValue[at_[0]] * 36 + kDigitValue[at_[1]];
    at_ += 2;
    return value;
  }
  char character() { return static_cast<char>(*at_++); }

 private:
  const unsigned char* at_;
};

// RIP.MOUSE's five characters, shown as a C string right-aligned in five columns.
template <class Params>
void writeFiveCharacters(Params& params, LineWriter& line) {
  char chars[5];
  for (char& c : chars)
    c = params.character();
  const std::size_t length = strnlen(chars, sizeof chars);
  for (std::size_t pad = length; pad < sizeof chars; ++pad)
    line.put(' ');
  for (std::size_t i = 0; i < length; ++i)
    line.put(chars[i]);
}

// One field of a kind; vexlist treats all roles alike.
template <FieldKind Kind, class Params>
void writeField(Params& params, LineWriter& line) {
  if constexpr (Kind == FieldKind::m2) {
    line.number(params.megaNum());
  } else if constexpr (Kind == FieldKind::m1c) {
    line.put(params.character());
  } else if constexpr (Kind == FieldKind::c2) {
    line.put(params.character());
    line.put(',');
    line.put(params.character());
  } else if constexpr (Kind == FieldKind::t5) {
    writeFiveCharacters(params, line);
  } else {
    static_assert(Kind == FieldKind::points);
    const int count = params.megaNum();
    line.number(count);
    for (int point = 0; point < count; ++point) {
      line.ensure(2 * (1 + sizeof DecimalText::digits));
      line.put(',');
      line.number(params.megaNum());
      line.put(',');
      line.number(params.megaNum());
    }
    line.ensure(4);
  }
}

// The fields of a catalogue row, separated by commas. The layout is known
// when this is compiled, so each row gets its own straight-line reader, kept
// inside its command's decoder.
template <std::size_t Row, class Params, std::size_t... Field>
[[gnu::always_inline]] inline void writeFields(Params& params, LineWriter& line,
                                               std::index_sequence<Field...>) {
  ((Field != 0 ? line.put(',') : void(),
    writeField<kCatalogue[Row].field(Field).kind>(params, line)),
   ...);
}

template <std::size_t Row, class Params>
[[gnu::always_inline]] inline void writeFields(Params& params, LineWriter& line) {
  writeFields<Row>(params, line, std::make_index_sequence<kCatalogue[Row].fieldCount()>{});
}

// Bytes a command's fields take when none is cut short; for a point list the
// count is looked at first, and 0 means the count itself is cut short.
template <std::size_t Row>
std::size_t plainWidth(const ByteSource& input) {
  if constexpr (!kCatalogue[Row].pointList()) {
    return static_cast<std::size_t>(kCatalogue[Row].width);
  } else {
    if (!PlainParams::ahead(input, 2)) return 0;
    const int count = PlainParams(input.cursor()).megaNum();
    return 2 + 4 * static_cast<std::size_t>(count);
  }
}

// Reads one command's parameters after its code and writes its whole listing line.
template <std::size_t Row>
void decodeCommand(ByteSource& input, TextSink& output) {
  constexpr RipCommand command = kCatalogue[Row];
  LineWriter line(output);
  line.lineStart(kLineStarts[Row]);
  if constexpr (!command.layout.empty()) {
    const std::size_t width = plainWidth<Row>(input);
    if (width != 0 && PlainParams::ahead(input, width)) {
      PlainParams params(input.cursor());
      writeFields<Row>(params, line);
      input.skip(width);
    } else {
      ParamReader params(input);
      writeFields<Row>(params, line);
    }
    if constexpr (command.parenthesized()) line.put(')');
    if constexpr (command.writesComma()) line.put(',');
  }
  if constexpr (command.textTail) {
    line.done();
    copyTextTail(input, output);
  } else {
    line.lineEnd();
    line.done();
  }
}

using CommandDecoder = void (*)(ByteSource&, TextSink&);

template <std::size_t... Row>
constexpr std::array<CommandDecoder, sizeof...(Row)> makeCommandDecoders(
    std::index_sequence<Row...>) {
  return {&decodeCommand<Row>...};
}

// One decoder per catalogue row, in catalogue order.
constexpr auto kCommandDecoders =
    makeCommandDecoders(std::make_index_sequence<kCatalogue.size()>{});

// Moves the input just past the next "|"; false when the input ends first.
bool skipToBar(ByteSource& input) {
  while (input.fill()) {
    const unsigned char* begin = input.cursor();
    const auto available = static_cast<std::size_t>(input.limit() - begin);
    // The next command mostly follows at once, or after a line end and "!".
    const std::size_t nearby = available < 8 ? available : 8;
    for (std::size_t i = 0; i < nearby; ++i) {
      if (begin[i] == '|') {
        input.skip(i + 1);
        return true;
      }
    }
    const void* bar = std::memchr(begin + nearby, '|', available - nearby);
    if (bar != nullptr) {
      input.skip(static_cast<std::size_t>(static_cast<const unsigned char*>(bar) - begin) + 1);
      return true;
    }
    input.skip(available);  // text between commands says nothing
  }
  return false;
}

}  // namespace

void decodeRip(ByteSource& input, TextSink& output) {
  while (!output.failed() && skipToBar(input)) {
    int code = input.get();
    if (code == ByteSource::kEnd) break;
    int level = 0;
    if (code == '1' || code == '9') {
      level = code - '0';
      code = input.get();
      if (code == ByteSource::kEnd) break;
    }
    const int row = codeTable(level)[static_cast<unsigned char>(code)];
    if (row < 0) {
      // An unknown code leaves a trace of one byte, on a line of its own.
      output.put(static_cast<char>(code));
      output.newline();
      continue;
    }
    kCommandDecoders[static_cast<std::size_t>(row)](input, output);
  }
}

}  // namespace vex
