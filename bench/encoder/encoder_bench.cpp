#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "listing_generator.hpp"
#include "vex/decoder.hpp"
#include "vex/encoder.hpp"

namespace {

// Takes the RIPscrip and forgets it, so that only the encoder is measured.
class DiscardingSink final : public vex::TextSink {
 private:
  int drain(const char*, std::size_t size) override {
    benchmark::DoNotOptimize(size);
    return 0;
  }
};

void encodeAll(benchmark::State& state, const std::string& listing) {
  for (auto _ : state) {
    vex::MemorySource input(listing);
    DiscardingSink output;
    vex::encodeListing(input, output);
    output.flush();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(listing.size()));
}

void BM_EncodeGenerated(benchmark::State& state) {
  static const std::string listing = vex::bench::generateListing(64u << 20);
  encodeAll(state, listing);
}
BENCHMARK(BM_EncodeGenerated)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The generated listing moved by a translation, as a user would move a drawing.
void BM_EncodeTranslated(benchmark::State& state) {
  static const std::string listing =
      "RIP.TRANSLATE (12,-7)\r\n" + vex::bench::generateListing(64u << 20) + "RIP.TRANSOFF\r\n";
  encodeAll(state, listing);
}
BENCHMARK(BM_EncodeTranslated)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The listings of the real screens: the figure should be close to the
// generated one if the generated mix is a fair one.
void BM_EncodeCorpusListing(benchmark::State& state) {
  static const std::string listing = [] {
    std::string all;
    if (!std::filesystem::is_directory(VEX_CORPUS_DIR)) return all;
    for (const auto& entry : std::filesystem::directory_iterator(VEX_CORPUS_DIR)) {
      std::ifstream file(entry.path(), std::ios::binary);
      std::ostringstream bytes;
      bytes << file.rdbuf();
      const std::string rip = bytes.str();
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
  encodeAll(state, listing);
}
BENCHMARK(BM_EncodeCorpusListing)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
