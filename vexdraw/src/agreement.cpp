/*
 * Scores drawn screens against reference pictures pixel by pixel and ties mismatches to the
 * listing lines that own them. The share, the difference picture and the per-line counts all go
 * through comparePixels, which does no size check itself, so its callers call matchesSize first.
 * Screens are read whole into memory and played onto a Scene, and the canvas is then compared in
 * the palette it ends up with. Over a directory, a missing or unusable reference becomes that
 * screen's problem text and the remaining screens are still compared.
 */
#include "vex/draw/agreement.hpp"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "vex/draw/player.hpp"
#include "vex/stream.hpp"

namespace vex::draw {

namespace {

// `ok` reports only whether the file opened, so an empty file gives an empty string with `ok`
// true.
std::string readWhole(const std::filesystem::path& path, bool& ok) {
  std::ifstream in(path, std::ios::binary);
  ok = static_cast<bool>(in);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The byte count is checked along with the dimensions because referenceRgb indexes the buffer
// without a bounds check.
bool matchesSize(const RgbaPicture& reference) {
  return reference.width == kScreenWidth && reference.height == kScreenHeight &&
         reference.rgba.size() == std::size_t{kScreenWidth} * kScreenHeight * 4;
}

// Packs the bytes as 0xRRGGBB to match paletteRgb: 0x12, 0x34, 0x56 become 0x123456. The fourth
// byte, alpha, is ignored.
std::uint32_t referenceRgb(const RgbaPicture& reference, std::size_t pixel) {
  const std::uint8_t* at = reference.rgba.data() + pixel * 4;
  return std::uint32_t{at[0]} << 16 | std::uint32_t{at[1]} << 8 | at[2];
}

// Calls visit(x, y, ours, same) for each pixel of the canvas, its colour and
// whether the reference, which must match the screen's size, has it too.
template <class Visit>
void comparePixels(const Canvas& canvas, const RgbaPicture& reference, Visit&& visit) {
  const std::array<std::uint32_t, 16> palette = paletteRgb(canvas);
  for (int y = 0; y < kScreenHeight; ++y) {
    const Colour* row = canvas.row(y);
    const std::size_t first = static_cast<std::size_t>(y) * kScreenWidth;
    for (int x = 0; x < kScreenWidth; ++x) {
      // The mask keeps the index inside the 16 palette entries.
      const std::uint32_t ours = palette[row[x] & 0x0F];
      visit(x, y, ours, ours == referenceRgb(reference, first + static_cast<std::size_t>(x)));
    }
  }
}

}  // namespace

double pixelAgreement(const Canvas& canvas, const RgbaPicture& reference) {
  if (!matchesSize(reference)) return 0;
  std::size_t equal = 0;
  comparePixels(canvas, reference, [&](int, int, std::uint32_t, bool same) { equal += same; });
  // The divisor is 224000 pixels, so 56000 equal ones give 0.25.
  return static_cast<double>(equal) / (kScreenWidth * kScreenHeight);
}

std::string differencePng(const Canvas& canvas, const RgbaPicture& reference) {
  static constexpr std::array<std::uint32_t, 3> kDifferencePalette{0x000000, 0x404040, 0xFF2020};
  // Every mark starts as 2, red, so a reference of the wrong size yields an entirely red picture.
  std::vector<std::uint8_t> marks(std::size_t{kScreenWidth} * kScreenHeight, 2);
  if (matchesSize(reference)) {
    comparePixels(canvas, reference, [&](int x, int y, std::uint32_t ours, bool same) {
      marks[static_cast<std::size_t>(y) * kScreenWidth + static_cast<std::size_t>(x)] = !same ? 2
                                                                                        : ours == 0
                                                                                            ? 0
                                                                                            : 1;
    });
  }
  return encodeIndexedPng({marks, kDifferencePalette});
}

bool drawRipFile(const std::string& path, Scene& scene) {
  bool ok = false;
  const std::string bytes = readWhole(path, ok);
  if (!ok) return false;
  MemorySource source(bytes);
  drawRip(source, scene);
  return true;
}

std::vector<ScreenAgreement> corpusAgreement(const std::string& screensDir,
                                             const std::string& referenceDir,
                                             const Resources& resources) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(screensDir)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  // Directory order is unspecified; sorting by path here lets the stable sort below leave equal
  // shares in path order.
  std::sort(files.begin(), files.end());

  std::vector<ScreenAgreement> screens;
  for (const std::filesystem::path& file : files) {
    // Only the last extension goes: A.B.RIP is looked up as A.B.png.
    ScreenAgreement screen{file.stem().string(), 0, {}};
    const auto scene = std::make_unique<Scene>(resources);
    bool ok = false;
    const std::string png =
        readWhole(std::filesystem::path(referenceDir) / (screen.name + ".png"), ok);
    std::string error;
    const RgbaPicture reference = ok ? decodePng(png, error) : RgbaPicture{};
    // A missing file must be tested first: it leaves `error` empty and the reference 0x0, which
    // would otherwise be reported as a wrong size.
    if (!ok) {
      screen.problem = "no reference picture";
    } else if (!error.empty()) {
      screen.problem = "reference picture unreadable: " + error;
    } else if (!matchesSize(reference)) {
      screen.problem = "reference picture is not 640x350";
    } else if (!drawRipFile(file.string(), *scene)) {
      screen.problem = "cannot read the screen";
    } else {
      screen.share = pixelAgreement(scene->canvas, reference);
    }
    screens.push_back(std::move(screen));
  }
  std::stable_sort(
      screens.begin(), screens.end(),
      [](const ScreenAgreement& a, const ScreenAgreement& b) { return a.share < b.share; });
  return screens;
}

std::vector<DifferingLine> differingLines(const std::string& path, const RgbaPicture& reference,
                                          const Resources& resources) {
  bool ok = false;
  const std::string bytes = readWhole(path, ok);
  if (!ok || !matchesSize(reference)) return {};
  const auto scene = std::make_unique<Scene>(resources);
  StringSink listing;
  MemorySource source(bytes);
  // The listing is captured during the same playing that sets the owners, so ownerOf's numbers
  // count its lines.
  drawRip(source, *scene, &listing);
  const std::string_view text = listing.text();

  std::vector<DifferingLine> lines;
  // `<=` gives text ending in a line feed one last empty line, which is dropped below unless
  // pixels count against it.
  for (std::size_t at = 0; at <= text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back({static_cast<std::uint32_t>(lines.size() + 1), std::string(line), 0});
    at = end + 1;
  }
  DifferingLine nobody{0, "(nothing drew here)", 0};
  comparePixels(scene->canvas, reference, [&](int x, int y, std::uint32_t, bool same) {
    if (same) return;
    const std::uint32_t owner = scene->canvas.ownerOf(x, y);
    // Owners count from 1, so owner 15 is lines[14]; 0 or a number past the listing goes to
    // `nobody`.
    ++(owner == 0 || owner > lines.size() ? nobody : lines[owner - 1]).pixels;
  });
  lines.push_back(std::move(nobody));
  // Erasing has to wait until counting is done, since counting finds a line by its index;
  // afterwards the `line` field keeps the number.
  std::erase_if(lines, [](const DifferingLine& line) { return line.pixels == 0; });
  std::stable_sort(lines.begin(), lines.end(), [](const DifferingLine& a, const DifferingLine& b) {
    return a.pixels > b.pixels;
  });
  return lines;
}

double medianShare(const std::vector<ScreenAgreement>& screens) {
  if (screens.empty()) return 0;
  std::vector<double> shares;
  for (const ScreenAgreement& screen : screens)
    shares.push_back(screen.share);
  std::sort(shares.begin(), shares.end());
  const std::size_t middle = shares.size() / 2;
  // Shares 0.2, 0.5, 0.9 and 1.0 have middle 2, giving (0.5 + 0.9) / 2 = 0.7.
  return shares.size() % 2 != 0 ? shares[middle] : (shares[middle - 1] + shares[middle]) / 2;
}

}  // namespace vex::draw
