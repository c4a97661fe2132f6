// PlayState: what scripts, the grades and the bars reach by name. Writes of `songSpeed` and
// `playbackRate` made as property writes run their setters; plain writes store. An object of
// another class written to an object field stores null, as for every class; the fields the play
// state cannot run without refuse that, and null, with an error and keep their value.
#include "source/play/PlayState.h"
#include "px/PxG.h"
#include "runtime/Bind.h"
#include "runtime/Exception.h"
#include "runtime/Number.h"
#include "runtime/Path.h"
#include "source/data/Song.h"
#include "source/scripting/ScriptSession.h"

namespace game {

namespace {

// Gives scripts an event as a fresh record, so changing that record leaves the state's own event
// alone. An unset value1 or value2 becomes null, which keeps it apart from an empty text. The four
// names must match the ones eventFrom reads, since a list read by a script is often written back
// through it.
rt::Value eventValue(const EventNote& e) {
    return rt::Value(rt::newRecord({{"strumTime", rt::Value(e.strumTime)},
                                    {"event", rt::Value(e.event)},
                                    {"value1", e.value1 ? rt::Value(*e.value1) : rt::Value()},
                                    {"value2", e.value2 ? rt::Value(*e.value2) : rt::Value()}}));
}

// The way back from eventValue. A value that is no record gives a default EventNote instead of an
// error, so callers can pass on a missing argument as it is.
EventNote eventFrom(const rt::Value& v) {
    EventNote e;
    if (const rt::Record* r = v.record()) {
        e.strumTime = r->get("strumTime").asFloat();
        // A null name is stored as empty text because `event` is a plain string with no unset
        // state, unlike the two values below.
        e.event = r->get("event").isNull() ? std::string() : r->get("event").toString();
        // Null leaves the optional unset, while an empty text is stored as a set, empty value.
        // Other types are kept as their text, so a number written here is held as a string from
        // then on.
        if (!r->get("value1").isNull()) e.value1 = r->get("value1").toString();
        if (!r->get("value2").isNull()) e.value2 = r->get("value2").toString();
    }
    return e;
}

// Copies the switches into a new list on each call. A script that changes an element of that list
// changes only its copy; to change the state it has to write the whole list back, which goes
// through flagsFrom.
rt::Value flags(const std::vector<bool>& v) {
    auto list = rt::make<rt::Array>();
    for (bool b : v) list->push(rt::Value(b));
    return rt::Value(list);
}

// The result is as long as the list given: two entries make a vector of two, whatever the field
// held before. A value that is no list gives an empty vector, so writing null to such a field
// empties it.
std::vector<bool> flagsFrom(const rt::Value& v) {
    std::vector<bool> out;
    if (const rt::Array* a = v.array())
        for (const auto& e : a->items) out.push_back(e.asBool());
    return out;
}

// A switch written by name is on when the whole-number part of the value is not 0 (0.5 is off);
// null and texts are off.
bool switchValue(const rt::Value& v) {
    // Booleans are answered first and as they are; only numbers go through the cut to a whole
    // number below.
    if (v.isBool()) return v.asBool();
    // The fraction is dropped before the test: 1.5 becomes 1 and is on, -1 is on, and -0.5 becomes
    // 0 and is off.
    if (v.isNumber()) return rt::toInt(v.asFloat()) != 0;
    // Null and texts fail isInstance, so asInt is not asked of them and the answer is false. That
    // makes even the text "true" switch a field off.
    return v.isInstance() && v.asInt() != 0;
}

// Registers a bool member whose writes go through switchValue, so a script may use numbers for it.
// The lambdas capture the pointer to member by value and take the state as an argument, so one
// registration serves every PlayState object. A write of 2 stores true, and a later read gives
// true, not 2.
template <class Builder>
void flag(Builder& b, const char* name, bool PlayState::*member) {
    b.rawField(
        name, [member](PlayState& s) { return rt::Value(s.*member); },
        [member](PlayState& s, const rt::Value& v) { s.*member = switchValue(v); });
}

// Reads argument i of a raw method. Raw methods get the argument list just as the script passed
// it, so a short call would otherwise be read past its end; here a missing argument looks the same
// as a null one.
rt::Value at(rt::Args a, size_t i) {
    return i < a.size() ? a[i] : rt::Value();
}

// A field the play state cannot run without: a write by name of null, or of a value of another
// class (which would store null), is refused and the field keeps its object.
[[noreturn]] void refuseWrite(const char* name, const rt::Value& v) {
    // Throws before the calling setter has stored anything, which is what lets the field keep its
    // object. Since it does not return, the setters go on below the call without an else branch,
    // knowing that their pointer is not null. The name in the message is the one the script wrote
    // to.
    throw rt::FieldRefused(rt::Value(std::string("Invalid value for ") + name + ": " + rt::errorName(v) +
                                     " (the play state cannot run without it)"));
}

// Guarded registration for a member holding one object. A write passes when the object is a T or
// derives from T. It is called after the plain registration of the same name, so that its setter
// is the one scripts meet.
template <class Builder, class T>
void required(Builder& b, const char* name, rt::Ref<T> PlayState::*member) {
    b.rawField(
        name, [member](PlayState& s) { return rt::Value(s.*member); },
        [member, name](PlayState& s, const rt::Value& v) {
            // dynamic_cast gives null for a null pointer as well as for an object of an unrelated
            // class, so the single test below covers both kinds of refused value.
            T* object = dynamic_cast<T*>(v.object());
            if (!object) refuseWrite(name, v);
            s.*member = rt::Ref<T>(object);
        });
}

// A read gives a new list (what a script does to it leaves the state's alone); one element is read
// by index without that copy, so a script walking the notes by index costs the same at any count.
template <class Builder, class T>
void required(Builder& b, const char* name, std::vector<rt::Ref<T>> PlayState::*member) {
    // Guarded registration for a list of objects, chosen by overload when the member is a vector
    // of Refs. A read converts the whole vector, so its cost grows with the number of items; the
    // getAt set further down avoids that for single elements.
    b.rawField(
        name, [member](PlayState& s) { return rt::toValue(s.*member); },
        [member, name](PlayState& s, const rt::Value& v) {
            const rt::Array* list = v.array();
            if (!list) refuseWrite(name, v);
            // The new items are gathered aside and moved in only after the last one has passed.
            // With five items of which the fourth has the wrong class, the throw comes while
            // `items` holds three, and the member still has its old content. Filling the member
            // directly would leave it cut short.
            std::vector<rt::Ref<T>> items;
            for (const rt::Value& item : list->items) {
                T* object = dynamic_cast<T*>(item.object());
                // One unfit item refuses the whole write; items are not skipped. The error is
                // given the written value, not the item that failed. An empty list has nothing to
                // fail and is accepted.
                if (!object) refuseWrite(name, v);
                items.emplace_back(object);
            }
            s.*member = std::move(items);
        });
    // Takes a copy of the entry that rawField has just made, so this has to follow that call:
    // findField's result is dereferenced without a test. The copy keeps the getter and setter,
    // gains the indexed read, and is then registered again under the same name.
    rt::FieldInfo f = *b.info().findField(name);
    // The function receives a plain rt::Object. The static_cast holds because the entry belongs to
    // PlayState's class info, so the object it is called with is a PlayState or derives from it.
    f.getAt = [member](rt::Object& o, int64_t i) {
        const std::vector<rt::Ref<T>>& items = static_cast<PlayState&>(o).*member;
        // With three items, indices 0 to 2 give an object, and 3 or -1 give null. The sign is
        // tested first, so the conversion to size_t is only made for an index that is not
        // negative.
        return i >= 0 && size_t(i) < items.size() ? rt::Value(items[size_t(i)]) : rt::Value();
    };
    b.info().addField(std::move(f));
}

// A map of the script session read and written through the play state's name. The loops that
// freeze and end the scripts' objects walk these maps, so anything but a map is refused.
template <class Builder>
void sessionMap(Builder& b, const char* name, rt::Ref<rt::Map> ScriptSession::*member) {
    // Reads and writes pass through to the session's map, so the state holds no copy that could
    // drift from it. Before a session exists a read gives null and does not create one; only a
    // write does that.
    b.rawField(
        name,
        [member](PlayState& s) { return s.scriptSession ? rt::Value(s.scriptSession.get()->*member) : rt::Value(); },
        [member, name](PlayState& s, const rt::Value& v) {
            // Only the container is tested, not its keys or values. The session then refers to the
            // very map the script wrote, so entries that either side adds later are seen by both.
            rt::Map* map = v.map();
            if (!map) refuseWrite(name, v);
            s.luaArray();  // makes the session when the state has none yet
            s.scriptSession.get()->*member = rt::Ref<rt::Map>(map);
        });
}

// With no song current, the containers of an earlier one are no longer checked.
void checkSongWrite(const rt::Object& container, const rt::Value& key, const rt::Value& previous,
                    const rt::Value& written) {
    // Runs for writes by name into containers. The test for a record comes first because SONG may
    // hold null between songs, and then there is no chart to measure the written container
    // against.
    if (PlayStateAccess::SONG.isRecord()) Song::checkWritten(PlayStateAccess::SONG, container, key, previous, written);
}

// The constant exists only for its initializer: the comma expression installs the hook while the
// program's static objects are set up, then yields true. Without it checkSongWrite would be
// defined but not called.
[[maybe_unused]] const bool kSongChecked = (rt::setContainerCheck(&checkSongWrite), true);

}  // namespace

// Builds the table through which scripts reach the state by name. Fields read and store directly,
// properties run their getter and setter, and a static property given only a getter has no way to
// be written. The order matters near the end, where names registered earlier are registered again
// with a guard and must come after the plain entries.
RT_REGISTER_CLASS(PlayState, "PlayState", MusicBeatState) {
    b.rawConstructor(px::PxTransitionableState::constructByName<PlayState>);
    b.emptyConstructor([] { return rt::Ref<rt::Object>(rt::make<PlayState>()); });

    // ---- class-level names
    b.staticField("STRUM_X", &PlayStateAccess::STRUM_X);
    b.staticField("STRUM_X_MIDDLESCROLL", &PlayStateAccess::STRUM_X_MIDDLESCROLL);
    b.staticField("ratingStuff", &PlayState::ratingStuff);
    b.staticField("curStage", &PlayState::curStage);
    b.staticField("isPixelStage", &PlayStateAccess::isPixelStage);
    // The song a script reaches is checked as the chart reader checks a file, whole when it is
    // replaced and after every write by name into its records and lists (checkSongWrite).
    b.staticProperty(
        "SONG", [] { return PlayStateAccess::SONG; },
        [](const rt::Value& v) {
            // The check comes before the store. If it throws, the assignment is not reached and
            // the earlier song stays current.
            Song::checkReplaced(v);
            PlayStateAccess::SONG = v;
        });
    b.staticField("isStoryMode", &PlayStateAccess::isStoryMode);
    b.staticField("storyWeek", &PlayStateAccess::storyWeek);
    b.staticField("storyPlaylist", &PlayState::storyPlaylist);
    b.staticField("storyDifficulty", &PlayStateAccess::storyDifficulty);
    b.staticField("prevCamFollow", &PlayState::prevCamFollow);
    b.staticField("prevCamFollowPos", &PlayState::prevCamFollowPos);
    b.staticField("changedDifficulty", &PlayState::changedDifficulty);
    b.staticField("chartingMode", &PlayState::chartingMode);
    // The campaign values are class-level, so they outlast the single play state and can add up
    // over the songs of a week. A new PlayState object does not reset them by itself.
    b.staticField("campaignScore", &PlayState::campaignScore);
    b.staticField("campaignMisses", &PlayState::campaignMisses);
    b.staticField("seenCutscene", &PlayState::seenCutscene);
    b.staticField("deathCounter", &PlayState::deathCounter);
    b.staticField("daPixelZoom", &PlayStateAccess::daPixelZoom);
    // The game's record of its running play state, which it sets itself.
    b.staticProperty("instance", [] { return rt::Value(PlayState::get_instance()); });
    // The last pop-ups keep only sprites; anything else clears them.
    b.staticProperty(
        "lastRating", [] { return rt::Value(PlayState::lastRating.get()); },
        [](const rt::Value& v) { PlayState::lastRating = dynamic_cast<px::PxSprite*>(v.object()); });
    b.staticProperty(
        "lastCombo", [] { return rt::Value(PlayState::lastCombo.get()); },
        [](const rt::Value& v) { PlayState::lastCombo = dynamic_cast<px::PxSprite*>(v.object()); });
    b.staticProperty(
        "lastScore",
        [] {
            auto list = rt::make<rt::Array>();
            // Empty references are left out of the list, so it can be shorter than lastScore, and
            // an index in it need not match the index in the vector.
            for (const auto& s : PlayState::lastScore)
                if (px::PxSprite* sprite = s.get()) list->push(rt::Value(sprite));
            return rt::Value(list);
        },
        [](const rt::Value& v) {
            // Cleared before the value is looked at, so null or any other value that is no list
            // leaves it empty. Items that are no sprites are dropped without an error: a list of a
            // sprite, a number and a sprite leaves two entries.
            PlayState::lastScore.clear();
            if (const rt::Array* list = v.array())
                for (const rt::Value& item : list->items)
                    if (auto* sprite = dynamic_cast<px::PxSprite*>(item.object()))
                        PlayState::lastScore.emplace_back(sprite);
        });
    b.staticField("startOnTime", &PlayState::startOnTime);

    // ---- fields, in the record's order
    flag(b, "isCameraOnForcedPos", &PlayState::isCameraOnForcedPos);
    b.field("variables", &PlayState::variables);
    b.field("BF_X", &PlayState::BF_X);
    b.field("BF_Y", &PlayState::BF_Y);
    b.field("DAD_X", &PlayState::DAD_X);
    b.field("DAD_Y", &PlayState::DAD_Y);
    b.field("GF_X", &PlayState::GF_X);
    b.field("GF_Y", &PlayState::GF_Y);
    b.field("songSpeedTween", &PlayState::songSpeedTween);
    b.property("songSpeed", &PlayState::songSpeed, &PlayState::get_songSpeed, &PlayState::set_songSpeed);
    b.field("songSpeedType", &PlayState::songSpeedType);
    b.field("noteKillOffset", &PlayState::noteKillOffset);
    b.property("playbackRate", &PlayState::playbackRate, &PlayState::get_playbackRate, &PlayState::set_playbackRate);
    // This name and a good number of those below are registered a second time by required() near
    // the end of the body. What a script's write meets there is the guard, not this plain store. A
    // new object field that the state cannot do without needs a line in both places.
    b.field("boyfriendGroup", &PlayState::boyfriendGroup);
    b.field("dadGroup", &PlayState::dadGroup);
    b.field("gfGroup", &PlayState::gfGroup);
    b.field("spawnTime", &PlayState::spawnTime);
    b.field("vocals", &PlayState::vocals);
    b.field("dad", &PlayState::dad);
    b.field("gf", &PlayState::gf);
    b.field("boyfriend", &PlayState::boyfriend);
    b.field("notes", &PlayState::notes);
    b.field("unspawnNotes", &PlayState::unspawnNotes);
    b.rawField(
        "eventNotes",
        [](PlayState& s) {
            auto list = rt::make<rt::Array>();
            // Each event is copied into its own record. Changing strumTime in a list read this way
            // has no effect on the song until the list is assigned to eventNotes again.
            for (const auto& e : s.eventNotes) list->push(eventValue(e));
            return rt::Value(list);
        },
        [](PlayState& s, const rt::Value& v) {
            // The queue is emptied first, so null or a value that is no list leaves no events.
            // Entries are added in the order given, without sorting. An entry that is no record is
            // not skipped: eventFrom turns it into a default event, so the count stays that of the
            // list.
            s.eventNotes.clear();
            if (const rt::Array* a = v.array())
                for (const auto& e : a->items) s.eventNotes.push_back(eventFrom(e));
        });
    b.field("strumLine", &PlayState::strumLine);
    b.field("camFollow", &PlayState::camFollow);
    b.field("camFollowPos", &PlayState::camFollowPos);
    b.field("strumLineNotes", &PlayState::strumLineNotes);
    b.field("opponentStrums", &PlayState::opponentStrums);
    b.field("playerStrums", &PlayState::playerStrums);
    b.field("grpNoteSplashes", &PlayState::grpNoteSplashes);
    flag(b, "camZooming", &PlayState::camZooming);
    b.field("camZoomingMult", &PlayState::camZoomingMult);
    b.field("camZoomingDecay", &PlayState::camZoomingDecay);
    b.field("curSong", &PlayState::curSong);
    b.field("gfSpeed", &PlayState::gfSpeed);
    b.field("health", &PlayState::health);
    b.field("combo", &PlayState::combo);
    b.field("healthBarBG", &PlayState::healthBarBG);
    b.field("healthBar", &PlayState::healthBar);
    b.field("songPercent", &PlayState::songPercent);
    b.field("timeBarBG", &PlayState::timeBarBG);
    b.field("timeBar", &PlayState::timeBar);
    b.field("ratingsData", &PlayState::ratingsData);
    b.field("sicks", &PlayState::sicks);
    b.field("goods", &PlayState::goods);
    b.field("bads", &PlayState::bads);
    b.field("shits", &PlayState::shits);
    // Switches are registered through flag() and not b.field, so a script's 1 or 0 works as true
    // or false here.
    flag(b, "generatedMusic", &PlayState::generatedMusic);
    flag(b, "endingSong", &PlayState::endingSong);
    flag(b, "startingSong", &PlayState::startingSong);
    flag(b, "updateTime", &PlayState::updateTime);
    b.field("healthGain", &PlayState::healthGain);
    b.field("healthLoss", &PlayState::healthLoss);
    flag(b, "instakillOnMiss", &PlayState::instakillOnMiss);
    flag(b, "cpuControlled", &PlayState::cpuControlled);
    flag(b, "practiceMode", &PlayState::practiceMode);
    b.field("botplaySine", &PlayState::botplaySine);
    b.field("botplayTxt", &PlayState::botplayTxt);
    b.field("iconP1", &PlayState::iconP1);
    b.field("iconP2", &PlayState::iconP2);
    b.field("camHUD", &PlayState::camHUD);
    b.field("camGame", &PlayState::camGame);
    b.field("camOther", &PlayState::camOther);
    b.field("cameraSpeed", &PlayState::cameraSpeed);
    b.field("songScore", &PlayState::songScore);
    b.field("songHits", &PlayState::songHits);
    b.field("songMisses", &PlayState::songMisses);
    b.field("scoreTxt", &PlayState::scoreTxt);
    b.field("timeTxt", &PlayState::timeTxt);
    b.field("scoreTxtTween", &PlayState::scoreTxtTween);
    b.field("defaultCamZoom", &PlayState::defaultCamZoom);
    b.field("singAnimations", &PlayState::singAnimations);
    flag(b, "inCutscene", &PlayState::inCutscene);
    flag(b, "skipCountdown", &PlayState::skipCountdown);
    b.field("songLength", &PlayState::songLength);
    b.field("boyfriendCameraOffset", &PlayState::boyfriendCameraOffset);
    b.field("opponentCameraOffset", &PlayState::opponentCameraOffset);
    b.field("girlfriendCameraOffset", &PlayState::girlfriendCameraOffset);
    b.field("storyDifficultyText", &PlayState::storyDifficultyText);
    b.field("detailsText", &PlayState::detailsText);
    b.field("detailsPausedText", &PlayState::detailsPausedText);
    // Both directions copy through flags and flagsFrom. Setting one element of the list that was
    // read does not press a key; the script has to assign the list, and its length becomes the new
    // length of keysPressed.
    b.rawField(
        "keysPressed", [](PlayState& s) { return flags(s.keysPressed); },
        [](PlayState& s, const rt::Value& v) { s.keysPressed = flagsFrom(v); });
    b.field("boyfriendIdleTime", &PlayState::boyfriendIdleTime);
    flag(b, "boyfriendIdled", &PlayState::boyfriendIdled);
    b.rawField(
        "luaArray",
        [](PlayState& s) {
            // A copy of the running scripts. Adding a script to this list does not make it take
            // part in the hooks; assigning the list back to luaArray does.
            auto list = rt::make<rt::Array>();
            for (const auto& script : s.luaArray()) list->push(rt::Value(script));
            return rt::Value(list);
        },
        // A round of hooks walks a copy of the list, so a script may replace it from inside one.
        [](PlayState& s, const rt::Value& v) {
            const rt::Array* list = v.array();
            // Null or a value that is no list is refused here, unlike for eventNotes, where it
            // empties the field. To drop all the scripts by name, an empty list is written.
            if (!list) refuseWrite("luaArray", v);
            std::vector<rt::Ref<PlayScript>> scripts;
            // Items that are no PlayScript are skipped, and the rest of the list is still taken.
            // This is milder than required(), which refuses a list for one unfit item. The order
            // of the scripts is kept.
            for (const rt::Value& item : list->items)
                if (auto* script = dynamic_cast<PlayScript*>(item.object())) scripts.emplace_back(script);
            // luaArray() gives a reference to the list itself, so the assignment replaces the
            // running scripts in place. The replaced scripts only lose this list's reference;
            // stop() is not called on them here.
            s.luaArray() = std::move(scripts);
        });
    b.field("luaDebugGroup", &PlayState::luaDebugGroup);
    b.field("introSoundsSuffix", &PlayState::introSoundsSuffix);
    b.field("debugKeysChart", &PlayState::debugKeysChart);
    b.field("debugKeysCharacter", &PlayState::debugKeysCharacter);
    b.field("keysArray", &PlayState::keysArray);
    b.field("controlArray", &PlayState::controlArray);
    b.field("precacheList", &PlayState::precacheList);
    b.field("startTimer", &PlayState::startTimer);
    b.field("finishTimer", &PlayState::finishTimer);
    b.field("countdownReady", &PlayState::countdownReady);
    b.field("countdownSet", &PlayState::countdownSet);
    b.field("countdownGo", &PlayState::countdownGo);
    b.field("previousFrameTime", &PlayState::previousFrameTime);
    b.field("lastReportedPlayheadPosition", &PlayState::lastReportedPlayheadPosition);
    b.field("songTime", &PlayState::songTime);
    b.field("noteTypeMap", &PlayState::noteTypeMap);
    b.field("eventPushedMap", &PlayState::eventPushedMap);
    flag(b, "skipArrowStartTween", &PlayState::skipArrowStartTween);
    flag(b, "paused", &PlayState::paused);
    flag(b, "canReset", &PlayState::canReset);
    flag(b, "startedCountdown", &PlayState::startedCountdown);
    flag(b, "canPause", &PlayState::canPause);
    flag(b, "isDead", &PlayState::isDead);
    flag(b, "transitioning", &PlayState::transitioning);
    b.field("totalPlayed", &PlayState::totalPlayed);
    b.field("totalNotesHit", &PlayState::totalNotesHit);
    flag(b, "showCombo", &PlayState::showCombo);
    flag(b, "showComboNum", &PlayState::showComboNum);
    flag(b, "showRating", &PlayState::showRating);
    // Follows the same rules as keysPressed: reads are copies, and a write sets both the values
    // and the length.
    b.rawField(
        "strumsBlocked", [](PlayState& s) { return flags(s.strumsBlocked); },
        [](PlayState& s, const rt::Value& v) { s.strumsBlocked = flagsFrom(v); });
    b.field("lastStepHit", &PlayState::lastStepHit);
    b.field("lastBeatHit", &PlayState::lastBeatHit);
    b.field("ratingName", &PlayState::ratingName);
    b.field("ratingPercent", &PlayState::ratingPercent);
    b.field("ratingFC", &PlayState::ratingFC);

    // ---- operations
    b.method("create", &PlayState::create);
    // The setter is also reachable as a method. A call by this name and a property write to
    // songSpeed run the same function, so both have the same effects; the same goes for
    // set_playbackRate.
    b.method("set_songSpeed", &PlayState::set_songSpeed);
    b.method("set_playbackRate", &PlayState::set_playbackRate);
    b.method("reloadHealthBarColors", &PlayState::reloadHealthBarColors);
    // The list in braces holds the values used for the last parameters when a call leaves them
    // out, here null. It has to be kept in step with the method's signature, because a C++ default
    // argument is not part of a pointer to member.
    b.method("startDialogue", &PlayState::startDialogue, {rt::Value()});
    b.method("startNextDialogue", &PlayState::startNextDialogue);
    b.method("skipDialogue", &PlayState::skipDialogue);
    b.field("dialogueCount", &PlayState::dialogueCount);
    b.field("dialogue", &PlayState::dialogue);
    b.field("dialogueJson", &PlayState::dialogueJson);
    b.method("schoolIntro", &PlayState::schoolIntro);
    b.method("tankIntro", &PlayState::tankIntro);
    b.field("limoKillingState", &PlayState::limoKillingState);
    b.field("heyTimer", &PlayState::heyTimer);
    b.field("trainMoving", &PlayState::trainMoving);
    b.field("tankAngle", &PlayState::tankAngle);
    // The built-in stages' props and their state (PlayState.stages.cpp, .stageEvents.cpp).
    b.field("dedodadozBlack", &PlayState::dedodadozBlack);
    b.field("dedodadozLight", &PlayState::dedodadozLight);
    b.field("dedodadozSmokes", &PlayState::dedodadozSmokes);
    b.field("halloweenBG", &PlayState::halloweenBG);
    b.field("halloweenWhite", &PlayState::halloweenWhite);
    b.field("zudavoLightsColors", &PlayState::zudavoLightsColors);
    b.field("zudavoWindow", &PlayState::zudavoWindow);
    b.field("zudavoStreet", &PlayState::zudavoStreet);
    b.field("zudavoTrain", &PlayState::zudavoTrain);
    b.field("blammedLightsBlack", &PlayState::blammedLightsBlack);
    b.field("zudavoWindowEvent", &PlayState::zudavoWindowEvent);
    b.field("trainSound", &PlayState::trainSound);
    b.field("zudavoGlowGradient", &PlayState::zudavoGlowGradient);
    b.field("zudavoGlowParticles", &PlayState::zudavoGlowParticles);
    b.field("limo", &PlayState::limo);
    b.field("limoMetalPole", &PlayState::limoMetalPole);
    b.field("limoLight", &PlayState::limoLight);
    b.field("limoCorpse", &PlayState::limoCorpse);
    b.field("limoCorpseTwo", &PlayState::limoCorpseTwo);
    b.field("bgLimo", &PlayState::bgLimo);
    b.field("grpLimoParticles", &PlayState::grpLimoParticles);
    b.field("grpLimoDancers", &PlayState::grpLimoDancers);
    b.field("fastCar", &PlayState::fastCar);
    b.field("upperBoppers", &PlayState::upperBoppers);
    b.field("bottomBoppers", &PlayState::bottomBoppers);
    b.field("santa", &PlayState::santa);
    b.field("bgGirls", &PlayState::bgGirls);
    b.field("bgGhouls", &PlayState::bgGhouls);
    b.field("tankWatchtower", &PlayState::tankWatchtower);
    b.field("tankGround", &PlayState::tankGround);
    b.field("tankmanRun", &PlayState::tankmanRun);
    b.field("foregroundSprites", &PlayState::foregroundSprites);
    b.field("limoSpeed", &PlayState::limoSpeed);
    flag(b, "fastCarCanDrive", &PlayState::fastCarCanDrive);
    b.field("carTimer", &PlayState::carTimer);
    b.field("trainFrameTiming", &PlayState::trainFrameTiming);
    b.field("trainCars", &PlayState::trainCars);
    flag(b, "trainFinishing", &PlayState::trainFinishing);
    b.field("trainCooldown", &PlayState::trainCooldown);
    flag(b, "startedMoving", &PlayState::startedMoving);
    b.field("tankX", &PlayState::tankX);
    b.field("tankSpeed", &PlayState::tankSpeed);
    b.field("lightningStrikeBeat", &PlayState::lightningStrikeBeat);
    b.field("lightningOffset", &PlayState::lightningOffset);
    b.field("curLight", &PlayState::curLight);
    b.field("curLightEvent", &PlayState::curLightEvent);
    b.method("fastCarDrive", &PlayState::fastCarDrive);
    b.method("resetFastCar", &PlayState::resetFastCar);
    b.method("trainStart", &PlayState::trainStart);
    b.method("updateTrainPos", &PlayState::updateTrainPos);
    b.method("trainReset", &PlayState::trainReset);
    b.method("lightningStrikeShit", &PlayState::lightningStrikeShit);
    b.method("killHenchmen", &PlayState::killHenchmen);
    b.method("resetLimoKill", &PlayState::resetLimoKill);
    b.method("moveTank", &PlayState::moveTank, {rt::Value(0)});
    // Runtime shaders (PlayState.shaders.cpp).
    b.field("runtimeShaders", &PlayState::runtimeShaders);
    b.method("initLuaShader", &PlayState::initLuaShader, {rt::Value(120)});
    b.method("createRuntimeShader", &PlayState::createRuntimeShader);
    b.method("startCharacterPos", &PlayState::startCharacterPos, {rt::Value(false)});
    b.method("startVideo", &PlayState::startVideo);
    b.method("startAndEnd", &PlayState::startAndEnd);
    b.method("cacheCountdown", &PlayState::cacheCountdown);
    b.method("startCountdown", &PlayState::startCountdown);
    b.method("addBehindGF", &PlayState::addBehindGF);
    b.method("addBehindBF", &PlayState::addBehindBF);
    b.method("addBehindDad", &PlayState::addBehindDad);
    b.method("clearNotesBefore", &PlayState::clearNotesBefore);
    b.method("updateScore", &PlayState::updateScore, {rt::Value(false)});
    b.method("setSongTime", &PlayState::setSongTime);
    b.method("startSong", &PlayState::startSong);
    b.method("generateSong", &PlayState::generateSong, {rt::Value("")});
    // Written as a raw method because EventNote is a plain struct, not a runtime object: the
    // script passes a record, and eventFrom makes the struct. Called without an argument, it
    // passes on a default event.
    b.rawMethod("eventPushed", [](PlayState& s, rt::Args a) {
        s.eventPushed(eventFrom(at(a, 0)));
        return rt::Value();
    });
    // Takes its record as eventPushed does, but hands the method's result back to the script.
    b.rawMethod("eventNoteEarlyTrigger",
                [](PlayState& s, rt::Args a) { return rt::Value(s.eventNoteEarlyTrigger(eventFrom(at(a, 0)))); });
    // The comparison is static, so the state it is called on plays no part. When either argument
    // is missing or is no Note the answer is 0, which a sort reads as equal, and neither pointer
    // is dereferenced.
    b.rawMethod("sortByShit", [](PlayState&, rt::Args a) {
        auto* x = dynamic_cast<Note*>(at(a, 0).object());
        auto* y = dynamic_cast<Note*>(at(a, 1).object());
        return rt::Value(x && y ? PlayState::sortByShit(*x, *y) : 0);
    });
    // Compares two events built from the script's records. Unlike the note comparisons it needs no
    // null test, since eventFrom always yields an event.
    b.rawMethod("sortByTime", [](PlayState&, rt::Args a) {
        return rt::Value(PlayState::sortByTime(eventFrom(at(a, 0)), eventFrom(at(a, 1))));
    });
    b.method("generateStaticArrows", &PlayState::generateStaticArrows);
    b.method("resyncVocals", &PlayState::resyncVocals);
    b.method("update", &PlayState::update);
    b.method("doDeathCheck", &PlayState::doDeathCheck, {rt::Value(false)});
    b.method("openPauseMenu", &PlayState::openPauseMenu);
    b.method("closeSubState", &PlayState::closeSubState);
    b.staticMethod("cancelMusicFadeTween", &PlayState::cancelMusicFadeTween);
    b.method("checkEventNote", &PlayState::checkEventNote);
    b.method("getControl", &PlayState::getControl);
    b.method("triggerEventNote", &PlayState::triggerEventNote);
    b.method("moveCameraSection", &PlayState::moveCameraSection);
    b.method("snapCamFollowToPos", &PlayState::snapCamFollowToPos);
    b.method("finishSong", &PlayState::finishSong, {rt::Value(false)});
    b.method("endSong", &PlayState::endSong);
    b.method("openChartEditor", &PlayState::openChartEditor);
    b.method("KillNotes", &PlayState::KillNotes);
    b.method("cachePopUpScore", &PlayState::cachePopUpScore);
    b.method("popUpScore", &PlayState::popUpScore);
    b.method("onKeyPress", &PlayState::onKeyPress);
    // Has the same guard as sortByShit: 0 unless both arguments are notes.
    b.rawMethod("sortHitNotes", [](PlayState&, rt::Args a) {
        auto* x = dynamic_cast<Note*>(at(a, 0).object());
        auto* y = dynamic_cast<Note*>(at(a, 1).object());
        return rt::Value(x && y ? PlayState::sortHitNotes(*x, *y) : 0);
    });
    b.method("onKeyRelease", &PlayState::onKeyRelease);
    b.method("getKeyFromEvent", &PlayState::getKeyFromEvent);
    b.method("keyShit", &PlayState::keyShit);
    // A null or missing argument is parsed as empty text. The resulting switches go back as a new
    // list, in the form that keysPressed and strumsBlocked accept.
    b.rawMethod("parseKeys", [](PlayState& s, rt::Args a) {
        return flags(s.parseKeys(at(a, 0).isNull() ? std::string() : at(a, 0).toString()));
    });
    b.method("noteMiss", &PlayState::noteMiss);
    b.method("noteMissPress", &PlayState::noteMissPress, {rt::Value(1)});
    b.method("opponentNoteHit", &PlayState::opponentNoteHit);
    b.method("goodNoteHit", &PlayState::goodNoteHit);
    b.method("spawnNoteSplashOnNote", &PlayState::spawnNoteSplashOnNote);
    b.method("spawnNoteSplash", &PlayState::spawnNoteSplash, {rt::Value()});
    b.method("stepHit", &PlayState::stepHit);
    b.method("beatHit", &PlayState::beatHit);
    b.method("sectionHit", &PlayState::sectionHit);
    // Two values are given, so the last two parameters are optional: true for the first of them
    // and null for the second. A call that leaves out only the last one still sets the other
    // itself.
    b.method("callOnLuas", &PlayState::callOnLuas, {rt::Value(true), rt::Value()});
    b.method("setOnLuas", &PlayState::setOnLuas);
    b.method("StrumPlayAnim", &PlayState::StrumPlayAnim);
    b.method("RecalculateRating", &PlayState::RecalculateRating, {rt::Value(false)});

    // ---- characters, camera, scripts, end of song and achievements (PlayState.<part>.cpp). The
    // debug text is reached through the script session, not by name here (the session calls a
    // state's own addTextToDebug when it has one).
    b.field("boyfriendMap", &PlayState::boyfriendMap);
    b.field("dadMap", &PlayState::dadMap);
    b.field("gfMap", &PlayState::gfMap);
    b.field("cameraTwn", &PlayState::cameraTwn);
    b.field("achievementObj", &PlayState::achievementObj);
    b.method("addCharacterToList", &PlayState::addCharacterToList);
    b.method("startCharacterLua", &PlayState::startCharacterLua);
    b.method("getLuaObject", &PlayState::getLuaObject, {rt::Value(true)});
    b.method("moveCamera", &PlayState::moveCamera);
    b.method("tweenCamIn", &PlayState::tweenCamIn);
    // Converts by hand because the method takes a vector of strings and returns an optional. Ids
    // are read as text whatever their type, and an argument that is no list becomes an empty list
    // of ids, not an error.
    b.rawMethod("checkForAchievement", [](PlayState& s, rt::Args a) {
        std::vector<std::string> ids;
        if (const rt::Array* list = at(a, 0).array())
            for (const rt::Value& id : list->items) ids.push_back(id.toString());
        std::optional<std::string> granted = s.checkForAchievement(ids);
        // An unset optional becomes null, so a script can tell that nothing was granted without
        // comparing texts.
        return granted ? rt::Value(*granted) : rt::Value();
    });
    b.method("startAchievement", &PlayState::startAchievement);
    b.method("achievementEnd", &PlayState::achievementEnd);

    // ---- fields the play state cannot run without (their registration above, now guarded)
    required(b, "boyfriend", &PlayState::boyfriend);
    // The member's type picks the overload: a single Ref gets the object check, a vector of Refs
    // gets the check of each item and the read by index. The name given here has to be the same as
    // in the plain registration, or the unguarded entry stays reachable.
    required(b, "dad", &PlayState::dad);
    required(b, "gf", &PlayState::gf);
    required(b, "boyfriendGroup", &PlayState::boyfriendGroup);
    required(b, "dadGroup", &PlayState::dadGroup);
    required(b, "gfGroup", &PlayState::gfGroup);
    required(b, "vocals", &PlayState::vocals);
    required(b, "notes", &PlayState::notes);
    required(b, "unspawnNotes", &PlayState::unspawnNotes);
    required(b, "strumLineNotes", &PlayState::strumLineNotes);
    required(b, "opponentStrums", &PlayState::opponentStrums);
    required(b, "playerStrums", &PlayState::playerStrums);
    required(b, "grpNoteSplashes", &PlayState::grpNoteSplashes);
    required(b, "camGame", &PlayState::camGame);
    required(b, "camHUD", &PlayState::camHUD);
    required(b, "camFollow", &PlayState::camFollow);
    required(b, "camFollowPos", &PlayState::camFollowPos);
    required(b, "healthBar", &PlayState::healthBar);
    required(b, "timeBar", &PlayState::timeBar);
    required(b, "timeTxt", &PlayState::timeTxt);
    required(b, "iconP1", &PlayState::iconP1);
    required(b, "iconP2", &PlayState::iconP2);
    required(b, "ratingsData", &PlayState::ratingsData);
    // The maps the state looks names up in while the song plays (scripts' values, the characters
    // met, shader texts, the chart's note types and events, what to preload).
    required(b, "variables", &PlayState::variables);
    // For these maps the guard concerns replacing the map as a whole. Entries written into the
    // existing map do not pass through this setter.
    required(b, "boyfriendMap", &PlayState::boyfriendMap);
    required(b, "dadMap", &PlayState::dadMap);
    required(b, "gfMap", &PlayState::gfMap);
    required(b, "runtimeShaders", &PlayState::runtimeShaders);
    required(b, "noteTypeMap", &PlayState::noteTypeMap);
    required(b, "eventPushedMap", &PlayState::eventPushedMap);
    required(b, "precacheList", &PlayState::precacheList);

    // ---- the scripts' objects by tag (kept in the script session, which the names share), the
    // speech-bubble box, the sub-state and focus overrides and the debug text.
    sessionMap(b, "modchartTweens", &ScriptSession::modchartTweens);
    // The pointer names a member of ScriptSession, not of PlayState, which is why these go through
    // sessionMap and not required().
    sessionMap(b, "modchartSprites", &ScriptSession::modchartSprites);
    sessionMap(b, "modchartTimers", &ScriptSession::modchartTimers);
    sessionMap(b, "modchartSounds", &ScriptSession::modchartSounds);
    sessionMap(b, "modchartTexts", &ScriptSession::modchartTexts);
    sessionMap(b, "modchartSaves", &ScriptSession::modchartSaves);
    b.field("orvixDialogue", &PlayState::orvixDialogue);
    b.field("debugNum", &PlayState::debugNum);
    b.method("addTextToDebug", &PlayState::addTextToDebug);
    b.method("openSubState", &PlayState::openSubState);
    b.method("onFocus", &PlayState::onFocus);
    b.method("onFocusLost", &PlayState::onFocusLost);
    // The callable form of the `instance` property above; both give what get_instance returns.
    b.staticMethod("get_instance", &PlayState::get_instance);
}

}  // namespace game
