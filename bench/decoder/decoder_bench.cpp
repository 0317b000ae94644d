#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "rip_generator.hpp"
#include "vex/decoder.hpp"

namespace {

// Takes the listing and forgets it, so that only the decoder is measured.
class DiscardingSink final : public vex::TextSink {
 private:
  int drain(const char*, std::size_t size) override {
    benchmark::DoNotOptimize(size);
    return 0;
  }
};

void decodeAll(benchmark::State& state, const std::string& rip) {
  for (auto _ : state) {
    vex::MemorySource input(rip);
    DiscardingSink output;
    vex::decodeRip(input, output);
    output.flush();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(rip.size()));
}

void BM_DecodeGenerated(benchmark::State& state) {
  static const std::string rip = vex::bench::generateRip(64u << 20);
  decodeAll(state, rip);
}
BENCHMARK(BM_DecodeGenerated)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The real screens side by side with the generated ones: the two figures
// should be close if the generated mix is a fair one.
void BM_DecodeCorpus(benchmark::State& state) {
  static const std::string rip = [] {
    std::string all;
    if (!std::filesystem::is_directory(VEX_CORPUS_DIR)) return all;
    for (const auto& entry : std::filesystem::directory_iterator(VEX_CORPUS_DIR)) {
      std::ifstream file(entry.path(), std::ios::binary);
      std::ostringstream bytes;
      bytes << file.rdbuf();
      all += bytes.str();
    }
    return all;
  }();
  if (rip.empty()) {
    state.SkipWithError("no RIPscrip corpus at " VEX_CORPUS_DIR);
    return;
  }
  decodeAll(state, rip);
}
BENCHMARK(BM_DecodeCorpus)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
