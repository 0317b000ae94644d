// One listing line as the drawing reads it: the catalogue row and its
// parameters as numbers, the way a RIPscrip client decodes them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "vex/catalogue.hpp"
#include "vex/draw/canvas.hpp"

namespace vex::draw {

struct Command {
  std::size_t row = 0;  // index into kCatalogue
  // One value per layout field, in RIPscrip order: a two-digit MegaNum's
  // value, a one-character field's MegaNum digit, a two-character field's
  // two-digit value; for a point list, the number of points. RIP.MOUSE's
  // five characters are not kept.
  std::array<int, 18> values{};
  std::span<const Point> points;  // a point list's points
  std::string_view text;          // the text tail with its escapes resolved
  std::uint32_t line = 0;         // listing line number, counted from 1

  const RipCommand& command() const { return kCatalogue[row]; }
  int operator[](std::size_t field) const { return values[field]; }
};

}  // namespace vex::draw
