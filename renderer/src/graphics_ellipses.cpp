// Circles, ellipses, arcs and pie slices.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <tuple>
#include <utility>
#include <vector>

#include "vex/draw/graphics.hpp"

namespace vex::draw {

namespace {

// Radii past this reach far beyond any screen; keeping them below it keeps the
// integer arithmetic exact.
constexpr int kLargestRadius = 1 << 13;

// The unit vector at an angle in degrees, counter-clockwise from the right,
// y up; exact at the four right angles, so that the point of an ellipse at 0
// or 360 degrees lies on its centre's row and the one at 90 or 270 on its
// column.
std::pair<double, double> direction(double degrees) {
  const double turned = std::fmod(degrees, 360.0);
  const double within = turned < 0 ? turned + 360.0 : turned;
  if (within == 0) return {1, 0};
  if (within == 90) return {0, 1};
  if (within == 180) return {-1, 0};
  if (within == 270) return {0, -1};
  const double radians = within * std::numbers::pi / 180.0;
  return {std::cos(radians), std::sin(radians)};
}

// The pixels of one quarter of an ellipse (x and y both >= 0, as offsets from
// the centre), in order from the top (0, ry) to (rx, 0). The walk starts at
// the end of the shorter radius: for a wide ellipse or a circle from the top,
// along the outline while it is flatter than 45 degrees, then down it to the
// centre's row, and along that row to (rx, 0). Each step keeps, of its two
// candidates, the pixel where the ellipse's equation is nearer zero, which is
// what the screens show: a circle passes 45 degrees with a diagonal step.
const std::vector<Point>& quarter(int radiusX, int radiusY) {
  thread_local std::vector<Point> points;
  points.clear();
  if (radiusY > radiusX) {
    // A tall one is walked the same way from (rx, 0) up to the top: its
    // turned quarter, taken backwards.
    thread_local std::vector<Point> turned;
    turned = quarter(radiusY, radiusX);
    points.clear();
    for (auto it = turned.rbegin(); it != turned.rend(); ++it)
      points.push_back({it->y, it->x});
    return points;
  }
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
  points.push_back({0, static_cast<int>(ry)});
  while (true) {
    const std::int64_t nextX = x + 1;
    const std::int64_t nextY = equation(nextX, y) + equation(nextX, y - 1) > 0 ? y - 1 : y;
    // A step that reaches where the outline turns steep is not taken: the
    // steep part goes on from here instead.
    if (ry2 * nextX >= rx2 * nextY) break;
    x = nextX;
    y = nextY;
    points.push_back({static_cast<int>(x), static_cast<int>(y)});
  }
  while (y > 0) {
    --y;
    if (equation(x, y) + equation(x + 1, y) < 0) ++x;
    points.push_back({static_cast<int>(x), static_cast<int>(y)});
  }
  while (x < rx)
    points.push_back({static_cast<int>(++x), 0});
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
  double start = 0;
  double sweep = 360;
  // Unit vectors along the first and last angle, y up.
  double startX = 1;
  double startY = 0;
  double endX = 1;
  double endY = 0;

  static ArcRange of(int first, int last) {
    ArcRange range;
    if (last - first >= 360 || first - last >= 360) return range;
    const int from = ((first % 360) + 360) % 360;
    const int sweep = (((last - first) % 360) + 360) % 360;
    range.start = from;
    range.sweep = sweep == 0 && last != first ? 360 : sweep;
    std::tie(range.startX, range.startY) = direction(range.start);
    std::tie(range.endX, range.endY) = direction(range.start + range.sweep);
    return range;
  }
  bool full() const { return sweep >= 360; }
  // Where row dy (y down) meets the edges of the slice, as whole x offsets
  // rounded down: at most both radii and the centre.
  std::size_t crossings(int dy, int radiusX, int radiusY, std::array<int, 3>& out) const {
    std::size_t count = 0;
    if (dy == 0) out[count++] = 0;
    const double v = static_cast<double>(-dy) * std::max(radiusX, 1);
    for (const auto& [x, y] : {std::pair{startX, startY}, std::pair{endX, endY}}) {
      if (std::abs(y) < 1e-12 || v / y < 0) continue;
      const double u = v / y * x;
      out[count++] = static_cast<int>(std::clamp(std::floor(u / std::max(radiusY, 1)), -1e7, 1e7));
    }
    return count;
  }
  // Whether the pixel at offset (dx, dy) from the centre (y down) lies on the
  // arc: its angle is measured on the circle the ellipse is a stretch of, and
  // the arc's ends belong to it.
  bool contains(int dx, int dy, int radiusX, int radiusY) const {
    if (full()) return true;
    const double u = static_cast<double>(dx) * std::max(radiusY, 1);
    const double v = static_cast<double>(-dy) * std::max(radiusX, 1);
    const double slack = 1e-9 * (std::abs(u) + std::abs(v));
    const double afterStart = startX * v - startY * u;  // > 0: counter-clockwise of the start
    const double beforeEnd = u * endY - v * endX;       // > 0: clockwise of the end
    if (sweep <= 180) {
      if (afterStart < -slack || beforeEnd < -slack) return false;
      // Half a turn from the start is on the arc only when the arc is that long.
      return sweep == 180 || startX * u + startY * v >= -slack || afterStart > slack;
    }
    return !(afterStart < -slack && beforeEnd < -slack);
  }
};

// The angle of an outline's pixel at offset (x, -y) from the centre (x and y
// at least 0), as the screens measure it: its column is scaled to the circle
// of the vertical radius and rounded to a whole pixel, and the angle of that
// point is cut to whole degrees. Only then is it turned into the quarter the
// pixel lies in, so an arc ending in the first quarter runs up to a degree
// past its end, while one ending in the second or fourth stops just short of
// it; the ends of a very flat arc move by whole runs of its long rows.
int wholeDegrees(int x, int y, int radiusX, int radiusY) {
  const std::int64_t rx = std::max(radiusX, 1);
  const std::int64_t ry = std::max(radiusY, 1);
  const std::int64_t across = (2 * std::int64_t{x} * ry + rx) / (2 * rx);
  if (across == 0) return y == 0 ? 0 : 90;
  // Found among the tangents of whole degrees rather than by an arc tangent.
  static const std::array<double, 89> tangents = [] {
    std::array<double, 89> values{};
    for (std::size_t i = 0; i < values.size(); ++i)
      values[i] = std::tan(static_cast<double>(i + 1) * std::numbers::pi / 180.0);
    return values;
  }();
  const double slope = static_cast<double>(y) / static_cast<double>(across);
  return static_cast<int>(std::upper_bound(tangents.begin(), tangents.end(), slope) -
                          tangents.begin());
}

// Whether an angle in whole degrees lies on the arc, its ends included.
bool onArc(const ArcRange& range, int angle) {
  const int start = static_cast<int>(range.start);
  const int end = start + static_cast<int>(range.sweep);
  return (angle >= start && angle <= end) || (angle + 360 >= start && angle + 360 <= end);
}

// The point of an ellipse at an angle, rounded down to a pixel (towards the
// bottom left): where a slice's radius ends.
Point pointAt(Point centre, int radiusX, int radiusY, double degrees) {
  const auto [x, y] = direction(degrees);
  return {centre.x + static_cast<int>(std::floor(radiusX * x)),
          centre.y - static_cast<int>(std::floor(radiusY * y))};
}

// The pixels of the arc, each drawn alone or, for a broad one, with its four
// neighbours as a cross.
template <bool kBroad = false>
void plotArc(Canvas& canvas, Colour colour, Point centre, int radiusX, int radiusY,
             const ArcRange& range) {
  const auto& points = quarter(radiusX, radiusY);
  const bool full = range.full();
  for (const Point& point : points) {
    const std::array<Point, 4> mirrored{Point{point.x, -point.y}, Point{-point.x, -point.y},
                                        Point{-point.x, point.y}, Point{point.x, point.y}};
    // One measure serves all four quarters; a pixel on the centre's row
    // belongs to the upper ones.
    const int degrees = full ? 0 : wholeDegrees(point.x, point.y, radiusX, radiusY);
    const bool lower = point.y > 0;
    const std::array<int, 4> angles{degrees, 180 - degrees, lower ? 180 + degrees : 180,
                                    lower ? 360 - degrees : 0};
    for (std::size_t i = 0; i < mirrored.size(); ++i) {
      const Point& offset = mirrored[i];
      if (!full && !onArc(range, angles[i])) continue;
      const Point at{centre.x + offset.x, centre.y + offset.y};
      canvas.plot(at.x, at.y, colour);
      if constexpr (kBroad) {
        canvas.plot(at.x - 1, at.y, colour);
        canvas.plot(at.x + 1, at.y, colour);
        canvas.plot(at.x, at.y - 1, colour);
        canvas.plot(at.x, at.y + 1, colour);
      }
    }
  }
}

}  // namespace

int circleRadiusY(int radius) {
  // The EGA's pixels are taller than wide: a circle is 0.775 times as high
  // as wide in pixels, rounded down, as the screens show.
  return std::max(radius * 31 / 40, radius > 0 ? 1 : 0);
}

namespace {

// A thick outline is a chain of thick lines through the ellipse's points at
// every whole degree of the arc.
void drawThickArc(Canvas& canvas, const Pen& pen, Point centre, int radiusX, int radiusY,
                  const ArcRange& range) {
  Pen thick = pen;
  thick.pattern = 0xFFFF;
  thick.mode = WriteMode::copy;
  const int rx = std::clamp(radiusX, 0, kLargestRadius);
  const int ry = std::clamp(radiusY, 0, kLargestRadius);
  // These points take the sine and cosine as computed, not snapped like a
  // slice's radii: rounded down, 270 degrees lands a pixel left of the
  // centre's column, as on the screens.
  const auto whole = [](double value) { return static_cast<int>(std::floor(value)); };
  const auto at = [&](int degrees) {
    const double radians = degrees * std::numbers::pi / 180.0;
    return Point{centre.x + whole(rx * std::cos(radians)),
                 centre.y - whole(ry * std::sin(radians))};
  };
  // A piece that crosses the clip's edge has its outside end moved straight
  // onto the edge (not along the piece), as the screens show; a piece wholly
  // beyond one edge is left out.
  const Rect clip{canvas.clip.left - canvas.origin.x, canvas.clip.top - canvas.origin.y,
                  canvas.clip.right - canvas.origin.x, canvas.clip.bottom - canvas.origin.y};
  // Which sides of the clip a point lies beyond, one bit each.
  const auto sides = [&clip](Point point) {
    return (point.x < clip.left ? 1 : 0) | (point.x > clip.right ? 2 : 0) |
           (point.y < clip.top ? 4 : 0) | (point.y > clip.bottom ? 8 : 0);
  };
  const auto onto = [&clip](Point point, int beyond) {
    return beyond == 0 ? point
                       : Point{std::clamp(point.x, clip.left, clip.right),
                               std::clamp(point.y, clip.top, clip.bottom)};
  };
  const int first = static_cast<int>(range.start);
  const int last = first + static_cast<int>(range.sweep);
  Point previous = at(first);
  int previousSides = sides(previous);
  if (first == last && previousSides == 0) drawLine(canvas, thick, previous, previous);
  // The screens carry a steep first piece's middle line one pixel back from
  // the arc's start, along the piece: a lone pixel behind it. A flat first
  // piece and a whole ellipse have none.
  if (!range.full() && first < last) {
    const Point second = at(first + 1);
    const int dx = second.x - previous.x;
    const int dy = second.y - previous.y;
    if (dy != 0 && std::abs(dy) >= std::abs(dx)) {
      const Point behind{previous.x, previous.y - (dy > 0 ? 1 : -1)};
      if (sides(behind) == 0) canvas.plot(behind.x, behind.y, pen.colour);
    }
  }
  for (int degrees = first + 1; degrees <= last; ++degrees) {
    const Point next = at(degrees);
    const int nextSides = sides(next);
    if ((previousSides & nextSides) == 0)
      drawLine(canvas, thick, onto(previous, previousSides), onto(next, nextSides));
    previousSides = nextSides;
    previous = next;
  }
}

}  // namespace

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
  drawThickArc(canvas, pen, centre, radiusX, radiusY, range);
}

void fillEllipse(Canvas& canvas, const Brush& brush, Point centre, int radiusX, int radiusY) {
  radiusX = std::clamp(radiusX, 1, kLargestRadius);
  radiusY = std::clamp(radiusY, 1, kLargestRadius);
  const auto& widths = rowWidths(radiusX, radiusY);
  const int top = canvas.clip.top - canvas.origin.y;
  const int bottom = canvas.clip.bottom - canvas.origin.y;
  for (int y = std::max(top, centre.y - radiusY); y <= std::min(bottom, centre.y + radiusY); ++y) {
    const int width = widths[static_cast<std::size_t>(std::abs(y - centre.y))];
    const int screenY = y + canvas.origin.y;
    canvas.patternSpan(centre.x - width, centre.x + width, y,
                       brush.pattern[static_cast<std::size_t>(screenY & 7)], brush.colour, 0);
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
  radiusX = std::clamp(radiusX, 1, kLargestRadius);
  radiusY = std::clamp(radiusY, 1, kLargestRadius);
  const ArcRange range = ArcRange::of(start, end);
  // The fill stops at the radii as drawn, to the ends rounded down to pixels,
  // not at the exact angles: it never passes a radius line.
  ArcRange edges = range;
  const auto alongRadius = [&](double degrees, double& x, double& y) {
    const Point tip = pointAt(centre, radiusX, radiusY, degrees);
    if (tip.x == centre.x && tip.y == centre.y) return;
    x = static_cast<double>(tip.x - centre.x) * radiusY;
    y = static_cast<double>(centre.y - tip.y) * radiusX;
  };
  alongRadius(range.start, edges.startX, edges.startY);
  alongRadius(range.start + range.sweep, edges.endX, edges.endY);
  const auto& widths = rowWidths(radiusX, radiusY);
  const int top = canvas.clip.top - canvas.origin.y;
  const int bottom = canvas.clip.bottom - canvas.origin.y;
  const int left = canvas.clip.left - canvas.origin.x;
  const int right = canvas.clip.right - canvas.origin.x;
  for (int y = std::max(top, centre.y - radiusY); y <= std::min(bottom, centre.y + radiusY); ++y) {
    const int dy = y - centre.y;
    const int width = widths[static_cast<std::size_t>(std::abs(dy))];
    const int from = std::max(centre.x - width, left);
    const int to = std::min(centre.x + width, right);
    const auto bits = brush.pattern[static_cast<std::size_t>((y + canvas.origin.y) & 7)];
    // Whether a pixel is in the slice changes only next to where the row
    // meets the slice's edges; elsewhere one pixel speaks for its stretch.
    std::array<int, 3> crossings{};
    const std::size_t crossingCount = edges.crossings(dy, radiusX, radiusY, crossings);
    int runStart = 0;
    bool inRun = false;
    for (int x = from; x <= to;) {
      int last = to;
      for (std::size_t i = 0; i < crossingCount; ++i) {
        const int edge = centre.x + crossings[i];
        if (x >= edge - 1 && x <= edge + 1) {
          last = x;
          break;
        }
        if (edge - 2 >= x) last = std::min(last, edge - 2);
      }
      const bool inside = edges.contains(x - centre.x, dy, radiusX, radiusY);
      if (inside && !inRun) runStart = x;
      if (!inside && inRun) canvas.patternSpan(runStart, x - 1, y, bits, brush.colour, 0);
      inRun = inside;
      x = last + 1;
    }
    if (inRun) canvas.patternSpan(runStart, to, y, bits, brush.colour, 0);
  }
  // A slice's thick arc is not a chain of lines like an outline's: each
  // pixel of its thin arc is drawn as a cross, as the screens show.
  if (pen.thickness >= 3) {
    plotArc<true>(canvas, pen.colour, centre, radiusX, radiusY, range);
  } else {
    drawEllipseArc(canvas, pen, centre, radiusX, radiusY, start, end);
  }
  Pen solid = pen;
  solid.pattern = 0xFFFF;
  solid.mode = WriteMode::copy;
  drawLine(canvas, solid, centre, pointAt(centre, radiusX, radiusY, range.start));
  drawLine(canvas, solid, centre, pointAt(centre, radiusX, radiusY, range.start + range.sweep));
}

}  // namespace vex::draw
