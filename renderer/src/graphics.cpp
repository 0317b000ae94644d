// The drawing state commands and the level-0 drawing commands.
#include <algorithm>
#include <array>

#include "vex/draw/scene.hpp"

namespace vex::draw {

namespace {

// Turns parsed drawing commands into changes to the scene's graphics state or marks on its canvas.
// The table at the end pairs command names with handlers, and graphicsBindings hands that table
// out. State handlers store pen, brush, palette and viewport settings, which later drawing
// handlers read, so the order of commands matters. Points stay relative to the viewport's corner,
// and setViewport keeps the canvas origin and clip in step with it. Colour numbers are cut to
// their low four bits, so 17 becomes 1.
Colour colourOf(int value) {
  return static_cast<Colour>(value & 0x0F);
}

Point pointOf(const Command& command, std::size_t field) {
  return {command[field], command[field + 1]};
}

// Must run after each change of fillStyle or userFill, since fills read only brush.pattern. The
// style has to be in range already: it indexes the pattern table unchecked.
void applyFill(GraphicsState& state) {
  state.brush.pattern = state.fillStyle == kUserFillStyle
                            ? state.userFill
                            : kFillPatterns[static_cast<std::size_t>(state.fillStyle)];
}

// The pen for outlines that BGI draws solid whatever the line style.
Pen outlinePen(const GraphicsState& state) {
  // A copy is altered, so the line pattern and write mode in the state still hold for the next
  // line. Colour and thickness carry over.
  Pen pen = state.pen;
  pen.pattern = 0xFFFF;
  pen.mode = WriteMode::copy;
  return pen;
}

void setColour(Scene& scene, const Command& command) {
  scene.graphics.pen.colour = colourOf(command[0]);
}

void setWriteMode(Scene& scene, const Command& command) {
  scene.graphics.pen.mode = command[0] == 1 ? WriteMode::exclusiveOr : WriteMode::copy;
}

void setLineStyle(Scene& scene, const Command& command) {
  GraphicsState& state = scene.graphics;
  const int style = command[0];
  // A style out of range drops the whole command, thickness included.
  if (style < 0 || style > kUserLineStyle) return;
  state.lineStyle = style;
  // Stored even when another style is chosen, though only the user style puts it in the pen. The
  // two fields join into 16 bits: 50 and 735 give 50 * 1296 + 735 = 65535, a solid line.
  state.userLine = static_cast<std::uint16_t>((command[1] * 1296 + command[2]) & 0xFFFF);
  state.pen.pattern =
      style == kUserLineStyle ? state.userLine : kLinePatterns[static_cast<std::size_t>(style)];
  // Thickness is 3 or 1, nothing between: a 2 draws thin.
  state.pen.thickness = command[3] == 3 ? 3 : 1;
}

void setFillStyle(Scene& scene, const Command& command) {
  GraphicsState& state = scene.graphics;
  const int style = command[0];
  // Unlike a bad line style, a bad fill style is merely skipped: the old pattern stays and the
  // colour below still changes.
  if (style >= 0 && style <= kUserFillStyle) state.fillStyle = style;
  state.brush.colour = colourOf(command[1]);
  applyFill(state);
}

void setFillPattern(Scene& scene, const Command& command) {
  GraphicsState& state = scene.graphics;
  for (std::size_t row = 0; row < 8; ++row)
    state.userFill[row] = static_cast<std::uint8_t>(command[row] & 0xFF);
  // Selecting the user style here makes the new rows take effect at once, without a separate fill
  // style command.
  state.fillStyle = kUserFillStyle;
  state.brush.colour = colourOf(command[8]);
  applyFill(state);
}

void setPalette(Scene& scene, const Command& command) {
  for (std::size_t i = 0; i < 16; ++i)
    scene.canvas.palette[i] = static_cast<std::uint8_t>(command[i] & 0x3F);
}

void setOnePalette(Scene& scene, const Command& command) {
  // The entry number wraps at 16, which keeps the index inside the palette: 18 changes entry 2.
  scene.canvas.palette[static_cast<std::size_t>(command[0] & 0x0F)] =
      static_cast<std::uint8_t>(command[1] & 0x3F);
}

void setViewPort(Scene& scene, const Command& command) {
  // The result is ignored: a refused rectangle leaves the old viewport, clip and position in
  // force.
  setViewport(scene, {command[0], command[1], command[2], command[3]});
}

void eraseView(Scene& scene, const Command&) {
  const Rect view = scene.graphics.viewport;
  Canvas& canvas = scene.canvas;
  // The viewport is in screen coordinates but spans count from the origin, so the origin is taken
  // off. With a view from 100 to 200 across, the span runs from 0 to 100.
  for (int y = view.top; y <= view.bottom; ++y)
    canvas.span(view.left - canvas.origin.x, view.right - canvas.origin.x, y - canvas.origin.y, 0);
  scene.graphics.position = {0, 0};
}

void resetWindows(Scene& scene, const Command&) {
  // Has to come before the clearing: it moves the origin and widens the clip, without which the
  // spans below would be shifted and cut to the old viewport.
  setViewport(scene, kWholeScreen);
  Canvas& canvas = scene.canvas;
  for (int y = 0; y < kScreenHeight; ++y)
    canvas.span(0, kScreenWidth - 1, y, 0);
  canvas.palette = kDefaultPalette;
  scene.graphics.position = {0, 0};
  resetTextWindow(scene);
  resetWidgets(scene);
}

void move(Scene& scene, const Command& command) {
  scene.graphics.position = pointOf(command, 0);
}

void pixel(Scene& scene, const Command& command) {
  // Only the colour is passed on, so the pen's write mode and thickness play no part.
  scene.canvas.plot(command[0], command[1], scene.graphics.pen.colour);
}

void line(Scene& scene, const Command& command) {
  // The current position is neither used nor moved.
  drawLine(scene.canvas, scene.graphics.pen, pointOf(command, 0), pointOf(command, 2));
}

void rectangle(Scene& scene, const Command& command) {
  drawRectangle(scene.canvas, scene.graphics.pen, {command[0], command[1], command[2], command[3]});
}

void bar(Scene& scene, const Command& command) {
  fillRect(scene.canvas, scene.graphics.brush, {command[0], command[1], command[2], command[3]});
}

void circle(Scene& scene, const Command& command) {
  const int radius = command[2];
  // The vertical radius is derived to make the circle look round: 100 across gives 100 * 31 / 40 =
  // 77 down.
  drawEllipseArc(scene.canvas, outlinePen(scene.graphics), pointOf(command, 0), radius,
                 circleRadiusY(radius), 0, 360);
}

void arc(Scene& scene, const Command& command) {
  const int radius = command[4];
  // The angles sit between the centre and the radius in the command, hence fields 2 and 3 after
  // field 4.
  drawEllipseArc(scene.canvas, outlinePen(scene.graphics), pointOf(command, 0), radius,
                 circleRadiusY(radius), command[2], command[3]);
}

void ovalArc(Scene& scene, const Command& command) {
  drawEllipseArc(scene.canvas, outlinePen(scene.graphics), pointOf(command, 0), command[4],
                 command[5], command[2], command[3]);
}

void filledOval(Scene& scene, const Command& command) {
  const Point centre = pointOf(command, 0);
  // Filled first, so that the outline stays on top of the pattern.
  fillEllipse(scene.canvas, scene.graphics.brush, centre, command[2], command[3]);
  drawEllipseArc(scene.canvas, outlinePen(scene.graphics), centre, command[2], command[3], 0, 360);
}

void pieSlice(Scene& scene, const Command& command) {
  const int radius = command[4];
  drawPieSlice(scene.canvas, outlinePen(scene.graphics), scene.graphics.brush, pointOf(command, 0),
               radius, circleRadiusY(radius), command[2], command[3]);
}

void ovalPieSlice(Scene& scene, const Command& command) {
  drawPieSlice(scene.canvas, outlinePen(scene.graphics), scene.graphics.brush, pointOf(command, 0),
               command[4], command[5], command[2], command[3]);
}

void bezier(Scene& scene, const Command& command) {
  const std::array<Point, 4> controls{pointOf(command, 0), pointOf(command, 2), pointOf(command, 4),
                                      pointOf(command, 6)};
  drawBezier(scene.canvas, scene.graphics.pen, controls, command[8]);
}

void polygon(Scene& scene, const Command& command) {
  drawPolyline(scene.canvas, scene.graphics.pen, command.points, true);
}

void filledPolygon(Scene& scene, const Command& command) {
  // The fill goes first here too, but the outline below uses the pen as it stands, line pattern
  // and write mode included.
  fillPolygon(scene.canvas, scene.graphics.brush, command.points);
  // The screens show no outline drawn in colour 0 around a filled polygon.
  if (scene.graphics.pen.colour != 0)
    drawPolyline(scene.canvas, scene.graphics.pen, command.points, true);
}

void polyline(Scene& scene, const Command& command) {
  drawPolyline(scene.canvas, scene.graphics.pen, command.points, false);
}

// A fill that starts among the letters of a stand-in stroke font is left
// out where the stand-in's strokes do not enclose it: it would run out of the
// letters over the screen, which BGI's own outline letters never let it do.
// Broad-pen letters already cover what BGI's outlined letters enclose, and
// the gaps between their strokes are not holes BGI's letters have: a fill
// among them fills their insides, leaving an outline, as filling each of
// BGI's letters does.
void fill(Scene& scene, const Command& command) {
  const Point seed = pointOf(command, 0);
  Canvas& canvas = scene.canvas;
  const Colour border = colourOf(command[2]);
  // The lookup takes screen coordinates, so the origin is added; the flood fills below take the
  // seed relative to the viewport.
  const TextState::StandInText* letters =
      standInTextAt(scene.text, canvas, {seed.x + canvas.origin.x, seed.y + canvas.origin.y});
  if (letters != nullptr && letters->broad) {
    fillInsideOf(canvas, scene.graphics.brush, letters->area, letters->line, border);
    return;
  }
  // Tested before any pixel is changed, so a fill that would escape leaves no trace. Away from
  // such letters the test is skipped.
  if (letters != nullptr && !floodFillStaysWithin(canvas, seed, border, letters->area)) return;
  floodFill(canvas, scene.graphics.brush, seed, border);
}

// A new command needs a handler of the same signature and an entry here; the array's size follows
// from the list. Two names may share one handler, as the two ovals do.
constexpr std::array kBindings{
    Binding{"RIP.COLOR", setColour},
    Binding{"RIP.WRITE.MODE", setWriteMode},
    Binding{"RIP.LINE.STYLE", setLineStyle},
    Binding{"RIP.FILL.STYLE", setFillStyle},
    Binding{"RIP.FILL.PATTERN", setFillPattern},
    Binding{"RIP.SET.PALETTE", setPalette},
    Binding{"RIP.ONE.PALETTE", setOnePalette},
    Binding{"RIP.VIEW.PORT", setViewPort},
    Binding{"RIP.ERASE.VIEW", eraseView},
    Binding{"RIP.RESET.WINDOWS", resetWindows},
    Binding{"RIP.MOVE", move},
    Binding{"RIP.PIXEL", pixel},
    Binding{"RIP.LINE", line},
    Binding{"RIP.RECTANGLE", rectangle},
    Binding{"RIP.BAR", bar},
    Binding{"RIP.CIRCLE", circle},
    Binding{"RIP.OVAL", ovalArc},
    Binding{"RIP.OVAL.ARC", ovalArc},
    Binding{"RIP.ARC", arc},
    Binding{"RIP.FILLED.OVAL", filledOval},
    Binding{"RIP.PIE.SLICE", pieSlice},
    Binding{"RIP.OVAL.PIE.SLICE", ovalPieSlice},
    Binding{"RIP.BEZIER", bezier},
    Binding{"RIP.POLYGON", polygon},
    Binding{"RIP.FILLED.POLYGON", filledPolygon},
    Binding{"RIP.POLYLINE", polyline},
    Binding{"RIP.FILL", fill},
};

}  // namespace

bool setViewport(Scene& scene, Rect viewport) {
  // Both edges are inclusive, so left equal to right is a view one pixel wide, while right equal
  // to kScreenWidth is refused. Every check comes before the first write, so a refusal changes
  // nothing.
  if (viewport.left > viewport.right || viewport.top > viewport.bottom) return false;
  if (viewport.left < 0 || viewport.top < 0 || viewport.right >= kScreenWidth ||
      viewport.bottom >= kScreenHeight)
    return false;
  scene.graphics.viewport = viewport;
  scene.graphics.position = {0, 0};
  // Origin and clip must change together: the origin shifts what is drawn, the clip bounds it in
  // screen coordinates.
  scene.canvas.origin = {viewport.left, viewport.top};
  scene.canvas.clip = viewport;
  return true;
}

std::span<const Binding> graphicsBindings() {
  // The table has static lifetime, so the returned span stays valid for the whole run.
  return kBindings;
}

}  // namespace vex::draw
