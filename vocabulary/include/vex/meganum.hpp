// MegaNum: RIPscrip's base-36 numbers, digits "0"-"9" then "A"-"Z".
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace vex {

inline constexpr std::string_view kMegaDigits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// Largest value a two-digit MegaNum can carry ("ZZ").
inline constexpr int kMegaMax = 1295;

// Value of one MegaNum digit; any byte outside the digit set (lower case,
// blanks, control bytes) counts as 36, so a damaged field still decodes.
constexpr int megaDigitValue(unsigned char byte) {
  if (byte >= '0' && byte <= '9') return byte - '0';
  if (byte >= 'A' && byte <= 'Z') return byte - 'A' + 10;
  return 36;
}

// Two consecutive characters to their value: 0..1295 for real digits, up to 1332 otherwise.
constexpr int decodeMegaNum(const unsigned char* chars) {
  return megaDigitValue(chars[0]) * 36 + megaDigitValue(chars[1]);
}

// The two-digit text of a value. Values off the scale are pinned to its ends
// (below 0 writes "00", above 1295 "ZZ"), so a drawing moved partly off the
// screen stays on its edge. The one-digit form of a field is the second character.
struct MegaNumText {
  char high;
  char low;
};

constexpr MegaNumText encodeMegaNum(int value) {
  if (value < 0) value = 0;
  if (value > kMegaMax) value = kMegaMax;
  return {kMegaDigits[static_cast<std::size_t>(value / 36)],
          kMegaDigits[static_cast<std::size_t>(value % 36)]};
}

}  // namespace vex
