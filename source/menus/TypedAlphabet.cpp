// Typed text: hiding, typing letter by letter with its sound, and finishing at once.
#include "source/menus/TypedAlphabet.h"

#include <algorithm>

#include "px/system/frontEnds/SoundFrontEnd.h"
#include "runtime/Bind.h"
#include "source/data/Paths.h"

namespace game {

// Reveals a text letter by letter by switching on letters that the base class has already built.
// Setting a text hides them all again; update() then gathers time and shows the next letter
// whenever `delay` has passed. `_curLetter` is the last letter shown, -1 for none. Both the last
// letter and finishText() end in finish(), which calls `onFinish`.
TypedAlphabet::TypedAlphabet(double x, double y, const std::string& value, double typingDelay, bool isBold)
    : Alphabet(x, y, value, isBold) {
    // The base built the letters before this class's setter could run: hide them now.
    resetDialogue();
    delay = typingDelay;
}

const std::string& TypedAlphabet::set_text(const std::string& value) {
    // The base call comes first, since the reset must hide the letters of the new text.
    Alphabet::set_text(value);
    resetDialogue();
    return text;
}

void TypedAlphabet::resetDialogue() {
    _curLetter = -1;
    finishedText = false;
    _timeToUpdate = 0;
    for (auto& letter : letters) letter->set_visible(false);
}

void TypedAlphabet::showCharacterUpTo(int32_t upTo) {
    // Clamped at both ends, so -1 or a position past the text is harmless.
    const int32_t last = std::min(upTo, int32_t(letters.size()) - 1);
    for (int32_t i = std::max(0, _curLetter); i <= last; ++i) letters[size_t(i)]->set_visible(true);
}

void TypedAlphabet::playTypingSound() {
    if (sound.empty()) return;
    if (auto* front = px::SoundFrontEnd::get()) front->play(rt::Value(Paths::sound(sound)), volume);
}

void TypedAlphabet::finish() {
    // Set before the callback, so a callback that sets a new text can clear it again.
    finishedText = true;
    if (onFinish) onFinish();
    _timeToUpdate = 0;
}

void TypedAlphabet::update(double elapsed) {
    if (!finishedText) {
        _timeToUpdate += elapsed;
        if (_timeToUpdate >= delay) {
            bool played = false;
            while (true) {
                showCharacterUpTo(_curLetter + 1);
                // At delays up to 0.025 only even positions sound; the first letter, with -1 here,
                // stays silent.
                if (!played && (delay > 0.025 || _curLetter % 2 == 0)) playTypingSound();
                played = true;
                ++_curLetter;
                // An empty text passes this test at once and finishes.
                if (_curLetter >= int32_t(letters.size()) - 1) {
                    finish();
                    break;
                }
                _timeToUpdate = 0;
                // A delay of 0 loops on and shows everything in one frame, with at most one sound.
                if (delay > 0) break;
            }
        }
    }
    Alphabet::update(elapsed);
}

void TypedAlphabet::finishText() {
    if (finishedText) return;
    showCharacterUpTo(int32_t(letters.size()) - 1);
    playTypingSound();
    finish();
}

RT_REGISTER_CLASS(TypedAlphabet, "TypedAlphabet", Alphabet) {
    b.constructor<double, double, std::string, double, bool>({rt::Value(""), rt::Value(0.05), rt::Value(false)});
    b.field("onFinish", &TypedAlphabet::onFinish);
    b.field("finishedText", &TypedAlphabet::finishedText);
    b.field("delay", &TypedAlphabet::delay);
    b.field("sound", &TypedAlphabet::sound);
    b.field("volume", &TypedAlphabet::volume);
    b.field("_curLetter", &TypedAlphabet::_curLetter);
    b.field("_timeToUpdate", &TypedAlphabet::_timeToUpdate);
    b.method("resetDialogue", &TypedAlphabet::resetDialogue);
    b.method("showCharacterUpTo", &TypedAlphabet::showCharacterUpTo);
    b.method("finishText", &TypedAlphabet::finishText);
}

}  // namespace game
