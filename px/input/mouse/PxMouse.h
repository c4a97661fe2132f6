// PxMouse: the engine's one mouse (PxG::mouse). It turns the platform pointer into game
// coordinates through PxPointer, owns the three buttons, keeps the wheel amount of the current
// step, shows the engine cursor image or the system cursor, and writes and replays its state.
// Created once at engine start-up with the sprite that holds the cursor image; it owns its
// buttons and cursor image and takes its stage listeners off in destroy.
#pragma once

#include <cstdint>

#include "platform/display/Bitmap.h"
#include "platform/display/Sprite.h"
#include "platform/gfx/BitmapData.h"
#include "px/input/IPxInputManager.h"
#include "px/input/PxPointer.h"
#include "px/input/PxStageListeners.h"
#include "px/input/mouse/PxMouseButton.h"
#include "px/system/PxEmbeddedAssets.h"
#include "px/system/replay/MouseRecord.h"

namespace px {

// The default cursor image, decoded from the picture compiled into the program (a 24 x 32
// arrow, its tip at the top-left pixel); the size asked for is ignored.
class GraphicCursor : public PxEmbeddedBitmap {
    RT_CLASS(GraphicCursor)
public:
    // Read when an image is made; a name without a resource makes an empty image.
    static std::string resourceName;
    GraphicCursor(int width = 0, int height = 0, bool transparent = true, uint32_t fillColor = 0xFFFFFFFF)
        : PxEmbeddedBitmap(resourceName, transparent, fillColor) {}
};

class PxMouse : public PxPointer, public IPxInputManager {
    RT_CLASS(PxMouse)
public:
    // The container may be null: the system cursor then stands in for the engine cursor.
    explicit PxMouse(rt::Ref<display::Sprite> cursorContainer);

    // While false, button and wheel events are ignored; positions still follow the pointer.
    bool enabled = true;
    // The wheel amount of the current step; 0 when no wheel event came before this step's update.
    int32_t wheel = 0;
    rt::Ref<display::Sprite> cursorContainer;
    bool visible = true;
    bool useSystemCursor = false;
    rt::Ref<PxMouseButton> _leftButton;
    rt::Ref<PxMouseButton> _middleButton;
    rt::Ref<PxMouseButton> _rightButton;
    rt::Ref<display::Bitmap> _cursor;
    rt::Ref<gfx::BitmapData> _cursorBitmapData;
    bool _wheelUsed = false;
    bool _visibleWhenFocusLost = true;
    int32_t _lastX = 0;
    int32_t _lastY = 0;
    int32_t _lastWheel = 0;
    int32_t _lastLeftButtonState = InputState::RELEASED;
    int32_t _prevX = 0;
    int32_t _prevY = 0;
    int32_t _prevScreenX = 0;
    int32_t _prevScreenY = 0;
    // The pointer on the stage (window pixels), as the last "mouseMove" left it.
    double _stageX = 0;
    double _stageY = 0;

    // ---- computed
    bool get_justMoved() const { return x != _prevX || y != _prevY; }
    int32_t get_deltaX() const { return x - _prevX; }
    int32_t get_deltaY() const { return y - _prevY; }
    int32_t get_deltaScreenX() const { return screenX - _prevScreenX; }
    int32_t get_deltaScreenY() const { return screenY - _prevScreenY; }
    bool get_pressed() const { return _leftButton->get_pressed(); }
    bool get_justPressed() const { return _leftButton->get_justPressed(); }
    bool get_released() const { return _leftButton->get_released(); }
    bool get_justReleased() const { return _leftButton->get_justReleased(); }
    int32_t get_justPressedTimeInTicks() const { return _leftButton->justPressedTimeInTicks; }
    bool get_pressedRight() const { return _rightButton->get_pressed(); }
    bool get_justPressedRight() const { return _rightButton->get_justPressed(); }
    bool get_releasedRight() const { return _rightButton->get_released(); }
    bool get_justReleasedRight() const { return _rightButton->get_justReleased(); }
    int32_t get_justPressedTimeInTicksRight() const { return _rightButton->justPressedTimeInTicks; }
    bool get_pressedMiddle() const { return _middleButton->get_pressed(); }
    bool get_justPressedMiddle() const { return _middleButton->get_justPressed(); }
    bool get_releasedMiddle() const { return _middleButton->get_released(); }
    bool get_justReleasedMiddle() const { return _middleButton->get_justReleased(); }
    int32_t get_justPressedTimeInTicksMiddle() const { return _middleButton->justPressedTimeInTicks; }

    // ---- cursor
    // graphic: null (the default arrow), a bitmap display class, a BitmapData or an asset id.
    void load(const rt::Value& graphic = rt::Value(), double scale = 1, int32_t xOffset = 0, int32_t yOffset = 0);
    void unload();
    bool get_visible() const { return visible; }
    bool set_visible(bool value);
    bool get_useSystemCursor() const { return useSystemCursor; }
    bool set_useSystemCursor(bool value);
    void showCursor();
    void hideCursor();
    void showSystemCursor();
    void hideSystemCursor();

    // ---- manager interface
    void update() override;
    // The three buttons back to released; wheel, positions and cursor stay.
    void reset() override;
    void onFocus() override;
    void onFocusLost() override;
    void destroy() override;

    // ---- events and replay
    // Told by the game itself when it starts (PxGame), not through the public signal.
    void onGameStart();
    void onMouseWheel(int32_t delta);
    void onMouseLeave();
    rt::Ref<MouseRecord> record();
    void playback(const MouseRecord& record);

    app::EventDispatcher* stage() const { return listeners_.stage(); }

    // Shows or hides the platform's own cursor over the window (nothing without a window).
    static void setSystemCursorVisible(bool visible);

private:
    PxStageListeners listeners_;
};

}  // namespace px
