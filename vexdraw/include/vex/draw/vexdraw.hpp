// The vexdraw program: command line, the inputs in turn, pictures or --which
// answers out, console messages and the exit status.
#pragma once

namespace vex::draw {

// Runs vexdraw over its command line; returns the exit status.
int runVexdraw(int argc, char** argv);

}  // namespace vex::draw
