// A PNG of one colour, written fast (a constant row, quick compression), for tests that need large
// images on disk without large files or slow encoding.
#pragma once

#include <png.h>

#include <cstdint>
#include <vector>

namespace testsupport {

// An 8-bit RGBA PNG of w x h in the colour `argb`.
inline std::vector<uint8_t> solidPng(int w, int h, uint32_t argb = 0xFF3060C0) {
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, size_t n) {
            auto* o = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
            o->insert(o->end(), data, data + n);
        },
        nullptr);
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(size_t(w) * 4);
    for (size_t i = 0; i < row.size(); i += 4) {
        row[i] = png_byte(argb >> 16), row[i + 1] = png_byte(argb >> 8), row[i + 2] = png_byte(argb);
        row[i + 3] = png_byte(argb >> 24);
    }
    for (int y = 0; y < h; ++y) png_write_row(png, row.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

}  // namespace testsupport
