// RIP.TEXT, RIP.TEXTXY and RIP.FONT.STYLE: text in the bitmap face or a
// stroke font, placed as BGI places it with top-left justification.
#include <algorithm>
#include <array>
#include <cmath>

#include "text_window.hpp"
#include "vex/draw/scene.hpp"

namespace vex::draw {

namespace {

constexpr int kLargestSize = 10;
// A listing line holds at most this much text; more is not drawn.
constexpr std::size_t kLongestText = 1 << 16;

// BGI's character sizes 1-10 for stroke fonts, as multiplier / divisor: size
// 4 draws the font at its own scale.
struct Ratio {
  int multiplier;
  int divisor;
};
constexpr std::array<Ratio, kLargestSize + 1> kStrokeSizes{
    {{1, 1}, {3, 5}, {2, 3}, {3, 4}, {1, 1}, {4, 3}, {5, 3}, {2, 1}, {5, 2}, {3, 1}, {4, 1}}};

int clampedSize(int size) {
  return std::clamp(size, 1, kLargestSize);
}

// The face's pixels of one glyph, each a size x size block.
void drawBitmapGlyph(Canvas& canvas, const BitmapFace& face, unsigned char code, Point at, int size,
                     bool vertical, Colour colour) {
  for (int y = 0; y < face.height; ++y) {
    const std::uint8_t bits = face.row(code, y);
    if (bits == 0) continue;
    for (int x = 0; x < 8; ++x) {
      if ((bits & (0x80 >> x)) == 0) continue;
      // Upright: row y, column x. Turned a quarter left: the glyph's top is
      // at the left and its left column at the bottom.
      const int left = vertical ? at.x + y * size : at.x + x * size;
      const int top = vertical ? at.y + (7 - x) * size : at.y + y * size;
      for (int row = 0; row < size; ++row)
        canvas.span(left, left + size - 1, top + row, colour);
    }
  }
}

// Visits the pixels of a line from one end to the other, Bresenham's way,
// for the broad pen.
template <class Visit>
void walkLine(Point from, Point to, Visit visit) {
  const int dx = std::abs(to.x - from.x);
  const int dy = -std::abs(to.y - from.y);
  const int stepX = from.x < to.x ? 1 : -1;
  const int stepY = from.y < to.y ? 1 : -1;
  int error = dx + dy;
  for (;;) {
    visit(from);
    if (from.x == to.x && from.y == to.y) return;
    const int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      from.x += stepX;
    }
    if (twice <= dx) {
      error += dx;
      from.y += stepY;
    }
  }
}

// A one-pixel solid line, on the pixels RIP.LINE would take: stroke text
// keeps to thin lines whatever the line style, as the reference pictures show.
void strokeLine(Canvas& canvas, Point from, Point to, Colour colour) {
  drawLine(canvas, Pen{.colour = colour}, from, to);
}

// Where a stroke crosses the edge of the view, the reference pictures show
// it drawn from its upper end to its lower end moved straight onto the edge,
// and not at all when its upper end lies outside. False: nothing to draw.
bool keepStrokeInView(const Canvas& canvas, Point& from, Point& to) {
  const Rect view{canvas.clip.left - canvas.origin.x, canvas.clip.top - canvas.origin.y,
                  canvas.clip.right - canvas.origin.x, canvas.clip.bottom - canvas.origin.y};
  if (from.y > to.y) std::swap(from, to);
  if (!view.contains(from.x, from.y)) return false;
  to.x = std::clamp(to.x, view.left, view.right);
  to.y = std::clamp(to.y, view.top, view.bottom);
  return true;
}

// A line drawn with a round pen `width` pixels across, for stand-in fonts
// whose strokes stand for heavy letters.
void broadStrokeLine(Canvas& canvas, Point from, Point to, int width, Colour colour) {
  if (!keepStrokeInView(canvas, from, to)) return;
  if (width <= 1) {
    strokeLine(canvas, from, to, colour);
    return;
  }
  // The pen: a disc `width` pixels across, as one span a row, with its
  // centre pixel (or the one below right of the centre) on the line.
  std::array<int, 64> inset{};  // how far each row starts in from the pen's box
  const int rows = std::min(width, static_cast<int>(inset.size()));
  const float radius = static_cast<float>(width) / 2;
  for (int row = 0; row < rows; ++row) {
    const float dy = static_cast<float>(row) + 0.5F - radius;
    const float reach = std::sqrt(std::max(0.0F, radius * radius - dy * dy));
    inset[static_cast<std::size_t>(row)] =
        std::clamp(static_cast<int>(std::lround(radius - reach)), 0, (width - 1) / 2);
  }
  const int before = (width - 1) / 2;
  const auto dab = [&](Point at) {
    for (int row = 0; row < rows; ++row) {
      const int in = inset[static_cast<std::size_t>(row)];
      canvas.span(at.x - before + in, at.x - before + width - 1 - in, at.y - before + row, colour);
    }
  };
  walkLine(from, to, dab);
}

// Whether a glyph box at `at`, `width` x `height`, can touch the clip.
bool mayShow(const Canvas& canvas, Point at, int width, int height) {
  const int left = at.x + canvas.origin.x;
  const int top = at.y + canvas.origin.y;
  return left <= canvas.clip.right && left + width > canvas.clip.left &&
         top <= canvas.clip.bottom && top + height > canvas.clip.top;
}

// A stroke font's units scaled to pixels at a character size, as BGI scales
// them: in whole numbers, dropping the fraction.
struct StrokeScale {
  Ratio ratio;
  int operator()(float units) const {
    return static_cast<int>(units) * ratio.multiplier / ratio.divisor;
  }
};

StrokeScale strokeScale(int size) {
  return {kStrokeSizes[static_cast<std::size_t>(std::clamp(size, 0, kLargestSize))]};
}

// A text's width in a stroke font's units: its characters' advances added up.
float widthInUnits(const StrokeFont& font, std::string_view text) {
  float units = 0;
  for (const char character : text)
    units += font.glyphs[static_cast<unsigned char>(character)].advance;
  return units;
}

// Text in a stroke font, as BGI draws it top-justified: the top of the text
// (the font's top above its bottom) is at `at`, so the baseline is that far
// below. Each point of a character is scaled on its own from the pen, which
// then moves on by the character's scaled width. The text's length, by which
// it is centred, and along which vertical text runs upwards, is its whole
// width scaled at once.
Point drawStrokeText(Canvas* canvas, const StrokeFont& font, int size, bool vertical, Colour colour,
                     Point at, std::string_view text) {
  const StrokeScale scale = strokeScale(size);
  const int ascent = scale(font.top - font.bottom);
  text = text.substr(0, kLongestText);
  const Point extent{scale(widthInUnits(font, text)), ascent};
  if (canvas == nullptr) return extent;
  const int penWidth = std::max(
      1, static_cast<int>(std::lround(font.weight * static_cast<float>(scale.ratio.multiplier) /
                                      static_cast<float>(scale.ratio.divisor))));
  // How far a glyph's strokes may stray from its box: a .CHR coordinate has
  // seven bits, and no stand-in's reaches further.
  constexpr float kFarthestUnits = 128;
  const int reach = scale(kFarthestUnits) + penWidth;
  int pen = 0;  // along the text, in pixels
  for (const char character : text) {
    const auto code = static_cast<unsigned char>(character);
    const int advance = scale(font.glyphs[code].advance);
    const int along = pen;
    pen += advance;
    const Point box =
        vertical ? Point{at.x, at.y + extent.x - along - advance} : Point{at.x + along, at.y};
    if (!mayShow(*canvas, {box.x - reach, box.y - reach}, 2 * reach + advance, 2 * reach + advance))
      continue;
    Point previous{0, 0};
    bool started = false;  // a glyph's first line starts where its first move put the pen
    for (const StrokeFont::Move& move : font.strokes(code)) {
      const int x = along + scale(move.x);
      const int down = ascent - scale(move.y);
      // Turned a quarter left, the text runs upwards from its length below
      // `at`, with the baseline on the right.
      const Point point =
          vertical ? Point{at.x + down, at.y + extent.x - x} : Point{at.x + x, at.y + down};
      if (move.draw && started) broadStrokeLine(*canvas, previous, point, penWidth, colour);
      previous = point;
      started = true;
    }
  }
  return extent;
}

// Text in the bitmap face, each pixel a size x size block. Vertical text
// reads upwards with its top at `at`, so the first character is lowest.
Point drawBitmapText(Canvas* canvas, const BitmapFace& face, int size, bool vertical, Colour colour,
                     Point at, std::string_view text) {
  size = clampedSize(size);
  const int advance = 8 * size;
  const int length = static_cast<int>(std::min<std::size_t>(text.size(), kLongestText));
  if (canvas != nullptr) {
    for (int i = 0; i < length; ++i) {
      const Point glyphAt = vertical ? Point{at.x, at.y + (length - 1 - i) * advance}
                                     : Point{at.x + i * advance, at.y};
      if (!mayShow(*canvas, glyphAt, advance, advance)) continue;
      drawBitmapGlyph(*canvas, face, static_cast<unsigned char>(text[static_cast<std::size_t>(i)]),
                      glyphAt, size, vertical, colour);
    }
  }
  return {length * advance, face.height * size};
}

Point layOut(Canvas* canvas, const Fonts& fonts, const FontStyle& style, Colour colour, Point at,
             std::string_view text) {
  const bool vertical = style.direction != 0;
  if (const StrokeFont* font = fonts.stroke(style.font))
    return drawStrokeText(canvas, *font, style.size, vertical, colour, at, text);
  // The bitmap face, for font 0 and for a stroke font that could not be loaded.
  return drawBitmapText(canvas, fonts.face8(), style.size, vertical, colour, at, text);
}

void playFontStyle(Scene& scene, const Command& command) {
  FontStyle& style = scene.text.style;
  style.font = command[0];
  style.direction = command[1];
  style.size = command[2];
}

// Keeps the screen area a stand-in stroke text took, with a margin for
// strokes that reach past the measured size, and for vertical text both ways
// along the drawing position's column.
void rememberStandInText(Scene& scene, const FontStyle& style, const StrokeFont& font, Point size) {
  const Point at{scene.graphics.position.x + scene.canvas.origin.x,
                 scene.graphics.position.y + scene.canvas.origin.y};
  constexpr int kMargin = 4;
  const Rect area = style.direction == 0 ? Rect{at.x - kMargin, at.y - kMargin,
                                                at.x + size.x + kMargin, at.y + size.y + kMargin}
                                         : Rect{at.x - kMargin, at.y - size.x - kMargin,
                                                at.x + size.y + kMargin, at.y + size.x + kMargin};
  TextState& text = scene.text;
  text.standInTexts[text.standInTextCount++ % TextState::kStandInTexts] = {area, scene.canvas.owner,
                                                                           font.weight > 0};
}

// RIP.TEXT draws at the drawing position and moves it past the text, as
// BGI's outtext does for horizontal text.
void playText(Scene& scene, const Command& command) {
  const FontStyle& style = scene.text.style;
  Point& position = scene.graphics.position;
  const Point size = drawText(scene.canvas, scene.resources.fonts, style, scene.graphics.pen.colour,
                              position, command.text);
  const StrokeFont* font = scene.resources.fonts.stroke(style.font);
  if (font != nullptr && font->standIn && size.x > 0)
    rememberStandInText(scene, style, *font, size);
  if (style.direction == 0) position.x += size.x;
}

// RIP.TEXTXY is a move followed by RIP.TEXT.
void playTextAt(Scene& scene, const Command& command) {
  scene.graphics.position = {command[0], command[1]};
  playText(scene, command);
}

constexpr std::array kTextBindings{
    Binding{"RIP.FONT.STYLE", playFontStyle},
    Binding{"RIP.TEXT", playText},
    Binding{"RIP.TEXTXY", playTextAt},
    Binding{"RIP.TEXT.WINDOW", playTextWindow},
    Binding{"RIP.ERASE.WINDOW", playEraseWindow},
    Binding{"RIP.GOTOXY", playGotoXy},
    Binding{"RIP.HOME", playHome},
    Binding{"RIP.ERASE.EOL", playEraseEndOfLine},
};

}  // namespace

Point drawText(Canvas& canvas, const Fonts& fonts, const FontStyle& style, Colour colour, Point at,
               std::string_view text) {
  return layOut(&canvas, fonts, style, colour, at, text);
}

Point measureText(const Fonts& fonts, const FontStyle& style, std::string_view text) {
  return layOut(nullptr, fonts, style, 0, {0, 0}, text);
}

int bitmapLabelDescent(const Fonts& fonts, const FontStyle& style, std::string_view text) {
  const BitmapFace& face = fonts.face8();
  const auto lowestRow = [&face](unsigned char code) {
    int lowest = -1;
    for (int y = 0; y < face.height; ++y) {
      if (face.row(code, y) != 0) lowest = y;
    }
    return lowest;
  };
  // The capitals stand on the baseline.
  const int baseline = lowestRow('H');
  int lowest = baseline;
  for (const char character : text.substr(0, kLongestText))
    lowest = std::max(lowest, lowestRow(static_cast<unsigned char>(character)));
  return (lowest - baseline) * clampedSize(style.size);
}

std::optional<LabelRows> strokeLabelRows(const Fonts& fonts, const FontStyle& style,
                                         std::string_view text) {
  const StrokeFont* font = fonts.stroke(style.font);
  if (font == nullptr) return std::nullopt;
  const StrokeScale scale = strokeScale(style.size);
  // A label is centred by its capitals' scaled height less a hair: the whole
  // pixels strictly below it (14 for 24 at 3/5, 15 for 24 at 2/3).
  const int capitals =
      std::max(0, static_cast<int>(font->top) * scale.ratio.multiplier - 1) / scale.ratio.divisor;
  // How far the label's own glyphs reach below the baseline.
  text = text.substr(0, kLongestText);
  float lowest = 0;
  for (const char character : text) {
    for (const StrokeFont::Move& move : font->strokes(static_cast<unsigned char>(character)))
      lowest = std::min(lowest, move.y);
  }
  return LabelRows{capitals,
                   scale(font->top - font->bottom),
                   scale(-lowest),
                   static_cast<int>(widthInUnits(*font, text)),
                   scale.ratio.multiplier,
                   scale.ratio.divisor};
}

namespace {

// Whether any pixel of the area was last drawn by the listing line.
bool stillShows(const Canvas& canvas, const TextState::StandInText& text) {
  if (text.line == 0) return true;  // drawn outside a listing: nothing to tell it by
  const Rect& area = text.area;
  for (int y = std::max(area.top, 0); y <= std::min(area.bottom, kWholeScreen.bottom); ++y) {
    for (int x = std::max(area.left, 0); x <= std::min(area.right, kWholeScreen.right); ++x) {
      if (canvas.ownerOf(x, y) == text.line) return true;
    }
  }
  return false;
}

}  // namespace

const TextState::StandInText* standInTextAt(const TextState& text, const Canvas& canvas,
                                            Point screenPoint) {
  const std::size_t kept = std::min(text.standInTextCount, TextState::kStandInTexts);
  for (std::size_t i = 0; i < kept; ++i) {
    const TextState::StandInText& drawn = text.standInTexts[i];
    if (drawn.area.contains(screenPoint.x, screenPoint.y) && stillShows(canvas, drawn))
      return &drawn;
  }
  return nullptr;
}

std::span<const Binding> textBindings() {
  return kTextBindings;
}

}  // namespace vex::draw
