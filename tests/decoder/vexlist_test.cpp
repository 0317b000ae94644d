// The built vexlist program as a user runs it: arguments, channels, exit status.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "program_runner.hpp"
#include "vex/program.hpp"

namespace {

using vex::test::ProgramRun;

// googletest builds a new fixture object for each test, so files made in folder_ by one test are
// not seen by the next. The folder is also passed to each run.
class VexlistTest : public ::testing::Test {
 protected:
  ProgramRun run(const std::vector<std::string>& args, vex::test::RunOptions options = {}) {
    return vex::test::runProgram(VEXLIST_PATH, args, folder_, options);
  }

  vex::test::TempFolder folder_;
};

// The other tests compare with this value from the library, so a wrong banner would pass them; the
// test below pins its actual bytes.
const std::string kBanner = vex::banner("VEXLIST.EXE");

TEST_F(VexlistTest, BannerBytesAreTheProgramsOwn) {
  EXPECT_TRUE(kBanner.starts_with("\r\n\xfe VEXLIST.EXE v1.10 by Quillfeather.\r\n\xfe "));
  EXPECT_TRUE(kBanner.ends_with("\r\n\r\n"));
  // Four lines, each starting with the PC square and a blank.
  EXPECT_EQ(std::count(kBanner.begin(), kBanner.end(), '\xfe'), 4);
  EXPECT_NE(kBanner.find("RIPscrip"), std::string::npos);
}

TEST_F(VexlistTest, WithoutAnArgumentSaysNothing) {
  const ProgramRun r = run({});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
}

TEST_F(VexlistTest, AnInputThatCannotBeOpenedIsReportedOnStandardOutput) {
  // The second input is the folder itself: a path that exists but is no file must give the same
  // message and status as a missing one.
  for (const std::string& input : {folder_.path() + "/no-such-file.rip", folder_.path()}) {
    SCOPED_TRACE(input);
    const ProgramRun r = run({input});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "Could not open input file.");
    EXPECT_EQ(r.err, "");
  }
}

TEST_F(VexlistTest, RedirectedOutputHoldsTheListingAlone) {
  const std::string input =
      folder_.fileWith("screen.rip", "!|*|c0F|L0A0K0U14|J\r\n!|@0A0KHi there\r\n!|1K|TBye\r\n");
  // Arguments after the input file change nothing. In the listing, |J comes out as a bare J
  // because -k is not given.
  const ProgramRun r = run({input, "ignored", "arguments"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "RIP.RESET.WINDOWS\r\nRIP.COLOR (15)\r\nRIP.LINE (10,20,30,40)\r\nJ\r\n"
            "RIP.TEXTXY (10,20),Hi there\r\nRIP.KILL.MOUSE.FIELDS\r\nRIP.TEXT Bye\r\n");
  EXPECT_EQ(r.err, kBanner + "Done.\r\n");
}

TEST_F(VexlistTest, KeepTextListsTheTextBetweenRipLinesWhereverTheOptionStands) {
  const std::string screen = "Hi\r\n!|c0F|L0A0K0U14\r\n";
  const std::string file = folder_.fileWith("screen.rip", screen);
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"-k", file}, {file, "--keep-text"}, {"--keep-text", "-"}}) {
    SCOPED_TRACE(args[0] + " " + args[1]);
    // Only the "-" run gets the screen on its standard input; the others read the file, and the
    // three outputs must be equal.
    const ProgramRun r = run(args, {.piped = args[1] == "-" ? &screen : nullptr});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "RIP.RAW Hi\\r\\n\r\nRIP.COLOR (15)\r\nRIP.LINE (10,20,30,40)\r\n");
    EXPECT_EQ(r.err, kBanner + "Done.\r\n");
  }
}

TEST_F(VexlistTest, AnEmptyFileGivesBannerAndDoneOnly) {
  const ProgramRun r = run({folder_.fileWith("empty.rip", "")});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, kBanner + "Done.\r\n");
}

TEST_F(VexlistTest, AFailedWriteEndsWithStatusOneAndAMessage) {
  // Writes to /dev/full fail as on a full disk. Where the device is absent the failure cannot be
  // produced, so the test is skipped.
  if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "/dev/full is not available";
  const ProgramRun r = run({folder_.fileWith("screen.rip", "!|H|L0A0K0U14\r\n")},
                           {.output = vex::test::StandardOutput::full});
  EXPECT_EQ(r.status, 1);
  // This has to be an ASSERT: with a shorter err, substr() below would throw instead of reporting
  // what was printed.
  ASSERT_TRUE(r.err.starts_with(kBanner)) << r.err;
  const std::string message = r.err.substr(kBanner.size());
  EXPECT_NE(message.find("standard output"), std::string::npos) << message;
  EXPECT_TRUE(message.ends_with("\r\n")) << message;
  // The first line feed being the last byte proves that the message is a single line.
  EXPECT_EQ(message.find('\n'), message.size() - 1) << "more than one line: " << message;
  EXPECT_EQ(message.find("Done."), std::string::npos);
}

}  // namespace
