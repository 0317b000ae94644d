// What vexdraw does with one input, over byte sources and text sinks that
// tests drive in memory: tell a listing from RIPscrip, draw either, and find
// the listing line that drew a pixel.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "vex/draw/scene.hpp"
#include "vex/stream.hpp"

namespace vex::draw {

enum class InputKind { ripscrip, listing };

// A listing is recognised by its first non-blank line starting with a listing
// keyword; `head` holds the input's first bytes, at least up to that word.
InputKind inputKind(std::string_view head);
// The same for a whole input held in memory, looked at as vexdraw looks at a file.
InputKind inputKindOfWhole(std::string_view input);

// Draws one input, RIPscrip or a listing, onto `scene`. A listing is packed
// into RIPscrip first, into an unnamed temporary file so that memory stays
// flat (a listing from a pipe is kept in one too, for the packing reads long
// texts twice); RIPscrip is read once, as it comes. When `listingCopy` is
// given, the listing that was played (as vexlist -k writes it, the numbering
// of Canvas::ownerOf) is written there as well. Returns why the input could
// not be drawn, or an empty string.
std::string drawInput(ByteSource& input, Scene& scene, TextSink* listingCopy = nullptr);

// Draws one input as drawInput() does, with every pixel's owner numbered as a
// line of the input's own listing: for RIPscrip the listing vexlist -k makes of
// it, for a listing its own lines (blank ones, RIP.TRANSLATE and all), so that
// line 15 is line 15 of the file being edited. Those lines are written to
// `linesFd`, an empty file that can seek, for copyListingLine(). Memory stays
// flat: the traces that tie pixels to lines are kept in temporary files.
std::string drawInputNumbered(ByteSource& input, Scene& scene, int linesFd);

// Copies line `number` (counted from 1) of a listing to `out`, without its
// line end; false when the listing has fewer lines.
bool copyListingLine(ByteSource& listing, std::uint32_t number, TextSink& out);

}  // namespace vex::draw
