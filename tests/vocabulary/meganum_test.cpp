/*
 * Checks a number format of two base-36 digits, '0' to '9' and then 'A' to 'Z', in both
 * directions. Encoding pins values to 0..1295, decoding gives a value for any pair of bytes, and
 * within the scale the two must undo each other.
 */
#include "vex/meganum.hpp"

#include <gtest/gtest.h>

#include <string>

namespace vex {
namespace {

std::string twoDigits(int value) {
  const MegaNumText text = encodeMegaNum(value);
  return {text.high, text.low};
}

TEST(MegaNum, EncodesTwoDigitsAndPinsValuesOffTheScale) {
  // 46 is 1 * 36 + 10, hence "1A"; 1295 is 35 * 36 + 35, the largest pair.
  const struct {
    int value;
    const char* digits;
  } cases[] = {
      {0, "00"},  {35, "0Z"},   {36, "10"},     {46, "1A"},    {1295, "ZZ"},
      {-1, "00"}, {1296, "ZZ"}, {-32768, "00"}, {32767, "ZZ"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(twoDigits(c.value), c.digits) << "value " << c.value;
  }
}

TEST(MegaNum, OneDigitFormIsTheLowDigit) {
  const struct {
    int value;
    char digit;
  } cases[] = {{0, '0'}, {35, 'Z'}, {36, '0'}, {37, '1'}, {71, 'Z'}};
  for (const auto& c : cases) {
    EXPECT_EQ(encodeMegaNum(c.value).low, c.digit) << "value " << c.value;
  }
}

TEST(MegaNum, DecodesPairsAndCountsEveryOtherByteAs36) {
  // A foreign byte counts as 36 in its place, so "z0" is 36 * 36 = 1296 and two blanks are 1296 +
  // 36 = 1332, both above what encoding can produce.
  const struct {
    char high;
    char low;
    int value;
  } cases[] = {
      {'0', '0', 0},    {'Z', 'Z', 1295},  {'1', 'A', 46},    {'0', 'z', 36},      {'z', '0', 1296},
      {' ', ' ', 1332}, {'|', '\r', 1332}, {'0', '\xff', 36}, {'\xc1', '0', 1296},
  };
  for (const auto& c : cases) {
    const unsigned char chars[] = {static_cast<unsigned char>(c.high),
                                   static_cast<unsigned char>(c.low)};
    EXPECT_EQ(decodeMegaNum(chars), c.value) << "chars " << c.high << c.low;
  }
}

TEST(MegaNum, EveryTwoDigitValueSurvivesTheRoundTrip) {
  for (int value = 0; value <= kMegaMax; ++value) {
    const MegaNumText text = encodeMegaNum(value);
    const unsigned char chars[] = {static_cast<unsigned char>(text.high),
                                   static_cast<unsigned char>(text.low)};
    ASSERT_EQ(decodeMegaNum(chars), value);
  }
}

}  // namespace
}  // namespace vex
