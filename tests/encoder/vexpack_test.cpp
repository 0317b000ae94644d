// The built vexpack program: channels, exit statuses, real files and pipes.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "vex/program.hpp"

namespace vex {
namespace {

namespace fs = std::filesystem;

class Vexpack : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "vexpack-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path write(const std::string& name, const std::string& bytes) {
    const fs::path path = dir_ / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  static std::string read(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
  }

  // Runs vexpack with these arguments; standard output goes to a file (or to
  // `stdoutTo`), standard input comes from a pipe fed with `piped` if given.
  int run(const std::string& arguments, const std::string& stdoutTo = "",
          const std::string& piped = "") {
    const fs::path out = stdoutTo.empty() ? dir_ / "stdout" : fs::path(stdoutTo);
    const fs::path err = dir_ / "stderr";
    const std::string input = piped.empty() ? "</dev/null" : "";
    const std::string feed = piped.empty() ? "" : "cat " + piped + " | ";
    const std::string command = feed + VEXPACK_PATH + " " + arguments + " " + input + " >" +
                                out.string() + " 2>" + err.string();
    const int status = std::system(command.c_str());
    out_ = stdoutTo.empty() ? read(out) : "";
    err_ = read(err);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  fs::path dir_;
  std::string out_;
  std::string err_;
};

TEST_F(Vexpack, ConvertedTextOnStandardOutputBannerAndDoneOnTheConsole) {
  const fs::path listing = write("in.lst", "RIP.LINE (10,20,30,40)\r\nfoo\r\nRIP.HOME\r\n");
  EXPECT_EQ(run(listing.string() + " ignored extra arguments"), 0);
  EXPECT_EQ(out_, "!|L0A0K0U14foo\r\n!|H");
  EXPECT_EQ(err_, banner("VEXPACK.EXE") + "Done.\r\n");
}

TEST_F(Vexpack, EmptyInput) {
  EXPECT_EQ(run(write("empty.lst", "").string()), 0);
  EXPECT_EQ(out_, "!");
  EXPECT_EQ(err_, banner("VEXPACK.EXE") + "Done.\r\n");
}

TEST_F(Vexpack, InputThatCannotBeOpened) {
  for (const std::string& arguments :
       {std::string(), (dir_ / "missing.lst").string(), dir_.string()}) {
    SCOPED_TRACE("arguments: " + arguments);
    EXPECT_EQ(run(arguments), 1);
    EXPECT_EQ(out_, "Unable to open INPUT file.\r\n");
    EXPECT_EQ(err_, "");
  }
}

TEST_F(Vexpack, WriteErrorIsAFailure) {
  const fs::path listing = write("in.lst", "RIP.HOME\r\n");
  EXPECT_EQ(run(listing.string(), "/dev/full"), 1);
  EXPECT_EQ(err_.find("Done."), std::string::npos);
  EXPECT_NE(err_.find("Could not write standard output"), std::string::npos) << err_;
}

TEST_F(Vexpack, LongTextFromAFileAndFromAPipe) {
  // Longer than the program's input buffer, so the text is sought back in the
  // file, and held whole when it comes through a pipe.
  const std::string text(300000, 'q');
  const fs::path listing = write("in.lst", "RIP.HOME\r\nRIP.TEXT " + text + "\r\nRIP.HOME\r\n");
  const std::string rip = "!|H\r\n!|T" + text + "\r\n!|H";
  EXPECT_EQ(run(listing.string()), 0);
  EXPECT_EQ(out_, rip);
  EXPECT_EQ(run("/dev/stdin", "", listing.string()), 0);
  EXPECT_EQ(out_, rip);
}

}  // namespace
}  // namespace vex
