// The built vexdraw as a user runs it: command line, where pictures go,
// batches, standard streams, --which and the console.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "files.hpp"
#include "layers.hpp"
#include "picture.hpp"
#include "program_runner.hpp"
#include "vex/draw/draw_input.hpp"
#include "vex/draw/png.hpp"
#include "vex/program.hpp"

namespace vex::test {
namespace {

// The two samples draw the same picture, and tests below rely on it when they compare the output
// for one with the picture of the other.
const std::string kLogoListing = readFile(VEX_SAMPLES_DIR "/logo.lst");
const std::string kLogoRip = readFile(VEX_SAMPLES_DIR "/logo.rip");
// vexdraw's last banner line says what it writes; the converters' says DOS line ends.
const std::string kBanner =
    banner("VEXDRAW.EXE", "Built for POSIX systems; it draws the 640x350 screen as PNG pictures.");
const std::string kDone(kDoneMessage);

// Compares the eight-byte PNG signature. Tests apply it to the expected bytes first, so that an
// equality check cannot pass on two outputs that are equally not pictures.
bool isPng(const std::string& bytes) {
  return bytes.starts_with("\x89PNG\r\n\x1a\n");
}

// What the picture of `input` must be: the canvas drawn in memory, as PNG.
std::string expectedPng(const std::string& input, draw::PictureShape shape = {}) {
  // This goes through the library in the test's own process, with the same encoder, so the
  // program's output can be compared byte for byte. A drawing problem here fails the test that
  // asked for the picture.
  auto scene = std::make_unique<draw::Scene>(testResources());
  MemorySource source(input);
  EXPECT_EQ(draw::drawInput(source, *scene), "");
  return draw::encodePng(scene->canvas, shape);
}

// gtest builds a new fixture object for each test, so each gets its own folder_ and files written
// by one test do not reach another.
class Vexdraw : public ::testing::Test {
 protected:
  ProgramRun run(const std::vector<std::string>& args, const std::string* piped = nullptr) {
    return runProgram(VEXDRAW_PATH, args, folder_, {.piped = piped});
  }
  // Writes an input into the test's folder and returns its path, ready to be passed as an
  // argument.
  std::string file(std::string_view name, const std::string& bytes) {
    return folder_.fileWith(name, bytes);
  }

  TempFolder folder_;
};

TEST_F(Vexdraw, AnswersHelpVersionAndMistakesWithoutTheBanner) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out;  // the start of standard output
    std::string err;
  };
  // None of the files named in these cases is created, so each answer has to come from the command
  // line alone, before an input is opened. Two cases stand for less obvious clashes: --which
  // answers on standard output, and input from \"-\" sends its picture there, so neither leaves it
  // free for --owners -.
  const std::string tryHelp = "; try 'vexdraw --help'.\n";
  for (const Case& c : {
           Case{{"--help"}, 0, "Usage: vexdraw [OPTION]... FILE...\n", ""},
           Case{{"x.rip", "--version"}, 0, "vexdraw " + versionNumber() + "\n", ""},
           Case{{"--frob", "x.rip"}, 1, "", "vexdraw: unknown option '--frob'" + tryHelp},
           Case{{"x.rip", "-o"}, 1, "", "vexdraw: option '-o' needs a value" + tryHelp},
           Case{{}, 1, "", "vexdraw: no input file" + tryHelp},
           Case{{"--scale", "0", "x.rip"},
                1,
                "",
                "vexdraw: --scale takes a whole number from 1 to 16" + tryHelp},
           Case{{"--scale=2x", "x.rip"},
                1,
                "",
                "vexdraw: --scale takes a whole number from 1 to 16" + tryHelp},
           Case{{"--which", "640,0", "x.rip"},
                1,
                "",
                "vexdraw: --which takes X,Y inside the screen (0-639,0-349)" + tryHelp},
           Case{{"--which", "5", "x.rip"},
                1,
                "",
                "vexdraw: --which takes X,Y inside the screen (0-639,0-349)" + tryHelp},
           Case{{"-o", "one.png", "a.rip", "b.rip"},
                1,
                "",
                "vexdraw: several files need a folder: -o DIR/" + tryHelp},
           Case{{"-o", "-", "a.rip", "b.rip"},
                1,
                "",
                "vexdraw: several files need a folder: -o DIR/" + tryHelp},
           Case{{"--owners", "map.png", "a.rip", "b.rip"},
                1,
                "",
                "vexdraw: several files need a folder: --owners DIR/" + tryHelp},
           Case{{"--owners=", "a.rip"},
                1,
                "",
                "vexdraw: --owners needs a file, a folder or \"-\"" + tryHelp},
           Case{{"--owners", "-", "-o", "-", "a.rip"},
                1,
                "",
                "vexdraw: --owners - needs standard output to itself" + tryHelp},
           Case{{"--owners", "-", "--which", "1,1", "a.rip"},
                1,
                "",
                "vexdraw: --owners - needs standard output to itself" + tryHelp},
           Case{{"--owners", "-", "-"},
                1,
                "",
                "vexdraw: --owners - needs standard output to itself" + tryHelp},
       }) {
    SCOPED_TRACE(c.args.empty() ? "no arguments" : c.args.front());
    const ProgramRun r = run(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_TRUE(r.out.starts_with(c.out)) << r.out;
    // Every string starts with the empty string, so the check above proves nothing when no output
    // is expected. This one does.
    if (c.out.empty()) {
      EXPECT_EQ(r.out, "");
    }
    // Standard error is compared whole, not by its start, which is what shows that no banner was
    // printed.
    EXPECT_EQ(r.err, c.err);
  }
}

TEST_F(Vexdraw, WritesThePictureWhereItIsToldOrBesideTheInput) {
  const std::string listing = file("logo.lst", kLogoListing);
  const std::string expected = expectedPng(kLogoListing);
  ASSERT_TRUE(isPng(expected));

  // With no -o the picture takes the input's folder and name, with .png in place of the extension:
  // logo.lst becomes logo.png.
  ProgramRun r = run({listing});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, kBanner + kDone);
  EXPECT_EQ(readFile(folder_.file("logo.png")), expected);

  // The \"--\" ends the options, so what follows it is taken as an input file.
  r = run({"-o", folder_.file("named.png"), "--", listing});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(readFile(folder_.file("named.png")), expected);

  r = run({listing, "-o", "-"});
  EXPECT_EQ(r.status, 0);
  // Standard output must hold the picture's bytes and nothing else. The banner and the closing
  // message go to standard error, where they cannot damage the PNG.
  EXPECT_EQ(r.out, expected);
  EXPECT_EQ(r.err, kBanner + kDone);

  // Standard input, a listing and RIPscrip alike, goes to standard output by default.
  for (const std::string* piped : {&kLogoListing, &kLogoRip}) {
    r = run({"-"}, piped);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, expected);
  }

  // Here the value is joined to its option, as -o-, and the shape {2, true} means a picture of
  // 1280 by 960.
  r = run({"--scale", "2", "--aspect", "-o-", listing});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, expectedPng(kLogoListing, {2, true}));
}

TEST_F(Vexdraw, ABatchGoesOnPastABadFileAndSaysHowItWent) {
  const std::string rip = file("logo.rip", kLogoRip);
  const std::string listing = file("edited.lst", kLogoListing);
  const std::string missing = folder_.file("missing.rip");
  std::filesystem::create_directory(folder_.file("folder.rip"));
  // The slash at the end marks the name as a folder. The test does not create it, so the program
  // has to.
  const std::string out = folder_.file("pictures") + "/";

  // The two bad inputs stand between the two good ones, so edited.png can only appear if the run
  // goes on after a failure. A directory is used as well as a missing file because it exists and
  // still cannot be read as an input.
  const ProgramRun r = run({"-o", out, rip, missing, folder_.file("folder.rip"), listing});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  // The errors come in the order of the arguments and the count follows them. The closing message
  // is absent, since it is printed only when no input failed.
  EXPECT_EQ(r.err, kBanner + missing + ": cannot open it: No such file or directory.\r\n" +
                       folder_.file("folder.rip") + ": cannot open it: Is a directory.\r\n" +
                       "2 files drawn, 2 failed.\r\n");
  EXPECT_EQ(readFile(out + "logo.png"), expectedPng(kLogoRip));
  EXPECT_EQ(readFile(out + "edited.png"), expectedPng(kLogoListing));
  EXPECT_FALSE(std::filesystem::exists(out + "missing.png"));

  // Both pictures are already there from the run above and are replaced without complaint. Only a
  // picture written in the same run is protected.
  const ProgramRun good = run({"-o", out, rip, listing});
  EXPECT_EQ(good.status, 0);
  EXPECT_EQ(good.err, kBanner + "2 files drawn, 0 failed.\r\n" + kDone);
}

TEST_F(Vexdraw, NeverWritesAPictureOverItsInput) {
  // The input is already named .png, so putting .png in place of its extension gives the input's
  // own path. The program must refuse and leave the bytes as they were.
  const std::string input = file("screen.png", kLogoRip);
  const ProgramRun r = run({input});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(readFile(input), kLogoRip);
  EXPECT_EQ(r.err, kBanner + input + ": its picture would overwrite it.\r\n");
}

// Two inputs whose pictures would be one file, however its path is spelled:
// the second is refused, the first picture stays, the rest is drawn.
TEST_F(Vexdraw, NeverOverwritesAPictureWrittenInTheSameRun) {
  // Both folders must really exist, b also because the path b/../a used below is resolved through
  // it by the file system.
  std::filesystem::create_directory(folder_.file("a"));
  std::filesystem::create_directory(folder_.file("b"));
  const std::string first = file("a/x.rip", kLogoRip);
  // The content differs from the first input's, so the comparison of x.png below would notice if
  // this picture had replaced the first one.
  const std::string second = file("b/x.lst", "RIP.BAR (0,0,10,10)\r\n");
  const std::string other = file("b/y.lst", kLogoListing);
  const std::string out = folder_.file("pictures") + "/";

  ProgramRun r = run({"-o", out, first, second, other});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, kBanner + second + ": its picture would overwrite " + out +
                       "x.png, drawn from " + first + ".\r\n2 files drawn, 1 failed.\r\n");
  EXPECT_EQ(readFile(out + "x.png"), expectedPng(kLogoRip));
  EXPECT_EQ(readFile(out + "y.png"), expectedPng(kLogoListing));

  // Beside the inputs, with the folder spelled another way.
  file("a/x.lst", kLogoListing);
  // As text, b/../a/x.png and a/x.png differ, yet they are one file. Comparing the path strings
  // would miss the clash, and the message still has to show the path as the user spelled it.
  const std::string respelled = folder_.file("b/../a/x.lst");
  r = run({first, respelled});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, kBanner + respelled + ": its picture would overwrite " +
                       folder_.file("b/../a/x.png") + ", drawn from " + first +
                       ".\r\n1 file drawn, 1 failed.\r\n");
  EXPECT_EQ(readFile(folder_.file("a/x.png")), expectedPng(kLogoRip));
}

TEST_F(Vexdraw, WhichNamesTheListingLineThatLastDrewAPixel) {
  const std::string layers = file("layers.lst", kLayers);
  struct Case {
    std::string at;
    std::string answer;
  };
  for (const Case& c : {
           Case{"40,30", "line 2: RIP.FILLED.POLYGON (3,10,10,200,10,10,200)\r\n"},
           Case{"40,50", "line 4: RIP.LINE (10,50,300,50)\r\n"},
           Case{"350,150", "line 7: RIP.FILL (350,150,15)\r\n"},
           Case{"500,300", "(500,300): nothing drew this pixel\r\n"},
       }) {
    SCOPED_TRACE(c.at);
    const ProgramRun r = run({"--which", c.at, layers});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, c.answer);
    EXPECT_EQ(r.err, kBanner + kDone);
  }
  // Asking for a pixel replaces the picture, so none may appear beside the input.
  EXPECT_FALSE(std::filesystem::exists(folder_.file("layers.png")));

  // From a pipe, and for several files, each answer named.
  EXPECT_EQ(run({"--which=40,50", "-"}, &kLayers).out, "line 4: RIP.LINE (10,50,300,50)\r\n");
  // With more than one input each answer starts with the input's name, and standard input is
  // called \"-\".
  const ProgramRun both = run({"--which", "500,300", layers, "-"}, &kLayers);
  EXPECT_EQ(both.out, layers + ": (500,300): nothing drew this pixel\r\n" +
                          "-: (500,300): nothing drew this pixel\r\n");
}

// A listing as it is edited: blank lines, a translation, raw text and a
// command whose numbers stand on the next line.
const std::string kEdited =
    "RIP.FILL.STYLE (1,2)\r\n\r\nRIP.TRANSLATE (5,0)\r\nRIP.FILLED.POLYGON "
    "(3,10,10,200,10,10,200)\r\nRIP.TRANSOFF\r\n\r\nRIP.RAW Hello\\r\\n\r\nRIP.COLOR (14)\r\n"
    "RIP.LINE\r\n  (10,50,300,50)\r\n";

TEST_F(Vexdraw, WhichOnAListingNamesTheListingsOwnLine) {
  const std::string edited = file("edited.lst", kEdited);
  struct Case {
    std::string at;
    std::string answer;
  };
  for (const Case& c : {
           Case{"45,30", "line 4: RIP.FILLED.POLYGON (3,10,10,200,10,10,200)\r\n"},
           Case{"250,50", "line 9: RIP.LINE\r\n"},
       }) {
    SCOPED_TRACE(c.at);
    EXPECT_EQ(run({"--which", c.at, edited}).out, c.answer);
    // A pipe cannot be read a second time to find the line, so the same answer is required from
    // standard input.
    EXPECT_EQ(run({"--which", c.at, "-"}, &kEdited).out, c.answer);
  }
}

// The owner map in memory, as drawInputNumbered() numbers it.
std::string expectedOwners(const std::string& input) {
  auto scene = std::make_unique<draw::Scene>(testResources());
  MemorySource source(input);
  // drawInputNumbered() needs an open descriptor to write the numbered lines to. They are not
  // looked at here, so a temporary file takes them, and it disappears when the pointer closes it.
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> lines(std::tmpfile(), std::fclose);
  EXPECT_EQ(draw::drawInputNumbered(source, *scene, ::fileno(lines.get())), "");
  return draw::encodeOwnersPng(scene->canvas);
}

TEST_F(Vexdraw, OwnersWritesTheMapToAFileStandardOutputOrAFolder) {
  const std::string edited = file("edited.lst", kEdited);
  const std::string rip = file("logo.rip", kLogoRip);
  const std::string ownersOfEdited = expectedOwners(kEdited);
  ASSERT_TRUE(isPng(ownersOfEdited));

  ProgramRun r = run({"--owners", folder_.file("map.png"), edited});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, kBanner + kDone);
  EXPECT_EQ(readFile(folder_.file("map.png")), ownersOfEdited);
  // Asking for the owner map does not replace the picture, which is still written beside the
  // input.
  EXPECT_EQ(readFile(folder_.file("edited.png")), expectedPng(kEdited));

  // To standard output, with the picture named; with --which, which writes no picture.
  r = run({"--owners", "-", "-o", folder_.file("picture.png"), edited});
  // The map has standard output to itself, so the picture needs a file name of its own.
  EXPECT_EQ(r.out, ownersOfEdited);
  EXPECT_EQ(readFile(folder_.file("picture.png")), expectedPng(kEdited));
  r = run({"--owners", folder_.file("which.png"), "--which", "45,30", edited});
  EXPECT_EQ(r.out, "line 4: RIP.FILLED.POLYGON (3,10,10,200,10,10,200)\r\n");
  EXPECT_EQ(readFile(folder_.file("which.png")), ownersOfEdited);

  // A folder takes NAME.owners.png, so that it can hold the pictures too.
  const std::string out = folder_.file("drawn") + "/";
  r = run({"-o", out, "--owners", out, edited, rip});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(readFile(out + "edited.owners.png"), ownersOfEdited);
  // RIPscrip has no listing lines of its own, so its owners count the lines of the listing made
  // from it.
  EXPECT_EQ(readFile(out + "logo.owners.png"), expectedOwners(kLogoRip));
  EXPECT_EQ(readFile(out + "logo.png"), expectedPng(kLogoRip));

  // Never one file for both.
  r = run({"--owners", folder_.file("edited.png"), edited});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            kBanner + edited + ": its owner map and its picture would be the same file.\r\n");

  // Two inputs of one name: the second's map would overwrite the first's, so it is refused.
  std::filesystem::create_directory(folder_.file("again"));
  // The file has the first input's name but other content, so the last check would show if its map
  // had replaced the first one.
  const std::string again = file("again/logo.rip", kEdited);
  const std::string maps = folder_.file("maps") + "/";
  r = run({"--owners", maps, "-o", out, rip, again});
  EXPECT_EQ(r.status, 1);
  // The two pictures would clash as well, at logo.png in the other folder, but the one message
  // expected is about the map. The refused input counts as a single failure.
  EXPECT_EQ(r.err, kBanner + again + ": its owner map would overwrite " + maps +
                       "logo.owners.png, drawn from " + rip + ".\r\n1 file drawn, 1 failed.\r\n");
  EXPECT_EQ(readFile(maps + "logo.owners.png"), expectedOwners(kLogoRip));
}

}  // namespace
}  // namespace vex::test
