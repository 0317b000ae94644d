// The built vexpack program: channels, exit statuses, real files and pipes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program_runner.hpp"
#include "vex/program.hpp"

namespace vex {
namespace {

using test::ProgramRun;

// Checks vexpack from outside, as a separate process. Each test writes a listing into folder_, or
// pipes one in, starts the program through run() and inspects the exit status and both output
// channels. Converted text is expected on standard output and the banner with "Done." on standard
// error, but the open failure message goes to standard output and leaves standard error empty.
// GoogleTest builds a new fixture for each test, so no files carry over between them.
class Vexpack : public ::testing::Test {
 protected:
  ProgramRun run(const std::vector<std::string>& args, test::RunOptions options = {}) {
    return test::runProgram(VEXPACK_PATH, args, folder_, options);
  }

  test::TempFolder folder_;
};

TEST_F(Vexpack, ConvertedTextOnStandardOutputBannerAndDoneOnTheConsole) {
  const std::string listing =
      folder_.fileWith("in.lst", "RIP.LINE (10,20,30,40)\r\nfoo\r\nRIP.HOME\r\n");
  const ProgramRun r = run({listing, "ignored", "extra", "arguments"});
  EXPECT_EQ(r.status, 0);
  // Coordinates come out as two base-36 digits each: 10, 20, 30, 40 become 0A, 0K, 0U, 14, the
  // last being 1 * 36 + 4. The final command gets no line end.
  EXPECT_EQ(r.out, "!|L0A0K0U14foo\r\n!|H");
  EXPECT_EQ(r.err, banner("VEXPACK.EXE") + "Done.\r\n");
}

TEST_F(Vexpack, EmptyInput) {
  const ProgramRun r = run({folder_.fileWith("empty.lst", "")});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "!");
  EXPECT_EQ(r.err, banner("VEXPACK.EXE") + "Done.\r\n");
}

TEST_F(Vexpack, InputThatCannotBeOpened) {
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{}, {folder_.file("missing.lst")}, {folder_.path()}}) {
    // The list with no arguments has no args[0] to name, so it is labelled apart.
    SCOPED_TRACE("arguments: " + (args.empty() ? std::string("none") : args[0]));
    const ProgramRun r = run(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "Unable to open INPUT file.\r\n");
    EXPECT_EQ(r.err, "");
  }
}

TEST_F(Vexpack, WriteErrorIsAFailure) {
  const ProgramRun r =
      run({folder_.fileWith("in.lst", "RIP.HOME\r\n")}, {.output = test::StandardOutput::full});
  EXPECT_EQ(r.status, 1);
  // "Done." must not follow a failed write, since it would report success.
  EXPECT_EQ(r.err.find("Done."), std::string::npos);
  EXPECT_NE(r.err.find("Could not write standard output"), std::string::npos) << r.err;
}

TEST_F(Vexpack, LongTextFromAFileAndFromAPipe) {
  // Longer than the program's input buffer, so the text is sought back in the
  // file, and held whole when it comes through a pipe.
  const std::string text(300000, 'q');
  const std::string listing = "RIP.HOME\r\nRIP.TEXT " + text + "\r\nRIP.HOME\r\n";
  const std::string rip = "!|H\r\n!|T" + text + "\r\n!|H";
  const ProgramRun fromFile = run({folder_.fileWith("in.lst", listing)});
  EXPECT_EQ(fromFile.status, 0);
  EXPECT_EQ(fromFile.out, rip);
  const ProgramRun fromPipe = run({"/dev/stdin"}, {.piped = &listing});
  EXPECT_EQ(fromPipe.status, 0);
  EXPECT_EQ(fromPipe.out, rip);
  const ProgramRun fromStandardInput = run({"-"}, {.piped = &listing});
  EXPECT_EQ(fromStandardInput.status, 0);
  EXPECT_EQ(fromStandardInput.out, rip);
}

}  // namespace
}  // namespace vex
