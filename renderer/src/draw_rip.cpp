#include "vex/decoder.hpp"
#include "vex/draw/player.hpp"

namespace vex::draw {

void drawRip(ByteSource& rip, Scene& scene) {
  PlayingSink player(scene);
  decodeRipKeepingText(rip, player);
  player.finish();
}

}  // namespace vex::draw
