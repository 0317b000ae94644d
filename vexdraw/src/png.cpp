// PNG through libspng: a small C API that encodes row by row into memory and
// decodes straight to RGBA8, with zlib underneath as libpng has, but without
// libpng's setjmp error handling.
#include "vex/draw/png.hpp"

#include <spng.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>

namespace vex::draw {

namespace {

struct ContextDeleter {
  void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};
using Context = std::unique_ptr<spng_ctx, ContextDeleter>;

void check(int status) {
  if (status != 0) throw std::runtime_error(std::string("PNG: ") + spng_strerror(status));
}

// 16 colours fit in 4 bits a pixel: two pixels a byte, the left one high.
// `packed` has room for the scaled row, rounded up to whole bytes.
void packRow(const std::uint8_t* source, int sourceWidth, int scale, std::uint8_t* packed) {
  if (scale == 1) {
    for (int x = 0; x + 1 < sourceWidth; x += 2)
      *packed++ = static_cast<std::uint8_t>((source[x] & 0x0F) << 4 | (source[x + 1] & 0x0F));
    if (sourceWidth % 2 != 0)
      *packed = static_cast<std::uint8_t>((source[sourceWidth - 1] & 0x0F) << 4);
    return;
  }
  std::size_t nibble = 0;  // index of the next half byte
  for (int x = 0; x < sourceWidth; ++x) {
    const std::uint8_t colour = source[x] & 0x0F;
    for (int copy = 0; copy < scale; ++copy, ++nibble) {
      std::uint8_t& byte = packed[nibble / 2];
      byte = nibble % 2 == 0 ? static_cast<std::uint8_t>(colour << 4)
                             : static_cast<std::uint8_t>(byte | colour);
    }
  }
}

// One row of a progressive encoding; the last one reports the image's end.
void encodeRow(spng_ctx* png, std::span<std::uint8_t> row) {
  const int status = spng_encode_row(png, row.data(), row.size());
  if (status != 0 && status != SPNG_EOI) check(status);
}

// The finished PNG, out of the encoder's buffer.
std::string takeEncoded(spng_ctx* png) {
  std::size_t size = 0;
  int status = 0;
  void* bytes = spng_get_png_buffer(png, &size, &status);
  check(status);
  std::string encoded(static_cast<const char*>(bytes), size);
  std::free(bytes);
  return encoded;
}

}  // namespace

std::array<std::uint32_t, 16> paletteRgb(const Canvas& canvas) {
  std::array<std::uint32_t, 16> rgb{};
  for (std::size_t i = 0; i < rgb.size(); ++i)
    rgb[i] = egaRgb(canvas.palette[i]);
  return rgb;
}

std::string encodeIndexedPng(const IndexedPicture& picture, const PictureShape& requested) {
  PictureShape shape = requested;
  shape.scale = std::clamp(shape.scale, 1, kLargestScale);
  Context context(spng_ctx_new(SPNG_CTX_ENCODER));
  if (!context) throw std::bad_alloc();
  spng_ctx* png = context.get();

  spng_ihdr header{};
  header.width = static_cast<std::uint32_t>(shape.width());
  header.height = static_cast<std::uint32_t>(shape.height());
  header.bit_depth = 4;
  header.color_type = SPNG_COLOR_TYPE_INDEXED;
  check(spng_set_ihdr(png, &header));

  spng_plte palette{};
  palette.n_entries = static_cast<std::uint32_t>(std::min<std::size_t>(picture.palette.size(), 16));
  for (std::size_t i = 0; i < palette.n_entries; ++i) {
    const std::uint32_t rgb = picture.palette[i];
    palette.entries[i].red = static_cast<std::uint8_t>(rgb >> 16);
    palette.entries[i].green = static_cast<std::uint8_t>(rgb >> 8);
    palette.entries[i].blue = static_cast<std::uint8_t>(rgb);
  }
  check(spng_set_plte(png, &palette));

  // Flat-coloured indexed pictures compress best unfiltered. On the corpus,
  // level 2 takes about 0.45 ms and 10 KB a picture, two thirds of the time
  // its drawing takes; level 4 takes 0.65 ms for 7.8 KB, nearly the drawing's
  // time, and the default level 6 more than the drawing.
  check(spng_set_option(png, SPNG_FILTER_CHOICE, SPNG_DISABLE_FILTERING));
  check(spng_set_option(png, SPNG_IMG_COMPRESSION_LEVEL, 2));
  check(spng_set_option(png, SPNG_IMG_COMPRESSION_STRATEGY, Z_DEFAULT_STRATEGY));
  check(spng_set_option(png, SPNG_ENCODE_TO_BUFFER, 1));
  check(spng_encode_image(png, nullptr, 0, SPNG_FMT_PNG,
                          SPNG_ENCODE_PROGRESSIVE | SPNG_ENCODE_FINALIZE));

  std::vector<std::uint8_t> packed((static_cast<std::size_t>(shape.width()) + 1) / 2);
  const int sourceRows = shape.aspect ? kAspectHeight : kScreenHeight;
  for (int row = 0; row < sourceRows; ++row) {
    const int y = shape.aspect ? row * kScreenHeight / kAspectHeight : row;
    packRow(picture.pixels.data() + static_cast<std::size_t>(y) * kScreenWidth, kScreenWidth,
            shape.scale, packed.data());
    for (int copy = 0; copy < shape.scale; ++copy) {
      encodeRow(png, packed);
    }
  }

  return takeEncoded(png);
}

std::string encodePng(const Canvas& canvas, const PictureShape& shape) {
  const std::array<std::uint32_t, 16> palette = paletteRgb(canvas);
  const IndexedPicture picture{
      std::span<const std::uint8_t>(canvas.row(0), kScreenWidth * kScreenHeight), palette};
  return encodeIndexedPng(picture, shape);
}

std::string encodeOwnersPng(const Canvas& canvas) {
  Context context(spng_ctx_new(SPNG_CTX_ENCODER));
  if (!context) throw std::bad_alloc();
  spng_ctx* png = context.get();

  spng_ihdr header{};
  header.width = kScreenWidth;
  header.height = kScreenHeight;
  header.bit_depth = 16;
  header.color_type = SPNG_COLOR_TYPE_GRAYSCALE;
  check(spng_set_ihdr(png, &header));
  check(spng_set_option(png, SPNG_IMG_COMPRESSION_LEVEL, 2));
  check(spng_set_option(png, SPNG_ENCODE_TO_BUFFER, 1));
  check(spng_encode_image(png, nullptr, 0, SPNG_FMT_PNG,
                          SPNG_ENCODE_PROGRESSIVE | SPNG_ENCODE_FINALIZE));

  // PNG keeps 16-bit samples high byte first.
  std::array<std::uint8_t, 2 * kScreenWidth> row{};
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      const std::uint32_t owner = std::min(canvas.ownerOf(x, y), kLargestMappedOwner);
      row[static_cast<std::size_t>(2 * x)] = static_cast<std::uint8_t>(owner >> 8);
      row[static_cast<std::size_t>(2 * x + 1)] = static_cast<std::uint8_t>(owner);
    }
    encodeRow(png, row);
  }

  return takeEncoded(png);
}

RgbaPicture decodePng(std::string_view bytes, std::string& error) {
  RgbaPicture picture;
  error.clear();
  Context context(spng_ctx_new(0));
  if (!context) throw std::bad_alloc();
  spng_ctx* png = context.get();
  const auto fail = [&](int status) {
    error = spng_strerror(status);
    return RgbaPicture{};
  };
  // A reference picture is small; refuse anything absurd before allocating.
  spng_set_image_limits(png, 1 << 14, 1 << 14);
  if (int status = spng_set_png_buffer(png, bytes.data(), bytes.size())) return fail(status);
  spng_ihdr header{};
  if (int status = spng_get_ihdr(png, &header)) return fail(status);
  std::size_t size = 0;
  if (int status = spng_decoded_image_size(png, SPNG_FMT_RGBA8, &size)) return fail(status);
  picture.rgba.resize(size);
  if (int status =
          spng_decode_image(png, picture.rgba.data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS)) {
    return fail(status);
  }
  picture.width = static_cast<int>(header.width);
  picture.height = static_cast<int>(header.height);
  return picture;
}

}  // namespace vex::draw
