// vex-keyword-table: prints the keyword/parameter table of the listing-format
// reference, or with --update FILE rewrites the generated part of FILE.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "keyword_table.hpp"

namespace {

// Both streams are binary, so that line ends outside the generated part come back unchanged.
int update(const char* path, const std::string& table) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  std::string document = content.str();
  const vex::docs::GeneratedPart part = vex::docs::findGeneratedPart(document);
  if (!in || !part.found) {
    std::cerr << path << ": no generated part between the keyword table markers\n";
    return 1;
  }
  document.replace(part.begin, part.end - part.begin, table);
  // Opening with trunc empties the file, so it waits until the markers are found and the whole new
  // document is in memory.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << document;
  return out ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // Every disagreement is printed, and one is enough to stop before the arguments are looked at,
  // so neither standard output nor FILE receives a table whose meanings do not fit the catalogue.
  const std::vector<std::string> problems = vex::docs::meaningProblems();
  for (const std::string& problem : problems)
    std::cerr << problem << '\n';
  if (!problems.empty()) return 1;

  const std::string table = vex::docs::keywordTable();
  if (argc == 3 && std::string(argv[1]) == "--update") return update(argv[2], table);
  if (argc != 1) {
    std::cerr << "usage: vex-keyword-table [--update FILE]\n";
    return 2;
  }
  std::cout << table;
  return std::cout ? 0 : 1;
}
