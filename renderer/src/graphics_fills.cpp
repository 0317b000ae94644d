// Areas: rectangles, polygons and flood fills in a brush's pattern.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "vex/draw/graphics.hpp"

namespace vex::draw {

// Bit 7 of each row is the leftmost pixel; row 0 lies on screen rows divisible by 8.
const std::array<FillPattern, 12> kFillPatterns{{
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // empty: the background
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},  // solid
    {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00},  // horizontal lines
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // thin slashes
    {0xE0, 0xC1, 0x83, 0x07, 0x0E, 0x1C, 0x38, 0x70},  // thick slashes
    {0xF0, 0x78, 0x3C, 0x1E, 0x0F, 0x87, 0xC3, 0xE1},  // thick backslashes
    {0xA5, 0xD2, 0x69, 0xB4, 0x5A, 0x2D, 0x96, 0x4B},  // thin backslashes
    {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88},  // hatch
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // cross hatch
    {0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33},  // interleave
    {0x80, 0x00, 0x08, 0x00, 0x80, 0x00, 0x08, 0x00},  // wide dots
    {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00},  // close dots
}};

namespace {

// One row of the brush across a span, in canvas coordinates.
void brushSpan(Canvas& canvas, const Brush& brush, int x0, int x1, int y) {
  const int screenY = y + canvas.origin.y;
  canvas.patternSpan(x0, x1, y, brush.pattern[static_cast<std::size_t>(screenY & 7)], brush.colour,
                     0);
}

}  // namespace

void fillRect(Canvas& canvas, const Brush& brush, Rect rect) {
  if (rect.left > rect.right) std::swap(rect.left, rect.right);
  if (rect.top > rect.bottom) std::swap(rect.top, rect.bottom);
  const int top = std::max(rect.top, canvas.clip.top - canvas.origin.y);
  const int bottom = std::min(rect.bottom, canvas.clip.bottom - canvas.origin.y);
  for (int y = top; y <= bottom; ++y)
    brushSpan(canvas, brush, rect.left, rect.right, y);
}

void fillPolygon(Canvas& canvas, const Brush& brush, std::span<const Point> points) {
  if (points.empty()) return;
  // Each slanted edge crosses the rows [top, bottom) of its own: a vertex
  // shared by two edges is counted once where the outline passes through
  // it, and horizontal edges count on no row. A row is filled between pairs
  // of crossings (even-odd), from the first pixel at or right of the left
  // crossing to the last pixel at or left of the right one.
  struct Edge {
    int top;
    int bottom;  // first row past the edge
    int x;       // x at `top`
    std::int64_t run;
    std::int64_t rise;
  };
  struct Crossing {
    double at;
    int floorX;
    int ceilX;
  };
  thread_local std::vector<Edge> edges;
  thread_local std::vector<const Edge*> active;
  thread_local std::vector<Crossing> crossings;
  edges.clear();
  int top = points[0].y;
  int bottom = points[0].y;
  const std::size_t count = points.size();
  for (std::size_t i = 0; i < count; ++i) {
    const Point& a = points[i];
    const Point& b = points[(i + 1) % count];
    top = std::min(top, a.y);
    bottom = std::max(bottom, a.y);
    if (a.y == b.y) continue;
    const Point& low = a.y < b.y ? a : b;
    const Point& high = a.y < b.y ? b : a;
    edges.push_back(
        {low.y, high.y, low.x, std::int64_t{high.x} - low.x, std::int64_t{high.y} - low.y});
  }
  std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.top < b.top; });
  const int firstRow = std::max(top, canvas.clip.top - canvas.origin.y);
  const int lastRow = std::min(bottom, canvas.clip.bottom - canvas.origin.y);

  active.clear();
  std::size_t next = 0;
  while (next < edges.size() && edges[next].bottom <= firstRow)
    ++next;
  for (int y = firstRow; y <= lastRow; ++y) {
    while (next < edges.size() && edges[next].top <= y)
      active.push_back(&edges[next++]);
    std::erase_if(active, [y](const Edge* edge) { return edge->bottom <= y; });
    crossings.clear();
    for (const Edge* edge : active) {
      const std::int64_t along = (std::int64_t{y} - edge->top) * edge->run;
      std::int64_t whole = along / edge->rise;
      std::int64_t part = along % edge->rise;
      if (part < 0) {
        --whole;
        part += edge->rise;
      }
      const std::int64_t floorX = std::clamp<std::int64_t>(edge->x + whole, -(1 << 24), 1 << 24);
      crossings.push_back({static_cast<double>(floorX) +
                               static_cast<double>(part) / static_cast<double>(edge->rise),
                           static_cast<int>(floorX), static_cast<int>(floorX + (part != 0))});
    }
    std::sort(crossings.begin(), crossings.end(),
              [](const Crossing& a, const Crossing& b) { return a.at < b.at; });
    for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
      if (crossings[i].ceilX <= crossings[i + 1].floorX)
        brushSpan(canvas, brush, crossings[i].ceilX, crossings[i + 1].floorX, y);
    }
  }
}

namespace {

// Finds the runs of a flood fill from `seed` up to `border` and hands each to
// `takeRun(left, right, y)` in screen coordinates; stops early, returning
// false, when takeRun does. Painting a run does not change what is found:
// each row's marks are taken before anything on it is painted.
template <class TakeRun>
bool spreadFill(const Canvas& canvas, Point seed, Colour border, TakeRun takeRun) {
  const Rect clip = canvas.clip;
  const Point origin = canvas.origin;
  const int sx = seed.x + origin.x;
  const int sy = seed.y + origin.y;
  if (!clip.contains(sx, sy) || canvas.pixel(sx, sy) == border) return true;

  // open[] is 1 where the fill may still go: not the border colour and not
  // filled yet (so that a pattern that paints the border colour, or leaves
  // pixels as they were, does not confuse the search). A row is set up the
  // first time the fill reaches it. Runs are found with memchr.
  thread_local std::array<std::uint8_t, kScreenWidth * kScreenHeight> open;
  thread_local std::array<bool, kScreenHeight> rowReady;
  rowReady.fill(false);
  const auto row = [&](int y) {
    std::uint8_t* marks = open.data() + static_cast<std::size_t>(y) * kScreenWidth;
    if (!rowReady[static_cast<std::size_t>(y)]) {
      const Colour* pixels = canvas.row(y);
      for (int x = 0; x < kScreenWidth; ++x)
        marks[x] = pixels[x] != border;
      rowReady[static_cast<std::size_t>(y)] = true;
    }
    return marks;
  };
  // The first x in [from, to] whose mark is `value`, or to + 1.
  const auto find = [](const std::uint8_t* marks, int from, int to, int value) {
    if (from > to) return to + 1;
    const void* found = std::memchr(marks + from, value, static_cast<std::size_t>(to - from + 1));
    return found == nullptr ? to + 1
                            : static_cast<int>(static_cast<const std::uint8_t*>(found) - marks);
  };

  // Seeds for runs still to fill; each pixel is filled once and each run
  // pushes at most one seed per neighbouring run, so work and stack are
  // bounded by the number of pixels filled.
  thread_local std::vector<Point> seeds;
  seeds.clear();
  seeds.push_back({sx, sy});
  while (!seeds.empty()) {
    const Point at = seeds.back();
    seeds.pop_back();
    std::uint8_t* marks = row(at.y);
    if (!marks[at.x]) continue;
    int left = at.x;
    while (left > clip.left && marks[left - 1])
      --left;
    const int right = find(marks, at.x, clip.right, 0) - 1;
    std::memset(marks + left, 0, static_cast<std::size_t>(right - left + 1));
    if (!takeRun(left, right, at.y)) return false;
    // The fill does not pass up or down through the clip's first and last
    // columns: a region joined to another only there stays apart, as on the
    // screens.
    const int scanLeft = std::max(left, clip.left + 1);
    const int scanRight = std::min(right, clip.right - 1);
    for (const int y : {at.y - 1, at.y + 1}) {
      if (y < clip.top || y > clip.bottom) continue;
      const std::uint8_t* next = row(y);
      for (int x = find(next, scanLeft, scanRight, 1); x <= scanRight;
           x = find(next, find(next, x, scanRight, 0), scanRight, 1))
        seeds.push_back({x, y});
    }
  }
  return true;
}

}  // namespace

void floodFill(Canvas& canvas, const Brush& brush, Point seed, Colour border) {
  const Point origin = canvas.origin;
  spreadFill(canvas, seed, border, [&](int left, int right, int y) {
    brushSpan(canvas, brush, left - origin.x, right - origin.x, y - origin.y);
    return true;
  });
}

bool floodFillStaysWithin(const Canvas& canvas, Point seed, Colour border, Rect area) {
  return spreadFill(canvas, seed, border, [&](int left, int right, int y) {
    return area.contains(left, y) && area.contains(right, y);
  });
}

void fillInsideOf(Canvas& canvas, const Brush& brush, Rect area, std::uint32_t line,
                  Colour border) {
  area = {std::max(area.left, 1), std::max(area.top, 1), std::min(area.right, kScreenWidth - 2),
          std::min(area.bottom, kScreenHeight - 2)};
  const auto drawn = [&](int x, int y) {
    return canvas.ownerOf(x, y) == line && canvas.pixel(x, y) == border;
  };
  // Runs are found before any is painted: painting takes the pixels over.
  struct Run {
    int left;
    int right;
    int y;
  };
  std::vector<Run> runs;
  for (int y = area.top; y <= area.bottom; ++y) {
    // Only a pixel of the border's colour can be inside: the others are
    // skipped a row at a time, as most of the area is not the letters.
    const Colour* pixels = canvas.row(y);
    for (int x = area.left; x <= area.right; ++x) {
      const void* next =
          std::memchr(pixels + x, border, static_cast<std::size_t>(area.right - x + 1));
      if (next == nullptr) break;
      x = static_cast<int>(static_cast<const Colour*>(next) - pixels);
      const auto inside = [&](int at) {
        return drawn(at, y) && drawn(at - 1, y) && drawn(at + 1, y) && drawn(at, y - 1) &&
               drawn(at, y + 1);
      };
      if (!inside(x)) continue;
      const int left = x;
      while (x + 1 <= area.right && inside(x + 1))
        ++x;
      runs.push_back({left, x, y});
    }
  }
  const Point origin = canvas.origin;
  for (const Run& run : runs)
    brushSpan(canvas, brush, run.left - origin.x, run.right - origin.x, run.y - origin.y);
}

}  // namespace vex::draw
