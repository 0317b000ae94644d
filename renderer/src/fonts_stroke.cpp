// Reading stroke fonts: Borland's .CHR files (untrusted input: every offset
// and count is checked against the file) and Hershey .jhf files.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "vex/draw/fonts.hpp"

namespace vex::draw {

namespace {

// The .CHR layout: a text preamble ending in ^Z, then the size of the whole
// header, which is where the font header starts.
constexpr std::size_t kPreambleSearch = 256;
constexpr std::size_t kFontHeaderSize = 16;
// No real glyph has more; a file that claims more is walking off into garbage.
constexpr std::size_t kMostStrokesPerGlyph = 4096;

class ByteReader {
 public:
  explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  bool has(std::size_t at, std::size_t count) const {
    return at <= bytes_.size() && bytes_.size() - at >= count;
  }
  std::uint8_t byte(std::size_t at) const { return bytes_[at]; }
  int signedByte(std::size_t at) const { return static_cast<std::int8_t>(bytes_[at]); }
  std::size_t word(std::size_t at) const {
    return static_cast<std::size_t>(bytes_[at]) | static_cast<std::size_t>(bytes_[at + 1]) << 8;
  }

 private:
  std::span<const std::uint8_t> bytes_;
};

// A stroke coordinate: seven bits, two's complement.
int sevenBitSigned(std::uint8_t byte) {
  const int value = byte & 0x7F;
  return value >= 64 ? value - 128 : value;
}

}  // namespace

bool readChr(std::span<const std::uint8_t> bytes, StrokeFont& font, std::string& error) {
  const ByteReader file(bytes);
  if (!file.has(0, 4) || bytes[0] != 'P' || bytes[1] != 'K' || bytes[2] != 8 || bytes[3] != 8) {
    error = "not a BGI stroke font (no PK header)";
    return false;
  }
  const auto preambleEnd = std::find(
      bytes.begin(),
      bytes.begin() + static_cast<std::ptrdiff_t>(std::min(bytes.size(), kPreambleSearch)),
      std::uint8_t{0x1A});
  const auto afterPreamble = static_cast<std::size_t>(preambleEnd - bytes.begin()) + 1;
  if (!file.has(afterPreamble, 2)) {
    error = "no end to the description text";
    return false;
  }
  const std::size_t header = file.word(afterPreamble);
  if (header < afterPreamble + 2 || !file.has(header, kFontHeaderSize) ||
      file.byte(header) != '+') {
    error = "no font header";
    return false;
  }
  const std::size_t charCount = file.word(header + 1);
  const std::size_t firstChar = file.byte(header + 4);
  const std::size_t strokes = header + file.word(header + 5);
  const int capitalTop = file.signedByte(header + 8);
  const int baseline = file.signedByte(header + 9);
  const int descender = file.signedByte(header + 10);
  const std::size_t offsets = header + kFontHeaderSize;
  const std::size_t widths = offsets + 2 * charCount;
  if (charCount == 0 || !file.has(offsets, 3 * charCount) || !file.has(strokes, 0) ||
      strokes < widths + charCount) {
    error = "character tables out of the file";
    return false;
  }
  if (capitalTop <= baseline) {
    error = "capital height not above the baseline";
    return false;
  }

  StrokeFont read;
  read.top = static_cast<float>(capitalTop - baseline);
  read.bottom = static_cast<float>(std::min(0, descender - baseline));
  for (std::size_t i = 0; i < charCount && firstChar + i < read.glyphs.size(); ++i) {
    StrokeFont::Glyph& glyph = read.glyphs[firstChar + i];
    glyph.first = static_cast<std::uint32_t>(read.moves.size());
    glyph.advance = static_cast<float>(file.byte(widths + i));
    std::size_t at = strokes + file.word(offsets + 2 * i);
    for (std::size_t step = 0;; ++step, at += 2) {
      if (!file.has(at, 2) || step == kMostStrokesPerGlyph) {
        error = "the strokes of character " + std::to_string(firstChar + i) + " do not end";
        return false;
      }
      const std::uint8_t xByte = file.byte(at);
      const std::uint8_t yByte = file.byte(at + 1);
      const int opcode = (xByte >> 7) << 1 | yByte >> 7;
      if (opcode == 0) break;     // end of the character
      if (opcode == 1) continue;  // a fill hint; BGI's text is outlines only
      read.moves.push_back({static_cast<float>(sevenBitSigned(xByte)),
                            static_cast<float>(sevenBitSigned(yByte) - baseline), opcode == 3});
    }
    glyph.count = static_cast<std::uint32_t>(read.moves.size()) - glyph.first;
  }
  if (read.moves.empty()) {
    error = "no strokes";
    return false;
  }
  font = std::move(read);
  return true;
}

bool readJhf(std::string_view text, StrokeFont& font, std::string& error) {
  // Glyph records one after the other, ASCII 32 upwards: a five-column
  // number, a three-column count of coordinate pairs (the first is the
  // left and right margin), then the pairs as letters around 'R', " R"
  // lifting the pen. A record may go on over several lines.
  std::string pairs;
  std::size_t at = 0;
  StrokeFont read;
  float baselineSum = 0;
  float capitalTop = 0;
  for (int code = 32; code < 256 && at < text.size(); ++code) {
    while (at < text.size() && (text[at] == '\n' || text[at] == '\r'))
      ++at;
    if (text.size() - at < 8) break;
    int count = 0;
    for (std::size_t i = 5; i < 8; ++i) {
      const char c = text[at + i];
      if (c >= '0' && c <= '9') count = count * 10 + (c - '0');
    }
    at += 8;
    pairs.clear();
    while (pairs.size() < 2 * static_cast<std::size_t>(count) && at < text.size()) {
      if (text[at] != '\n' && text[at] != '\r') pairs += text[at];
      ++at;
    }
    if (count < 1 || pairs.size() < 2 * static_cast<std::size_t>(count)) {
      error = "glyph " + std::to_string(code - 32) + " is cut short";
      return false;
    }
    const int left = pairs[0] - 'R';
    const int right = pairs[1] - 'R';
    StrokeFont::Glyph& glyph = read.glyphs[static_cast<std::size_t>(code)];
    glyph.first = static_cast<std::uint32_t>(read.moves.size());
    glyph.advance = static_cast<float>(right - left);
    bool penDown = false;
    float top = std::numeric_limits<float>::max();
    float bottom = std::numeric_limits<float>::lowest();
    for (std::size_t i = 2; i + 1 < pairs.size(); i += 2) {
      if (pairs[i] == ' ' && pairs[i + 1] == 'R') {
        penDown = false;
        continue;
      }
      const auto y = static_cast<float>(pairs[i + 1] - 'R');
      read.moves.push_back({static_cast<float>(pairs[i] - 'R' - left), y, penDown});
      penDown = true;
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
    glyph.count = static_cast<std::uint32_t>(read.moves.size()) - glyph.first;
    if (code == 'H' && glyph.count > 0) {
      baselineSum = bottom;
      capitalTop = bottom - top;
    }
  }
  if (capitalTop <= 0) {
    error = "no capital H to measure the font by";
    return false;
  }
  // Hershey's y grows downwards; BGI's grows upwards from the baseline.
  for (StrokeFont::Move& move : read.moves)
    move.y = baselineSum - move.y;
  read.top = capitalTop;
  font = std::move(read);
  return true;
}

void shapeAsChr(StrokeFont& font, const ChrShape& shape) {
  if (font.top <= 0) return;
  // A .CHR holds the printable ASCII characters, each coordinate in seven
  // bits: a face whose widest character would reach past kReach is narrowed.
  constexpr int kFirst = 32;
  constexpr int kLast = 126;
  constexpr double kReach = 63;
  double widest = 0;
  for (int code = kFirst; code <= kLast; ++code) {
    for (const StrokeFont::Move& move : font.strokes(static_cast<unsigned char>(code)))
      widest = std::max(widest, static_cast<double>(move.x));
  }
  const double capital = shape.capital > 0 ? static_cast<double>(shape.capital) : shape.top;
  const double scale = capital / static_cast<double>(font.top);
  const double wide = scale * shape.widthRatio;
  const double xScale = widest > 0 ? std::min(wide, kReach / widest) : wide;
  // Halves go to the even unit, as the .CHR files made from these glyphs have them.
  const auto unit = [](double value) { return static_cast<float>(std::nearbyint(value)); };
  StrokeFont shaped;
  shaped.source = std::move(font.source);
  for (int code = kFirst; code <= kLast; ++code) {
    const auto character = static_cast<unsigned char>(code);
    StrokeFont::Glyph& glyph = shaped.glyphs[character];
    glyph.first = static_cast<std::uint32_t>(shaped.moves.size());
    glyph.advance =
        std::clamp(unit(font.glyphs[character].advance * xScale), 0.0F, static_cast<float>(kReach));
    for (const StrokeFont::Move& move : font.strokes(character))
      shaped.moves.push_back(
          {unit(move.x * xScale + shape.shift), unit(move.y * scale + shape.rise), move.draw});
    // As in a .CHR, the last step moves the pen on to the next character.
    shaped.moves.push_back({glyph.advance, 0, false});
    glyph.count = static_cast<std::uint32_t>(shaped.moves.size()) - glyph.first;
  }
  shaped.top = static_cast<float>(shape.top);
  shaped.bottom = static_cast<float>(shape.bottom);
  font = std::move(shaped);
}

}  // namespace vex::draw
