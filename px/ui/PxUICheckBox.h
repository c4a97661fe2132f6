// PxUICheckBox: the widget kit's check box: a box, a tick shown while `checked`, and a caption,
// all over one invisible button that covers the box and the caption's words (not the rest of the
// caption's room, `labelW`, where a screen may place the next widget). A click toggles `checked`,
// then runs `callback`, then sends the kit event "click_check_box" with the new state; setting
// `checked` from code does neither. Owns its box, tick and button (which owns the caption).
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "px/ui/PxUIButton.h"
#include "px/ui/PxUIGroup.h"
#include "runtime/Containers.h"

namespace px {

class PxUICheckBox : public PxUIGroup {
    RT_CLASS(PxUICheckBox)
public:
    static constexpr const char* CLICK_EVENT = "click_check_box";
    static constexpr const char* DEFAULT_BOX = "px/px-ui/img/check_box.png";
    static constexpr const char* DEFAULT_CHECK = "px/px-ui/img/check_mark.png";

    // box and check: asset ids or bitmaps (null: the kit's); labelW: the caption's field width.
    explicit PxUICheckBox(double x = 0, double y = 0, const rt::Value& box = rt::Value(),
                          const rt::Value& check = rt::Value(), const std::optional<std::string>& label = std::nullopt,
                          int32_t labelW = 100, rt::Ref<rt::Array> params = nullptr,
                          std::function<void()> callback = {});

    rt::Ref<PxSprite> box;
    rt::Ref<PxSprite> mark;
    rt::Ref<PxUIButton> button;
    bool checked = false;
    std::function<void()> callback;
    rt::Ref<rt::Array> params;

    bool get_checked() const { return checked; }
    // From code: shows or hides the tick, sends nothing.
    bool set_checked(bool value);
    // The caption text.
    PxUIText* getLabel() const;
    bool set_visible(bool value) override;
    void destroy() override;

private:
    void clicked();
};

}  // namespace px
