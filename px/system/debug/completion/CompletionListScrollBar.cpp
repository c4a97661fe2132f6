/*
 * Draws the bar once and afterwards only stretches and moves the handle, from the numbers the list
 * passes at each redraw.
 */
#include "px/system/debug/completion/CompletionListScrollBar.h"

#include <algorithm>

#include "runtime/Bind.h"

namespace px {

CompletionListScrollBar::CompletionListScrollBar(int32_t x, int32_t y, int32_t width, int32_t height) {
    set_x(x);
    set_y(y);
    background = rt::make<display::Bitmap>(rt::make<gfx::BitmapData>(width, height, true, BG_COLOR));
    addChild(background);
    // One pixel high, so scaleY is the handle's height in pixels.
    handle = rt::make<display::Bitmap>(rt::make<gfx::BitmapData>(width, 1, true, HANDLE_COLOR));
    addChild(handle);
}

void CompletionListScrollBar::updateHandle(int32_t lower, int32_t total, int32_t rows) {
    const double h = background->get_height();
    if (total <= 0) {
        // Nothing to scroll through; dividing by the count would put NaN into the transform.
        handle->set_scaleY(h);
        handle->set_y(0);
        return;
    }
    // With a bar of 200 pixels, 20 items, 10 rows and lower 5, the handle is 100 high and sits at
    // y 50.
    const double size = h / total * rows;
    // Fewer items than rows would make it longer than the bar: 4 items in 10 rows give 500, cut to
    // 200.
    handle->set_scaleY(std::min(size, h));
    double y = h / total * lower;
    if (y < 0) y = 0;
    // Uses the height after the cut, so the scale has to be set first; a full-height handle ends
    // at y 0.
    if (y > h - handle->get_scaleY()) y = h - handle->get_scaleY();
    handle->set_y(y);
}

RT_REGISTER_CLASS(CompletionListScrollBar, "px.system.debug.completion.CompletionListScrollBar", display::Sprite) {
    b.readOnly("handle", &CompletionListScrollBar::handle);
    b.method("updateHandle", &CompletionListScrollBar::updateHandle);
    b.constructor<int32_t, int32_t, int32_t, int32_t>();
}

}  // namespace px
