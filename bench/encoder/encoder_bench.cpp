#include <benchmark/benchmark.h>

#include <string>

#include "bench_support.hpp"
#include "listing_generator.hpp"
#include "rip_generator.hpp"
#include "vex/decoder.hpp"
#include "vex/encoder.hpp"

namespace {

void BM_EncodeGenerated(benchmark::State& state) {
  static const std::string listing = vex::bench::generateListing(64u << 20);
  vex::bench::measureConversion(state, listing, vex::encodeListing);
}
BENCHMARK(BM_EncodeGenerated)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The generated listing moved by a translation, as a user would move a drawing.
void BM_EncodeTranslated(benchmark::State& state) {
  static const std::string listing =
      "RIP.TRANSLATE (12,-7)\r\n" + vex::bench::generateListing(64u << 20) + "RIP.TRANSOFF\r\n";
  vex::bench::measureConversion(state, listing, vex::encodeListing);
}
BENCHMARK(BM_EncodeTranslated)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The listing vexlist -k makes of a generated stream, with its RIP.RAW and
// RIP.UNKNOWN lines.
void BM_EncodeKeptTextListing(benchmark::State& state) {
  static const std::string listing = [] {
    const std::string rip = vex::bench::generateRip(64u << 20);
    vex::MemorySource input(rip);
    vex::StringSink decoded;
    vex::decodeRipKeepingText(input, decoded);
    return decoded.text();
  }();
  vex::bench::measureConversion(state, listing, vex::encodeListing);
}
BENCHMARK(BM_EncodeKeptTextListing)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The listings of the real screens: the figure should be close to the
// generated one if the generated mix is a fair one.
void BM_EncodeCorpusListing(benchmark::State& state) {
  static const std::string listing = [] {
    std::string all;
    for (const std::string& rip : vex::bench::corpusScreens()) {
      vex::MemorySource input(rip);
      vex::StringSink decoded;
      vex::decodeRip(input, decoded);
      all += decoded.text();
    }
    return all;
  }();
  if (listing.empty()) {
    state.SkipWithError("no RIPscrip corpus at " VEX_CORPUS_DIR);
    return;
  }
  vex::bench::measureConversion(state, listing, vex::encodeListing);
}
BENCHMARK(BM_EncodeCorpusListing)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
