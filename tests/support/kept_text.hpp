// The text of a RIPscrip file read the plain way, byte by byte, and the text
// that vexlist -k's RIP.RAW lines carry: the two must be the same.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "vex/catalogue.hpp"
#include "vex/raw_text.hpp"

namespace vex::test {

// The runs of bytes outside RIP lines, read the plain way, byte by byte: a RIP
// line begins with "!|" at the start of a line (after a line feed or a CR), or
// with ^A| or ^B| anywhere, and runs to a line feed with no backslash before
// it (or before its CR); a "!" alone on its line is an empty RIP line. An
// escaped backslash ("\\") before a line end is taken for a continuation here.
inline std::vector<std::string> textRunsOf(std::string_view rip) {
  std::vector<std::string> runs(1);
  bool lineStart = true;
  std::size_t i = 0;
  const auto at = [&](std::size_t k) { return k < rip.size() ? rip[k] : '\0'; };
  while (i < rip.size()) {
    const bool bangLine = lineStart && rip[i] == '!';
    const bool emptyRipLine =
        bangLine && (i + 1 == rip.size() || at(i + 1) == '\n' || rip.substr(i + 1, 2) == "\r\n");
    const bool ripLine = (bangLine && at(i + 1) == '|') ||
                         ((rip[i] == '\x01' || rip[i] == '\x02') && at(i + 1) == '|');
    if (ripLine || emptyRipLine) {
      if (!runs.back().empty()) runs.emplace_back();
      // To the line feed that ends the RIP line.
      for (++i; i < rip.size(); ++i) {
        if (rip[i] != '\n') continue;
        const bool continued =
            (i >= 1 && rip[i - 1] == '\\') || (i >= 2 && rip[i - 1] == '\r' && rip[i - 2] == '\\');
        if (!continued) break;
      }
      ++i;
      lineStart = true;
      continue;
    }
    runs.back() += rip[i];
    lineStart = rip[i] == '\n' || rip[i] == '\r';
    ++i;
  }
  if (runs.back().empty()) runs.pop_back();
  return runs;
}

// The bytes the RIP.RAW lines of a listing carry, one after the other.
inline std::string keptText(std::string_view listing) {
  std::string text;
  while (!listing.empty()) {
    const std::string_view line = listing.substr(0, listing.find("\r\n"));
    if (line.starts_with(kRawKeyword) && line.size() > kRawKeyword.size())
      text += unescapeRaw(line.substr(kRawKeyword.size() + 1));
    listing.remove_prefix(line.size() + 2);
  }
  return text;
}

}  // namespace vex::test
