/*
 * Plays a RIP stream onto the scene by decoding it into a PlayingSink, through a TeeSink when the
 * caller also wants a copy of the listing.
 */
#include <algorithm>
#include <cstring>

#include "vex/decoder.hpp"
#include "vex/draw/player.hpp"

namespace vex::draw {

namespace {

// Hands the bytes on to two sinks unchanged (their line ends are CR LF already).
class TeeSink final : public TextSink {
 public:
  TeeSink(TextSink& first, TextSink& second) : first_(first), second_(second) {}

 private:
  int drain(const char* data, std::size_t size) override {
    for (TextSink* sink : {&first_, &second_}) {
      // No reserve asks for more than kReserveLimit bytes, so a longer block goes over in several
      // pieces.
      for (std::size_t at = 0; at < size; at += kReserveLimit) {
        const std::size_t piece = std::min(kReserveLimit, size - at);
        char* room = sink->reserve(piece);
        std::memcpy(room, data + at, piece);
        sink->commit(room + piece);
      }
    }
    return 0;
  }

  TextSink& first_;
  TextSink& second_;
};

}  // namespace

void drawRip(ByteSource& rip, Scene& scene, TextSink* listingCopy, EntryTrace* trace) {
  PlayingSink player(scene);
  const auto decode = [trace, &rip](TextSink& listing) {
    if (trace == nullptr) {
      decodeRipKeepingText(rip, listing);
    } else {
      decodeRipKeepingTextTraced(rip, listing, *trace);
    }
  };
  if (listingCopy == nullptr) {
    decode(player);
  } else {
    TeeSink both(player, *listingCopy);
    decode(both);
    // Bytes still buffered in the tee must reach the player before finish runs below.
    both.flush();
  }
  player.finish();
}

}  // namespace vex::draw
