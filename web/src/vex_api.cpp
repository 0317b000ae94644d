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
#include <type_traits>
#include <utility>
#include <vector>

#include "vex/catalogue.hpp"
#include "vex/decoder.hpp"
#include "vex/draw/draw_input.hpp"
#include "vex/draw/player.hpp"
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
  std::vector<std::uint8_t> indices = std::vector<std::uint8_t>(kPixels);
  std::array<std::uint8_t, 16 * 3> palette{};  // R, G, B of each index
  std::vector<std::uint32_t> owners = std::vector<std::uint32_t>(kPixels);
  std::string notes;  // a line per copied word: line, column, word and reason, tab-separated
  // See TracedDrawing::packedThrough; a screen the page edits is far below
  // 4 GB, so 32 bits a line will do.
  std::vector<std::uint32_t> packedThrough;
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

// The picture as colour indices with its palette (the page makes its RGBA and
// its PNG of them), and each pixel's owner through `lineOf` unless that is null.
template <class LineOf>
void takePicture(LineOf lineOf) {
  const Canvas& canvas = drawing.scene->canvas;
  for (std::size_t i = 0; i < 16; ++i) {
    const std::uint32_t rgb = egaRgb(canvas.palette[i]);
    drawing.palette[i * 3] = static_cast<std::uint8_t>(rgb >> 16);
    drawing.palette[i * 3 + 1] = static_cast<std::uint8_t>(rgb >> 8);
    drawing.palette[i * 3 + 2] = static_cast<std::uint8_t>(rgb);
  }
  std::size_t at = 0;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x, ++at) {
      drawing.indices[at] = canvas.pixel(x, y);
      if constexpr (!std::is_null_pointer_v<LineOf>)
        drawing.owners[at] = lineOf(canvas.ownerOf(x, y));
    }
  }
}

void drawTraced(std::string_view listing) {
  drawing.scene = std::make_unique<Scene>(resources());
  const TracedDrawing traced = drawListingTraced(listing, *drawing.scene);
  takePicture([&traced](std::uint32_t owner) { return traced.sourceOf(owner); });
  drawing.packedThrough.assign(traced.packedThrough.begin(), traced.packedThrough.end());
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
  const std::vector<std::uint64_t> through = drawRipCountingBytes(file, *drawing.scene);
  takePicture([](std::uint32_t owner) { return owner; });
  drawing.notes.clear();
  drawing.packedThrough.assign(through.begin(), through.end());
}

// A listing being edited, its line ends as an editor gives them.
EMSCRIPTEN_KEEPALIVE void vex_draw_listing(const char* listing, std::size_t size) {
  drawTraced(withDosLineEnds(bytesAt(listing, size)));
}

// A listing drawn for its picture alone (indices and palette), with nothing
// traced: what a picture that follows the pointer needs. The owners, notes
// and packed sizes stay those of the last traced drawing.
EMSCRIPTEN_KEEPALIVE void vex_draw_listing_picture(const char* listing, std::size_t size) {
  const std::string dos = withDosLineEnds(bytesAt(listing, size));
  MemorySource input(dos);
  StringSink rip;
  encodeListing(input, rip);
  drawing.scene = std::make_unique<Scene>(resources());
  MemorySource packed(rip.text());
  drawRip(packed, *drawing.scene);
  takePicture(nullptr);
}

EMSCRIPTEN_KEEPALIVE const std::uint8_t* vex_indices() {
  return drawing.indices.data();
}
EMSCRIPTEN_KEEPALIVE const std::uint8_t* vex_palette() {
  return drawing.palette.data();
}
EMSCRIPTEN_KEEPALIVE const std::uint32_t* vex_owners() {
  return drawing.owners.data();
}
// For each line of the listing drawn last, the RIPscrip bytes packed through
// it; for a RIPscrip file, its own bytes read through each line of its listing.
EMSCRIPTEN_KEEPALIVE const std::uint32_t* vex_packed_through() {
  return drawing.packedThrough.data();
}
EMSCRIPTEN_KEEPALIVE std::size_t vex_packed_lines() {
  return drawing.packedThrough.size();
}

// The drawing state that the last drawing ended with, as JSON: what a command
// drawn next would be drawn with.
EMSCRIPTEN_KEEPALIVE const char* vex_state() {
  const Scene& scene = *drawing.scene;
  const GraphicsState& graphics = scene.graphics;
  const auto list = [](const auto& values) {
    std::string text = "[";
    for (const auto value : values) {
      if (text.size() > 1) text += ',';
      text += std::to_string(value);
    }
    return text + ']';
  };
  const std::pair<std::string_view, std::string> fields[] = {
      {"colour", std::to_string(graphics.pen.colour)},
      {"writeMode", std::to_string(static_cast<int>(graphics.pen.mode))},
      {"lineStyle", std::to_string(graphics.lineStyle)},
      {"linePattern", std::to_string(graphics.userLine)},
      {"thickness", std::to_string(graphics.pen.thickness)},
      {"fillStyle", std::to_string(graphics.fillStyle)},
      {"fillColour", std::to_string(graphics.brush.colour)},
      {"fillPattern", list(graphics.userFill)},
      {"font", std::to_string(scene.text.style.font)},
      {"direction", std::to_string(scene.text.style.direction)},
      {"size", std::to_string(scene.text.style.size)},
      {"palette", list(scene.canvas.palette)},
      {"viewport", list(std::array{graphics.viewport.left, graphics.viewport.top,
                                   graphics.viewport.right, graphics.viewport.bottom})},
  };
  result = "{";
  for (const auto& [name, value] : fields) {
    if (result.size() > 1) result += ',';
    result += '"';
    result += name;
    result += "\":";
    result += value;
  }
  result += '}';
  return result.data();
}

EMSCRIPTEN_KEEPALIVE const char* vex_notes() {
  result = drawing.notes;
  return result.data();
}

// The command catalogue as JSON, for the editor's colours, completion and
// checks: each command's keyword, layout letters, text tail and listing form,
// and the keywords that only listings have.
EMSCRIPTEN_KEEPALIVE const char* vex_catalogue() {
  constexpr std::array<std::string_view, 4> kForms{"parens", "parensComma", "parensReadComma",
                                                   "bareComma"};
  result = "{\"commands\":[";
  for (const RipCommand& row : kCatalogue) {
    if (result.back() != '[') result += ',';
    result += "{\"keyword\":\"";
    result += row.keyword;  // keywords and layouts hold no quote or backslash
    result += "\",\"layout\":\"";
    result += row.layout;
    result += row.textTail ? "\",\"text\":true" : "\",\"text\":false";
    result += ",\"form\":\"";
    result += kForms[static_cast<std::size_t>(row.form)];
    result += "\"}";
  }
  result += "],\"translate\":\"";
  result += kTranslateKeyword;
  result += "\",\"transoff\":\"";
  result += kTransoffKeyword;
  result += "\",\"raw\":\"";
  result += kRawKeyword;
  result += "\",\"unknown\":\"";
  result += kUnknownKeyword;
  result += "\"}";
  return result.data();
}

}  // extern "C"
