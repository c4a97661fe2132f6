// TypedAlphabet: sprite-font text that types itself. Every new text starts with all letters hidden;
// they show one after another, `delay` seconds apart, with a short typing sound, until the whole
// text shows and `onFinish` is called. `finishText` shows the rest at once. The speech-bubble
// dialogue box writes its lines with it.
#pragma once

#include <functional>
#include <string>

#include "source/menus/Alphabet.h"

namespace game {

class TypedAlphabet : public Alphabet {
    RT_CLASS(TypedAlphabet)
public:
    TypedAlphabet(double x, double y, const std::string& text = "", double delay = 0.05, bool bold = false);

    std::function<void()> onFinish;
    bool finishedText = false;
    double delay = 0.05;
    // Sound key of the typing sound; the empty text turns it off.
    std::string sound = "dialogue";
    double volume = 1;
    int32_t _curLetter = -1;
    double _timeToUpdate = 0;

    const std::string& set_text(const std::string& value) override;
    void resetDialogue();
    void showCharacterUpTo(int32_t upTo);
    void finishText();
    void update(double elapsed) override;

private:
    void playTypingSound();
    void finish();
};

}  // namespace game
