// Round trips, two for every input.
//
// Generated listings: the fuzzer's bytes choose a well-formed listing (commands
// of the catalogue with values in range, nested RIP.TRANSLATE / RIP.TRANSOFF,
// texts without line ends); vexpack encodes it, vexlist decodes the result, and
// the listing that comes back must hold the same commands and parameters, moved
// by the translations open at each command and pinned to 0..1295, with one-digit
// and character fields shown as their MegaNum digits.
//
// Kept text: the same bytes as a RIPscrip file F. vexlist -k lists it in whole
// lines; vexpack encodes that listing, and vexlist -k of the result must be the
// same listing again (a fixed point after one round), with numbers above 1295
// pinned to 1295 as vexpack writes them. A listing with a line that vexpack
// cannot carry (fuzz_support.hpp's Loss) is left out, and the count of those
// is shown when the run ends. The screen's text must come through both: on
// the RIP.RAW lines, and out of vexpack.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fuzz_support.hpp"
#include "kept_text.hpp"
#include "vex/decoder.hpp"
#include "vex/encoder.hpp"
#include "vex/meganum.hpp"

namespace vex::fuzz {
namespace {

// Offsets stay small enough that no sum leaves 16 bits, so only the pinning shows.
constexpr int kMaxDepth = 8;
constexpr int kMaxOffset = 3000;
constexpr int kMaxPoints = 12;
constexpr std::size_t kMaxLines = 300;

struct RoundTrip {
  std::string listing;   // what vexpack reads
  std::string expected;  // what vexlist must list from vexpack's RIPscrip

  void both(std::string_view text) {
    listing += text;
    expected += text;
  }
};

class ListingMaker {
 public:
  explicit ListingMaker(FuzzedDataProvider& bytes) : bytes_(bytes) {}

  RoundTrip make() {
    for (std::size_t line = 0; line < kMaxLines && bytes_.remaining_bytes() > 0; ++line) {
      const auto choice = bytes_.ConsumeIntegralInRange<std::size_t>(0, kCatalogue.size() + 1);
      if (choice == kCatalogue.size()) {
        translate();
      } else if (choice == kCatalogue.size() + 1) {
        transoff();
      } else {
        command(kCatalogue[choice]);
      }
      made_.listing += bytes_.ConsumeBool() ? "\r\n" : "\n";
    }
    return std::move(made_);
  }

 private:
  void translate() {
    if (offsets_.size() == kMaxDepth) return;
    const int dx = bytes_.ConsumeIntegralInRange(-kMaxOffset, kMaxOffset);
    const int dy = bytes_.ConsumeIntegralInRange(-kMaxOffset, kMaxOffset);
    offsets_.emplace_back(dx, dy);
    made_.listing +=
        std::string(kTranslateKeyword) + " (" + std::to_string(dx) + "," + std::to_string(dy) + ")";
  }

  void transoff() {
    if (!offsets_.empty()) offsets_.pop_back();
    made_.listing += kTransoffKeyword;
  }

  int offset(Role role) const {
    int sum = 0;
    for (const auto& [dx, dy] : offsets_)
      sum += role == Role::x ? dx : role == Role::y ? dy : 0;
    return sum;
  }

  // Blanks may stand before a number, and only there.
  void number(int value, int shown) {
    if (bytes_.ConsumeIntegralInRange(0, 7) == 0) made_.listing += ' ';
    made_.listing += std::to_string(value);
    made_.expected += std::to_string(shown);
  }

  void coordinate(Role role) {
    const int value = bytes_.ConsumeIntegralInRange(0, kMegaMax);
    number(value, std::clamp(value + offset(role), 0, kMegaMax));
  }

  void field(const ParamField& field) {
    switch (field.kind) {
      case FieldKind::m2:
        coordinate(field.role);
        break;
      case FieldKind::m1c: {
        const int value = bytes_.ConsumeIntegralInRange(0, kMegaMax);
        made_.listing += std::to_string(value);
        made_.expected += encodeMegaNum(value).low;
        break;
      }
      case FieldKind::c2: {
        const int value = bytes_.ConsumeIntegralInRange(0, kMegaMax);
        made_.listing += std::to_string(value);
        const MegaNumText digits = encodeMegaNum(value);
        made_.expected += {digits.high, ',', digits.low};
        break;
      }
      case FieldKind::t5: {
        // Five characters that are no white space and end no parameter in RIPscrip.
        std::string chars;
        while (chars.size() < 5) {
          const auto c = bytes_.ConsumeIntegralInRange<unsigned char>(0x21, 0xFF);
          if (c != '|' && c != '\\' && c != 0x7F) chars += static_cast<char>(c);
        }
        made_.both(chars);
        break;
      }
      case FieldKind::points: {
        const int count = bytes_.ConsumeIntegralInRange(0, kMaxPoints);
        number(count, count);
        for (int point = 0; point < count; ++point) {
          made_.both(",");
          coordinate(Role::x);
          made_.both(",");
          coordinate(Role::y);
        }
        break;
      }
    }
  }

  // Any byte but the line ends, "|" and the backslash, empty included; RIP.TEXT's
  // text must also not begin with white space, which the keyword read skips.
  std::string text(bool nonBlankStart) {
    std::string text =
        bytes_.ConsumeBytesAsString(bytes_.ConsumeIntegralInRange<std::size_t>(0, 24));
    std::erase_if(text, [](char c) { return c == '\r' || c == '\n' || c == '|' || c == '\\'; });
    if (nonBlankStart && !text.empty() &&
        std::string_view(" \t\v\f").find(text[0]) != std::string_view::npos) {
      text.insert(0, "T");
    }
    return text;
  }

  void command(const RipCommand& row) {
    made_.both(row.keyword);
    if (row.layout.empty() && !row.textTail) {
      made_.expected += "\r\n";
      return;
    }
    // The parameters may stand on the next line; RIP.TEXT's text ends with its line.
    const bool textOnly = row.layout.empty();
    made_.listing += !textOnly && bytes_.ConsumeBool() ? "\r\n " : " ";
    made_.expected += ' ';
    if (row.parenthesized()) made_.both("(");
    for (std::size_t i = 0; i < row.fieldCount(); ++i) {
      if (i != 0) made_.both(",");
      field(row.field(i));
    }
    if (row.parenthesized()) made_.both(")");
    if (row.readsComma()) made_.listing += ',';
    if (row.writesComma()) made_.expected += ',';
    if (row.textTail) made_.both(text(row.layout.empty()));
    made_.expected += "\r\n";
  }

  FuzzedDataProvider& bytes_;
  std::vector<std::pair<int, int>> offsets_;
  RoundTrip made_;
};

// Inputs checked and left out by the kept-text round trip, shown at the end of a run.
struct KeptTextTally {
  std::size_t checked = 0;
  std::array<std::size_t, kLossKinds> leftOut{};

  ~KeptTextTally() {
    std::fprintf(stderr, "kept-text fixed point: %zu inputs checked; left out:", checked);
    for (std::size_t kind = 1; kind < kLossKinds; ++kind)
      std::fprintf(stderr, " %zu", leftOut[kind]);
    std::fprintf(stderr, " (by Loss kind)\n");
  }
};

// The screen's text, read the plain way, is what the RIP.RAW lines carry, and
// vexpack writes it out run by run, in order. The plain reading does not know
// escaped backslashes, so inputs with a backslash are not checked here.
void requireTextKept(std::string_view rip, std::string_view listing, std::string_view packed) {
  if (rip.find('\\') != std::string_view::npos) return;
  std::string text;
  std::size_t from = 0;
  for (const std::string& run : test::textRunsOf(rip)) {
    text += run;
    const std::size_t found = packed.find(run, from);
    require(found != std::string_view::npos, "vexpack lost a run of the screen's text", run);
    from = found + run.size();
  }
  require(test::keptText(listing) == text, "the RIP.RAW lines do not carry the screen's text",
          std::string(listing));
}

void keptTextRoundTrip(std::string_view rip) {
  static KeptTextTally tally;
  const std::string listing = convertBothWays(decodeRipKeepingText, rip);
  requireCompleteKeptListing(listing);
  const std::string packed = convertBothWays(encodeListing, listing);
  requireTextKept(rip, listing, packed);
  Loss loss = Loss::none;
  const std::optional<std::string> expected = listingAsItComesBack(listing, loss);
  if (!expected) {
    ++tally.leftOut[static_cast<std::size_t>(loss)];
    return;
  }
  ++tally.checked;
  const std::string again = convertBothWays(decodeRipKeepingText, packed);
  if (again != *expected) {
    fail("vexlist -k of vexpack of vexlist -k changed the listing",
         "listing:\n" + listing + "\nRIPscrip:\n" + packed + "\nlisted again:\n" + again);
  }
}

}  // namespace
}  // namespace vex::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vex::fuzz;
  keptTextRoundTrip(std::string_view(reinterpret_cast<const char*>(data), size));
  FuzzedDataProvider bytes(data, size);
  const RoundTrip trip = ListingMaker(bytes).make();
  const std::string rip = convertBothWays(vex::encodeListing, trip.listing);
  const std::string listed = convertBothWays(vex::decodeRip, rip);
  if (listed != trip.expected) {
    fail("the round trip changed the listing", "listing:\n" + trip.listing + "\nRIPscrip:\n" + rip +
                                                   "\nlisted:\n" + listed + "\nexpected:\n" +
                                                   trip.expected);
  }
  return 0;
}
