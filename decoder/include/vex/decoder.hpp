// vexlist's conversion: RIPscrip bytes in, command listing out.
#pragma once

#include "vex/stream.hpp"

namespace vex {

// Decodes every RIPscrip command of the input into one listing line each.
// Runs in one pass with constant memory; stops early once the output has failed.
void decodeRip(ByteSource& input, TextSink& output);

}  // namespace vex
