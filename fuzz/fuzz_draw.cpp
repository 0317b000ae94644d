// vexdraw on arbitrary bytes: drawn as RIPscrip, and as a listing when they
// look like one. No crash, no sanitizer report, no leak; the same picture
// whether the input is read whole or through a pipe; every pixel's owner a
// line of the listing that was played; the PNG reads back as the canvas.
// Drawn as a listing being edited, every pixel traces to a line of it, the
// picture is vexdraw's, and vexdraw numbers the owners by the same lines.
// The bytes counted through each listing line never fall and end at the input's end.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "fuzz_support.hpp"
#include "vex/draw/draw_input.hpp"
#include "vex/draw/player.hpp"
#include "vex/draw/png.hpp"
#include "vex/draw/traced_drawing.hpp"

namespace {

using vex::draw::Scene;

const vex::draw::Resources& resources() {
  static const vex::draw::Resources loaded{vex::draw::Fonts::load("", [](std::string_view) {}), "",
                                           [](std::string_view) {}};
  return loaded;
}

std::uint32_t countLines(std::string_view listing) {
  std::uint32_t lines = 0;
  for (char c : listing)
    lines += c == '\n';
  return lines + (!listing.empty() && !listing.ends_with('\n'));
}

bool samePixels(const Scene& a, const Scene& b) {
  for (int y = 0; y < vex::draw::kScreenHeight; ++y) {
    for (int x = 0; x < vex::draw::kScreenWidth; ++x) {
      if (a.canvas.pixel(x, y) != b.canvas.pixel(x, y)) return false;
    }
  }
  return a.canvas.palette == b.canvas.palette;
}

bool samePicture(const Scene& a, const Scene& b) {
  for (int y = 0; y < vex::draw::kScreenHeight; ++y) {
    for (int x = 0; x < vex::draw::kScreenWidth; ++x) {
      if (a.canvas.ownerOf(x, y) != b.canvas.ownerOf(x, y)) return false;
    }
  }
  return samePixels(a, b);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using vex::fuzz::require;
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  auto whole = std::make_unique<Scene>(resources());
  vex::StringSink listing;
  {
    vex::MemorySource source(input);
    require(vex::draw::drawInput(source, *whole, &listing).empty(), "drawing from memory failed");
  }
  auto piped = std::make_unique<Scene>(resources());
  {
    vex::test::ChunkedSource source(input, 1 + size % 5);
    require(vex::draw::drawInput(source, *piped).empty(), "drawing through a pipe failed");
  }
  require(samePicture(*whole, *piped), "the picture depends on how the input is read");

  const std::uint32_t lines = countLines(listing.text());
  for (int y = 0; y < vex::draw::kScreenHeight; ++y) {
    for (int x = 0; x < vex::draw::kScreenWidth; ++x)
      require(whole->canvas.ownerOf(x, y) <= lines, "a pixel's owner is no line of the listing");
  }

  const bool isListing = vex::draw::inputKindOfWhole(input) == vex::draw::InputKind::listing;
  // A listing is RIPscrip too for a client that is sent it: it must draw as
  // such. Its bytes are counted through each line of its listing, never
  // falling, up to the whole input.
  {
    auto asRip = std::make_unique<Scene>(resources());
    const std::vector<std::uint64_t> through = vex::draw::drawRipCountingBytes(input, *asRip);
    if (!isListing) {
      require(samePixels(*whole, *asRip), "counting the bytes changed the picture");
      require(through.size() == lines, "the bytes are not counted through each listing line");
    }
    require(std::is_sorted(through.begin(), through.end()), "the bytes counted fall");
    require(through.empty() || through.back() == size, "the last line does not end the input");
  }

  auto edited = std::make_unique<Scene>(resources());
  const vex::draw::TracedDrawing traced = vex::draw::drawListingTraced(input, *edited);
  if (isListing) require(samePixels(*whole, *edited), "the traced drawing is not vexdraw's");
  const std::uint32_t inputLines = countLines(input);
  for (int y = 0; y < vex::draw::kScreenHeight; ++y) {
    for (int x = 0; x < vex::draw::kScreenWidth; ++x) {
      require(traced.sourceOf(edited->canvas.ownerOf(x, y)) <= inputLines,
              "a pixel traces to no line of the edited listing");
    }
  }
  // vexdraw --which and --owners on a listing number the owners as the traced drawing does.
  if (isListing) {
    auto numbered = std::make_unique<Scene>(resources());
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> kept(std::tmpfile(), std::fclose);
    require(kept != nullptr, "no temporary file");
    vex::test::ChunkedSource source(input, 1 + size % 3);
    require(vex::draw::drawInputNumbered(source, *numbered, ::fileno(kept.get())).empty(),
            "numbered drawing failed");
    for (int y = 0; y < vex::draw::kScreenHeight; ++y) {
      for (int x = 0; x < vex::draw::kScreenWidth; ++x) {
        require(numbered->canvas.ownerOf(x, y) == traced.sourceOf(edited->canvas.ownerOf(x, y)),
                "a numbered owner is not the traced drawing's line");
      }
    }
  }
  for (const vex::draw::CopiedWord& word : traced.copiedWords)
    require(word.line >= 1 && word.line <= inputLines && !word.word.empty(),
            "a copied word is misplaced");

  // The picture reads back as the canvas, in whatever palette the input left.
  if (size % 4 == 0) {
    std::string error;
    const vex::draw::RgbaPicture picture =
        vex::draw::decodePng(vex::draw::encodePng(whole->canvas), error);
    require(error.empty(), "the PNG does not read back", error);
    for (int y = 0; y < vex::draw::kScreenHeight; ++y) {
      for (int x = 0; x < vex::draw::kScreenWidth; ++x) {
        const std::uint8_t* rgba = picture.rgba.data() + (y * vex::draw::kScreenWidth + x) * 4;
        const std::uint32_t rgb =
            vex::draw::egaRgb(whole->canvas.palette[whole->canvas.pixel(x, y)]);
        require((std::uint32_t{rgba[0]} << 16 | std::uint32_t{rgba[1]} << 8 | rgba[2]) == rgb,
                "the PNG's pixel is not the canvas's");
      }
    }
  }
  return 0;
}
