/*
 * Draws a screen and works out which bytes or lines of the source stand behind each line of its
 * listing. drawListingTraced packs a listing in memory and then draws the packed bytes, with one
 * EntryLog on each pass. A played line is traced by searching the second log and then the first.
 * drawRipCountingBytes starts from RIPscrip, so it needs the drawing pass and one log only. The
 * remaining helpers turn byte offsets into lines and words.
 */
#include "vex/draw/traced_drawing.hpp"

#include <algorithm>
#include <cctype>

#include "vex/catalogue.hpp"
#include "vex/draw/player.hpp"
#include "vex/encoder.hpp"

namespace vex::draw {

namespace {

struct Entry {
  std::uint64_t input;
  std::uint64_t output;
  bool recognised;
};

class EntryLog final : public EntryTrace {
 public:
  std::vector<Entry> entries;

  void entry(std::uint64_t inputOffset, std::uint64_t outputOffset, bool recognised) override {
    entries.push_back({inputOffset, outputOffset, recognised});
  }

  // The input offset of the last entry that began at or before output byte `at`.
  std::uint64_t inputBehind(std::uint64_t at) const {
    // The binary search needs entries in rising order of output, the order in which they were
    // logged. With outputs 0, 5 and 9, byte 7 stops at 9, and the entry before it, 5, is the
    // answer.
    const auto after = std::upper_bound(
        entries.begin(), entries.end(), at,
        [](std::uint64_t offset, const Entry& entry) { return offset < entry.output; });
    return after == entries.begin() ? 0 : std::prev(after)->input;
  }
};

// Where each line of a text begins.
std::vector<std::uint64_t> lineStarts(std::string_view text) {
  std::vector<std::uint64_t> starts{0};
  for (std::size_t at = text.find('\n'); at != std::string_view::npos;
       at = text.find('\n', at + 1)) {
    // A newline at the very end opens no further line: "a\nb\n" gives starts 0 and 2. An empty
    // text still gives the single start 0.
    if (at + 1 < text.size()) starts.push_back(at + 1);
  }
  return starts;
}

// The line (from 1) that holds byte `offset`.
std::uint32_t lineOf(const std::vector<std::uint64_t>& starts, std::uint64_t offset) {
  return static_cast<std::uint32_t>(std::upper_bound(starts.begin(), starts.end(), offset) -
                                    starts.begin());
}

bool isBlank(char byte) {
  return byte == ' ' || byte == '\t' || byte == '\r' || byte == '\n' || byte == '\v' ||
         byte == '\f';
}

std::string upperCase(std::string_view word) {
  std::string upper(word);
  // The cast to unsigned char matters because toupper is undefined for negative values other than
  // EOF.
  for (char& byte : upper)
    byte = static_cast<char>(std::toupper(static_cast<unsigned char>(byte)));
  return upper;
}

bool isListingKeyword(std::string_view word) {
  return findKeyword(word) != nullptr || word == kTranslateKeyword || word == kTransoffKeyword ||
         word == kRawKeyword || word == kUnknownKeyword;
}

// Cases run from the particular to the general, and followsOnItsLine only chooses between the last
// two wordings.
std::string reasonFor(std::string_view word, bool followsOnItsLine) {
  std::string reason;
  const auto quoted = [&reason, word] {
    reason.push_back('"');
    reason.append(word);
    reason.push_back('"');
  };
  if (isListingKeyword(upperCase(word))) {
    quoted();
    reason.append(" is a keyword only in capitals; vexpack copies it into the screen as it stands");
    return reason;
  }
  const std::size_t paren = word.find('(');
  if (paren != std::string_view::npos && paren > 0 && isListingKeyword(word.substr(0, paren))) {
    reason.append("a keyword needs a blank before its \"(\"; glued together, vexpack copies ");
    quoted();
    reason.append(" into the screen as it stands");
    return reason;
  }
  quoted();
  reason.append(followsOnItsLine
                    ? " is left over: the command before it did not take it, so "
                      "vexpack copies it into the screen as it stands"
                    : " is not a keyword; vexpack copies it into the screen as it stands");
  return reason;
}

std::vector<CopiedWord> copiedWords(std::string_view listing, const EntryLog& packing,
                                    const std::vector<std::uint64_t>& starts) {
  std::vector<CopiedWord> words;
  // No line is numbered 0, so the first entry never counts as following another on its line.
  std::uint32_t lineOfLastEntry = 0;
  for (const Entry& entry : packing.entries) {
    const std::uint32_t line = lineOf(starts, entry.input);
    // An entry at the very end of the listing has no word to show.
    if (!entry.recognised && entry.input < listing.size()) {
      const auto begin = static_cast<std::size_t>(entry.input);
      std::size_t end = begin;
      while (end < listing.size() && !isBlank(listing[end]))
        ++end;
      const std::string_view word = listing.substr(begin, end - begin);
      // The column is counted in bytes from 0, from the start of the word's line.
      words.push_back({line, static_cast<std::uint32_t>(entry.input - starts[line - 1]),
                       std::string(word), reasonFor(word, line == lineOfLastEntry)});
    }
    lineOfLastEntry = line;
  }
  return words;
}

// The packed size once each line is packed: a line ends where the packing
// of a later line begins.
std::vector<std::uint64_t> packedThrough(const EntryLog& packing,
                                         const std::vector<std::uint64_t>& starts,
                                         std::uint64_t packedSize) {
  std::vector<std::uint64_t> through;
  through.reserve(starts.size());
  for (const Entry& entry : packing.entries) {
    const std::uint32_t line = lineOf(starts, entry.input);
    while (through.size() + 1 < line)
      through.push_back(entry.output);
  }
  // The last line with an entry, and those after it, end with the whole packing.
  through.resize(starts.size(), packedSize);
  return through;
}

}  // namespace

TracedDrawing drawListingTraced(std::string_view listing, Scene& scene) {
  TracedDrawing drawing;
  EntryLog packing;
  {
    MemorySource source(listing);
    StringSink rip;
    encodeListingTraced(source, rip, packing);
    drawing.packed = rip.text();
  }
  EntryLog playing;
  StringSink played;
  {
    MemorySource rip(drawing.packed);
    drawRip(rip, scene, &played, &playing);
  }
  const std::vector<std::uint64_t> listingLines = lineStarts(listing);
  const std::string_view playedText = played.text();
  // Played lines count from 1, so slot 0 is a filler that keeps the index equal to the line
  // number.
  drawing.sourceLine.push_back(0);
  // lineStarts reports one line even for an empty text, which would add a line that was never
  // played.
  if (!playedText.empty()) {
    // A played line comes from the RIPscrip byte its decoding began at, and
    // that byte from the listing word whose packing wrote it.
    for (const std::uint64_t start : lineStarts(playedText)) {
      const std::uint64_t ripByte = playing.inputBehind(start);
      drawing.sourceLine.push_back(lineOf(listingLines, packing.inputBehind(ripByte)));
    }
  }
  drawing.copiedWords = copiedWords(listing, packing, listingLines);
  drawing.packedThrough = packedThrough(packing, listingLines, drawing.packed.size());
  return drawing;
}

std::vector<std::uint64_t> drawRipCountingBytes(std::string_view rip, Scene& scene) {
  EntryLog decoding;
  StringSink listing;
  MemorySource source(rip);
  drawRip(source, scene, &listing, &decoding);
  std::vector<std::uint64_t> through;
  // Without this return an empty listing would count as one line.
  if (listing.text().empty()) return through;
  // A line is read through where the decoding of the next one begins, less
  // the break to a new RIP line before it ("\r\n!"), which is the next
  // command's, as vexpack writes it with that command.
  const std::vector<std::uint64_t> starts = lineStarts(listing.text());
  through.reserve(starts.size());
  for (std::size_t next = 1; next < starts.size(); ++next) {
    auto end = static_cast<std::size_t>(decoding.inputBehind(starts[next]));
    // If the next line's decoding begins at byte 20 and bytes 17 to 19 are "\r\n!", end goes from
    // 20 to 18 and then to 17. The '\r' is optional, so a bare "\n!" is dropped too.
    if (end >= 2 && rip[end - 1] == '!' && rip[end - 2] == '\n') {
      end -= 2;
      if (end >= 1 && rip[end - 1] == '\r') --end;
    }
    through.push_back(end);
  }
  // The last line has no successor, so it takes in everything up to the end of the input.
  through.push_back(rip.size());
  return through;
}

}  // namespace vex::draw
