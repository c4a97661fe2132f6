// Transform: scales and rotates one selected sprite with the mouse. It frames the target's hitbox
// with a marker at each corner (top-left rotates, top-right scales x, bottom-right both, bottom-
// left y) and shows the new size or angle in its own tooltip while an action runs. It owns its
// points, rectangle, markers and tooltip; it does not own the target.
//
// Positions are in view coordinates (world less the default camera's scroll, no zoom) except the
// window's pointer and the target's own position, which are world coordinates.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "px/PxSwitchUpkeep.h"
#include "px/math/PxPoint.h"
#include "px/math/PxRect.h"
#include "px/system/debug/interaction/tools/Tool.h"

namespace display {
class Graphics;
}

namespace px {

class PxSprite;
class TooltipOverlay;

class Transform : public Tool {
    RT_CLASS(Transform)
public:
    static constexpr double OUTLINE_PADDING = 5;
    static constexpr double MARKER_SIZE = 3;
    static constexpr double MARKER_INTERACTION_DISTANCE = 5;
    static constexpr double RESIZE_STEP = 10;
    static constexpr const char* CURSOR_ROTATE = "transformRotate";
    static constexpr const char* CURSOR_SCALE_X = "transformScaleX";
    static constexpr const char* CURSOR_SCALE_Y = "transformScaleY";
    static constexpr const char* CURSOR_SCALE_XY = "transformScaleXY";
    static constexpr int32_t MARKER_ROTATE = 0;
    static constexpr int32_t MARKER_SCALE_X = 1;
    static constexpr int32_t MARKER_SCALE_XY = 2;
    static constexpr int32_t MARKER_SCALE_Y = 3;

    // The four marker places of a hitbox (view coordinates) turned by the sprite's angle (degrees)
    // about the hitbox's centre, with the engine's fast sine and cosine.
    struct Corners {
        std::array<double, 4> x;
        std::array<double, 4> y;
    };
    static Corners markerPlaces(double areaX, double areaY, double areaWidth, double areaHeight, double angle);
    // One axis of a scale action: ten view pixels of pointer movement change the scale by 1.
    static double scaleAfterDrag(double startScale, double startCoordinate, double coordinate);
    // Rounded to the debugger's precision, then written as "%.15g".
    static std::string formatFloat(double value);
    static const char* getCursorNameByMarker(int32_t marker);

    Transform();
    ~Transform() override;

    Tool* init(Interaction* brain) override;
    void update() override;
    void draw() override;
    // Takes the first on-screen selected object as the target when it is a sprite.
    void activate() override;
    void deactivate() override;

    void updateTargetArea();
    void updateMarkersPosition();
    void updateMarkersRotation(double width, double height);
    void handleInteractionsWithMarkersUI();
    void startAction(int32_t marker);
    void stopAction();
    void updateAction();
    void updateScaleActionDirection();
    void updateScaleAction();
    void updateRotateAction();
    void showTooltip(const std::string& message);
    void drawTargetAreaOutline(display::Graphics& gfx);
    void drawMarkers(display::Graphics& gfx);

    PxSprite* target() const { return _target.get(); }
    void setTarget(PxSprite* sprite);
    const PxRect& targetArea() const { return *_targetArea; }
    const PxPoint& marker(int32_t index) const { return *_markers[size_t(index)]; }
    bool actionHappening() const { return _actionHappening; }
    int32_t actionMarker() const { return _actionMarker; }
    TooltipOverlay* tooltip() const { return _tooltip.get(); }

private:
    PxPoint::Ref _actionTargetStartScale;
    double _actionTargetStartAngle = 0;
    PxPoint::Ref _actionStartPoint;
    bool _actionHappening = false;
    int32_t _actionMarker = -1;
    PxPoint::Ref _actionScaleDirection;
    rt::Ref<TooltipOverlay> _tooltip;
    std::vector<PxPoint::Ref> _markers;
    rt::WeakRef<PxSprite> _target;
    PxRect::Ref _targetArea;
    PxPoint::Ref _mouseCursor;
    PxSwitchUpkeep::Work atSwitch_;
};

}  // namespace px
