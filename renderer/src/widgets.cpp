// Buttons and text regions, and the level-1 bindings.
#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <string>
#include <string_view>

#include "vex/draw/scene.hpp"
#include "widgets_handlers.hpp"

namespace vex::draw {

namespace {

Colour colourOf(int value) {
  return static_cast<Colour>(value & 0x0F);
}

// A field of four MegaNum digits, which the listing shows as two numbers.
std::uint32_t wideField(const Command& command, std::size_t high) {
  return static_cast<std::uint32_t>(std::max(0, command[high] * 1296 + command[high + 1]));
}

Rect grown(Rect rect, int by) {
  return {rect.left - by, rect.top - by, rect.right + by, rect.bottom + by};
}

// One pixel wide edges: bottom and right first, so that top and left own the
// two corners where they meet the others.
void frame(Canvas& canvas, Rect rect, Colour topLeft, Colour bottomRight) {
  const Brush lower{bottomRight, kFillPatterns[1]};
  const Brush upper{topLeft, kFillPatterns[1]};
  fillRect(canvas, lower, {rect.left, rect.bottom, rect.right, rect.bottom});
  fillRect(canvas, lower, {rect.right, rect.top, rect.right, rect.bottom});
  fillRect(canvas, upper, {rect.left, rect.top, rect.right, rect.top});
  fillRect(canvas, upper, {rect.left, rect.top, rect.left, rect.bottom});
}

// A frame whose four corners take the corner colour; rings of these side by
// side draw a bevel with its corner diagonals, the corners of every ring after
// all the edges. The edges run between the corners, as a client's do: the top
// and bottom ones vanish when the rectangle is turned over left to right or
// too narrow, the side ones run between the corner rows whichever lies
// higher; the shaded edges go first, so that the lit ones win where a
// rectangle's two sides, or its top and bottom, fall on one line. The
// corners are drawn whatever the rectangle.
void corners(Canvas& canvas, Rect rect, Colour corner) {
  for (const Point at : {Point{rect.left, rect.top}, Point{rect.right, rect.top},
                         Point{rect.left, rect.bottom}, Point{rect.right, rect.bottom}})
    canvas.plot(at.x, at.y, corner);
}

void edges(Canvas& canvas, Rect rect, Colour topLeft, Colour bottomRight) {
  const Brush lower{bottomRight, kFillPatterns[1]};
  const Brush upper{topLeft, kFillPatterns[1]};
  if (rect.left + 1 <= rect.right - 1) {
    fillRect(canvas, lower, {rect.left + 1, rect.bottom, rect.right - 1, rect.bottom});
    fillRect(canvas, upper, {rect.left + 1, rect.top, rect.right - 1, rect.top});
  }
  {
    const int from = std::min(rect.top + 1, rect.bottom - 1);
    const int to = std::max(rect.top + 1, rect.bottom - 1);
    fillRect(canvas, lower, {rect.right, from, rect.right, to});
    fillRect(canvas, upper, {rect.left, from, rect.left, to});
  }
}

void ring(Canvas& canvas, Rect rect, Colour topLeft, Colour bottomRight, Colour corner) {
  edges(canvas, rect, topLeft, bottomRight);
  corners(canvas, rect, corner);
}

// The rows of a bevel above the clip are not lost: a client squeezes them
// onto the clip's top row, lit, and moves the corner diagonals there too
// unless they lie wholly above it.
void foldBevelTop(Canvas& canvas, const ButtonStyle& style, Rect face, int bevel) {
  const int top = canvas.clip.top - canvas.origin.y;
  if (bevel <= 0 || face.top - bevel >= top || face.left > face.right || face.top > face.bottom)
    return;
  fillRect(canvas, Brush{style.bright, kFillPatterns[1]},
           {face.left - bevel, top, face.right + bevel, top});
  if (face.top - 1 < top) return;
  for (int distance = 1; distance <= bevel; ++distance) {
    const int y = std::max(face.top - distance, top);
    canvas.plot(face.left - distance, y, style.corner);
    canvas.plot(face.right + distance, y, style.corner);
  }
}

// Whether a rectangle lies around the whole clip, so that rings further out
// cannot show.
bool surroundsClip(const Canvas& canvas, Rect rect) {
  return rect.left + canvas.origin.x < canvas.clip.left &&
         rect.top + canvas.origin.y < canvas.clip.top &&
         rect.right + canvas.origin.x > canvas.clip.right &&
         rect.bottom + canvas.origin.y > canvas.clip.bottom;
}

// How far the chisel's groove lies inside the face, by the face's height.
struct ChiselInset {
  int tallest;
  int x;
  int y;
};
constexpr std::array<ChiselInset, 9> kChiselInsets{{{11, 1, 1},
                                                    {24, 3, 2},
                                                    {39, 4, 3},
                                                    {74, 6, 5},
                                                    {149, 7, 5},
                                                    {199, 8, 6},
                                                    {249, 10, 7},
                                                    {299, 11, 8},
                                                    {INT_MAX, 13, 9}}};

// How far beyond the bevel a label outside the button starts; a recess does
// not push it further out.
constexpr int kLabelGap = 7;

// "icon<>label<>host command": the part at `index`, empty when missing.
std::string_view textPart(std::string_view text, int index) {
  for (; index > 0; --index) {
    const std::size_t separator = text.find("<>");
    if (separator == std::string_view::npos) return {};
    text.remove_prefix(separator + 2);
  }
  return text.substr(0, text.find("<>"));
}

// numerator / denominator (> 0) to the nearest whole number, halves toward zero.
int nearestTowardZero(int numerator, int denominator) {
  const int magnitude = (2 * std::abs(numerator) + denominator - 1) / (2 * denominator);
  return numerator < 0 ? -magnitude : magnitude;
}

struct Button {
  // The face as the corners give it, from the first corner up to, not
  // including, the second: a button from (10,10) to (20,15) has a face of 10x5
  // pixels. Corners in the wrong order are kept as they are.
  Rect face;
  int bevel = 0;  // how far the bevel reaches beyond the face

  Rect filled() const {  // the pixels the face covers
    return {std::min(face.left, face.right), std::min(face.top, face.bottom),
            std::max(face.left, face.right), std::max(face.top, face.bottom)};
  }
};

void drawLabel(Scene& scene, const ButtonStyle& style, const Button& button, std::string_view label,
               int hotkey) {
  if (label.empty()) return;
  const Fonts& fonts = scene.resources.fonts;
  const FontStyle& font = scene.text.style;
  const Point size = measureText(fonts, font, label);
  const Rect& face = button.face;
  // Centring works on the span from the face's left to one past its right.
  // A bitmap label stands one row below the exact middle, as clients do;
  // a stroke label has its baseline half its font's label height below the
  // middle, and on a recessed button is centred as if the face were a pixel
  // narrower and shorter, as the reference pictures show. Beside the button,
  // in either face, how far the label's own glyphs reach below the capitals'
  // baseline adds to the height centred, so a descender lowers the label.
  const int width = face.right + 1 - face.left;
  const int height = face.bottom + 1 - face.top;
  const bool beside = style.place == LabelPlace::left || style.place == LabelPlace::right;
  const int bitmapDescent = beside ? bitmapLabelDescent(fonts, font, label) : 0;
  Point at{face.left + (width - size.x) / 2, face.top + (height - size.y + bitmapDescent) / 2 + 1};
  if (const auto rows = strokeLabelRows(fonts, font, label)) {
    const int inset = (style.flags & button_flag::kRecessed) != 0 ? 1 : 0;
    const int descent = beside ? rows->descent : 0;
    // Its exact length is centred, to the nearest pixel with halves toward
    // zero: a label wider than its face by an odd number of pixels plus a
    // fraction stands a pixel further left than its rounded length puts it.
    at.x = face.left +
           nearestTowardZero((width - inset) * rows->divisor - rows->units * rows->multiplier,
                             2 * rows->divisor);
    at.y = face.top + (height - inset + rows->height + descent) / 2 - rows->baseline;
  }
  if (style.flags2 & button_flag2::kLeftJustify) {
    at.x = face.left;
  } else if (style.flags2 & button_flag2::kRightJustify) {
    at.x = face.right + 1 - size.x;
  }
  const int reach = button.bevel + kLabelGap;
  switch (style.place) {
    case LabelPlace::above:
      at.y = face.top - reach - size.y;
      break;
    case LabelPlace::below:
      at.y = face.bottom + 1 + reach;
      break;
    case LabelPlace::left:
      at.x = face.left - reach - size.x;
      break;
    case LabelPlace::right:
      at.x = face.right + 1 + reach;
      break;
    case LabelPlace::centre:
      break;
  }

  Canvas& canvas = scene.canvas;
  if (style.flags & button_flag::kDropShadow)
    drawText(canvas, fonts, font, style.labelShadow, {at.x + 1, at.y + 1}, label);
  drawText(canvas, fonts, font, style.label, at, label);

  if (hotkey <= 0 || hotkey > 255) return;
  const auto matches = [hotkey](char c) {
    return std::toupper(static_cast<unsigned char>(c)) == std::toupper(hotkey);
  };
  const auto key = std::find_if(label.begin(), label.end(), matches);
  if (key == label.end()) return;
  const auto index = static_cast<std::size_t>(key - label.begin());
  const std::string_view letter = label.substr(index, 1);
  const int left = at.x + measureText(fonts, font, label.substr(0, index)).x;
  if (style.flags2 & button_flag2::kHighlightHotkey)
    drawText(canvas, fonts, font, style.underline, {left, at.y}, letter);
  if (style.flags & button_flag::kUnderlineHotkey) {
    const int right = left + measureText(fonts, font, letter).x - 1;
    fillRect(canvas, Brush{style.underline, kFillPatterns[1]},
             {left, at.y + size.y, right, at.y + size.y});
  }
}

void drawChisel(Canvas& canvas, const ButtonStyle& style, Rect face) {
  const int height = face.bottom + 1 - face.top;
  const ChiselInset inset =
      *std::find_if(kChiselInsets.begin(), kChiselInsets.end(),
                    [height](const ChiselInset& row) { return height <= row.tallest; });
  const Rect groove{face.left + inset.x, face.top + inset.y, face.right - inset.x,
                    face.bottom - inset.y};
  if (groove.right - groove.left < 2 || groove.bottom - groove.top < 2) return;
  frame(canvas, groove, style.dark, style.bright);
  frame(canvas, grown(groove, -1), style.bright, style.dark);
}

// Inverts the colours of a rectangle; only the part inside the clip is visited.
void invert(Canvas& canvas, Rect rect) {
  const int top = std::max(rect.top, canvas.clip.top - canvas.origin.y);
  const int bottom = std::min(rect.bottom, canvas.clip.bottom - canvas.origin.y);
  const int left = std::max(rect.left, canvas.clip.left - canvas.origin.x);
  const int right = std::min(rect.right, canvas.clip.right - canvas.origin.x);
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x)
      canvas.plotXor(x, y, 0x0F);
}

void drawButton(Scene& scene, const Command& command) {
  using namespace button_flag;
  const ButtonStyle& style = scene.widgets.buttonStyle;
  Canvas& canvas = scene.canvas;
  const std::string_view text = command.text;

  int right = command[2];
  int bottom = command[3];
  thread_local Image icon;
  const Image* picture = nullptr;
  if (style.flags & kClipboard) {
    if (scene.widgets.clipboard.empty()) return;
    picture = &scene.widgets.clipboard;
  } else if (style.flags & kIcon) {
    std::string problem;
    if (!loadIcon(scene.resources.iconsDir, textPart(text, 0), icon, problem)) {
      scene.resources.warn(problem);
      return;
    }
    picture = &icon;
  }
  if (picture != nullptr) {
    right = command[0] + picture->width;
    bottom = command[1] + picture->height;
  } else if (style.width > 0 && style.height > 0) {
    right = command[0] + style.width;
    bottom = command[1] + style.height;
  }
  Button button{{command[0], command[1], right - 1, bottom - 1}};
  const Rect& face = button.face;

  // Edges outside the face first: a face turned over covers them as it does
  // on a client's screen. A button on a black surface has no bevel, as the
  // reference pictures show.
  const int bevel =
      (style.flags & kBevel) && style.surface != 0 ? std::clamp(style.bevel, 0, kScreenWidth) : 0;
  // The bevel keeps to the viewport's rectangle taken in viewport
  // coordinates: in a viewport whose top-left is (0,2) no bevel pixel lies
  // above row 4 of the screen, as the reference pictures show.
  const Rect savedClip = canvas.clip;
  canvas.clip.top = std::max(canvas.clip.top, canvas.clip.top + canvas.origin.y);
  canvas.clip.left = std::max(canvas.clip.left, canvas.clip.left + canvas.origin.x);
  int drawn = 0;
  while (drawn < bevel) {
    const Rect edge = grown(face, ++drawn);
    edges(canvas, edge, style.bright, style.dark);
    if (surroundsClip(canvas, edge)) break;
  }
  for (int distance = 1; distance <= drawn; ++distance)
    corners(canvas, grown(face, distance), style.corner);
  foldBevelTop(canvas, style, face, bevel);
  canvas.clip = savedClip;
  button.bevel = bevel;
  if (style.flags & kRecessed) {
    ring(canvas, grown(face, bevel + 1), 0, 0, 0);
    ring(canvas, grown(face, bevel + 2), style.dark, style.bright, style.corner);
  }

  if (picture != nullptr) {
    putImage(canvas, *picture, {face.left, face.top}, PutMode::copy);
  } else {
    fillRect(canvas, Brush{style.surface, kFillPatterns[1]}, face);
  }
  if (style.flags & kSunken) ring(canvas, face, style.dark, style.bright, style.corner);
  if (style.flags & kChisel) drawChisel(canvas, style, face);

  drawLabel(scene, style, button, textPart(text, 1), command[4]);

  const bool selectable =
      (style.flags & kRadioGroup) || (style.flags2 & button_flag2::kCheckBoxGroup);
  if (selectable && (command[5] & 1)) {
    invert(canvas, button.filled());  // a selected radio or check box button
  }
  if (style.flags & kAutoStamp) getImage(canvas, button.filled(), scene.widgets.clipboard);
}

void buttonStyleCommand(Scene& scene, const Command& command) {
  ButtonStyle& style = scene.widgets.buttonStyle;
  style.width = command[0];
  style.height = command[1];
  style.place =
      command[2] >= 0 && command[2] <= 4 ? static_cast<LabelPlace>(command[2]) : LabelPlace::centre;
  style.flags = wideField(command, 3);
  style.bevel = command[5];
  style.label = colourOf(command[6]);
  style.labelShadow = colourOf(command[7]);
  style.bright = colourOf(command[8]);
  style.dark = colourOf(command[9]);
  style.surface = colourOf(command[10]);
  style.group = command[11];
  style.flags2 = static_cast<std::uint32_t>(std::max(0, command[12]));
  style.underline = colourOf(command[13]);
  style.corner = colourOf(command[14]);
}

void beginTextCommand(Scene& scene, const Command& command) {
  TextRegion& region = scene.widgets.region;
  region.open = true;
  region.area = {std::min(command[0], command[2]), std::min(command[1], command[3]),
                 std::max(command[0], command[2]), std::max(command[1], command[3])};
  region.nextTop = region.area.top;
}

// Draws a line of a text region; `justify` spreads its words from the left
// edge to the right one.
void regionTextCommand(Scene& scene, const Command& command) {
  TextRegion& region = scene.widgets.region;
  if (!region.open) return;
  Canvas& canvas = scene.canvas;
  const Fonts& fonts = scene.resources.fonts;
  const FontStyle& font = scene.text.style;
  const Colour colour = scene.graphics.pen.colour;
  const std::string_view text = command.text;
  const Point size = measureText(fonts, font, text);

  const Rect saved = canvas.clip;
  const Rect& area = region.area;
  canvas.clip = {std::max(saved.left, area.left + canvas.origin.x),
                 std::max(saved.top, area.top + canvas.origin.y),
                 std::min(saved.right, area.right + canvas.origin.x),
                 std::min(saved.bottom, area.bottom + canvas.origin.y)};
  if (canvas.clip.left <= canvas.clip.right && canvas.clip.top <= canvas.clip.bottom) {
    const auto gaps = static_cast<int>(std::count(text.begin(), text.end(), ' '));
    const int spare = area.right + 1 - area.left - size.x;
    if (command[0] == 1 && gaps > 0 && spare > 0) {
      const int space = measureText(fonts, font, " ").x;
      int x = area.left;
      int gap = 0;
      std::string_view rest = text;
      while (true) {
        const std::size_t end = rest.find(' ');
        const std::string_view word = rest.substr(0, end);
        x += drawText(canvas, fonts, font, colour, {x, region.nextTop}, word).x;
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
        // The spare pixels go to the gaps one by one, the first gaps first.
        x += space + spare / gaps + (gap < spare % gaps ? 1 : 0);
        ++gap;
      }
    } else {
      drawText(canvas, fonts, font, colour, {area.left, region.nextTop}, text);
    }
  }
  canvas.clip = saved;
  region.nextTop += size.y;
}

void endTextCommand(Scene& scene, const Command&) {
  scene.widgets.region.open = false;
}

constexpr std::array kBindings{
    Binding{"RIP.BUTTON.STYLE", buttonStyleCommand}, Binding{"RIP.BUTTON", drawButton},
    Binding{"RIP.GET.IMAGE", getImageCommand},       Binding{"RIP.PUT.IMAGE", putImageCommand},
    Binding{"RIP.COPY.REGION", copyRegionCommand},   Binding{"RIP.LOAD.ICON", loadIconCommand},
    Binding{"RIP.BEGIN.TEXT", beginTextCommand},     Binding{"RIP.REGION.TEXT", regionTextCommand},
    Binding{"RIP.END.TEXT", endTextCommand},
};

}  // namespace

std::span<const Binding> widgetBindings() {
  return kBindings;
}

}  // namespace vex::draw
