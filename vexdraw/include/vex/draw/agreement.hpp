// How closely our drawing of a screen matches a reference picture of it: the
// share of pixels whose colour is the same.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "vex/draw/canvas.hpp"
#include "vex/draw/png.hpp"
#include "vex/draw/scene.hpp"

namespace vex::draw {

// The share (0..1) of screen pixels whose palette colour equals the
// reference's RGB; 0 for a reference that is not 640x350.
double pixelAgreement(const Canvas& canvas, const RgbaPicture& reference);

// A picture of where the two differ: black where both are black, dark grey
// where they agree otherwise, red where they differ.
std::string differencePng(const Canvas& canvas, const RgbaPicture& reference);

struct ScreenAgreement {
  std::string name;     // the screen's file name without its extension
  double share = 0;     // as pixelAgreement, 0 when the reference is missing or unreadable
  std::string problem;  // why the screen could not be compared, or empty
};

// Draws every file of `screensDir` and compares it with `referenceDir`/NAME.png;
// the result is sorted worst first.
std::vector<ScreenAgreement> corpusAgreement(const std::string& screensDir,
                                             const std::string& referenceDir,
                                             const Resources& resources);

// Draws one RIPscrip file onto a fresh scene; false when it cannot be read.
bool drawRipFile(const std::string& path, Scene& scene);

// The pixels where a drawing differs from its reference, counted by the
// listing line that last drew them (line 0: nothing drew there).
struct DifferingLine {
  std::uint32_t line = 0;
  std::string text;  // the listing line, without its line end
  std::size_t pixels = 0;
};

// Draws one RIPscrip file and counts its differing pixels by owning line,
// most first; empty when the file or the reference cannot be read.
std::vector<DifferingLine> differingLines(const std::string& path, const RgbaPicture& reference,
                                          const Resources& resources);

// The median of the shares (of the two middle ones for an even count); 0 for none.
double medianShare(const std::vector<ScreenAgreement>& screens);

}  // namespace vex::draw
