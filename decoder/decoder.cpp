#include "vex/decoder.hpp"

#include <array>
#include <cstring>
#include <utility>

#include "vex/catalogue.hpp"
#include "vex/meganum.hpp"
#include "vex/raw_text.hpp"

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

// Keeping text: the input read as a RIPscrip client reads it, RIP lines for
// commands and everything else as raw text.

// A RIP.RAW or RIP.UNKNOWN listing line, written out as its bytes come; the
// line is begun by its first byte, so an empty one writes nothing.
class KeptBytesLine {
 public:
  KeptBytesLine(TextSink& output, std::string_view keyword) : output_(output), keyword_(keyword) {}

  void add(std::string_view bytes) {
    if (bytes.empty()) return;
    if (!open_) {
      output_.write(keyword_);
      output_.put(' ');
      open_ = true;
    }
    escaper_.add(bytes, output_);
  }
  void add(const unsigned char* begin, const unsigned char* end) {
    add(std::string_view(reinterpret_cast<const char*>(begin),
                         static_cast<std::size_t>(end - begin)));
  }
  void add(char byte) { add(std::string_view(&byte, 1)); }

  void end() {
    if (!open_) return;
    escaper_.finish(output_);
    output_.newline();
    open_ = false;
  }

 private:
  TextSink& output_;
  std::string_view keyword_;
  RawEscaper escaper_;
  bool open_ = false;
};

// Bytes that a plain stretch of raw text or of an unknown command runs over.
constexpr std::array<bool, 256> kPlainRaw = [] {
  std::array<bool, 256> plain{};
  for (std::size_t byte = 0; byte < 256; ++byte)
    plain[byte] = kRawEscapes[byte].length == 0;
  return plain;
}();

constexpr std::array<bool, 256> kPlainUnknown = [] {
  std::array<bool, 256> plain{};
  plain.fill(true);
  plain['|'] = plain['\\'] = plain['\r'] = plain['\n'] = false;
  return plain;
}();

constexpr std::array<bool, 256> kPassedBetweenCommands = [] {
  std::array<bool, 256> passed{};
  passed.fill(true);
  passed['|'] = passed['\\'] = passed['\n'] = false;
  return passed;
}();

// The bytes from `at` on that `plain` says to run over, within the window.
const unsigned char* runOver(const std::array<bool, 256>& plain, const unsigned char* at,
                             const unsigned char* limit) {
  while (at != limit && plain[*at])
    ++at;
  return at;
}

bool startsRipLineAnywhere(int byte) {
  return byte == 0x01 || byte == 0x02;
}

// Traced or not: vexlist -k, which keeps no trace, is compiled without one to check.
template <bool kTraced>
class TextKeepingDecoder {
 public:
  TextKeepingDecoder(ByteSource& input, TextSink& output, EntryTrace* trace)
      : input_(input),
        output_(output),
        trace_(trace),
        raw_(output, kRawKeyword),
        unknown_(output, kUnknownKeyword) {}

  // Each turn starts at the beginning of a line.
  void run() {
    while (!output_.failed() && input_.fill()) {
      note();
      if (input_.peek() == '!' && !lineOfBang()) continue;
      if (rawRun()) ripLine();
    }
    raw_.end();
  }

 private:
  // A "!" begins the line. A RIP line follows, taken here, when "|" comes
  // next; a "!" with nothing after it on its line is an empty RIP line, as
  // vexpack writes for an empty listing. False when the line is done, true
  // when it is raw text (the "!" and what was read after it are taken into it);
  // a "!" and a lone CR are raw text that is done.
  bool lineOfBang() {
    input_.skip(1);
    const int next = input_.peek();
    if (next == '|') {
      ripLine();
      return false;
    }
    if (next == ByteSource::kEnd) return false;
    if (next == '\n') {
      input_.skip(1);
      return false;
    }
    if (next == '\r') {
      input_.skip(1);
      if (input_.peek() == '\n') {
        input_.skip(1);
      } else {
        raw_.add("!\r");  // raw text, and a lone CR begins the next line
      }
      return false;
    }
    raw_.add('!');
    return true;
  }

  // Raw text up to and including its line end, or up to the ^A or ^B that
  // starts a RIP line, or to the end of the input. True when a RIP line
  // starts: the input is then at its "|". A lone CR begins a line, as on a
  // client's screen, where a "!|" may then start a RIP line. The RIP.RAW line
  // ends with a line feed; after a lone CR, and before a ^A or ^B, it stays
  // open until a command is listed, so that text around a RIP line that says
  // nothing stays on one line, as a client shows it.
  bool rawRun() {
    while (!output_.failed() && input_.fill()) {
      const unsigned char* plainEnd = runOver(kPlainRaw, input_.cursor(), input_.limit());
      raw_.add(input_.cursor(), plainEnd);
      input_.skip(static_cast<std::size_t>(plainEnd - input_.cursor()));
      if (plainEnd == input_.limit()) continue;
      const int byte = input_.get();
      if (byte == '\n') {
        raw_.add('\n');
        raw_.end();
        return false;
      }
      if (byte == '\r' && input_.peek() != '\n') {
        raw_.add('\r');
        return false;
      }
      if (startsRipLineAnywhere(byte) && input_.peek() == '|') return true;
      raw_.add(static_cast<char>(byte));
    }
    raw_.end();
    return false;
  }

  // A RIP line, entered at its first "|", up to and including its line end.
  void ripLine() {
    do {
      note();
      input_.skip(1);  // the "|"
      command();
    } while (!output_.failed() && toNextCommand());
  }

  // Passes over what belongs to no command. True at the "|" of the next
  // command; false once the RIP line has ended with its line feed, or the input.
  bool toNextCommand() {
    while (input_.fill()) {
      const unsigned char* stop = runOver(kPassedBetweenCommands, input_.cursor(), input_.limit());
      input_.skip(static_cast<std::size_t>(stop - input_.cursor()));
      if (stop == input_.limit()) continue;
      if (*stop == '|') return true;
      input_.skip(1);
      if (*stop == '\n') return false;
      spliceContinuation(input_);  // a backslash continues the line before a line end
    }
    return false;
  }

  // One command, after its "|". A "|" without a code (before another "|", a
  // line end or the end of the input) says nothing.
  void command() {
    int code = input_.peek();
    if (code == ByteSource::kEnd || code == '\n' || code == '|') return;
    if (code == '\r') {
      input_.skip(1);
      if (input_.peek() == '\n') return;
      raw_.end();
      unknown_.add("|\r");
      unknownRest();
      return;
    }
    raw_.end();
    int level = 0;
    if (code == '1' || code == '9') {
      input_.skip(1);
      level = code - '0';
      code = input_.peek();
      if (code == ByteSource::kEnd) {
        unknown_.add(level == 1 ? "|1" : "|9");
        unknown_.end();
        return;
      }
    }
    const int row = codeTable(level)[static_cast<unsigned char>(code)];
    if (row >= 0) {
      input_.skip(1);
      kCommandDecoders[static_cast<std::size_t>(row)](input_, output_);
      return;
    }
    unknown_.add('|');
    if (level != 0) unknown_.add(static_cast<char>('0' + level));
    unknownRest();
  }

  // The rest of an unknown command, kept whole: up to the next "|" that no
  // backslash escapes, a line end that continues nothing, or the end of the
  // input. The "|" and the line end stay for the RIP line.
  void unknownRest() {
    while (input_.fill()) {
      const unsigned char* plainEnd = runOver(kPlainUnknown, input_.cursor(), input_.limit());
      unknown_.add(input_.cursor(), plainEnd);
      input_.skip(static_cast<std::size_t>(plainEnd - input_.cursor()));
      if (plainEnd == input_.limit()) continue;
      const int byte = *plainEnd;
      if (byte == '|' || byte == '\n') break;
      input_.skip(1);
      if (byte == '\r') {
        if (input_.peek() == '\n') break;
        unknown_.add('\r');
        continue;
      }
      // A backslash keeps the byte after it, and a whole line end it continues.
      unknown_.add('\\');
      const int escaped = input_.peek();
      if (escaped == ByteSource::kEnd) break;
      input_.skip(1);
      unknown_.add(static_cast<char>(escaped));
      if (escaped == '\r' && input_.peek() == '\n') {
        input_.skip(1);
        unknown_.add('\n');
      }
    }
    unknown_.end();
  }

  // A line of text or a command begins at the input.
  void note() {
    if constexpr (kTraced) trace_->entry(input_.position(), output_.written(), true);
  }

  ByteSource& input_;
  TextSink& output_;
  EntryTrace* trace_;
  KeptBytesLine raw_;
  KeptBytesLine unknown_;
};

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

void decodeRipKeepingText(ByteSource& input, TextSink& output) {
  TextKeepingDecoder<false>(input, output, nullptr).run();
}

void decodeRipKeepingTextTraced(ByteSource& input, TextSink& output, EntryTrace& trace) {
  TextKeepingDecoder<true>(input, output, &trace).run();
}

}  // namespace vex
