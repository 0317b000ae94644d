// The pictures vexdraw writes: indexed colour in the canvas's current
// palette, every pixel the canvas's, scaled and stretched by nearest neighbour.
#include <gtest/gtest.h>
#include <spng.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "vex/draw/png.hpp"

namespace vex::draw {
namespace {

// A canvas with every colour in stripes and blocks, and a palette changed from the default.
std::unique_ptr<Canvas> colourfulCanvas() {
  auto canvas = std::make_unique<Canvas>();
  // The quotient terms make stripes 7 wide and 5 high, and the remainder term breaks them up.
  // Pixel (8,5) gets 1 + 1 + 40 % 3, which is 3. The odd stripe width lets colour edges fall both
  // between bytes and inside them once two pixels share a byte.
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x)
      canvas->setPixel(x, y, static_cast<Colour>((x / 7 + y / 5 + x * y % 3) % 16));
  }
  canvas->palette[3] = 42;
  canvas->palette[9] = 0;  // two indices of the same colour stay two indices
  return canvas;
}

struct RawPng {
  spng_ihdr header{};
  spng_plte palette{};
  std::vector<std::uint8_t> packed;  // the rows as stored: two 4-bit indices a byte
};

// SPNG_FMT_PNG leaves the samples as palette indices instead of expanding them to RGB, so the test
// can check the indices themselves. The checks are EXPECT because gtest's ASSERT macros only work
// in functions that return void.
RawPng readRaw(const std::string& png) {
  RawPng raw;
  std::unique_ptr<spng_ctx, void (*)(spng_ctx*)> context(spng_ctx_new(0), spng_ctx_free);
  spng_set_png_buffer(context.get(), png.data(), png.size());
  EXPECT_EQ(spng_get_ihdr(context.get(), &raw.header), 0);
  EXPECT_EQ(spng_get_plte(context.get(), &raw.palette), 0);
  std::size_t size = 0;
  EXPECT_EQ(spng_decoded_image_size(context.get(), SPNG_FMT_PNG, &size), 0);
  raw.packed.resize(size);
  EXPECT_EQ(spng_decode_image(context.get(), raw.packed.data(), size, SPNG_FMT_PNG, 0), 0);
  return raw;
}

TEST(Png, IsIndexedInTheCurrentPaletteWithTheCanvasIndices) {
  const auto canvas = colourfulCanvas();
  const RawPng raw = readRaw(encodePng(*canvas));
  EXPECT_EQ(raw.header.color_type, SPNG_COLOR_TYPE_INDEXED);
  EXPECT_EQ(raw.header.bit_depth, 4);
  ASSERT_EQ(raw.header.width, 640u);
  ASSERT_EQ(raw.header.height, 350u);
  ASSERT_EQ(raw.palette.n_entries, 16u);
  // The stored palette must be the changed one, so each entry is packed as 0xRRGGBB and compared
  // with the colour of the canvas's own palette value.
  for (std::size_t i = 0; i < 16; ++i) {
    const std::uint32_t rgb = egaRgb(canvas->palette[i]);
    const spng_plte_entry& entry = raw.palette.entries[i];
    EXPECT_EQ(std::uint32_t{entry.red} << 16 | std::uint32_t{entry.green} << 8 | entry.blue, rgb)
        << "palette entry " << i;
  }
  // 640 pixels at 4 bits are 320 bytes a row. This is an ASSERT because the loop below indexes the
  // buffer by that layout and would read past a shorter one.
  ASSERT_EQ(raw.packed.size(), std::size_t{320} * 350);
  int wrong = 0;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      const std::uint8_t byte = raw.packed[static_cast<std::size_t>(y * 320 + x / 2)];
      // PNG puts the left pixel of a pair in the high four bits. Pixel (5,2) is in byte 2 * 320 +
      // 2 = 642, and as 5 is odd it is the low half.
      const int index = x % 2 == 0 ? byte >> 4 : byte & 0x0F;
      wrong += index != canvas->pixel(x, y);
    }
  }
  // Counting the mismatches gives one failure message instead of up to 224000.
  EXPECT_EQ(wrong, 0);
}

TEST(Png, ScalesAndStretchesByNearestNeighbour) {
  const auto canvas = colourfulCanvas();
  struct Case {
    PictureShape shape;
    int width;
    int height;
  };
  for (const Case& c : {Case{{1, false}, 640, 350}, Case{{3, false}, 1920, 1050},
                        Case{{1, true}, 640, 480}, Case{{2, true}, 1280, 960}}) {
    SCOPED_TRACE(std::to_string(c.shape.scale) + (c.shape.aspect ? " stretched" : ""));
    std::string error;
    const RgbaPicture picture = decodePng(encodePng(*canvas, c.shape), error);
    ASSERT_EQ(error, "");
    ASSERT_EQ(picture.width, c.width);
    ASSERT_EQ(picture.height, c.height);
    int wrong = 0;
    for (int y = 0; y < c.height; ++y) {
      // The order of the operations matters: the scale is undone first, then the stretch. With
      // scale 2 and 480 rows, y = 959 gives 479 * 350 / 480 = 349, the last canvas row. Without
      // the stretch the factor is 350 / 350 and changes nothing.
      const int sourceY = y / c.shape.scale * kScreenHeight / (c.shape.aspect ? 480 : 350);
      for (int x = 0; x < c.width; ++x) {
        const std::uint32_t want =
            egaRgb(canvas->palette[canvas->pixel(x / c.shape.scale, sourceY)]);
        const std::uint8_t* got =
            picture.rgba.data() + (std::size_t(y) * std::size_t(c.width) + std::size_t(x)) * 4;
        // The colour and the alpha are both checked, as every pixel has to be opaque.
        wrong += (std::uint32_t{got[0]} << 16 | std::uint32_t{got[1]} << 8 | got[2]) != want ||
                 got[3] != 255;
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

// The owner map holds every pixel's line, 16 bits high byte first, and a line
// past 16 bits as the largest value, not wrapped round to an unrelated line.
TEST(Png, OwnerMapHoldsEachPixelsLinePinnedTo16Bits) {
  auto canvas = std::make_unique<Canvas>();
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      // The remainder keeps ordinary owners at 65534 or less, so 65535 comes only from the two
      // special pixels below. The owner must be set before setPixel(), which records it for the
      // pixel.
      canvas->owner = static_cast<std::uint32_t>(x * 101 + y * 7) % 65535;
      // 65541 cut to 16 bits would be 5, a believable but wrong line. The neighbour at exactly
      // 65535 is the largest value that fits without pinning.
      if (x == 3 && y == 4) canvas->owner = 65536 + 5;
      if (x == 4 && y == 4) canvas->owner = 65535;
      canvas->setPixel(x, y, 1);
    }
  }
  const std::string png = encodeOwnersPng(*canvas);
  std::unique_ptr<spng_ctx, void (*)(spng_ctx*)> context(spng_ctx_new(0), spng_ctx_free);
  spng_set_png_buffer(context.get(), png.data(), png.size());
  spng_ihdr header{};
  ASSERT_EQ(spng_get_ihdr(context.get(), &header), 0);
  EXPECT_EQ(header.color_type, SPNG_COLOR_TYPE_GRAYSCALE);
  EXPECT_EQ(header.bit_depth, 16);
  ASSERT_EQ(header.width, 640u);
  ASSERT_EQ(header.height, 350u);
  std::size_t size = 0;
  ASSERT_EQ(spng_decoded_image_size(context.get(), SPNG_FMT_PNG, &size), 0);
  ASSERT_EQ(size, std::size_t{640} * 350 * 2);
  std::vector<std::uint8_t> samples(size);
  ASSERT_EQ(spng_decode_image(context.get(), samples.data(), size, SPNG_FMT_PNG, 0), 0);
  const auto at = [&](int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * 640 + static_cast<std::size_t>(x)) * 2;
    return std::uint32_t{samples[i]} << 8 | samples[i + 1];
  };
  int wrong = 0;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x)
      wrong += at(x, y) != std::min(canvas->ownerOf(x, y), kLargestMappedOwner);
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(at(3, 4), 65535u);
  EXPECT_EQ(at(0, 0), 0u);
}

TEST(Png, ABrokenPictureIsAnErrorNotACrash) {
  const std::string good = encodePng(Canvas());
  // The three inputs fail at different depths: no bytes at all, no PNG signature, and a valid
  // start that breaks off halfway.
  for (const std::string& bad :
       {std::string(), std::string("not a picture"), good.substr(0, good.size() / 2)}) {
    // The string is new for each input, so a message left by an earlier one cannot satisfy the
    // check. The pixels must be empty too, so that a caller never gets a half-decoded picture.
    std::string error;
    const RgbaPicture picture = decodePng(bad, error);
    EXPECT_NE(error, "");
    EXPECT_TRUE(picture.rgba.empty());
  }
}

}  // namespace
}  // namespace vex::draw
