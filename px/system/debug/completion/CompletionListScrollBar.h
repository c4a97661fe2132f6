// CompletionListScrollBar: the thin bar at the right of the completion pop-up: a background and a
// handle one pixel high stretched (scaleY) to show which part of the list the rows show.
#pragma once

#include <cstdint>

#include "platform/display/Bitmap.h"
#include "platform/display/Sprite.h"
#include "runtime/ClassInfo.h"

namespace px {

class CompletionListScrollBar : public display::Sprite {
    RT_CLASS(CompletionListScrollBar)
public:
    static constexpr uint32_t BG_COLOR = 0xFF444444;
    static constexpr uint32_t HANDLE_COLOR = 0xFF222222;

    CompletionListScrollBar(int32_t x, int32_t y, int32_t width, int32_t height);

    rt::Ref<display::Bitmap> background;
    rt::Ref<display::Bitmap> handle;

    // Sizes and places the handle for `rows` rows showing the items from `lower` of `total`. With
    // no items the handle fills the bar (the pop-up is hidden then).
    void updateHandle(int32_t lower, int32_t total, int32_t rows);
};

}  // namespace px
