#include "vex/catalogue.hpp"

namespace vex {

namespace {

// Open-addressed hash of the keywords, built once: the encoder looks up every word it reads.
class KeywordIndex {
 public:
  KeywordIndex() {
    slots_.fill(-1);
    for (std::size_t i = 0; i < kCatalogue.size(); ++i) {
      std::size_t slot = hash(kCatalogue[i].keyword);
      while (slots_[slot] >= 0)
        slot = (slot + 1) % kSlots;
      slots_[slot] = static_cast<std::int8_t>(i);
    }
  }

  const RipCommand* find(std::string_view word) const {
    if (word.size() > kLongestKeyword) return nullptr;
    for (std::size_t slot = hash(word); slots_[slot] >= 0; slot = (slot + 1) % kSlots) {
      const RipCommand& row = kCatalogue[static_cast<std::size_t>(slots_[slot])];
      if (row.keyword == word) return &row;
    }
    return nullptr;
  }

 private:
  static constexpr std::size_t kSlots = 256;

  // A few bytes are enough to tell today's keywords apart (collisions would
  // only cost a probe); every listing word goes through here, so it must be cheap.
  static std::size_t hash(std::string_view word) {
    if (word.size() < 6) return 0;
    const auto byte = [&](std::size_t i) { return static_cast<std::size_t>(word[i] & 0xFF); };
    return (word.size() + byte(4) * 5 + byte(5) * 13 + byte(word.size() - 1) * 7) % kSlots;
  }

  std::array<std::int8_t, kSlots> slots_{};
};

}  // namespace

const RipCommand* findKeyword(std::string_view word) {
  static const KeywordIndex index;
  return index.find(word);
}

}  // namespace vex
