// What the fuzz targets share: converting an input whole and in small windows
// (so every read path crosses buffer ends), and checks that hold for whatever
// either program writes.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "conversion.hpp"
#include "vex/catalogue.hpp"
#include "vex/stream.hpp"

namespace vex::fuzz {

[[noreturn]] inline void fail(std::string_view what, std::string_view detail = {}) {
  std::fprintf(stderr, "fuzz check failed: %.*s\n%.*s\n", static_cast<int>(what.size()),
               what.data(), static_cast<int>(detail.size()), detail.data());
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

}  // namespace vex::fuzz
