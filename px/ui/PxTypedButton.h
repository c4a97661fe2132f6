// PxTypedButton: a sprite that works as a clickable button. It watches the mouse and the touches on
// every camera it is drawn by, keeps a status (NORMAL, HIGHLIGHT, PRESSED) shown by one of three
// one-frame animations, carries an optional label sprite drawn over it, and fires four events.
// The text button, the sprite button and the widget kit's buttons derive from it; the label's own
// type is theirs to know (PxButton keeps a PxText there).
//
// Ownership: the button owns its label, its four events, its label offsets, its own press state
// `input`, and its scroll-factor point, which the label shares. It listens to the stage's "mouseUp"
// from construction to destroy.
//
// Sections: construction and graphic; update and the input step; handlers; label; destroy.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "px/PxSprite.h"
#include "px/input/IPxInput.h"
#include "px/input/PxInput.h"
#include "px/input/PxStageListeners.h"
#include "px/ui/PxButtonEvent.h"

namespace px {

class PxAtlas;
class PxCamera;
class PxPointer;

class PxTypedButton : public PxSprite, public IPxInput {
    RT_CLASS(PxTypedButton)
public:
    static constexpr int32_t NORMAL = 0;
    static constexpr int32_t HIGHLIGHT = 1;
    static constexpr int32_t PRESSED = 2;
    static constexpr const char* DEFAULT_GRAPHIC = "px/images/ui/button.png";

    explicit PxTypedButton(double x = 0, double y = 0, std::function<void()> onClick = {});
    ~PxTypedButton() override;

    rt::Ref<PxSprite> label;
    // Indexed by status.
    std::vector<rt::Ref<PxPoint>> labelOffsets;
    std::vector<double> labelAlphas;
    std::vector<std::string> statusAnimations;
    bool allowSwiping = true;
    // Mouse-button identifiers: -1 left, -2 middle, -3 right.
    std::vector<int32_t> mouseButtons;
    // Screen pixels the pointer may travel from its press before the press is dropped.
    double maxInputMovement = std::numeric_limits<double>::infinity();
    int32_t status = NORMAL;
    rt::Ref<PxButtonEvent> onUp;
    rt::Ref<PxButtonEvent> onDown;
    rt::Ref<PxButtonEvent> onOver;
    rt::Ref<PxButtonEvent> onOut;
    // The button's own press state.
    rt::Ref<PxInput> input;
    // The mouse button or touch whose press put the button down (an IPxInput).
    rt::Ref<rt::Object> currentInput;
    int32_t lastStatus = -1;

    // ---- construction and graphic
    virtual void loadDefaultGraphic();
    void graphicLoaded() override;
    void setupAnimation(const std::string& animationName, int32_t frameIndex);

    // ---- update and the input step
    void update(double elapsed) override;
    void draw() override;
    virtual void updateButton();
    bool checkMouseOverlap();
    bool checkTouchOverlap();
    // One pointer on one camera; `input` is the pointer's IPxInput (a mouse button or a touch).
    bool checkInput(PxPointer* pointer, rt::Object* input, PxPoint* justPressedPosition, PxCamera* camera);
    void updateStatus(rt::Object* input);

    // ---- handlers (the status change, then the event)
    virtual void onUpHandler();
    virtual void onDownHandler();
    virtual void onOverHandler();
    virtual void onOutHandler();
    // The stage's "mouseUp": a pressed button is released wherever the mouse went.
    void onUpEventListener();

    // ---- status and label
    virtual void updateStatusAnimation();
    void updateLabelPosition();
    void updateLabelAlpha();
    rt::Ref<PxSprite> get_label() const { return label; }
    virtual rt::Ref<PxSprite> set_label(rt::Ref<PxSprite> value);
    // Moves the button's tile sheet and then the label's bitmap into `atlas`; false when either
    // found no room (what was stamped stays stamped) or the button's frames are not tiles.
    bool stampOnAtlas(PxAtlas* atlas);
    int32_t get_status() const { return status; }
    // Values outside NORMAL..PRESSED are refused: the status stays as it was.
    int32_t set_status(int32_t value);
    double set_x(double value) override;
    double set_y(double value) override;
    double set_alpha(double value) override;
    // Whether `status` indexes the per-status lists (a script may store any number there).
    bool statusInRange() const { return status >= NORMAL && status <= PRESSED; }

    bool get_justReleased() const override { return input && input->get_justReleased(); }
    bool get_released() const override { return !input || input->get_released(); }
    bool get_pressed() const override { return input && input->get_pressed(); }
    bool get_justPressed() const override { return input && input->get_justPressed(); }

    void destroy() override;

private:
    PxStageListeners _stageListeners;
};

}  // namespace px
