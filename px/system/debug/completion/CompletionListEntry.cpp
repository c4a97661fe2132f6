/*
 * Each row swaps a reference between two bitmaps instead of painting its own, so highlighting
 * costs no drawing. The constructor makes the shared bitmaps if needed, then stacks the label over
 * the background. The owning list reuses a row by calling setItem and set_selected again.
 */
#include "px/system/debug/completion/CompletionListEntry.h"

#include "px/system/debug/DebuggerUtil.h"
#include "runtime/Bind.h"

namespace px {

rt::Ref<gfx::BitmapData> CompletionListEntry::normalBitmapData;
rt::Ref<gfx::BitmapData> CompletionListEntry::highlightBitmapData;

CompletionListEntry::CompletionListEntry() {
    // Must come before the background takes normalBitmapData, which is null until the first row is
    // made.
    initBitmapDatas();
    background = rt::make<display::Bitmap>();
    addChild(background);
    // Matches the initial `selected` of false; set_selected swaps bitmaps only on a change, so the
    // two must agree from the start.
    background->bitmapData = normalBitmapData;
    label = DebuggerUtil::createTextField();
    label->set_x(GUTTER);
    addChild(label);
}

void CompletionListEntry::initBitmapDatas() {
    // Painting into either bitmap would change every row that shows it.
    if (!normalBitmapData) normalBitmapData = rt::make<gfx::BitmapData>(WIDTH, HEIGHT, true, COLOR_NORMAL);
    if (!highlightBitmapData) highlightBitmapData = rt::make<gfx::BitmapData>(WIDTH, HEIGHT, true, COLOR_HIGHLIGHT);
}

void CompletionListEntry::setItem(const std::string& item) {
    label->set_text(item);
    if (label->get_width() > WIDTH) {
        label->set_width(WIDTH);
        label->set_autoSize(text::TextFieldAutoSize::NONE);
    }
}

bool CompletionListEntry::set_selected(bool value) {
    // The list clears each row before marking one, so rows that were not selected do nothing here.
    if (value != selected) {
        background->bitmapData = value ? highlightBitmapData : normalBitmapData;
        selected = value;
    }
    return value;
}

RT_REGISTER_CLASS(CompletionListEntry, "px.system.debug.completion.CompletionListEntry", display::Sprite) {
    b.property("selected", &CompletionListEntry::selected, &CompletionListEntry::get_selected,
               &CompletionListEntry::set_selected);
    b.readOnly("background", &CompletionListEntry::background);
    b.readOnly("label", &CompletionListEntry::label);
    b.method("setItem", &CompletionListEntry::setItem);
    b.method("set_selected", &CompletionListEntry::set_selected);
    b.constructor<>();
}

}  // namespace px
