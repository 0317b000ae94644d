// Pictures in and out as PNG: the canvas written as an indexed-colour PNG in
// the colours of its current palette, and reference pictures read back as RGBA.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vex/draw/canvas.hpp"

namespace vex::draw {

inline constexpr int kLargestScale = 16;
// The height --aspect stretches the screen to: 640x480 is the 4:3 shape of the monitor.
inline constexpr int kAspectHeight = 480;

struct PictureShape {
  int scale = 1;        // each pixel becomes scale x scale pixels, 1..kLargestScale
  bool aspect = false;  // rows repeated (nearest neighbour) to 480 before scaling
  int width() const { return kScreenWidth * scale; }
  int height() const { return (aspect ? kAspectHeight : kScreenHeight) * scale; }
};

// 640x350 colour indices and the 0xRRGGBB colour of each index.
struct IndexedPicture {
  std::span<const std::uint8_t> pixels;  // row after row, kScreenWidth a row
  std::span<const std::uint32_t> palette;
};

// The canvas's colours as 0xRRGGBB, index by index.
std::array<std::uint32_t, 16> paletteRgb(const Canvas& canvas);

// Encodes an indexed picture; throws std::runtime_error if the library refuses.
std::string encodeIndexedPng(const IndexedPicture& picture, const PictureShape& shape = {});
// The canvas as the screen shows it, in the 16 colours of its current palette.
std::string encodePng(const Canvas& canvas, const PictureShape& shape = {});

// An owner map's largest value: a pixel drawn by a later line holds it too.
inline constexpr std::uint32_t kLargestMappedOwner = 65535;
// Every pixel's owner (Canvas::ownerOf: 0 for nobody) as a 640x350 16-bit
// greyscale PNG, pinned to kLargestMappedOwner.
std::string encodeOwnersPng(const Canvas& canvas);

// A picture read back, four bytes (R, G, B, A) a pixel.
struct RgbaPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

// Decodes any PNG; an empty error means success.
RgbaPicture decodePng(std::string_view bytes, std::string& error);

}  // namespace vex::draw
