// The text window: raw text between RIP lines, shown in character cells
// with the ANSI sequences BBS screens use, and the RIP commands that move
// its cursor and erase it.
#include <algorithm>
#include <array>

#include "text_window.hpp"
#include "vex/draw/scene.hpp"

namespace vex::draw {

namespace {

struct CellFont {
  int width;
  int height;
  bool tallFace;  // the 14-line face rather than the 8-line one
};
// The text window's fonts 0-4: 8x8, 7x8, 8x14, 7x14, 16x14. The 7-wide ones
// leave out the face's rightmost column, the 16-wide one doubles each column.
constexpr std::array<CellFont, 5> kCellFonts{
    {{8, 8, false}, {7, 8, false}, {8, 14, true}, {7, 14, true}, {16, 14, true}}};

// ANSI's colour order (black, red, green, yellow, blue, magenta, cyan,
// white) as PC colour indices.
constexpr std::array<Colour, 8> kAnsiColours{0, 4, 2, 6, 1, 5, 3, 7};

constexpr Colour kDefaultForeground = 7;  // after ESC [ 0 m

constexpr unsigned char kEndOfFile = 0x1A;  // ^Z

const CellFont& cellFont(const TextWindow& window) {
  return kCellFonts[static_cast<std::size_t>(std::clamp(window.font, 0, 4))];
}

int columns(const TextWindow& window) {
  return window.right - window.left + 1;
}
int rowCount(const TextWindow& window) {
  return window.bottom - window.top + 1;
}

Rect windowPixels(const TextWindow& window) {
  const CellFont& font = cellFont(window);
  return {window.left * font.width, window.top * font.height,
          std::min((window.right + 1) * font.width, kScreenWidth) - 1,
          std::min((window.bottom + 1) * font.height, kScreenHeight) - 1};
}

// Raw text draws in screen coordinates inside the text window, whatever the
// graphics viewport; the viewport is back in place afterwards.
class WindowClip {
 public:
  explicit WindowClip(Canvas& canvas)
      : canvas_(canvas), clip_(canvas.clip), origin_(canvas.origin) {}
  ~WindowClip() {
    canvas_.clip = clip_;
    canvas_.origin = origin_;
  }
  WindowClip(const WindowClip&) = delete;
  WindowClip& operator=(const WindowClip&) = delete;

  void enter(const TextWindow& window) {
    canvas_.clip = windowPixels(window);
    canvas_.origin = {0, 0};
  }

 private:
  Canvas& canvas_;
  Rect clip_;
  Point origin_;
};

class TextWindowPlayer {
 public:
  explicit TextWindowPlayer(Scene& scene)
      : scene_(scene), text_(scene.text), window_(scene.text.window), clip_(scene.canvas) {
    clip_.enter(window_);
  }

  void play(std::string_view bytes);

  void eraseCells(int fromColumn, int toColumn, int row, Colour colour) {
    if (window_.hidden || fromColumn > toColumn) return;
    const CellFont& font = cellFont(window_);
    const Rect area = windowPixels(window_);
    const int top = area.top + row * font.height;
    for (int y = top; y < top + font.height; ++y)
      scene_.canvas.span(area.left + fromColumn * font.width,
                         area.left + (toColumn + 1) * font.width - 1, y, colour);
  }
  void eraseRows(int fromRow, int toRow, Colour colour) {
    for (int row = fromRow; row <= toRow; ++row)
      eraseCells(0, columns(window_) - 1, row, colour);
  }
  void eraseWindow(Colour colour) { eraseRows(0, rowCount(window_) - 1, colour); }

 private:
  void control(unsigned char byte);
  void print(unsigned char code);
  void lineFeed();
  void scrollUp();
  void escape(unsigned char byte);
  void sequence(unsigned char byte);
  void finishSequence(unsigned char final);
  void selectGraphicRendition();
  int parameter(std::size_t index, int otherwise) const {
    return index < text_.parameterCount && text_.parameters[index] > 0 ? text_.parameters[index]
                                                                       : otherwise;
  }
  void moveCursor(int column, int row) {
    text_.cursor = {std::clamp(column, 0, columns(window_) - 1),
                    std::clamp(row, 0, rowCount(window_) - 1)};
  }

  Scene& scene_;
  TextState& text_;
  const TextWindow& window_;
  WindowClip clip_;
};

void TextWindowPlayer::play(std::string_view bytes) {
  for (const char character : bytes) {
    const auto byte = static_cast<unsigned char>(character);
    if (text_.ansi == AnsiState::endOfFile) {
      text_.ansi = AnsiState::text;
      print(kEndOfFile);
    }
    switch (text_.ansi) {
      case AnsiState::text:
        if (byte < 0x20) {
          control(byte);
        } else {
          print(byte);
        }
        break;
      case AnsiState::escape:
        escape(byte);
        break;
      case AnsiState::sequence:
        sequence(byte);
        break;
      case AnsiState::music:
        // ANSI music ("ESC [ M ..." up to SO) is played, not shown.
        if (byte == 0x0E) text_.ansi = AnsiState::text;
        break;
      case AnsiState::endOfFile:
        break;  // handled before the switch
    }
  }
}

void TextWindowPlayer::control(unsigned char byte) {
  switch (byte) {
    case '\r':
      text_.cursor.x = 0;
      break;
    case '\n':
      lineFeed();
      break;
    case '\b':
      if (text_.cursor.x > 0) --text_.cursor.x;
      break;
    case '\t':
      text_.cursor.x = std::min((text_.cursor.x / 8 + 1) * 8, columns(window_) - 1);
      break;
    case '\f':
      eraseWindow(text_.background);
      text_.cursor = {0, 0};
      break;
    case 0x1B:
      text_.ansi = AnsiState::escape;
      break;
    case kEndOfFile:
      text_.ansi = AnsiState::endOfFile;
      break;
    default:
      break;  // bell and the other controls show nothing
  }
}

void TextWindowPlayer::print(unsigned char code) {
  if (text_.cursor.x >= columns(window_)) {
    if (!window_.wrap) return;  // without wrapping, text past the edge is lost
    text_.cursor.x = 0;
    lineFeed();
  }
  if (!window_.hidden) {
    const CellFont& font = cellFont(window_);
    const BitmapFace& face =
        font.tallFace ? scene_.resources.fonts.face14() : scene_.resources.fonts.face8();
    const Rect area = windowPixels(window_);
    const int left = area.left + text_.cursor.x * font.width;
    const int top = area.top + text_.cursor.y * font.height;
    const int columnShift = font.width == 16 ? 1 : 0;
    // A glyph's own pixels go over what is there, as BGI draws bitmap text;
    // only a background other than black fills the rest of its cell.
    const bool opaque = text_.background != 0;
    for (int y = 0; y < font.height; ++y) {
      const std::uint8_t bits = face.row(code, std::min(y, face.height - 1));
      for (int x = 0; x < font.width; ++x) {
        if ((bits & (0x80 >> (x >> columnShift))) != 0) {
          scene_.canvas.plot(left + x, top + y, text_.foreground);
        } else if (opaque) {
          scene_.canvas.plot(left + x, top + y, text_.background);
        }
      }
    }
  }
  ++text_.cursor.x;
}

void TextWindowPlayer::lineFeed() {
  if (text_.cursor.y + 1 < rowCount(window_)) {
    ++text_.cursor.y;
  } else {
    scrollUp();
  }
}

// Moves the window's pixels, and whose they are, up a row of cells.
void TextWindowPlayer::scrollUp() {
  if (window_.hidden) return;
  Canvas& canvas = scene_.canvas;
  const Rect area = windowPixels(window_);
  const int height = cellFont(window_).height;
  const std::uint32_t owner = canvas.owner;
  for (int y = area.top; y + height <= area.bottom; ++y) {
    for (int x = area.left; x <= area.right; ++x) {
      canvas.owner = canvas.ownerOf(x, y + height);
      canvas.setPixel(x, y, canvas.pixel(x, y + height));
    }
  }
  canvas.owner = owner;
  eraseRows(rowCount(window_) - 1, rowCount(window_) - 1, text_.background);
}

void TextWindowPlayer::escape(unsigned char byte) {
  if (byte == '[') {
    text_.ansi = AnsiState::sequence;
    text_.parameters.fill(0);
    text_.parameterCount = 0;
    text_.privateSequence = false;
  } else {
    text_.ansi = AnsiState::text;  // other escapes change nothing shown
  }
}

void TextWindowPlayer::sequence(unsigned char byte) {
  if (byte >= '0' && byte <= '9') {
    if (text_.parameterCount == 0) text_.parameterCount = 1;
    int& value = text_.parameters[text_.parameterCount - 1];
    value = std::min(value * 10 + (byte - '0'), 9999);
  } else if (byte == ';') {
    if (text_.parameterCount == 0) text_.parameterCount = 1;
    if (text_.parameterCount < text_.parameters.size()) ++text_.parameterCount;
  } else if (byte == '?' || byte == '=' || byte == '<' || byte == '>') {
    text_.privateSequence = true;
  } else if (byte >= 0x20 && byte <= 0x7E) {
    // Ends the sequence; "ESC [ !" is RIPscrip's query and ends there too.
    text_.ansi = AnsiState::text;
    if (!text_.privateSequence) finishSequence(byte);
  } else {
    text_.ansi = AnsiState::text;  // a broken sequence: the byte counts on its own
    if (byte < 0x20) control(byte);
  }
}

void TextWindowPlayer::finishSequence(unsigned char final) {
  const Point cursor = text_.cursor;
  switch (final) {
    case 'm':
      selectGraphicRendition();
      break;
    case 'H':
    case 'f':
      moveCursor(parameter(1, 1) - 1, parameter(0, 1) - 1);
      break;
    case 'A':
      moveCursor(cursor.x, cursor.y - parameter(0, 1));
      break;
    case 'B':
      moveCursor(cursor.x, cursor.y + parameter(0, 1));
      break;
    case 'C':
      moveCursor(cursor.x + parameter(0, 1), cursor.y);
      break;
    case 'D':
      moveCursor(cursor.x - parameter(0, 1), cursor.y);
      break;
    case 'J': {
      const int mode = parameter(0, 0);
      const int lastColumn = columns(window_) - 1;
      const int lastRow = rowCount(window_) - 1;
      if (mode == 2) {
        eraseWindow(text_.background);
        text_.cursor = {0, 0};
      } else if (mode == 1) {
        eraseRows(0, cursor.y - 1, text_.background);
        eraseCells(0, std::min(cursor.x, lastColumn), cursor.y, text_.background);
      } else {
        eraseCells(std::min(cursor.x, lastColumn), lastColumn, cursor.y, text_.background);
        eraseRows(cursor.y + 1, lastRow, text_.background);
      }
      break;
    }
    case 'K': {
      const int mode = parameter(0, 0);
      const int lastColumn = columns(window_) - 1;
      const int from = mode == 0 ? std::min(cursor.x, lastColumn) : 0;
      const int to = mode == 1 ? std::min(cursor.x, lastColumn) : lastColumn;
      eraseCells(from, to, cursor.y, text_.background);
      break;
    }
    case 's':
      text_.savedCursor = cursor;
      break;
    case 'u':
      moveCursor(text_.savedCursor.x, text_.savedCursor.y);
      break;
    case 'M':
      if (text_.parameterCount == 0) text_.ansi = AnsiState::music;
      break;
    case '!':
      // RIPscrip's own: "ESC [ 1 !" turns the reading of RIP commands off,
      // "ESC [ 2 !" on again; "ESC [ !" and "ESC [ 0 !" ask for the version.
      if (parameter(0, 0) == 1) text_.ripCommandsOff = true;
      if (parameter(0, 0) == 2) text_.ripCommandsOff = false;
      break;
    default:
      break;
  }
}

void TextWindowPlayer::selectGraphicRendition() {
  const std::size_t count = std::max<std::size_t>(text_.parameterCount, 1);
  for (std::size_t i = 0; i < count; ++i) {
    const int code = text_.parameters[i];
    if (code == 0) {
      text_.foreground = kDefaultForeground;
      text_.background = 0;
      text_.bold = false;
    } else if (code == 1) {
      text_.bold = true;
      text_.foreground |= 8;
    } else if (code == 22) {
      text_.bold = false;
      text_.foreground &= 7;
    } else if (code >= 30 && code <= 37) {
      text_.foreground = static_cast<Colour>(kAnsiColours[static_cast<std::size_t>(code - 30)] |
                                             (text_.bold ? 8 : 0));
    } else if (code >= 40 && code <= 47) {
      text_.background = kAnsiColours[static_cast<std::size_t>(code - 40)];
    }
    // Blink (5) and the rest change nothing on a still picture.
  }
}

}  // namespace

void playRawText(Scene& scene, std::string_view bytes) {
  TextWindowPlayer(scene).play(bytes);
}

void resetTextWindow(Scene& scene) {
  scene.text.window = TextWindow{};
  scene.text.cursor = {0, 0};
}

// The window is given in cells of its own font and kept on the screen.
void playTextWindow(Scene& scene, const Command& command) {
  TextWindow window;
  window.font = std::clamp(command[5], 0, 4);
  window.wrap = command[4] != 0;
  const CellFont& font = kCellFonts[static_cast<std::size_t>(window.font)];
  const int lastColumn = kScreenWidth / font.width - 1;
  const int lastRow = kScreenHeight / font.height - 1;
  window.hidden = command[0] == 0 && command[1] == 0 && command[2] == 0 && command[3] == 0;
  window.left = std::clamp(command[0], 0, lastColumn);
  window.top = std::clamp(command[1], 0, lastRow);
  window.right = std::clamp(command[2], window.left, lastColumn);
  window.bottom = std::clamp(command[3], window.top, lastRow);
  scene.text.window = window;
  scene.text.cursor = {0, 0};
}

void playEraseWindow(Scene& scene, const Command&) {
  TextWindowPlayer(scene).eraseWindow(0);
  scene.text.cursor = {0, 0};
}

void playGotoXy(Scene& scene, const Command& command) {
  const TextWindow& window = scene.text.window;
  scene.text.cursor = {std::clamp(command[0], 0, columns(window) - 1),
                       std::clamp(command[1], 0, rowCount(window) - 1)};
}

void playHome(Scene& scene, const Command&) {
  scene.text.cursor = {0, 0};
}

void playEraseEndOfLine(Scene& scene, const Command&) {
  const int lastColumn = columns(scene.text.window) - 1;
  TextWindowPlayer(scene).eraseCells(std::min(scene.text.cursor.x, lastColumn), lastColumn,
                                     scene.text.cursor.y, 0);
}

}  // namespace vex::draw
