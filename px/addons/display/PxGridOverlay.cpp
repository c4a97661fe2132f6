// Checkerboard and stripe painting.
#include "px/addons/display/PxGridOverlay.h"

#include "px/PxG.h"
#include "runtime/Bind.h"

namespace px {

namespace {
// Paints two colours in turn, cell by cell and row by row, into a bitmap. create() and overlay()
// both replace a size of -1 by the game's, refuse an area smaller than one cell, and get their
// picture from createGrid(). The first makes it the pixels of a new sprite, the second blends it
// into an existing one.
int32_t other(int32_t c, int32_t color1, int32_t color2) {
    return c == color1 ? color2 : color1;
}
}  // namespace

rt::Ref<gfx::BitmapData> PxGridOverlay::createGrid(int32_t cellWidth, int32_t cellHeight, int32_t width, int32_t height,
                                                   bool alternate, int32_t color1, int32_t color2) {
    auto bitmap = rt::make<gfx::BitmapData>(std::max(width, 0), std::max(height, 0), true, 0);
    // A cell size of zero would keep the loops below from ever advancing.
    if (cellWidth < 1 || cellHeight < 1) return bitmap;
    // rowColor is the colour the previous row began with, last the one to paint next. A width of
    // 100 with cells of 30 paints four cells, so last is back at rowColor and alternate must flip
    // it; cells of 50 paint three, counting the one at x = 100, and no flip is needed.
    int32_t rowColor = color1, last = color1;
    for (int32_t y = 0; y <= height; y += cellHeight) {
        if (y > 0) {
            // With alternate each row starts with the colour its previous row did not; without,
            // every row starts with the first colour.
            if (alternate && last == rowColor)
                last = other(last, color1, color2);
            else if (!alternate && last != rowColor)
                last = last == color2 ? color1 : color2;
        }
        for (int32_t x = 0; x <= width; x += cellWidth) {
            if (x == 0) rowColor = last;
            bitmap->fillRect(gfx::Rectangle(x, y, cellWidth, cellHeight), uint32_t(last));
            last = other(last, color1, color2);
        }
    }
    return bitmap;
}

rt::Ref<PxSprite> PxGridOverlay::create(int32_t cellWidth, int32_t cellHeight, int32_t width, int32_t height,
                                        bool alternate, int32_t color1, int32_t color2) {
    if (width == -1) width = PxG::width;
    if (height == -1) height = PxG::height;
    // Tested after -1 is replaced, since -1 itself would always count as too small.
    if (width < cellWidth || height < cellHeight) return nullptr;
    auto grid = createGrid(cellWidth, cellHeight, width, height, alternate, color1, color2);
    auto sprite = rt::make<PxSprite>(0, 0);
    sprite->set_pixels(grid);
    sprite->dirty = true;
    return sprite;
}

rt::Ref<PxSprite> PxGridOverlay::overlay(rt::Ref<PxSprite> sprite, int32_t cellWidth, int32_t cellHeight, int32_t width,
                                         int32_t height, bool alternate, int32_t color1, int32_t color2) {
    if (width == -1) width = PxG::width;
    if (height == -1) height = PxG::height;
    if (width < cellWidth || height < cellHeight || !sprite) return nullptr;
    auto grid = createGrid(cellWidth, cellHeight, width, height, alternate, color1, color2);
    // The final true merges by alpha instead of overwriting. A sprite without pixels is returned
    // unpainted.
    if (auto pixels = sprite->get_pixels())
        pixels->copyPixels(*grid, gfx::Rectangle(0, 0, width, height), gfx::Point(0, 0), nullptr, nullptr, true);
    return sprite;
}

RT_REGISTER_CLASS(PxGridOverlay, "px.addons.display.PxGridOverlay", rt::Object) {
    b.emptyConstructor([] { return rt::Ref<rt::Object>(rt::make<PxGridOverlay>()); });
    b.staticMethod("create", &PxGridOverlay::create,
                   {rt::Value(-1), rt::Value(-1), rt::Value(true), rt::Value(int32_t(0xFFE7E6E6u)),
                    rt::Value(int32_t(0xFFD9D5D5u))});
    // These defaults are see-through, unlike those of create: alpha 0x88 is 136 of 255, about 53%.
    b.staticMethod("overlay", &PxGridOverlay::overlay,
                   {rt::Value(-1), rt::Value(-1), rt::Value(true), rt::Value(int32_t(0x88E7E6E6u)),
                    rt::Value(int32_t(0x88D9D5D5u))});
    b.staticMethod("createGrid", &PxGridOverlay::createGrid);
}

}  // namespace px
