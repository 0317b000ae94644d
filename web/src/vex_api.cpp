// The page's way into the libraries: C functions over byte buffers that the
// JavaScript side (page/vex.js) writes into and reads back from the
// WebAssembly memory. Each call's result stays valid until the next call.
#include <emscripten/emscripten.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vex/decoder.hpp"
#include "vex/draw/draw_input.hpp"
#include "vex/draw/player.hpp"
#include "vex/draw/png.hpp"
#include "vex/draw/traced_drawing.hpp"
#include "vex/encoder.hpp"

namespace {

using namespace vex;
using namespace vex::draw;

constexpr std::size_t kPixels = std::size_t{kScreenWidth} * kScreenHeight;

// The faces are embedded in the module at these paths (see web/CMakeLists.txt).
const Resources& resources() {
  static const Resources loaded{
      Fonts::load(
          "", [](std::string_view) {}, FontSources{"/fonts/console", "/fonts/hershey"}),
      "", [](std::string_view) {}};
  return loaded;
}

struct Drawing {
  std::unique_ptr<Scene> scene;
  std::vector<std::uint8_t> rgba = std::vector<std::uint8_t>(kPixels * 4);
  std::vector<std::uint32_t> owners = std::vector<std::uint32_t>(kPixels);
  std::string notes;  // a line per copied word: line, column, word and reason, tab-separated
};

std::string result;
Drawing drawing;

std::string_view bytesAt(const char* data, std::size_t size) {
  return {data, size};
}

// An editor gives line ends as LF; vexpack reads CR LF.
std::string withDosLineEnds(std::string_view text) {
  std::string dos;
  dos.reserve(text.size() + text.size() / 16);
  char before = 0;
  for (const char byte : text) {
    if (byte == '\n' && before != '\r') dos.push_back('\r');
    dos.push_back(byte);
    before = byte;
  }
  return dos;
}

// The picture in RGBA, and each pixel's owner through `lineOf`.
template <class LineOf>
void takePicture(LineOf lineOf) {
  const Canvas& canvas = drawing.scene->canvas;
  const std::array<std::uint32_t, 16> palette = paletteRgb(canvas);
  std::size_t at = 0;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x, ++at) {
      const std::uint32_t rgb = palette[canvas.pixel(x, y)];
      drawing.rgba[at * 4] = static_cast<std::uint8_t>(rgb >> 16);
      drawing.rgba[at * 4 + 1] = static_cast<std::uint8_t>(rgb >> 8);
      drawing.rgba[at * 4 + 2] = static_cast<std::uint8_t>(rgb);
      drawing.rgba[at * 4 + 3] = 0xFF;
      drawing.owners[at] = lineOf(canvas.ownerOf(x, y));
    }
  }
}

void drawTraced(std::string_view listing) {
  drawing.scene = std::make_unique<Scene>(resources());
  const TracedDrawing traced = drawListingTraced(listing, *drawing.scene);
  takePicture([&traced](std::uint32_t owner) { return traced.sourceOf(owner); });
  drawing.notes.clear();
  for (const CopiedWord& word : traced.copiedWords) {
    for (const std::uint32_t number : {word.line, word.column}) {
      drawing.notes += std::to_string(number);
      drawing.notes += '\t';
    }
    drawing.notes += word.word;  // no blank in it, so no tab either
    drawing.notes += '\t';
    drawing.notes += word.reason;
    drawing.notes += '\n';
  }
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE std::size_t vex_result_size() {
  return result.size();
}

// vexlist -k: the listing of RIPscrip bytes, raw text kept.
EMSCRIPTEN_KEEPALIVE const char* vex_list(const char* bytes, std::size_t size) {
  MemorySource input(bytesAt(bytes, size));
  StringSink listing;
  decodeRipKeepingText(input, listing);
  result = listing.text();
  return result.data();
}

// Whether vexdraw takes the bytes for a listing (1) or for RIPscrip (0).
EMSCRIPTEN_KEEPALIVE int vex_is_listing(const char* bytes, std::size_t size) {
  return inputKindOfWhole(bytesAt(bytes, size)) == InputKind::listing ? 1 : 0;
}

// vexpack: the RIPscrip of a listing.
EMSCRIPTEN_KEEPALIVE const char* vex_pack(const char* listing, std::size_t size) {
  const std::string dos = withDosLineEnds(bytesAt(listing, size));
  MemorySource input(dos);
  StringSink rip;
  encodeListing(input, rip);
  result = rip.text();
  return result.data();
}

// A file drawn as vexdraw draws it. A listing file is drawn, and traced, as
// it stands; RIPscrip's pixels belong to the lines of its listing (vex_list).
EMSCRIPTEN_KEEPALIVE void vex_draw_file(const char* bytes, std::size_t size) {
  const std::string_view file = bytesAt(bytes, size);
  if (inputKindOfWhole(file) == InputKind::listing) {
    drawTraced(file);
    return;
  }
  drawing.scene = std::make_unique<Scene>(resources());
  MemorySource rip(file);
  drawRip(rip, *drawing.scene);
  takePicture([](std::uint32_t owner) { return owner; });
  drawing.notes.clear();
}

// A listing being edited, its line ends as an editor gives them.
EMSCRIPTEN_KEEPALIVE void vex_draw_listing(const char* listing, std::size_t size) {
  drawTraced(withDosLineEnds(bytesAt(listing, size)));
}

EMSCRIPTEN_KEEPALIVE const std::uint8_t* vex_rgba() {
  return drawing.rgba.data();
}
EMSCRIPTEN_KEEPALIVE const std::uint32_t* vex_owners() {
  return drawing.owners.data();
}
EMSCRIPTEN_KEEPALIVE const char* vex_notes() {
  result = drawing.notes;
  return result.data();
}

// The PNG that vexdraw writes for the last drawing.
EMSCRIPTEN_KEEPALIVE const char* vex_png() {
  result = drawing.scene ? encodePng(drawing.scene->canvas) : std::string();
  return result.data();
}

}  // extern "C"
