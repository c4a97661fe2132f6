// Typing, waiting and erasing, counted in code points of the message.
#include "px/addons/text/PxTypeText.h"

#include <algorithm>
#include <cmath>

#include "px/PxG.h"
#include "px/addons/text/TypeSound.h"
#include "px/input/keyboard/PxKeyboard.h"
#include "px/math/PxRandom.h"
#include "px/system/frontEnds/SoundFrontEnd.h"
#include "runtime/Bind.h"
#include "runtime/Number.h"
#include "runtime/Text.h"

namespace px {

// Shows a growing or shrinking part of _finalText, with _length as the number of code points
// visible. start and erase pick the phase through the flags; update advances the timer, moves
// _length, rebuilds the shown string and detects the end of a phase. onComplete can lead on to
// waiting or erasing, and onErased ends the cycle. The shared helperString is rebuilt in every
// update before it is read, so nothing in it carries over between instances.
std::string PxTypeText::helperString;

PxTypeText::PxTypeText(double x, double y, int32_t width, const std::string& text, int32_t size, bool embeddedFont)
    : PxText(x, y, width, std::string(), size, embeddedFont), _finalText(text) {}

// Counts code points, not bytes, to match _length and utf8Sub: "né" is 2 here although it takes 3
// bytes.
int32_t PxTypeText::finalLength() const {
    return rt::toInt(double(rt::utf8Length(_finalText)));
}

// Without forceRestart typing goes on from the current _length, for instance after an interrupted
// erase. Omitted arguments keep the earlier delay, skip keys and callback, but autoErase is
// overwritten on each call.
void PxTypeText::start(std::optional<double> newDelay, bool forceRestart, bool newAutoErase,
                       rt::Ref<rt::Array> newSkipKeys, rt::Ref<rt::Function> callback) {
    if (newDelay) delay = *newDelay;
    _typing = true;
    _erasing = false;
    paused = false;
    _waiting = false;
    if (forceRestart) {
        set_text("");
        _length = 0;
    }
    autoErase = newAutoErase;
    if (newSkipKeys) skipKeys = newSkipKeys;
    if (callback) completeCallback = callback;
    insertBreakLines();
    if (useDefaultSound) loadDefaultSound();
}

void PxTypeText::erase(std::optional<double> newEraseDelay, bool forceRestart, rt::Ref<rt::Array> newSkipKeys,
                       rt::Ref<rt::Function> callback) {
    _erasing = true;
    _typing = false;
    paused = false;
    _waiting = false;
    if (newEraseDelay) eraseDelay = *newEraseDelay;
    if (forceRestart) {
        _length = finalLength();
        set_text(_finalText);
    }
    if (newSkipKeys) skipKeys = newSkipKeys;
    // Unlike in start, a null callback replaces the earlier one.
    eraseCallback = callback;
    if (useDefaultSound) loadDefaultSound();
}

void PxTypeText::resetText(const std::string& value) {
    set_text("");
    _finalText = value;
    _typing = _erasing = paused = _waiting = false;
    _length = 0;
}

// Only moves _length. In the typing phase the rest of update then sees the text change and calls
// onComplete.
void PxTypeText::skip() {
    if (_erasing || _waiting) {
        _length = 0;
        _waiting = false;
    } else if (_typing) {
        _length = finalLength();
    }
}

void PxTypeText::setTypingVariation(double amount, bool on) {
    _typingVariation = on;
    _typeVarPercent = std::clamp(amount, 0.0, 1.0);
}

// Walks the spaces from last to first and turns one into a line break when that leaves the number
// of lines unchanged, meaning the field already wrapped there. If two of the three words in "aaa
// bbb ccc" fit on a line, the last space becomes a break (still 2 lines) and the first stays (it
// would make 3). One byte replaces one byte, so the message length and the positions still to be
// visited stay valid. The shown text serves for measuring and is restored at the end.
void PxTypeText::insertBreakLines() {
    std::string saved = text;
    // Pre-break at every space where the field wraps, so a word never starts on one line and
    // jumps to the next while it is typed.
    size_t last = _finalText.size();
    for (;;) {
        size_t at = last == 0 ? std::string::npos : _finalText.rfind(' ', last - 1);
        if (at == std::string::npos || at == 0) break;
        last = at;
        set_text(prefix + _finalText);
        int before = textField->get_numLines();
        std::string candidate = _finalText.substr(0, last) + "\n" + _finalText.substr(last + 1);
        set_text(prefix + candidate);
        if (textField->get_numLines() == before) _finalText = candidate;
    }
    set_text(saved);
}

void PxTypeText::loadDefaultSound() {
    if (auto* front = dynamic_cast<SoundFrontEnd*>(PxG::sound.get()))
        _sound = front->load(rt::Value(rt::Ref<rt::Object>(rt::make<TypeSound>())));
}

void PxTypeText::stopSounds() {
    if (useDefaultSound) {
        if (_sound) _sound->stop();
    } else if (sounds) {
        for (auto& s : *sounds)
            if (s) s->stop();
    }
}

void PxTypeText::onComplete() {
    _timer = 0;
    _typing = false;
    stopSounds();
    // Runs before autoErase and waitTime are read, so the callback can still change what follows.
    if (completeCallback) completeCallback.tryCall({});
    if (autoErase) {
        if (waitTime <= 0) {
            _erasing = true;
        } else {
            _waitTimer = waitTime;
            _waiting = true;
        }
    }
}

void PxTypeText::onErased() {
    _timer = 0;
    _erasing = false;
    if (eraseCallback) eraseCallback.tryCall({});
}

PxText* PxTypeText::applyMarkup(const std::string& input, const std::vector<rt::Ref<PxTextFormatMarkerPair>>& rules) {
    PxText::applyMarkup(input, rules);
    resetText(text);
    return this;
}

// Plays once per step, even when a slow frame reveals several characters. Without finishSounds the
// sounds still playing are cut off first.
void PxTypeText::playStepSound() {
    if (sounds && !sounds->empty() && !useDefaultSound) {
        if (!finishSounds)
            for (auto& s : *sounds)
                if (s) s->stop();
        rt::Ref<PxSound> pick = PxG::random ? PxG::random->getObject(*sounds) : sounds->front();
        if (pick) pick->play(!finishSounds, 0);
    } else if (useDefaultSound && _sound) {
        _sound->play(!finishSounds, 0);
    }
}

void PxTypeText::update(double elapsed) {
    if (skipKeys && skipKeys->length() > 0 && PxG::keys && PxG::keys->anyJustPressed(skipKeys.get())) skip();

    bool counting = !paused;
    if (_waiting) {
        counting = false;
        if (!paused) {
            _waitTimer -= elapsed;
            if (_waitTimer <= 0) {
                _waiting = false;
                _erasing = true;
                // The update that ends the wait also counts its elapsed time towards the first
                // erasing step.
                counting = true;
            }
        }
    }
    if (counting) {
        int32_t length = _length;
        // The timer stands still once nothing is left to type or erase.
        if (length < finalLength() && _typing) _timer += elapsed;
        if (length > 0 && _erasing) _timer += elapsed;
    }

    if (_typing || _erasing) {
        bool typed = _typing && _timer >= delay;
        bool erased = _erasing && _timer >= eraseDelay;
        // Long frames catch up: with a delay of 0.05 and 0.12 on the timer, 2 characters appear
        // and the fmod below keeps 0.02 for the next step.
        if (typed) _length = std::min(finalLength(), _length + rt::toInt(std::trunc(_timer / delay)));
        if (erased) _length = std::max(0, _length - rt::toInt(std::trunc(_timer / eraseDelay)));
        if (typed || erased) {
            double d = _typing ? delay : eraseDelay;
            if (_typingVariation) {
                // The timer restarts at a random point around zero instead of keeping the
                // remainder. With a delay of 0.05 and 0.5 variation the spread is 0.0125, so the
                // next character takes between 0.0375 and 0.0625.
                double spread = d * _typeVarPercent * 0.5;
                _timer = PxG::random ? PxG::random->float_(-spread, spread) : 0.0;
            } else {
                _timer = std::fmod(_timer, d);
            }
            playStepSound();
        }
    }

    // The prefix lies outside _length, so it is shown whole and is neither typed nor erased.
    helperString = prefix + rt::utf8Sub(_finalText, 0, _length);
    if (showCursor) {
        _cursorTimer += elapsed;
        std::string whole = prefix + _finalText;
        bool beforeBreak = rt::utf8CodeAt(whole, rt::utf8Length(helperString)) == '\n';
        // The cursor is hidden for the first half of each blink period and shown for the second.
        // It is left out before a line break, where it could wrap onto the next line.
        if (!beforeBreak && _cursorTimer > cursorBlinkSpeed * 0.5) helperString += rt::utf8Sub(cursorCharacter, 0, 1);
        if (_cursorTimer > cursorBlinkSpeed) _cursorTimer = 0;
    }

    // An empty message shows nothing new, so the text never changes: it completes here at once.
    bool emptyMessage = _finalText.empty() && _typing && !_waiting && !_erasing;
    if (helperString != text || emptyMessage) {
        if (helperString != text) set_text(helperString);
        // onComplete and onErased clear their own phase flag, so later text changes from the
        // blinking cursor don't call them again. The order matters: an empty message with
        // autoErase and no wait time completes here and is erased by the next line in the same
        // update.
        if (_length >= finalLength() && _typing && !_waiting && !_erasing) onComplete();
        if (_length == 0 && _erasing && !_typing && !_waiting) onErased();
    }
    PxText::update(elapsed);
}

RT_REGISTER_CLASS(PxTypeText, "px.addons.text.PxTypeText", PxText) {
    b.constructor<double, double, int32_t, std::string, int32_t, bool>({rt::Value(8), rt::Value(true)});
    b.field("delay", &PxTypeText::delay).field("eraseDelay", &PxTypeText::eraseDelay);
    b.field("showCursor", &PxTypeText::showCursor).field("cursorCharacter", &PxTypeText::cursorCharacter);
    b.field("cursorBlinkSpeed", &PxTypeText::cursorBlinkSpeed).field("prefix", &PxTypeText::prefix);
    b.field("autoErase", &PxTypeText::autoErase).field("waitTime", &PxTypeText::waitTime);
    b.field("paused", &PxTypeText::paused).field("sounds", &PxTypeText::sounds);
    b.field("useDefaultSound", &PxTypeText::useDefaultSound).field("finishSounds", &PxTypeText::finishSounds);
    b.field("skipKeys", &PxTypeText::skipKeys).field("completeCallback", &PxTypeText::completeCallback);
    b.field("eraseCallback", &PxTypeText::eraseCallback).field("_finalText", &PxTypeText::_finalText);
    b.field("_timer", &PxTypeText::_timer).field("_waitTimer", &PxTypeText::_waitTimer);
    b.field("_length", &PxTypeText::_length).field("_typing", &PxTypeText::_typing);
    b.field("_erasing", &PxTypeText::_erasing).field("_waiting", &PxTypeText::_waiting);
    b.field("_cursorTimer", &PxTypeText::_cursorTimer).field("_typingVariation", &PxTypeText::_typingVariation);
    b.field("_typeVarPercent", &PxTypeText::_typeVarPercent).field("_sound", &PxTypeText::_sound);
    b.staticField("helperString", &PxTypeText::helperString);
    // Default arguments are not part of a member pointer, so the ones from the declaration are
    // repeated here; change both together.
    b.method("start", &PxTypeText::start, {rt::Value(), rt::Value(false), rt::Value(false), rt::Value(), rt::Value()});
    b.method("erase", &PxTypeText::erase, {rt::Value(), rt::Value(false), rt::Value(), rt::Value()});
    b.method("resetText", &PxTypeText::resetText);
    b.method("skip", &PxTypeText::skip);
    b.method("setTypingVariation", &PxTypeText::setTypingVariation, {rt::Value(0.5), rt::Value(true)});
    b.method("insertBreakLines", &PxTypeText::insertBreakLines);
    b.method("loadDefaultSound", &PxTypeText::loadDefaultSound);
    b.method("onComplete", &PxTypeText::onComplete);
    b.method("onErased", &PxTypeText::onErased);
    b.method("update", &PxTypeText::update);
}

}  // namespace px
