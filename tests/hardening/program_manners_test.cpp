// The command-line manners both programs share: --help, --version, "-" for
// standard input, "--", options anywhere, and a wrong option.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "conversion.hpp"
#include "program_runner.hpp"
#include "vex/program.hpp"

namespace vex::test {
namespace {

// Runs the same command-line checks against vexlist and vexpack, with each program's differences
// held in a ProgramCase. The fixture writes the case's input to a file, puts that file's path in
// place of "FILE" and starts the program, and the tests compare exit status and both channels.
// Three outcomes are told apart: help or version text, a one-line complaint, and a conversion
// attempt. Only a conversion that gets its input open prints the banner.
struct ProgramCase {
  const char* name;
  std::string path;
  std::string bannerName;
  std::string openFailure;  // what standard output gets when the input cannot be opened
  std::string input;        // something to convert
  std::string output;       // what the program makes of it
};

// GoogleTest finds this by argument-dependent lookup and shows the program's name in failure
// messages instead of a dump of the struct's bytes.
void PrintTo(const ProgramCase& program, std::ostream* out) {
  *out << program.name;
}

const std::string kScreen = "!|*|c0F|L0A0K0U14\r\n!|@0A0KHi there\r\n";

class ProgramManners : public ::testing::TestWithParam<ProgramCase> {
 protected:
  // Runs the program with "FILE" in `args` standing for a file holding the input.
  ProgramRun run(std::vector<std::string> args, bool inputThroughAPipe = false) {
    const std::string file = folder_.fileWith("input", GetParam().input);
    // Only an argument equal to "FILE" as a whole is replaced. `args` is a copy, so the callers'
    // constant lists stay as written and can label the trace.
    for (std::string& arg : args)
      if (arg == "FILE") arg = file;
    return runProgram(GetParam().path, args, folder_,
                      {.piped = inputThroughAPipe ? &GetParam().input : nullptr});
  }

  TempFolder folder_;
};

TEST_P(ProgramManners, HelpAndVersionGoToStandardOutputWithoutTheBanner) {
  const std::string name = GetParam().name;
  // Help wins wherever it stands: after a file nothing is converted, and before an unknown option
  // there is no complaint.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--help"}, {"FILE", "--help"}, {"--help", "--frob"}, {"--version"}}) {
    SCOPED_TRACE(args.front());
    const ProgramRun r = run(args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    // Looking at the last argument sends {"--help", "--frob"} to the usage branch, as intended.
    if (args.back() == "--version") {
      EXPECT_EQ(r.out, name + " " + versionNumber() + "\n");
    } else {
      EXPECT_TRUE(r.out.starts_with("Usage: " + name + " [OPTION]... FILE\n")) << r.out;
      EXPECT_NE(r.out.find("--version"), std::string::npos) << r.out;
    }
  }
}

TEST_P(ProgramManners, AWrongOptionIsOneLineOnTheConsoleAndNothingElse) {
  const std::string name = GetParam().name;
  struct Case {
    std::vector<std::string> args;
    std::string complaint;
  };
  // An unknown option is refused both before and after the file, so a file named first doesn't
  // start a conversion.
  for (const Case& c : {Case{{"--frob", "FILE"}, "unknown option '--frob'"},
                        Case{{"FILE", "-z"}, "unknown option '-z'"},
                        Case{{"--help=me"}, "option '--help' takes no value"}}) {
    SCOPED_TRACE(c.complaint);
    const ProgramRun r = run(c.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, name + ": " + c.complaint + "; try '" + name + " --help'.\n");
  }
}

TEST_P(ProgramManners, ConvertsAFileStandardInputOrAnOperandAfterDoubleDash) {
  const ProgramCase& program = GetParam();
  struct Case {
    std::vector<std::string> args;
    bool piped;
  };
  // "-" still means standard input after "--", while the "--frob" and "-z" behind it are surplus
  // operands that are ignored rather than refused as options.
  for (const Case& c :
       {Case{{"-"}, true}, Case{{"--", "-", "--frob"}, true}, Case{{"--", "FILE", "-z"}, false}}) {
    SCOPED_TRACE(c.args.back());
    const ProgramRun r = run(c.args, c.piped);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, program.output);
    EXPECT_EQ(r.err, banner(program.bannerName) + "Done.\r\n");
  }
  // After "--" an option-like argument is a file name.
  const ProgramRun r = run({"--", "--frob"});
  EXPECT_EQ(r.status, 1);
  // The open failure message, in place of the unknown option complaint, shows that "--frob" was
  // taken as a file name.
  EXPECT_EQ(r.out, program.openFailure);
  EXPECT_EQ(r.err, "");
}

// Expected outputs come from decode() and encode(), so these tests check that the programs agree
// with those functions, not that the conversion itself is right. vexpack's input is the listing
// vexlist should produce.
INSTANTIATE_TEST_SUITE_P(
    BothPrograms, ProgramManners,
    ::testing::Values(ProgramCase{"vexlist", VEX_VEXLIST_PATH, "VEXLIST.EXE",
                                  "Could not open input file.", kScreen, decode(kScreen)},
                      ProgramCase{"vexpack", VEX_VEXPACK_PATH, "VEXPACK.EXE",
                                  "Unable to open INPUT file.\r\n", decode(kScreen),
                                  encode(decode(kScreen))}),
    [](const ::testing::TestParamInfo<ProgramCase>& testCase) { return testCase.param.name; });

}  // namespace
}  // namespace vex::test
