// Note: one arrow of a chart on its way to its lane's receptor: a head note (a tap) or one piece
// of a sustain trail (a hold piece, or the hold end that closes it). It loads its skin, applies its
// note type, shapes sustain pieces to the step length and the scroll speed, and keeps its own hit
// flags from the song clock; the play state moves, judges and removes it.
//
// Ownership: links point back strongly (`prevNote`, `parent`) and forward weakly (`nextNote`,
// `tail`), so a chain of notes never keeps itself alive. A note that is its own previous note
// stores no link and reads itself.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "px/PxSprite.h"
#include "px/group/PxGroup.h"
#include "runtime/Containers.h"
#include "source/play/ColorSwap.h"

namespace game {

class StrumNote;

class Note : public px::PxSprite {
    RT_CLASS(Note)
public:
    // Width of one lane in pixels (receptors and splashes use it too).
    static double swagWidth;
    // The chart editor's grid cell, which its notes are drawn to fill.
    static constexpr int32_t kEditorGridSize = 40;

    Note(double strumTime, int32_t noteData, const rt::Ref<Note>& prevNote = nullptr, bool sustainNote = false,
         bool inEditor = false);

    rt::Ref<rt::Map> extraData;
    double strumTime = 0;
    bool mustPress = false;
    int32_t noteData = 0;
    bool canBeHit = false;
    bool tooLate = false;
    bool wasGoodHit = false;
    bool ignoreNote = false;
    bool hitByOpponent = false;
    bool noteWasHit = false;
    rt::WeakRef<Note> nextNote;
    bool spawned = false;
    std::vector<rt::WeakRef<Note>> tail;
    rt::Ref<Note> parent;
    bool blockHit = false;
    double sustainLength = 0;
    bool isSustainNote = false;
    std::optional<std::string> noteType;
    std::string eventName;
    int32_t eventLength = 0;
    std::string eventVal1;
    std::string eventVal2;
    rt::Ref<ColorSwap> colorSwap;
    bool inEditor = false;
    std::string animSuffix;
    bool gfNote = false;
    double earlyHitMult = 0.5;
    double lateHitMult = 1;
    bool lowPriority = false;
    std::vector<std::string> colArray{"purple", "blue", "green", "red"};
    std::vector<int32_t> pixelInt{0, 1, 2, 3};
    bool noteSplashDisabled = false;
    std::optional<std::string> noteSplashTexture;
    double noteSplashHue = 0;
    double noteSplashSat = 0;
    double noteSplashBrt = 0;
    double offsetX = 0;
    double offsetY = 0;
    double offsetAngle = 0;
    double multAlpha = 1;
    double multSpeed = 1;
    bool copyX = true;
    bool copyY = true;
    bool copyAngle = true;
    bool copyAlpha = true;
    double hitHealth = 0.023;
    double missHealth = 0.0475;
    std::string rating = "unknown";
    double ratingMod = 0;
    bool ratingDisabled = false;
    std::optional<std::string> texture;
    bool noAnimation = false;
    bool noMissAnimation = false;
    bool hitCausesMiss = false;
    double distance = 2000;
    bool hitsoundDisabled = false;
    double lastNoteOffsetXForPixelAutoAdjusting = 0;
    double lastNoteScaleToo = 1;
    double originalHeightForCalcs = 6;

    // The note built just before this one; the note itself when there was none.
    Note* get_prevNote() { return prevNote_ ? prevNote_.get() : this; }
    void set_prevNote(const rt::Ref<Note>& note) { prevNote_ = note.get() == this ? nullptr : note; }

    // The colour name of the note's lane ("purple" ... "red"); empty for a lane without one.
    std::string laneColor() const;
    const std::optional<std::string>& get_noteType() const { return noteType; }
    const std::optional<std::string>& get_texture() const { return texture; }
    double get_multSpeed() const { return multSpeed; }

    void reloadNote(const std::string& prefix = "", const std::string& texture = "", const std::string& suffix = "");
    std::optional<std::string> set_texture(const std::optional<std::string>& value);
    std::optional<std::string> set_noteType(const std::optional<std::string>& value);
    double set_multSpeed(double value);
    void resizeByRatio(double ratio);
    void loadNoteAnims();
    void loadPixelNoteAnims();

    void update(double elapsed) override;

    // The placement the play state's note loop gives a note each frame: from its receptor's
    // position, angle and alpha, its distance along the lane for the song time, the scroll speed
    // and the chart's tempo (for the down-scroll sustain correction).
    void followStrum(const StrumNote& strum, double songPosition, double songSpeed, double chartBpm);
    // Takes a finished note out of play: stopped, hidden, killed, spliced out of `notes` and
    // destroyed (held meanwhile, as the group may hold the last reference).
    void removeFrom(px::PxTypedGroup<Note>& notes);

private:
    // addByPrefix through the positions of the skin's frames found once for all notes.
    void addSkinAnimation(const std::string& name, const std::string& prefix);
    const std::vector<int32_t>& skinPrefixPositions(px::PxFramesCollection& frames, const std::string& prefix);

    // The skin's frames the note built just before this one loaded by `key` ("pixel:" or "atlas:"
    // and the image's name), taken without looking the picture up by path again, when that note
    // still shows them; false otherwise. A hold is tens of thousands of pieces of one skin.
    bool takeSkinOfPrevious(const std::string& key);
    // Notes the frames just loaded by `key` (empty: none loaded).
    void rememberSkin(const std::string& key);

    rt::Ref<Note> prevNote_;
    // What the last skin load gave (shared with the notes that took it from this one).
    std::shared_ptr<const std::string> skinKey_;
    rt::WeakRef<px::PxFramesCollection> skinFrames_;
};

}  // namespace game
