/*
 * Makes listings by generating RIP pieces and running each through decodeRip(), so their format
 * follows the decoder; rip_ carries its random state on from piece to piece.
 */
#include "listing_generator.hpp"

#include <algorithm>

#include "vex/decoder.hpp"
#include "vex/stream.hpp"

namespace vex::bench {

void ListingGenerator::append(std::string& out, std::size_t bytes) {
  const std::size_t start = out.size();
  std::string rip;
  while (out.size() - start < bytes) {
    rip.clear();
    // RIP lines come whole, so no command is cut between two pieces.
    rip_.append(rip, std::min<std::size_t>(bytes / 2 + 1, 1u << 20));
    MemorySource input(rip);
    StringSink listing;
    decodeRip(input, listing);
    out += listing.text();
  }
}

std::string generateListing(std::size_t bytes, std::uint64_t seed) {
  std::string listing;
  // The spare 2 MiB is for the last piece, which can run past the goal.
  listing.reserve(bytes + (1u << 21));
  ListingGenerator(seed).append(listing, bytes);
  return listing;
}

}  // namespace vex::bench
