// Text: RIP.TEXT and RIP.TEXTXY in the font style, and the text window that
// raw text and ANSI sequences are shown in.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "vex/draw/canvas.hpp"
#include "vex/draw/fonts.hpp"

namespace vex::draw {

struct Scene;

struct FontStyle {
  int font = 0;       // 0 the 8x8 bitmap face, 1-10 the stroke fonts
  int direction = 0;  // 0 horizontal, 1 vertical (reading upwards)
  int size = 1;
};

// The area raw text is shown in, in character cells of its font.
struct TextWindow {
  int left = 0;
  int top = 0;
  int right = 79;
  int bottom = 42;
  // The whole-screen window a client starts with loses text past its right
  // edge, as the reference pictures show; RIP.TEXT.WINDOW chooses.
  bool wrap = false;
  int font = 0;         // 0-4: 8x8, 7x8, 8x14, 7x14, 16x14
  bool hidden = false;  // a window of all zeros shows no text
};

// Where an ANSI sequence stands when a piece of raw text ends, so that the
// next piece goes on with it. A ^Z is DOS's end of a text file when nothing
// follows it; before more text (a SAUCE record, say) it is shown as its
// glyph, and so is what follows.
enum class AnsiState : std::uint8_t { text, escape, sequence, music, endOfFile };

struct TextState {
  static constexpr std::size_t kMostParameters = 16;

  FontStyle style;
  TextWindow window;
  Point cursor{0, 0};  // column and row inside the window
  Point savedCursor{0, 0};
  // A client starts in bright white on black, as the reference pictures show.
  Colour foreground = 15;
  Colour background = 0;
  bool bold = true;

  AnsiState ansi = AnsiState::text;
  std::array<int, kMostParameters> parameters{};
  std::size_t parameterCount = 0;
  bool privateSequence = false;  // "ESC [ ?" and the like, which change nothing shown
  bool ripCommandsOff = false;   // after "ESC [ 1 !" until "ESC [ 2 !"

  // Screen areas of the latest texts drawn with a stand-in stroke font, the
  // listing lines that drew them, and whether the font has a broad pen.
  struct StandInText {
    Rect area;
    std::uint32_t line = 0;
    bool broad = false;
  };
  static constexpr std::size_t kStandInTexts = 16;
  std::array<StandInText, kStandInTexts> standInTexts{};
  std::size_t standInTextCount = 0;  // all drawn so far; the latest kStandInTexts are kept
};

// The text drawn with a stand-in stroke font whose area holds a screen
// point and still shows some of that text, or nullptr. Screens often fill
// BGI's outline letters one by one; a fill that starts there has nothing to
// do with the stand-in's strokes. Once other drawing has covered the text
// (screens use text as a texture and draw over it), its strokes no longer
// bound any fill.
const TextState::StandInText* standInTextAt(const TextState& text, const Canvas& canvas,
                                            Point screenPoint);

// Draws `text` in a font style with its top left at `at`, as RIP.TEXTXY
// does; returns the size it takes (width and height, as drawn horizontally).
Point drawText(Canvas& canvas, const Fonts& fonts, const FontStyle& style, Colour colour, Point at,
               std::string_view text);
// The size `text` takes in a font style, drawn or not.
Point measureText(const Fonts& fonts, const FontStyle& style, std::string_view text);

// For a stroke font, the height a button centres a label by and how far
// below the top of the text (as drawText places it) the baseline lies, in
// pixels; nothing for the bitmap face, whose whole cell is centred.
struct LabelRows {
  int height;
  int baseline;
  int descent;  // of the label's own glyphs
  // The label's length before rounding: units * multiplier / divisor pixels.
  int units;
  int multiplier;
  int divisor;
};
// How far a label in the bitmap face reaches below its capitals' baseline.
int bitmapLabelDescent(const Fonts& fonts, const FontStyle& style, std::string_view text);
std::optional<LabelRows> strokeLabelRows(const Fonts& fonts, const FontStyle& style,
                                         std::string_view text);

// Shows bytes that came between RIP lines in the text window.
void playRawText(Scene& scene, std::string_view bytes);

// Back to the whole-screen text window, cursor at its top left.
void resetTextWindow(Scene& scene);

}  // namespace vex::draw
