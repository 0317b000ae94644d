// Runs a built program as a user runs it: arguments, standard output to a
// file, to /dev/full or closed, standard input from a pipe if wanted, and
// collects the exit status and both channels.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>
#include <string_view>
#include <vector>

#include "files.hpp"

extern char** environ;

namespace vex::test {

enum class StandardOutput { file, full, closed };

struct ProgramRun {
  int status = -1;  // exit status, or -1 when the program did not exit normally
  std::string out;  // empty unless standard output went to a file
  std::string err;
};

struct RunOptions {
  StandardOutput output = StandardOutput::file;
  const std::string* piped = nullptr;  // bytes fed through a pipe to standard input
};

inline ProgramRun runProgram(const std::string& program, const std::vector<std::string>& args,
                             const TempFolder& folder, RunOptions options = {}) {
  const std::string outPath = folder.file("stdout");
  const std::string errPath = folder.file("stderr");
  int pipeEnds[2] = {-1, -1};
  if (options.piped != nullptr && ::pipe(pipeEnds) != 0) return {};

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (options.piped != nullptr) {
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[0], STDIN_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  }
  switch (options.output) {
    case StandardOutput::file:
      posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(),
                                       O_WRONLY | O_CREAT | O_TRUNC, 0600);
      break;
    case StandardOutput::full:
      posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/full", O_WRONLY, 0);
      break;
    case StandardOutput::closed:
      posix_spawn_file_actions_addclose(&actions, STDOUT_FILENO);
      break;
  }
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& arg : args)
    argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  ProgramRun run;
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (options.piped != nullptr) {
    ::close(pipeEnds[0]);
    // A program that stops reading early must not stop the test with SIGPIPE.
    const auto previous = std::signal(SIGPIPE, SIG_IGN);
    std::string_view left = *options.piped;
    while (spawned == 0 && !left.empty()) {
      const ssize_t put = ::write(pipeEnds[1], left.data(), left.size());
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) break;
      left.remove_prefix(static_cast<std::size_t>(put));
    }
    ::close(pipeEnds[1]);
    std::signal(SIGPIPE, previous);
  }
  if (spawned != 0) {
    ADD_FAILURE() << "cannot start " << program;
    return run;
  }
  int wstatus = 0;
  pid_t waited = 0;
  do {
    waited = ::waitpid(pid, &wstatus, 0);
  } while (waited < 0 && errno == EINTR);
  if (waited == pid && WIFEXITED(wstatus)) run.status = WEXITSTATUS(wstatus);
  if (options.output == StandardOutput::file) run.out = readFile(outPath);
  run.err = readFile(errPath);
  return run;
}

}  // namespace vex::test
