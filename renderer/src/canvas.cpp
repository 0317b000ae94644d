/*
 * Fills horizontal runs of pixels, plain or in an eight-pixel pattern, stamping each pixel with
 * the current owner, after clipSpan has moved the run by the origin and cut it to the clip.
 */
#include "vex/draw/canvas.hpp"

#include <algorithm>
#include <array>
#include <cstring>

namespace vex::draw {

void Canvas::clear() {
  pixels_.fill(0);
  owners_.fill(0);
  palette = kDefaultPalette;
  clip = kWholeScreen;
  origin = {0, 0};
}

bool Canvas::clipSpan(int& x0, int& x1, int& y) const {
  if (x0 > x1) std::swap(x0, x1);
  x0 += origin.x;
  x1 += origin.x;
  y += origin.y;
  if (y < clip.top || y > clip.bottom) return false;
  x0 = std::max(x0, clip.left);
  x1 = std::min(x1, clip.right);
  return x0 <= x1;
}

void Canvas::span(int x0, int x1, int y, Colour colour) {
  if (!clipSpan(x0, x1, y)) return;
  const auto at = index(x0, y);
  const auto length = static_cast<std::size_t>(x1 - x0 + 1);
  std::memset(pixels_.data() + at, colour, length);
  std::fill_n(owners_.data() + at, length, owner);
}

void Canvas::patternSpan(int x0, int x1, int y, std::uint8_t bits, Colour set, Colour clear) {
  // This comes before clipSpan because span adds the origin itself; clipping first would shift the
  // run twice.
  if (bits == 0xFF || bits == 0x00 || set == clear) {
    span(x0, x1, y, bits == 0x00 ? clear : set);
    return;
  }
  if (!clipSpan(x0, x1, y)) return;
  // Two periods of the row, so that eight pixels from any column are one copy.
  std::array<Colour, 16> colours;
  for (std::size_t column = 0; column < colours.size(); ++column)
    colours[column] = (bits >> (7 - (column & 7))) & 1 ? set : clear;
  const auto at = index(x0, y);
  const auto length = static_cast<std::size_t>(x1 - x0 + 1);
  // x0 is an absolute column by now, so the pattern keeps its phase wherever a run starts: at x0 =
  // 10 copying begins at entry 2, and even entry 7 leaves eight to copy.
  const Colour* period = colours.data() + (static_cast<std::size_t>(x0) & 7);
  Colour* out = pixels_.data() + at;
  std::size_t i = 0;
  for (; i + 8 <= length; i += 8)
    std::memcpy(out + i, period, 8);
  for (; i < length; ++i)
    out[i] = period[i & 7];
  std::fill_n(owners_.data() + at, length, owner);
}

}  // namespace vex::draw
