/*
 * Describes the vexlist program as constants and hands them to runProgram, which gets a callback
 * that picks one of two decoders.
 */
#include "vex/decoder.hpp"
#include "vex/program.hpp"

int main(int argc, char** argv) {
  static constexpr vex::OptionSpec kOptions[] = {
      {"keep-text", 'k', "", "keep the text between RIP lines, as RIP.RAW lines"},
  };
  static constexpr vex::Program kVexlist{
      "VEXLIST.EXE", "Could not open input file.", false,
      vex::CommandLineSyntax{"vexlist", "FILE",
                             "Lists the RIPscrip commands of FILE on standard output, one a line.\n"
                             "FILE \"-\" is standard input.",
                             kOptions},
      [](const vex::ParsedCommandLine& line, vex::ByteSource& input, vex::TextSink& output) {
        // The flag also changes where commands are looked for: with it on RIP lines only, without
        // it throughout the input.
        if (line.has("keep-text")) {
          vex::decodeRipKeepingText(input, output);
        } else {
          vex::decodeRip(input, output);
        }
      }};
  return vex::runProgram(kVexlist, argc, argv);
}
