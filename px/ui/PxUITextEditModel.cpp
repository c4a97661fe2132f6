// PxUITextEditModel: edits on code points.
#include "px/ui/PxUITextEditModel.h"

#include <algorithm>

#include "runtime/Text.h"

namespace px {

namespace {
// Edits the text as a list of code points, so that no index can split a UTF-8 sequence, and
// re-encodes it into text_ through sync once an edit is done. Insert, the two deletes and cut
// share eraseSelection, which leaves the caret and the anchor together where the selection began.
// Positions set from outside pass through this clamp, so both ends stay within the text.
int32_t clampIndex(int32_t i, int32_t length) {
    return std::clamp(i, int32_t(0), length);
}
}  // namespace

void PxUITextEditModel::sync() {
    text_ = rt::utf8Encode(cps_);
}

void PxUITextEditModel::setText(const std::string& text) {
    cps_ = rt::utf8Decode(text);
    sync();
    // Each end is clamped by itself, so part of a selection can survive: anchor 2 and caret 5
    // become 2 and 3 when the new text has three code points.
    caret_ = clampIndex(caret_, length());
    anchor_ = clampIndex(anchor_, length());
}

void PxUITextEditModel::setCaret(int32_t index, bool extend) {
    caret_ = clampIndex(index, length());
    if (!extend) anchor_ = caret_;
}

void PxUITextEditModel::selectAll() {
    anchor_ = 0;
    caret_ = length();
}

std::string PxUITextEditModel::selectedText() const {
    return rt::utf8Encode(std::vector<uint32_t>(cps_.begin() + selectionStart(), cps_.begin() + selectionEnd()));
}

// Leaves text_ stale: the caller has to call sync. The start is saved first because it is computed
// from the caret and the anchor, which change here.
bool PxUITextEditModel::eraseSelection() {
    if (!hasSelection()) return false;
    int32_t from = selectionStart();
    cps_.erase(cps_.begin() + from, cps_.begin() + selectionEnd());
    caret_ = anchor_ = from;
    return true;
}

bool PxUITextEditModel::insert(const std::string& typed) {
    std::vector<uint32_t> add;
    std::vector<uint32_t> in = rt::utf8Decode(typed);
    for (size_t i = 0; i < in.size(); ++i) {
        uint32_t c = in[i];
        if (c == '\r') {
            // A CR LF pair is one break; a lone CR counts as one too.
            if (i + 1 < in.size() && in[i + 1] == '\n') continue;
            c = '\n';
        }
        if (c == '\n') {
            if (multiline_) add.push_back(c);
            continue;
        }
        if (c == '\t') {
            add.push_back(c);
            continue;
        }
        if (c < 0x20 || c == 0x7F) continue;
        add.push_back(c);
    }
    int32_t afterErase = length() - (selectionEnd() - selectionStart());
    if (maxLength > 0) {
        // Room is counted as if the selection were already gone: with a limit of 10, a full text
        // and 3 selected, 10 - 7 leaves room for 3 code points of a longer paste.
        int32_t room = std::max(int32_t(0), maxLength - afterErase);
        if (int32_t(add.size()) > room) add.resize(size_t(room));
    }
    if (add.empty()) {
        // Nothing to put in: a selection is still replaced by nothing only when something was typed.
        if (typed.empty() || !eraseSelection()) return false;
        sync();
        return true;
    }
    // This also moves the caret to the selection's start, where the new code points then go in.
    eraseSelection();
    cps_.insert(cps_.begin() + caret_, add.begin(), add.end());
    caret_ += int32_t(add.size());
    anchor_ = caret_;
    sync();
    return true;
}

bool PxUITextEditModel::backspace() {
    if (!eraseSelection()) {
        if (caret_ == 0) return false;
        cps_.erase(cps_.begin() + caret_ - 1);
        anchor_ = --caret_;
    }
    sync();
    return true;
}

bool PxUITextEditModel::deleteForward() {
    if (!eraseSelection()) {
        if (caret_ >= length()) return false;
        cps_.erase(cps_.begin() + caret_);
        anchor_ = caret_;
    }
    sync();
    return true;
}

bool PxUITextEditModel::cut(std::string& taken) {
    // Overwritten even when nothing is selected; the caller then gets an empty string and false.
    taken = selectedText();
    if (!eraseSelection()) return false;
    sync();
    return true;
}

void PxUITextEditModel::moveLeft(bool extend) {
    // Without extend, a selection collapses to its start.
    if (!extend && hasSelection())
        setCaret(selectionStart());
    else
        setCaret(caret_ - 1, extend);
}

void PxUITextEditModel::moveRight(bool extend) {
    if (!extend && hasSelection())
        setCaret(selectionEnd());
    else
        setCaret(caret_ + 1, extend);
}

}  // namespace px
