// Level-1 drawing: buttons, the clipboard, icons and text regions.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "vex/draw/canvas.hpp"

namespace vex::draw {

struct Scene;

// The style flags of RIP.BUTTON.STYLE (its four-digit `flags` field).
namespace button_flag {
inline constexpr std::uint32_t kClipboard = 1;  // the face is the clipboard's image
inline constexpr std::uint32_t kInvertable = 2;
inline constexpr std::uint32_t kResetScreen = 4;
inline constexpr std::uint32_t kChisel = 8;
inline constexpr std::uint32_t kRecessed = 16;
inline constexpr std::uint32_t kDropShadow = 32;  // the label casts a shadow
inline constexpr std::uint32_t kAutoStamp = 64;   // the drawn face goes to the clipboard
inline constexpr std::uint32_t kIcon = 128;       // the face is an icon file
inline constexpr std::uint32_t kPlain = 256;      // the face is the surface colour
inline constexpr std::uint32_t kBevel = 512;
inline constexpr std::uint32_t kMouse = 1024;
inline constexpr std::uint32_t kUnderlineHotkey = 2048;
inline constexpr std::uint32_t kHotIcons = 4096;
inline constexpr std::uint32_t kAdjustVertical = 8192;
inline constexpr std::uint32_t kRadioGroup = 16384;
inline constexpr std::uint32_t kSunken = 32768;
}  // namespace button_flag

// The second flags field of RIP.BUTTON.STYLE.
namespace button_flag2 {
inline constexpr std::uint32_t kCheckBoxGroup = 1;
inline constexpr std::uint32_t kHighlightHotkey =
    2;  // the hot key's letter in the underline colour
inline constexpr std::uint32_t kExplode = 4;
inline constexpr std::uint32_t kLeftJustify = 8;  // labels above, centred or below
inline constexpr std::uint32_t kRightJustify = 16;
}  // namespace button_flag2

// Where a button's label stands, as RIP.BUTTON.STYLE numbers it.
enum class LabelPlace : std::uint8_t { above, left, centre, right, below };

// The look RIP.BUTTON.STYLE sets for the buttons after it.
struct ButtonStyle {
  int width = 0;  // with height, the size of a plain button; 0 takes RIP.BUTTON's corners
  int height = 0;
  LabelPlace place = LabelPlace::centre;
  std::uint32_t flags = button_flag::kPlain;
  int bevel = 0;  // bevel width in pixels
  Colour label = 15;
  Colour labelShadow = 0;
  Colour bright = 15;  // lit edges
  Colour dark = 8;     // shaded edges
  Colour surface = 7;  // the face of a plain button
  int group = 0;       // radio or check box group
  std::uint32_t flags2 = 0;
  Colour underline = 15;  // the hot key's underline or highlight
  Colour corner = 7;      // the corners where lit and shaded edges meet
};

// A block of pixels: the clipboard, or an icon. At most one screen's worth.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<Colour> pixels;  // row by row

  bool empty() const { return width <= 0 || height <= 0; }
  Colour at(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
};

// How an image meets the screen under it: BGI's putimage operations.
enum class PutMode : std::uint8_t { copy, exclusiveOr, inclusiveOr, intersect, invert };

// The text block RIP.BEGIN.TEXT opens and RIP.REGION.TEXT fills line by line.
struct TextRegion {
  bool open = false;
  Rect area{0, 0, 0, 0};  // canvas coordinates
  int nextTop = 0;        // where the next line's top goes
};

struct WidgetState {
  ButtonStyle buttonStyle;
  Image clipboard;
  TextRegion region;
};

// Pastes `image` with its top left at `at` (canvas coordinates), clipped.
void putImage(Canvas& canvas, const Image& image, Point at, PutMode mode);
// Copies the screen rectangle `area` (canvas coordinates, corners included,
// either order) into `image`; the part off the screen is left out.
void getImage(const Canvas& canvas, Rect area, Image& image);

// Reads an icon file in BGI's image layout. Returns false and says why in
// `problem` when the file is missing or malformed; never reads past the file
// nor keeps more than one screen's worth of pixels.
bool loadIcon(const std::string& iconsDir, std::string_view name, Image& icon,
              std::string& problem);

// What RIP.RESET.WINDOWS clears besides the screen: the clipboard and an
// open text region. The button style stays.
void resetWidgets(Scene& scene);

}  // namespace vex::draw
