// vexlist's conversion: RIPscrip bytes in, command listing out.
#pragma once

#include "vex/stream.hpp"

namespace vex {

// Decodes every RIPscrip command of the input into one listing line each.
// Runs in one pass with constant memory; stops early once the output has failed.
void decodeRip(ByteSource& input, TextSink& output);

// Lists the whole input, its text included, as a RIPscrip client reads it:
// commands are decoded on RIP lines only (a line that begins with "!|", or
// from a ^A| or ^B| anywhere in a line, to the line end that no backslash
// continues); a command whose code is unknown becomes a RIP.UNKNOWN line with
// its bytes, and every byte outside RIP lines goes on RIP.RAW lines, one per
// line of text. Every listing line is whole. One pass, constant memory; stops
// early once the output has failed.
void decodeRipKeepingText(ByteSource& input, TextSink& output);
// The same, telling `trace` where each line of text and each command begins,
// and what had been listed before it.
void decodeRipKeepingTextTraced(ByteSource& input, TextSink& output, EntryTrace& trace);

}  // namespace vex
