/*
 * Builds a text box from two stretched bitmaps and a text field, and shows or hides it on the
 * owner's mouse events. The events reach handleMouseEvents, which places the box and calls
 * setVisible; that raises it and pulls it inside the stage. Changes of text or size go through
 * updateSize, which works out the box from maxSize or from the text. After destroy the parts are
 * gone, and setText, resize and updateSize return at once.
 */
#include "px/system/debug/TooltipOverlay.h"

#include <cmath>

#include "platform/display/Stage.h"
#include "px/system/debug/DebuggerUtil.h"
#include "px/util/PxDestroyUtil.h"
#include "runtime/Bind.h"
#include "runtime/Number.h"

namespace px {

const PxColor TooltipOverlay::BG_COLOR = PxColor(int32_t(0xFF3A3A3A));

TooltipOverlay::TooltipOverlay(const rt::Ref<display::Sprite>& target, const std::string& text, double width,
                               double height) {
    owner = target;
    maxSize = rt::make<gfx::Point>(width, height);
    // One pixel wide and two high: stretched sideways and set at the box's height, it forms a
    // two-pixel line along the bottom edge.
    _shadow = rt::make<display::Bitmap>(rt::make<gfx::BitmapData>(1, 2, true, 0xFF000000));
    _background = rt::make<display::Bitmap>(rt::make<gfx::BitmapData>(1, 1, true, uint32_t(BG_COLOR.value)));
    textField = DebuggerUtil::createTextField(2, 1);
    textField->set_alpha(TEXT_ALPHA);
    textField->set_text(text);
    textField->set_wordWrap(true);
    // Later children are drawn over earlier ones, so the text has to be added last.
    addChild(_shadow);
    addChild(_background);
    addChild(textField);
    updateSize();
    setVisible(false);
    if (owner) {
        // The owner may outlive this box: its listeners reach it weakly.
        rt::WeakRef<TooltipOverlay> self(this);
        // One handler serves both listeners; handleMouseEvents tells the events apart by their
        // type.
        auto handler = [self](app::Event& e) {
            if (rt::Ref<TooltipOverlay> tip = self.get()) tip->handleMouseEvents(e);
        };
        overId_ = owner->addEventListener(app::MouseEvent::MOUSE_OVER, handler);
        outId_ = owner->addEventListener(app::MouseEvent::MOUSE_OUT, handler);
    }
}

void TooltipOverlay::updateSize() {
    if (!textField || !maxSize) return;  // destroyed
    // Each axis is decided by itself: with maxSize 100 by 0 and text measuring 40 by 14, the box
    // becomes 108 by 22.
    _width = rt::toInt(maxSize->x > 0 ? maxSize->x : textField->get_textWidth()) + 8;
    _height = rt::toInt(maxSize->y > 0 ? maxSize->y : textField->get_textHeight()) + 8;
    // The bitmap is one pixel by one, so its scale factors are the box's size in pixels.
    _background->set_scaleX(_width);
    _background->set_scaleY(_height);
    _shadow->set_scaleX(_width);
    _shadow->set_y(_height);
    textField->set_width(_width);
}

void TooltipOverlay::resize(double width, double height) {
    if (!maxSize) return;
    // A negative size counts by its magnitude, so -120 fixes 120; 0 lets that axis follow the text
    // again.
    maxSize->x = rt::toInt(std::fabs(width));
    maxSize->y = rt::toInt(std::fabs(height));
    updateSize();
}

void TooltipOverlay::handleMouseEvents(app::Event& event) {
    if (event.type == app::MouseEvent::MOUSE_OVER) {
        auto* mouse = dynamic_cast<app::MouseEvent*>(&event);
        // A box already on show ignores further over events, so it stays where it first appeared.
        if (get_visible() || !mouse) return;
        // The pointer's stage position is used as a position in the parent; the two agree when the
        // container sits unscaled at the stage's origin.
        set_x(mouse->stageX + MARGIN_X);
        set_y(mouse->stageY + MARGIN_Y);
        setVisible(true);
    } else if (event.type == app::MouseEvent::MOUSE_OUT) {
        setVisible(false);
    }
}

void TooltipOverlay::setVisible(bool value) {
    set_visible(value);
    if (value) {
        putOnTop();
        ensureOnScreen();
    }
}

void TooltipOverlay::toggleVisible() {
    setVisible(!get_visible());
}

void TooltipOverlay::putOnTop() {
    // Adding the box again to the parent it already has moves it to the end of the child list;
    // without a parent nothing happens.
    if (display::DisplayObjectContainer* parent = get_parent()) parent->addChild(rt::Ref<display::DisplayObject>(this));
}

void TooltipOverlay::ensureOnScreen() {
    if (get_x() < 0) set_x(0);
    if (get_y() < 0) set_y(0);
    // The stage the box is shown on; before it is on one, the stage the program shows.
    display::Stage* stage = get_stage() ? get_stage() : display::Stage::current();
    if (!stage) return;
    const double width = get_width(), height = get_height();
    // On a stage 800 wide, a box 120 wide at x 750 would reach 870, so the offset is 800 - 870 =
    // -70 and the box lands at 680.
    const double offsetX = get_x() + width >= stage->get_stageWidth() ? stage->get_stageWidth() - (get_x() + width) : 0;
    const double offsetY =
        get_y() + height >= stage->get_stageHeight() ? stage->get_stageHeight() - (get_y() + height) : 0;
    set_x(get_x() + offsetX);
    set_y(get_y() + offsetY);
}

void TooltipOverlay::reposition(double x, double y) {
    set_x(x);
    set_y(y);
    ensureOnScreen();
}

void TooltipOverlay::setText(const std::string& text) {
    if (!textField) return;
    textField->set_text(text);
    updateSize();
    // The new text may have made the box grow past an edge, so this check comes after the size is
    // up to date.
    ensureOnScreen();
}

void TooltipOverlay::destroy() {
    PxDestroyUtil::removeChild(this, _shadow);
    PxDestroyUtil::removeChild(this, _background);
    PxDestroyUtil::removeChild(this, textField);
    _shadow = nullptr;
    _background = nullptr;
    textField = nullptr;
    maxSize = nullptr;
    // A box shown by hand has no owner and so no listeners. Clearing the owner below makes a
    // second destroy skip this step.
    if (owner) {
        owner->removeEventListener(overId_);
        owner->removeEventListener(outId_);
    }
    overId_ = outId_ = 0;
    owner = nullptr;
}

RT_REGISTER_CLASS(TooltipOverlay, "px.system.debug.TooltipOverlay", display::Sprite) {
    b.constructor<rt::Ref<display::Sprite>, std::string, double, double>({0, 0});
    b.staticProperty("BG_COLOR", [] { return rt::Value(TooltipOverlay::BG_COLOR.value); });
    b.staticProperty("TEXT_ALPHA", [] { return rt::Value(TooltipOverlay::TEXT_ALPHA); });
    b.staticProperty("MARGIN_X", [] { return rt::Value(TooltipOverlay::MARGIN_X); });
    b.staticProperty("MARGIN_Y", [] { return rt::Value(TooltipOverlay::MARGIN_Y); });
    b.field("textField", &TooltipOverlay::textField).field("owner", &TooltipOverlay::owner);
    b.field("maxSize", &TooltipOverlay::maxSize);
    b.method("setText", &TooltipOverlay::setText).method("resize", &TooltipOverlay::resize);
    b.method("reposition", &TooltipOverlay::reposition).method("setVisible", &TooltipOverlay::setVisible);
    b.method("toggleVisible", &TooltipOverlay::toggleVisible).method("putOnTop", &TooltipOverlay::putOnTop);
    b.method("update", &TooltipOverlay::update).method("updateSize", &TooltipOverlay::updateSize);
    b.method("ensureOnScreen", &TooltipOverlay::ensureOnScreen).method("destroy", &TooltipOverlay::destroy);
    b.method("get_boxWidth", &TooltipOverlay::get_boxWidth);
    b.method("get_boxHeight", &TooltipOverlay::get_boxHeight);
}

}  // namespace px
