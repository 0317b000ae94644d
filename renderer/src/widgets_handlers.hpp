// The level-1 command handlers, bound in widgets.cpp.
#pragma once

#include "vex/draw/scene.hpp"

namespace vex::draw {

void getImageCommand(Scene& scene, const Command& command);
void putImageCommand(Scene& scene, const Command& command);
void copyRegionCommand(Scene& scene, const Command& command);
void loadIconCommand(Scene& scene, const Command& command);

}  // namespace vex::draw
