// Drawing a listing that is being edited: packed and drawn as vexdraw draws a
// listing file, with every pixel traced back to the line of *that* listing
// that drew it (through RIP.TRANSLATE, raw text and words copied as they
// stand), and the words that vexpack copies as they stand named with why.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "vex/draw/scene.hpp"

namespace vex::draw {

// A listing word that is no keyword: vexpack writes it into the screen as it stands.
struct CopiedWord {
  std::uint32_t line;    // counted from 1
  std::uint32_t column;  // bytes from the line's start
  std::string word;
  std::string reason;
};

struct TracedDrawing {
  std::string packed;  // the RIPscrip that vexpack writes for the listing
  // For each line of the listing that was played (Canvas::ownerOf's
  // numbering, index 0 standing for nobody), the listing line it came from.
  std::vector<std::uint32_t> sourceLine;
  std::vector<CopiedWord> copiedWords;
  // For each listing line (index 0 for line 1), the bytes of `packed` that
  // vexpack has written once it has packed that line: what a caller has
  // received by the time the line's command reaches the screen.
  std::vector<std::uint64_t> packedThrough;

  std::uint32_t sourceOf(std::uint32_t owner) const {
    return owner < sourceLine.size() ? sourceLine[owner] : 0;
  }
};

// Packs `listing` (CR LF line ends, as vexpack reads them) and draws it onto `scene`.
TracedDrawing drawListingTraced(std::string_view listing, Scene& scene);

// Draws RIPscrip onto `scene` as drawRip does, and gives, for each line of its
// listing as vexlist -k writes it, the bytes of `rip` read through that line:
// what a caller had received when the line's command reached the screen.
std::vector<std::uint64_t> drawRipCountingBytes(std::string_view rip, Scene& scene);

}  // namespace vex::draw
