// What the fuzz targets share: an input that hands its bytes over in small
// windows (so every read path crosses buffer ends), and checks that hold for
// whatever either program writes.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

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

// An in-memory input served in windows of 1, 2, ... maxStep bytes in turn.
class ChunkedSource final : public ByteSource {
 public:
  ChunkedSource(std::string_view bytes, std::size_t maxStep)
      : bytes_(reinterpret_cast<const unsigned char*>(bytes.data())),
        size_(bytes.size()),
        maxStep_(maxStep == 0 ? 1 : maxStep) {
    setWindow(bytes_, bytes_, 0);
  }
  bool canSeek() const override { return true; }

 private:
  bool refill() override {
    const std::uint64_t next = position();
    if (next >= size_) return false;
    const std::size_t step = std::min<std::size_t>(1 + turn_++ % maxStep_, size_ - next);
    setWindow(bytes_ + next, bytes_ + next + step, next);
    return true;
  }
  bool seekFar(std::uint64_t offset) override {
    if (offset > size_) return false;
    setWindow(bytes_ + offset, bytes_ + offset, offset);
    return true;
  }

  const unsigned char* bytes_;
  std::size_t size_;
  std::size_t maxStep_;
  std::size_t turn_ = 0;
};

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
    ChunkedSource source(input, 1 + input.size() % 7);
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
