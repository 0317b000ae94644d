// Circles, ellipses, arcs and pie slices.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "vex/draw/graphics.hpp"

namespace vex::draw {

namespace {

// Radii past this reach far beyond any screen; keeping them below it keeps the
// integer arithmetic exact.
constexpr int kLargestRadius = 1 << 13;

// The pixels of one quarter of an ellipse (x and y both >= 0, as offsets from
// the centre), walked from the top (0, ry): rightwards while the outline is
// flat, then downwards to (rx, 0). Each step keeps, of its two candidates, the
// pixel where the ellipse's equation is nearer zero, which is what the
// screens show.
const std::vector<Point>& quarter(int radiusX, int radiusY) {
  thread_local std::vector<Point> points;
  points.clear();
  const std::int64_t rx = std::clamp(radiusX, 0, kLargestRadius);
  const std::int64_t ry = std::clamp(radiusY, 0, kLargestRadius);
  const std::int64_t rx2 = rx * rx;
  const std::int64_t ry2 = ry * ry;
  const auto equation = [&](std::int64_t x, std::int64_t y) {
    return ry2 * x * x + rx2 * y * y - rx2 * ry2;
  };
  if (rx == 0 || ry == 0) {
    for (std::int64_t i = 0; i <= rx + ry; ++i)
      points.push_back({static_cast<int>(rx == 0 ? 0 : i), static_cast<int>(rx == 0 ? i : 0)});
    return points;
  }
  std::int64_t x = 0;
  std::int64_t y = ry;
  while (ry2 * x <= rx2 * y) {
    points.push_back({static_cast<int>(x), static_cast<int>(y)});
    ++x;
    if (equation(x, y) + equation(x, y - 1) > 0) --y;
  }
  while (y >= 0) {
    points.push_back({static_cast<int>(x), static_cast<int>(y)});
    --y;
    if (equation(x, y) + equation(x + 1, y) < 0) ++x;
  }
  return points;
}

// The half-widths of an ellipse's rows: widths[dy] for dy = 0..ry.
const std::vector<int>& rowWidths(int radiusX, int radiusY) {
  thread_local std::vector<int> widths;
  const auto& points = quarter(radiusX, radiusY);
  widths.assign(static_cast<std::size_t>(std::clamp(radiusY, 0, kLargestRadius)) + 1, 0);
  for (const Point& point : points) {
    int& width = widths[static_cast<std::size_t>(point.y)];
    width = std::max(width, point.x);
  }
  return widths;
}

// An arc's angles, counter-clockwise from `start` through `sweep` degrees.
struct ArcRange {
  double start;
  double sweep;

  static ArcRange of(int start, int end) {
    if (end - start >= 360 || start - end >= 360) return {0, 360};
    const int from = ((start % 360) + 360) % 360;
    const int sweep = (((end - start) % 360) + 360) % 360;
    return {static_cast<double>(from), static_cast<double>(sweep == 0 && end != start ? 360 : sweep)};
  }
  bool full() const { return sweep >= 360; }
  // Whether the pixel at offset (dx, dy) from the centre (y down) lies on the
  // arc: its angle is measured on the circle the ellipse is a stretch of.
  bool contains(int dx, int dy, int radiusX, int radiusY) const {
    if (full()) return true;
    if (dx == 0 && dy == 0) return true;
    const double u = static_cast<double>(dx) * std::max(radiusY, 1);
    const double v = static_cast<double>(-dy) * std::max(radiusX, 1);
    double angle = std::atan2(v, u) * 180.0 / std::numbers::pi;
    double from = angle - start;
    while (from < 0)
      from += 360;
    while (from >= 360)
      from -= 360;
    return from <= sweep + 1e-9;
  }
};

// The point of an ellipse at an angle, rounded to a pixel.
Point pointAt(Point centre, int radiusX, int radiusY, double degrees) {
  const double radians = degrees * std::numbers::pi / 180.0;
  return {centre.x + static_cast<int>(std::lround(radiusX * std::cos(radians))),
          centre.y - static_cast<int>(std::lround(radiusY * std::sin(radians)))};
}

void plotArc(Canvas& canvas, Colour colour, Point centre, int radiusX, int radiusY,
             const ArcRange& range) {
  const auto& points = quarter(radiusX, radiusY);
  for (const Point& point : points) {
    const std::array<Point, 4> mirrored{Point{point.x, -point.y}, Point{-point.x, -point.y},
                                        Point{-point.x, point.y}, Point{point.x, point.y}};
    for (const Point& offset : mirrored) {
      if (range.contains(offset.x, offset.y, radiusX, radiusY))
        canvas.plot(centre.x + offset.x, centre.y + offset.y, colour);
    }
  }
}

}  // namespace

int circleRadiusY(int radius) {
  // BGI's aspect ratio for the EGA's 640x350 is 7750/10000.
  return std::max(radius * 31 / 40, radius > 0 ? 1 : 0);
}

void drawEllipseArc(Canvas& canvas, const Pen& pen, Point centre, int radiusX, int radiusY,
                    int start, int end) {
  // A radius of 0 is drawn as 1; a thick outline with both radii 0 is not
  // drawn at all. That is what the screens show.
  if (radiusX <= 0 && radiusY <= 0 && pen.thickness >= 3) return;
  radiusX = std::max(radiusX, 1);
  radiusY = std::max(radiusY, 1);
  const ArcRange range = ArcRange::of(start, end);
  if (pen.thickness < 3) {
    plotArc(canvas, pen.colour, centre, radiusX, radiusY, range);
    return;
  }
  // A thick outline is a chain of thick lines through the points of every
  // whole degree, each point rounded down (towards the bottom left).
  Pen thick = pen;
  thick.pattern = 0xFFFF;
  thick.mode = WriteMode::copy;
  const int rx = std::clamp(radiusX, 0, kLargestRadius);
  const int ry = std::clamp(radiusY, 0, kLargestRadius);
  const auto at = [&](int degrees) {
    const double radians = degrees * std::numbers::pi / 180.0;
    return Point{centre.x + static_cast<int>(std::floor(rx * std::cos(radians))),
                 centre.y - static_cast<int>(std::floor(ry * std::sin(radians)))};
  };
  const int first = static_cast<int>(range.start);
  const int last = first + static_cast<int>(range.sweep);
  Point previous = at(first);
  if (first == last) drawLine(canvas, thick, previous, previous);
  for (int degrees = first + 1; degrees <= last; ++degrees) {
    const Point next = at(degrees);
    drawLine(canvas, thick, previous, next);
    previous = next;
  }
}

void fillEllipse(Canvas& canvas, const Brush& brush, Point centre, int radiusX, int radiusY) {
  radiusX = std::max(radiusX, 1);
  radiusY = std::max(radiusY, 1);
  const auto& widths = rowWidths(radiusX, radiusY);
  const int top = canvas.clip.top - canvas.origin.y;
  const int bottom = canvas.clip.bottom - canvas.origin.y;
  for (std::size_t dy = 0; dy < widths.size(); ++dy) {
    const int width = widths[dy];
    for (const int y : {centre.y - static_cast<int>(dy), centre.y + static_cast<int>(dy)}) {
      if (y < top || y > bottom || (dy == 0 && y != centre.y)) continue;
      const int screenY = y + canvas.origin.y;
      canvas.patternSpan(centre.x - width, centre.x + width, y,
                         brush.pattern[static_cast<std::size_t>(screenY & 7)], brush.colour, 0);
    }
  }
}

void drawPieSlice(Canvas& canvas, const Pen& pen, const Brush& brush, Point centre, int radiusX,
                  int radiusY, int start, int end) {
  // A slice is taken between its two angles, whichever is given first; a
  // slice between equal angles is only its centre.
  if (start == end) {
    canvas.plot(centre.x, centre.y, pen.colour);
    return;
  }
  if (end < start) std::swap(start, end);
  const ArcRange range = ArcRange::of(start, end);
  const auto& widths = rowWidths(radiusX, radiusY);
  const std::vector<int> halfWidths(widths);
  const int top = canvas.clip.top - canvas.origin.y;
  const int bottom = canvas.clip.bottom - canvas.origin.y;
  const int left = canvas.clip.left - canvas.origin.x;
  const int right = canvas.clip.right - canvas.origin.x;
  for (int dy = -static_cast<int>(halfWidths.size()) + 1; dy < static_cast<int>(halfWidths.size());
       ++dy) {
    const int y = centre.y + dy;
    if (y < top || y > bottom) continue;
    const int width = halfWidths[static_cast<std::size_t>(std::abs(dy))];
    const int from = std::max(centre.x - width, left);
    const int to = std::min(centre.x + width, right);
    const auto bits =
        brush.pattern[static_cast<std::size_t>((y + canvas.origin.y) & 7)];
    int runStart = 0;
    bool inRun = false;
    for (int x = from; x <= to + 1; ++x) {
      const bool inside = x <= to && range.contains(x - centre.x, dy, radiusX, radiusY);
      if (inside && !inRun) runStart = x;
      if (!inside && inRun) canvas.patternSpan(runStart, x - 1, y, bits, brush.colour, 0);
      inRun = inside;
    }
  }
  drawEllipseArc(canvas, pen, centre, radiusX, radiusY, start, end);
  Pen solid = pen;
  solid.pattern = 0xFFFF;
  solid.mode = WriteMode::copy;
  drawLine(canvas, solid, centre, pointAt(centre, radiusX, radiusY, range.start));
  drawLine(canvas, solid, centre, pointAt(centre, radiusX, radiusY, range.start + range.sweep));
}

}  // namespace vex::draw
