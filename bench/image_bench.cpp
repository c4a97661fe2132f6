// Images: loading one large PNG file (8192 x 8192, the most pixels a bitmap may have) with 8-bit
// and with 16-bit channels, as a character's sheet is loaded. The time is per load; run
// one case alone under `/usr/bin/time -v` to read the peak memory of a load (the file is written
// once to the temporary folder and its writing is not timed).
#include <benchmark/benchmark.h>

#include <png.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/gfx/BitmapData.h"

namespace {

// A picture with detail in every row, so the file is not one long run of equal bytes.
std::string largePng(int depth) {
    const int side = 8192;
    std::string path =
        (std::filesystem::temp_directory_path() / ("image_bench_" + std::to_string(depth) + ".png")).string();
    if (std::filesystem::exists(path)) return path;
    FILE* f = std::fopen(path.c_str(), "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, f);
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, side, side, depth, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(size_t(side) * 4 * size_t(depth / 8));
    for (int y = 0; y < side; ++y) {
        for (size_t i = 0; i < row.size(); ++i) row[i] = png_byte((i * 7 + size_t(y) * 13 + (i * y) / 97) & 0xFF);
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return path;
}

void BM_LoadLargePng(benchmark::State& st) {
    const std::string path = largePng(int(st.range(0)));
    for (auto _ : st) {
        auto bmp = gfx::BitmapData::fromFile(path);
        benchmark::DoNotOptimize(bmp->data());
    }
}
BENCHMARK(BM_LoadLargePng)->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
