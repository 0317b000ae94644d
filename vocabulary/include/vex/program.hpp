// What both programs share around the conversion: the command line, the
// banner, the console, the failure messages and the exit statuses.
#pragma once

#include <string>
#include <string_view>

#include "vex/command_line.hpp"
#include "vex/stream.hpp"

namespace vex {

inline constexpr int kVersionMajor = 1;
inline constexpr int kVersionMinor = 10;

// "1.10": the version the banner and --version show.
std::string versionNumber();

// The converters' build note, the banner's last line: what their output is like.
inline constexpr std::string_view kConverterBuildNote =
    "Built for POSIX systems; the output uses DOS line ends.";

// The four banner lines for a program name such as "VEXLIST.EXE", as the bytes
// written to the console (0xFE is the PC's small filled square). The last line
// is the build note.
std::string banner(std::string_view programName, std::string_view buildNote = kConverterBuildNote);

inline constexpr std::string_view kDoneMessage = "Done.\r\n";

// Writes bytes to the console (standard error). On a terminal the PC glyph
// 0xFE is shown as U+25A0; anywhere else the bytes go out unchanged.
void showOnConsole(std::string_view bytes);

// Writes all the bytes to a file descriptor, as far as it takes them.
void writeAll(int fd, std::string_view bytes);

struct Program {
  std::string_view name;          // as shown in the banner, "VEXLIST.EXE"
  std::string_view openFailure;   // written to standard output when the input cannot be opened
  bool complainsWithoutArgument;  // vexlist ends silently, vexpack shows openFailure
  CommandLineSyntax syntax;       // its options, for the conversion to look at
  void (*convert)(const ParsedCommandLine& line, ByteSource& input, TextSink& output);
};

// The whole life of a program: command line, open, banner, conversion,
// "Done.". The first operand is the input, "-" standard input; further ones
// are ignored. Returns the exit status.
int runProgram(const Program& program, int argc, char** argv);

}  // namespace vex
