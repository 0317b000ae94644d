// What the benchmarks of both programs share.
#pragma once

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "vex/stream.hpp"

namespace vex::bench {

// Takes the output and forgets it, so that only the conversion is measured.
class DiscardingSink final : public TextSink {
 private:
  int drain(const char*, std::size_t size) override {
    benchmark::DoNotOptimize(size);
    return 0;
  }
};

// Runs a conversion over `input` in memory for every iteration of the benchmark.
template <class Convert>
void measureConversion(benchmark::State& state, const std::string& input, Convert convert) {
  for (auto _ : state) {
    MemorySource source(input);
    DiscardingSink output;
    convert(source, output);
    output.flush();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(input.size()));
}

// The bytes of every real screen in the corpus folder; none when it is absent.
inline std::vector<std::string> corpusScreens() {
  std::vector<std::string> screens;
  if (!std::filesystem::is_directory(VEX_CORPUS_DIR)) return screens;
  for (const auto& entry : std::filesystem::directory_iterator(VEX_CORPUS_DIR)) {
    std::ifstream file(entry.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    screens.push_back(bytes.str());
  }
  return screens;
}

}  // namespace vex::bench
