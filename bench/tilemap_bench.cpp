// Tile maps: path finding on a 256 x 256 map with obstacles (median ms per search, by diagonal
// policy), and a full-screen map drawn through the camera batches against the same number of
// plain sprites showing the same tiles, interleaved in one process (median ms of each, the batching
// alone and the whole frame through the null renderer, and map / sprites ratios).
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "bench/BenchStage.h"
#include "px/PxSprite.h"
#include "px/group/PxGroup.h"
#include "px/path/PxDiagonalPolicy.h"
#include "px/path/PxPathSimplifier.h"
#include "px/tile/PxTilemap.h"

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

rt::Ref<gfx::BitmapData> tileSheet(int tiles, int size) {
    auto sheet = rt::make<gfx::BitmapData>(tiles * size, size, true, 0);
    for (int t = 0; t < tiles; ++t)
        sheet->fillRect(gfx::Rectangle(t * size, 0, size, size), 0xFF203040u + t * 0x202020u);
    return sheet;
}

// 256 x 256 cells: rooms of 16 x 16 walled on the right and below, each wall with a door of two
// cells at a place that changes from room to room, and 12% of the rooms' inner cells blocked at
// random, so the search winds from room to room. The map's own edge closes the last rooms.
rt::Ref<px::PxTilemap> maze() {
    constexpr int n = 256;
    std::vector<int32_t> cells(size_t(n * n), 0);
    uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) {
            const int inRow = r % 16, inColumn = c % 16;
            const int doorDown = (r / 16 * 7 + c / 16 * 3) % 14, doorRight = (c / 16 * 5 + r / 16 * 11) % 14;
            const bool wallRight = inColumn == 15 && c < n - 1 && inRow != doorDown && inRow != doorDown + 1;
            const bool wallBelow = inRow == 15 && r < n - 1 && inColumn != doorRight && inColumn != doorRight + 1;
            const bool inner = inRow >= 2 && inRow <= 13 && inColumn >= 2 && inColumn <= 13;
            const bool block = next() % 100 < 12 && inner;
            if (wallRight || wallBelow || block) cells[size_t(r * n + c)] = 1;
        }
    }
    cells.front() = 0;
    cells.back() = 0;
    auto map = rt::make<px::PxTilemap>();
    map->loadMapFromArray(cells, n, n, rt::Value(tileSheet(2, 8)), 8, 8);
    return map;
}

void BM_PathFinding256(benchmark::State& state) {
    const int32_t policy = int32_t(state.range(0));
    auto map = maze();
    std::vector<double> ms;
    size_t nodes = 0;
    for (auto _ : state) {
        auto t = Clock::now();
        auto path =
            map->findPath(px::PxPoint::get(4, 4), px::PxPoint::get(2044, 2044), px::PxPathSimplifier::LINE(), policy);
        ms.push_back(msSince(t));
        if (!path) state.SkipWithError("no path");
        nodes = path ? size_t(path->length()) : 0;
        benchmark::DoNotOptimize(path);
    }
    state.counters["ms_per_search"] = bench::median(ms);
    state.counters["path_points"] = double(nodes);
}
BENCHMARK(BM_PathFinding256)
    ->Arg(px::PxDiagonalPolicy::NONE)
    ->Arg(px::PxDiagonalPolicy::SAME_COST)
    ->Arg(px::PxDiagonalPolicy::DOUBLE_COST)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

// A full 1280 x 720 screen of 16-pixel tiles (80 x 45) as a map, and as the same number of plain
// sprites cut from the same sheet.
struct Screen {
    static constexpr int kColumns = bench::kWidth / 16, kRows = bench::kHeight / 16;
    bench::BenchStage stage;
    rt::Ref<gfx::BitmapData> sheet = tileSheet(4, 16);
    rt::Ref<px::PxTilemap> map = rt::make<px::PxTilemap>();
    rt::Ref<px::PxGroup> sprites = rt::make<px::PxGroup>();

    Screen() {
        std::vector<int32_t> cells;
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kColumns; ++c) cells.push_back(1 + (r * 7 + c) % 3);
        map->loadMapFromArray(cells, kColumns, kRows, rt::Value(sheet), 16, 16);
        for (int r = 0; r < kRows; ++r) {
            for (int c = 0; c < kColumns; ++c) {
                auto s = rt::make<px::PxSprite>(c * 16, r * 16);
                s->loadGraphic(rt::Value(sheet), true, 16, 16);
                s->animation->set_frameIndex(cells[size_t(r * kColumns + c)]);
                sprites->add(s.get());
            }
        }
    }
    ~Screen() {
        sprites->destroy();
        map->destroy();
    }

    // One frame of `drawn`: the batching alone, and the whole frame through the renderer.
    void frame(px::PxBasic& drawn, bench::BenchRenderer& out, double& batchMs, double& frameMs) {
        auto t = Clock::now();
        stage.cameras->lock();
        drawn.draw();
        batchMs = msSince(t);
        stage.cameras->render();
        stage.cameras->unlock();
        out.r().beginFrame(bench::kWidth, bench::kHeight, 0xFF000000u);
        out.display->render(*stage.cameras->container);
        out.r().endFrame();
        frameMs = msSince(t);
    }
};

void BM_FullScreenMapVersusSprites(benchmark::State& state) {
    Screen screen;
    auto out = bench::BenchRenderer::null();
    double b = 0, f = 0;
    screen.frame(*screen.map, *out, b, f);  // warm-up: pools and buffers reach their size
    screen.frame(*screen.sprites, *out, b, f);
    std::vector<double> mapBatch, mapFrame, spriteBatch, spriteFrame;
    for (auto _ : state) {
        screen.frame(*screen.map, *out, b, f);
        mapBatch.push_back(b);
        mapFrame.push_back(f);
        screen.frame(*screen.sprites, *out, b, f);
        spriteBatch.push_back(b);
        spriteFrame.push_back(f);
    }
    state.counters["tiles"] = Screen::kColumns * Screen::kRows;
    state.counters["map_batch_ms"] = bench::median(mapBatch);
    state.counters["sprites_batch_ms"] = bench::median(spriteBatch);
    state.counters["batch_ratio"] = bench::median(mapBatch) / bench::median(spriteBatch);
    state.counters["map_frame_ms"] = bench::median(mapFrame);
    state.counters["sprites_frame_ms"] = bench::median(spriteFrame);
    state.counters["frame_ratio"] = bench::median(mapFrame) / bench::median(spriteFrame);
}
BENCHMARK(BM_FullScreenMapVersusSprites)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace
