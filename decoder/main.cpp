#include "vex/decoder.hpp"
#include "vex/program.hpp"

int main(int argc, char** argv) {
  static constexpr vex::Program kVexlist{"VEXLIST.EXE", "Could not open input file.", false,
                                         vex::decodeRip};
  return vex::runProgram(kVexlist, argc, argv);
}
