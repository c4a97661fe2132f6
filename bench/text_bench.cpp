// Texts: one game frame (update, draw into the camera's batches, display list, renderer) over 200
// outlined texts whose text changes every frame (a HUD of 200 texts a script sets every frame),
// over 200 whose text is assigned again unchanged (as a script that sets its score text every
// frame does), over 200 texts without a border whose text changes every frame, and over 200
// plain sprites of the same sizes. The four are timed in interleaved rounds in one run, so the
// machine's swings hit them alike; the figures are medians of the rounds: ms per frame of each,
// each text case as a ratio to the plain sprites, and "outlined_over_plain": the outlined texts
// over the borderless ones, what the outline's copies cost. Also texture uploads per frame. Null
// renderer, and GL under Xvfb.
//
// Memory (the accounts' own figures, MiB): what the glyph cache holds while one text of 20,000
// distinct characters at 512 px is drawn and after it is destroyed; while a text is re-sized every
// frame through 100 sizes; and what mods' memory holds for 1,000 script texts of 800 characters.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "bench/BenchStage.h"
#include "platform/gfx/BitmapData.h"
#include "platform/text/FontFace.h"
#include "px/PxSprite.h"
#include "px/group/PxGroup.h"
#include "px/text/PxText.h"
#include "runtime/ModMemory.h"
#include "runtime/Text.h"

namespace {

constexpr int kTexts = 200;

struct World {
    bench::BenchStage stage;
    rt::Ref<px::PxGroup> changing, unchanged, plain, sprites;
    std::vector<px::PxText*> changingTexts, unchangedTexts, plainTexts;
    int frameNo = 0;

    World() {
        changing = makeTexts(changingTexts);
        unchanged = makeTexts(unchangedTexts);
        plain = makeTexts(plainTexts, px::PxTextBorderStyle::NONE);
        // Plain sprites as large as the texts' bitmaps, each with a bitmap of its own as a text has.
        sprites = rt::make<px::PxGroup>();
        for (int i = 0; i < kTexts; ++i) {
            px::PxText* t = changingTexts[size_t(i)];
            auto s = rt::make<px::PxSprite>(t->x, t->y);
            s->makeGraphic(t->frameWidth, t->frameHeight, int32_t(0xFFFFFFFF), true);
            sprites->add(s.get());
        }
    }
    ~World() {
        changing->destroy();
        unchanged->destroy();
        plain->destroy();
        sprites->destroy();
    }

    // Score lines as the play screen shows them: the game's font, size 20, a black outline.
    static rt::Ref<px::PxGroup> makeTexts(std::vector<px::PxText*>& out,
                                          px::PxTextBorderStyle border = px::PxTextBorderStyle::OUTLINE) {
        auto group = rt::make<px::PxGroup>();
        for (int i = 0; i < kTexts; ++i) {
            auto t = rt::make<px::PxText>((i % 4) * 320, (i / 4) * 14 % 700, 0, line(i, 0));
            t->setFormat(std::string("VCR OSD Mono"), 20, int32_t(0xFFFFFFFF), std::string("center"), border,
                         int32_t(0xFF000000));
            t->regenGraphic();
            out.push_back(t.get());
            group->add(t.get());
        }
        return group;
    }
    static std::string line(int i, int frame) {
        return "Score: " + std::to_string(1000 * i + 10 * frame) + " | Misses: " + std::to_string(i % 7) +
               " | Rating: 98.5%";
    }

    // What a script does in its update: assigns the text, new or the same.
    void assign(std::vector<px::PxText*>& texts, bool change) {
        for (int i = 0; i < kTexts; ++i) texts[size_t(i)]->set_text(line(i, change ? frameNo : 0));
    }

    void frame(px::PxGroup& group, bench::BenchRenderer& out) {
        ++frameNo;
        if (&group == changing.get()) assign(changingTexts, true);
        if (&group == unchanged.get()) assign(unchangedTexts, false);
        if (&group == plain.get()) assign(plainTexts, true);
        group.update(1.0 / 60);
        stage.draw(group, out);
    }
};

// Rounds of a few frames of each case in turn; per-case medians of the per-frame times.
void runRounds(benchmark::State& state, World& world, bench::BenchRenderer& out, int framesPerRound) {
    px::PxGroup* cases[] = {world.changing.get(), world.unchanged.get(), world.plain.get(), world.sprites.get()};
    constexpr int kCases = 4;
    std::vector<double> ms[kCases];
    double uploads[kCases] = {0, 0, 0, 0};
    for (auto* group : cases) world.frame(*group, out);  // warm-up: pools, glyphs, buffers
    for (auto _ : state) {
        for (int c = 0; c < kCases; ++c) {
            auto start = std::chrono::steady_clock::now();
            int uploaded = 0;
            for (int f = 0; f < framesPerRound; ++f) {
                world.frame(*cases[c], out);
                uploaded += out.r().stats().textureUploads;
                out.present();
            }
            std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
            ms[c].push_back(took.count() / framesPerRound);
            uploads[c] = double(uploaded) / framesPerRound;
        }
    }
    double changing = bench::median(ms[0]), unchanged = bench::median(ms[1]), plain = bench::median(ms[2]),
           sprites = bench::median(ms[3]);
    state.counters["ms_changing"] = changing;
    state.counters["ms_unchanged"] = unchanged;
    state.counters["ms_plain"] = plain;
    state.counters["ms_sprites"] = sprites;
    state.counters["outlined_over_plain"] = changing / plain;
    state.counters["ratio_changing"] = changing / sprites;
    state.counters["ratio_unchanged"] = unchanged / sprites;
    state.counters["uploads_changing"] = uploads[0];
    state.counters["uploads_unchanged"] = uploads[1];
    state.counters["uploads_sprites"] = uploads[3];
}

void BM_TextsNull(benchmark::State& state) {
    World world;
    runRounds(state, world, *bench::BenchRenderer::null(), 10);
}
BENCHMARK(BM_TextsNull)->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_TextsGL(benchmark::State& state) {
    auto out = bench::BenchRenderer::gl();
    if (!out) {
        state.SkipWithError("no GL context (run under Xvfb)");
        return;
    }
    World world;
    runRounds(state, world, *out, 3);
}
BENCHMARK(BM_TextsGL)->Unit(benchmark::kMillisecond)->Iterations(10);

double mib(int64_t bytes) {
    return double(bytes) / double(int64_t(1) << 20);
}

// One text of 20,000 distinct characters (no installed face has them: each is a glyph of its own)
// at 512 px, drawn; the glyph cache while it lives and after it is gone.
void BM_GlyphFlood(benchmark::State& state) {
    std::vector<uint32_t> cps;
    for (uint32_t i = 0; i < 20000; ++i) cps.push_back(0x4E00 + i);
    const std::string flood = rt::utf8Encode(cps);
    const int64_t before = text::FontFace::cacheBytes();
    int64_t held = 0, after = 0;
    for (auto _ : state) {
        auto t = rt::make<px::PxText>(0, 0, 1280, flood, 512);
        t->regenGraphic();
        held = std::max(held, text::FontFace::cacheBytes() - before);
        t->destroy();
        t = nullptr;
        after = text::FontFace::cacheBytes() - before;
    }
    state.counters["cache_MiB_held"] = mib(held);
    state.counters["cache_MiB_after"] = mib(after);
    state.counters["cache_MiB_bound"] = mib(text::FontFace::kMaxCacheBytes);
}
BENCHMARK(BM_GlyphFlood)->Unit(benchmark::kMillisecond)->Iterations(1);

// A score line re-sized every frame through 100 sizes: the cache holds the size in use.
void BM_ResizeEveryFrame(benchmark::State& state) {
    const int64_t before = text::FontFace::cacheBytes();
    int64_t most = 0, last = 0;
    for (auto _ : state) {
        auto t = rt::make<px::PxText>(0, 0, 0, std::string("Score: 123456 | Misses: 7 | Rating: 98.5%"), 16);
        for (int size = 12; size < 512; size += 5) {
            t->set_size(size);
            t->regenGraphic();
            most = std::max(most, text::FontFace::cacheBytes() - before);
        }
        last = text::FontFace::cacheBytes() - before;
        t->destroy();
    }
    state.counters["cache_MiB_most"] = mib(most);
    state.counters["cache_MiB_last_size"] = mib(last);
}
BENCHMARK(BM_ResizeEveryFrame)->Unit(benchmark::kMillisecond)->Iterations(1);

// 1,000 texts of 800 characters made for a script: what mods' memory holds for them (their
// characters and glyphs; their bitmaps too where bitmaps are charged to it), and after they go.
void BM_ManyLongScriptTexts(benchmark::State& state) {
    std::string line;
    while (line.size() < 800) line += "0123456789 abcdefghijklmnopqrstuvwxyz ";
    line.resize(800);
    const int64_t before = rt::ModMemory::used();
    int64_t held = 0, after = 0, made = 0;
    for (auto _ : state) {
        std::vector<rt::Ref<px::PxText>> texts;
        for (int i = 0; i < 1000; ++i) {
            try {
                gfx::BitmapData::ModCharge charge("from a benchmark");
                auto t = rt::make<px::PxText>(0, 0, 0, line, 16);
                t->settle();
                texts.push_back(t);
            } catch (const rt::Exception&) {
                break;
            }
        }
        for (auto& t : texts) t->regenGraphic();
        made = int64_t(texts.size());
        held = rt::ModMemory::used() - before;
        for (auto& t : texts) t->destroy();
        texts.clear();
        after = rt::ModMemory::used() - before;
    }
    state.counters["texts_made"] = double(made);
    state.counters["mods_MiB_held"] = mib(held);
    state.counters["mods_MiB_after"] = mib(after);
    state.counters["mods_MiB_bound"] = mib(rt::ModMemory::kMaxBytes);
}
BENCHMARK(BM_ManyLongScriptTexts)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
