// What both programs share around the conversion: the banner, the console,
// the failure messages and the exit statuses.
#pragma once

#include <string>
#include <string_view>

#include "vex/stream.hpp"

namespace vex {

inline constexpr int kVersionMajor = 1;
inline constexpr int kVersionMinor = 10;

// The four banner lines for a program name such as "VEXLIST.EXE", as the bytes
// written to the console (0xFE is the PC's small filled square).
std::string banner(std::string_view programName);

inline constexpr std::string_view kDoneMessage = "Done.\r\n";

// Writes bytes to the console (standard error). On a terminal the PC glyph
// 0xFE is shown as U+25A0; anywhere else the bytes go out unchanged.
void showOnConsole(std::string_view bytes);

struct Program {
  std::string_view name;          // as shown in the banner, "VEXLIST.EXE"
  std::string_view openFailure;   // written to standard output when the input cannot be opened
  bool complainsWithoutArgument;  // vexlist ends silently, vexpack shows openFailure
  void (*convert)(ByteSource& input, TextSink& output);
};

// The whole life of a program: argument, open, banner, conversion, "Done.".
// Returns the exit status.
int runProgram(const Program& program, int argc, char** argv);

}  // namespace vex
