// vexlist on arbitrary bytes: no crash, no sanitizer report, the same listing
// however the input is buffered, and only complete, well-formed listing lines.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.hpp"
#include "vex/decoder.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string listing = vex::fuzz::convertBothWays(vex::decodeRip, input);
  vex::fuzz::requireCompleteListing(listing);
  return 0;
}
