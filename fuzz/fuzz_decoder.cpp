// vexlist on arbitrary bytes, with and without -k: no crash, no sanitizer
// report, the same listing however the input is buffered, and only complete,
// well-formed listing lines.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.hpp"
#include "vex/decoder.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  vex::fuzz::requireCompleteListing(vex::fuzz::convertBothWays(vex::decodeRip, input));
  vex::fuzz::requireCompleteKeptListing(
      vex::fuzz::convertBothWays(vex::decodeRipKeepingText, input));
  return 0;
}
