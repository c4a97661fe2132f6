// PxUITypedButton: nine-sliced state pictures, toggles, label colours and centring, focus muting.
#include "px/ui/PxUITypedButton.h"

#include <algorithm>

#include "px/graphics/PxGraphic.h"
#include "px/system/frontEnds/BitmapFrontEnd.h"
#include "px/text/PxText.h"
#include "px/ui/PxUI.h"
#include "px/ui/PxUI9SliceSprite.h"
#include "runtime/Bind.h"
#include "runtime/Number.h"

namespace px {

namespace {
// Paints one nine-sliced picture per button state into a single sheet, stores it under a key so
// that equal buttons share it, and loads it as animation frames. The arguments are kept in
// _slices, so resize paints again from the source pictures instead of scaling the result. After
// loading, updateStatusAnimation chooses between the base's animations and these toggled ones, and
// a lastStatus of -1 marks the picture as out of date. The names are indexed by status, so their
// order must follow the status values.
const char* const kToggledNames[] = {"normal_toggled", "highlight_toggled", "pressed_toggled"};
}

PxUITypedButton::PxUITypedButton(double x, double y, std::function<void()> onClick)
    : PxTypedButton(x, y, std::move(onClick)) {}

PxUITypedButton* PxUITypedButton::loadGraphicSlice9(const std::vector<std::string>& assets, int32_t w, int32_t h,
                                                    const std::vector<std::vector<int32_t>>& slice9, bool tile,
                                                    double resizeRatio, bool isToggle, int32_t srcW, int32_t srcH,
                                                    const std::vector<int32_t>& frameIndices) {
    (void)resizeRatio;  // pictures are always sliced to the exact size asked for
    Slices s{assets, slice9, tile, isToggle, srcW, srcH, frameIndices};
    // Without pictures the kit's default is used; the caller's frame size and slice points still
    // win where they are given.
    if (s.assets.empty()) {
        s.assets = {DEFAULT_SLICE_IMAGE};
        if (s.srcW <= 0 || s.srcH <= 0) s.srcW = s.srcH = 18;
        if (s.slice9.empty()) s.slice9 = {{6, 6, 11, 11}};
    }
    w = std::max(1, w);
    h = std::max(1, h);
    // The first three states are normal, highlight and pressed; a toggle repeats them for its
    // toggled look.
    const int states = isToggle ? 6 : 3;
    // Where each state's picture comes from. The key names all of it, so buttons of one look (the
    // rows of a long list) paint and decode it once; a source is read only when its frame's place
    // depends on its size, or when the picture is painted.
    struct State {
        const std::string* asset = nullptr;
        rt::Ref<gfx::BitmapData> source;
        bool read = false;
        int sx = 0, sy = 0, sw = 0, sh = 0;
        const std::vector<int32_t>* cut = nullptr;
    };
    static const std::vector<int32_t> none;
    std::vector<State> pictures(static_cast<size_t>(states));
    auto readSource = [](State& p) {
        if (p.read) return;
        p.read = true;
        p.source = PxUI9SliceSprite::sourceOf(rt::Value(*p.asset));
        // The size is filled in only while it is unset: without frames the whole picture is the
        // source, and a frame's size set later is kept.
        if (p.source && p.sw == 0 && p.sh == 0) {
            p.sw = p.source->get_width();
            p.sh = p.source->get_height();
        }
    };
    const bool framed = s.srcW > 0 && s.srcH > 0;
    std::string key = "slice9button:" + std::to_string(w) + "x" + std::to_string(h) + (isToggle ? ":toggle" : "");
    for (int i = 0; i < states; ++i) {
        State& p = pictures[size_t(i)];
        // When there are fewer pictures than states, the last one serves the rest; the slice
        // points below follow the same rule.
        p.asset = &s.assets[std::min(size_t(i), s.assets.size() - 1)];
        key += ":" + *p.asset;
        if (framed) {
            readSource(p);
            // A state without a source keeps a null cut, so the painting loop skips it and its
            // part of the sheet stays transparent.
            if (!p.source) continue;
            int columns = std::max(1, p.sw / s.srcW), count = std::max(1, columns * std::max(1, p.sh / s.srcH));
            // Without an index, a single picture supplies frame i for state i, while several
            // pictures each supply their frame 0. The remainder wraps frames that are out of
            // range: in a picture of three frames, toggled state 4 shows frame 1.
            int frame = size_t(i) < s.frameIndices.size() ? s.frameIndices[size_t(i)] : (s.assets.size() == 1 ? i : 0);
            frame = std::max(0, frame) % count;
            // Frames are counted row by row: with 18 x 18 frames in a 36 x 54 picture there are 2
            // columns, so frame 3 lies at (18, 18).
            p.sx = (frame % columns) * s.srcW;
            p.sy = (frame / columns) * s.srcH;
            p.sw = s.srcW;
            p.sh = s.srcH;
            key += '#';
            key += std::to_string(frame);
        }
        p.cut = s.slice9.empty() ? &none : &s.slice9[std::min(size_t(i), s.slice9.size() - 1)];
        for (int32_t c : *p.cut) {
            key += ',';
            key += std::to_string(c);
        }
    }
    if (tile) key += ":tile";
    rt::Ref<PxGraphic> sheet = BitmapFrontEnd::instance().get(key);
    if (!sheet) {
        // The states are stacked in one column, so that frame i of the sheet is state i: an 80 x
        // 20 toggle gets an 80 x 120 sheet, with state 4 at y = 80.
        auto bitmap = rt::make<gfx::BitmapData>(w, h * states, true, 0);
        for (int i = 0; i < states; ++i) {
            State& p = pictures[size_t(i)];
            readSource(p);
            if (!p.source || !p.cut) continue;
            rt::Ref<gfx::BitmapData> picture =
                PxUI9SliceSprite::paint(*p.source, p.sx, p.sy, p.sw, p.sh, *p.cut, w, h, tile);
            bitmap->copyPixels(*picture, gfx::Rectangle(0, 0, w, h), gfx::Point(0, i * h));
        }
        sheet = BitmapFrontEnd::instance().addBitmap(bitmap, false, key);
    }
    has_toggle = isToggle;
    // Moved only now, because the asset and cut pointers in pictures point into s while the sheet
    // is painted.
    _slices = std::move(s);
    loadGraphic(rt::Value(static_cast<rt::Object*>(sheet.get())), true, w, h, false, key);
    lastStatus = -1;  // show the new pictures at the next update
    return this;
}

void PxUITypedButton::graphicLoaded() {
    PxTypedButton::graphicLoaded();
    // A plain button's sheet has only three frames, so there is nothing to set up for the toggled
    // look.
    if (get_numFrames() >= 6) {
        for (int i = 0; i < 3; ++i) setupAnimation(kToggledNames[i], 3 + i);
    }
}

void PxUITypedButton::resize(double w, double h) {
    if (_slices) {
        // A copy, because the call below replaces _slices.
        Slices s = *_slices;
        loadGraphicSlice9(s.assets, rt::toInt(w), rt::toInt(h), s.slice9, s.tile, -1, s.isToggle, s.srcW, s.srcH,
                          s.frameIndices);
    } else {
        setGraphicSize(w, h);
        updateHitbox();
    }
    // The label's field takes the button's new width first, since autoCenterLabel reads it to
    // place the label.
    if (auto* text = dynamic_cast<PxText*>(label.get())) text->set_fieldWidth(get_width());
    autoCenterLabel();
}

void PxUITypedButton::autoCenterLabel() {
    if (!label || labelOffsets.size() < 3) return;
    double lx = 0, ly;
    if (auto* text = dynamic_cast<PxText*>(label.get())) {
        // A text with a field width starts at the button's left edge; one with automatic width is
        // centred by its measured width.
        if (text->get_fieldWidth() <= 0) lx = (get_width() - text->get_width()) / 2;
        ly = (get_height() - text->get_height()) / 2;
    } else {
        lx = (get_width() - label->get_width()) / 2;
        ly = (get_height() - label->get_height()) / 2;
    }
    // The pressed label sits one pixel lower: a 12 high label on a 20 high button gets y offset 4,
    // and 5 while pressed.
    for (int i = 0; i < 3; ++i) labelOffsets[size_t(i)]->set(lx, ly + (i == PRESSED ? 1 : 0));
    updateLabelPosition();
}

bool PxUITypedButton::set_toggled(bool value) {
    // Setting the same value again does nothing, so the tab menu can set every tab on each
    // selection without restarting animations.
    if (toggled != value) {
        toggled = value;
        lastStatus = -1;  // the picture changes at the next update
        updateStatusAnimation();
    }
    return toggled;
}

void PxUITypedButton::updateButton() {
    // Checked before the focus, so a skipped button keeps its present status even while another
    // widget has the focus.
    if (skipButtonUpdate) return;
    if (PxUI::mutedByFocus(this)) {
        // Another widget has the focus: this one is left at rest without events.
        if (status != NORMAL) set_status(NORMAL);
        // Lets go of a press that was under way when the focus moved, so it does not stay pending
        // on this button.
        if (input) input->release_();
        currentInput = nullptr;
        return;
    }
    PxTypedButton::updateButton();
}

void PxUITypedButton::updateStatusAnimation() {
    // The status is used as an index into kToggledNames below, so one outside the range must stop
    // here.
    if (!statusInRange()) return;
    if (has_toggle && toggled && animation && get_numFrames() >= 6)
        animation->play(kToggledNames[status]);
    else
        PxTypedButton::updateStatusAnimation();
    // The toggled look uses the same three colours; one that is not set leaves the label's colour
    // as it was.
    const std::optional<int32_t>& color = status == NORMAL ? up_color : status == HIGHLIGHT ? over_color : down_color;
    if (label && color) label->set_color(*color);
}

void PxUITypedButton::onUpHandler() {
    // The click callback may drop the last other reference to this button, and its members are
    // still read afterwards.
    rt::Ref<PxUITypedButton> keep(this);
    PxTypedButton::onUpHandler();
    // The event follows the callback, and a button that the callback has put out of existence
    // sends none.
    if (broadcastToPxUI && exists) PxUI::event(CLICK_EVENT, this, rt::Value(), params);
}

RT_REGISTER_CLASS(PxUITypedButton, "px.ui.PxUITypedButton", PxTypedButton) {
    b.constructor<double, double, std::function<void()>>({0, 0, rt::Value()});
    b.field("name", &PxUITypedButton::name);
    b.field("params", &PxUITypedButton::params);
    b.field("broadcastToPxUI", &PxUITypedButton::broadcastToPxUI);
    b.field("skipButtonUpdate", &PxUITypedButton::skipButtonUpdate);
    b.field("up_color", &PxUITypedButton::up_color);
    b.field("over_color", &PxUITypedButton::over_color);
    b.field("down_color", &PxUITypedButton::down_color);
    b.field("has_toggle", &PxUITypedButton::has_toggle);
    b.property("toggled", &PxUITypedButton::toggled, &PxUITypedButton::get_toggledValue, &PxUITypedButton::set_toggled);
    b.rawMethod("loadGraphicSlice9", [](PxUITypedButton& o, rt::Args a) {
        auto at = [&](size_t i) { return i < a.size() ? a[i] : rt::Value(); };
        // Slice points come as a list of lists, or as one list for every status.
        std::vector<std::vector<int32_t>> slices;
        if (auto list = at(3).array()) {
            // Only the first item decides: a flat list such as 6, 6, 11, 11 becomes one set of
            // slice points shared by all states.
            bool nested = !list->items.empty() && list->items[0].array();
            if (nested)
                slices = rt::fromValue<std::vector<std::vector<int32_t>>>(at(3));
            else
                slices = {rt::fromValue<std::vector<int32_t>>(at(3))};
        }
        o.loadGraphicSlice9(rt::fromValue<std::vector<std::string>>(at(0)), at(1).isNull() ? 80 : at(1).asInt(),
                            at(2).isNull() ? 20 : at(2).asInt(), slices, at(4).asBool(),
                            at(5).isNull() ? -1 : at(5).asFloat(), at(6).asBool(), at(7).asInt(), at(8).asInt(),
                            rt::fromValue<std::vector<int32_t>>(at(9)));
        // The button itself is returned, as in the C++ method, so calls can be chained.
        return rt::Value(static_cast<rt::Object*>(&o));
    });
    b.method("resize", &PxUITypedButton::resize);
    b.method("autoCenterLabel", &PxUITypedButton::autoCenterLabel);
    b.method("getLabel", &PxUITypedButton::getLabel);
    b.method("get_toggledValue", &PxUITypedButton::get_toggledValue);
}

}  // namespace px
