// The 640x350, 16-colour EGA screen that a RIPscrip client draws on, and the
// record of which listing line last drew each pixel.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace vex::draw {

inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 350;

using Colour = std::uint8_t;  // 0..15, an index into the palette

// One of the EGA's 64 colours as 0xRRGGBB: bits 2/1/0 of the index give the
// strong red/green/blue, bits 5/4/3 the weak ones.
constexpr std::uint32_t egaRgb(int ega) {
  const auto component = [ega](int strongBit, int weakBit) {
    return static_cast<std::uint32_t>(((ega >> strongBit) & 1) * 0xAA +
                                      ((ega >> weakBit) & 1) * 0x55);
  };
  return component(2, 5) << 16 | component(1, 4) << 8 | component(0, 3);
}

// The palette a RIPscrip client starts with: the EGA's sixteen standard colours.
inline constexpr std::array<std::uint8_t, 16> kDefaultPalette{0,  1,  2,  3,  4,  5,  20, 7,
                                                              56, 57, 58, 59, 60, 61, 62, 63};

struct Point {
  int x;
  int y;
};

// A rectangle of screen pixels, both corners included.
struct Rect {
  int left;
  int top;
  int right;
  int bottom;

  constexpr bool contains(int x, int y) const {
    return x >= left && x <= right && y >= top && y <= bottom;
  }
};

inline constexpr Rect kWholeScreen{0, 0, kScreenWidth - 1, kScreenHeight - 1};

enum class WriteMode : std::uint8_t { copy, exclusiveOr };

// The screen's pixels and palette. Drawing goes through plot()/span(), which
// take coordinates relative to `origin`, keep to `clip` (in screen
// coordinates) and stamp `owner` on every pixel they write.
class Canvas {
 public:
  Canvas() { clear(); }

  // Every pixel to colour 0 with no owner, the default palette, whole-screen clip.
  void clear();

  void plot(int x, int y, Colour colour) {
    x += origin.x;
    y += origin.y;
    if (!clip.contains(x, y)) return;
    const auto at = index(x, y);
    pixels_[at] = colour;
    owners_[at] = owner;
  }
  void plot(int x, int y, Colour colour, WriteMode mode) {
    if (mode == WriteMode::exclusiveOr) {
      plotXor(x, y, colour);
    } else {
      plot(x, y, colour);
    }
  }
  void plotXor(int x, int y, Colour colour) {
    x += origin.x;
    y += origin.y;
    if (!clip.contains(x, y)) return;
    const auto at = index(x, y);
    pixels_[at] = static_cast<Colour>((pixels_[at] ^ colour) & 0x0F);
    owners_[at] = owner;
  }
  // A horizontal run from x0 to x1 (either order), clipped.
  void span(int x0, int x1, int y, Colour colour);
  // A horizontal run of one row of an 8x8 pattern laid on the screen (bit 7
  // of `bits` at screen columns divisible by 8): set bits in `set`, clear
  // bits in `clear`. Clipped like span().
  void patternSpan(int x0, int x1, int y, std::uint8_t bits, Colour set, Colour clear);

  // The colour at a point relative to `origin`; colour 0 off the screen.
  Colour at(int x, int y) const {
    x += origin.x;
    y += origin.y;
    return kWholeScreen.contains(x, y) ? pixels_[index(x, y)] : Colour{0};
  }

  // Screen-coordinate access, for images and output.
  Colour pixel(int x, int y) const { return pixels_[index(x, y)]; }
  std::uint32_t ownerOf(int x, int y) const { return owners_[index(x, y)]; }
  void setPixel(int x, int y, Colour colour) {
    pixels_[index(x, y)] = colour;
    owners_[index(x, y)] = owner;
  }
  const Colour* row(int y) const { return pixels_.data() + index(0, y); }
  // Every pixel's owner, row after row, for numbering them all anew at once.
  std::span<std::uint32_t> owners() { return owners_; }

  Point origin{0, 0};
  Rect clip = kWholeScreen;
  std::uint32_t owner = 0;  // listing line of the command drawing now; 0 is nobody
  std::array<std::uint8_t, 16> palette = kDefaultPalette;  // EGA colour of each index

 private:
  // Turns a run relative to `origin` into screen columns x0..x1 of row y
  // inside the clip; false when none of it is.
  bool clipSpan(int& x0, int& x1, int& y) const;
  static std::size_t index(int x, int y) {
    return static_cast<std::size_t>(y) * kScreenWidth + static_cast<std::size_t>(x);
  }

  std::array<Colour, kScreenWidth * kScreenHeight> pixels_;
  std::array<std::uint32_t, kScreenWidth * kScreenHeight> owners_;
};

}  // namespace vex::draw
