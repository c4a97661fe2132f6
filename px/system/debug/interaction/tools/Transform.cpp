/*
 * Lets the user drag corner markers to scale or rotate one selected sprite. activate picks the
 * target; update then refreshes the pointer, the target's area and the markers in that order,
 * tests the pointer against the markers, and runs the current action until the button is released.
 * A scale action works from values stored by startAction, so its updates do not add up rounding or
 * repeat earlier movement. draw uses the marker points left by the last update.
 */
#include "px/system/debug/interaction/tools/Transform.h"

#include <cmath>

#include "platform/display/Graphics.h"
#include "platform/text/TextField.h"
#include "px/PxCameraBase.h"
#include "px/PxG.h"
#include "px/PxSprite.h"
#include "px/math/PxAngle.h"
#include "px/math/PxMath.h"
#include "px/system/debug/PxDebugIcons.h"
#include "px/system/debug/Tooltip.h"
#include "px/system/debug/TooltipOverlay.h"
#include "px/system/debug/interaction/Interaction.h"
#include "px/system/frontEnds/DebuggerFrontEnd.h"
#include "runtime/Bind.h"
#include "runtime/Number.h"

namespace px {

namespace {

constexpr uint32_t kFrameColor = 0xFFFF00FF;

// Without a camera the scroll counts as 0, so view and world coordinates coincide.
double scrollX() {
    return PxG::camera ? PxG::camera->get_scrollX() : 0;
}

double scrollY() {
    return PxG::camera ? PxG::camera->get_scrollY() : 0;
}

}  // namespace

// ---- pure helpers

Transform::Corners Transform::markerPlaces(double areaX, double areaY, double areaWidth, double areaHeight,
                                           double angle) {
    const double x = areaX - OUTLINE_PADDING, y = areaY - OUTLINE_PADDING;
    const double w = areaWidth + 2 * OUTLINE_PADDING, h = areaHeight + 2 * OUTLINE_PADDING;
    // Corners run clockwise from the top left, and their indices must match the MARKER_ constants.
    // An area at (100, 100) of 20 by 10 is padded to 30 by 20 at (95, 95), so the corners are (95,
    // 95), (125, 95), (125, 115) and (95, 115).
    Corners c{{x, x + w, x + w, x}, {y, y, y + h, y + h}};
    if (angle == 0) return c;
    const double a = M_PI / 180 * angle;
    const double cx = x + w * 0.5, cy = y + h * 0.5;
    const double cosA = PxMath::fastCos(a), sinA = PxMath::fastSin(a);
    for (size_t i = 0; i < 4; ++i) {
        // Both offsets are taken before either coordinate is overwritten. With y pointing down, a
        // positive angle turns clockwise: in the example above, 90 degrees about the centre (110,
        // 105) takes the top-left corner from (95, 95) to about (120, 90).
        const double dx = c.x[i] - cx, dy = c.y[i] - cy;
        c.x[i] = cx + cosA * dx - sinA * dy;
        c.y[i] = cy + sinA * dx + cosA * dy;
    }
    return c;
}

double Transform::scaleAfterDrag(double startScale, double startCoordinate, double coordinate) {
    const double delta = coordinate - startCoordinate;
    const double direction = delta >= 0 ? 1 : -1;
    // A drag from 100 to 125 adds 25 / 10, so a scale of 1 becomes 3.5. A drag from 100 to 80
    // takes off 2 and gives -1: the result is not clamped and may pass through zero.
    return startScale + std::fabs(delta) * direction / RESIZE_STEP;
}

std::string Transform::formatFloat(double value) {
    const DebuggerFrontEnd* debugger = Interaction::debuggerFrontEnd();
    // Three decimals are used when there is no debugger front end; 1.23456 then reads 1.235.
    return rt::formatNumber(PxMath::roundDecimal(value, debugger ? debugger->precision : 3));
}

const char* Transform::getCursorNameByMarker(int32_t marker) {
    switch (marker) {
        case MARKER_ROTATE:
            return CURSOR_ROTATE;
        case MARKER_SCALE_X:
            return CURSOR_SCALE_X;
        case MARKER_SCALE_XY:
            return CURSOR_SCALE_XY;
        case MARKER_SCALE_Y:
            return CURSOR_SCALE_Y;
        // Covers -1, the marker value while no action runs. The empty name means that the tool's
        // own cursor is shown.
        default:
            return "";
    }
}

// ---- construction

Transform::Transform()
    : _actionTargetStartScale(rt::make<PxPoint>()),
      _actionStartPoint(rt::make<PxPoint>()),
      _actionScaleDirection(rt::make<PxPoint>()),
      _targetArea(rt::make<PxRect>()),
      _mouseCursor(rt::make<PxPoint>()) {}

Transform::~Transform() = default;

Tool* Transform::init(Interaction* brain) {
    Tool::init(brain);
    _name = "Transform";
    setButton(rt::make<GraphicTransformTool>(0, 0));
    setCursor(rt::make<GraphicTransformCursorDefault>(0, 0));
    // The window must not be null here. These names are the ones getCursorNameByMarker returns, so
    // hovering over a marker can select the matching picture.
    brain->registerCustomCursor(CURSOR_ROTATE, rt::make<GraphicTransformCursorRotate>(0, 0));
    brain->registerCustomCursor(CURSOR_SCALE_X, rt::make<GraphicTransformCursorScaleX>(0, 0));
    brain->registerCustomCursor(CURSOR_SCALE_Y, rt::make<GraphicTransformCursorScaleY>(0, 0));
    brain->registerCustomCursor(CURSOR_SCALE_XY, rt::make<GraphicTransformCursorScaleXY>(0, 0));
    _tooltip = Tooltip::add(nullptr, "");
    // With wrapping off, lines break only at the newlines in the messages.
    if (_tooltip && _tooltip->textField) _tooltip->textField->set_wordWrap(false);
    // Appends the four points that the rest of the class indexes directly, so init must run once
    // and before any update.
    for (int i = 0; i < 4; ++i) _markers.push_back(rt::make<PxPoint>());
    // Also hides the new tooltip, so this follows its creation.
    stopAction();
    // Every state switch drops the target: its sprite belongs to the old state.
    atSwitch_ = PxSwitchUpkeep::Work(this, [](Transform& t) { t._target = nullptr; });
    return this;
}

void Transform::setTarget(PxSprite* sprite) {
    _target = sprite;
}

// ---- activation

void Transform::activate() {
    Interaction* b = brain();
    // Dropped first, so that activating with an empty selection leaves no target from an earlier
    // use.
    _target = nullptr;
    if (!b || !b->selectedItems || b->selectedItems->length == 0) return;
    PxTypedGroup<PxObject>& selection = *b->selectedItems;
    for (int32_t i = 0; i < selection.slotCount(); ++i) {
        auto* object = dynamic_cast<PxObject*>(selection.memberAt(i));
        if (!object || !object->scrollFactor || !object->isOnScreen()) continue;
        _target = dynamic_cast<PxSprite*>(object);
        // The search ends at the first object that passes the checks, even if it is not a sprite;
        // the target is then null and the tool stays idle.
        break;
    }
    // The tool draws its own frame around the target. deactivate switches the window's selection
    // drawing back on.
    b->shouldDrawItemsSelection = false;
}

void Transform::deactivate() {
    if (Interaction* b = brain()) b->shouldDrawItemsSelection = true;
}

// ---- per update

void Transform::update() {
    Interaction* b = brain();
    if (!b || !isActive() || !_target.get()) return;
    // The pointer is moved into view coordinates, where the markers lie, so that the two can be
    // compared.
    _mouseCursor->set(b->pxPointer->x - scrollX(), b->pxPointer->y - scrollY());
    updateTargetArea();
    updateMarkersPosition();
    // Runs after the markers are placed, so the test uses this update's positions. An action
    // started here gets its first updateAction in the same pass.
    handleInteractionsWithMarkersUI();
    if (_actionHappening) {
        updateAction();
        // Stops after updateAction, so the pointer's position at the release still counts.
        if (b->pointerJustReleased) stopAction();
    }
}

void Transform::updateTargetArea() {
    PxRect& area = *_targetArea;
    PxSprite* target = _target.get();
    if (!target) {
        area.x = area.y = area.width = area.height = 0;
        return;
    }
    area.x = target->x - scrollX();
    area.y = target->y - scrollY();
    area.width = target->get_width();
    area.height = target->get_height();
}

void Transform::updateMarkersPosition() {
    const PxRect& area = *_targetArea;
    // Placed without rotation first: updateMarkersRotation takes the unturned top-left marker as
    // its input.
    const Corners c = markerPlaces(area.x, area.y, area.width, area.height, 0);
    for (size_t i = 0; i < 4; ++i) _markers[i]->set(c.x[i], c.y[i]);
    PxSprite* target = _target.get();
    if (target && target->angle != 0)
        updateMarkersRotation(area.width + 2 * OUTLINE_PADDING, area.height + 2 * OUTLINE_PADDING);
}

void Transform::updateMarkersRotation(double width, double height) {
    PxSprite* target = _target.get();
    if (!target) return;
    // The frame's top-left corner with the same size gives the same turn about the same centre.
    const Corners c = markerPlaces(_markers[0]->x + OUTLINE_PADDING, _markers[0]->y + OUTLINE_PADDING,
                                   width - 2 * OUTLINE_PADDING, height - 2 * OUTLINE_PADDING, target->angle);
    for (size_t i = 0; i < 4; ++i) _markers[i]->set(c.x[i], c.y[i]);
}

void Transform::handleInteractionsWithMarkersUI() {
    // While an action runs, its cursor stays and no other marker can be picked, even if the
    // pointer crosses one.
    if (_actionHappening) return;
    Interaction* b = brain();
    const char* name = "";
    const size_t count = _markers.size();
    for (size_t i = 0; i < count; ++i) {
        const double dx = _mouseCursor->x - _markers[i]->x, dy = _mouseCursor->y - _markers[i]->y;
        // A distance of exactly MARKER_INTERACTION_DISTANCE still counts as a hit.
        if (std::sqrt(dx * dx + dy * dy) > MARKER_INTERACTION_DISTANCE) continue;
        name = getCursorNameByMarker(int32_t(i));
        if (b && b->pointerJustPressed) {
            startAction(int32_t(i));
            break;
        }
    }
    if (*name == '\0')
        useDefaultCursor();
    else
        setCursorInUse(name);
}

// ---- actions

void Transform::startAction(int32_t marker) {
    if (_actionHappening) return;
    Interaction* b = brain();
    PxSprite* target = _target.get();
    _actionHappening = true;
    _actionMarker = marker;
    if (b) _actionStartPoint->set(b->pxPointer->x - scrollX(), b->pxPointer->y - scrollY());
    if (target) {
        _actionTargetStartAngle = PxAngle::angleBetweenPoint(target, _markers[MARKER_ROTATE], true);
        // The scale at the start is the fixed base for the whole drag; updateScaleAction computes
        // each new scale from it, not from the current one.
        _actionTargetStartScale->set(target->scale->x, target->scale->y);
    }
}

void Transform::stopAction() {
    _actionHappening = false;
    _actionMarker = -1;
    if (_tooltip) _tooltip->setVisible(false);
}

void Transform::updateAction() {
    if (!_actionHappening || _actionMarker < 0) return;
    if (_actionMarker == MARKER_ROTATE)
        updateRotateAction();
    else
        updateScaleAction();
}

void Transform::updateScaleActionDirection() {
    _actionScaleDirection->set(_mouseCursor->x - _actionStartPoint->x >= 0 ? 1 : -1,
                               _mouseCursor->y - _actionStartPoint->y >= 0 ? 1 : -1);
}

void Transform::updateScaleAction() {
    PxSprite* target = _target.get();
    if (!target) return;
    updateScaleActionDirection();
    // The corner marker passes both this test and the next one, so it changes both axes, each by
    // its own pointer movement.
    if (_actionMarker == MARKER_SCALE_X || _actionMarker == MARKER_SCALE_XY)
        target->scale->set_x(scaleAfterDrag(_actionTargetStartScale->x, _actionStartPoint->x, _mouseCursor->x));
    if (_actionMarker == MARKER_SCALE_XY || _actionMarker == MARKER_SCALE_Y)
        target->scale->set_y(scaleAfterDrag(_actionTargetStartScale->y, _actionStartPoint->y, _mouseCursor->y));
    // Follows the scale change and comes before the size is read for the tooltip.
    target->updateHitbox();
    // The origin is put at the centre of the unscaled frame: a 32 by 32 frame gives (16, 16) at
    // any scale.
    target->origin->set(target->frameWidth * 0.5, target->frameHeight * 0.5);
    showTooltip("w: " + formatFloat(target->get_width()) + "\nh: " + formatFloat(target->get_height()));
}

void Transform::updateRotateAction() {
    Interaction* b = brain();
    PxSprite* target = _target.get();
    if (!b || !target) return;
    const double angle = PxAngle::angleBetweenPoint(target, b->pxPointer, true) - _actionTargetStartAngle;
    target->set_angle(angle);
    // The angle is read back from the sprite after it is set. At three decimals, 90 degrees shows
    // as 1.571 radians.
    showTooltip("deg: " + formatFloat(target->angle) + "\nrad: " + formatFloat(target->angle * M_PI / 180));
}

void Transform::showTooltip(const std::string& message) {
    PxSprite* target = _target.get();
    if (!_tooltip || !target) return;
    if (!_tooltip->get_visible()) _tooltip->setVisible(true);
    // The tooltip follows the target's position in view coordinates, without the frame's padding.
    _tooltip->set_x(target->x - scrollX());
    _tooltip->set_y(target->y - scrollY());
    _tooltip->setText(message);
}

// ---- drawing

void Transform::draw() {
    Interaction* b = brain();
    if (!b || !_target.get() || !isActive()) return;
    display::Graphics* gfx = b->getDebugGraphics();
    if (!gfx) return;
    drawTargetAreaOutline(*gfx);
    drawMarkers(*gfx);
    Interaction::stampDebugGraphics();
}

void Transform::drawTargetAreaOutline(display::Graphics& gfx) {
    gfx.lineStyle(0.9, kFrameColor, 1.0, false, display::LineScaleMode::NORMAL, display::CapsStyle::SQUARE);
    gfx.moveTo(_markers[0]->x, _markers[0]->y);
    for (size_t i = 0; i < 4; ++i) gfx.lineTo(_markers[i]->x, _markers[i]->y);
    // Returns to the first corner to close the frame.
    gfx.lineTo(_markers[0]->x, _markers[0]->y);
}

void Transform::drawMarkers(display::Graphics& gfx) {
    gfx.lineStyle(0.9, kFrameColor, 1.0, false, display::LineScaleMode::NORMAL, display::CapsStyle::SQUARE);
    gfx.beginFill(kFrameColor, 1.0);
    // The rotating marker is a circle and the three scaling markers are squares, so they can be
    // told apart.
    gfx.drawCircle(_markers[0]->x, _markers[0]->y, 2.7);
    const double half = MARKER_SIZE / 2;
    // Half the size is taken off to centre the square on its corner: a marker at 95 starts at
    // 93.5.
    for (size_t i = 1; i < 4; ++i) gfx.drawRect(_markers[i]->x - half, _markers[i]->y - half, MARKER_SIZE, MARKER_SIZE);
    gfx.endFill();
}

RT_REGISTER_CLASS(Transform, "px.system.debug.interaction.tools.Transform", Tool) {
    b.constructor<>();
    b.method("stopAction", &Transform::stopAction);
    b.method("startAction", &Transform::startAction);
    b.staticMethod("formatFloat", &Transform::formatFloat);
}

}  // namespace px
