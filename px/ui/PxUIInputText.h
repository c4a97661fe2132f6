// PxUIInputText: the widget kit's one-line text input. A box with the text, a caret and a
// selection; the edit model (PxUITextEditModel) holds text, caret and selection, this widget
// feeds it the stage's keys, typed text and input-method compositions while it has the focus,
// places the caret by mouse and scrolls the text sideways so the caret stays in the box.
//
// Every edit by the user that changes the text sends one kit event "change_input_text" (data:
// the new text); writing `text`, `caretIndex` or `hasFocus` from code sends nothing. Enter and
// Escape change neither the text nor the focus: the screens decide what they mean. While it has
// the focus the widget is the UI state's focus (PxUI::forceFocus) and the window's text input is
// on, with the input method's rectangle at the caret. Owns its box, text, caret and selection.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "px/input/PxStageListeners.h"
#include "px/ui/PxUIGroup.h"
#include "px/ui/PxUIText.h"
#include "px/ui/PxUITextEditModel.h"
#include "runtime/Containers.h"

namespace px {

class PxCamera;

class PxUIInputText : public PxUIGroup {
    RT_CLASS(PxUIInputText)
public:
    static constexpr const char* CHANGE_EVENT = "change_input_text";
    // Seconds the caret is shown, then hidden, while the field has the focus.
    static constexpr double CARET_BLINK = 0.5;

    explicit PxUIInputText(double x = 0, double y = 0, int32_t width = 150,
                           const std::optional<std::string>& text = std::nullopt, int32_t size = 8,
                           int32_t textColor = int32_t(0xFF000000), int32_t backgroundColor = int32_t(0xFFFFFFFF),
                           bool embeddedFont = true);
    ~PxUIInputText() override;

    rt::Ref<PxSprite> background;
    rt::Ref<PxSprite> selectionBox;
    // Shows the text with a composition in progress at the caret, scrolled and clipped to the box.
    rt::Ref<PxUIText> textDisplay;
    rt::Ref<PxSprite> caret;
    rt::Ref<rt::Array> params;
    // Runs with the new text after each edit by the user that changed it, before the event.
    std::function<void(const std::string&)> callback;
    // The input method's composition not yet committed (shown, not part of `text`).
    std::string composition;

    // ---- from code: none of these sends an event
    const std::string& get_text() const { return model_.text(); }
    // Replaces the text; the caret and the selection are clamped into it.
    std::string set_text(const std::string& value);
    bool get_hasFocus() const { return hasFocus_; }
    bool set_hasFocus(bool value);
    int32_t get_caretIndex() const { return model_.caret(); }
    // Clamped to 0..length; collapses the selection.
    int32_t set_caretIndex(int32_t value);
    int32_t get_maxLength() const { return model_.maxLength; }
    int32_t set_maxLength(int32_t value);
    const PxUITextEditModel& model() const { return model_; }
    // Field width and height of the box.
    int32_t boxWidth() const { return boxWidth_; }
    int32_t boxHeight() const { return boxHeight_; }
    // How far the text is scrolled to the left, in pixels.
    double scrollX() const { return scrollX_; }

    // The input text that has the window's text input, or null.
    static PxUIInputText* typing();

    void update(double elapsed) override;
    bool set_visible(bool value) override;
    void destroy() override;

private:
    void listen();
    // What the stage delivered, copied: the event objects belong to their dispatcher.
    struct Input {
        enum Kind { KEY, TEXT, COMPOSITION } kind;
        int32_t keyCode = 0;
        bool ctrl = false, shift = false;
        std::string text;
    };
    void handle(const Input& in);
    // Applies an edit; a change refreshes and reports it.
    void edited(bool changed);
    void refresh();
    void placeInputMethod();
    void updateMouse();
    // The caret index under the mouse on `camera`, or -1 when the mouse is not over the box.
    int32_t caretUnderMouse(PxCamera* camera, bool mustBeInside);

    PxUITextEditModel model_;
    bool hasFocus_ = false;
    bool dragging_ = false;
    int32_t boxWidth_ = 0, boxHeight_ = 0;
    double scrollX_ = 0;
    double blink_ = 0;
    int32_t textColor_ = 0;
    std::unique_ptr<PxStageListeners> listeners_;
    std::deque<Input> pending_;
};

}  // namespace px
