// vexpack on arbitrary listing text: no crash, no sanitizer report, the same
// RIPscrip however the input is buffered, output that opens its first RIP line
// with "!", and RIPscrip that vexlist in turn lists in whole lines.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.hpp"
#include "vex/decoder.hpp"
#include "vex/encoder.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string rip = vex::fuzz::convertBothWays(vex::encodeListing, input);
  vex::fuzz::require(rip.starts_with("!"), "output does not open a RIP line", rip);
  vex::fuzz::requireDosLineEnds(rip);
  vex::fuzz::requireCompleteListing(vex::fuzz::convertBothWays(vex::decodeRip, rip));
  return 0;
}
