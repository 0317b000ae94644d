// Straight lines and what is made of them: rectangles, polylines, Bezier curves.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "vex/draw/graphics.hpp"

namespace vex::draw {

const std::array<std::uint16_t, 4> kLinePatterns{0xFFFF, 0xCCCC, 0xFC78, 0xF8F8};

namespace {

// Steps a Bresenham line from `from` to `to` along its major axis and calls
// plot(x, y, step) for each pixel; a tie between two pixels goes to the one
// farther from the start. Steps that lie wholly outside [low, high] on the
// major axis (a margin around the clip) are skipped without walking them, so a
// line of any length costs only what can show.
template <typename Plot>
void walkLine(Point from, Point to, const Rect& window, Plot&& plot) {
  const std::int64_t dx = std::int64_t{to.x} - from.x;
  const std::int64_t dy = std::int64_t{to.y} - from.y;
  const std::int64_t adx = dx < 0 ? -dx : dx;
  const std::int64_t ady = dy < 0 ? -dy : dy;
  const bool xMajor = adx >= ady;
  const std::int64_t major = xMajor ? adx : ady;
  const std::int64_t minor = xMajor ? ady : adx;
  const int majorStep = (xMajor ? dx : dy) < 0 ? -1 : 1;
  const int minorStep = (xMajor ? dy : dx) < 0 ? -1 : 1;
  const int majorStart = xMajor ? from.x : from.y;
  const int minorStart = xMajor ? from.y : from.x;
  const int low = xMajor ? window.left : window.top;
  const int high = xMajor ? window.right : window.bottom;

  // Steps k in [first, last] whose major coordinate falls inside [low, high].
  std::int64_t first = 0;
  std::int64_t last = major;
  if (majorStep > 0) {
    first = std::max<std::int64_t>(first, std::int64_t{low} - majorStart);
    last = std::min<std::int64_t>(last, std::int64_t{high} - majorStart);
  } else {
    first = std::max<std::int64_t>(first, majorStart - std::int64_t{high});
    last = std::min<std::int64_t>(last, majorStart - std::int64_t{low});
  }
  if (first > last) return;

  // The minor offset after k steps is floor((2k*minor + major) / (2*major)).
  const std::int64_t twiceMajor = 2 * std::max<std::int64_t>(major, 1);
  std::int64_t numerator = 2 * first * minor + major;
  std::int64_t offset = numerator / twiceMajor;
  std::int64_t remainder = numerator % twiceMajor;
  for (std::int64_t k = first; k <= last; ++k) {
    const int majorAt = majorStart + static_cast<int>(k) * majorStep;
    const int minorAt = minorStart + static_cast<int>(offset) * minorStep;
    if (xMajor) {
      plot(majorAt, minorAt, k);
    } else {
      plot(minorAt, majorAt, k);
    }
    remainder += 2 * minor;
    if (remainder >= twiceMajor) {
      remainder -= twiceMajor;
      ++offset;
    }
  }
}

// The clip in canvas coordinates, widened by the pen's reach.
Rect reachableWindow(const Canvas& canvas, int margin) {
  return {canvas.clip.left - canvas.origin.x - margin, canvas.clip.top - canvas.origin.y - margin,
          canvas.clip.right - canvas.origin.x + margin,
          canvas.clip.bottom - canvas.origin.y + margin};
}

}  // namespace

void drawLine(Canvas& canvas, const Pen& pen, Point from, Point to) {
  // Lines are drawn downwards: that is where the pattern starts and which
  // way a tie between two pixels goes.
  if (from.y > to.y) std::swap(from, to);
  const bool xMajor =
      std::abs(std::int64_t{to.x} - from.x) >= std::abs(std::int64_t{to.y} - from.y);
  const int half = pen.thickness >= 3 ? 1 : 0;
  const Rect window = reachableWindow(canvas, half);
  const auto on = [&pen](std::int64_t step) { return (pen.pattern >> (step & 15)) & 1; };
  if (pen.mode == WriteMode::copy) {
    walkLine(from, to, window, [&](int x, int y, std::int64_t step) {
      if (!on(step)) return;
      for (int d = -half; d <= half; ++d) {
        if (xMajor) {
          canvas.plot(x, y + d, pen.colour);
        } else {
          canvas.plot(x + d, y, pen.colour);
        }
      }
    });
  } else {
    walkLine(from, to, window, [&](int x, int y, std::int64_t step) {
      if (!on(step)) return;
      for (int d = -half; d <= half; ++d) {
        if (xMajor) {
          canvas.plotXor(x, y + d, pen.colour);
        } else {
          canvas.plotXor(x + d, y, pen.colour);
        }
      }
    });
  }
}

void drawRectangle(Canvas& canvas, const Pen& pen, Rect rect) {
  const std::array<Point, 4> corners{Point{rect.left, rect.top}, Point{rect.right, rect.top},
                                     Point{rect.right, rect.bottom}, Point{rect.left, rect.bottom}};
  // The sides are drawn clockwise from the first corner; a side that starts
  // left or right of the clip is left out, one that starts above or below it
  // is drawn, as the screens show.
  for (std::size_t i = 0; i < corners.size(); ++i) {
    const Point from = corners[i];
    const int screenX = from.x + canvas.origin.x;
    if (screenX < canvas.clip.left || screenX > canvas.clip.right) continue;
    drawLine(canvas, pen, from, corners[(i + 1) % corners.size()]);
  }
}

void drawPolyline(Canvas& canvas, const Pen& pen, std::span<const Point> points, bool closed) {
  if (points.empty()) return;
  if (points.size() == 1) {
    drawLine(canvas, pen, points[0], points[0]);
    return;
  }
  for (std::size_t i = 1; i < points.size(); ++i)
    drawLine(canvas, pen, points[i - 1], points[i]);
  if (closed) drawLine(canvas, pen, points.back(), points.front());
}

void drawBezier(Canvas& canvas, const Pen& pen, const std::array<Point, 4>& controls, int count) {
  if (count <= 0) return;
  // t goes up by 1/count at each step, its rounding errors adding up along
  // the curve, so that a point that lies exactly on a row or column may fall
  // just short of it and be rounded down past it, as on the screens; the last
  // step lands on the last control point.
  const double step = 1.0 / count;
  double t = 0;
  Point previous = controls[0];
  for (int i = 1; i <= count; ++i) {
    t = i == count ? 1.0 : t + step;
    const double u = 1.0 - t;
    const double a = u * u * u;
    const double b = 3 * t * u * u;
    const double c = 3 * t * t * u;
    const double d = t * t * t;
    const Point next{static_cast<int>(std::floor(a * controls[0].x + b * controls[1].x +
                                                 c * controls[2].x + d * controls[3].x)),
                     static_cast<int>(std::floor(a * controls[0].y + b * controls[1].y +
                                                 c * controls[2].y + d * controls[3].y))};
    drawLine(canvas, pen, previous, next);
    previous = next;
  }
}

}  // namespace vex::draw
