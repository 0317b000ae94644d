// The text of RIP.RAW and RIP.UNKNOWN listing lines: bytes of a screen written
// so that a listing line holds them whole and an editor cannot change them
// unseen. A backslash is written "\\", CR "\r", LF "\n", ESC "\e", TAB "\t",
// any other byte below 0x20 and 0x7F "\xHH" (upper-case hex); a blank that is
// the first or the last byte is written "\x20", so that neither the keyword
// read nor an editor that trims lines can lose it. Every other byte stands as
// itself. Both directions work on pieces, so a text of any length takes
// constant memory.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vex {

// How one byte is written: its escape, or nothing when it stands as itself.
struct RawEscape {
  char text[4];
  std::uint8_t length;
};

inline constexpr std::array<RawEscape, 256> kRawEscapes = [] {
  std::array<RawEscape, 256> escapes{};
  constexpr std::string_view kHex = "0123456789ABCDEF";
  for (std::size_t byte = 0; byte < 256; ++byte) {
    if (byte < 0x20 || byte == 0x7F) {
      escapes[byte] = {{'\\', 'x', kHex[byte >> 4], kHex[byte & 15]}, 4};
    }
  }
  escapes['\\'] = {{'\\', '\\'}, 2};
  escapes['\r'] = {{'\\', 'r'}, 2};
  escapes['\n'] = {{'\\', 'n'}, 2};
  escapes['\x1B'] = {{'\\', 'e'}, 2};
  escapes['\t'] = {{'\\', 't'}, 2};
  return escapes;
}();

inline constexpr std::string_view kEscapedBlank = "\\x20";

// Writes bytes in their escaped form to `Out`, anything with
// write(std::string_view). The bytes may come in pieces of any size.
class RawEscaper {
 public:
  template <class Out>
  void add(std::string_view bytes, Out& out) {
    std::size_t at = 0;
    while (at < bytes.size()) {
      std::size_t plainEnd = at;
      while (plainEnd < bytes.size() &&
             kRawEscapes[static_cast<unsigned char>(bytes[plainEnd])].length == 0)
        ++plainEnd;
      if (plainEnd != at) {
        writeHeldBlank(out);
        if (!started_ && bytes[at] == ' ') {
          out.write(kEscapedBlank);
          ++at;
        }
        started_ = true;
        // A blank at the end is held: only what follows tells whether it is the last byte.
        std::size_t writeEnd = plainEnd;
        if (writeEnd > at && bytes[writeEnd - 1] == ' ') {
          --writeEnd;
          heldBlank_ = true;
        }
        out.write(bytes.substr(at, writeEnd - at));
        at = plainEnd;
      }
      if (at < bytes.size()) {
        writeHeldBlank(out);
        started_ = true;
        const RawEscape& escape = kRawEscapes[static_cast<unsigned char>(bytes[at])];
        out.write(std::string_view(escape.text, escape.length));
        ++at;
      }
    }
  }

  // Ends the text; the escaper is then ready for a new one.
  template <class Out>
  void finish(Out& out) {
    if (heldBlank_) out.write(kEscapedBlank);
    heldBlank_ = false;
    started_ = false;
  }

 private:
  template <class Out>
  void writeHeldBlank(Out& out) {
    if (heldBlank_) out.write(" ");
    heldBlank_ = false;
  }

  bool started_ = false;
  bool heldBlank_ = false;
};

// Turns escaped text back into bytes, handed to `emit(std::string_view)`.
// An unknown escape, or "\x" without two hex digits (either case), stands as
// written. The text may come in pieces of any size.
class RawUnescaper {
 public:
  template <class Emit>
  void add(std::string_view text, Emit&& emit) {
    std::size_t at = 0;
    while (at < text.size()) {
      if (heldSize_ == 0) {
        const std::size_t backslash = text.find('\\', at);
        const std::size_t plainEnd = backslash == std::string_view::npos ? text.size() : backslash;
        if (plainEnd != at) emit(text.substr(at, plainEnd - at));
        if (backslash == std::string_view::npos) return;
        held_[heldSize_++] = '\\';
        at = backslash + 1;
        continue;
      }
      const char c = text[at];
      if (heldSize_ == 1) {
        const char byte = escapedByte(c);
        if (byte != 0 || c == 'x') {
          ++at;
          if (c == 'x') {
            held_[heldSize_++] = 'x';
          } else {
            heldSize_ = 0;
            emit(std::string_view(&byte, 1));
          }
          continue;
        }
      } else if (hexValue(c) >= 0) {
        ++at;
        if (heldSize_ == 2) {
          held_[heldSize_++] = c;
          continue;
        }
        const char byte = static_cast<char>(hexValue(held_[2]) * 16 + hexValue(c));
        heldSize_ = 0;
        emit(std::string_view(&byte, 1));
        continue;
      }
      // No escape after all: what was held stands as written, and `c` is read afresh.
      release(emit);
    }
  }

  // Ends the text: an escape cut short stands as written.
  template <class Emit>
  void finish(Emit&& emit) {
    release(emit);
  }

 private:
  // The byte of a one-letter escape, or 0 for any other letter.
  static constexpr char escapedByte(char letter) {
    switch (letter) {
      case '\\':
        return '\\';
      case 'r':
        return '\r';
      case 'n':
        return '\n';
      case 'e':
        return '\x1B';
      case 't':
        return '\t';
      default:
        return 0;
    }
  }

  static constexpr int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  }

  template <class Emit>
  void release(Emit& emit) {
    if (heldSize_ != 0) emit(std::string_view(held_, heldSize_));
    heldSize_ = 0;
  }

  char held_[3] = {};
  std::size_t heldSize_ = 0;
};

// The escaped form of a whole text.
std::string escapeRaw(std::string_view bytes);
void appendEscapedRaw(std::string& out, std::string_view bytes);

// The bytes of a whole escaped text, such as what follows "RIP.RAW " or
// "RIP.UNKNOWN " on a listing line.
std::string unescapeRaw(std::string_view text);

}  // namespace vex
