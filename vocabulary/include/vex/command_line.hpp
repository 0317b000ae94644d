// Command-line manners shared by every program of the project: an option
// table in, the options found and the operands out, and one way of answering
// --help, --version and a wrong option.
//
// Accepted forms: "--name", "--name value", "--name=value", "-x", "-x value",
// "-xvalue" and clusters of short flags ("-ab"). Options may come anywhere
// before "--"; "--" ends them; "-" alone is an operand (standard input by
// convention). --help and --version are always known and need no table entry.
//
// A program's main:
//
//   static constexpr vex::OptionSpec kOptions[] = {
//       {"output", 'o', "OUT", "write the picture to OUT"},
//       {"aspect", '\0', "", "stretch to a 4:3 screen"},
//   };
//   static constexpr vex::CommandLineSyntax kSyntax{
//       "vexdraw", "FILE...", "Draws RIPscrip screens as pictures.", kOptions};
//   const vex::ParsedCommandLine line = vex::parseCommandLine(kSyntax, argc, argv);
//   if (const auto status = vex::answerStandardOptions(kSyntax, line)) return *status;
//   ... line.value("output"), line.has("aspect"), line.operands ...
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vex {

struct OptionSpec {
  std::string_view longName;   // without the dashes: "keep-text"
  char shortName;              // 'k', or '\0' when the option has no short form
  std::string_view valueName;  // shown in the help, "N"; empty for a flag
  std::string_view help;       // one line for --help
};

struct CommandLineSyntax {
  std::string_view programName;  // "vexlist": shown by --version and in every message
  std::string_view operands;     // for the usage line: "FILE" or "FILE..."
  std::string_view summary;      // what the program does; may hold several lines
  std::span<const OptionSpec> options;
};

struct FoundOption {
  std::string_view longName;  // the table's long name, whichever form was typed
  std::string_view value;     // empty for a flag
};

struct ParsedCommandLine {
  enum class Outcome {
    run,            // nothing stands in the way of the program's work
    help,           // --help was given
    version,        // --version was given
    unknownOption,  // `offending` names an option that is not in the table
    missingValue,   // `offending` needs a value and the command line ended
    needlessValue,  // `offending` is a flag given "=value"
  };
  Outcome outcome = Outcome::run;
  std::string offending;                   // the option at fault: "--frob", "-z"
  std::vector<FoundOption> options;        // in command-line order
  std::vector<std::string_view> operands;  // in command-line order; "-" as it stands

  bool has(std::string_view longName) const;
  // The value of the last occurrence of the option; nullopt when it is absent.
  std::optional<std::string_view> value(std::string_view longName) const;
};

// Reads argv[1..argc). The parse stops at the first --help, --version or
// wrong option, which decides the outcome. The views point into argv.
ParsedCommandLine parseCommandLine(const CommandLineSyntax& syntax, int argc,
                                   const char* const* argv);

// The texts of the standard answers, each ending with a line feed.
std::string helpText(const CommandLineSyntax& syntax);     // usage, summary, option table
std::string versionText(const CommandLineSyntax& syntax);  // "vexlist 1.10"
std::string mistakeText(const CommandLineSyntax& syntax,   // one line naming `offending`
                        const ParsedCommandLine& line);    // and pointing at --help
// The same line for a mistake a program finds itself, such as a bad value.
std::string mistakeText(const CommandLineSyntax& syntax, std::string_view what);

// Answers everything but Outcome::run: help and version on standard output
// with status 0, a mistake on standard error with status 1. Returns the exit
// status, or nullopt when the program should go on with its work.
std::optional<int> answerStandardOptions(const CommandLineSyntax& syntax,
                                         const ParsedCommandLine& line);

}  // namespace vex
