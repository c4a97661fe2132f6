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
// Scripts' texts in a frame's draw (BM_ScriptTextFrames, null renderer): a frame with a hostile
// script text (4,000 characters, a 200-px outline, its text changed by its script every frame)
// against a frame with an ordinary one (a score line outlined 2 px, changed every frame), and
// the hostile one drawn outside any frame's allowance (as every frame rendered it before), in
// interleaved rounds; also twenty texts of 2,000 characters with 60-px outlines, all changed every
// frame. The hostile figures are means a frame over each round (a render now and then pays for
// the frames between), medians over the rounds, and the longest frame. Each round starts with a
// full allowance and nothing waiting.
//
// Memory (the accounts' own figures, MiB): what the glyph cache holds while one text of 20,000
// distinct characters at 512 px is drawn and after it is destroyed; while a text is re-sized every
// frame through 100 sizes; and what mods' memory holds for 1,000 script texts of 800 characters.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <optional>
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
#include "runtime/WorkOwner.h"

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

// A script's texts, changed in its update (its work owner current) and drawn in a frame's draw.
struct ScriptTexts {
    rt::Ref<rt::WorkOwner> script = rt::make<rt::WorkOwner>();
    rt::Ref<px::PxGroup> group = rt::make<px::PxGroup>();
    std::vector<px::PxText*> texts;
    size_t chars;  // 0: a score line
    int frameNo = 0;

    ScriptTexts(int count, size_t length, int size, double fieldWidth, double border) : chars(length) {
        rt::WorkOwner::Scope run(script.get());
        for (int i = 0; i < count; ++i) {
            auto t = rt::make<px::PxText>(0, 0, fieldWidth, content(i, 0), size);
            t->setFormat(std::string("DejaVu Sans"), size, int32_t(0xFFFFFFFF), std::string("left"),
                         px::PxTextBorderStyle::OUTLINE, int32_t(0xFF000000));
            t->set_borderSize(border);
            texts.push_back(t.get());
            group->add(t.get());
        }
    }
    ~ScriptTexts() { group->destroy(); }

    std::string content(int i, int frame) const {
        std::string s = "Score: " + std::to_string(1000 * i + 10 * frame) + " | Misses: " + std::to_string(i % 7) +
                        " | Rating: 98.5% ";
        if (chars == 0) return s;  // the score line alone
        while (s.size() < chars) s += "lorem ipsum dolor sit amet ";
        s.resize(chars);
        return s;
    }
    int renders() const {
        int n = 0;
        for (const px::PxText* t : texts) n += t->renderCount();
        return n;
    }
    // One frame: the script's update sets every text, then the draw (in a frame's allowance, or
    // outside any as before it); its time in ms.
    double frame(bench::BenchStage& stage, bench::BenchRenderer& out, bool bounded) {
        ++frameNo;
        auto start = std::chrono::steady_clock::now();
        {
            rt::WorkOwner::Scope run(script.get());
            for (size_t i = 0; i < texts.size(); ++i) texts[i]->set_text(content(int(i), frameNo));
        }
        std::optional<px::PxText::FrameDraw> draw;
        if (bounded) draw.emplace();
        group->update(1.0 / 60);
        stage.draw(*group, out);
        draw.reset();
        out.present();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
};

void BM_ScriptTextFrames(benchmark::State& state) {
    bench::BenchStage stage;
    auto out = bench::BenchRenderer::null();
    ScriptTexts ordinary(1, 0, 20, 0, 2), hostile(1, 4000, 32, 1280, 200), many(20, 2000, 32, 1280, 60);
    constexpr int kFrames = 48, kUnboundedFrames = 2;
    std::vector<double> ordinaryMs, hostileMs, unboundedMs, manyMs, hostileRenders;
    double hostileLongest = 0, manyLongest = 0;
    auto round = [&](ScriptTexts& texts, int frames, bool bounded, double* longest) {
        // Each case starts from a full allowance with nothing waiting: the account is shared, and
        // another case's waiting texts would render in this one's frames. Not timed.
        for (int i = 0;
             i < 10000 && (px::PxText::waitingTexts() > 0 || px::PxText::frameAllowance() < px::PxText::kMaxFrameWork);
             ++i) {
            px::PxText::FrameDraw settle;
        }
        double sum = 0;
        for (int f = 0; f < frames; ++f) {
            const double ms = texts.frame(stage, *out, bounded);
            sum += ms;
            if (longest) *longest = std::max(*longest, ms);
        }
        return sum / frames;
    };
    // Warm-up: glyphs, pools, the first bitmaps.
    round(ordinary, 2, true, nullptr);
    round(hostile, 2, true, nullptr);
    round(many, 2, true, nullptr);
    for (auto _ : state) {
        ordinaryMs.push_back(round(ordinary, kFrames, true, nullptr));
        const int before = hostile.renders();
        hostileMs.push_back(round(hostile, kFrames, true, &hostileLongest));
        hostileRenders.push_back(double(hostile.renders() - before) / kFrames);
        unboundedMs.push_back(round(hostile, kUnboundedFrames, false, nullptr));
        manyMs.push_back(round(many, kFrames, true, &manyLongest));
    }
    const double ord = bench::median(ordinaryMs), host = bench::median(hostileMs), unb = bench::median(unboundedMs);
    state.counters["ms_ordinary"] = ord;
    state.counters["ms_hostile"] = host;
    state.counters["ms_hostile_longest"] = hostileLongest;
    state.counters["ms_hostile_unbounded"] = unb;
    state.counters["hostile_over_ordinary"] = host / ord;
    state.counters["unbounded_over_hostile"] = unb / host;
    state.counters["hostile_renders_per_frame"] = bench::median(hostileRenders);
    state.counters["ms_twenty_texts"] = bench::median(manyMs);
    state.counters["ms_twenty_texts_longest"] = manyLongest;
}
BENCHMARK(BM_ScriptTextFrames)->Unit(benchmark::kMillisecond)->Iterations(3);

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
