/*
 * Builds the markdown tables of the listing reference from the command catalogue and the written
 * meanings, and finds where the two disagree. Both jobs rest on nameItems, which walks a command's
 * layout, gives each listing item the next name and notes mismatches on the way. The checks pass
 * those notes on, while keywordTable uses the items alone, so its caller runs meaningProblems
 * first. The translation keywords have no catalogue row, and a null command pointer stands for
 * that in the cell builders.
 */
#include "keyword_table.hpp"

#include <algorithm>
#include <map>

#include "vex/catalogue.hpp"

namespace vex::docs {

namespace {

// A point list is always named this way: its points form one item of the listing line.
constexpr std::string_view kPointNames = "x1,y1,...,xn,yn";

// The name is a view into the characters of the meanings, not a copy, so an item must not outlive
// them.
struct Item {
  std::string_view name;
  bool moved;      // an x or y coordinate: RIP.TRANSLATE adds its offset
  bool character;  // vexlist shows the character found, vexpack reads a number there
};

// The listing items of one command, named from its meanings, as the catalogue lays them out.
struct Row {
  std::vector<Item> items;
  std::vector<std::string> problems;
};

// Each pass takes the text before the first comma, then drops it with its comma: "x0,y0" gives
// "x0", then "y0" ends the loop because no comma is left. An empty input still yields one empty
// name, which nameItems reports.
std::vector<std::string_view> splitNames(std::string_view names) {
  std::vector<std::string_view> parts;
  if (names == kPointNames) return {names};
  for (;;) {
    const std::size_t comma = names.find(',');
    parts.push_back(names.substr(0, comma));
    if (comma == std::string_view::npos) return parts;
    names.remove_prefix(comma + 1);
  }
}

// Digits after the axis letter are optional, since all_of holds for an empty range: "x" and "x12"
// pass for axis x, "xn" and "dx" do not.
bool namedAsCoordinate(std::string_view name, char axis) {
  return !name.empty() && name[0] == axis &&
         std::all_of(name.begin() + 1, name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

Row nameItems(const RipCommand& command, const CommandMeaning& meaning) {
  Row row;
  std::vector<std::string_view> names;
  for (const ParamMeaning& param : meaning.params) {
    for (std::string_view name : splitNames(param.names))
      names.push_back(name);
  }
  auto problem = [&](std::string text) {
    row.problems.push_back(std::string(command.keyword) + ": " + text);
  };

  std::size_t next = 0;
  auto add = [&](Role role, bool character) {
    // When the names run out, the item gets an empty name and next stays put, so the layout is
    // still walked to its end and the message below can give the full item count.
    const std::string_view name = next < names.size() ? names[next++] : "";
    row.items.push_back({name, role != Role::none, character});
    if (name.empty() || name == kPointNames) return;
    const bool wantsX = role == Role::x, wantsY = role == Role::y;
    if (namedAsCoordinate(name, 'x') != wantsX || namedAsCoordinate(name, 'y') != wantsY)
      problem(
          "parameter \"" + std::string(name) + "\" is named " +
          (wantsX || wantsY ? "like no coordinate but is one" : "like a coordinate but is none"));
  };
  for (std::size_t i = 0; i < command.fieldCount(); ++i) {
    const ParamField field = command.field(i);
    switch (field.kind) {
      case FieldKind::m2:
        add(field.role, false);
        break;
      case FieldKind::m1c:
        add(Role::none, true);
        break;
      case FieldKind::c2:
        // Carried as one number by vexpack, shown as two characters by vexlist.
        add(Role::none, true);
        add(Role::none, true);
        break;
      case FieldKind::t5:
        add(Role::none, true);
        break;
      case FieldKind::points:
        add(Role::none, false);  // the count
        add(Role::x, false);     // every point, moved as a whole
        // The check in add skips the one correct name and would accept a plain "x1" here, so the
        // exact name is demanded separately.
        if (row.items.back().name != kPointNames)
          problem("a point list's points are named " + std::string(kPointNames));
        break;
    }
  }
  // Too many names leave next short of names.size(); too few leave items with empty names. With
  // three items and two names, next stops at 2, equal to names.size(), and only the empty third
  // item shows the gap.
  if (names.size() != next || std::any_of(row.items.begin(), row.items.end(),
                                          [](const Item& item) { return item.name.empty(); }))
    problem("the meanings name " + std::to_string(names.size()) +
            " parameters, the catalogue lays out " + std::to_string(row.items.size()));
  // The two sides are equal in just the two bad cases: a tail whose meaning is empty, or no tail
  // and a meaning given.
  if (command.textTail == meaning.text.empty())
    problem(command.textTail ? "the text tail has no meaning"
                             : "a meaning is given for a text tail it does not have");
  return row;
}

// The pseudo-commands take their items from the meanings alone: they have no layout.
Row namePseudoItems(const CommandMeaning& meaning) {
  Row row;
  for (const ParamMeaning& param : meaning.params) {
    for (std::string_view name : splitNames(param.names))
      row.items.push_back({name, false, false});
  }
  return row;
}

bool isPseudo(std::string_view keyword) {
  return keyword == kTranslateKeyword || keyword == kTransoffKeyword;
}

std::string codeCell(const RipCommand* command) {
  if (command == nullptr) return "none";
  std::string cell = "`\\|";  // a bar inside a table cell is escaped even in code
  for (char c : command->code) {
    if (c == kEsc) return cell + "` ESC";
    cell += c;
  }
  return cell + "`";
}

// With items a and b, a bare row gives KEYWORD a,b and a bracketed one KEYWORD (a,b). A comma the
// row writes and the word for its text tail follow, as in KEYWORD (a,b),text. A tail without items
// gets a blank instead, or it would run into the keyword.
std::string listingLine(const RipCommand* command, const CommandMeaning& meaning,
                        const std::vector<Item>& items) {
  std::string line(meaning.keyword);
  const bool bare = command != nullptr && command->form == ListingForm::bareComma;
  if (!items.empty()) {
    line += bare ? " " : " (";
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (i != 0) line += ',';
      line += items[i].name;
    }
    if (!bare) line += ')';
    if (command != nullptr && command->writesComma()) line += ',';
  } else if (command != nullptr && command->textTail) {
    line += ' ';
  }
  if (command != nullptr && command->textTail) line += "text";
  return "`" + line + "`";
}

std::string meaningCell(const CommandMeaning& meaning) {
  std::string cell(meaning.summary);
  for (const ParamMeaning& param : meaning.params) {
    cell += " `";
    cell += param.names;
    cell += "`: ";
    cell += param.meaning;
    cell += '.';
  }
  if (!meaning.text.empty()) {
    cell += " `text`: ";
    cell += meaning.text;
    cell += '.';
  }
  return cell;
}

// The wanted names share one code span, parted by blanks: the first name opens it and the return
// closes it.
std::string namesCell(const std::vector<Item>& items, bool (*wanted)(const Item&)) {
  std::string cell;
  for (const Item& item : items) {
    if (!wanted(item)) continue;
    cell += cell.empty() ? "`" : " ";
    cell += item.name;
  }
  return cell.empty() ? "none" : cell + "`";
}

}  // namespace

std::vector<std::string> commandProblems(const CommandMeaning& meaning) {
  std::vector<std::string> problems;
  auto problem = [&](std::string_view text) {
    problems.push_back(std::string(meaning.keyword) + ": " + std::string(text));
  };
  std::vector<std::string_view> texts{meaning.summary, meaning.text};
  for (const ParamMeaning& param : meaning.params)
    texts.push_back(param.meaning);
  for (std::string_view text : texts) {
    if (text.find('|') != std::string_view::npos) problem("a \"|\" would break the table");
  }
  if (meaning.summary.empty()) problem("no summary");
  if (const RipCommand* command = findKeyword(meaning.keyword)) {
    const Row row = nameItems(*command, meaning);
    problems.insert(problems.end(), row.problems.begin(), row.problems.end());
  } else if (isPseudo(meaning.keyword)) {
    // RIP.TRANSLATE reads "(dx,dy)"; RIP.TRANSOFF stands alone.
    const std::size_t wanted = meaning.keyword == kTranslateKeyword ? 2 : 0;
    if (namePseudoItems(meaning).items.size() != wanted)
      problem("takes " + std::to_string(wanted) + " parameters");
  } else {
    problem("no such keyword");
  }
  return problems;
}

std::vector<std::string> meaningProblems() {
  std::vector<std::string> problems;
  std::map<std::string_view, int> seen;
  for (const Topic& topic : commandTopics()) {
    for (const CommandMeaning& meaning : topic.commands) {
      ++seen[meaning.keyword];
      const std::vector<std::string> found = commandProblems(meaning);
      problems.insert(problems.end(), found.begin(), found.end());
    }
  }
  auto expectOnce = [&](std::string_view keyword) {
    const int count = seen.count(keyword) != 0 ? seen[keyword] : 0;
    if (count != 1)
      problems.push_back(std::string(keyword) + ": described " + std::to_string(count) +
                         " times instead of once");
  };
  // Keywords are expected from the catalogue's side, so one that no topic describes is caught with
  // a count of 0. One that only the topics know has already been reported by commandProblems.
  for (const RipCommand& command : kCatalogue)
    expectOnce(command.keyword);
  expectOnce(kTranslateKeyword);
  expectOnce(kTransoffKeyword);
  return problems;
}

std::string keywordTable() {
  std::string table;
  for (const Topic& topic : commandTopics()) {
    table += "### ";
    table += topic.title;
    table +=
        "\n\n"
        "| Listing line | Code | What it does; each parameter in order | Moved by RIP.TRANSLATE "
        "| Shown as characters |\n"
        "|---|---|---|---|---|\n";
    for (const CommandMeaning& meaning : topic.commands) {
      const RipCommand* command = findKeyword(meaning.keyword);
      // A misspelt keyword would also give a null command and be laid out like a translation
      // keyword, another reason to run the checks first.
      const Row row = command != nullptr ? nameItems(*command, meaning) : namePseudoItems(meaning);
      table += "| " + listingLine(command, meaning, row.items) + " | " + codeCell(command) + " | " +
               meaningCell(meaning) + " | " +
               namesCell(row.items, [](const Item& item) { return item.moved; }) + " | " +
               namesCell(row.items, [](const Item& item) { return item.character; }) + " |\n";
    }
    table += '\n';
  }
  return table;
}

// The begin marker's whole line is stepped over, so replacing the range keeps both markers and a
// later run finds them again. The end marker is sought only after that line, so one standing
// earlier does not count. With the markers on adjacent lines begin equals end: an empty part,
// still found, into which a table can be inserted.
GeneratedPart findGeneratedPart(std::string_view document) {
  GeneratedPart part;
  const std::size_t marker = document.find(kTableBegin);
  if (marker == std::string_view::npos) return part;
  const std::size_t lineEnd = document.find('\n', marker);
  if (lineEnd == std::string_view::npos) return part;
  const std::size_t end = document.find(kTableEnd, lineEnd + 1);
  if (end == std::string_view::npos) return part;
  part.found = true;
  part.begin = lineEnd + 1;
  part.end = end;
  return part;
}

}  // namespace vex::docs
