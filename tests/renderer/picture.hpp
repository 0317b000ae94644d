// Drawing small listings in memory and reading the result back as text, so
// that a test states the picture it expects as a little bitmap.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vex/draw/canvas.hpp"
#include "vex/draw/player.hpp"
#include "vex/draw/scene.hpp"

namespace vex::test {

// Fonts and the rest loaded once for every test.
inline const draw::Resources& testResources() {
  static const draw::Resources resources{draw::Fonts::load("", [](std::string_view) {}), "",
                                         [](std::string_view) {}};
  return resources;
}

// A fresh scene with the listing lines played on it, numbered from 1.
inline std::unique_ptr<draw::Scene> drawListing(
    const std::vector<std::string_view>& lines,
    const draw::Resources& resources = testResources()) {
  auto scene = std::make_unique<draw::Scene>(resources);
  draw::Player player(*scene);
  std::uint32_t number = 0;
  for (std::string_view line : lines)
    player.playLine(line, ++number);
  return scene;
}

// The pixels of `area`, one row a line, each pixel its colour as a hex digit
// and colour 0 as ".".
inline std::string picture(const draw::Canvas& canvas, draw::Rect area) {
  std::string text;
  for (int y = area.top; y <= area.bottom; ++y) {
    for (int x = area.left; x <= area.right; ++x) {
      const draw::Colour colour = canvas.pixel(x, y);
      text += colour == 0 ? '.' : "0123456789ABCDEF"[colour];
    }
    text += '\n';
  }
  return text;
}

// Rows written one string each in a test, joined the way picture() writes them.
inline std::string rows(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (std::string_view line : lines) {
    text += line;
    text += '\n';
  }
  return text;
}

// One case of a table: a listing drawn, and the picture expected in an area.
struct PictureCase {
  std::string_view name;
  std::vector<std::string_view> listing;
  draw::Rect area;
  std::string expected;
};

inline void expectPictures(const std::vector<PictureCase>& cases) {
  for (const PictureCase& example : cases) {
    const auto scene = drawListing(example.listing);
    EXPECT_EQ(picture(scene->canvas, example.area), example.expected) << example.name;
  }
}

}  // namespace vex::test
