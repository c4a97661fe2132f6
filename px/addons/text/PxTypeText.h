// A text sprite that types its message one character at a time, can blink a cursor, wait and
// erase it again, and calls back at the end of typing and of erasing. It shares its sounds and
// callbacks with the caller; it owns only its phase state.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "px/sound/PxSound.h"
#include "px/text/PxText.h"
#include "runtime/Containers.h"
#include "runtime/Function.h"
#include "runtime/HandedFunction.h"

namespace px {

class PxTypeText : public PxText {
    RT_CLASS(PxTypeText)
public:
    PxTypeText(double x, double y, int32_t width, const std::string& text, int32_t size = 8, bool embeddedFont = true);

    double delay = 0.05;
    double eraseDelay = 0.02;
    bool showCursor = false;
    std::string cursorCharacter = "|";
    double cursorBlinkSpeed = 0.5;
    std::string prefix;
    bool autoErase = false;
    double waitTime = 1.0;
    bool paused = false;
    std::optional<std::vector<rt::Ref<PxSound>>> sounds;
    bool useDefaultSound = false;
    bool finishSounds = false;
    rt::Ref<rt::Array> skipKeys = rt::make<rt::Array>();
    // Kept with the script that handed them over, whose call they are.
    rt::HandedFunction completeCallback;
    rt::HandedFunction eraseCallback;

    std::string _finalText;
    double _timer = 0;
    double _waitTimer = 0;
    int32_t _length = 0;
    bool _typing = false;
    bool _erasing = false;
    bool _waiting = false;
    double _cursorTimer = 0;
    bool _typingVariation = false;
    double _typeVarPercent = 0.5;
    rt::Ref<PxSound> _sound;

    // The one work string every instance assembles its shown text in.
    static std::string helperString;

    void start(std::optional<double> delay = std::nullopt, bool forceRestart = false, bool autoErase = false,
               rt::Ref<rt::Array> skipKeys = nullptr, rt::Ref<rt::Function> callback = nullptr);
    void erase(std::optional<double> eraseDelay = std::nullopt, bool forceRestart = false,
               rt::Ref<rt::Array> skipKeys = nullptr, rt::Ref<rt::Function> callback = nullptr);
    void resetText(const std::string& text);
    void skip();
    void setTypingVariation(double amount = 0.5, bool on = true);
    void insertBreakLines();
    void loadDefaultSound();
    void onComplete();
    void onErased();
    PxText* applyMarkup(const std::string& input, const std::vector<rt::Ref<PxTextFormatMarkerPair>>& rules) override;
    void update(double elapsed) override;

private:
    int32_t finalLength() const;
    void playStepSound();
    void stopSounds();
};

}  // namespace px
