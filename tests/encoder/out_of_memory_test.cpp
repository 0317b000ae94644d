// Running out of memory: the encoder lets std::bad_alloc through to the caller,
// which reports it. A binary of its own, since it replaces operator new.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "vex/encoder.hpp"

namespace {
bool refuseMemory = false;
}  // namespace

void* operator new(std::size_t size) {
  if (!refuseMemory) {
    if (void* block = std::malloc(size != 0 ? size : 1)) return block;
  }
  throw std::bad_alloc();
}
void operator delete(void* block) noexcept {
  std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
  std::free(block);
}

namespace vex {
namespace {

TEST(OutOfMemory, NoRoomForATranslationReachesTheCaller) {
  MemorySource input("RIP.HOME\r\nRIP.TRANSLATE (1,1)\r\nRIP.LINE (1,2,3,4)\r\n");
  StringSink output;
  refuseMemory = true;
  EXPECT_THROW(encodeListing(input, output), std::bad_alloc);
  refuseMemory = false;
  EXPECT_EQ(output.text(), "!|H");
}

}  // namespace
}  // namespace vex
