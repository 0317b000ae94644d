// Everything a RIPscrip client keeps while it plays a screen: the canvas and
// the state of each part of the drawing. Each part keeps its own state type
// and its command handlers in its own header.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "vex/draw/canvas.hpp"
#include "vex/draw/command.hpp"
#include "vex/draw/fonts.hpp"
#include "vex/draw/graphics.hpp"
#include "vex/draw/text.hpp"
#include "vex/draw/widgets.hpp"

namespace vex::draw {

// What a drawing may load from outside, loaded once and shared by every
// screen drawn with it.
struct Resources {
  Fonts fonts;
  std::string iconsDir;  // where RIP.LOAD.ICON finds NAME.ICN; empty: no icons
  // Told about what could not be drawn as asked (a missing icon, say).
  std::function<void(std::string_view)> warn = [](std::string_view) {};
};

struct Scene {
  explicit Scene(const Resources& loaded) : resources(loaded) {}

  const Resources& resources;
  Canvas canvas;
  GraphicsState graphics;
  TextState text;
  WidgetState widgets;
};

using Handler = void (*)(Scene&, const Command&);

// Binds a catalogue keyword to the function that plays it.
struct Binding {
  std::string_view keyword;
  Handler handler;
};

// Each part's handlers; a keyword bound nowhere draws nothing.
std::span<const Binding> graphicsBindings();
std::span<const Binding> textBindings();
std::span<const Binding> widgetBindings();

}  // namespace vex::draw
