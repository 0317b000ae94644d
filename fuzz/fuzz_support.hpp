// What the fuzz targets share: converting an input whole and in small windows
// (so every read path crosses buffer ends), and checks that hold for whatever
// either program writes.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "conversion.hpp"
#include "vex/catalogue.hpp"
#include "vex/meganum.hpp"
#include "vex/raw_text.hpp"
#include "vex/stream.hpp"

namespace vex::fuzz {

[[noreturn]] inline void fail(std::string_view what, std::string_view detail = {}) {
  // fwrite, not "%s": a detail may hold NUL bytes, and all of it is wanted.
  std::fputs("fuzz check failed: ", stderr);
  std::fwrite(what.data(), 1, what.size(), stderr);
  std::fputc('\n', stderr);
  std::fwrite(detail.data(), 1, detail.size(), stderr);
  std::fputc('\n', stderr);
  std::abort();
}

inline void require(bool holds, std::string_view what, std::string_view detail = {}) {
  if (!holds) fail(what, detail);
}

// Runs a conversion over the bytes held whole and over the same bytes in small
// windows; the two outputs must agree. Returns the output.
template <typename Convert>
std::string convertBothWays(Convert convert, std::string_view input) {
  StringSink whole;
  {
    MemorySource source(input);
    convert(source, whole);
  }
  StringSink windowed;
  {
    test::ChunkedSource source(input, 1 + input.size() % 7, test::ChunkedSource::Seeking::yes);
    convert(source, windowed);
  }
  require(whole.text() == windowed.text(), "output depends on how the input is buffered");
  return whole.text();
}

// Every line feed the programs write goes out as CR LF.
inline void requireDosLineEnds(std::string_view output) {
  for (std::size_t at = output.find('\n'); at != std::string_view::npos;
       at = output.find('\n', at + 1)) {
    require(at > 0 && output[at - 1] == '\r', "line feed without carriage return");
  }
}

// A listing line is a keyword line of the catalogue, or the echo of one
// unrecognised code byte.
inline void requireListingLine(std::string_view line) {
  if (line.size() <= 1) return;
  const std::size_t blank = line.find(' ');
  const RipCommand* row = findKeyword(line.substr(0, blank));
  require(row != nullptr, "listing line without a keyword", line);
  const bool hasParameters = !row->layout.empty() || row->textTail;
  require(hasParameters ? blank == row->keyword.size() : blank == std::string_view::npos,
          "keyword line of the wrong form", line);
}

inline void requireCompleteListing(std::string_view listing) {
  requireDosLineEnds(listing);
  require(listing.empty() || listing.ends_with("\r\n"), "listing ends inside a line");
  while (!listing.empty()) {
    const std::size_t end = listing.find("\r\n");
    requireListingLine(listing.substr(0, end));
    listing.remove_prefix(end + 2);
  }
}

// A RIP.RAW or RIP.UNKNOWN line: its text holds no byte that an editor could
// change unseen, and it escapes back to itself.
inline bool isKeptBytesLine(std::string_view line) {
  for (const std::string_view keyword : {kRawKeyword, kUnknownKeyword}) {
    if (!line.starts_with(keyword) || line.size() < keyword.size() + 2 ||
        line[keyword.size()] != ' ')
      continue;
    const std::string_view text = line.substr(keyword.size() + 1);
    for (const char c : text) {
      const auto byte = static_cast<unsigned char>(c);
      require(byte >= 0x20 && byte != 0x7F, "control byte on a kept-bytes line", line);
    }
    require(text.front() != ' ' && text.back() != ' ', "unescaped blank at an end", line);
    require(escapeRaw(unescapeRaw(text)) == text, "text that is not in escaped form", line);
    return true;
  }
  return false;
}

// vexlist -k's listing: only whole lines, each a command line or a RIP.RAW or
// RIP.UNKNOWN line; no echoed byte.
inline void requireCompleteKeptListing(std::string_view listing) {
  requireDosLineEnds(listing);
  require(listing.empty() || listing.ends_with("\r\n"), "listing ends inside a line");
  while (!listing.empty()) {
    const std::string_view line = listing.substr(0, listing.find("\r\n"));
    if (!isKeptBytesLine(line)) {
      require(line.size() > 1, "echoed byte in a listing that keeps text", line);
      requireListingLine(line);
    }
    listing.remove_prefix(line.size() + 2);
  }
}

// Why vexpack cannot carry a listing line of vexlist's back as it is; each is a
// documented difference between what vexlist writes and what vexpack reads.
enum class Loss {
  none,
  fileQuery,    // RIP.FILE.QUERY: five items written, three numbers read
  textLead,     // RIP.TEXT's text beginning with white space, which the keyword read skips
  textReturn,   // a CR in a text, where vexpack's text ends
  buttonComma,  // RIP.BUTTON or RIP.MOUSE text beginning with the comma vexpack's pattern takes
  mouseField,   // RIP.MOUSE's five characters with white space, where "%5s" stops
  blankItem,    // RIP.WRITE.ICON or RIP.REGION.TEXT item that is white space, skipped after the
                // keyword
  pointCountPinned,  // a point count above 1295: its points outnumber the pinned count
  backslashEnd       // a command with a text that is empty after parameters ending in a backslash:
                     // the blank vexpack puts before the line end, so that the line end does not
                     // continue the RIP line, comes back as the text
};
inline constexpr std::size_t kLossKinds = 9;

inline bool isWhiteSpace(char c) {
  return std::string_view(" \t\n\v\f\r").find(c) != std::string_view::npos;
}

// A command line of vexlist's as it comes back through vexpack and vexlist:
// every number above 1295 pinned to 1295. Sets `loss` when the line cannot come back.
inline std::string pinnedLine(std::string_view line, Loss& loss) {
  const std::size_t blank = line.find(' ');
  const RipCommand* row = findKeyword(line.substr(0, blank));
  if (row == nullptr || blank == std::string_view::npos) return std::string(line);
  if (row->keyword == "RIP.FILE.QUERY") loss = Loss::fileQuery;
  std::string pinned(line.substr(0, blank + 1));
  std::string_view rest = line.substr(blank + 1);
  const auto copy = [&](std::size_t count) {
    pinned += rest.substr(0, count);
    rest.remove_prefix(std::min(count, rest.size()));
  };
  const auto number = [&] {
    std::size_t digits = 0;
    while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9')
      ++digits;
    require(digits != 0, "number item without digits", line);
    const int value = std::stoi(std::string(rest.substr(0, digits)));
    pinned += std::to_string(std::min(value, kMegaMax));
    rest.remove_prefix(digits);
    return value;
  };
  char lastByte = '\0';  // the last byte of the parameters, where it is written as it stands
  if (row->parenthesized()) copy(1);
  for (std::size_t i = 0; i < row->fieldCount(); ++i) {
    if (i != 0) copy(1);
    lastByte = '\0';
    switch (row->field(i).kind) {
      case FieldKind::m2:
        number();
        break;
      case FieldKind::m1c:
        if (row->form == ListingForm::bareComma && !rest.empty() && isWhiteSpace(rest[0]))
          loss = Loss::blankItem;
        lastByte = rest.empty() ? '\0' : rest[0];
        copy(1);
        break;
      case FieldKind::c2:
        copy(3);
        break;
      case FieldKind::t5:
        for (const char c : rest.substr(0, 5))
          if (isWhiteSpace(c)) loss = Loss::mouseField;
        lastByte = rest.size() < 5 ? '\0' : rest[4];
        copy(5);
        break;
      case FieldKind::points: {
        const int count = number();
        if (count > kMegaMax) loss = Loss::pointCountPinned;
        for (int n = 0; n < 2 * count; ++n) {
          copy(1);
          number();
        }
        break;
      }
    }
  }
  if (row->parenthesized()) copy(1);
  if (row->writesComma()) copy(1);
  const std::string_view text = rest;
  if (row->keyword == "RIP.TEXT" && !text.empty() && isWhiteSpace(text[0])) loss = Loss::textLead;
  if (text.find('\r') != std::string_view::npos) loss = Loss::textReturn;
  if (row->form == ListingForm::parensReadComma && text.starts_with(",")) loss = Loss::buttonComma;
  if (row->textTail && text.empty() && lastByte == '\\') loss = Loss::backslashEnd;
  pinned += text;
  return pinned;
}

// vexlist -k's listing as it must come back from vexpack, numbers above 1295
// pinned; nothing when a line cannot come back (`loss` says why).
inline std::optional<std::string> listingAsItComesBack(std::string_view listing, Loss& loss) {
  std::string back;
  loss = Loss::none;
  while (!listing.empty()) {
    const std::string_view line = listing.substr(0, listing.find("\r\n"));
    back += isKeptBytesLine(line) ? std::string(line) : pinnedLine(line, loss);
    if (loss != Loss::none) return std::nullopt;
    back += "\r\n";
    listing.remove_prefix(line.size() + 2);
  }
  return back;
}

}  // namespace vex::fuzz
