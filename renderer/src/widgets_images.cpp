// The clipboard, screen copies and icon files.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "vex/draw/scene.hpp"
#include "widgets_handlers.hpp"

namespace vex::draw {

namespace {

Colour combine(Colour under, Colour source, PutMode mode) {
  switch (mode) {
    case PutMode::copy:
      return source;
    case PutMode::exclusiveOr:
      return static_cast<Colour>((under ^ source) & 0x0F);
    case PutMode::inclusiveOr:
      return static_cast<Colour>((under | source) & 0x0F);
    case PutMode::intersect:
      return static_cast<Colour>(under & source);
    case PutMode::invert:
      return static_cast<Colour>(~source & 0x0F);
  }
  return source;
}

// RIPscrip numbers the put modes as BGI does; anything else copies.
PutMode putModeOf(int value) {
  return value >= 0 && value <= 4 ? static_cast<PutMode>(value) : PutMode::copy;
}

Rect ordered(Rect rect) {
  if (rect.left > rect.right) std::swap(rect.left, rect.right);
  if (rect.top > rect.bottom) std::swap(rect.top, rect.bottom);
  return rect;
}

// The file name a client looks for: the last part of what the host sent
// (a host cannot reach outside the icons folder), ".ICN" added when the name
// has no extension.
std::string iconFileName(std::string_view name) {
  const std::size_t cut = name.find_last_of("/\\:");
  if (cut != std::string_view::npos) name.remove_prefix(cut + 1);
  while (!name.empty() && name.back() == ' ')
    name.remove_suffix(1);
  std::string file(name);
  if (file.find('.') == std::string::npos) file += ".ICN";
  return file;
}

bool sameLetters(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::toupper(static_cast<unsigned char>(x)) ==
           std::toupper(static_cast<unsigned char>(y));
  });
}

// DOS file names know no case: the file as named, or else the one entry of
// the folder whose name matches it ignoring case.
std::filesystem::path findIcon(const std::string& iconsDir, const std::string& file) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path exact = fs::path(iconsDir) / file;
  if (fs::is_regular_file(exact, error)) return exact;
  for (fs::directory_iterator entry(iconsDir, error), end; !error && entry != end;
       entry.increment(error)) {
    if (sameLetters(entry->path().filename().string(), file) && entry->is_regular_file(error))
      return entry->path();
  }
  return {};
}

// BGI's image layout: width - 1 and height - 1 as 16-bit little-endian
// words, then each row as four bit planes of (width + 7) / 8 bytes, leftmost
// pixel in bit 7. The planes come intensity first, blue last.
constexpr std::array<int, 4> kPlaneBits{3, 2, 1, 0};
constexpr std::size_t kIconHeader = 4;

}  // namespace

void putImage(Canvas& canvas, const Image& image, Point at, PutMode mode) {
  // Only the rows and columns inside the clip are visited.
  const int top = std::max(0, canvas.clip.top - canvas.origin.y - at.y);
  const int bottom = std::min(image.height - 1, canvas.clip.bottom - canvas.origin.y - at.y);
  const int left = std::max(0, canvas.clip.left - canvas.origin.x - at.x);
  const int right = std::min(image.width - 1, canvas.clip.right - canvas.origin.x - at.x);
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) {
      const Colour source = image.at(x, y);
      const Colour under = mode == PutMode::copy || mode == PutMode::invert
                               ? Colour{0}
                               : canvas.at(at.x + x, at.y + y);
      canvas.plot(at.x + x, at.y + y, combine(under, source, mode));
    }
  }
}

void getImage(const Canvas& canvas, Rect area, Image& image) {
  area = ordered(area);
  const Rect screen{std::max(area.left + canvas.origin.x, 0),
                    std::max(area.top + canvas.origin.y, 0),
                    std::min(area.right + canvas.origin.x, kScreenWidth - 1),
                    std::min(area.bottom + canvas.origin.y, kScreenHeight - 1)};
  image.width = std::max(0, screen.right - screen.left + 1);
  image.height = std::max(0, screen.bottom - screen.top + 1);
  if (image.empty()) {
    image.width = image.height = 0;
    image.pixels.clear();
    return;
  }
  image.pixels.resize(static_cast<std::size_t>(image.width) *
                      static_cast<std::size_t>(image.height));
  auto out = image.pixels.begin();
  for (int y = screen.top; y <= screen.bottom; ++y) {
    const Colour* row = canvas.row(y);
    out = std::copy(row + screen.left, row + screen.right + 1, out);
  }
}

bool loadIcon(const std::string& iconsDir, std::string_view name, Image& icon,
              std::string& problem) {
  const std::string file = iconFileName(name);
  const std::filesystem::path path =
      iconsDir.empty() ? std::filesystem::path{} : findIcon(iconsDir, file);
  std::ifstream in;
  if (!path.empty()) in.open(path, std::ios::binary);
  if (!in.is_open()) {
    problem = "icon " + file + " not found";
    return false;
  }
  in.seekg(0, std::ios::end);
  const auto size = static_cast<std::uint64_t>(std::max<std::streamoff>(in.tellg(), 0));
  in.seekg(0);
  std::array<unsigned char, kIconHeader> header{};
  in.read(reinterpret_cast<char*>(header.data()), kIconHeader);
  const int width = (header[0] | header[1] << 8) + 1;
  const int height = (header[2] | header[3] << 8) + 1;
  const auto planeBytes = static_cast<std::size_t>((width + 7) / 8);
  const std::size_t rowBytes = 4 * planeBytes;
  if (!in || size < kIconHeader + rowBytes * static_cast<std::uint64_t>(height)) {
    problem = "icon " + file + " is malformed (shorter than its size says)";
    return false;
  }

  // Rows and columns beyond one screen can never be seen: not kept, not read.
  icon.width = std::min(width, kScreenWidth);
  icon.height = std::min(height, kScreenHeight);
  icon.pixels.assign(static_cast<std::size_t>(icon.width) * static_cast<std::size_t>(icon.height),
                     0);
  std::vector<unsigned char> row(rowBytes);
  for (int y = 0; y < icon.height; ++y) {
    in.read(reinterpret_cast<char*>(row.data()), static_cast<std::streamsize>(rowBytes));
    if (!in) {
      problem = "icon " + file + " could not be read";
      icon = {};
      return false;
    }
    Colour* out =
        icon.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(icon.width);
    for (std::size_t plane = 0; plane < 4; ++plane) {
      const unsigned char* bits = row.data() + plane * planeBytes;
      const auto value = static_cast<Colour>(1 << kPlaneBits[plane]);
      for (int x = 0; x < icon.width; ++x) {
        const auto at = static_cast<std::size_t>(x);
        if (bits[at / 8] & (0x80 >> (at % 8))) out[at] = static_cast<Colour>(out[at] | value);
      }
    }
  }
  return true;
}

void resetWidgets(Scene& scene) {
  scene.widgets.clipboard = {};
  scene.widgets.region = {};
}

void getImageCommand(Scene& scene, const Command& command) {
  getImage(scene.canvas, {command[0], command[1], command[2], command[3]}, scene.widgets.clipboard);
}

// An image is placed from the viewport's corner but is not cut at its edges,
// only at the screen's, as the screens show.
void putImageCommand(Scene& scene, const Command& command) {
  const Rect clip = scene.canvas.clip;
  scene.canvas.clip = kWholeScreen;
  putImage(scene.canvas, scene.widgets.clipboard, {command[0], command[1]}, putModeOf(command[2]));
  scene.canvas.clip = clip;
}

// The rectangle's rows move to start at row `dest`; its columns stay.
void copyRegionCommand(Scene& scene, const Command& command) {
  thread_local Image copied;
  const Rect source = ordered({command[0], command[1], command[2], command[3]});
  getImage(scene.canvas, source, copied);
  // getImage left out what is off the screen; the copy keeps its place.
  const int shiftedLeft = std::max(source.left, -scene.canvas.origin.x);
  const int shiftedTop = std::max(source.top, -scene.canvas.origin.y);
  putImage(scene.canvas, copied, {shiftedLeft, command[5] + (shiftedTop - source.top)},
           PutMode::copy);
}

void loadIconCommand(Scene& scene, const Command& command) {
  thread_local Image icon;
  std::string problem;
  if (!loadIcon(scene.resources.iconsDir, command.text, icon, problem)) {
    scene.resources.warn(problem);
    return;
  }
  putImage(scene.canvas, icon, {command[0], command[1]}, putModeOf(command[2]));
  if (command[3] == 1) scene.widgets.clipboard = icon;
}

}  // namespace vex::draw
