// The story menu and the story progress record.
#include "source/StoryMenuState.h"

#include "runtime/Bind.h"
#include "runtime/Trace.h"

namespace game {

// Starts as an empty map rather than null, so lookups made before any save is loaded simply find
// no week.
rt::Ref<rt::Map> StoryMenuState::weekCompleted = rt::make<rt::Map>();

StoryMenuState::StoryMenuState(px::TransitionData* transIn, px::TransitionData* transOut)
    : MusicBeatState(transIn, transOut) {}

void StoryMenuState::loadWeekCompleted(const rt::Value& saved) {
    if (saved.isMap()) {
        weekCompleted = rt::Ref<rt::Map>(saved.map());
        return;
    }
    // Null means nothing was saved and passes quietly; a value of any other wrong kind is traced
    // before the progress is reset.
    if (!saved.isNull()) RT_TRACE("Saved week progress is not a map; starting without progress");
    weekCompleted = rt::make<rt::Map>();
}

bool StoryMenuState::isWeekCompleted(const std::string& weekName) {
    // The field is public and also bound by name below, so it may hold null; that reads as not
    // completed.
    if (!weekCompleted) return false;
    const rt::Value* done = weekCompleted->find(rt::Value(weekName));
    // Only a Boolean true counts: a stored 1 or "true" reads as not completed.
    return done && done->isBool() && done->asBool();
}

RT_REGISTER_CLASS(StoryMenuState, "StoryMenuState", MusicBeatState) {
    b.rawConstructor(px::PxTransitionableState::constructByName<StoryMenuState>);
    b.staticField("weekCompleted", &StoryMenuState::weekCompleted);
    b.staticMethod("isWeekCompleted", &StoryMenuState::isWeekCompleted);
}

}  // namespace game
