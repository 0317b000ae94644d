// The built vexlist program as a user runs it: arguments, channels, exit status.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "temp_folder.hpp"
#include "vex/program.hpp"

extern char** environ;

namespace {

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

class VexlistTest : public ::testing::Test {
 protected:
  // Runs vexlist with the given arguments; standard output goes to stdoutPath
  // (a fresh file unless given), standard error to a file.
  Outcome run(const std::vector<std::string>& args, std::string stdoutPath = "") {
    const bool captureOut = stdoutPath.empty();
    if (captureOut) stdoutPath = folder_.file("stdout" + std::to_string(++runs_));
    const std::string stderrPath = folder_.file("stderr" + std::to_string(runs_));

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, stdoutPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, stderrPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> argv{const_cast<char*>(VEXLIST_PATH)};
    for (const std::string& arg : args)
      argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    Outcome result;
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, VEXLIST_PATH, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(spawned, 0) << "cannot start " << VEXLIST_PATH;
    if (spawned != 0) return result;
    int wait = 0;
    ::waitpid(pid, &wait, 0);
    result.status = WIFEXITED(wait) ? WEXITSTATUS(wait) : 128 + WTERMSIG(wait);
    if (captureOut) result.out = slurp(stdoutPath);
    result.err = slurp(stderrPath);
    return result;
  }

  vex::test::TempFolder folder_;
  int runs_ = 0;
};

const std::string kBanner = vex::banner("VEXLIST.EXE");

TEST_F(VexlistTest, BannerBytesAreTheProgramsOwn) {
  EXPECT_TRUE(kBanner.starts_with("\r\n\xfe VEXLIST.EXE v1.10 by Quillfeather.\r\n\xfe "));
  EXPECT_TRUE(kBanner.ends_with("\r\n\r\n"));
  // Four lines, each starting with the PC square and a blank.
  EXPECT_EQ(std::count(kBanner.begin(), kBanner.end(), '\xfe'), 4);
  EXPECT_NE(kBanner.find("RIPscrip"), std::string::npos);
}

TEST_F(VexlistTest, WithoutAnArgumentSaysNothing) {
  const Outcome r = run({});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
}

TEST_F(VexlistTest, AnInputThatCannotBeOpenedIsReportedOnStandardOutput) {
  for (const std::string& input : {folder_.path() + "/no-such-file.rip", folder_.path()}) {
    SCOPED_TRACE(input);
    const Outcome r = run({input});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "Could not open input file.");
    EXPECT_EQ(r.err, "");
  }
}

TEST_F(VexlistTest, RedirectedOutputHoldsTheListingAlone) {
  const std::string input =
      folder_.fileWith("screen.rip", "!|*|c0F|L0A0K0U14|J\r\n!|@0A0KHi there\r\n!|1K|TBye\r\n");
  const Outcome r = run({input, "ignored", "arguments"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "RIP.RESET.WINDOWS\r\nRIP.COLOR (15)\r\nRIP.LINE (10,20,30,40)\r\nJ\r\n"
            "RIP.TEXTXY (10,20),Hi there\r\nRIP.KILL.MOUSE.FIELDS\r\nRIP.TEXT Bye\r\n");
  EXPECT_EQ(r.err, kBanner + "Done.\r\n");
}

TEST_F(VexlistTest, AnEmptyFileGivesBannerAndDoneOnly) {
  const Outcome r = run({folder_.fileWith("empty.rip", "")});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, kBanner + "Done.\r\n");
}

TEST_F(VexlistTest, AFailedWriteEndsWithStatusOneAndAMessage) {
  if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "/dev/full is not available";
  const Outcome r = run({folder_.fileWith("screen.rip", "!|H|L0A0K0U14\r\n")}, "/dev/full");
  EXPECT_EQ(r.status, 1);
  ASSERT_TRUE(r.err.starts_with(kBanner)) << r.err;
  const std::string message = r.err.substr(kBanner.size());
  EXPECT_NE(message.find("standard output"), std::string::npos) << message;
  EXPECT_TRUE(message.ends_with("\r\n")) << message;
  EXPECT_EQ(message.find('\n'), message.size() - 1) << "more than one line: " << message;
  EXPECT_EQ(message.find("Done."), std::string::npos);
}

}  // namespace
