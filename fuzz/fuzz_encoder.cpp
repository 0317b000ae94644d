// vexpack on arbitrary listing text: no crash, no sanitizer report, the same
// RIPscrip however the input is buffered, output that opens its first RIP line
// with "!" unless the listing begins with raw text, CR LF line ends, and RIPscrip that vexlist
// in turn lists in whole lines, with and without -k.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.hpp"
#include "vex/decoder.hpp"
#include "vex/encoder.hpp"

namespace {

std::string_view firstWord(std::string_view listing) {
  const auto blank = [](char c) { return vex::fuzz::isWhiteSpace(c); };
  while (!listing.empty() && blank(listing.front()))
    listing.remove_prefix(1);
  std::size_t end = 0;
  while (end < listing.size() && !blank(listing[end]))
    ++end;
  return listing.substr(0, end);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string rip = vex::fuzz::convertBothWays(vex::encodeListing, input);
  vex::fuzz::require(rip.starts_with("!") || firstWord(input) == vex::kRawKeyword,
                     "output does not open a RIP line", rip);
  // Line feeds of its own go out as CR LF; RIP.RAW and RIP.UNKNOWN write bytes as they are.
  if (input.find(vex::kRawKeyword) == std::string_view::npos &&
      input.find(vex::kUnknownKeyword) == std::string_view::npos) {
    vex::fuzz::requireDosLineEnds(rip);
  }
  vex::fuzz::requireCompleteListing(vex::fuzz::convertBothWays(vex::decodeRip, rip));
  vex::fuzz::requireCompleteKeptListing(vex::fuzz::convertBothWays(vex::decodeRipKeepingText, rip));
  return 0;
}
