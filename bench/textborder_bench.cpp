// Outlined texts: the time to measure and draw one new outlined text (its first width, then its
// render, border and all), by length (characters), border size (px) and font size. Wrapped in a 1,280-px
// field at 32 px (lyrics, a long log), and unwrapped at 512 px (one huge line, clamped to the
// largest bitmap). Also a checksum of outlined score texts' pixels, to compare looks between builds.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/gfx/BitmapData.h"
#include "px/PxG.h"
#include "px/text/PxText.h"

namespace {

std::string textOf(int64_t chars) {
    static const std::string words = "Score 12345 misses 7 rating 98.5% lorem ipsum dolor sit amet ";
    std::string s;
    s.reserve(size_t(chars));
    while (int64_t(s.size()) < chars) s += words;
    s.resize(size_t(chars));
    return s;
}

// Args: characters, border size, font size, field width (0: unwrapped).
void BM_OutlinedTextMeasure(benchmark::State& state) {
    px::PxG::renderTile = true;
    px::PxG::renderBlit = false;
    const std::string text = textOf(state.range(0));
    const double border = double(state.range(1));
    const int32_t size = int32_t(state.range(2));
    const double fieldWidth = double(state.range(3));
    double width = 0;
    for (auto _ : state) {
        auto t = rt::make<px::PxText>(0, 0, fieldWidth, text, size);
        t->setFormat(std::string("DejaVu Sans"), size, int32_t(0xFFFFFFFF), std::string("left"),
                     px::PxTextBorderStyle::OUTLINE, int32_t(0xFF000000));
        t->set_borderSize(border);
        t->set_borderQuality(1);
        width = t->get_width();
        // A size read lays the text out; the pixels are rendered when they are needed.
        t->regenGraphic();
        t->destroy();
    }
    state.counters["width"] = width;
    px::PxG::renderTile = false;
}
BENCHMARK(BM_OutlinedTextMeasure)
    ->ArgNames({"chars", "border", "size", "field"})
    ->Args({100, 2, 32, 1280})
    ->Args({100, 20, 32, 1280})
    ->Args({100, 200, 32, 1280})
    ->Args({4000, 2, 32, 1280})
    ->Args({4000, 20, 32, 1280})
    ->Args({4000, 200, 32, 1280})
    ->Args({16000, 2, 32, 1280})
    ->Args({16000, 20, 32, 1280})
    ->Args({16000, 200, 32, 1280})
    ->Args({100000, 2, 32, 1280})
    ->Args({100000, 20, 32, 1280})
    ->Args({100000, 200, 32, 1280})
    ->Args({4000, 2, 512, 0})
    ->Args({16000, 2, 512, 0})
    ->Args({100000, 2, 512, 0})
    ->Args({4000, 200, 512, 0})
    ->Unit(benchmark::kMillisecond);

// Not a timing: a checksum of the pixels of score texts outlined 1, 2 and 3 px (and a fast
// outline and a shadow), to compare one build's look with another's (`pixels_*`, equal when
// every pixel is).
void BM_ScoreTextPixels(benchmark::State& state) {
    px::PxG::renderTile = true;
    px::PxG::renderBlit = false;
    struct Look {
        const char* name;
        px::PxTextBorderStyle style;
        double border;
    } looks[] = {{"pixels_outline1", px::PxTextBorderStyle::OUTLINE, 1},
                 {"pixels_outline2", px::PxTextBorderStyle::OUTLINE, 2},
                 {"pixels_outline3", px::PxTextBorderStyle::OUTLINE, 3},
                 {"pixels_fast2", px::PxTextBorderStyle::OUTLINE_FAST, 2},
                 {"pixels_shadow2", px::PxTextBorderStyle::SHADOW, 2}};
    for (auto _ : state) {
        for (const Look& l : looks) {
            auto t = rt::make<px::PxText>(0, 0, 0, std::string("Score: 12345 | Misses: 7 | Rating: 98.5%"), 20);
            t->setFormat(std::string("VCR OSD Mono"), 20, int32_t(0xFFFFFFFF), std::string("center"), l.style,
                         int32_t(0xFF000000));
            t->set_borderSize(l.border);
            t->regenGraphic();
            const gfx::BitmapData& b = *t->graphic->bitmap;
            // FNV-1a over the size and every pixel, cut to the 52 bits a double holds exactly.
            uint64_t h = 1469598103934665603ull;
            auto mix = [&](uint32_t v) {
                for (int i = 0; i < 4; ++i) h = (h ^ ((v >> (8 * i)) & 0xFF)) * 1099511628211ull;
            };
            mix(uint32_t(b.get_width()));
            mix(uint32_t(b.get_height()));
            for (int y = 0; y < b.get_height(); ++y)
                for (int x = 0; x < b.get_width(); ++x) mix(b.getPixel32(x, y));
            state.counters[l.name] = double(h & ((uint64_t(1) << 52) - 1));
            t->destroy();
        }
    }
    px::PxG::renderTile = false;
}
BENCHMARK(BM_ScoreTextPixels)->Iterations(1);

}  // namespace
