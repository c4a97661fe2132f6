// PxSplash: the engine's splash state. The engine logo appears in five coloured parts with the
// engine's name below it and a start-up sound, fades out, then the game switches to `nextState`.
// It draws on the display list's stage directly (not through the cameras) and, while it runs,
// takes over the cameras' background colour, the fixed time step, automatic pausing and the
// keyboard, giving all four back at the end. The state owns its sprite and text field.
//
// A game shows it once at start when it is made without skipping the splash and install() has
// given it the splash factory; a program can also switch to one itself after setting nextState.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/display/Graphics.h"
#include "platform/display/Sprite.h"
#include "platform/text/TextField.h"
#include "px/PxGame.h"
#include "px/PxState.h"

namespace px {

class PxTimer;
class PxTween;

class PxSplash : public PxState {
    RT_CLASS(PxSplash)
public:
    // True: no start-up sound.
    static bool muted;
    // Makes the state that follows the splash; empty gives a plain state.
    static PxGame::StateFactory nextState;
    // Makes games that do not skip the splash show this one first.
    static void install();

    explicit PxSplash(int32_t maxSize = 0);

    rt::Ref<display::Sprite> _sprite;
    rt::Ref<display::Graphics> _gfx;
    rt::Ref<text::TextField> _text;
    // Seconds from create at which each part appears, its text colour and its drawing.
    std::vector<double> _times;
    std::vector<int32_t> _colors;
    std::vector<std::function<void()>> _functions;
    int32_t _curPart = 0;
    int32_t _cachedBgColor = 0;
    bool _cachedTimestep = false;
    bool _cachedAutoPause = false;

    void create() override;
    void destroy() override;
    void onResize(int32_t width, int32_t height) override;
    // Shows the next part; after the last one starts the fade-out.
    void timerCallback(PxTimer* timer = nullptr);
    // The fade-out ended: settings back, display objects off the stage, on to the next state.
    void onComplete(PxTween* tween = nullptr);

    void drawGreen();
    void drawYellow();
    void drawRed();
    void drawBlue();
    void drawLightBlue();

private:
    // One filled polygon of the logo, closed back to its first point.
    void drawPart(uint32_t color, std::initializer_list<std::pair<double, double>> points);
};

}  // namespace px
