// Synthetic RIPscrip screens whose command mix follows real ones, for
// measuring the decoder on inputs far larger than any real file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vex::bench {

class RipGenerator {
 public:
  explicit RipGenerator(std::uint64_t seed = 1) : state_(seed * 0x9E3779B97F4A7C15u + 1) {}

  // Appends whole RIP lines ("!" ... CR LF) until at least `bytes` more bytes are added.
  void append(std::string& out, std::size_t bytes);

 private:
  std::uint32_t random(std::uint32_t bound);
  void appendCommand(std::string& command);
  void appendText(std::string& command);

  std::uint64_t state_;
};

// A whole stream of at least `bytes` bytes.
std::string generateRip(std::size_t bytes, std::uint64_t seed = 1);

}  // namespace vex::bench
