// vexlist's conversion: RIPscrip bytes in, command listing out.
#pragma once

#include "vex/stream.hpp"

namespace vex {

// Decodes every RIPscrip command of the input into one listing line each.
// Runs in one pass with constant memory; stops early once the output has failed.
void decodeRip(ByteSource& input, TextSink& output);

// A backslash has just been read: if a line end (CR LF, LF or a lone CR)
// follows, the two form a line continuation; the line end is taken and true
// returned. Otherwise nothing more is read.
bool spliceContinuation(ByteSource& input);

// Copies a text tail up to the "|" or line feed that ends it (left unread) and
// ends the listing line. Escapes ("\|", "\\", ...) are copied as written;
// continuations are dropped, and so is the CR of the line end.
void copyTextTail(ByteSource& input, TextSink& output);

}  // namespace vex
