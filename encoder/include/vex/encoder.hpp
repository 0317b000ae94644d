// vexpack's conversion: command listing in, RIPscrip lines out.
#pragma once

#include "vex/stream.hpp"

namespace vex {

// Encodes every listing line of the input; RIP.TRANSLATE / RIP.TRANSOFF move
// the coordinates of the commands between them. Throws std::bad_alloc when no
// memory is left for an open translation.
void encodeListing(ByteSource& input, TextSink& output);
// The same, telling `trace` where each word of the listing begins and what
// had been written before it.
void encodeListingTraced(ByteSource& input, TextSink& output, EntryTrace& trace);

}  // namespace vex
