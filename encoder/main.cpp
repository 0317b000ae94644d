/*
 * Describes the program in one constant and hands it to vex::runProgram, which gets the conversion
 * as a callback and supplies the exit status.
 */
#include "vex/encoder.hpp"
#include "vex/program.hpp"

int main(int argc, char** argv) {
  static constexpr vex::Program kVexpack{
      "VEXPACK.EXE", "Unable to open INPUT file.\n", true,
      vex::CommandLineSyntax{"vexpack",
                             "FILE",
                             "Encodes the command listing FILE into RIPscrip on standard output.\n"
                             "FILE \"-\" is standard input.",
                             {}},
      [](const vex::ParsedCommandLine&, vex::ByteSource& input, vex::TextSink& output) {
        // A std::bad_alloc from an unclosed translation passes through to the callback's caller.
        vex::encodeListing(input, output);
      }};
  return vex::runProgram(kVexpack, argc, argv);
}
