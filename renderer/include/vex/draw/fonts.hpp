// The fonts a drawing uses: the bitmap faces and the stroke fonts 1-10.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vex::draw {

// A PC character set face, 8 pixels wide: 256 glyphs of `height` rows, one
// byte a row, bit 7 leftmost. Codes are the PC's code page 437.
struct BitmapFace {
  static constexpr int kMaxHeight = 16;

  int height = 8;
  std::array<std::uint8_t, 256 * kMaxHeight> glyphRows{};

  std::uint8_t row(unsigned char code, int y) const {
    return glyphRows[static_cast<std::size_t>(code) * kMaxHeight + static_cast<std::size_t>(y)];
  }
  std::uint8_t& row(unsigned char code, int y) {
    return glyphRows[static_cast<std::size_t>(code) * kMaxHeight + static_cast<std::size_t>(y)];
  }
};

// A stroke font as BGI draws it: each character is pen moves in font units
// (x to the right, y upwards from the baseline) and an advance width. At
// BGI's character size 4 one font unit is one pixel.
struct StrokeFont {
  struct Move {
    float x;
    float y;
    bool draw;  // a line from the previous point, or just a move
  };
  struct Glyph {
    std::uint32_t first = 0;  // into moves
    std::uint32_t count = 0;
    float advance = 0;
  };

  std::string source;  // the file it was read from
  std::array<Glyph, 256> glyphs{};
  std::vector<Move> moves;
  // The font header's measures: how far the capitals reach above the
  // baseline and how far the descenders reach (negative: below it). Text
  // drawn at y has its top there and its baseline top - bottom below.
  float top = 0;
  float bottom = 0;
  // The pen's width in font units; 0 draws one-pixel lines. A stand-in with
  // thin strokes for a BGI font with heavy outlined letters is drawn with a
  // broad pen, so that its letters cover what the filled outlines cover.
  float weight = 0;
  // Drawn in place of a BGI font that was not given: its letters stand where
  // BGI's would, but their outlines need not close where BGI's do.
  bool standIn = false;

  std::span<const Move> strokes(unsigned char code) const {
    const Glyph& glyph = glyphs[code];
    return std::span<const Move>(moves).subspan(glyph.first, glyph.count);
  }
};

// Where the packaged fonts are looked for.
struct FontSources {
  std::string consoleFontsDir = "/usr/share/consolefonts";
  std::string hersheyFontsDir = "/usr/share/hershey-fonts";
};

// Every face a drawing may use, loaded once and shared: copies share the
// loaded data. A default-constructed Fonts has the built-in bitmap face and
// no stroke fonts (stroke text is then drawn with the bitmap face).
class Fonts {
 public:
  static constexpr int kStrokeFontCount = 10;

  Fonts();

  // Loads the bitmap faces and the stroke fonts: BGI .CHR files from
  // `strokeFontsDir` where given and well formed, otherwise stand-ins made
  // from the Hershey fonts at the BGI fonts' sizes.
  static Fonts load(const std::string& strokeFontsDir,
                    const std::function<void(std::string_view)>& warn);
  static Fonts load(const std::string& strokeFontsDir,
                    const std::function<void(std::string_view)>& warn, const FontSources& sources);

  const BitmapFace& face8() const { return data_->face8; }
  const BitmapFace& face14() const { return data_->face14; }
  // Stroke font 1-10, or nullptr when there is none.
  const StrokeFont* stroke(int font) const {
    if (font < 1 || font > kStrokeFontCount) return nullptr;
    const auto& loaded = data_->stroke[static_cast<std::size_t>(font - 1)];
    return loaded.moves.empty() ? nullptr : &loaded;
  }

  struct Data {
    BitmapFace face8;
    BitmapFace face14;
    std::array<StrokeFont, kStrokeFontCount> stroke;
  };

 private:
  explicit Fonts(std::shared_ptr<const Data> data) : data_(std::move(data)) {}

  std::shared_ptr<const Data> data_;
};

// Reading font files; each returns false, with the reason in `error`, for a
// file it refuses. Exposed for the tests and for tools.
// A PSF font without a Unicode table has its glyphs in the order of `layout`,
// the Unicode character of each; with none given, code page 437's.
bool readPsf(std::span<const std::uint8_t> bytes, BitmapFace& face, std::string& error,
             std::span<const std::uint16_t> layout = {});
bool readChr(std::span<const std::uint8_t> bytes, StrokeFont& font, std::string& error);
bool readJhf(std::string_view text, StrokeFont& font, std::string& error);
// Turns a Hershey font as readJhf reads it into what a .CHR file of it would
// hold: the printable ASCII only, every coordinate and width a whole unit
// within a .CHR's reach, under a header declaring `top` and `bottom`. The
// glyphs are scaled to have their capital H `capital` units high (0: as high
// as `top`), narrowed by `widthRatio`, then moved `shift` units right and
// `rise` units up.
struct ChrShape {
  int top = 0;
  int bottom = 0;
  float capital = 0;
  float widthRatio = 1;
  float shift = 0;
  float rise = 0;
};
void shapeAsChr(StrokeFont& font, const ChrShape& shape);
// The bitmap faces drawn for this program, used where a console font lacks a glyph.
BitmapFace builtInFace(int height);

}  // namespace vex::draw
