// PxUISlider: drawing the track, dragging the handle, and the bound field.
#include "px/ui/PxUISlider.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "px/PxCamera.h"
#include "px/PxG.h"
#include "px/input/mouse/PxMouse.h"
#include "px/math/PxMath.h"
#include "px/ui/PxUI.h"
#include "px/util/PxSpriteUtil.h"
#include "runtime/Bind.h"
#include "runtime/ClassInfo.h"
#include "runtime/Number.h"

namespace px {

namespace {

// Every caption keeps x 0 and takes the full track width, so the alignment alone decides where its
// text stands.
rt::Ref<PxUIText> caption(const std::string& text, double width, const char* alignment) {
    auto t = rt::make<PxUIText>(0, 0, width, text, 8);
    t->setFormat(std::nullopt, 8, PxUIText::TEXT_COLOR, std::string(alignment));
    return t;
}

std::string shown(double value, int32_t decimals) {
    return rt::formatNumber(PxMath::roundDecimal(value, decimals));
}

}  // namespace

PxUISlider::PxUISlider(rt::Object* object, const std::string& varString, double x, double y, double minValue,
                       double maxValue, int32_t width, int32_t height, int32_t thickness, int32_t color,
                       int32_t handleColor)
    : PxUIGroup(x, y), object(object), varString(varString), minValue(minValue), maxValue(maxValue) {
    // At least one pixel each way: a drag divides by trackWidth_, so a width of 0 must not get
    // through.
    trackWidth_ = std::max(int32_t(1), width);
    trackHeight_ = std::max(int32_t(1), height);
    int32_t line = std::max(int32_t(1), thickness);

    body = rt::make<PxSprite>();
    body->makeGraphic(trackWidth_, trackHeight_, 0, true);
    auto style = rt::make<rt::Record>();
    style->set("thickness", rt::Value(line));
    style->set("color", rt::Value(color));
    double mid = trackHeight_ / 2.0;
    PxSpriteUtil::drawLine(body.get(), 0, mid, trackWidth_, mid, style);

    handle = rt::make<PxSprite>();
    // The key names line width, height and colour, everything this picture depends on, so handles
    // that differ in one of them never share a key.
    handle->makeGraphic(line, trackHeight_, handleColor, false,
                        "kit-slider-handle:" + std::to_string(line) + "x" + std::to_string(trackHeight_) + ":" +
                            std::to_string(uint32_t(handleColor)));

    nameLabel = caption(varString, trackWidth_, "center");
    // Minus its own height puts the caption's bottom edge on the top of the track.
    nameLabel->set_y(-nameLabel->get_height());
    minLabel = caption("", trackWidth_, "left");
    maxLabel = caption("", trackWidth_, "right");
    valueLabel = caption("", trackWidth_, "center");
    for (PxUIText* t : {minLabel.get(), maxLabel.get(), valueLabel.get()}) t->set_y(trackHeight_);
    minLabel->set_text(shown(minValue, decimals));
    maxLabel->set_text(shown(maxValue, decimals));

    add(body.get());
    add(handle.get());
    add(nameLabel.get());
    add(minLabel.get());
    add(maxLabel.get());
    add(valueLabel.get());

    // The bound field's value wins over minValue at the start. One outside the range is clamped
    // for display only: with 0..10 a field of 14 shows 10 and stays 14.
    double start = readField();
    set_value(std::isnan(start) ? minValue : start);
}

// Sorts the bounds first because std::clamp needs lo <= hi; with minValue 10 and maxValue 0, a
// value of 12 gives 10. NaN would pass through std::clamp, so it becomes the lower bound
// beforehand.
double PxUISlider::clampToRange(double value) const {
    double lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    if (std::isnan(value)) return lo;
    return std::clamp(value, lo, hi);
}

// An empty range would divide by zero, so it counts as the left end. A backward range works
// unsorted: from 10 to 0, a value of 7.5 gives -2.5 / -10 = 0.25.
double PxUISlider::relativePos() const {
    if (maxValue == minValue) return 0;
    return std::clamp((value_ - minValue) / (maxValue - minValue), 0.0, 1.0);
}

// The value is stored first, since placing the handle and writing the caption both read value_.
double PxUISlider::set_value(double value) {
    value_ = clampToRange(value);
    placeHandle();
    showValue();
    return value_;
}

// Centres the handle on its position: on a 100-pixel track at 0.25, a handle 3 wide starts 25 -
// 1.5 = 23.5 pixels right of the body. Starting from body->x keeps this right wherever the group
// stands.
void PxUISlider::placeHandle() {
    if (!handle || !body) return;
    handle->set_x(body->x + relativePos() * trackWidth_ - handle->get_width() / 2);
    handle->set_y(body->y);
}

void PxUISlider::showValue() {
    if (valueLabel) valueLabel->set_text(shown(value_, decimals));
}

// NaN stands for "nothing to follow": the object is gone, the name is empty, or the field is
// unknown, unreadable or not a number. Callers must test with isnan, as NaN equals nothing.
double PxUISlider::readField() const {
    rt::Object* o = object.get();
    if (!o || varString.empty()) return std::numeric_limits<double>::quiet_NaN();
    const rt::FieldInfo* f = o->classInfo() ? o->classInfo()->findField(varString) : nullptr;
    if (!f || !f->get) return std::numeric_limits<double>::quiet_NaN();
    rt::Value v = f->get(*o);
    return v.isNumber() ? v.asFloat() : std::numeric_limits<double>::quiet_NaN();
}

void PxUISlider::writeField(double value) {
    rt::Object* o = object.get();
    if (!setVariable || !o || varString.empty()) return;
    const rt::FieldInfo* f = o->classInfo() ? o->classInfo()->findField(varString) : nullptr;
    // A name the object does not have, or a read-only one, is left alone: the slider still moves.
    if (f && f->set) f->set(*o, rt::Value(value));
}

// Runs in order: a press may start a drag, a held drag sets the value and returns, and otherwise
// the bound field is followed.
void PxUISlider::update(double elapsed) {
    PxUIGroup::update(elapsed);
    if (!exists || !active || !body) return;
    // The callback and event handlers below may drop the last outside reference to this slider.
    rt::Ref<PxUISlider> keep(this);
    bool mouse = PxG::mouse && PxG::mouse->enabled && !PxUI::mutedByFocus(this);
    // Only a press that begins on the slider grabs it; a button already held when the mouse
    // arrives does not.
    if (mouse && !dragging_ && PxG::mouse->get_justPressed()) {
        rt::Ref<PxCameraList> cams = get_cameras();
        for (size_t c = 0; cams && c < cams->items.size() && !dragging_; ++c) {
            auto* camera = dynamic_cast<PxCamera*>(cams->items[c].object());
            if (!camera) continue;
            auto m = PxG::mouse->getScreenPosition(camera);
            auto b = body->getScreenPosition(nullptr, camera);
            // The handle sticks out by half its width at each end.
            double half = handle->get_width() / 2;
            dragging_ =
                m->x >= b->x - half && m->x < b->x + trackWidth_ + half && m->y >= b->y && m->y < b->y + trackHeight_;
        }
    }
    // Also runs in the frame of the press, so clicking the track moves the handle there at once.
    if (dragging_ && mouse && PxG::mouse->get_pressed()) {
        rt::Ref<PxCameraList> cams = get_cameras();
        auto* camera = cams && !cams->items.empty() ? dynamic_cast<PxCamera*>(cams->items[0].object()) : nullptr;
        auto m = PxG::mouse->getScreenPosition(camera);
        auto b = body->getScreenPosition(nullptr, camera);
        // Clamping lets the mouse leave the track during a drag while the handle stops at the end.
        // With 0..10, two decimals and a 150-pixel track, 50 pixels in gives 0.3333, then 3.33.
        double rel = std::clamp((m->x - b->x) / trackWidth_, 0.0, 1.0);
        double next = PxMath::roundDecimal(minValue + rel * (maxValue - minValue), decimals);
        if (next != value_) {
            set_value(next);
            // Written before the callback and the event, so that both find the new value in the
            // bound object.
            writeField(value_);
            if (callback) {
                // Runs a copy, because the callback may replace `callback` or destroy the slider,
                // which clears it, while it is still running. The `exists` test afterwards covers
                // that second case.
                auto run = callback;
                run(value_);
            }
            if (broadcastToPxUI && exists) PxUI::event(CHANGE_EVENT, this, rt::Value(value_), params);
        }
        // The field is not followed during a drag, so it cannot pull the handle away from the
        // mouse.
        return;
    }
    // Reached on release, and also when the mouse is disabled or muted by focus, which ends the
    // drag.
    dragging_ = false;
    // Follow the field when something else changed it.
    double field = readField();
    // Compares the clamped field, so one lying outside the range does not set the value again
    // every frame.
    if (!std::isnan(field) && clampToRange(field) != value_) set_value(field);
}

// The null parts are what update, placeHandle and showValue test for; clearing the callback
// releases what it captured.
void PxUISlider::destroy() {
    PxUIGroup::destroy();
    body = nullptr;
    handle = nullptr;
    nameLabel = nullptr;
    valueLabel = nullptr;
    minLabel = nullptr;
    maxLabel = nullptr;
    callback = nullptr;
}

RT_REGISTER_CLASS(PxUISlider, "px.ui.PxUISlider", PxUIGroup) {
    // Missing or non-numeric arguments take the defaults repeated here, which must agree with the
    // constructor's declaration.
    b.rawConstructor([](rt::Args a) -> rt::Ref<rt::Object> {
        auto at = [&](size_t i) { return i < a.size() ? a[i] : rt::Value(); };
        auto num = [&](size_t i, double d) { return at(i).isNumber() ? at(i).asFloat() : d; };
        auto whole = [&](size_t i, int32_t d) { return at(i).isNumber() ? rt::toInt(at(i).asFloat()) : d; };
        return rt::make<PxUISlider>(at(0).object(), at(1).isNull() ? std::string() : at(1).toString(), num(2, 0),
                                    num(3, 0), num(4, 0), num(5, 10), whole(6, 100), whole(7, 15), whole(8, 3),
                                    whole(9, int32_t(0xFF000000)), whole(10, int32_t(0xFF828282)));
    });
    // Goes through set_value, so assigning by name also clamps and moves the handle; the fields
    // below are plain members.
    b.property("value", &PxUISlider::get_value, &PxUISlider::set_value);
    b.method("relativePos", &PxUISlider::relativePos);
    b.field("body", &PxUISlider::body);
    b.field("handle", &PxUISlider::handle);
    b.field("nameLabel", &PxUISlider::nameLabel);
    b.field("valueLabel", &PxUISlider::valueLabel);
    b.field("minLabel", &PxUISlider::minLabel);
    b.field("maxLabel", &PxUISlider::maxLabel);
    b.field("varString", &PxUISlider::varString);
    b.field("minValue", &PxUISlider::minValue);
    b.field("maxValue", &PxUISlider::maxValue);
    b.field("decimals", &PxUISlider::decimals);
    b.field("setVariable", &PxUISlider::setVariable);
    b.field("params", &PxUISlider::params);
}

}  // namespace px
