// Synthetic command listings, as vexlist writes them for screens whose command
// mix follows real ones, for measuring the encoder on large inputs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "rip_generator.hpp"

namespace vex::bench {

class ListingGenerator {
 public:
  explicit ListingGenerator(std::uint64_t seed = 1) : rip_(seed) {}

  // Appends whole listing lines until at least `bytes` more bytes are added.
  void append(std::string& out, std::size_t bytes);

 private:
  RipGenerator rip_;
};

// A whole listing of at least `bytes` bytes.
std::string generateListing(std::size_t bytes, std::uint64_t seed = 1);

}  // namespace vex::bench
