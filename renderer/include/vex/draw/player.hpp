// Plays a command listing, line by line, onto a scene. The drawing reads
// RIPscrip only through vexlist's listing (kept text included), so what is
// drawn and what is listed never disagree, and each pixel can be traced back
// to the listing line that drew it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "vex/draw/scene.hpp"
#include "vex/stream.hpp"

namespace vex::draw {

class Player {
 public:
  explicit Player(Scene& scene) : scene_(scene) {}

  // Plays one listing line, given without its line end, as line number `line`.
  void playLine(std::string_view text, std::uint32_t line);
  // Plays the escaped text of a RIP.RAW line, or a piece of one.
  void playRaw(std::string_view escaped, std::uint32_t line);

 private:
  Scene& scene_;
  std::array<Point, 1296> points_{};
  std::string text_;  // the current command's text tail
};

// A text sink that plays the listing written into it; at most kLongestLine
// bytes of a line are kept, a raw-text line longer than that is played piece
// by piece.
class PlayingSink final : public TextSink {
 public:
  static constexpr std::size_t kLongestLine = 1 << 16;

  explicit PlayingSink(Scene& scene) : player_(scene) {}
  // Plays a last line that has no line end.
  void finish();
  std::uint32_t lines() const { return line_; }

 private:
  int drain(const char* data, std::size_t size) override;
  void overflow();
  void endLine();

  Player player_;
  std::string pending_;
  std::uint32_t line_ = 0;
  bool rawStream_ = false;  // pending_ holds the rest of an overlong raw line's text
  bool dropping_ = false;   // the rest of an overlong command line is dropped
};

// Draws a RIPscrip screen onto `scene`, as a client shows it once the whole
// input has been played. The listing it plays also goes to `listingCopy`
// where one is given, so that a pixel's owning line can be looked up, and
// the decoding is traced to `trace` where one is given.
void drawRip(ByteSource& rip, Scene& scene, TextSink* listingCopy = nullptr,
             EntryTrace* trace = nullptr);

}  // namespace vex::draw
