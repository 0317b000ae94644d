// The text window's command handlers, shared between the text sources.
#pragma once

#include "vex/draw/scene.hpp"

namespace vex::draw {

void playTextWindow(Scene& scene, const Command& command);
void playEraseWindow(Scene& scene, const Command& command);
void playGotoXy(Scene& scene, const Command& command);
void playHome(Scene& scene, const Command& command);
void playEraseEndOfLine(Scene& scene, const Command& command);

}  // namespace vex::draw
