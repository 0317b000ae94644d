// Runs a built program on a file, with standard output sent to a file, to
// /dev/full or closed, and collects its exit status and both channels.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace vex::test {

// Starts a program with posix_spawn, waits for it to end and returns what it left behind as a
// ProgramRun. Both channels go to files in a ScratchFolder rather than pipes, so a child with much
// output can't block while the parent waits. The folder must outlive the call, and runs sharing
// one overwrite each other's channel files, so they must not overlap.
enum class StandardOutput { file, full, closed };

struct ProgramRun {
  // Exit statuses lie between 0 and 255, so -1 can't be mistaken for one. It also remains when the
  // program could not be started.
  int status = -1;  // exit status, or -1 when the program did not exit normally
  std::string out;
  std::string err;
};

// A file that can't be opened reads as an empty string.
inline std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeFile(const std::filesystem::path& path, std::string_view bytes) {
  // The temporary stream is flushed and closed at the end of this statement, so a program started
  // next finds all the bytes.
  std::ofstream(path, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A folder of its own under the test's temporary directory, removed afterwards.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vexhard-XXXXXX").string();
    // mkdtemp replaces the X's in place, so path_ can be set only after it returns.
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ignored);
  }
  // A copy would remove the folder while the other object still used it.
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

inline ProgramRun runProgram(const std::string& program, const std::string& input,
                             const ScratchFolder& scratch,
                             StandardOutput standardOutput = StandardOutput::file) {
  const std::string outPath = (scratch / "stdout").string();
  const std::string errPath = (scratch / "stderr").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // A program that reads standard input meets its end at once instead of waiting on the terminal.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  switch (standardOutput) {
    case StandardOutput::file:
      posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(),
                                       O_WRONLY | O_CREAT | O_TRUNC, 0644);
      break;
    case StandardOutput::full:
      // Opening /dev/full succeeds; it is the writes that fail, as on a full disk.
      posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/full", O_WRONLY, 0);
      break;
    case StandardOutput::closed:
      posix_spawn_file_actions_addclose(&actions, STDOUT_FILENO);
      break;
  }
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(input.c_str()), nullptr};
  ProgramRun run;
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ) == 0) {
    int wstatus = 0;
    pid_t waited = 0;
    do {
      // A signal can interrupt the wait before the child has ended, so it is repeated.
      waited = ::waitpid(pid, &wstatus, 0);
    } while (waited < 0 && errno == EINTR);
    if (waited == pid && WIFEXITED(wstatus)) run.status = WEXITSTATUS(wstatus);
  }
  posix_spawn_file_actions_destroy(&actions);
  // With full or closed output this run wrote no such file, and reading it could return an earlier
  // run's text from the same folder.
  if (standardOutput == StandardOutput::file) run.out = readFile(outPath);
  run.err = readFile(errPath);
  return run;
}

}  // namespace vex::test
