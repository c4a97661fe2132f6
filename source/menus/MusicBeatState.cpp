// MusicBeatState: the step, beat and section count of a screen and the game's screen change.
#include "source/menus/MusicBeatState.h"

#include <cmath>
#include <cstdint>

#include "px/PxG.h"
#include "px/util/PxSave.h"
#include "runtime/Bind.h"
#include "runtime/Number.h"
#include "runtime/Path.h"
#include "source/data/PlayerSettings.h"
#include "source/data/SettingsAccess.h"
#include "source/menus/CustomFadeTransition.h"
#include "source/play/Conductor.h"
#include "source/play/PlayStateAccess.h"
#include "source/startup/DiscordClient.h"

namespace game {

// Each update works out the step from the song clock afresh, takes the beat from it, and lets only
// a changed step reach the hooks and the section count. Sections follow the lengths in the chart:
// forward from the current one, or recounted from the first when the clock has gone back. A screen
// change opens the fade on the running screen and leaves the real switch to
// CustomFadeTransition::finishCallback, unless a static skip flag, used up by one change, asks for
// none.
rt::WeakRef<px::PxCamera> MusicBeatState::camBeat;

MusicBeatState::MusicBeatState(px::TransitionData* transIn, px::TransitionData* transOut)
    : px::PxUIState(transIn, transOut) {}

Controls* MusicBeatState::get_controls() const {
    PlayerSettings* player = PlayerSettings::player1.get();
    return player ? player->controls.get() : nullptr;
}

void MusicBeatState::create() {
    camBeat = dynamic_cast<px::PxCamera*>(px::PxG::camera.get());
    // Read before the base create runs, so the choice rests on the flag as the previous screen
    // left it.
    const bool skipFadeIn = px::PxTransitionableState::skipNextTransOut;
    px::PxUIState::create();
    if (!skipFadeIn) openSubState(rt::make<CustomFadeTransition>(0.7, true).get());
    px::PxTransitionableState::skipNextTransOut = false;
}

void MusicBeatState::update(double elapsed) {
    DiscordClient::flushLog();
    const int32_t oldStep = curStep;
    updateCurStep();
    updateBeat();
    if (oldStep != curStep) {
        // One call an update, however far the clock moved: from step 3 to step 6 there is a single
        // stepHit, with curStep 6, and no beatHit, since 6 % 4 is 2.
        if (curStep > 0) stepHit();
        if (!PlayStateAccess::SONG.isNull()) {
            if (oldStep < curStep) {
                updateSection();
            } else {
                rollbackSection();
            }
        }
    }
    // In memory only: the save is written with the settings or at exit, and the title screen reads
    // the flag back at start.
    if (px::PxG::save && px::PxG::save->data.record()) {
        px::PxG::save->data.record()->set("fullscreen", rt::Value(px::PxG::get_fullscreen()));
    }
    // Runs after the counting, so members updated here already read this frame's step and beat.
    px::PxUIState::update(elapsed);
}

void MusicBeatState::stepOfClock(int32_t& step, double& decStep) {
    const BpmChangeEntry entry = Conductor::getBPMFromSeconds(Conductor::songPosition);
    // The negated comparison also turns away NaN, which a plain "<= 0" would let through to the
    // division.
    if (!(entry.stepCrochet > 0) || !std::isfinite(entry.stepCrochet)) return;
    const double noteOffset = SettingsAccess::setting("noteOffset").asFloat();
    const double offsetSteps = (Conductor::songPosition - noteOffset - entry.songTime) / entry.stepCrochet;
    decStep = entry.stepTime + offsetSteps;
    // Floor, not truncation, keeps steps even before the entry: an offset of -0.4 counts as step
    // -1, not 0.
    step = rt::toInt(entry.stepTime + std::floor(offsetSteps));
}

void MusicBeatState::updateCurStep() {
    stepOfClock(curStep, curDecStep);
}

// Needs updateCurStep first, as both values come from its results: step 34 and 34.4 give beat 8
// and 8.6.
void MusicBeatState::updateBeat() {
    curBeat = beatOfStep(curStep);
    curDecBeat = curDecStep / 4;
}

void MusicBeatState::stepHit() {
    if (curStep % 4 == 0) beatHit();
}

int32_t MusicBeatState::stepsOfSection(double beats) {
    // A section of 3.5 beats has 14 steps; one of 3.65 beats gives 14.6 and is rounded to 15.
    const double steps = std::floor(beats * 4 + 0.5);
    // A huge count is bounded like the tempo map's sections.
    if (!(steps >= 1)) return 1;
    // The bound is tested on the double, so a count too large for int32_t is never converted.
    return steps > Conductor::kMaxSectionSteps ? Conductor::kMaxSectionSteps : rt::toInt(steps);
}

double MusicBeatState::beatsOfSection(int32_t index) const {
    const rt::Value notes = rt::getField(PlayStateAccess::SONG, "notes", rt::NullMode::Lenient);
    const rt::Array* list = notes.as<rt::Array>();
    // Past the last charted section the answer is 4 beats, or 16 steps, so the section count can
    // go on after the chart ends.
    if (!list || index < 0 || index >= list->length()) return 4;
    const rt::Value beats = rt::getField(list->items[size_t(index)], "sectionBeats", rt::NullMode::Lenient);
    return beats.isNumber() ? beats.asFloat() : 4;
}

double MusicBeatState::getBeatsOnSection() {
    return beatsOfSection(curSection);
}

namespace {

// The running step count saturates, so a clock far past any chart cannot wrap it.
int32_t addSteps(int32_t total, int32_t steps) {
    // The sum is made in 64 bits because overflow of a signed 32-bit addition is undefined.
    const int64_t sum = int64_t(total) + steps;
    return sum > INT32_MAX ? INT32_MAX : int32_t(sum);
}

}  // namespace

// Catches up section by section and calls sectionHit for each. With 16-step sections, stepsToDo 16
// and curStep 33, it passes sections 1 and 2 and ends with stepsToDo 48.
void MusicBeatState::updateSection() {
    if (stepsToDo < 1) stepsToDo = stepsOfSection(getBeatsOnSection());
    // The second test ends the loop at the saturated count, which can grow no further; a curStep
    // of INT32_MAX would otherwise loop forever.
    while (curStep >= stepsToDo && stepsToDo < INT32_MAX) {
        // Advanced before the length is looked up, because stepsToDo must grow by the length of
        // the section now entered.
        ++curSection;
        stepsToDo = addSteps(stepsToDo, stepsOfSection(getBeatsOnSection()));
        sectionHit();
    }
}

// Sums section lengths from the start until the sum passes curStep. Back at step 20 with 16-step
// sections, 16 is not enough and 32 is, which leaves curSection 1 and stepsToDo 32.
void MusicBeatState::rollbackSection() {
    if (curStep < 0) return;
    const int32_t lastSection = curSection;
    curSection = 0;
    stepsToDo = 0;
    const rt::Value notes = rt::getField(PlayStateAccess::SONG, "notes", rt::NullMode::Lenient);
    if (const rt::Array* list = notes.as<rt::Array>()) {
        for (int32_t i = 0; i < list->length(); ++i) {
            if (list->items[size_t(i)].isNull()) continue;
            stepsToDo = addSteps(stepsToDo, stepsOfSection(getBeatsOnSection()));
            if (stepsToDo > curStep) break;
            ++curSection;
        }
    }
    // A jump back that ends in the same or a lower section calls no hook.
    if (curSection > lastSection) sectionHit();
}

void MusicBeatState::switchState(px::PxState* nextState) {
    // The reference holds the new screen through the fade, as the finish callback below captures a
    // copy of it.
    rt::Ref<px::PxState> next(nextState);
    // Refused now, not at the end of the fade, where no script would hear of it.
    px::PxG::checkRunnable(next.get());
    if (px::PxTransitionableState::skipNextTransIn) {
        px::PxTransitionableState::skipNextTransIn = false;
        px::PxG::switchState(next.get());
        return;
    }
    MusicBeatState* current = getState();
    if (!current) {
        // Only the game's own screens know the fade; any other state switches at once.
        px::PxG::switchState(next.get());
        return;
    }
    current->openSubState(rt::make<CustomFadeTransition>(0.6, false).get());
    // Being handed the running screen means a restart; resetState relies on this branch.
    if (next.get() == current) {
        CustomFadeTransition::finishCallback = [] { px::PxG::resetState(); };
    } else {
        // Destroyed during the fade, it is not switched to: the fade lifts and the screen stays.
        CustomFadeTransition::finishCallback = [next] {
            if (next->exists)
                px::PxG::switchState(next.get());
            else if (px::PxState* running = px::PxG::get_state())
                running->closeSubState();
        };
    }
}

void MusicBeatState::resetState() {
    switchState(px::PxG::get_state());
}

MusicBeatState* MusicBeatState::getState() {
    return dynamic_cast<MusicBeatState*>(px::PxG::get_state());
}

RT_REGISTER_CLASS(MusicBeatState, "MusicBeatState", px::PxUIState) {
    b.rawConstructor(px::PxTransitionableState::constructByName<MusicBeatState>);
    b.emptyConstructor([] { return rt::Ref<rt::Object>(rt::make<MusicBeatState>()); });
    b.staticField("camBeat", &MusicBeatState::camBeat);
    b.field("curSection", &MusicBeatState::curSection);
    b.field("stepsToDo", &MusicBeatState::stepsToDo);
    b.field("curStep", &MusicBeatState::curStep);
    b.field("curBeat", &MusicBeatState::curBeat);
    b.field("curDecStep", &MusicBeatState::curDecStep);
    b.field("curDecBeat", &MusicBeatState::curDecBeat);
    b.property("controls", &MusicBeatState::get_controls);
    b.method("updateCurStep", &MusicBeatState::updateCurStep);
    b.method("updateBeat", &MusicBeatState::updateBeat);
    b.method("updateSection", &MusicBeatState::updateSection);
    b.method("rollbackSection", &MusicBeatState::rollbackSection);
    b.method("getBeatsOnSection", &MusicBeatState::getBeatsOnSection);
    b.method("stepHit", &MusicBeatState::stepHit);
    b.method("beatHit", &MusicBeatState::beatHit);
    b.method("sectionHit", &MusicBeatState::sectionHit);
    b.staticMethod("switchState", &MusicBeatState::switchState);
    b.staticMethod("resetState", &MusicBeatState::resetState);
    b.staticMethod("getState", &MusicBeatState::getState);
    b.method("get_controls", &MusicBeatState::get_controls);
}

}  // namespace game
