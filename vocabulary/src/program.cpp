#include "vex/program.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

namespace vex {

std::string versionNumber() {
  return std::to_string(kVersionMajor) + "." + std::to_string(kVersionMinor);
}

std::string banner(std::string_view programName, std::string_view buildNote) {
  std::string text = "\r\n\xfe ";
  text += programName;
  text += " v" + versionNumber() + " by Quillfeather.\r\n";
  text +=
      "\xfe Free software from Quillfeather, given as it is, without warranty.\r\n"
      "\xfe RIPscrip is a trademark of TeleGrafix Communications, Inc.\r\n"
      "\xfe ";
  text += buildNote;
  text += "\r\n\r\n";
  return text;
}

void writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t put = ::write(fd, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return;  // nothing more can be said on a console that is gone
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
}

namespace {

constexpr std::string_view kStandardInputName = "-";

bool isReadable(int fd) {
  struct stat info {};
  return fstat(fd, &info) == 0 && !S_ISDIR(info.st_mode);
}

// Opens the input for binary reading; a directory counts as a file that cannot
// be opened. Standard input stays open: it is not ours to close.
int openInput(std::string_view operand) {
  if (operand == kStandardInputName) return isReadable(STDIN_FILENO) ? STDIN_FILENO : -1;
  // Operands are whole argv strings, so the view ends at a NUL.
  const int fd = ::open(operand.data(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0 && !isReadable(fd)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

std::string failureLine(std::string_view what, int error) {
  std::string line(what);
  line += ": ";
  line += std::strerror(error);
  line += ".\r\n";
  return line;
}

}  // namespace

void showOnConsole(std::string_view bytes) {
  if (!::isatty(STDERR_FILENO)) {
    writeAll(STDERR_FILENO, bytes);
    return;
  }
  std::string shown;
  shown.reserve(bytes.size() + 8);
  for (char c : bytes) {
    if (c == '\xfe') {
      shown += "\u25A0";
    } else {
      shown += c;
    }
  }
  writeAll(STDERR_FILENO, shown);
}

int runProgram(const Program& program, int argc, char** argv) {
  const ParsedCommandLine line = parseCommandLine(program.syntax, argc, argv);
  if (const std::optional<int> status = answerStandardOptions(program.syntax, line)) return *status;

  FileSink output(STDOUT_FILENO);
  if (line.operands.empty()) {
    if (program.complainsWithoutArgument) {
      output.write(program.openFailure);
      output.flush();
    }
    return 1;
  }
  const int fd = openInput(line.operands.front());
  if (fd < 0) {
    output.write(program.openFailure);
    output.flush();
    return 1;
  }

  showOnConsole(banner(program.name));
  FileSource input(fd);
  bool outOfMemory = false;
  try {
    program.convert(line, input, output);
  } catch (const std::bad_alloc&) {
    outOfMemory = true;
  }
  if (fd != STDIN_FILENO) ::close(fd);
  // The listing must be out before anything more reaches the console.
  output.flush();

  if (outOfMemory) {
    showOnConsole("Out of memory; the output is incomplete.\r\n");
    return 1;
  }
  if (input.error() != 0) {
    showOnConsole(failureLine("Could not read the input file", input.error()));
    return 1;
  }
  if (output.failed()) {
    showOnConsole(failureLine("Could not write standard output", output.error()));
    return 1;
  }
  showOnConsole(kDoneMessage);
  return 0;
}

}  // namespace vex
