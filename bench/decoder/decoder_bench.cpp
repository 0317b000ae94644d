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

// vexlist -k on the same generated stream: RIP lines are followed to their
// ends and the text between them is listed too.
void BM_DecodeKeepingTextGenerated(benchmark::State& state) {
  static const std::string rip = vex::bench::generateRip(64u << 20);
  vex::bench::measureConversion(state, rip, vex::decodeRipKeepingText);
}
BENCHMARK(BM_DecodeKeepingTextGenerated)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Text only: a screen of ANSI text with no RIP line, all of it RIP.RAW lines.
void BM_DecodeKeepingTextAnsi(benchmark::State& state) {
  static const std::string text = [] {
    std::string all;
    while (all.size() < (16u << 20))
      all += "\x1B[1;33mWelcome to the board, caller!\x1B[0m  Press a key\r\n";
    return all;
  }();
  vex::bench::measureConversion(state, text, vex::decodeRipKeepingText);
}
BENCHMARK(BM_DecodeKeepingTextAnsi)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
