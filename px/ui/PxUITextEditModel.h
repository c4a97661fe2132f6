// PxUITextEditModel: the text, caret and selection of an input text, without any drawing or
// input: inserting, deleting, moving and selecting, and the clipboard's cut and paste halves.
// Indices count code points; the caret and the selection's anchor always lie in 0..length.
// A one-line model drops line breaks (and other control characters) from whatever is inserted.
// Plain value; owns its text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace px {

class PxUITextEditModel {
public:
    explicit PxUITextEditModel(bool multiline = false) : multiline_(multiline) {}

    bool multiline() const { return multiline_; }
    // Longest text an edit may make, in code points (0: no limit). A text set from code is kept whole.
    int32_t maxLength = 0;

    const std::string& text() const { return text_; }
    int32_t length() const { return int32_t(cps_.size()); }
    // From code: replaces the text and clamps the caret and the anchor into it.
    void setText(const std::string& text);

    int32_t caret() const { return caret_; }
    int32_t anchor() const { return anchor_; }
    // Moves the caret (clamped); with `extend` the anchor stays, else the selection collapses.
    void setCaret(int32_t index, bool extend = false);
    void selectAll();
    bool hasSelection() const { return caret_ != anchor_; }
    int32_t selectionStart() const { return caret_ < anchor_ ? caret_ : anchor_; }
    int32_t selectionEnd() const { return caret_ < anchor_ ? anchor_ : caret_; }
    std::string selectedText() const;

    // Each edit returns whether the text changed.
    // Replaces the selection (or inserts at the caret) with `typed`, filtered as the model allows.
    bool insert(const std::string& typed);
    // Deletes the selection, else the code point before (backspace) or after (deleteForward) the caret.
    bool backspace();
    bool deleteForward();
    // Deletes the selection and hands it out (the caller puts it on the clipboard).
    bool cut(std::string& taken);

    void moveLeft(bool extend);
    void moveRight(bool extend);
    void home(bool extend) { setCaret(0, extend); }
    void end(bool extend) { setCaret(length(), extend); }

private:
    bool eraseSelection();
    void sync();

    bool multiline_;
    std::vector<uint32_t> cps_;
    std::string text_;
    int32_t caret_ = 0;
    int32_t anchor_ = 0;
};

}  // namespace px
