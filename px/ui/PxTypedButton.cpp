// PxTypedButton: status, input step, handlers, label placement and the stage's mouse-up.
#include "px/ui/PxTypedButton.h"

#include <cmath>

#include "platform/app/Event.h"
#include "px/PxCamera.h"
#include "px/PxG.h"
#include "px/graphics/atlas/PxAtlas.h"
#include "px/graphics/frames/PxTileFrames.h"
#include "px/input/mouse/PxMouse.h"
#include "px/input/mouse/PxMouseButton.h"
#include "px/input/touch/PxTouch.h"
#include "px/input/touch/PxTouchManager.h"
#include "runtime/Bind.h"

namespace px {

namespace {
// Turns mouse and touch input over a sprite into a status and four events. While the button is
// visible, update runs updateButton, which tests the mouse on each camera, and the touches only if
// the mouse missed. A hit passes through checkInput to updateStatus, which handles press and
// hover; updateButton itself handles release and leaving. The handlers change the status before
// firing, so callbacks see the new state. That status also picks the label's offset and alpha and
// the animation.
IPxInput* asInput(rt::Object* o) {
    return dynamic_cast<IPxInput*>(o);
}

// Fires through a reference of its own: the callback may replace or destroy the button's events.
void fire(const rt::Ref<PxButtonEvent>& event) {
    if (rt::Ref<PxButtonEvent> held = event) held->fire();
}

// Runs `check` for every camera of the button's list (its own, or the default cameras); true
// when any call was. Every camera is visited: each overlapping camera runs the status decision.
template <class Check>
bool anyCamera(PxTypedButton& button, Check&& check) {
    // The reference keeps the list alive while the checks run, since a check can fire callbacks.
    rt::Ref<PxCameraList> cams = button.get_cameras();
    bool overlap = false;
    for (size_t c = 0; cams && c < cams->items.size(); ++c) {
        if (auto* camera = dynamic_cast<PxCamera*>(cams->items[c].object())) {
            if (check(camera)) overlap = true;
        }
    }
    return overlap;
}
}  // namespace

// ---- construction and graphic

PxTypedButton::PxTypedButton(double x, double y, std::function<void()> onClick) : PxSprite(x, y) {
    labelAlphas = {0.8, 1.0, 0.5};
    statusAnimations = {"normal", "highlight", "pressed"};
    mouseButtons = {PxMouseButton::LEFT};
    labelOffsets = {PxPoint::get(0, 0), PxPoint::get(0, 0), PxPoint::get(0, 1)};
    // During construction this virtual call reaches this class's version, even when a derived
    // button is being built.
    loadDefaultGraphic();
    onUp = rt::make<PxButtonEvent>(std::move(onClick));
    onDown = rt::make<PxButtonEvent>();
    onOver = rt::make<PxButtonEvent>();
    onOut = rt::make<PxButtonEvent>();
    set_status(NORMAL);
    // A point of the button's own rather than the embedded one: the label shares it, and sharing
    // an embedded helper would make the label keep the whole button alive.
    scrollFactor = PxPoint::get(0, 0);
    // The listener captures a plain pointer to the button; destroy removes it.
    _stageListeners.add(app::MouseEvent::MOUSE_UP, [this](app::Event&) { onUpEventListener(); });
    input = rt::make<PxInput>(rt::Value(0));
}

PxTypedButton::~PxTypedButton() = default;

void PxTypedButton::loadDefaultGraphic() {
    loadGraphic(rt::Value(DEFAULT_GRAPHIC), true, 80, 20);
}

void PxTypedButton::graphicLoaded() {
    PxSprite::graphicLoaded();
    // These names match the initial statusAnimations, by which updateStatusAnimation picks what to
    // play.
    setupAnimation("normal", NORMAL);
    setupAnimation("highlight", HIGHLIGHT);
    setupAnimation("pressed", PRESSED);
}

void PxTypedButton::setupAnimation(const std::string& animationName, int32_t frameIndex) {
    if (!animation) return;
    // A graphic with fewer than three frames still gets all three animations: with two frames,
    // pressed uses min(2, 1) = 1. With no frames the bound is -1, and the outer max raises it to
    // 0.
    frameIndex = std::max(0, std::min(frameIndex, get_numFrames() - 1));
    animation->add(animationName, {frameIndex});
}

// ---- update and the input step

void PxTypedButton::update(double elapsed) {
    PxSprite::update(elapsed);
    if (visible) {
        updateButton();
        // lastStatus starts at -1, so the first visible update plays an animation; later ones do
        // so only on a change.
        if (status != lastStatus) {
            updateStatusAnimation();
            lastStatus = status;
        }
    }
    // Runs for a hidden button too, and after updateButton has recorded this step's press or
    // release.
    if (input) input->update();
}

void PxTypedButton::draw() {
    PxSprite::draw();
    if (label && label->visible) {
        // Handed over on each draw, so the label follows a change of the button's cameras.
        label->_cameras = _cameras;
        label->draw();
    }
}

void PxTypedButton::updateButton() {
    bool overlapFound = checkMouseOverlap();
    if (!overlapFound) overlapFound = checkTouchOverlap();
    IPxInput* current = asInput(currentInput.get());
    if (current && current->get_justReleased() && overlapFound) onUpHandler();
    // Read again because onUpHandler clears currentInput. After a normal release over the button
    // it is null, the status is HIGHLIGHT and overlapFound is true, so onOut does not follow; a
    // release away from the button goes straight to onOut.
    current = asInput(currentInput.get());
    if (status != NORMAL && (!overlapFound || (current && current->get_justReleased()))) onOutHandler();
}

bool PxTypedButton::checkMouseOverlap() {
    if (!PxG::mouse) return false;
    return anyCamera(*this, [this](PxCamera* camera) {
        bool overlap = false;
        // No early exit: with two mouse buttons listed, the first one merely hovering must not
        // hide a press of the second.
        for (size_t i = 0; i < mouseButtons.size(); ++i) {
            PxMouseButton* button = PxMouseButton::getByID(mouseButtons[i]);
            if (button && checkInput(PxG::mouse.get(), button, button->justPressedPosition.get(), camera))
                overlap = true;
        }
        return overlap;
    });
}

bool PxTypedButton::checkTouchOverlap() {
    if (!PxG::touches) return false;
    return anyCamera(*this, [this](PxCamera* camera) {
        bool overlap = false;
        for (size_t i = 0; i < PxG::touches->list.size(); ++i) {
            // Held by reference because checkInput can run callbacks; the list's size is also read
            // afresh on each turn.
            rt::Ref<PxTouch> touch = PxG::touches->list[i];
            if (checkInput(touch.get(), touch.get(), touch->justPressedPosition.get(), camera)) overlap = true;
        }
        return overlap;
    });
}

bool PxTypedButton::checkInput(PxPointer* pointer, rt::Object* inputObject, PxPoint* justPressedPosition,
                               PxCamera* camera) {
    if (!pointer || !_point) return false;
    // Only the pointer that made the press is measured, and an infinite limit skips the measuring.
    // With a limit of 10, a move of (6, 8) is exactly 10 and keeps the press; (8, 8) is about 11.3
    // and drops it. With currentInput cleared, updateButton no longer sees that pointer's release.
    if (!std::isinf(maxInputMovement) && justPressedPosition && inputObject == currentInput.get()) {
        rt::Ref<PxPoint> now = pointer->getScreenPosition(PxPointer::defaultCamera(), PxPointer::_cachedPoint);
        double dx = now->x - justPressedPosition->x, dy = now->y - justPressedPosition->y;
        if (std::sqrt(dx * dx + dy * dy) > maxInputMovement) {
            currentInput = nullptr;
            return false;
        }
    }
    // _point is scratch space, overwritten for each pointer and camera.
    pointer->getWorldPosition(camera, _point);
    if (overlapsPoint(_point, true, camera)) {
        updateStatus(inputObject);
        return true;
    }
    return false;
}

void PxTypedButton::updateStatus(rt::Object* inputObject) {
    IPxInput* in = asInput(inputObject);
    if (!in) return;
    if (in->get_justPressed()) {
        currentInput = inputObject;
        onDownHandler();
    } else if (status == NORMAL) {
        // A pointer already held down when it slides on presses the button too. currentInput is
        // left as it was, so it does not record this pointer as the one that pressed.
        if (allowSwiping && in->get_pressed())
            onDownHandler();
        else
            onOverHandler();
    }
}

// ---- handlers

void PxTypedButton::onUpHandler() {
    // The pointer is taken to be still over the button; if it is not, the next updateButton moves
    // on to NORMAL through onOutHandler.
    set_status(HIGHLIGHT);
    if (input) input->release_();
    currentInput = nullptr;
    // Fired last, because the callback may destroy the button.
    fire(onUp);
}

void PxTypedButton::onDownHandler() {
    set_status(PRESSED);
    if (input) input->press();
    fire(onDown);
}

void PxTypedButton::onOverHandler() {
    if (PxG::mouse && !PxG::mouse->enabled) {
        set_status(NORMAL);
        return;
    }
    set_status(HIGHLIGHT);
    fire(onOver);
}

void PxTypedButton::onOutHandler() {
    // currentInput is kept, so a press dragged off and back can still end in onUp when released
    // over the button.
    set_status(NORMAL);
    if (input) input->release_();
    fire(onOut);
}

void PxTypedButton::onUpEventListener() {
    // The PRESSED test keeps one release from firing twice: if updateButton handled it first, the
    // status is already HIGHLIGHT; if this runs first, currentInput is cleared before updateButton
    // looks.
    if (visible && exists && active && status == PRESSED) {
        // The onUp callback may drop the last other reference to the button.
        rt::Ref<PxTypedButton> keep(this);
        onUpHandler();
    }
}

// ---- status and label

void PxTypedButton::updateStatusAnimation() {
    if (!animation || !statusInRange() || size_t(status) >= statusAnimations.size()) return;
    animation->play(statusAnimations[size_t(status)]);
}

void PxTypedButton::updateLabelPosition() {
    if (!label || !statusInRange() || size_t(status) >= labelOffsets.size() || !labelOffsets[size_t(status)]) return;
    const PxPoint& off = *labelOffsets[size_t(status)];
    // Rounded before the offset is added: a pressed button at y 20.6 with offset 1 puts its label
    // at 21, not 21.6.
    label->set_x((pixelPerfectPosition ? std::floor(x) : x) + off.x);
    label->set_y((pixelPerfectPosition ? std::floor(y) : y) + off.y);
}

void PxTypedButton::updateLabelAlpha() {
    // Computed from the button's alpha each time, so changes do not pile up: 0.5 on a pressed
    // button with factor 0.5 gives 0.25.
    if (label && statusInRange() && labelAlphas.size() > size_t(status))
        label->set_alpha(alpha * labelAlphas[size_t(status)]);
}

bool PxTypedButton::stampOnAtlas(PxAtlas* atlas) {
    // Only a tile sheet says what size to cut the stamped bitmap by.
    auto* tiles = dynamic_cast<PxTileFrames*>(frames.get());
    if (!atlas || !graphic || !tiles || !tiles->tileSize) return false;
    PxNode::Ref node = atlas->addNode(rt::Value(graphic->bitmap), graphic->key);
    if (!node) return false;
    // The tile size is read before set_frames replaces the frames it belongs to.
    set_frames(node->getTileFrames(PxPoint::get(tiles->tileSize->x, tiles->tileSize->y)));
    if (!label) return true;
    // Read through the label's pixels, which a text renders first when it changed.
    rt::Ref<gfx::BitmapData> labelPixels = label->graphic ? label->get_pixels() : nullptr;
    PxNode::Ref labelNode = labelPixels ? atlas->addNode(rt::Value(labelPixels), label->graphic->key) : nullptr;
    if (!labelNode) return false;
    label->set_frames(labelNode->getImageFrame());
    return true;
}

// The former label is let go, not destroyed, and null leaves the button without one. A new label
// keeps its own alpha until the next set_status or set_alpha.
rt::Ref<PxSprite> PxTypedButton::set_label(rt::Ref<PxSprite> value) {
    // A label let go keeps a point of its own, so destroying it later never pools the button's.
    if (label && label != value && label->scrollFactor == scrollFactor.get() && scrollFactor)
        label->scrollFactor = PxPoint::get(scrollFactor->x, scrollFactor->y);
    if (value) value->scrollFactor = scrollFactor.get();
    label = value;
    updateLabelPosition();
    return value;
}

// A refused value returns the old status. The animation is not switched here; update notices the
// difference from lastStatus.
int32_t PxTypedButton::set_status(int32_t value) {
    if (value < NORMAL || value > PRESSED) return status;
    status = value;
    updateLabelAlpha();
    return status;
}

double PxTypedButton::set_x(double value) {
    PxSprite::set_x(value);
    // Follows the base setter, since the label is placed from the stored x.
    updateLabelPosition();
    return x;
}

double PxTypedButton::set_y(double value) {
    PxSprite::set_y(value);
    updateLabelPosition();
    return y;
}

double PxTypedButton::set_alpha(double value) {
    PxSprite::set_alpha(value);
    updateLabelAlpha();
    return alpha;
}

// ---- destroy

void PxTypedButton::destroy() {
    if (label) {
        // The shared scroll factor is the button's to give back.
        label->scrollFactor = nullptr;
        label->destroy();
    }
    label = nullptr;
    for (auto* event : {&onUp, &onDown, &onOver, &onOut}) {
        if (*event) (*event)->destroy();
        *event = nullptr;
    }
    // The points go back to their pool; with the list cleared, updateLabelPosition cannot reach
    // them.
    for (auto& p : labelOffsets) {
        if (p) p->put();
    }
    labelOffsets.clear();
    labelAlphas.clear();
    currentInput = nullptr;
    // A callback can destroy the button in the middle of update, which is why update and the
    // handlers test input for null.
    input = nullptr;
    _stageListeners.removeAll();
    PxSprite::destroy();
}

RT_REGISTER_CLASS(PxTypedButton, "px.ui.PxTypedButton", PxSprite) {
    b.constructor<double, double, std::function<void()>>({0, 0, rt::Value()});
    b.property("label", &PxTypedButton::label, &PxTypedButton::get_label, &PxTypedButton::set_label);
    b.field("labelOffsets", &PxTypedButton::labelOffsets);
    b.field("labelAlphas", &PxTypedButton::labelAlphas);
    b.field("statusAnimations", &PxTypedButton::statusAnimations);
    b.field("allowSwiping", &PxTypedButton::allowSwiping);
    b.field("mouseButtons", &PxTypedButton::mouseButtons);
    b.field("maxInputMovement", &PxTypedButton::maxInputMovement);
    b.property("status", &PxTypedButton::status, &PxTypedButton::get_status, &PxTypedButton::set_status);
    b.field("onUp", &PxTypedButton::onUp);
    b.field("onDown", &PxTypedButton::onDown);
    b.field("onOver", &PxTypedButton::onOver);
    b.field("onOut", &PxTypedButton::onOut);
    b.field("input", &PxTypedButton::input);
    b.field("currentInput", &PxTypedButton::currentInput);
    b.field("lastStatus", &PxTypedButton::lastStatus);
    // The label's own storage: a write stores the sprite without the label setter's steps.
    b.rawField(
        "_spriteLabel", [](PxTypedButton& o) { return rt::Value(static_cast<rt::Object*>(o.label.get())); },
        [](PxTypedButton& o, const rt::Value& v) { o.label = rt::Ref<PxSprite>(dynamic_cast<PxSprite*>(v.object())); });
    // Missing arguments become null, and checkInput answers false for a null pointer.
    b.rawMethod("checkInput", [](PxTypedButton& o, rt::Args a) {
        auto at = [&](size_t i) { return i < a.size() ? a[i].object() : nullptr; };
        return rt::Value(o.checkInput(dynamic_cast<PxPointer*>(at(0)), at(1), dynamic_cast<PxPoint*>(at(2)),
                                      dynamic_cast<PxCamera*>(at(3))));
    });
    b.rawMethod("updateStatus", [](PxTypedButton& o, rt::Args a) {
        o.updateStatus(a.empty() ? nullptr : a[0].object());
        return rt::Value();
    });
    b.method("onUpEventListener", &PxTypedButton::onUpEventListener);
    b.property("justReleased", &PxTypedButton::get_justReleased);
    b.property("released", &PxTypedButton::get_released);
    b.property("pressed", &PxTypedButton::get_pressed);
    b.property("justPressed", &PxTypedButton::get_justPressed);
    b.method("loadDefaultGraphic", &PxTypedButton::loadDefaultGraphic);
    b.method("setupAnimation", &PxTypedButton::setupAnimation);
    b.method("updateButton", &PxTypedButton::updateButton);
    b.method("checkMouseOverlap", &PxTypedButton::checkMouseOverlap);
    b.method("checkTouchOverlap", &PxTypedButton::checkTouchOverlap);
    b.method("onUpHandler", &PxTypedButton::onUpHandler);
    b.method("onDownHandler", &PxTypedButton::onDownHandler);
    b.method("onOverHandler", &PxTypedButton::onOverHandler);
    b.method("onOutHandler", &PxTypedButton::onOutHandler);
    b.method("updateStatusAnimation", &PxTypedButton::updateStatusAnimation);
    b.method("updateLabelPosition", &PxTypedButton::updateLabelPosition);
    b.method("updateLabelAlpha", &PxTypedButton::updateLabelAlpha);
    b.method("set_label", &PxTypedButton::set_label);
    b.method("stampOnAtlas", &PxTypedButton::stampOnAtlas);
    b.method("set_status", &PxTypedButton::set_status);
    b.method("get_justReleased", &PxTypedButton::get_justReleased);
    b.method("get_released", &PxTypedButton::get_released);
    b.method("get_pressed", &PxTypedButton::get_pressed);
    b.method("get_justPressed", &PxTypedButton::get_justPressed);
}

}  // namespace px
