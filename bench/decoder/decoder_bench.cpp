#include <string>

#include "bench_support.hpp"
#include "rip_generator.hpp"
#include "vex/decoder.hpp"

namespace {

void BM_DecodeGenerated(benchmark::State& state) {
  static const std::string rip = vex::bench::generateRip(64u << 20);
  vex::bench::measureConversion(state, rip, vex::decodeRip);
}
BENCHMARK(BM_DecodeGenerated)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The real screens side by side with the generated ones: the two figures
// should be close if the generated mix is a fair one.
void BM_DecodeCorpus(benchmark::State& state) {
  static const std::string rip = [] {
    std::string all;
    for (const std::string& screen : vex::bench::corpusScreens())
      all += screen;
    return all;
  }();
  if (rip.empty()) {
    state.SkipWithError("no RIPscrip corpus at " VEX_CORPUS_DIR);
    return;
  }
  vex::bench::measureConversion(state, rip, vex::decodeRip);
}
BENCHMARK(BM_DecodeCorpus)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
