// Running the conversions in memory, over one buffer or in small windows.
#pragma once

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <string>
#include <string_view>

#include "vex/decoder.hpp"
#include "vex/encoder.hpp"
#include "vex/stream.hpp"

namespace vex::test {

// Hands the input over `window` bytes at a time, so that every word, number,
// parameter and text meets the end of a buffered window somewhere. It can seek
// back like a file, or not at all, like a pipe.
class ChunkedSource final : public ByteSource {
 public:
  enum class Seeking { no, yes };

  ChunkedSource(std::string_view bytes, std::size_t window, Seeking seeking = Seeking::no)
      : bytes_(bytes), window_(std::max<std::size_t>(window, 1)), seeking_(seeking) {
    setWindow(data(), data(), 0);
  }
  bool canSeek() const override { return seeking_ == Seeking::yes; }

 private:
  const unsigned char* data() const {
    return reinterpret_cast<const unsigned char*>(bytes_.data());
  }
  bool refill() override {
    const std::uint64_t at = position();
    if (at >= bytes_.size()) return false;
    const std::size_t size = std::min<std::size_t>(window_, bytes_.size() - at);
    setWindow(data() + at, data() + at + size, at);
    return true;
  }
  bool seekFar(std::uint64_t offset) override {
    if (seeking_ == Seeking::no || offset > bytes_.size()) return false;
    setWindow(data() + offset, data() + offset, offset);
    return true;
  }

  std::string_view bytes_;
  std::size_t window_;
  Seeking seeking_;
};

// Converts `input` held whole in memory.
template <class Convert>
std::string convert(Convert conversion, std::string_view input) {
  MemorySource source(input);
  StringSink output;
  conversion(source, output);
  return output.text();
}

// Converts `input` handed over `window` bytes at a time by a source that cannot seek.
template <class Convert>
std::string convertInWindows(Convert conversion, std::string_view input, std::size_t window) {
  ChunkedSource source(input, window);
  StringSink output;
  conversion(source, output);
  return output.text();
}

inline std::string decode(std::string_view rip) {
  return convert(decodeRip, rip);
}
inline std::string encode(std::string_view listing) {
  return convert(encodeListing, listing);
}

// Fails every hand-over and counts them.
class FailingSink final : public TextSink {
 public:
  int drains = 0;

 private:
  int drain(const char*, std::size_t) override {
    ++drains;
    return ENOSPC;
  }
};

}  // namespace vex::test
