/*
 * Tests how an argument list becomes options, operands and an outcome, and the texts that go with
 * a syntax: help, banner, version and mistakes. Most tests share one small option table. parse()
 * builds an argv the way main() receives it, and summary() flattens a result into one string, so
 * that order, names and values are compared together.
 */
#include "vex/command_line.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "vex/program.hpp"

namespace vex {
namespace {

// A table with every kind of option a program of the project uses.
constexpr OptionSpec kOptions[] = {
    {"output", 'o', "OUT", "write to OUT"},
    {"scale", '\0', "N", "scale by N"},
    {"keep", 'k', "", "keep things"},
    {"aspect", '\0', "", "stretch"},
};
constexpr CommandLineSyntax kSyntax{"vexdemo", "FILE...", "Demonstrates.", kOptions};

// The result holds views into the strings of args, so args must outlive every use of it. The local
// argv holds only pointers and may go when the function returns.
ParsedCommandLine parse(const std::vector<std::string>& args) {
  // The program name takes slot 0, hence argc is args.size() + 1. The null at the end is not
  // counted, as in main().
  std::vector<const char*> argv{"vexdemo"};
  for (const std::string& arg : args)
    argv.push_back(arg.c_str());
  argv.push_back(nullptr);
  return parseCommandLine(kSyntax, static_cast<int>(args.size() + 1), argv.data());
}

// "name=value" for every option found, then "|" and the operands, each followed by ";".
std::string summary(const ParsedCommandLine& line) {
  // Options come first wherever they stood: "a.rip -o out.png b.rip" becomes
  // "output=out.png;|a.rip;b.rip;". An option without a value still shows its "=", as in "keep=;".
  std::string text;
  for (const FoundOption& option : line.options)
    text += std::string(option.longName) + "=" + std::string(option.value) + ";";
  text += "|";
  for (std::string_view operand : line.operands)
    text += std::string(operand) + ";";
  return text;
}

TEST(CommandLine, ReadsOptionsAndOperandsInEveryForm) {
  struct Case {
    std::vector<std::string> args;
    std::string expected;
  };
  // In a cluster, a letter that needs a value takes the rest of the word, or the next argument if
  // nothing is left: "-kkoy" is keep, keep, output=y, while "-ko x" is keep, output=x. A lone "-"
  // and an empty argument are operands. The first "--" is dropped and makes operands of all that
  // follows, a second "--" included.
  const Case cases[] = {
      {{}, "|"},
      {{"a.rip", "-o", "out.png", "b.rip"}, "output=out.png;|a.rip;b.rip;"},
      {{"-oout.png", "--output=x", "--output", "y"}, "output=out.png;output=x;output=y;|"},
      {{"--scale=2", "--scale", "3", "a"}, "scale=2;scale=3;|a;"},
      {{"--output=", "a"}, "output=;|a;"},
      {{"--output", "--aspect"}, "output=--aspect;|"},  // a needed value is taken as it stands
      {{"-ko", "x", "-kkoy"}, "keep=;output=x;keep=;keep=;output=y;|"},
      {{"a", "--aspect", "b", "-k"}, "aspect=;keep=;|a;b;"},
      {{"-", "-k"}, "keep=;|-;"},
      {{"", "-k"}, "keep=;|;"},
      {{"-k", "--", "-o", "--help", "-", "--"}, "keep=;|-o;--help;-;--;"},
  };
  for (const Case& c : cases) {
    const ParsedCommandLine line = parse(c.args);
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(line.outcome, ParsedCommandLine::Outcome::run) << line.offending;
    EXPECT_EQ(summary(line), c.expected);
  }
}

TEST(CommandLine, LooksUpTheLastValueOfAnOption) {
  const std::vector<std::string> args{"--scale=2", "-k", "--scale", "3", "--output="};
  const ParsedCommandLine line = parse(args);  // its views point into args
  // Scale is given as 2 and then as 3, and the later one wins.
  EXPECT_EQ(line.value("scale"), "3");
  // An option given with an empty value yields "", which differs from the nullopt of an option
  // that was not given.
  EXPECT_EQ(line.value("output"), "");
  EXPECT_EQ(line.value("aspect"), std::nullopt);
  EXPECT_TRUE(line.has("keep"));
  EXPECT_FALSE(line.has("aspect"));
}

TEST(CommandLine, StopsAtTheFirstStandardOptionOrMistake) {
  using Outcome = ParsedCommandLine::Outcome;
  // The offending text is the option alone, without its value or the rest of its cluster:
  // "--frob=1" gives "--frob" and "-kz" gives "-z". Order decides the outcome: "--help" before
  // "--frob" is help, the reverse is an unknown option.
  struct Case {
    std::vector<std::string> args;
    Outcome outcome;
    std::string offending;
  };
  const Case cases[] = {
      {{"a", "--help", "--frob"}, Outcome::help, ""},
      {{"-k", "--version", "--help"}, Outcome::version, ""},
      {{"--frob", "--help"}, Outcome::unknownOption, "--frob"},
      {{"--frob=1"}, Outcome::unknownOption, "--frob"},
      {{"-kz"}, Outcome::unknownOption, "-z"},
      {{"-h"}, Outcome::unknownOption, "-h"},
      {{"--out"}, Outcome::unknownOption, "--out"},  // no abbreviations
      {{"--o"}, Outcome::unknownOption, "--o"},      // a short name is not a long one
      {{"a", "-o"}, Outcome::missingValue, "-o"},
      {{"-ko"}, Outcome::missingValue, "-o"},
      {{"--scale"}, Outcome::missingValue, "--scale"},
      {{"--aspect=1"}, Outcome::needlessValue, "--aspect"},
      {{"--help=x"}, Outcome::needlessValue, "--help"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front());
    const ParsedCommandLine line = parse(c.args);
    EXPECT_EQ(line.outcome, c.outcome);
    EXPECT_EQ(line.offending, c.offending);
  }
}

TEST(CommandLine, HelpListsEveryOptionInOneAlignedColumn) {
  const std::string help = helpText(kSyntax);
  EXPECT_TRUE(help.starts_with("Usage: vexdemo [OPTION]... FILE...\nDemonstrates.\n")) << help;
  // The descriptions start after 20 columns, set by the longest entry: "  -o, --output=OUT" is 18
  // wide, plus two blanks. Options without a short name get blanks in its place.
  const std::string rows[] = {
      "  -o, --output=OUT  write to OUT\n", "      --scale=N     scale by N\n",
      "  -k, --keep        keep things\n", "      --aspect      stretch\n", "      --help        "};
  std::size_t from = 0;
  for (const std::string& row : rows) {
    const std::size_t at = help.find(row, from);
    ASSERT_NE(at, std::string::npos) << row << "in\n" << help;
    // Searching on from the end of the last match makes the order of the rows count, not just
    // their presence.
    from = at + row.size();
  }
  EXPECT_NE(help.find("      --version     ", from), std::string::npos) << help;
  EXPECT_TRUE(help.ends_with("\n"));
}

// The converters' banner byte for byte; another program changes only its last line.
TEST(CommandLine, BannerShowsFourLinesAndTheProgramsBuildNote) {
  const std::string title = "\r\n\xfe VEXPACK.EXE v" + versionNumber() + " by Quillfeather.\r\n";
  // The blank after \xfe also ends the hex escape; a letter such as F right behind it would be
  // read as another hex digit.
  const std::string notices =
      "\xfe Free software from Quillfeather, given as it is, without warranty.\r\n"
      "\xfe RIPscrip is a trademark of TeleGrafix Communications, Inc.\r\n";
  EXPECT_EQ(
      banner("VEXPACK.EXE"),
      title + notices + "\xfe Built for POSIX systems; the output uses DOS line ends.\r\n\r\n");
  EXPECT_EQ(banner("VEXPACK.EXE", "Draws."), title + notices + "\xfe Draws.\r\n\r\n");
}

TEST(CommandLine, VersionAndMistakesAreOneLineEach) {
  EXPECT_EQ(versionText(kSyntax), "vexdemo " + versionNumber() + "\n");
  EXPECT_NE(banner("X").find(" v" + versionNumber() + " "), std::string::npos);
  const std::pair<std::string, std::string_view> mistakes[] = {
      {"--frob", "'--frob'"}, {"-o", "'-o'"}, {"--aspect=1", "'--aspect'"}};
  for (const auto& [argument, named] : mistakes) {
    // The list passed to parse() is a temporary that lives to the end of this statement, so
    // mistakeText() must be called within it, while the views into the list still hold.
    const std::string text = mistakeText(kSyntax, parse({argument}));
    SCOPED_TRACE(text);
    EXPECT_TRUE(text.starts_with("vexdemo: ")) << text;
    EXPECT_NE(text.find(named), std::string::npos);
    EXPECT_NE(text.find("vexdemo --help"), std::string::npos);
    // The first line feed is also the last character, so the text is exactly one line.
    EXPECT_EQ(text.find('\n'), text.size() - 1);
  }
}

}  // namespace
}  // namespace vex
