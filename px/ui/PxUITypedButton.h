// PxUITypedButton: the widget kit's button over the engine's PxTypedButton. Its state pictures are
// made by nine-slicing kit images to any size (loadGraphicSlice9), optionally with a second set
// for a toggled button (tabs); it colours its label per status, centres it, can be resized, and
// reports a release as the kit event "click_button". It ignores the mouse while another widget
// has the kit's focus, and entirely while `skipButtonUpdate` is set. Owns its label.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "px/ui/PxTypedButton.h"
#include "runtime/Containers.h"

namespace px {

class PxUITypedButton : public PxTypedButton {
    RT_CLASS(PxUITypedButton)
public:
    static constexpr const char* CLICK_EVENT = "click_button";
    static constexpr const char* DEFAULT_SLICE_IMAGE = "px/px-ui/img/button.png";

    explicit PxUITypedButton(double x = 0, double y = 0, std::function<void()> onClick = {});

    std::string name;
    rt::Ref<rt::Array> params;
    bool broadcastToPxUI = true;
    // The input step is skipped (a widget that handles the button's input itself).
    bool skipButtonUpdate = false;
    // The label's colour per status; none leaves it alone.
    std::optional<int32_t> up_color;
    std::optional<int32_t> over_color;
    std::optional<int32_t> down_color;
    // A toggle button has a second set of state pictures, shown while `toggled`.
    bool has_toggle = false;
    bool toggled = false;

    // Makes the state pictures: for each status the source image (assets[i], or the last one
    // given; none is the kit's button) or its frame (sheets cut into srcW x srcH frames, frame
    // frameIndices[i] or i), nine-sliced by slice9[i] (or the last one given) to w x h.
    // Returns the button.
    PxUITypedButton* loadGraphicSlice9(const std::vector<std::string>& assets = {}, int32_t w = 80, int32_t h = 20,
                                       const std::vector<std::vector<int32_t>>& slice9 = {}, bool tile = false,
                                       double resizeRatio = -1, bool isToggle = false, int32_t srcW = 0,
                                       int32_t srcH = 0, const std::vector<int32_t>& frameIndices = {});
    // New pictures at the new size (or the current picture scaled), the label following.
    virtual void resize(double w, double h);
    // Centres a sprite label, or a text label's line, on the button (one pixel lower when pressed).
    void autoCenterLabel();
    PxSprite* getLabel() const { return label.get(); }
    bool get_toggledValue() const { return toggled; }
    bool set_toggled(bool value);

    void graphicLoaded() override;
    void updateButton() override;
    void updateStatusAnimation() override;
    void onUpHandler() override;

private:
    struct Slices {
        std::vector<std::string> assets;
        std::vector<std::vector<int32_t>> slice9;
        bool tile = false;
        bool isToggle = false;
        int32_t srcW = 0, srcH = 0;
        std::vector<int32_t> frameIndices;
    };
    // What the last loadGraphicSlice9 was given, for resize.
    std::optional<Slices> _slices;
};

}  // namespace px
