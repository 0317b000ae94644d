/*
 * Matches the words of argv against the program's option table and two built-in entries, then
 * words the reply when the program should not simply run. One ParsedCommandLine carries the state:
 * the parse appends options and operands to it, and the first help, version or mistake sets its
 * outcome and returns it at once. Arguments after that point stay unread, so a program needs
 * answerStandardOptions to come back empty before it relies on the options. That call turns the
 * outcome into text on a file descriptor and an exit status.
 */
#include "vex/command_line.hpp"

#include <unistd.h>

#include <algorithm>

#include "vex/program.hpp"

namespace vex {

namespace {

constexpr std::string_view kHelpName = "help";
constexpr std::string_view kVersionName = "version";

// Every program knows these; they close the option list of the help.
constexpr OptionSpec kStandardOptions[] = {
    {kHelpName, '\0', "", "show this help and end"},
    {kVersionName, '\0', "", "show the program's name and version and end"},
};

// The program's own table is searched before the standard one, so its entry wins when both match.
// The pointer leads into the table itself, since a span owns no elements, and outlives the loop's
// span copies.
template <typename Matches>
const OptionSpec* findOption(const CommandLineSyntax& syntax, Matches matches) {
  for (const std::span<const OptionSpec> table :
       {syntax.options, std::span<const OptionSpec>(kStandardOptions)}) {
    const auto found = std::find_if(table.begin(), table.end(), matches);
    if (found != table.end()) return &*found;
  }
  return nullptr;
}

// An empty valueName is what makes an option a flag, for the parser and the help column alike.
bool takesValue(const OptionSpec& wanted) {
  return !wanted.valueName.empty();
}

// Records one recognised option; false when the parse must stop there.
bool record(ParsedCommandLine& line, const OptionSpec& wanted, std::string_view value) {
  // The test is on the name, not on which table the entry came from, so a program's own entry
  // called "help" also ends the parse.
  if (wanted.longName == kHelpName || wanted.longName == kVersionName) {
    line.outcome = wanted.longName == kHelpName ? ParsedCommandLine::Outcome::help
                                                : ParsedCommandLine::Outcome::version;
    return false;
  }
  line.options.push_back({wanted.longName, value});
  return true;
}

ParsedCommandLine fail(ParsedCommandLine line, ParsedCommandLine::Outcome outcome,
                       std::string offending) {
  line.outcome = outcome;
  line.offending = std::move(offending);
  return line;
}

// The help's left column: "-o, --output=OUT" or "    --aspect".
std::string optionColumn(const OptionSpec& wanted) {
  // Four blanks take the room of "-o, ", which keeps the long names aligned.
  std::string column =
      wanted.shortName != '\0' ? std::string{'-', wanted.shortName, ',', ' '} : "    ";
  column += "--";
  column += wanted.longName;
  if (takesValue(wanted)) {
    column += '=';
    column += wanted.valueName;
  }
  return column;
}

}  // namespace

bool ParsedCommandLine::has(std::string_view longName) const {
  return std::any_of(options.begin(), options.end(),
                     [&](const FoundOption& option) { return option.longName == longName; });
}

std::optional<std::string_view> ParsedCommandLine::value(std::string_view longName) const {
  // Repeats all stay in the list; searching from the back finds the latest. A flag that was given
  // yields an empty view, not nullopt.
  const auto last = std::find_if(options.rbegin(), options.rend(), [&](const FoundOption& option) {
    return option.longName == longName;
  });
  if (last == options.rend()) return std::nullopt;
  return last->value;
}

ParsedCommandLine parseCommandLine(const CommandLineSyntax& syntax, int argc,
                                   const char* const* argv) {
  using Outcome = ParsedCommandLine::Outcome;
  ParsedCommandLine line;
  bool optionsEnded = false;
  for (int index = 1; index < argc; ++index) {
    const std::string_view argument = argv[index];
    // The size test lets "-" and an empty argument through as operands, and it must precede the
    // look at argument[0].
    if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
      line.operands.push_back(argument);
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    // The value of an option that takes one and was not given it attached.
    const auto nextArgument = [&]() -> std::optional<std::string_view> {
      if (index + 1 >= argc) return std::nullopt;
      // Moving the outer loop's index consumes the argument, so it is not parsed again. It is
      // taken whatever it looks like: "--output --help" gives output the value "--help".
      return std::string_view(argv[++index]);
    };

    if (argument.starts_with("--")) {
      const std::string_view body = argument.substr(2);
      const std::size_t equals = body.find('=');
      // Without "=", equals is npos and substr yields the whole body.
      const std::string_view name = body.substr(0, equals);
      const std::string typed = "--" + std::string(name);
      const OptionSpec* wanted =
          findOption(syntax, [&](const OptionSpec& option) { return option.longName == name; });
      if (wanted == nullptr) return fail(std::move(line), Outcome::unknownOption, typed);
      std::optional<std::string_view> value;
      // Only the first "=" splits, so "--output=a=b" gives "a=b". "--output=" gives an empty
      // value, which still counts as given.
      if (equals != std::string_view::npos) value = body.substr(equals + 1);
      if (!takesValue(*wanted) && value)
        return fail(std::move(line), Outcome::needlessValue, typed);
      if (takesValue(*wanted) && !value) value = nextArgument();
      if (takesValue(*wanted) && !value) return fail(std::move(line), Outcome::missingValue, typed);
      if (!record(line, *wanted, value.value_or(""))) return line;
      continue;
    }

    // One short option or a cluster of them; a value takes the rest of the argument.
    for (std::size_t at = 1; at < argument.size(); ++at) {
      const char letter = argument[at];
      const std::string typed{'-', letter};
      // An entry with no short form holds '\0', which no letter of an argv string can equal.
      const OptionSpec* wanted =
          findOption(syntax, [&](const OptionSpec& option) { return option.shortName == letter; });
      if (wanted == nullptr) return fail(std::move(line), Outcome::unknownOption, typed);
      if (!takesValue(*wanted)) {
        if (!record(line, *wanted, "")) return line;
        continue;
      }
      std::optional<std::string_view> value;
      if (at + 1 < argument.size()) {
        // With a flag -k and a valued -o, "-kofile" records k, then o with "file". An equals sign
        // is kept: "-o=x" gives "=x".
        value = argument.substr(at + 1);
      } else {
        value = nextArgument();
      }
      if (!value) return fail(std::move(line), Outcome::missingValue, typed);
      if (!record(line, *wanted, *value)) return line;
      // The value used up the rest of the argument; going on would read its letters as options.
      break;
    }
  }
  return line;
}

std::string helpText(const CommandLineSyntax& syntax) {
  std::string text = "Usage: ";
  text += syntax.programName;
  text += " [OPTION]... ";
  text += syntax.operands;
  text += '\n';
  text += syntax.summary;
  if (!syntax.summary.ends_with('\n')) text += '\n';
  text += "\nOptions:\n";

  // A first pass finds the widest column: "-o, --output=OUT" is 16 characters, so "    --aspect"
  // with 12 gets 4 blanks of padding.
  std::size_t width = 0;
  for (const std::span<const OptionSpec> table :
       {syntax.options, std::span<const OptionSpec>(kStandardOptions)}) {
    for (const OptionSpec& wanted : table)
      width = std::max(width, optionColumn(wanted).size());
  }
  for (const std::span<const OptionSpec> table :
       {syntax.options, std::span<const OptionSpec>(kStandardOptions)}) {
    for (const OptionSpec& wanted : table) {
      std::string column = optionColumn(wanted);
      column.resize(width, ' ');
      text += "  " + column + "  ";
      text += wanted.help;
      text += '\n';
    }
  }
  return text;
}

std::string versionText(const CommandLineSyntax& syntax) {
  return std::string(syntax.programName) + ' ' + versionNumber() + '\n';
}

std::string mistakeText(const CommandLineSyntax& syntax, std::string_view what) {
  std::string text(syntax.programName);
  text += ": ";
  text += what;
  text += "; try '";
  text += syntax.programName;
  text += " --help'.\n";
  return text;
}

std::string mistakeText(const CommandLineSyntax& syntax, const ParsedCommandLine& line) {
  using Outcome = ParsedCommandLine::Outcome;
  switch (line.outcome) {
    case Outcome::unknownOption:
      return mistakeText(syntax, "unknown option '" + line.offending + "'");
    case Outcome::missingValue:
      return mistakeText(syntax, "option '" + line.offending + "' needs a value");
    case Outcome::needlessValue:
      return mistakeText(syntax, "option '" + line.offending + "' takes no value");
    // Covers the outcomes that are no mistake; answerStandardOptions handles those before it asks
    // for this text.
    default:
      return mistakeText(syntax, "command line not understood");
  }
}

std::optional<int> answerStandardOptions(const CommandLineSyntax& syntax,
                                         const ParsedCommandLine& line) {
  using Outcome = ParsedCommandLine::Outcome;
  switch (line.outcome) {
    case Outcome::run:
      // Empty means go on, while 0 is a real exit status, so callers must test for presence, not
      // for the number.
      return std::nullopt;
    case Outcome::help:
      writeAll(STDOUT_FILENO, helpText(syntax));
      return 0;
    case Outcome::version:
      writeAll(STDOUT_FILENO, versionText(syntax));
      return 0;
    // A new Outcome without its own case would land here and end the program with status 1.
    default:
      writeAll(STDERR_FILENO, mistakeText(syntax, line));
      return 1;
  }
}

}  // namespace vex
