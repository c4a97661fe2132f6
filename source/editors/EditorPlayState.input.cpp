// EditorPlayState: the player's side of the test play. Key presses and releases become lanes, a
// press hits the earliest hittable note of its lane (and its stacked twins), a hit is judged by
// its timing against fractions of the safe zone, and the judgement and combo digits fall and
// fade. Receptors light up on hits, splashes mark the best hits.
#include <algorithm>
#include <cmath>

#include "px/PxG.h"
#include "px/input/keyboard/PxKeyboard.h"
#include "px/math/PxRandom.h"
#include "px/tweens/misc/VarTween.h"
#include "runtime/Path.h"
#include "source/data/ClientPrefs.h"
#include "source/data/Paths.h"
#include "source/data/PlayerSettings.h"
#include "source/editors/EditorPlayState.h"
#include "source/play/Conductor.h"
#include "source/play/PlayState.internal.h"
#include "source/play/PlayStateAccess.h"

namespace game {

using playstate::chartField;
using playstate::music;

namespace {

// Indexed by lane, so the order must match noteData 0 to 3 and the lanes of keysArray. keyShit
// appends "_P" and "_R" to these names for the press and release controls.
const char* const kNoteActions[] = {"NOTE_LEFT", "NOTE_DOWN", "NOTE_UP", "NOTE_RIGHT"};

// Gives "" when no animation is current or it has no name, so a comparison with "confirm" is then
// simply false.
std::string currentAnim(const px::PxSprite& sprite) {
    return sprite.animation->get_curAnim() ? sprite.animation->get_name().value_or("") : "";
}

// Gives null for a missing group, an index outside its slots or an empty slot, so callers test the
// result instead of checking the lane first.
StrumNote* strumAt(px::PxTypedGroup<StrumNote>* group, int32_t index) {
    return group && index >= 0 && index < group->slotCount() ? group->member(index) : nullptr;
}

// Entries 0 and 1 shift the judgement in x and y, 2 and 3 the combo digits. An entry that is not
// there counts as 0.
int32_t comboOffset(int32_t i) {
    const rt::Array* offsets = ClientPrefs::comboOffset.get();
    return offsets && i < offsets->length() ? offsets->get(i).asInt() : 0;
}

// The sprite is returned even when the image is not found, so callers can place it without a null
// test.
rt::Ref<px::PxSprite> imageSprite(const std::string& key) {
    auto sprite = rt::make<px::PxSprite>();
    if (auto graphic = Paths::image(key)) sprite->loadGraphic(rt::Value(graphic));
    return sprite;
}

// Fades a pop-up out after `delay` seconds and lets `done` take it away.
void fadeOut(px::PxSprite* sprite, double delay, std::function<void(px::PxTween&)> done) {
    px::TweenOptions options;
    options.startDelay = delay;
    options.onComplete = px::PxTween::callback(std::move(done));
    px::PxTween::tween(rt::Value(sprite), rt::Value(rt::newRecord({{"alpha", rt::Value(0)}})), 0.2, options);
}

}  // namespace

// ================================================================================================
// keys
// ================================================================================================

int32_t EditorPlayState::getKeyFromEvent(int32_t key) const {
    // -1 stands for "no key": keyShit passes it for a lane without bindings, and both key handlers
    // ignore the -1 lane that comes back.
    if (key == -1) return -1;
    // A key bound to two lanes counts for the lower one only.
    for (size_t lane = 0; lane < keysArray.size(); ++lane)
        for (int32_t k : keysArray[lane])
            if (k == key) return int32_t(lane);
    return -1;
}

void EditorPlayState::onKeyPress(int32_t keyCode) {
    const int32_t lane = getKeyFromEvent(keyCode);
    if (lane < 0) return;
    // The keyboard must report the key as newly pressed, so a repeated event for a held key does
    // nothing. In controller mode keyShit calls this with a bound key that nobody pressed on the
    // keyboard, so the test is skipped.
    if (!ClientPrefs::controllerMode &&
        !(px::PxG::keys && px::PxG::keys->checkStatus(keyCode, px::InputState::JUST_PRESSED)))
        return;
    if (generatedMusic && notes) {
        // The song position is set to the music's own time while the press is handled, because
        // popUpScore measures the timing against it. The old value must be put back afterwards so
        // the rest of the frame keeps its clock.
        const double lastTime = Conductor::songPosition;
        if (px::PxSound* m = music()) Conductor::songPosition = m->get_time();
        bool canMiss = !ClientPrefs::ghostTapping;
        // The notes are gathered first and hit after the walk, since goodNoteHit calls removeNote.
        // The references keep them alive meanwhile.
        std::vector<rt::Ref<Note>> candidates;
        notes->forEachAlive([&](px::PxBasic* b) {
            auto* n = static_cast<Note*>(b);
            if (!n->canBeHit || !n->mustPress || n->tooLate || n->wasGoodHit || n->isSustainNote) return;
            canMiss = true;
            if (n->noteData == lane) candidates.push_back(n);
        });
        std::stable_sort(candidates.begin(), candidates.end(),
                         [](const rt::Ref<Note>& a, const rt::Ref<Note>& b) { return sortHitNotes(*a, *b) < 0; });
        if (!candidates.empty()) {
            std::vector<double> hitTimes;
            for (const auto& n : candidates) {
                // The first note passes because the list is still empty; later ones must lie less
                // than 1 ms from every note already hit. With times 1000, 1000 and 1150, the first
                // two are hit and the third waits for another press.
                const bool stacked = std::all_of(hitTimes.begin(), hitTimes.end(),
                                                 [&](double t) { return std::abs(t - n->strumTime) < 1; });
                if (!stacked) break;
                hitTimes.push_back(n->strumTime);
                goodNoteHit(n.get());
            }
        } else if (canMiss && ClientPrefs::ghostTapping) {
            noteMiss();
        }
        Conductor::songPosition = lastTime;
    }
    StrumNote* strum = strumAt(playerStrums.get(), lane);
    // A hit above has just started "confirm" on this receptor, and "pressed" must not replace it.
    if (strum && currentAnim(*strum) != "confirm") {
        strum->playAnim("pressed");
        strum->resetAnim = 0;
    }
}

// The receptor goes back to "static" whatever it was playing, "confirm" included.
void EditorPlayState::onKeyRelease(int32_t keyCode) {
    const int32_t lane = getKeyFromEvent(keyCode);
    if (StrumNote* strum = lane >= 0 ? strumAt(playerStrums.get(), lane) : nullptr) {
        strum->playAnim("static");
        strum->resetAnim = 0;
    }
}

bool EditorPlayState::controlHeld(const std::string& name) const {
    PlayerSettings* player = PlayerSettings::player1.get();
    if (!player || !player->controls) return false;
    // The control is looked up by name at run time; a field that is not a boolean counts as not
    // held.
    const rt::Value v = rt::getField(rt::Value(player->controls.get()), name, rt::NullMode::Lenient);
    return v.isBool() && v.asBool();
}

// Order matters: presses first, then held sustain pieces, then releases, so a receptor let go in
// this frame ends on "static" even if a piece has just lit it.
void EditorPlayState::keyShit() {
    bool held[4];
    for (int32_t i = 0; i < 4; ++i) held[i] = controlHeld(kNoteActions[i]);
    // Turns a lane back into a key code, because the key handlers take keys, not lanes.
    auto firstKey = [this](int32_t lane) {
        return size_t(lane) < keysArray.size() && !keysArray[lane].empty() ? keysArray[lane][0] : -1;
    };
    if (ClientPrefs::controllerMode)
        for (int32_t i = 0; i < 4; ++i)
            if (controlHeld(std::string(kNoteActions[i]) + "_P")) onKeyPress(firstKey(i));
    if (generatedMusic && notes) {
        std::vector<rt::Ref<Note>> pieces;
        notes->forEachAlive([&](px::PxBasic* b) {
            auto* n = static_cast<Note*>(b);
            const bool laneHeld = n->noteData >= 0 && n->noteData < 4 && held[n->noteData];
            // Sustain pieces need only a held lane, not a new press. goodNoteHit sets wasGoodHit,
            // so a piece is not taken again on the next frame.
            if (n->isSustainNote && laneHeld && n->canBeHit && n->mustPress && !n->tooLate && !n->wasGoodHit)
                pieces.push_back(n);
        });
        for (auto& n : pieces) goodNoteHit(n.get());
    }
    if (ClientPrefs::controllerMode)
        for (int32_t i = 0; i < 4; ++i)
            if (controlHeld(std::string(kNoteActions[i]) + "_R")) onKeyRelease(firstKey(i));
}

// ================================================================================================
// hits and misses
// ================================================================================================

int32_t EditorPlayState::sortHitNotes(const Note& a, const Note& b) {
    // Low-priority notes go last whatever their time: a normal note at 1100 comes before a
    // low-priority one at 1000. Only notes of equal priority are compared by time.
    if (a.lowPriority && !b.lowPriority) return 1;
    if (b.lowPriority && !a.lowPriority) return -1;
    return sortByShit(a, b);
}

int32_t EditorPlayState::sortByShit(const Note& a, const Note& b) {
    return a.strumTime < b.strumTime ? -1 : a.strumTime > b.strumTime ? 1 : 0;
}

void EditorPlayState::goodNoteHit(Note* note) {
    if (!note || note->wasGoodHit) return;
    // Keeps the note alive to the end of this method, even if removeNote drops the last other
    // reference.
    rt::Ref<Note> keep(note);
    if (note->noteType == std::optional<std::string>("Hurt Note")) {
        // noteMiss resets the combo, plays the miss sound and mutes the voices; the decrement then
        // takes its miss back, so a hurt note changes neither songMisses nor songHits.
        noteMiss();
        --songMisses;
        if (!note->isSustainNote && !note->noteSplashDisabled) spawnNoteSplashOnNote(note);
        note->wasGoodHit = true;
        vocals->set_volume(0);
        if (!note->isSustainNote) removeNote(note);
        return;
    }
    if (!note->isSustainNote) {
        // The combo rises before the pop-up so that the digits show the new value; the cap keeps
        // it to four digits. Sustain pieces skip all this and stay in the group.
        combo = std::min(combo + 1, 9999);
        popUpScore(note);
        ++songHits;
    }
    // A negative lane is folded to its positive twin, so -2 lights receptor 2.
    const int32_t id = note->noteData < 0 ? -note->noteData : note->noteData;
    playerStrums->forEach([id](px::PxBasic* b) {
        auto* strum = static_cast<StrumNote*>(b);
        if (strum->ID == id) strum->playAnim("confirm", true);
    });
    note->wasGoodHit = true;
    vocals->set_volume(1);
    if (!note->isSustainNote) removeNote(note);
}

void EditorPlayState::noteMiss() {
    combo = 0;
    ++songMisses;
    px::PxRandom& random = *px::PxG::random;
    const std::string sound = "missnote" + std::to_string(random.int_(1, 3));
    playstate::playSound(sound, random.float_(0.1, 0.2));
    // The voices stay muted until a later good hit sets the volume back to 1.
    vocals->set_volume(0);
}

// ================================================================================================
// judgement pop-ups
// ================================================================================================

std::string EditorPlayState::judge(double diff) {
    // A difference exactly on a limit earns the better rating. With a zone of 160 ms, up to 40 is
    // "sick", up to 80 "good", up to 120 "bad", and anything above is "shit".
    const double zone = Conductor::safeZoneOffset;
    if (diff > zone * 0.75) return "shit";
    if (diff > zone * 0.5) return "bad";
    if (diff > zone * 0.25) return "good";
    return "sick";
}

void EditorPlayState::popUpScore(Note* note) {
    // A note at 1000 hit at 1030 with a rating offset of 10 gives |1000 - 1030 + 10| = 20 ms;
    // early and late hits count alike.
    const double diff = std::abs(note->strumTime - Conductor::songPosition + ClientPrefs::ratingOffset);
    vocals->set_volume(1);
    const std::string rating = judge(diff);
    if (rating == "sick" && !note->noteSplashDisabled) spawnNoteSplashOnNote(note);

    const bool pixel = PlayStateAccess::isPixelStage;
    const std::string prefix = pixel ? "pixelUI/" : "", suffix = pixel ? "-pixel" : "";
    const double H = px::PxG::height;
    px::PxRandom& random = *px::PxG::random;

    rt::Ref<px::PxSprite> judgement = imageSprite(prefix + rating + suffix);
    judgement->set_x(COMBO_X - 40 + comboOffset(0));
    // Centred by the height of the unscaled image, as the resize comes later. The offset is
    // subtracted, so a positive one moves the pop-up up.
    judgement->set_y((H - judgement->get_height()) / 2 - 60 - comboOffset(1));
    // The downward pull against an upward starting speed makes the judgement hop, then fall.
    judgement->acceleration->y = 550;
    judgement->velocity->y = -random.int_(140, 175);
    judgement->velocity->x = -random.int_(0, 10);
    judgement->set_visible(!ClientPrefs::hideHud);
    comboGroup->add(judgement.get());
    if (pixel) {
        judgement->setGraphicSize(std::floor(judgement->get_width() * PlayStateAccess::daPixelZoom * 0.85));
    } else {
        judgement->setGraphicSize(std::floor(judgement->get_width() * 0.7));
        judgement->set_antialiasing(ClientPrefs::globalAntialiasing);
    }
    judgement->updateHitbox();

    // At least three digits, padded with zeros: 57 gives 0, 5, 7 and 1234 gives 1, 2, 3, 4. The
    // first digit keeps its place and longer numbers grow to the right.
    std::vector<int32_t> digits;
    if (combo >= 1000) digits.push_back((combo / 1000) % 10);
    digits.push_back((combo / 100) % 10);
    digits.push_back((combo / 10) % 10);
    digits.push_back(combo % 10);

    const double crochet = Conductor::crochet;
    // Inserting at the receptors' index puts the digits beneath them in drawing order. If the
    // group is not found, the index is raised to 0, the bottom.
    const int32_t layer = std::max(0, members->indexOf(rt::Value(strumLineNotes)));
    rt::WeakRef<EditorPlayState> self(this);
    for (size_t k = 0; k < digits.size(); ++k) {
        rt::Ref<px::PxSprite> digit = imageSprite(prefix + "num" + std::to_string(digits[k]) + suffix);
        digit->set_x(COMBO_X + 43 * double(k) - 90 + comboOffset(2));
        digit->set_y((H - digit->get_height()) / 2 + 80 - comboOffset(3));
        if (pixel) {
            digit->setGraphicSize(std::floor(digit->get_width() * PlayStateAccess::daPixelZoom));
        } else {
            digit->set_antialiasing(ClientPrefs::globalAntialiasing);
            digit->setGraphicSize(std::floor(digit->get_width() * 0.5));
        }
        digit->updateHitbox();
        digit->acceleration->y = random.int_(200, 300);
        digit->velocity->y = -random.int_(140, 160);
        digit->velocity->x = random.float_(-5, 5);
        digit->set_visible(!ClientPrefs::hideHud);
        insert(layer, digit.get());
        // The factor turns milliseconds into seconds and doubles them: a crochet of 500 starts the
        // fade after 1 s, while the judgement's 0.001 gives 0.5 s. The state is held weakly
        // because it may be gone by then; the digit is destroyed either way.
        fadeOut(digit.get(), crochet * 0.002, [self, digit](px::PxTween&) {
            if (EditorPlayState* state = self.get()) state->remove(digit.get(), true);
            digit->destroy();
        });
    }
    // Only a weak reference, so a pending fade does not keep the group alive after the state has
    // closed.
    rt::WeakRef<px::PxTypedGroup<px::PxSprite>> group(comboGroup.get());
    fadeOut(judgement.get(), crochet * 0.001, [group, judgement](px::PxTween&) {
        if (auto* g = group.get()) g->remove(judgement.get(), true);
        judgement->destroy();
    });
}

// ================================================================================================
// splashes and receptor flashes
// ================================================================================================

void EditorPlayState::spawnNoteSplashOnNote(Note* note) {
    if (!ClientPrefs::noteSplashes || !note) return;
    // The splash appears at the receptor, not at the note's own position; a lane without a
    // receptor gets none.
    if (StrumNote* strum = strumAt(playerStrums.get(), note->noteData))
        spawnNoteSplash(strum->x, strum->y, note->noteData, note);
}

void EditorPlayState::spawnNoteSplash(double x, double y, int32_t data, Note* note) {
    NoteSplash::spawnInto(*grpNoteSplashes, x, y, data, note, chartField("splashSkin"));
}

void EditorPlayState::StrumPlayAnim(bool isDad, int32_t id, double time) {
    // A missing receptor is skipped. The given time goes into resetAnim, whereas a key press or
    // release sets it to 0.
    StrumNote* strum = strumAt(isDad ? strumLineNotes.get() : playerStrums.get(), id);
    if (!strum) return;
    strum->playAnim("confirm", true);
    strum->resetAnim = time;
}

}  // namespace game
