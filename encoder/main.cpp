#include "vex/encoder.hpp"
#include "vex/program.hpp"

int main(int argc, char** argv) {
  static constexpr vex::Program kVexpack{"VEXPACK.EXE", "Unable to open INPUT file.\n", true,
                                         vex::encodeListing};
  return vex::runProgram(kVexpack, argc, argv);
}
