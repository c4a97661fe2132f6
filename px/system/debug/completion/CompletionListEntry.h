// CompletionListEntry: one row of the completion pop-up: a background that shows one of two
// shared bitmaps (normal or highlighted) and a label cut to the row's width. The two bitmaps are
// shared by every row of every list and live as long as the program.
#pragma once

#include <cstdint>
#include <string>

#include "platform/display/Bitmap.h"
#include "platform/display/Sprite.h"
#include "platform/gfx/BitmapData.h"
#include "platform/text/TextField.h"
#include "runtime/ClassInfo.h"

namespace px {

class CompletionListEntry : public display::Sprite {
    RT_CLASS(CompletionListEntry)
public:
    static constexpr int32_t WIDTH = 150;
    static constexpr int32_t HEIGHT = 20;
    static constexpr uint32_t COLOR_NORMAL = 0xFF5F5F5F;
    static constexpr uint32_t COLOR_HIGHLIGHT = 0xFF6D6D6D;
    static constexpr int32_t GUTTER = 4;

    // Null until the first row is made.
    static rt::Ref<gfx::BitmapData> normalBitmapData;
    static rt::Ref<gfx::BitmapData> highlightBitmapData;

    CompletionListEntry();

    bool selected = false;
    rt::Ref<display::Bitmap> background;
    rt::Ref<text::TextField> label;

    // Makes the two shared row bitmaps when they do not exist yet.
    static void initBitmapDatas();
    // Shows the text; a label wider than the row is cut to it and keeps that fixed width.
    void setItem(const std::string& item);
    bool get_selected() const { return selected; }
    // Swaps which shared bitmap the background shows (nothing is redrawn).
    bool set_selected(bool value);
};

}  // namespace px
