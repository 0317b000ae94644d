// Corpus screens drawn per second: to memory, and to a PNG picture.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench_support.hpp"
#include "rip_generator.hpp"
#include "vex/draw/draw_input.hpp"
#include "vex/draw/player.hpp"
#include "vex/draw/png.hpp"

namespace {

// Built on the first call and kept, so later scenes do not load the fonts again. The callbacks
// drop the text they are given.
const vex::draw::Resources& resources() {
  static const vex::draw::Resources loaded{vex::draw::Fonts::load("", [](std::string_view) {}), "",
                                           [](std::string_view) {}};
  return loaded;
}

const std::vector<std::string>& screens() {
  static const std::vector<std::string> all = vex::bench::corpusScreens();
  return all;
}

// Draws every screen onto a fresh scene in the same memory, as vexdraw does
// for each file, and hands the canvas to `use`.
template <class Use>
void drawCorpus(benchmark::State& state, Use use) {
  // The corpus is read here, if no earlier benchmark has done so, and thus before the timed loop
  // starts.
  if (screens().empty()) {
    state.SkipWithError("no RIPscrip corpus at " VEX_CORPUS_DIR);
    return;
  }
  // Heap storage that holds one Scene at a time: each emplace() destroys the previous scene and
  // builds the next in the same place, so a pointer to the previous one must not be kept. Both
  // steps are timed.
  const auto room = std::make_unique<std::optional<vex::draw::Scene>>();
  std::int64_t bytes = 0;
  for (auto _ : state) {
    for (const std::string& screen : screens()) {
      vex::draw::Scene* const scene = &room->emplace(resources());
      vex::MemorySource source(screen);
      vex::draw::drawRip(source, *scene);
      use(scene->canvas);
      bytes += static_cast<std::int64_t>(screen.size());
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(screens().size()));
  // bytes already sums over all iterations, unlike the item count above, so it is not multiplied.
  state.SetBytesProcessed(bytes);
}

void BM_DrawCorpusToMemory(benchmark::State& state) {
  drawCorpus(state,
             [](const vex::draw::Canvas& canvas) { benchmark::DoNotOptimize(canvas.row(0)); });
}
BENCHMARK(BM_DrawCorpusToMemory)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_DrawCorpusToPng(benchmark::State& state) {
  drawCorpus(state, [](const vex::draw::Canvas& canvas) {
    // Passing the result on keeps the encoding from being dropped as unused.
    benchmark::DoNotOptimize(vex::draw::encodePng(canvas));
  });
}
BENCHMARK(BM_DrawCorpusToPng)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The PNG writing alone, on the corpus pictures drawn once.
void BM_EncodeCorpusPng(benchmark::State& state) {
  // Filled before the timed loop, so the drawing is not measured.
  std::vector<std::unique_ptr<vex::draw::Scene>> drawn;
  for (const std::string& screen : screens()) {
    drawn.push_back(std::make_unique<vex::draw::Scene>(resources()));
    vex::MemorySource source(screen);
    vex::draw::drawRip(source, *drawn.back());
  }
  if (drawn.empty()) {
    state.SkipWithError("no RIPscrip corpus at " VEX_CORPUS_DIR);
    return;
  }
  std::int64_t bytes = 0;
  for (auto _ : state) {
    for (const auto& scene : drawn)
      bytes += static_cast<std::int64_t>(vex::draw::encodePng(scene->canvas).size());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(drawn.size()));
  // bytes covers all pictures in all iterations: with 2 pictures and 10 iterations, 600000 bytes
  // give 300000 here, and kAvgIterations divides by 10 to report 30000 per picture.
  state.counters["png_bytes_per_screen"] =
      benchmark::Counter(static_cast<double>(bytes) / static_cast<double>(drawn.size()),
                         benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_EncodeCorpusPng)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A big generated screen: drawing time per megabyte, whatever its size.
void BM_DrawGenerated(benchmark::State& state) {
  static const std::string rip = vex::bench::generateRip(1u << 20);
  for (auto _ : state) {
    // A new scene each time, so no iteration draws over the last one's picture; its allocation and
    // construction are part of the time.
    const auto scene = std::make_unique<vex::draw::Scene>(resources());
    vex::MemorySource source(rip);
    vex::draw::drawRip(source, *scene);
    benchmark::DoNotOptimize(scene->canvas.row(0));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(rip.size()));
}
BENCHMARK(BM_DrawGenerated)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
