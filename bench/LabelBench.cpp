#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "engine/render/TextCache.h"

// An outlined label is rasterised once per text and size; the money count-up
// writes a new text every frame for a second, so this runs once a frame then.
// Args: label width in pixels (a fifth as tall), rim radius.
static void BM_OutlinedLabel(benchmark::State& state) {
  const int w = int(state.range(0)), h = w / 5, r = int(state.range(1));
  std::vector<uint8_t> px(size_t(w) * size_t(h) * 4, 255);
  // Glyph-like strokes: six pixels on, six off, across the middle three fifths.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      px[(size_t(y) * size_t(w) + size_t(x)) * 4 + 3] = (x / 6) % 2 && y > h / 5 && y < h * 4 / 5 ? 255 : 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(eng::TextCache::Outlined(px.data(), w, h, w * 4, r, 0x1a1430));
  state.SetItemsProcessed(int64_t(state.iterations()) * w * h);
}
BENCHMARK(BM_OutlinedLabel)->Args({120, 2})->Args({400, 2})->Args({600, 5})->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
