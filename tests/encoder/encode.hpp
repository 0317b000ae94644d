// Running the encoder in memory, over one buffer or in small pieces.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "vex/encoder.hpp"
#include "vex/stream.hpp"

namespace vex::testing {

// Hands the input out a few bytes at a time and cannot seek, like a pipe: every
// word, number and text may be cut by the end of the buffered bytes.
class TrickleSource final : public ByteSource {
 public:
  TrickleSource(std::string_view bytes, std::size_t piece) : bytes_(bytes), piece_(piece) {
    setWindow(window(), window(), 0);
  }

 private:
  bool refill() override {
    const std::uint64_t next = position();
    if (next >= bytes_.size()) return false;
    const std::size_t size = std::min(piece_, bytes_.size() - static_cast<std::size_t>(next));
    std::memcpy(window(), bytes_.data() + next, size);
    setWindow(window(), window() + size, next);
    return true;
  }
  unsigned char* window() { return reinterpret_cast<unsigned char*>(buffer_); }

  std::string_view bytes_;
  std::size_t piece_;
  char buffer_[64];
};

inline std::string encode(std::string_view listing) {
  MemorySource input(listing);
  StringSink output;
  encodeListing(input, output);
  return output.text();
}

inline std::string encodeTrickling(std::string_view listing, std::size_t piece) {
  TrickleSource input(listing, piece);
  StringSink output;
  encodeListing(input, output);
  return output.text();
}

}  // namespace vex::testing
