// PxUISlider: the widget kit's slider: a track (a line drawn across `body`) and a handle that the
// mouse drags between minValue (left end) and maxValue (right end). It is bound to a field of an
// object by name: while the user drags, the value under the handle (rounded to `decimals`) is
// written to that field through reflection, `callback` runs and the kit event "change_slider"
// (data: the value) is sent; when the field changes by other means the handle follows it,
// silently. Captions: the name above, min and max at the ends below, the value between them.
// Holds its object weakly (the object is usually the screen that owns the slider); owns its parts.
#pragma once

#include <functional>
#include <string>

#include "px/ui/PxUIGroup.h"
#include "px/ui/PxUIText.h"
#include "runtime/Containers.h"

namespace px {

class PxUISlider : public PxUIGroup {
    RT_CLASS(PxUISlider)
public:
    static constexpr const char* CHANGE_EVENT = "change_slider";

    // width x height is the area the track runs across (the line at mid height); thickness is the
    // line's width and the handle's; colours are ARGB.
    explicit PxUISlider(rt::Object* object = nullptr, const std::string& varString = "", double x = 0, double y = 0,
                        double minValue = 0, double maxValue = 10, int32_t width = 100, int32_t height = 15,
                        int32_t thickness = 3, int32_t color = int32_t(0xFF000000),
                        int32_t handleColor = int32_t(0xFF828282));

    rt::Ref<PxSprite> body;
    rt::Ref<PxSprite> handle;
    rt::Ref<PxUIText> nameLabel;
    rt::Ref<PxUIText> valueLabel;
    rt::Ref<PxUIText> minLabel;
    rt::Ref<PxUIText> maxLabel;
    rt::WeakRef<rt::Object> object;
    std::string varString;
    double minValue = 0;
    double maxValue = 10;
    // Digits the value keeps after a drag and shows.
    int32_t decimals = 2;
    // Whether a drag writes the bound field.
    bool setVariable = true;
    std::function<void(double)> callback;
    rt::Ref<rt::Array> params;

    double get_value() const { return value_; }
    // From code: within the range, moves the handle, writes nothing and sends nothing.
    double set_value(double value);
    // Where the handle stands, 0 (left) to 1 (right).
    double relativePos() const;
    bool dragging() const { return dragging_; }

    void update(double elapsed) override;
    void destroy() override;

private:
    // The bound field's value, or NaN when there is no such numeric field.
    double readField() const;
    void writeField(double value);
    void placeHandle();
    void showValue();
    double clampToRange(double value) const;

    double value_ = 0;
    int32_t trackWidth_ = 0, trackHeight_ = 0;
    bool dragging_ = false;
};

}  // namespace px
