// The keyword/parameter table of docs/listing-format.md, built from the
// command catalogue and the parameter meanings kept beside it, so that the
// reference cannot drift from what the programs do.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vex::docs {

// One or more consecutive listing items and what they mean. Names are joined
// by commas ("x0,y0"); an x or y screen coordinate is named "x" or "y",
// optionally followed by digits, and no other item is.
struct ParamMeaning {
  std::string_view names;
  std::string_view meaning;
};

struct CommandMeaning {
  std::string_view keyword;
  std::string_view summary;          // what the command does, one sentence
  std::vector<ParamMeaning> params;  // in listing order; a point list takes two
  std::string_view text = {};        // what the text tail holds, for commands that have one
};

struct Topic {
  std::string_view title;
  std::vector<CommandMeaning> commands;
};

// The meanings, grouped by topic: every catalogue keyword and both
// translation keywords appear exactly once.
const std::vector<Topic>& commandTopics();

// Places where the meanings and the catalogue disagree (a keyword missing or
// twice, a parameter too many or too few, a coordinate named like an ordinary
// value or the reverse); empty when they agree.
std::vector<std::string> meaningProblems();

// The same checks for one command's meanings against its catalogue row.
std::vector<std::string> commandProblems(const CommandMeaning& meaning);

// The generated part of the reference: one markdown table per topic.
std::string keywordTable();

// The markers around the generated part of the reference.
inline constexpr std::string_view kTableBegin =
    "<!-- BEGIN keyword table: generated from the catalogue by vex-keyword-table; "
    "do not edit by hand -->";
inline constexpr std::string_view kTableEnd = "<!-- END keyword table -->";

// Where the generated part of a document lies; found is false when a marker is missing.
struct GeneratedPart {
  bool found = false;
  std::size_t begin = 0;  // first byte after the begin marker's line
  std::size_t end = 0;    // first byte of the end marker
};
GeneratedPart findGeneratedPart(std::string_view document);

}  // namespace vex::docs
