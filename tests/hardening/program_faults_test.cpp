// Faults around the built programs: output that cannot be written, input that
// cannot be read or is no file, and inputs cut off at every byte.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

#include "conversion.hpp"
#include "program_runner.hpp"

namespace vex::test {
namespace {

struct ProgramCase {
  const char* name;
  std::string path;
  std::string openFailure;  // what standard output gets when the input cannot be opened
};

void PrintTo(const ProgramCase& program, std::ostream* out) {
  *out << program.name;
}

std::string everyCommandRip() {
  return readFile(VEX_EVERY_COMMAND_RIP);
}

// Each program on an input that has output to give: the sample for vexlist, its listing for
// vexpack.
std::string sampleInputFor(const ProgramCase& program) {
  const std::string rip = everyCommandRip();
  return program.path == VEX_VEXLIST_PATH ? rip : decode(rip);
}

class ProgramFaults : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(ProgramFaults, OutputThatCannotBeWrittenEndsWithStatusOne) {
  TempFolder folder;
  const std::string input = folder.fileWith("input", sampleInputFor(GetParam()));
  for (StandardOutput output : {StandardOutput::full, StandardOutput::closed}) {
    SCOPED_TRACE(output == StandardOutput::full ? "/dev/full" : "closed standard output");
    const ProgramRun run = runProgram(GetParam().path, {input}, folder, {.output = output});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("Could not write standard output"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("Done."), std::string::npos) << run.err;
  }
}

// The program's own memory at address 0 opens like a file but every read of it fails.
TEST_P(ProgramFaults, InputThatCannotBeReadEndsWithStatusOne) {
  TempFolder folder;
  const ProgramRun run = runProgram(GetParam().path, {"/proc/self/mem"}, folder);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("Could not read the input file"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("Done."), std::string::npos) << run.err;
}

TEST_P(ProgramFaults, DirectoryIsAnInputThatCannotBeOpened) {
  TempFolder folder;
  const ProgramRun run = runProgram(GetParam().path, {folder.path()}, folder);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, GetParam().openFailure);
  EXPECT_EQ(run.err, "") << "no banner before a failed open";
}

INSTANTIATE_TEST_SUITE_P(
    BothPrograms, ProgramFaults,
    ::testing::Values(ProgramCase{"vexlist", VEX_VEXLIST_PATH, "Could not open input file."},
                      ProgramCase{"vexpack", VEX_VEXPACK_PATH, "Unable to open INPUT file.\r\n"}),
    [](const ::testing::TestParamInfo<ProgramCase>& testCase) { return testCase.param.name; });

// A RIPscrip file cut off anywhere still lists in whole lines, and the
// program writes what the in-memory conversion writes.
TEST(CutInput, VexlistListsWholeLinesAtEveryCut) {
  TempFolder folder;
  const std::string rip = everyCommandRip();
  for (std::size_t cut = 0; cut <= rip.size(); ++cut) {
    SCOPED_TRACE("cut after " + std::to_string(cut) + " bytes");
    const std::string_view prefix = std::string_view(rip).substr(0, cut);
    const ProgramRun run =
        runProgram(VEX_VEXLIST_PATH, {folder.fileWith("cut.rip", prefix)}, folder);
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_TRUE(run.err.ends_with("Done.\r\n"));
    ASSERT_TRUE(run.out.empty() || run.out.ends_with("\r\n")) << run.out;
    ASSERT_EQ(run.out, decode(prefix));
  }
}

// A listing cut off anywhere encodes everything before the cut as the whole
// listing does: nothing written is ever taken back, so the output for the
// lines complete before the cut is a prefix of the output for the cut.
TEST(CutInput, VexpackKeepsEveryCompleteLineAtEveryCut) {
  TempFolder folder;
  const std::string listing = decode(everyCommandRip());
  std::string outputOfCompleteLines = "!";
  for (std::size_t cut = 0; cut <= listing.size(); ++cut) {
    SCOPED_TRACE("cut after " + std::to_string(cut) + " bytes");
    const std::string input = folder.fileWith("cut.lst", std::string_view(listing).substr(0, cut));
    const ProgramRun run = runProgram(VEX_VEXPACK_PATH, {input}, folder);
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_TRUE(run.err.ends_with("Done.\r\n"));
    ASSERT_TRUE(run.out.starts_with(outputOfCompleteLines)) << run.out;
    if (cut > 0 && listing[cut - 1] == '\n') outputOfCompleteLines = run.out;
  }
}

}  // namespace
}  // namespace vex::test
