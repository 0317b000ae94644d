// Lines, outlines, fills and the drawing state they use, drawn the way a
// RIPscrip client's BGI graphics draws them on the EGA screen.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "vex/draw/canvas.hpp"

namespace vex::draw {

struct Scene;

// How lines are drawn: colour, write mode, the 16-pixel on/off pattern that
// repeats along a line (bit 0 first), and thickness 1 or 3.
struct Pen {
  Colour colour = 15;
  WriteMode mode = WriteMode::copy;
  std::uint16_t pattern = 0xFFFF;
  int thickness = 1;
};

// How areas are filled: an 8x8 pattern (one byte per row, bit 7 leftmost),
// set bits in `colour`, clear bits in colour 0. The pattern is laid on the
// screen, not on the figure: row y % 8, column x % 8 of screen coordinates.
struct Brush {
  Colour colour = 15;
  std::array<std::uint8_t, 8> pattern{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
};

using FillPattern = std::array<std::uint8_t, 8>;

// The fill styles 0..11 (empty, solid, lines, slashes, hatches, dots); style
// 12 is the user's pattern.
inline constexpr int kUserFillStyle = 12;
extern const std::array<FillPattern, 12> kFillPatterns;

// The line styles 0..3 (solid, dotted, centre, dashed); style 4 is the user's.
inline constexpr int kUserLineStyle = 4;
extern const std::array<std::uint16_t, 4> kLinePatterns;

struct GraphicsState {
  Pen pen;
  Brush brush;
  int fillStyle = 1;
  FillPattern userFill{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  int lineStyle = 0;
  std::uint16_t userLine = 0xFFFF;
  Point position{0, 0};  // the drawing position (RIP.MOVE, RIP.TEXT), viewport-relative
  Rect viewport = kWholeScreen;
};

// Makes `viewport` (screen coordinates) the canvas's origin and clip, as
// RIP.VIEW.PORT does; a rectangle that is empty or off the screen is refused.
bool setViewport(Scene& scene, Rect viewport);

// Drawing with a given pen or brush, for every part of the drawing. Points
// are relative to the canvas origin.
void drawLine(Canvas& canvas, const Pen& pen, Point from, Point to);
// The four sides clockwise from the first corner; a side that starts at a
// corner left or right of the clip is left out.
void drawRectangle(Canvas& canvas, const Pen& pen, Rect rect);
// Lines through the points, and back to the first when `closed`.
void drawPolyline(Canvas& canvas, const Pen& pen, std::span<const Point> points, bool closed);
void fillRect(Canvas& canvas, const Brush& brush, Rect rect);
// The inside of the polygon (even-odd rule): on each row from the top vertex
// down to just above the bottom one, from the left crossing rounded up to the
// right crossing rounded down. Draw the outline over it to close it.
void fillPolygon(Canvas& canvas, const Brush& brush, std::span<const Point> points);

// Ellipses: radii in pixels, angles in degrees counter-clockwise from 3
// o'clock; an arc from `start` to `end` (a full ellipse when they span 360).
// Outlines use the pen's colour and thickness, never its pattern or write
// mode, as BGI does.
void drawEllipseArc(Canvas& canvas, const Pen& pen, Point centre, int radiusX, int radiusY,
                    int start, int end);
void fillEllipse(Canvas& canvas, const Brush& brush, Point centre, int radiusX, int radiusY);
// A filled pie slice with its outline (arc and both radii), between the two
// angles whichever comes first; equal angles give the centre pixel alone.
void drawPieSlice(Canvas& canvas, const Pen& pen, const Brush& brush, Point centre, int radiusX,
                  int radiusY, int start, int end);
// The y radius BGI gives a circle of radius `radius` on the 640x350 screen,
// whose pixels are taller than wide.
int circleRadiusY(int radius);

// Fills the area around `seed` up to pixels of colour `border` (4-connected,
// inside the clip) with the brush. It does not pass up or down through the
// clip's first and last columns.
void floodFill(Canvas& canvas, const Brush& brush, Point seed, Colour border);
// Whether a flood fill from `seed` would keep inside `area` (screen coordinates).
bool floodFillStaysWithin(const Canvas& canvas, Point seed, Colour border, Rect area);
// Fills with the brush the inside of what listing line `line` drew in
// `area` (screen coordinates): its pixels whose four neighbours it drew
// too, leaving a one-pixel outline. Only pixels of colour `border` count.
void fillInsideOf(Canvas& canvas, const Brush& brush, Rect area, std::uint32_t line, Colour border);

// A cubic Bezier curve drawn as `count` straight lines between its points at
// t = i / count, each rounded down.
void drawBezier(Canvas& canvas, const Pen& pen, const std::array<Point, 4>& controls, int count);

}  // namespace vex::draw
