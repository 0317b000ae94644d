/*
 * Passes argc and argv straight to runVexdraw, whose result becomes the exit status.
 */
#include "vex/draw/vexdraw.hpp"

int main(int argc, char** argv) {
  return vex::draw::runVexdraw(argc, argv);
}
