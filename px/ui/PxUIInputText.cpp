// PxUIInputText: keys and text from the stage, the mouse, the caret, scrolling and the input method.
#include "px/ui/PxUIInputText.h"

#include <algorithm>
#include <cmath>

#include "platform/app/Application.h"
#include "platform/app/Event.h"
#include "platform/app/Window.h"
#include "platform/input/KeyCodes.h"
#include "platform/os/Os.h"
#include "platform/text/TextField.h"
#include "px/PxCamera.h"
#include "px/PxG.h"
#include "px/input/mouse/PxMouse.h"
#include "px/math/PxRect.h"
#include "px/system/scaleModes/BaseScaleMode.h"
#include "px/ui/PxUI.h"
#include "runtime/Bind.h"
#include "runtime/Number.h"
#include "runtime/Text.h"

namespace px {

namespace {

rt::WeakRef<PxUIInputText>& typingField() {
    static rt::WeakRef<PxUIInputText> field;
    return field;
}

app::Window* appWindow() {
    app::Application* application = app::Application::current();
    return application ? application->window() : nullptr;
}

constexpr int32_t kBorderColor = int32_t(0xFF000000);
constexpr int32_t kSelectionColor = int32_t(0xFF80B0FF);
// From the box's left edge to the pen: the border, a pixel for the ink the small face puts left of
// the pen, and a pixel of air, so the first letter neither loses a column nor touches the border.
constexpr double kPenInset = 3;

}  // namespace

PxUIInputText::PxUIInputText(double x, double y, int32_t width, const std::optional<std::string>& text, int32_t size,
                             int32_t textColor, int32_t backgroundColor, bool embeddedFont)
    : PxUIGroup(x, y), textColor_(textColor) {
    textDisplay = rt::make<PxUIText>(0, 0, 0, std::nullopt, size, embeddedFont);
    textDisplay->setFormat(std::nullopt, size, textColor, std::string("left"));
    boxWidth_ = std::max(int32_t(8), width);
    boxHeight_ = rt::toInt(std::ceil(textDisplay->get_height())) + 2;

    background = rt::make<PxSprite>();
    std::string key = "kit-input-box:" + std::to_string(boxWidth_) + "x" + std::to_string(boxHeight_) + ":" +
                      std::to_string(uint32_t(backgroundColor));
    background->makeGraphic(boxWidth_, boxHeight_, kBorderColor, false, key);
    if (auto pixels = background->get_pixels()) {
        // The cached graphic is shared by every box of this size and colour; filling it again is harmless.
        pixels->fillRect(gfx::Rectangle(1, 1, boxWidth_ - 2, boxHeight_ - 2), uint32_t(backgroundColor));
        background->dirty = true;
    }

    selectionBox = rt::make<PxSprite>();
    selectionBox->makeGraphic(1, 1, kSelectionColor);
    selectionBox->origin->set(0, 0);
    caret = rt::make<PxSprite>();
    caret->makeGraphic(1, 1, textColor);
    caret->origin->set(0, 0);

    add(background.get());
    add(selectionBox.get());
    add(textDisplay.get());
    add(caret.get());
    model_.setText(text.value_or(""));
    model_.setCaret(model_.length());
    listen();
    refresh();
}

PxUIInputText::~PxUIInputText() {
    if (typingField().get() == this) {
        if (app::Window* w = appWindow()) w->setTextInputEnabled(false);
    }
}

PxUIInputText* PxUIInputText::typing() {
    return typingField().get();
}

void PxUIInputText::listen() {
    listeners_ = std::make_unique<PxStageListeners>();
    rt::WeakRef<PxUIInputText> self(this);
    auto queue = [self](app::Event& e) {
        PxUIInputText* field = self.get();
        // Keys typed while the field has no focus are not its own; nothing is kept for later.
        if (!field || !field->hasFocus_) return;
        if (auto* t = dynamic_cast<app::TextEvent*>(&e)) {
            bool editing = t->type == app::TextEvent::TEXT_EDITING;
            field->pending_.push_back({editing ? Input::COMPOSITION : Input::TEXT, 0, false, false, t->text});
        } else if (auto* k = dynamic_cast<app::KeyboardEvent*>(&e)) {
            field->pending_.push_back({Input::KEY, k->keyCode, k->ctrlKey || k->commandKey, k->shiftKey, {}});
        }
    };
    for (const char* type : {app::KeyboardEvent::KEY_DOWN, app::TextEvent::TEXT_INPUT, app::TextEvent::TEXT_EDITING})
        listeners_->add(type, queue);
}

std::string PxUIInputText::set_text(const std::string& value) {
    model_.setText(value);
    refresh();
    return value;
}

int32_t PxUIInputText::set_caretIndex(int32_t value) {
    model_.setCaret(value);
    refresh();
    return model_.caret();
}

int32_t PxUIInputText::set_maxLength(int32_t value) {
    model_.maxLength = std::max(int32_t(0), value);
    return model_.maxLength;
}

bool PxUIInputText::set_hasFocus(bool value) {
    if (value == hasFocus_) return value;
    hasFocus_ = value;
    blink_ = 0;
    dragging_ = false;
    if (value) {
        PxUI::forceFocus(true, this);
        typingField() = this;
        if (app::Window* w = appWindow()) w->setTextInputEnabled(true);
    } else {
        if (PxUI::currentFocus() == this) PxUI::forceFocus(false, this);
        if (typingField().get() == this) {
            typingField() = nullptr;
            if (app::Window* w = appWindow()) w->setTextInputEnabled(false);
        }
        composition.clear();
        pending_.clear();
    }
    refresh();
    return value;
}

void PxUIInputText::edited(bool changed) {
    blink_ = 0;
    refresh();
    if (!changed) return;
    rt::Ref<PxUIInputText> keep(this);
    if (callback) {
        auto run = callback;
        run(model_.text());
    }
    if (broadcastToPxUI && exists) PxUI::event(CHANGE_EVENT, this, rt::Value(model_.text()), params);
}

void PxUIInputText::handle(const Input& in) {
    if (in.kind == Input::COMPOSITION) {
        composition = in.text;
        refresh();
        return;
    }
    if (in.kind == Input::TEXT) {
        composition.clear();
        edited(model_.insert(in.text));
        return;
    }
    namespace kc = app::keycode;
    bool ctrl = in.ctrl, shift = in.shift;
    // A composition in progress owns the keys until the input method commits or drops it.
    if (!composition.empty()) return;
    switch (in.keyCode) {
        case kc::LEFT:
            model_.moveLeft(shift);
            return edited(false);
        case kc::RIGHT:
            model_.moveRight(shift);
            return edited(false);
        case kc::HOME:
            model_.home(shift);
            return edited(false);
        case kc::END:
            model_.end(shift);
            return edited(false);
        case kc::BACKSPACE:
            return edited(model_.backspace());
        case kc::DELETE:
            return edited(model_.deleteForward());
        default:
            break;
    }
    if (!ctrl) return;
    switch (in.keyCode) {
        case 'A':
            model_.selectAll();
            return edited(false);
        case 'C':
            if (model_.hasSelection()) os::setClipboardText(model_.selectedText());
            return;
        case 'X': {
            std::string taken;
            bool changed = model_.cut(taken);
            if (changed) os::setClipboardText(taken);
            return edited(changed);
        }
        case 'V':
            return edited(model_.insert(os::getClipboardText()));
        default:
            return;
    }
}

int32_t PxUIInputText::caretUnderMouse(PxCamera* camera, bool mustBeInside) {
    auto mouse = PxG::mouse->getScreenPosition(camera);
    auto box = background->getScreenPosition(nullptr, camera);
    double mx = mouse->x - box->x, my = mouse->y - box->y;
    if (mustBeInside && (mx < 0 || my < 0 || mx >= boxWidth_ || my >= boxHeight_)) return -1;
    double fx = mx - (textDisplay->x - background->x), fy = my - (textDisplay->y - background->y);
    int32_t index = textDisplay->textField->getCaretIndexAtPoint(fx, fy);
    // The display may hold a composition after the caret; the text itself ends before it.
    return std::min(index, model_.length());
}

void PxUIInputText::updateMouse() {
    if (!PxG::mouse || !PxG::mouse->enabled) return;
    PxUIInputText* owner = dynamic_cast<PxUIInputText*>(PxUI::currentFocus());
    // Input texts hand the focus to each other on a click; any other focus mutes this one.
    if (!hasFocus_ && !owner && PxUI::mutedByFocus(this)) return;
    rt::Ref<PxCameraList> cams = get_cameras();
    if (PxG::mouse->get_justPressed()) {
        int32_t hit = -1;
        for (size_t c = 0; cams && c < cams->items.size() && hit < 0; ++c) {
            if (auto* camera = dynamic_cast<PxCamera*>(cams->items[c].object())) hit = caretUnderMouse(camera, true);
        }
        if (hit < 0) {
            if (hasFocus_) set_hasFocus(false);
            return;
        }
        if (!hasFocus_) {
            if (owner && owner != this) owner->set_hasFocus(false);
            set_hasFocus(true);
        }
        model_.setCaret(hit);
        dragging_ = true;
        edited(false);
        return;
    }
    if (dragging_ && PxG::mouse->get_pressed()) {
        for (size_t c = 0; cams && c < cams->items.size(); ++c) {
            if (auto* camera = dynamic_cast<PxCamera*>(cams->items[c].object())) {
                model_.setCaret(caretUnderMouse(camera, false), true);
                refresh();
                break;
            }
        }
    } else {
        dragging_ = false;
    }
}

void PxUIInputText::update(double elapsed) {
    PxUIGroup::update(elapsed);
    if (!exists || !active) return;
    rt::Ref<PxUIInputText> keep(this);
    // A screen may have cleared the kit's focus by itself; the field then stops typing too.
    if (hasFocus_ && PxUI::currentFocus() != this && PxUI::currentFocus()) set_hasFocus(false);
    while (!pending_.empty() && hasFocus_) {
        Input in = pending_.front();
        pending_.pop_front();
        handle(in);
    }
    pending_.clear();
    updateMouse();
    if (hasFocus_) {
        blink_ += elapsed;
        bool shown = std::fmod(blink_, 2 * CARET_BLINK) < CARET_BLINK;
        caret->visible = visible && shown;
    }
}

void PxUIInputText::refresh() {
    if (!textDisplay || !textDisplay->textField) return;
    std::string shown = model_.text();
    int32_t caretAt = model_.caret();
    if (!composition.empty()) {
        std::string before = rt::utf8Sub(shown, 0, caretAt), after = rt::utf8Sub(shown, size_t(caretAt));
        shown = before + composition + after;
        caretAt += int32_t(rt::utf8Length(composition));
    }
    if (textDisplay->get_text() != shown) textDisplay->set_text(shown);
    text::TextField& field = *textDisplay->textField;

    // Scroll so that the caret stays inside the box, and no further than the text needs. The pen
    // stands kPenInset in from the box's left edge and the caret at most as far from its right.
    const double inner = boxWidth_ - 2 * kPenInset;
    auto caretBox = field.getCaretBounds(caretAt);
    double caretX = caretBox->x - text::TextField::kGutter;
    double textW = field.get_textWidth();
    if (caretX - scrollX_ > inner - 1) scrollX_ = caretX - inner + 1;
    if (caretX < scrollX_) scrollX_ = caretX;
    scrollX_ = std::clamp(scrollX_, 0.0, std::max(0.0, textW - inner + 1));

    double left = background->x + kPenInset - text::TextField::kGutter;
    textDisplay->x = left - scrollX_;
    textDisplay->y = background->y + 1;
    // The text shows through the whole inside of the border, not only from its first pen position:
    // ink left of the pen (a negative bearing, the antialiased or hinted column of a small face)
    // falls between the border and the pen, and so does the ink a scrolled text has right of its
    // last advance.
    const double insideLeft = background->x + 1 - textDisplay->x;
    textDisplay->set_clipRect(rt::make<PxRect>(insideLeft, 0, double(boxWidth_ - 2), double(boxHeight_ - 2)));

    caret->x = textDisplay->x + caretBox->x;
    caret->y = textDisplay->y + caretBox->y;
    caret->setGraphicSize(1, std::max(1.0, std::min(caretBox->height, double(boxHeight_ - 2))));
    caret->visible = visible && hasFocus_;

    if (model_.hasSelection() && composition.empty()) {
        double from = field.getCaretBounds(model_.selectionStart())->x;
        double to = field.getCaretBounds(model_.selectionEnd())->x;
        double lo = std::max(from - scrollX_, text::TextField::kGutter);
        double hi = std::min(to - scrollX_, inner + text::TextField::kGutter);
        selectionBox->x = left + lo;
        selectionBox->y = caret->y;
        selectionBox->setGraphicSize(std::max(1.0, hi - lo), caret->scale->y);
        selectionBox->visible = visible && hi > lo;
    } else {
        selectionBox->visible = false;
    }
    if (hasFocus_) placeInputMethod();
}

void PxUIInputText::placeInputMethod() {
    app::Window* window = appWindow();
    if (!window || typingField().get() != this) return;
    rt::Ref<PxCameraList> cams = get_cameras();
    auto* camera = cams && !cams->items.empty() ? dynamic_cast<PxCamera*>(cams->items[0].object()) : nullptr;
    if (!camera) return;
    // The caret's place on its camera, then in the game, then in the window.
    auto p = caret->getScreenPosition(nullptr, camera);
    double zoomShift = camera->zoom - camera->initialZoom;
    double gx = p->x * camera->zoom - zoomShift * camera->width * 0.5 + camera->x;
    double gy = p->y * camera->zoom - zoomShift * camera->height * 0.5 + camera->y;
    double sx = 1, sy = 1, ox = 0, oy = 0;
    if (auto* mode = dynamic_cast<BaseScaleMode*>(PxG::scaleMode.get())) {
        sx = mode->scale->x;
        sy = mode->scale->y;
        ox = mode->offset->x;
        oy = mode->offset->y;
    }
    window->setTextInputRect(rt::toInt(gx * sx + ox), rt::toInt(gy * sy + oy), 1,
                             rt::toInt(boxHeight_ * camera->zoom * sy));
}

bool PxUIInputText::set_visible(bool value) {
    PxUIGroup::set_visible(value);
    refresh();
    return value;
}

void PxUIInputText::destroy() {
    set_hasFocus(false);
    listeners_.reset();
    pending_.clear();
    PxUIGroup::destroy();
    background = nullptr;
    selectionBox = nullptr;
    textDisplay = nullptr;
    caret = nullptr;
    callback = nullptr;
}

RT_REGISTER_CLASS(PxUIInputText, "px.ui.PxUIInputText", PxUIGroup) {
    b.constructor<double, double, int32_t, std::optional<std::string>, int32_t, int32_t, int32_t, bool>(
        {0, 0, 150, rt::Value(), 8, int32_t(0xFF000000), int32_t(0xFFFFFFFF), true});
    b.property("text", &PxUIInputText::get_text, &PxUIInputText::set_text);
    b.property("hasFocus", &PxUIInputText::get_hasFocus, &PxUIInputText::set_hasFocus);
    b.property("caretIndex", &PxUIInputText::get_caretIndex, &PxUIInputText::set_caretIndex);
    b.property("maxLength", &PxUIInputText::get_maxLength, &PxUIInputText::set_maxLength);
    b.field("background", &PxUIInputText::background);
    b.field("textDisplay", &PxUIInputText::textDisplay);
    b.field("caret", &PxUIInputText::caret);
    b.field("params", &PxUIInputText::params);
    b.field("callback", &PxUIInputText::callback);
    b.field("composition", &PxUIInputText::composition);
}

}  // namespace px
