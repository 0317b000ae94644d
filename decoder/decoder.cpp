#include "vex/decoder.hpp"

#include <cstring>

#include "vex/catalogue.hpp"
#include "vex/meganum.hpp"

namespace vex {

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

void copyTextTail(ByteSource& input, TextSink& output) {
  for (;;) {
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

namespace {

// Parameter bytes of one command. A command's parameters end at a "|", at a
// line end that is no continuation, or at the end of the input; that byte is
// left for the scan loop and every later read gets nothing.
class ParamReader {
 public:
  explicit ParamReader(ByteSource& input) : input_(input) {}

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

  // A two-digit MegaNum; a field cut short is worth the digits it got.
  int megaNum() {
    const int high = next();
    if (high == ByteSource::kEnd) return 0;
    const int low = next();
    if (low == ByteSource::kEnd) return megaDigitValue(static_cast<unsigned char>(high));
    return megaDigitValue(static_cast<unsigned char>(high)) * 36 +
           megaDigitValue(static_cast<unsigned char>(low));
  }

  // A character shown as itself; one that never came shows as "0".
  char character() {
    const int byte = next();
    return byte == ByteSource::kEnd ? '0' : static_cast<char>(byte);
  }

 private:
  ByteSource& input_;
};

// RIP.MOUSE's five characters, shown as a C string right-aligned in five columns.
void writeFiveCharacters(ParamReader& params, TextSink& output) {
  char chars[5];
  for (char& c : chars)
    c = params.character();
  const std::size_t length = strnlen(chars, sizeof chars);
  for (std::size_t pad = length; pad < sizeof chars; ++pad)
    output.put(' ');
  output.write(std::string_view(chars, length));
}

void writeField(const ParamField& field, ParamReader& params, TextSink& output) {
  switch (field.kind) {
    case FieldKind::m2:
      output.writeNumber(params.megaNum());
      break;
    case FieldKind::m1c:
      output.put(params.character());
      break;
    case FieldKind::c2:
      output.put(params.character());
      output.put(',');
      output.put(params.character());
      break;
    case FieldKind::t5:
      writeFiveCharacters(params, output);
      break;
    case FieldKind::points: {
      const int count = params.megaNum();
      output.writeNumber(count);
      for (int point = 0; point < count; ++point) {
        output.put(',');
        output.writeNumber(params.megaNum());
        output.put(',');
        output.writeNumber(params.megaNum());
      }
      break;
    }
  }
}

// Reads one command's parameters after its code and writes its whole listing line.
void decodeCommand(const RipCommand& command, ByteSource& input, TextSink& output) {
  output.write(command.keyword);
  if (command.layout.empty() && !command.textTail) {
    output.newline();
    return;
  }
  output.put(' ');
  ParamReader params(input);
  if (command.parenthesized()) output.put('(');
  for (std::size_t i = 0; i < command.fieldCount(); ++i) {
    if (i != 0) output.put(',');
    writeField(command.field(i), params, output);
  }
  if (command.parenthesized()) output.put(')');
  if (command.writesComma()) output.put(',');
  if (command.textTail) {
    copyTextTail(input, output);
  } else {
    output.newline();
  }
}

}  // namespace

void decodeRip(ByteSource& input, TextSink& output) {
  while (input.fill() && !output.failed()) {
    const unsigned char* begin = input.cursor();
    const auto available = static_cast<std::size_t>(input.limit() - begin);
    const void* bar = std::memchr(begin, '|', available);
    if (bar == nullptr) {
      input.skip(available);  // text between commands says nothing
      continue;
    }
    input.skip(static_cast<std::size_t>(static_cast<const unsigned char*>(bar) - begin) + 1);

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
    decodeCommand(kCatalogue[static_cast<std::size_t>(row)], input, output);
  }
}

}  // namespace vex
