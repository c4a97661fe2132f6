// PlayState: one song from its creation to its end.
//
// Sections: statics and construction; creation; heads-up display; chart to notes and events;
// strum lines; countdown, song start and end; song clock; frame update; key input; hits and misses;
// judgement and score; camera and layering helpers. Access by name is in PlayState.bind.cpp;
// the script session, events, characters, camera and end of song in PlayState.<part>.cpp.
#include "source/play/PlayState.h"
#include "source/play/PlayState.internal.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/app/Application.h"
#include "platform/app/Event.h"
#include "platform/app/Window.h"
#include "platform/assets/Assets.h"
#include "px/PxG.h"
#include "px/PxGame.h"
#include "px/animation/PxAnimationController.h"
#include "px/input/PxInput.h"
#include "px/input/PxStageListeners.h"
#include "px/input/keyboard/PxKeyboard.h"
#include "px/math/PxMath.h"
#include "px/math/PxRandom.h"
#include "px/math/PxRect.h"
#include "px/system/frontEnds/CameraFrontEnd.h"
#include "px/system/frontEnds/SoundFrontEnd.h"
#include "px/tweens/PxEase.h"
#include "px/tweens/misc/VarTween.h"
#include "px/util/PxStringUtil.h"
#include "runtime/Number.h"
#include "runtime/Path.h"
#include "runtime/Trace.h"
#include "source/animateatlas/AtlasFrameMaker.h"
#include "source/data/ClientPrefs.h"
#include "source/data/CoolUtil.h"
#include "source/data/Highscore.h"
#include "source/data/Paths.h"
#include "source/data/PlayerSettings.h"
#include "source/data/Song.h"
#include "source/data/StageData.h"
#include "source/data/WeekData.h"
#include "source/menus/CustomFadeTransition.h"
#include "source/play/Conductor.h"
#include "source/play/GameOverSubstate.h"
#include "source/play/HudBar.h"
#include "source/play/PauseSubState.h"
#include "source/play/PlayCameras.h"
#include "source/play/PlayStateAccess.h"
#include "source/startup/Main.h"

namespace game {

using namespace playstate;

namespace {

// The chart editor's note types by index, for charts that store a number.
const char* const kNoteTypeList[] = {"", "Alt Animation", "Hey!", "Hurt Note", "GF Sing", "No Animation"};

// The bound keys of an action without its empty slots.
std::vector<int32_t> boundKeys(const char* action) {
    rt::Value keys = ClientPrefs::keyBinds ? ClientPrefs::keyBinds->get(rt::Value(action)) : rt::Value();
    return ClientPrefs::keyCodes(rt::Value(ClientPrefs::copyKey(rt::Ref<rt::Array>(keys.array()))));
}

bool endsWith(const std::string& s, const char* suffix) {
    // The length test has to come first: for a string shorter than the suffix, s.size() - n would
    // wrap round to a huge position and compare would throw.
    const size_t n = std::char_traits<char>::length(suffix);
    return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

std::string animName(const px::PxSprite& sprite) {
    // Without a current animation the answer is an empty string, so callers can compare the name
    // with "confirm" or look at its ending without a null check of their own.
    return sprite.animation && sprite.animation->get_curAnim() ? sprite.animation->get_name().value_or("") : "";
}

bool hasAnimOffset(const Character* c, const char* name) {
    // The offsets table doubles as the list of animations a character has. A null character gives
    // false, so callers may pass gf or boyfriend unchecked and use the pointer once this has said
    // true.
    return c && c->animOffsets.count(name) > 0;
}

int32_t laneIndex(int32_t noteData) {
    // Lanes below zero are mirrored, so -2 is treated as 2. The result is still not bounded above;
    // callers compare it with the size of singAnimations before indexing.
    return noteData < 0 ? -noteData : noteData;
}

// Whether a character dances on a countdown tick or a beat: a current animation that is not a
// sing pose, not stunned, and the count divisible by its interval (an interval below 1 counts as 1).
bool dancesNow(const Character* c, int32_t count, int32_t interval) {
    if (!c || c->destroyed() || !c->animation || !c->animation->get_curAnim() || c->stunned) return false;
    // A character in the middle of a note keeps singing; the beat must not cut the pose short.
    // Going back to the dance after a pose is decided by holdTimer in update and keyShit.
    if (startsWith(c->currentAnimName(), "sing")) return false;
    if (interval < 1) interval = 1;
    // With an interval of 2 the counts 0, 2 and 4 dance and 1 and 3 do not. The raise to 1 above
    // also keeps a zero out of this division.
    return count % interval == 0;
}

rt::Ref<px::PxSprite> graphicSprite(const std::string& key, bool antialiasing) {
    auto sprite = rt::make<px::PxSprite>();
    // A missing image is no error: the sprite comes back without it, and callers can go on to
    // size, place and tween it without a null check.
    if (auto graphic = Paths::image(key)) sprite->loadGraphic(rt::Value(graphic));
    sprite->set_antialiasing(antialiasing);
    return sprite;
}

// Tweens a sprite's opacity to `to`.
px::PxTween* tweenAlpha(px::PxSprite* sprite, double to, double duration, const px::TweenOptions& options = {}) {
    return px::PxTween::tween(rt::Value(sprite), rt::Value(rt::newRecord({{"alpha", rt::Value(to)}})), duration,
                              options);
}

// Entry i of the pop-up offsets setting (rating and combo x, y, digits x, y); 0 when absent.
int32_t comboOffset(int32_t i) {
    const rt::Array* offsets = ClientPrefs::comboOffset.get();
    return offsets && i < offsets->length() ? offsets->get(i).asInt() : 0;
}

}  // namespace

// ================================================================================================
// statics and construction
// ================================================================================================

rt::Ref<rt::Array> PlayState::defaultRatingStuff() {
    // The order matters: RecalculateRating takes the first row whose bound lies above the
    // accuracy, so bounds must rise. An accuracy of 0.75 passes the rows up to 0.7 and stops at
    // 0.8, "Good"; 0.695 stops at 0.7, "Nice". The last row is kept for a full 1 and is reached by
    // its position, not by its bound.
    const std::pair<const char*, double> rows[] = {{"You Suck!", 0.2}, {"Shit", 0.4},   {"Bad", 0.5},  {"Bruh", 0.6},
                                                   {"Meh", 0.69},      {"Nice", 0.7},   {"Good", 0.8}, {"Great", 0.9},
                                                   {"Sick!", 1},       {"Perfect!!", 1}};
    auto table = rt::make<rt::Array>();
    for (const auto& [name, bound] : rows) {
        // A whole bound is stored as an integer value and the others as floats, so the kind of
        // number in the table differs between rows; RecalculateRating accepts both through
        // isNumber and asFloat.
        rt::Value b = bound == 1 ? rt::Value(int32_t(1)) : rt::Value(bound);
        table->push(rt::Value(rt::newArray({rt::Value(name), b})));
    }
    return table;
}

rt::Ref<rt::Array> PlayState::ratingStuff = PlayState::defaultRatingStuff();
std::string PlayState::curStage;
rt::Ref<rt::Array> PlayState::storyPlaylist = rt::make<rt::Array>();
rt::Ref<px::PxPoint> PlayState::prevCamFollow;
rt::Ref<px::PxObject> PlayState::prevCamFollowPos;
bool PlayState::changedDifficulty = false;
bool PlayState::chartingMode = false;
int32_t PlayState::campaignScore = 0;
int32_t PlayState::campaignMisses = 0;
bool PlayState::seenCutscene = false;
int32_t PlayState::deathCounter = 0;
// The last pop-ups are remembered weakly: the state's member list and the fade callbacks keep the
// sprites alive, and these statics must not prolong that. Once a sprite is gone, get() gives null
// and popUpScore has nothing to kill.
rt::WeakRef<px::PxSprite> PlayState::lastRating;
rt::WeakRef<px::PxSprite> PlayState::lastCombo;
std::vector<rt::WeakRef<px::PxSprite>> PlayState::lastScore;
// Milliseconds into the song at which play should begin. startCountdown uses a value above 0 to
// drop earlier notes and skip the count-in, and startSong seeks by it and then sets it back to 0,
// so it serves one start.
double PlayState::startOnTime = 0;

// Puts the statics defined above back to their first values, along with those of the access, pause
// and game-over classes that a song changes. A static added above needs its line here as well, or
// its value survives the reset.
void PlayState::resetStatics() {
    ratingStuff = defaultRatingStuff();
    curStage.clear();
    storyPlaylist = rt::make<rt::Array>();
    prevCamFollow = nullptr;
    prevCamFollowPos = nullptr;
    changedDifficulty = chartingMode = seenCutscene = false;
    campaignScore = campaignMisses = deathCounter = 0;
    lastRating = lastCombo = rt::WeakRef<px::PxSprite>();
    lastScore.clear();
    startOnTime = 0;
    PlayStateAccess::instance = nullptr;
    PlayStateAccess::isPixelStage = false;
    PlayStateAccess::STRUM_X = 42;
    PlayStateAccess::STRUM_X_MIDDLESCROLL = -278;
    PlayStateAccess::daPixelZoom = 6;
    PauseSubState::songName = std::string();
    GameOverSubstate::resetVariables();
    GameOverSubstate::instance = nullptr;
}

PlayState* PlayState::get_instance() {
    // The shared handle may hold something that is not a PlayState, or nothing; the cast turns
    // both into null, so callers have to test the result.
    return dynamic_cast<PlayState*>(PlayStateAccess::instance.get());
}

PlayState::PlayState(px::TransitionData* transIn, px::TransitionData* transOut) : MusicBeatState(transIn, transOut) {
    // The rolling tank's start on its path: the angle first, then the speed, from the shared
    // generator (a seeded run replays the same tank).
    tankAngle = px::PxG::random->int_(-90, 45);
    tankSpeed = px::PxG::random->float_(5, 7);
}

rt::Ref<rt::Array> PlayState::list(std::initializer_list<rt::Value> values) {
    return rt::newArray(values);
}

// ================================================================================================
// creation
// ================================================================================================

void PlayState::create() {
    Paths::clearStoredMemory();
    // Set before anything else that may look the state up: the debug hooks below reach it through
    // get_instance, and loading can trigger them at once.
    PlayStateAccess::instance = this;
    luaArray();  // the script session, unless a test made it first
    // A texture atlas the reader refuses says why on the running song's debug text.
    AtlasFrameMaker::debugText = [](const std::string& text, uint32_t color) {
        // The state is looked up at the time of the call instead of being captured. The hook is a
        // static that can outlast this state, and a captured pointer would then dangle.
        if (PlayState* play = get_instance()) play->addTextToDebug(text, int32_t(color));
    };
    // So does an image refused for the pixels mods' and scripts' images hold.
    Paths::debugText = [](const std::string& text) {
        if (PlayState* play = get_instance()) play->addTextToDebug(text, int32_t(0xFFFF0000));
    };
    debugKeysChart = boundKeys("debug_1");
    debugKeysCharacter = boundKeys("debug_2");
    // Cleared before any of this song's scripts run, so that a name found near the end of create
    // was set during this creation and not by the song before.
    PauseSubState::songName = std::nullopt;
    // At this point generatedMusic is still false, so the setter stores the rate and the speeds
    // that follow from it but touches no sound. The voices get the pitch in generateSong and the
    // instrumental in startSong.
    set_playbackRate(gameplayNumber("songspeed", 1));

    keysArray = {boundKeys("note_left"), boundKeys("note_down"), boundKeys("note_up"), boundKeys("note_right")};
    controlArray = {"NOTE_LEFT", "NOTE_DOWN", "NOTE_UP", "NOTE_RIGHT"};

    ratingsData.clear();
    // The best grade goes in first and keeps its constructor's values. The three below follow from
    // better to worse, each worth less: a "good" adds 0.7 to totalNotesHit and 200 to the score, a
    // "shit" adds 0 and 50. Splashes are turned off for these three.
    ratingsData.push_back(rt::make<Rating>("sick"));
    const struct {
        const char* name;
        double mod;
        int32_t score;
    } grades[] = {{"good", 0.7, 200}, {"bad", 0.4, 100}, {"shit", 0, 50}};
    for (const auto& g : grades) {
        auto rating = rt::make<Rating>(g.name);
        rating->ratingMod = g.mod;
        rating->score = g.score;
        rating->noteSplash = false;
        ratingsData.push_back(rating);
    }
    keysPressed.assign(keysArray.size(), false);

    if (px::PxSound* m = music()) m->stop();

    healthGain = gameplayNumber("healthgain", 1);
    healthLoss = gameplayNumber("healthloss", 1);
    instakillOnMiss = gameplayFlag("instakill");
    practiceMode = gameplayFlag("practice");
    cpuControlled = gameplayFlag("botplay");

    PlayCameras cams = setUpPlayCameras();
    camGame = cams.game;
    camHUD = cams.hud;
    camOther = cams.other;
    grpNoteSplashes = rt::make<px::PxTypedGroup<NoteSplash>>();
    persistentUpdate = true;
    persistentDraw = true;

    // Nothing to play: an empty chart keeps the screen working.
    auto emptyChart = [](rt::Value name) {
        return rt::Value(rt::newRecord({{"song", name.isString() ? name : rt::Value("tutorial")},
                                        {"bpm", rt::Value(100)},
                                        {"speed", rt::Value(1)},
                                        {"notes", rt::Value(rt::make<rt::Array>())}}));
    };
    // The song is checked again as the chart reader checks a file, whatever reached it since it
    // was read (a script's list methods, a hand in C++): one that fails gives way to an empty chart
    // of the same song, shown in red once the debug lines exist.
    std::string songRefused;
    if (chartRecord()) {
        try {
            Song::checkPlayable(PlayStateAccess::SONG);
        } catch (const rt::Exception& e) {
            songRefused = "The song cannot be played: " + e.value().toString();
            RT_TRACE(songRefused);
            PlayStateAccess::SONG = emptyChart(chartField("song"));
        }
    }
    // Reached without a chart when none was chosen or the given one had no record. The tutorial is
    // tried next and an empty chart last, so from here on chartRecord is not null, which the
    // writes into the song further down depend on.
    if (!chartRecord()) {
        try {
            PlayStateAccess::SONG = Song::loadFromJson("tutorial");
        } catch (const rt::Exception& e) {
            RT_TRACE("No chart to play and no tutorial chart: " + e.value().toString());
        }
        if (!chartRecord()) PlayStateAccess::SONG = emptyChart(rt::Value());
    }
    Conductor::mapBPMChanges(PlayStateAccess::SONG);
    Conductor::changeBPM(chartField("bpm").asFloat());
    Song::guardTree(PlayStateAccess::SONG);

    // An index outside the list leaves storyDifficultyText as it was instead of reading past the
    // end.
    if (CoolUtil::difficulties && PlayStateAccess::storyDifficulty >= 0 &&
        PlayStateAccess::storyDifficulty < CoolUtil::difficulties->length())
        storyDifficultyText = CoolUtil::difficulties->get(PlayStateAccess::storyDifficulty).toString();
    detailsText = "Freeplay";
    if (PlayStateAccess::isStoryMode) {
        rt::Ref<WeekData> week = WeekData::getCurrentWeek();
        detailsText = "Story Mode: " + (week ? week->weekName : std::string());
    }
    detailsPausedText = "Paused - " + detailsText;
    // Has to come before the stage and the scripts: the "stress" song sets its own game-over
    // character further down, and a later reset would wipe that out.
    GameOverSubstate::resetVariables();

    // Stage file and character places.
    rt::Record* song = const_cast<rt::Record*>(chartRecord());
    const std::string songPath = Paths::formatToSongPath(chartField("song").toString());
    rt::Value stageName = chartField("stage");
    curStage = stageName.isString() && !stageName.asString().empty() ? stageName.asString()
                                                                     : StageData::stageForSong(songPath);
    // The resolved stage goes back into the chart, so code that reads the song later finds the
    // stage in use even when the chart named none. The same is done for gfVersion below.
    song->set("stage", rt::Value(curStage));
    rt::Value stageFile;
    // A number past the range ("1e309") refuses the whole file; shown once the debug lines exist.
    std::string stageRefused;
    try {
        stageFile = StageData::getStageFile(curStage);
    } catch (const rt::Exception& e) {
        stageRefused = "Could not read the stage file of " + curStage + ": " + e.value().toString();
        RT_TRACE(stageRefused);
    }
    if (!stageFile.record()) stageFile = StageData::defaultStageFile();
    const rt::Value defaults = StageData::defaultStageFile();
    // Falls back field by field: a stage file that sets defaultZoom but no opponent keeps its own
    // zoom and takes the opponent's place from the default stage.
    auto stageValue = [&](const char* name) {
        rt::Value v = recordField(stageFile, name);
        return v.isNull() ? recordField(defaults, name) : v;
    };
    // Writes both numbers or neither. A value that is no list, or a list with fewer than two
    // entries, leaves the pair at what it held before, which for the offsets below is 0, 0.
    auto pair = [](const rt::Value& v, double& a, double& b) {
        if (const rt::Array* arr = v.array(); arr && arr->length() >= 2) {
            a = arr->get(0).asFloat();
            b = arr->get(1).asFloat();
        }
    };
    defaultCamZoom = stageValue("defaultZoom").asFloat();
    PlayStateAccess::isPixelStage = stageValue("isPixelStage").asBool();
    pair(stageValue("boyfriend"), BF_X, BF_Y);
    pair(stageValue("girlfriend"), GF_X, GF_Y);
    pair(stageValue("opponent"), DAD_X, DAD_Y);
    // Read from the stage file itself and not through stageValue: without a number there,
    // cameraSpeed keeps the value it already has.
    if (rt::Value speed = recordField(stageFile, "camera_speed"); speed.isNumber()) cameraSpeed = speed.asFloat();
    auto offset = [&](const char* name) {
        std::vector<double> out{0, 0};
        pair(recordField(stageFile, name), out[0], out[1]);
        return out;
    };
    boyfriendCameraOffset = offset("camera_boyfriend");
    opponentCameraOffset = offset("camera_opponent");
    girlfriendCameraOffset = offset("camera_girlfriend");

    buildStage();
    boyfriendGroup = rt::make<px::PxSpriteGroup>(BF_X, BF_Y);
    dadGroup = rt::make<px::PxSpriteGroup>(DAD_X, DAD_Y);
    gfGroup = rt::make<px::PxSpriteGroup>(GF_X, GF_Y);
    if (songPath == "stress") GameOverSubstate::characterName = "bf-holding-gf-dead";
    if (PlayStateAccess::isPixelStage) introSoundsSuffix = "-pixel";
    // The order of adding is the order of drawing: gf at the back, then the opponent, then the
    // player. addBehindGF, addBehindDad and addBehindBF look these groups up in the member list,
    // so the groups must be in place before anything is layered against them.
    add(gfGroup.get());
    add(dadGroup.get());
    add(boyfriendGroup.get());
    addStageLayers();
    debugGroup();
    if (!songRefused.empty()) addTextToDebug(songRefused, int32_t(0xFFFF0000));
    if (!stageRefused.empty()) addTextToDebug(stageRefused, int32_t(0xFFFF0000));

    // Global scripts see the stage but no characters, display or notes yet.
    startLuasInFolder("scripts/");
    startLuaFile("stages/" + curStage + ".lua");

    // Characters.
    rt::Value gfVersion = chartField("gfVersion");
    std::string gfName = gfVersion.isString() ? gfVersion.asString() : "";
    if (gfName.empty()) {
        if (curStage == "limo")
            gfName = "gf-car";
        else if (curStage == "mall" || curStage == "mallEvil")
            gfName = "gf-christmas";
        else if (curStage == "school" || curStage == "zovoraVado")
            gfName = "gf-pixel";
        else if (curStage == "tank")
            gfName = "gf-tankmen";
        else
            gfName = "gf";
        // The song's choice beats the stage's, which is why this test stands after the chain
        // above. A chart that names a gfVersion skips the whole block.
        if (songPath == "stress") gfName = "pico-speaker";
        song->set("gfVersion", rt::Value(gfName));
    }
    // On a stage that hides her, gf stays null for the whole song unless something else sets it.
    // That is why the code below and the beat, note and camera code test gf before using it.
    if (!stageValue("hide_girlfriend").asBool()) {
        gf = rt::make<Character>(0, 0, gfName);
        startCharacterPos(gf.get());
        gf->scrollFactor->set(0.95, 0.95);
        gfGroup->add(gf.get());
        startCharacterLua(gf->curCharacter);
        if (gfName == "pico-speaker" && !ClientPrefs::lowQuality) addRunningSoldiers();
    }
    dad = rt::make<Character>(0, 0, chartField("player2").isString() ? chartField("player2").asString() : "dad");
    // The true asks for the gf check: an opponent whose name starts with "gf" is put in the
    // girlfriend's place instead of the opponent's.
    startCharacterPos(dad.get(), true);
    dadGroup->add(dad.get());
    startCharacterLua(dad->curCharacter);
    boyfriend = rt::make<Boyfriend>(0, 0, chartField("player1").isString() ? chartField("player1").asString() : "bf");
    startCharacterPos(boyfriend.get());
    boyfriendGroup->add(boyfriend.get());
    startCharacterLua(boyfriend->curCharacter);

    // The opening camera position is the stage's girlfriend offset, plus gf's midpoint and her own
    // camera offset when she exists. Without her the offset alone remains.
    double camX = Character::pairEntry(girlfriendCameraOffset, 0),
           camY = Character::pairEntry(girlfriendCameraOffset, 1);
    if (gf) {
        auto mid = gf->getMidpoint();
        camX += mid->x + Character::pairEntry(gf->cameraPosition, 0);
        camY += mid->y + Character::pairEntry(gf->cameraPosition, 1);
    }
    // An opponent of the "gf" family stands where the girlfriend would, so the real one is hidden;
    // otherwise both would be drawn on the same spot.
    if (startsWith(dad->curCharacter, "gf")) {
        dad->setPosition(GF_X, GF_Y);
        if (gf) gf->set_visible(false);
    }
    addOpponentTrail();

    rt::Ref<DialogueBox> doof = loadDialogueFiles();

    // The song is held well before its start until the countdown places it.
    Conductor::songPosition = -5000;

    // Serves as a ruler and is not added to the state here: generateStaticArrows takes the arrows'
    // y from it. That is 50 from the top or, with downscroll, 150 from the bottom, so 570 on a
    // screen 720 high.
    strumLine = rt::make<px::PxSprite>(ClientPrefs::middleScroll ? STRUM_X_MIDDLESCROLL : STRUM_X, 50);
    strumLine->makeGraphic(px::PxG::width, 10);
    if (ClientPrefs::downScroll) strumLine->set_y(px::PxG::height - 150);
    strumLine->scrollFactor->set(0, 0);

    // The order of the three build steps is fixed. The first half creates the arrow and splash
    // groups, generateSong then adds the notes group, so notes are drawn over the arrows, and the
    // second half adds the health display and assigns cameras. That last step needs notes to exist
    // as well as the characters' icons.
    createHudFirstHalf();
    generateSong(chartField("song").toString());

    camFollow = rt::make<px::PxPoint>();
    camFollowPos = rt::make<px::PxObject>(0, 0, 1, 1);
    snapCamFollowToPos(camX, camY);
    // A target and position handed over through the statics replace the ones just made, so the
    // view carries on from where it was instead of jumping. Each static is cleared as it is used,
    // so the handover happens once.
    if (prevCamFollow) {
        camFollow = prevCamFollow;
        prevCamFollow = nullptr;
    }
    if (prevCamFollowPos) {
        camFollowPos = prevCamFollowPos;
        prevCamFollowPos = nullptr;
    }
    add(camFollowPos.get());
    // The camera sticks to camFollowPos without easing of its own; the glide comes from update,
    // which moves camFollowPos toward camFollow a little per frame.
    camGame->follow(camFollowPos.get(), px::PxCameraFollowStyle::LOCKON, 1);
    camGame->set_zoom(defaultCamZoom);
    camGame->focusOn(camFollow);
    px::PxG::worldBounds->set(0, 0, px::PxG::width, px::PxG::height);
    px::PxG::fixedTimestep = false;
    // Needs camFollow and the characters, and so comes after both. With the opening position
    // snapped above, this sets the first target for the glide.
    moveCameraSection();

    createHudSecondHalf();
    // While this is true, updateSongClock runs the count-in instead of the song and calls
    // startSong once the position reaches 0.
    startingSong = true;

    // Note-type, event and song scripts see the whole display and the notes.
    for (const auto& [type, unused] : noteTypeMap->entries())
        startLuaFile("custom_notetypes/" + type.toString() + ".lua");
    for (const auto& [event, unused] : eventPushedMap->entries())
        startLuaFile("custom_events/" + event.toString() + ".lua");
    // Both maps were filled by generateSong as sets of names, used to start each script once. They
    // have done their work here.
    noteTypeMap->clear();
    eventPushedMap->clear();
    startLuasInFolder("data/" + songPath + "/");

    startOpening(doof);
    RecalculateRating();

    if (ClientPrefs::hitsoundVolume > 0) precacheList->set(rt::Value("hitsound"), rt::Value("sound"));
    for (const char* miss : {"missnote1", "missnote2", "missnote3"})
        precacheList->set(rt::Value(miss), rt::Value("sound"));
    // The pause menu's song and letters, so that pausing does not wait for them.
    if (PauseSubState::songName)
        precacheList->set(rt::Value(*PauseSubState::songName), rt::Value("music"));
    else if (ClientPrefs::pauseMusic != "None")
        precacheList->set(rt::Value(Paths::formatToSongPath(ClientPrefs::pauseMusic)), rt::Value("music"));
    precacheList->set(rt::Value("alphabet"), rt::Value("image"));
    songPresence(detailsText);

    if (!ClientPrefs::controllerMode) {
        if (app::EventDispatcher* stage = px::PxStageListeners::currentStage()) {
            // The stage is remembered with the listener ids because destroy has to take the
            // listeners off the same object. The lambdas hold this state's address. In controller
            // mode no listeners are made, and keyShit polls the controls and feeds onKeyPress and
            // onKeyRelease itself.
            keyStage_ = stage;
            keyListeners_.push_back(stage->addEventListener(app::KeyboardEvent::KEY_DOWN, [this](app::Event& e) {
                if (auto* key = dynamic_cast<app::KeyboardEvent*>(&e)) onKeyPress(key->keyCode);
            }));
            keyListeners_.push_back(stage->addEventListener(app::KeyboardEvent::KEY_UP, [this](app::Event& e) {
                if (auto* key = dynamic_cast<app::KeyboardEvent*>(&e)) onKeyRelease(key->keyCode);
            }));
        }
    }
    // Comes after the display, the notes and the opening have been set up, and before the list of
    // things to preload is walked, so entries added to that list up to now are still loaded.
    callOnLuas("onCreatePost", list({}));
    MusicBeatState::create();
    cacheCountdown();
    cachePopUpScore();
    // The map goes from a file's key to its kind, so a key can stand for one kind. The loaded
    // results are dropped here: the calls are made for the loading itself. A kind other than the
    // three is passed over.
    for (const auto& [key, kind] : precacheList->entries()) {
        const std::string k = key.toString(), type = kind.toString();
        if (type == "image")
            Paths::image(k);
        else if (type == "sound")
            Paths::sound(k);
        else if (type == "music")
            Paths::music(k);
    }
    Paths::clearUnusedMemory();
    CustomFadeTransition::nextCamera = camOther;
    // The story's two songs put their composers, from their charts, in the window's title (the
    // menus put it back).
    if (songPath == "eradication" || songPath == "overload") {
        const rt::Value composer = chartField("composer");
        if (app::Application* application = app::Application::current())
            if (app::Window* window = application->window())
                window->set_title(std::string(Main::title) + " - Song: " + chartField("song").toString() +
                                  " - Composers: " + (composer.isString() ? composer.asString() : ""));
    }
}

// Moves a character by the offsets of its own file. The offsets are added to the current position,
// so calling this twice on a character that is not sent back to GF_X, GF_Y shifts it twice.
void PlayState::startCharacterPos(Character* character, bool gfCheck) {
    if (!character) return;
    // An opponent standing in for the girlfriend takes over her place, the 0.95 scroll factor
    // create gives her, and a dance on every second beat. Its own offsets are still added
    // afterwards.
    if (gfCheck && startsWith(character->curCharacter, "gf")) {
        character->setPosition(GF_X, GF_Y);
        character->scrollFactor->set(0.95, 0.95);
        character->danceEveryNumBeats = 2;
    }
    character->set_x(character->x + Character::pairEntry(character->positionArray, 0));
    character->set_y(character->y + Character::pairEntry(character->positionArray, 1));
}

void PlayState::refuseStop(const std::string& action) {
    // Throws, so that the caller's own steps after the refusal do not run either. A play state
    // that the game is not running passes and can be killed or destroyed normally.
    if (px::PxG::game && px::PxG::game->runs(this)) rt::throwError("Cannot " + action + " the running play state");
}

void PlayState::kill() {
    refuseStop("kill");
    MusicBeatState::kill();
}

void PlayState::destroy() {
    // Only the game lets go of the running play state (at a switch or when it stops): destroyed on
    // any other route (a script's call, a pool, a group it was put in) it would stay current dead,
    // with no script running again and the song standing still.
    refuseStop("destroy");
    // Every script gets onDestroy (none can stop it for the others) and its state is closed.
    if (scriptSession) scriptSession->end();
    // The lambdas registered in create call into this state, so they must be gone before it is.
    // The stage may have disappeared first, in which case there is nothing to take them off.
    if (app::EventDispatcher* stage = keyStage_.get())
        for (auto id : keyListeners_) stage->removeEventListener(id);
    keyListeners_.clear();
    // A step still waiting on the global timers must not reach a destroyed state.
    if (nextSongTimer) nextSongTimer->cancel();
    if (carTimer) carTimer->cancel();
    // Notes that have not spawned are in no group yet, so the base class's teardown of the members
    // would not reach them; they are destroyed by hand.
    for (auto& note : unspawnNotes) note->destroy();
    unspawnNotes.clear();
    eventNotes.clear();
    // The music belongs to the sound front end and can play on after this state. Its completion
    // callback, set in startSong, captures this state and must go; the pitch is put back so that
    // later music does not run at the song's rate.
    if (px::PxSound* m = music()) {
        m->onComplete = nullptr;
        m->set_pitch(1);
    }
    // A static as well: left alone, the animations of the next screen would run at this song's
    // rate.
    px::PxAnimationController::globalSpeed = 1;
    PlayStateAccess::release(this);
    MusicBeatState::destroy();
}

// ================================================================================================
// heads-up display
// ================================================================================================

void PlayState::createHudFirstHalf() {
    const bool shown = ClientPrefs::timeBarType != "Disabled";
    const std::string font = Paths::font("vcr.ttf");
    // With STRUM_X at 42 on a screen 1280 wide the text starts at 42 + 640 - 248 = 434 and spans
    // 400.
    timeTxt = rt::make<px::PxText>(STRUM_X + px::PxG::width / 2.0 - 248, 19, 400, std::string(), 32);
    timeTxt->setFormat(font, 32, int32_t(0xFFFFFFFF), std::string("center"), px::PxTextBorderStyle::OUTLINE,
                       int32_t(0xFF000000));
    timeTxt->scrollFactor->set(0, 0);
    // Starts invisible, like the bar and its frame; startSong fades the bar and the text in.
    // Whether they are shown at all is a matter of the visible flag, which follows the setting.
    timeTxt->set_alpha(0);
    timeTxt->set_borderSize(2);
    timeTxt->set_visible(shown);
    if (ClientPrefs::downScroll) timeTxt->set_y(px::PxG::height - 44);
    if (ClientPrefs::timeBarType == "Song Name") timeTxt->set_text(chartField("song").toString());
    updateTime = shown;

    timeBarBG = rt::make<AttachedSprite>(std::string("timeBar"));
    // Without its image the frame keeps the bar's usual size, so the bar still has an area.
    if (!timeBarBG->graphic) timeBarBG->makeGraphic(400, 19, int32_t(0xFF000000));
    HudBar::fit(*timeBarBG, 400, 19);
    timeBarBG->set_x(timeTxt->x);
    timeBarBG->set_y(timeTxt->y + timeTxt->get_height() / 4);
    timeBarBG->scrollFactor->set(0, 0);
    timeBarBG->set_alpha(0);
    timeBarBG->set_visible(shown);
    timeBarBG->set_color(int32_t(0xFF000000));
    timeBarBG->xAdd = -4;
    timeBarBG->yAdd = -4;
    add(timeBarBG.get());

    {
        const auto [barWidth, barHeight] = HudBar::sizeIn(timeBarBG->get_width(), timeBarBG->get_height());
        HudBar::Charge charge(timeBarBG.get());
        // The bar is given this state and the name "songPercent" with a range of 0 to 1, so
        // updateSongClock has only to write that field. Renaming the field as seen by name would
        // cut the link.
        timeBar = rt::make<px::PxBar>(timeBarBG->x + HudBar::kEdge, timeBarBG->y + HudBar::kEdge,
                                      px::PxBarFillDirection::LEFT_TO_RIGHT, barWidth, barHeight, rt::Value(this),
                                      "songPercent", 0, 1);
        timeBar->createFilledBar(int32_t(0xFF000000), int32_t(0xFFFFFFFF));
    }
    timeBar->scrollFactor->set(0, 0);
    timeBar->numDivisions = 800;
    timeBar->set_alpha(0);
    timeBar->set_visible(shown);
    add(timeBar.get());
    add(timeTxt.get());
    timeBarBG->sprTracker = timeBar.get();

    strumLineNotes = rt::make<px::PxTypedGroup<StrumNote>>();
    add(strumLineNotes.get());
    add(grpNoteSplashes.get());
    if (ClientPrefs::timeBarType == "Song Name") {
        timeTxt->set_size(24);
        timeTxt->set_y(timeTxt->y + 3);
    }
    NoteSplash::addWarmUp(*grpNoteSplashes);

    // These two groups are not added to the state. generateStaticArrows puts each arrow both in
    // its side's group, for lookup by lane, and in strumLineNotes, which is the one that is drawn.
    opponentStrums = rt::make<px::PxTypedGroup<StrumNote>>();
    playerStrums = rt::make<px::PxTypedGroup<StrumNote>>();
}

void PlayState::createHudSecondHalf() {
    const std::string font = Paths::font("vcr.ttf");
    healthBarBG = rt::make<AttachedSprite>(std::string("healthBar"));
    if (!healthBarBG->graphic) healthBarBG->makeGraphic(601, 19, int32_t(0xFF000000));
    HudBar::fit(*healthBarBG, 601, 19);
    healthBarBG->set_y(px::PxG::height * 0.89);
    healthBarBG->screenCenter(0x01);
    healthBarBG->scrollFactor->set(0, 0);
    healthBarBG->set_visible(!ClientPrefs::hideHud);
    healthBarBG->xAdd = -4;
    healthBarBG->yAdd = -4;
    add(healthBarBG.get());
    // Must happen before the bar is made, since the bar, the icons and the score text take their
    // height from the frame. On a screen 720 high the frame sits at 640.8, or at 79.2 with
    // downscroll.
    if (ClientPrefs::downScroll) healthBarBG->set_y(0.11 * px::PxG::height);

    {
        const auto [barWidth, barHeight] = HudBar::sizeIn(healthBarBG->get_width(), healthBarBG->get_height());
        HudBar::Charge charge(healthBarBG.get());
        // The bar is tied to the "health" field with a range of 0 to 2, so a health of 1 fills
        // half of it. It fills from the right, the player's side, which updateIconsAndHealth
        // counts on when it places the icons.
        healthBar = rt::make<px::PxBar>(healthBarBG->x + HudBar::kEdge, healthBarBG->y + HudBar::kEdge,
                                        px::PxBarFillDirection::RIGHT_TO_LEFT, barWidth, barHeight, rt::Value(this),
                                        "health", 0, 2);
    }
    healthBar->scrollFactor->set(0, 0);
    healthBar->set_visible(!ClientPrefs::hideHud);
    healthBar->set_alpha(ClientPrefs::healthBarAlpha);
    add(healthBar.get());
    healthBarBG->sprTracker = healthBar.get();

    // The icons need the loaded characters and the finished bar: the name comes from the
    // character, with "face" for one that names none, and the height from the bar.
    iconP1 = rt::make<HealthIcon>(boyfriend->healthIcon.value_or("face"), true);
    iconP1->set_y(healthBar->y - 75);
    iconP1->set_visible(!ClientPrefs::hideHud);
    iconP1->set_alpha(ClientPrefs::healthBarAlpha);
    add(iconP1.get());
    iconP2 = rt::make<HealthIcon>(dad->healthIcon.value_or("face"), false);
    iconP2->set_y(healthBar->y - 75);
    iconP2->set_visible(!ClientPrefs::hideHud);
    iconP2->set_alpha(ClientPrefs::healthBarAlpha);
    add(iconP2.get());
    reloadHealthBarColors();

    scoreTxt = rt::make<px::PxText>(0, healthBarBG->y + 36, px::PxG::width, std::string(), 20);
    scoreTxt->setFormat(font, 20, int32_t(0xFFFFFFFF), std::string("center"), px::PxTextBorderStyle::OUTLINE,
                        int32_t(0xFF000000));
    scoreTxt->scrollFactor->set(0, 0);
    scoreTxt->set_borderSize(1.25);
    scoreTxt->set_visible(!ClientPrefs::hideHud);
    add(scoreTxt.get());

    botplayTxt = rt::make<px::PxText>(400, timeBarBG->y + 55, px::PxG::width - 800, std::string("BOTPLAY"), 32);
    botplayTxt->setFormat(font, 32, int32_t(0xFFFFFFFF), std::string("center"), px::PxTextBorderStyle::OUTLINE,
                          int32_t(0xFF000000));
    botplayTxt->scrollFactor->set(0, 0);
    botplayTxt->set_borderSize(1.25);
    botplayTxt->set_visible(cpuControlled);
    add(botplayTxt.get());
    if (ClientPrefs::downScroll) botplayTxt->set_y(timeBarBG->y - 78);

    // The parts were made on the default camera; moving them together here keeps the game camera's
    // zoom and movement from affecting them. A part missing from this list would scroll and zoom
    // with the stage. Null parts are skipped.
    auto hud = list({rt::Value(camHUD)});
    for (px::PxBasic* part : std::initializer_list<px::PxBasic*>{
             strumLineNotes.get(), grpNoteSplashes.get(), notes.get(), healthBar.get(), healthBarBG.get(), iconP1.get(),
             iconP2.get(), scoreTxt.get(), botplayTxt.get(), timeBar.get(), timeBarBG.get(), timeTxt.get()})
        if (part) part->set_cameras(hud);
}

void PlayState::reloadHealthBarColors() {
    auto colour = [](const Character* c) {
        int32_t rgb[3] = {0, 0, 0};
        // Missing components stay 0 and the others are clamped to a byte, since a larger or
        // negative number would spill into its neighbour when shifted. A list of 300 and -5
        // becomes 255, 0, 0, which packs to 0xFFFF0000. A null character gives black.
        for (size_t i = 0; c && i < 3 && i < c->healthColorArray.size(); ++i)
            rgb[i] = std::clamp(c->healthColorArray[i], 0, 255);
        return int32_t(0xFF000000u | uint32_t(rgb[0]) << 16 | uint32_t(rgb[1]) << 8 | uint32_t(rgb[2]));
    };
    if (!healthBar) return;
    try {
        HudBar::Charge charge(healthBarBG.get());
        healthBar->createFilledBar(colour(dad.get()), colour(boyfriend.get()));
    } catch (const gfx::BitmapData::PixelsRefused& e) {
        // Mods' images have taken the room meanwhile: the bar keeps the colours it has.
        Paths::reportRefusal(e.what());
    }
    healthBar->updateBar();
}

// ================================================================================================
// chart to notes and events
// ================================================================================================

void PlayState::generateSong(const std::string&) {
    rt::Value type = ClientPrefs::getGameplaySetting("scrolltype", rt::Value("multiplicative"));
    songSpeedType = type.isString() ? type.asString() : "multiplicative";
    const double scrollSpeed = gameplayNumber("scrollspeed", 1);
    const double chartSpeed = Song::checkSpeed(PlayStateAccess::SONG);
    // With "multiplicative" a chart speed of 2.4 and a setting of 1.5 give 3.6; with "constant"
    // the setting replaces the chart's speed. Another word leaves songSpeed as it is. No note
    // exists yet, so the setter resizes nothing.
    if (songSpeedType == "multiplicative")
        set_songSpeed(chartSpeed * scrollSpeed);
    else if (songSpeedType == "constant")
        set_songSpeed(scrollSpeed);

    Conductor::changeBPM(chartField("bpm").asFloat());
    curSong = chartField("song").toString();

    // Made even for a song without voices: the rest of the class pauses, mutes and seeks vocals
    // without testing for null.
    vocals = rt::make<px::PxSound>();
    if (chartField("needsVoices").asBool()) {
        if (auto voices = Paths::voices(curSong)) vocals->loadEmbedded(voices);
    }
    vocals->set_pitch(playbackRate);
    if (px::SoundFrontEnd* front = px::SoundFrontEnd::get()) front->list->add(vocals.get());
    Paths::inst(curSong);  // warms the cache; startSong plays it

    notes = rt::make<px::PxTypedGroup<Note>>();
    add(notes.get());

    // Events can come from two places, an events.json beside the chart and the chart itself. Both
    // lists are gathered first and read by the same loop below. A file that cannot be read costs
    // its own events but not the song.
    std::vector<rt::Value> eventLists;
    const std::string songName = Paths::formatToSongPath(curSong);
    const std::string eventsFile = "data/" + songName + "/events.json";
    std::error_code missing;
    if (std::filesystem::is_regular_file(Paths::modFolders(eventsFile), missing) ||
        assets::Assets::exists(Paths::getPath(eventsFile, assets::AssetType::TEXT))) {
        try {
            eventLists.push_back(recordField(Song::loadFromJson("events", songName), "events"));
        } catch (const rt::Exception& e) {
            RT_TRACE("Could not read the events of " + songName + ": " + e.value().toString());
        }
    }

    // Rounded to two decimals; used below to place the hold pieces in time, while the notes
    // themselves work with songSpeed.
    const double speed2 = px::PxMath::roundDecimal(songSpeed, 2);
    const double stepCrochet = Conductor::stepCrochet;
    // Charts read from files were counted against the bound already; one built elsewhere (a
    // script, the editor) is counted here.
    const rt::Array* sections = chartField("notes").array();
    try {
        Song::checkNoteCount(Song::countNotes(PlayStateAccess::SONG, stepCrochet));
    } catch (const rt::Exception& e) {
        RT_TRACE(e.value().toString() + ": the song plays without them");
        sections = nullptr;
    }
    if (sections) {
        for (const rt::Value& section : sections->items) {
            const rt::Array* entries = recordField(section, "sectionNotes").array();
            if (!entries) continue;
            const bool mustHit = recordField(section, "mustHitSection").asBool();
            const bool gfSection = recordField(section, "gfSection").asBool();
            for (const rt::Value& entry : entries->items) {
                const rt::Array* e = entry.array();
                // An entry needs at least a time and a lane, both numbers. Others are passed over
                // without stopping the section.
                if (!e || e->length() < 2 || !e->get(0).isNumber() || !e->get(1).isNumber()) continue;
                const double t = e->get(0).asFloat();
                const double raw = e->get(1).asFloat();
                const int32_t lane = Song::noteLane(raw);
                if (lane < 0) {
                    // What the chart loader did not recognise as an old event entry names no lane.
                    RT_TRACE("Skipped a note without a lane at " + rt::formatNumber(t) + " ms: " + entry.toString());
                    continue;
                }
                bool mustPress = mustHit;
                // Lanes above 3 belong to the other side of the section. Where mustHitSection is
                // set, lane 2 is the player's and lane 5 the opponent's; where it is not, it is
                // the other way round.
                if (raw > 3) mustPress = !mustPress;
                // Each note is given the one made before it, in chart order. For a head this may
                // be the last hold piece of an earlier note; for the very first note it is null.
                rt::Ref<Note> prev = unspawnNotes.empty() ? nullptr : unspawnNotes.back();
                auto head = rt::make<Note>(t, lane, prev);
                head->mustPress = mustPress;
                head->sustainLength = e->length() > 2 ? e->get(2).asFloat() : 0;
                // The section flag covers the first four lanes only: a note in lane 5 of such a
                // section still belongs to a normal character.
                head->gfNote = gfSection && raw < 4;
                rt::Value typeValue = e->length() > 3 ? e->get(3) : rt::Value();
                std::string typeName;
                if (typeValue.isString()) {
                    typeName = typeValue.asString();
                } else {
                    // Charts may store the type as a name or as an index into the list above: 3
                    // means "Hurt Note". A missing type, another kind of value or an index outside
                    // the list ends as an ordinary note with an empty type.
                    const int32_t index = typeValue.isNumber() ? typeValue.asInt() : 0;
                    if (index >= 0 && index < int32_t(std::size(kNoteTypeList))) typeName = kNoteTypeList[index];
                }
                head->set_noteType(typeName);
                head->scrollFactor->set(0, 0);
                unspawnNotes.push_back(head);

                // Puts a note over its own arrow with the same shifts generateStaticArrows
                // applies. In middle scroll the opponent's lanes are split around the player's:
                // lanes 0 and 1 move by 310, lanes 2 and 3 by 310 + 640 + 25 = 975 on a screen
                // 1280 wide. The two places have to be changed together.
                auto place = [&](Note& n) {
                    if (n.mustPress) {
                        n.set_x(n.x + px::PxG::width / 2.0);
                    } else if (ClientPrefs::middleScroll) {
                        n.set_x(n.x + 310);
                        if (n.noteData > 1) n.set_x(n.x + px::PxG::width / 2.0 + 25);
                    }
                };
                const auto count = int64_t(Song::holdPieces(head->sustainLength, stepCrochet));
                for (int64_t i = 0; i < count; ++i) {
                    // Pieces follow one step apart, the first of them later than the head by a
                    // step divided by the speed. With a step of 150 ms and a speed of 2 they come
                    // 75, 225 and 375 ms after the head. Each is chained to the last note made, so
                    // the first piece's predecessor is the head and the next one's is the piece
                    // before it.
                    auto piece = rt::make<Note>(t + stepCrochet * double(i) + stepCrochet / speed2, lane,
                                                unspawnNotes.back(), true);
                    piece->mustPress = mustPress;
                    piece->gfNote = gfSection && raw < 4;
                    piece->set_noteType(head->noteType);
                    piece->scrollFactor->set(0, 0);
                    head->tail.push_back(piece.get());
                    piece->parent = head;
                    unspawnNotes.push_back(piece);
                    place(*piece);
                }
                place(*head);
                // Used as a set: create later starts one script per type, however many notes share
                // it.
                noteTypeMap->set(rt::Value(head->noteType.value_or("")), rt::Value(true));
            }
        }
    }

    eventLists.push_back(chartField("events"));
    const double noteOffset = ClientPrefs::noteOffset;
    for (const rt::Value& events : eventLists) {
        const rt::Array* entries = events.array();
        if (!entries) continue;
        for (const rt::Value& entry : entries->items) {
            const rt::Array* e = entry.array();
            // An event entry is a time and a list of events at that time, each a name with up to
            // two values. Missing or null values leave value1 and value2 at their defaults.
            if (!e || e->length() < 2) continue;
            const double t = e->get(0).asFloat();
            const rt::Array* group = e->get(1).array();
            if (!group) continue;
            for (const rt::Value& item : group->items) {
                const rt::Array* ev = item.array();
                if (!ev || ev->length() < 1) continue;
                EventNote note;
                note.strumTime = t + noteOffset;
                note.event = ev->get(0).toString();
                if (ev->length() > 1 && !ev->get(1).isNull()) note.value1 = ev->get(1).toString();
                if (ev->length() > 2 && !ev->get(2).isNull()) note.value2 = ev->get(2).toString();
                // The lead is taken off once the name is known, since it depends on the event. A
                // "Kill Henchmen" at 10000 ms with a note offset of 20 is due at 10000 + 20 - 280
                // = 9740, unless a script gives another lead. The event is stored after this, so
                // the sort below sees the final time.
                note.strumTime -= eventNoteEarlyTrigger(note);
                eventNotes.push_back(note);
                eventPushed(note);
            }
        }
    }

    // update takes notes from the front and stops at the first one outside its window, so the list
    // has to be in order of time. The sections do not guarantee that, and hold pieces overlap
    // later notes. The stable sort keeps notes of the same time in chart order.
    std::stable_sort(unspawnNotes.begin(), unspawnNotes.end(),
                     [](const rt::Ref<Note>& a, const rt::Ref<Note>& b) { return sortByShit(*a, *b) < 0; });
    if (eventNotes.size() > 1)
        std::stable_sort(eventNotes.begin(), eventNotes.end(),
                         [](const EventNote& a, const EventNote& b) { return sortByTime(a, b) < 0; });
    checkEventNote();
    // Set last: from now on set_songSpeed resizes the notes and set_playbackRate changes the
    // sounds' pitch, and both need everything built above.
    generatedMusic = true;
}

double PlayState::eventNoteEarlyTrigger(const EventNote& event) {
    rt::Value ret = callOnLuas("eventEarlyTrigger", list({rt::Value(event.event)}));
    // A script's number wins unless it is 0, which counts as no answer and leads to the built-in
    // value.
    if (ret.isNumber() && ret.asFloat() != 0) return ret.asFloat();
    return event.event == "Kill Henchmen" ? 280 : 0;
}

int32_t PlayState::sortByShit(const Note& a, const Note& b) {
    // Negative, zero or positive, as for a three-way comparison; the caller turns it into the
    // "less than" that the sort needs. Equal times must give 0 for that sort to keep their order.
    return a.strumTime < b.strumTime ? -1 : a.strumTime > b.strumTime ? 1 : 0;
}

int32_t PlayState::sortByTime(const EventNote& a, const EventNote& b) {
    return a.strumTime < b.strumTime ? -1 : a.strumTime > b.strumTime ? 1 : 0;
}

// ================================================================================================
// strum lines
// ================================================================================================

void PlayState::generateStaticArrows(int32_t player) {
    for (int32_t i = 0; i < 4; ++i) {
        double target = 1;
        // The opponent's arrows are fully transparent when the setting hides them and dimmed to
        // 0.35 in middle scroll, where they flank the player's. They are made in every case,
        // because notes look their arrow up by lane.
        if (player < 1) target = !ClientPrefs::opponentStrums ? 0 : ClientPrefs::middleScroll ? 0.35 : 1;
        auto strum =
            rt::make<StrumNote>(ClientPrefs::middleScroll ? STRUM_X_MIDDLESCROLL : STRUM_X, strumLine->y, i, player);
        strum->downScroll = ClientPrefs::downScroll;
        if (!PlayStateAccess::isStoryMode && !skipArrowStartTween) {
            strum->set_alpha(0);
            px::TweenOptions options;
            options.ease = px::PxEase::circOut;
            // The arrows fade in one after another: lanes 0 to 3 start at 0.5, 0.7, 0.9 and 1.1
            // seconds. In story mode, or when the count-in is skipped, they appear at once.
            options.startDelay = 0.5 + 0.2 * i;
            tweenAlpha(strum.get(), target, 1, options);
        } else {
            strum->set_alpha(target);
        }
        if (player == 1) {
            playerStrums->add(strum.get());
        } else {
            if (ClientPrefs::middleScroll) {
                strum->set_x(strum->x + 310);
                if (i > 1) strum->set_x(strum->x + px::PxG::width / 2.0 + 25);
            }
            opponentStrums->add(strum.get());
        }
        // startCountdown calls this for the opponent first, so slots 0 to 3 here are the
        // opponent's and 4 to 7 the player's. StrumPlayAnim relies on it when it looks up an
        // opponent's arrow by lane in this group.
        strumLineNotes->add(strum.get());
        strum->postAddedToGroup();
    }
}

// ================================================================================================
// countdown, song start and end
// ================================================================================================

void PlayState::startCountdown() {
    // A repeated call tells the scripts but ignores their answer and builds nothing, since a
    // second set of arrows and a second timer would run beside the first.
    if (startedCountdown) {
        callOnLuas("onStartCountdown", list({}));
        return;
    }
    inCutscene = false;
    rt::Value ret = callOnLuas("onStartCountdown", list({}), false);
    // A script can hold the start back, for a scene of its own. startedCountdown is still false
    // then, so a later call goes through this check again and can proceed.
    if (ret == rt::Value(PlayScript::Function_Stop)) return;
    // Has to be decided before the arrows are made, since they read the flag to choose between
    // fading in and appearing at once.
    if (skipCountdown || startOnTime > 0) skipArrowStartTween = true;
    generateStaticArrows(0);
    generateStaticArrows(1);
    for (int32_t i = 0; i < playerStrums->length; ++i) {
        if (StrumNote* s = playerStrums->member(i)) {
            // Scripts get the places after the middle-scroll shifts have been applied, so they can
            // move an arrow and bring it back to where it started.
            setOnLuas("defaultPlayerStrumX" + std::to_string(i), rt::Value(s->x));
            setOnLuas("defaultPlayerStrumY" + std::to_string(i), rt::Value(s->y));
        }
    }
    for (int32_t i = 0; i < opponentStrums->length; ++i) {
        if (StrumNote* s = opponentStrums->member(i)) {
            setOnLuas("defaultOpponentStrumX" + std::to_string(i), rt::Value(s->x));
            setOnLuas("defaultOpponentStrumY" + std::to_string(i), rt::Value(s->y));
        }
    }
    startedCountdown = true;
    // Five beats before the song: with a crochet of 600 ms the clock starts at -3000 and
    // updateSongClock runs it up to 0, beside the timer that draws the count.
    Conductor::songPosition = -5 * Conductor::crochet;
    setOnLuas("startedCountdown", rt::Value(true));
    callOnLuas("onCountdownStarted", list({}));

    countdownCounter_ = 0;
    if (startOnTime < 0) startOnTime = 0;
    if (startOnTime > 0) {
        // Starting midway: notes too close to the start are dropped and the clock is put 350 ms
        // before it. No timer is made; if the position is at or above 0, the next clock update
        // starts the song. A start at 200 ms would give -150, which setSongTime raises to 0.
        clearNotesBefore(startOnTime);
        setSongTime(startOnTime - 350);
        return;
    }
    if (skipCountdown) {
        setSongTime(0);
        return;
    }
    startTimer = rt::make<px::PxTimer>();
    // Five ticks, one per beat. The rate divides the beat because the song clock runs faster by
    // the same factor: a crochet of 600 ms at a rate of 1.5 ticks every 0.4 seconds, so the count
    // and the clock reach the song together.
    startTimer->start(
        Conductor::crochet / 1000 / playbackRate,
        [this](px::PxTimer& timer) { countdownTick(countdownCounter_, timer.get_loopsLeft()); }, 5);
}

void PlayState::countdownTick(int32_t tick, int32_t loopsLeft) {
    if (gf) {
        // Rounds to the nearest whole number of beats: a gfSpeed of 1 and an interval of 2 give 2,
        // and 1.5 gives 2 as well. dancesNow raises a result below 1 to 1.
        const double interval = std::floor(gfSpeed * gf->danceEveryNumBeats + 0.5);
        if (dancesNow(gf.get(), loopsLeft, rt::toInt(interval))) gf->dance();
    }
    if (dancesNow(boyfriend.get(), loopsLeft, boyfriend->danceEveryNumBeats)) boyfriend->dance();
    if (dancesNow(dad.get(), loopsLeft, dad->danceEveryNumBeats)) dad->dance();

    const bool pixel = PlayStateAccess::isPixelStage;
    const char* const images[] = {pixel ? "pixelUI/ready-pixel" : "ready", pixel ? "pixelUI/set-pixel" : "set",
                                  pixel ? "pixelUI/date-pixel" : "go"};
    const char* const sounds[] = {"intro3", "intro2", "intro1", "introGo"};
    const bool antialiasing = pixel ? false : ClientPrefs::globalAntialiasing;

    // No beat fires while the step counter is at or below 0, so the mall's crowd keeps time with
    // the count-in here.
    if (curStage == "mall") {
        if (!ClientPrefs::lowQuality && upperBoppers) upperBoppers->dance(true);
        if (bottomBoppers) bottomBoppers->dance(true);
        if (santa) santa->dance(true);
    }

    // Tick 0 has a sound and no picture, so tick 1 takes the first image, and tick 4 has neither.
    // The bounds here and on the sound below keep the index inside the two arrays.
    if (tick >= 1 && tick <= 3) {
        rt::Ref<px::PxSprite> sprite(graphicSprite(images[tick - 1], antialiasing));
        sprite->set_cameras(list({rt::Value(camHUD)}));
        sprite->scrollFactor->set(0, 0);
        if (pixel) sprite->setGraphicSize(std::trunc(sprite->get_width() * daPixelZoom));
        sprite->updateHitbox();
        sprite->screenCenter();
        // Inserted at the place of the notes group, so the picture lies beneath the notes. The 0
        // covers a group that is not among the members, for which the index is negative.
        insert(std::max(0, members->indexOf(rt::Value(notes))), sprite.get());
        (tick == 1 ? countdownReady : tick == 2 ? countdownSet : countdownGo) = sprite;
        px::TweenOptions options;
        options.ease = px::PxEase::cubeInOut;
        // The callback holds its own reference, so the sprite lives until its fade is over even if
        // the field for this tick is overwritten meanwhile. It leaves the state before it is
        // destroyed, so no destroyed member is left to draw.
        options.onComplete = px::PxTween::callback([this, sprite](px::PxTween&) {
            remove(sprite.get());
            sprite->destroy();
        });
        tweenAlpha(sprite.get(), 0, Conductor::crochet / 1000, options);
    }
    if (tick <= 3) playSound(std::string(sounds[tick]) + introSoundsSuffix, 0.6);

    // Notes that have already spawned during the count-in are given their opacity here, with the
    // opponent's dimmed in middle scroll like its arrows. With opponent arrows switched off, that
    // side's notes are left as they are.
    notes->forEachAlive([](px::PxBasic* b) {
        auto* note = static_cast<Note*>(b);
        if (!ClientPrefs::opponentStrums && !note->mustPress) return;
        note->copyAlpha = false;
        note->set_alpha(note->multAlpha);
        if (ClientPrefs::middleScroll && !note->mustPress) note->set_alpha(note->alpha * 0.35);
    });
    callOnLuas("onCountdownTick", list({rt::Value(tick)}));
    // Raised after the callback, so the script hears the same number the pictures and sounds used.
    ++countdownCounter_;
}

void PlayState::startSong() {
    startingSong = false;
    // The frame clock starts counting here. Otherwise the first difference in updateSongClock
    // would include the time spent on loading and the count-in.
    previousFrameTime = px::PxG::game ? px::PxG::game->ticks : 0;
    lastReportedPlayheadPosition = 0;

    px::SoundFrontEnd* front = px::SoundFrontEnd::get();
    // Without an instrumental nothing is played and the song still runs on its own clock; that is
    // why the music pointer is tested wherever it is used. The song then has no completion
    // callback to end it from here.
    if (auto inst = Paths::inst(curSong); inst && front) {
        front->playMusic(rt::Value(inst), 1, false);
        front->music->set_pitch(playbackRate);
        front->music->onComplete = [this] { finishSong(); };
    }
    vocals->play();
    // Seeks 500 ms ahead of the wanted start, so the player has a moment before the first notes
    // that clearNotesBefore left. The value is then cleared, so a later start begins at the top.
    if (startOnTime > 0) setSongTime(startOnTime - 500);
    startOnTime = 0;
    // The song may begin while the state is already paused; the sounds started above must then
    // wait for the resume.
    if (paused) {
        if (px::PxSound* m = music()) m->pause();
        vocals->pause();
    }
    px::PxSound* m = music();
    songLength = m ? m->get_length() : 0;

    px::TweenOptions options;
    options.ease = px::PxEase::circOut;
    for (px::PxSprite* part : {static_cast<px::PxSprite*>(timeBar.get()), static_cast<px::PxSprite*>(timeTxt.get())})
        tweenAlpha(part, 1, 0.5, options);
    if (curStage == "tank") danceTankProps();
    songPresence(detailsText, songLength);
    setOnLuas("songLength", rt::Value(songLength));
    callOnLuas("onSongStart", list({}));
}

void PlayState::setSongTime(double time) {
    if (time < 0) time = 0;
    px::PxSound* m = music();
    // Both sounds are paused before either is moved and play again from the new place, so neither
    // runs ahead while the other is being set. A negative time becomes 0 first.
    if (m) m->pause();
    vocals->pause();
    if (m) {
        m->set_time(time);
        m->set_pitch(playbackRate);
        m->play();
    }
    // Past the end of the voices they stay where they are, as the resync leaves them.
    if (time <= vocals->get_length()) {
        vocals->set_time(time);
        vocals->set_pitch(playbackRate);
    }
    vocals->play();
    // Both clocks are set along with the sounds; left behind, they would put the notes at the old
    // place in the song.
    Conductor::songPosition = time;
    songTime = time;
}

void PlayState::clearNotesBefore(double time) {
    // The margin drops notes that would come too soon after the jump as well: for a time of 5000,
    // notes before 5350 go and one at exactly 5350 stays.
    auto gone = [time](Note& n) { return n.strumTime - 350 < time; };
    // Walked from the end, because erasing moves the later entries down by one. The local
    // reference keeps the note alive between its erasure and its destroy.
    for (size_t i = unspawnNotes.size(); i-- > 0;) {
        rt::Ref<Note> n = unspawnNotes[i];
        if (!gone(*n)) continue;
        n->active = false;
        n->set_visible(false);
        n->ignoreNote = true;
        n->kill();
        unspawnNotes.erase(unspawnNotes.begin() + i);
        n->destroy();
    }
    for (int32_t i = notes->slotCount(); i-- > 0;) {
        Note* n = notes->member(i);
        if (!n || !gone(*n)) continue;
        // Marked as ignored before it leaves, so that dropping it cannot count as a miss.
        n->ignoreNote = true;
        removeNote(n);
    }
}

void PlayState::finishSong(bool ignoreNoteOffset) {
    // Stops updateSongClock from writing the bar and the text during the wait that may follow.
    updateTime = false;
    if (px::PxSound* m = music()) m->set_volume(0);
    vocals->set_volume(0);
    vocals->pause();
    if (ClientPrefs::noteOffset <= 0 || ignoreNoteOffset) {
        endSong();
    } else {
        // With a positive note offset the last notes come later than the music's end, so the
        // song's end waits for them. While this timer is held, resyncVocals returns at once;
        // otherwise it would start the finished music again.
        finishTimer = rt::make<px::PxTimer>();
        // The delay screen offers up to half a second; a script may have written any number.
        const double wait = std::min(ClientPrefs::noteOffset, kMaxFinishDelayMs) / 1000.0;
        finishTimer->start(wait, [this](px::PxTimer&) { endSong(); });
    }
}

// Single continuation for a scene before or after the song: endingSong tells which of the two was
// interrupted.
void PlayState::startAndEnd() {
    if (endingSong)
        endSong();
    else
        startCountdown();
}

void PlayState::KillNotes() {
    // Takes the first note until none are left, since each removal shortens the list. An empty
    // first slot ends the loop, because removing nothing would leave the length unchanged and the
    // loop would not finish.
    while (notes && notes->length > 0) {
        Note* n = notes->member(0);
        if (!n) break;
        removeNote(n);
    }
    for (auto& n : unspawnNotes) n->destroy();
    unspawnNotes.clear();
    eventNotes.clear();
}

// ================================================================================================
// song clock
// ================================================================================================

double PlayState::set_songSpeed(double value) {
    // From the chart, the gameplay changer, an event or a script: below the least usable speed the
    // hold pieces would go to infinity and notes would never leave.
    if (!(value >= Song::kMinSpeed)) value = Song::kMinSpeed;
    if (generatedMusic) {
        // Must be worked out before songSpeed is overwritten. Going from 2 to 3 gives 1.5, and
        // both the spawned and the waiting notes are resized by it, so that holds still join up at
        // the new speed.
        const double ratio = value / songSpeed;
        if (notes)
            for (int32_t i = 0; i < notes->slotCount(); ++i)
                if (Note* n = notes->member(i)) n->resizeByRatio(ratio);
        for (auto& n : unspawnNotes) n->resizeByRatio(ratio);
    }
    songSpeed = value;
    // How long after its time a note stays before it is removed: 175 ms at a speed of 2, 350 ms at
    // 1. Fast notes leave the screen sooner and slow ones later.
    noteKillOffset = 350 / value;
    return value;
}

double PlayState::set_playbackRate(double value) {
    // A rate that is not a number (called as a method, not written by name) keeps the current one.
    if (std::isnan(value)) value = playbackRate;
    value = std::clamp(value, kMinPlaybackRate, kMaxPlaybackRate);
    // Before the song is built there may be no voices, and the music may still be another
    // screen's; the rate is then stored and applied when the sounds are started.
    if (generatedMusic) {
        if (vocals) vocals->set_pitch(value);
        if (px::PxSound* m = music()) m->set_pitch(value);
    }
    playbackRate = value;
    px::PxAnimationController::globalSpeed = value;
    RT_TRACE("Anim speed: " + rt::formatNumber(px::PxAnimationController::globalSpeed));
    // The hit window is kept in song time, which runs faster at a higher rate. Scaling it by the
    // rate gives the player the same real time to react.
    Conductor::safeZoneOffset = ClientPrefs::safeFrames / 60 * 1000 * value;
    setOnLuas("playbackRate", rt::Value(value));
    return value;
}

void PlayState::resyncVocals() {
    // The song is over and waiting out its note offset; playing the music again would restart it.
    if (finishTimer) return;
    vocals->pause();
    px::PxSound* m = music();
    if (!m) return;  // without music there is nothing to follow
    m->play();
    m->set_pitch(playbackRate);
    // The music is the master: the position is taken from it and the voices are then set to that
    // position. Voices shorter than the song are left alone once it has passed their end.
    Conductor::songPosition = m->get_time();
    if (Conductor::songPosition <= vocals->get_length()) {
        vocals->set_time(Conductor::songPosition);
        vocals->set_pitch(playbackRate);
    }
    vocals->play();
}

void PlayState::stepHit() {
    MusicBeatState::stepHit();
    const double p = Conductor::songPosition - Conductor::offset;
    // Twenty milliseconds of real time, expressed in song time: at a rate of 1.5 the sounds may
    // drift by 30 before they are brought together.
    const double limit = 20 * playbackRate;
    // Once the song position reaches the end of the instrumental the music reads 0 until its
    // completion arrives: a resync then would send the song back to its start.
    px::PxSound* m = music();
    if (m && Conductor::songPosition < m->get_length()) {
        if (std::abs(m->get_time() - p) > limit ||
            (chartField("needsVoices").asBool() && std::abs(vocals->get_time() - p) > limit))
            resyncVocals();
    }
    // A resync can move the clock back over a step already reported. The drift test above runs in
    // either case, but scripts hear of the same step only once in a row.
    if (curStep == lastStepHit) return;
    lastStepHit = curStep;
    setOnLuas("curStep", rt::Value(curStep));
    callOnLuas("onStepHit", list({}));
}

void PlayState::beatHit() {
    MusicBeatState::beatHit();
    // Beats at or before the last one handled are not played again when the clock steps back, so
    // icons, dances and scripts do not get them twice.
    if (lastBeatHit >= curBeat) return;
    if (generatedMusic && notes) {
        // Later entries are drawn on top. With upscroll the larger y go first, with downscroll the
        // smaller, so in both cases the notes nearest the arrows end up over those still on their
        // way.
        const int32_t order = ClientPrefs::downScroll ? px::PxGroup::ASCENDING : px::PxGroup::DESCENDING;
        notes->sort(
            [](int32_t o, px::PxBasic* a, px::PxBasic* b) {
                const double ya = static_cast<px::PxObject*>(a)->y, yb = static_cast<px::PxObject*>(b)->y;
                return ya < yb ? o : ya > yb ? -o : 0;
            },
            order);
    }
    for (HealthIcon* icon : {iconP1.get(), iconP2.get()}) {
        if (!icon || icon->destroyed()) continue;
        // The bump is set outright, not added to, so it cannot grow from beat to beat;
        // updateIconsAndHealth eases the scale back to 1.
        icon->scale->set(1.2, 1.2);
        icon->updateHitbox();
    }
    if (gf && dancesNow(gf.get(), curBeat, rt::toInt(std::floor(double(gf->danceEveryNumBeats) * gfSpeed + 0.5))))
        gf->dance();
    if (boyfriend && dancesNow(boyfriend.get(), curBeat, boyfriend->danceEveryNumBeats)) boyfriend->dance();
    if (dad && dancesNow(dad.get(), curBeat, dad->danceEveryNumBeats)) dad->dance();
    stageBeatHit();
    lastBeatHit = curBeat;
    setOnLuas("curBeat", rt::Value(curBeat));
    callOnLuas("onBeatHit", list({}));
}

void PlayState::sectionHit() {
    MusicBeatState::sectionHit();
    const rt::Array* sections = chartField("notes").array();
    if (sections && curSection >= 0 && curSection < sections->length()) {
        const rt::Value section = sections->get(curSection);
        // A script or event that has fixed the camera keeps it: the section then changes no
        // target. The same holds once the song is ending.
        if (generatedMusic && !endingSong && !isCameraOnForcedPos) moveCameraSection();
        // The bump is added to the current zoom, so the limit of 1.35 stops it from piling up
        // faster than update eases it away. The display's bump is twice as large as the stage's,
        // 0.03 against 0.015.
        if (camZooming && px::PxG::camera && camGame->zoom < 1.35 && ClientPrefs::camZooms) {
            camGame->set_zoom(camGame->zoom + 0.015 * camZoomingMult);
            camHUD->set_zoom(camHUD->zoom + 0.03 * camZoomingMult);
        }
        if (recordField(section, "changeBPM").asBool()) {
            // The tempo is changed first, so the beat and step lengths sent to the scripts below
            // are the new ones.
            Conductor::changeBPM(recordField(section, "bpm").asFloat());
            setOnLuas("curBpm", rt::Value(Conductor::bpm));
            setOnLuas("crochet", rt::Value(Conductor::crochet));
            setOnLuas("stepCrochet", rt::Value(Conductor::stepCrochet));
        }
        setOnLuas("mustHitSection", recordField(section, "mustHitSection"));
        setOnLuas("altAnim", recordField(section, "altAnim"));
        setOnLuas("gfSection", recordField(section, "gfSection"));
    }
    // Sent for sections beyond the chart's list too; scripts then still hear the number, while the
    // section's own fields keep their last values.
    setOnLuas("curSection", rt::Value(curSection));
    callOnLuas("onSectionHit", list({}));
}

// ================================================================================================
// frame update
// ================================================================================================

void PlayState::update(double elapsed) {
    callOnLuas("onUpdate", list({rt::Value(elapsed)}));

    if (!inCutscene) {
        // The share of the remaining distance covered in this frame. At 60 frames a second with
        // speed and rate 1 it is 2.4 / 60 = 0.04. The cap at 1 keeps a long frame from carrying
        // the camera past its target.
        const double lerp = std::clamp(elapsed * 2.4 * cameraSpeed * playbackRate, 0.0, 1.0);
        camFollowPos->setPosition(camFollowPos->x + lerp * (camFollow->x - camFollowPos->x),
                                  camFollowPos->y + lerp * (camFollow->y - camFollowPos->y));
        if (!startingSong && !endingSong && boyfriend && startsWith(boyfriend->currentAnimName(), "idle")) {
            // The idle frames must follow one another: 0.15 seconds in a row set boyfriendIdled,
            // and a frame with another animation starts the count again.
            boyfriendIdleTime += elapsed;
            if (boyfriendIdleTime >= 0.15) boyfriendIdled = true;
        } else {
            boyfriendIdleTime = 0;
        }
    }

    stageUpdate(elapsed);
    MusicBeatState::update(elapsed);
    setOnLuas("curDecStep", rt::Value(curDecStep));
    setOnLuas("curDecBeat", rt::Value(curDecBeat));

    if (botplayTxt && botplayTxt->visible) {
        // Works in degrees, 180 per second. After half a second the sine is 1 and the text is
        // gone; after a full second it is back at full opacity.
        botplaySine += 180 * elapsed;
        botplayTxt->set_alpha(1 - std::sin(M_PI * botplaySine / 180));
    }

    // Scripts are asked only once the key is pressed and pausing is allowed, and can refuse by
    // returning Function_Stop.
    if (getControl("PAUSE") && startedCountdown && canPause) {
        if (callOnLuas("onPause", list({}), false) != rt::Value(PlayScript::Function_Stop)) openPauseMenu();
    }
    if (!endingSong && !inCutscene && std::any_of(debugKeysChart.begin(), debugKeysChart.end(), [](int32_t key) {
            return px::PxG::keys && px::PxG::keys->checkStatus(key, px::InputState::JUST_PRESSED);
        })) {
        openChartEditor();
    }

    updateIconsAndHealth(elapsed);
    characterEditorKey();
    updateSongClock();

    if (camZooming) {
        // The share of the extra zoom left after this frame: 1 - 3.125 / 60, about 0.948, at 60
        // frames a second with decay and rate 1. A long frame gives 0, which lands on the resting
        // zoom and not beyond it.
        const double k = std::clamp(1 - elapsed * 3.125 * camZoomingDecay * playbackRate, 0.0, 1.0);
        camGame->set_zoom(defaultCamZoom + k * (camGame->zoom - defaultCamZoom));
        camHUD->set_zoom(1 + k * (camHUD->zoom - 1));
    }

    if (!ClientPrefs::noReset && getControl("RESET") && canReset && !inCutscene && startedCountdown && !endingSong) {
        // The reset does not end the song by itself: it empties the health, and the death check
        // right after acts on it.
        health = 0;
        RT_TRACE("RESET = True");
    }
    doDeathCheck();

    if (!unspawnNotes.empty()) {
        double window = spawnTime;
        // Slow notes need longer to cross the screen and so have to appear earlier: a songSpeed of
        // 0.5 doubles the window. A slow first note widens it again by its own factor.
        if (songSpeed < 1) window /= songSpeed;
        if (unspawnNotes.front()->multSpeed < 1) window /= unspawnNotes.front()->multSpeed;
        size_t taken = 0;
        while (taken < unspawnNotes.size() && unspawnNotes[taken]->strumTime - Conductor::songPosition < window) {
            Note* n = unspawnNotes[taken].get();
            // Goes in at the front, which is why scripts are told index 0. Notes spawned later
            // therefore lie beneath earlier ones until beatHit sorts them.
            notes->insert(0, n);
            n->spawned = true;
            callOnLuas("onSpawnNote", list({rt::Value(0), rt::Value(n->noteData), rt::Value(n->noteType.value_or("")),
                                            rt::Value(n->isSustainNote)}));
            ++taken;
        }
        // Taken from the front in one go, so a long song does not shift its list once per note.
        if (taken) unspawnNotes.erase(unspawnNotes.begin(), unspawnNotes.begin() + taken);
    }

    if (generatedMusic && !inCutscene) {
        if (cpuControlled) {
            // In botplay no key is let go, so the return to the dance is decided by time. With a
            // step of 150 ms and a singDuration of 4 the pose is held for 150 * 0.0011 * 4 = 0.66
            // seconds. Miss poses are left to finish. keyShit applies the same rule once no key is
            // held.
            if (boyfriend && boyfriend->animation && boyfriend->animation->get_curAnim() &&
                boyfriend->holdTimer > Conductor::stepCrochet * 0.0011 * boyfriend->singDuration &&
                startsWith(boyfriend->currentAnimName(), "sing") && !endsWith(boyfriend->currentAnimName(), "miss"))
                boyfriend->dance();
        } else {
            keyShit();
        }
        if (startedCountdown) {
            const double fakeCrochet = 60 / chartField("bpm").asFloat() * 1000;
            // A note hit or let go is spliced out of the list as the walk passes it: walked in
            // place, the note after it would wait a frame, and in a slow frame pass its window
            // unhit (botplay drops it without a miss). The frame's notes are walked from a copy;
            // one an earlier note's hook took away is passed over.
            // Taken out while walked, so that a walk a hook starts meanwhile makes its own.
            std::vector<rt::Ref<Note>> walk = std::move(noteWalk_);
            walk.clear();
            notes->forEachAlive([&walk](px::PxBasic* b) { walk.emplace_back(static_cast<Note*>(b)); });
            for (const rt::Ref<Note>& n : walk)
                if (n->exists && n->alive) updateSpawnedNote(n.get(), fakeCrochet);
            walk.clear();
            noteWalk_ = std::move(walk);
        } else {
            notes->forEachAlive([](px::PxBasic* b) {
                auto* n = static_cast<Note*>(b);
                // Until the countdown starts, what the notes worked out about being hit is undone,
                // so none can be hit or counted early.
                n->canBeHit = false;
                n->wasGoodHit = false;
            });
        }
    }
    checkEventNote();

    setOnLuas("cameraX", rt::Value(camFollowPos->x));
    setOnLuas("cameraY", rt::Value(camFollowPos->y));
    setOnLuas("botPlay", rt::Value(cpuControlled));
    callOnLuas("onUpdatePost", list({rt::Value(elapsed)}));
}

// The icons ease back from their beat bump and follow the bar; an icon a script destroyed is left out.
void PlayState::updateIconsAndHealth(double elapsed) {
    const double k = std::clamp(1 - elapsed * 9 * playbackRate, 0.0, 1.0);
    const double p = healthBar->get_percent();
    // The bar fills from the right, so the border between the two colours lies at (100 - p)
    // percent from the left: in the middle at 50, a fifth of the way along at 80.
    const double f = (100 - p) * 0.01;
    for (HealthIcon* icon : {iconP1.get(), iconP2.get()}) {
        if (icon->destroyed()) continue;
        const double m = 1 + k * (icon->scale->x - 1);
        icon->scale->set(m, m);
        icon->updateHitbox();
        const bool player = icon == iconP1.get();
        // Both icons follow the border, one on either side. At rest, with m = 1, the player's is
        // 26 to the left of it and the opponent's 75 + 52 = 127. The terms with m make up for the
        // wider icon during a bump, so it grows away from the border.
        icon->set_x(healthBar->x + healthBar->get_width() * f +
                    (player ? (150 * m - 150) / 2 - 26 : -(150 * m) / 2 - 52));
        // Frame 1 is the losing face: the player's below 20 percent, the opponent's above 80.
        if (icon->animation) icon->animation->set_frameIndex((player ? p < 20 : p > 80) ? 1 : 0);
    }
    // Gains in goodNoteHit are added without a limit; this holds them to the top of the bar's
    // range. The lower end is left to the death check.
    if (health > 2) health = 2;
}

void PlayState::updateSongClock() {
    // A plain write by name stores the rate without its setter: the clock keeps to the bounds too.
    if (startedCountdown)
        Conductor::songPosition +=
            px::PxG::elapsed * 1000 * std::clamp(playbackRate, kMinPlaybackRate, kMaxPlaybackRate);
    if (startingSong) {
        // A script may move the clock back while the countdown runs: never past where the countdown
        // starts, or the song would not begin for days (a position of -1e308, for ever).
        const double tempo = Conductor::isUsableBpm(Conductor::bpm) ? Conductor::bpm : chartField("bpm").asFloat();
        const double countdownStart = -5 * Conductor::calculateCrochet(Conductor::isUsableBpm(tempo) ? tempo : 100);
        if (startedCountdown && !(Conductor::songPosition >= countdownStart)) Conductor::songPosition = countdownStart;
        if (startedCountdown && Conductor::songPosition >= 0)
            startSong();
        else if (!startedCountdown)
            Conductor::songPosition = -5 * Conductor::crochet;
        return;
    }
    // The position was already advanced above, but the derived clock and the time display stand
    // still while paused.
    if (paused) return;
    const int32_t ticks = px::PxG::game ? px::PxG::game->ticks : 0;
    // A script may have written any integer to previousFrameTime: the difference is taken wide.
    songTime += double(int64_t(ticks) - previousFrameTime);
    previousFrameTime = ticks;
    if (Conductor::lastSongPos != Conductor::songPosition) {
        // songTime counts real time and is pulled halfway to the song position whenever that has
        // moved: 1010 against a position of 1000 becomes 1005. Small differences fade instead of
        // jumping.
        songTime = (songTime + Conductor::songPosition) / 2;
        Conductor::lastSongPos = Conductor::songPosition;
    }
    if (!updateTime) return;
    const double cur = std::max(0.0, Conductor::songPosition - ClientPrefs::noteOffset);
    // A song without an instrumental has no length: its bar stays empty.
    songPercent = songLength > 0 ? cur / songLength : 0;
    // Elapsed time for "Time Elapsed", remaining time for the other settings. It is cut to whole
    // seconds and kept from going below zero, so 61500 ms shows as 61 seconds.
    double shown = ClientPrefs::timeBarType == "Time Elapsed" ? cur : songLength - cur;
    const double seconds = std::max(0.0, std::floor(shown / 1000));
    if (ClientPrefs::timeBarType != "Song Name") timeTxt->set_text(px::PxStringUtil::formatTime(seconds, false));
}

void PlayState::updateSpawnedNote(Note* note, double fakeCrochet) {
    px::PxTypedGroup<StrumNote>* group = note->mustPress ? playerStrums.get() : opponentStrums.get();
    // A note whose lane has no arrow gets null: it follows nothing and is not clipped, but it can
    // still be judged and is still removed once it is too late.
    StrumNote* strum =
        note->noteData >= 0 && note->noteData < group->slotCount() ? group->member(note->noteData) : nullptr;
    if (strum) note->followStrum(*strum, Conductor::songPosition, songSpeed, chartField("bpm").asFloat());
    // A hit takes the note out of the group, which may hold the last other reference. This one
    // keeps it valid for the tests that follow.
    rt::Ref<Note> keep(note);

    // Hold pieces stay in the group after their hit, so wasGoodHit remains true in later frames;
    // hitByOpponent, set by the handler, makes the hit happen once.
    if (!note->mustPress && note->wasGoodHit && !note->hitByOpponent && !note->ignoreNote) opponentNoteHit(note);
    if (!note->blockHit && note->mustPress && cpuControlled && note->canBeHit) {
        // Botplay takes hold pieces as soon as they can be hit, but waits with heads until their
        // exact time, so they are judged at the arrow and not at the edge of the window.
        if (note->isSustainNote) {
            if (note->exists) goodNoteHit(note);
        } else if (note->strumTime <= Conductor::songPosition) {
            goodNoteHit(note);
        }
    }

    if (strum && note->exists && strum->sustainReduce && note->isSustainNote &&
        (note->mustPress || !note->ignoreNote) &&
        (!note->mustPress || note->wasGoodHit || (note->get_prevNote()->wasGoodHit && !note->canBeHit))) {
        // A hold is cut off at the middle of its arrow so that it seems to run into it; the part
        // beyond this line is left out of the clip rectangle.
        const double center = strum->y + note->offsetY + Note::swagWidth / 2;
        if (strum->downScroll) {
            if (note->y - note->offset->y * note->scale->y + note->get_height() >= center) {
                // The rectangle is measured in the image's own pixels, hence the division by the
                // scale. With a scale of 1, a note at 500, a line at 560 and a frame 100 high, h
                // is 60 and rows 40 to 100 stay visible.
                const double h = (center - note->y) / note->scale->y;
                note->set_clipRect(px::PxRect::get(0, note->frameHeight - h, note->frameWidth, h));
            }
        } else if (note->y + note->offset->y * note->scale->y <= center) {
            // With upscroll the cut comes from the top: a note at 30, a line at 50 and a scale of
            // 2 hide the first 10 rows of the image.
            const double y = (center - note->y) / note->scale->y;
            note->set_clipRect(
                px::PxRect::get(0, y, note->get_width() / note->scale->x, note->get_height() / note->scale->y - y));
        }
    }

    // The miss is reported before the removal, because noteMiss passes scripts the note's index in
    // the group. Botplay, ignored notes and a song that is ending lose the note without a miss.
    if (note->exists && Conductor::songPosition > noteKillOffset + note->strumTime) {
        if (note->mustPress && !cpuControlled && !note->ignoreNote && !endingSong &&
            (note->tooLate || !note->wasGoodHit))
            noteMiss(note);
        removeNote(note);
    }
}

void PlayState::removeNote(Note* note) {
    note->removeFrom(*notes);
}

// ================================================================================================
// key input
// ================================================================================================

int32_t PlayState::getKeyFromEvent(int32_t key) const {
    // -1 stands for an unbound key, which keyShit passes for a lane without bindings; it must not
    // match anything. A key bound to two lanes goes to the lower one.
    if (key == -1) return -1;
    for (size_t lane = 0; lane < keysArray.size(); ++lane)
        for (int32_t k : keysArray[lane])
            if (k == key) return int32_t(lane);
    return -1;
}

bool PlayState::keyJustPressed(const std::vector<int32_t>& keys) const {
    if (!px::PxG::keys) return false;
    for (int32_t k : keys)
        if (px::PxG::keys->checkStatus(k, px::InputState::JUST_PRESSED)) return true;
    return false;
}

// One of the player's actions by name ("NOTE_LEFT" held, "NOTE_LEFT_P" just pressed, "NOTE_LEFT_R"
// just released, "PAUSE", "RESET"): true only when the controls have it and it is true. Without a
// player (the title screen makes it) nothing is pressed.
bool PlayState::getControl(const std::string& key) const {
    PlayerSettings* player = PlayerSettings::player1.get();
    if (!player || !player->controls) return false;
    const rt::Value v = rt::getField(rt::Value(player->controls.get()), key, rt::NullMode::Lenient);
    return v.isBool() && v.asBool();
}

std::vector<bool> PlayState::parseKeys(const std::string& suffix) const {
    std::vector<bool> out;
    // The result has one entry per lane in the order of controlArray, so its index can be used as
    // a lane. The suffix picks held, just pressed or just released.
    for (const auto& name : controlArray) out.push_back(getControl(name + suffix));
    return out;
}

int32_t PlayState::sortHitNotes(const Note& a, const Note& b) {
    // Low-priority notes come after all others whatever their time, so a press goes to an ordinary
    // note when both are in reach. Within each kind the earlier note is first.
    if (a.lowPriority && !b.lowPriority) return 1;
    if (b.lowPriority && !a.lowPriority) return -1;
    return a.strumTime < b.strumTime ? -1 : a.strumTime > b.strumTime ? 1 : 0;
}

void PlayState::onKeyPress(int32_t keyCode) {
    const int32_t lane = getKeyFromEvent(keyCode);
    if (cpuControlled || !startedCountdown || paused || lane < 0) return;
    // A key held down can send its event repeatedly, and the check lets through the first press
    // alone. In controller mode keyShit passes a key that was not physically pressed, so the test
    // would fail and is left out.
    if (!ClientPrefs::controllerMode &&
        !(px::PxG::keys && px::PxG::keys->checkStatus(keyCode, px::InputState::JUST_PRESSED)))
        return;
    const bool blocked = lane < int32_t(strumsBlocked.size()) && strumsBlocked[lane];
    if (boyfriend && !boyfriend->stunned && generatedMusic && !endingSong) hitWithPress(lane);
    StrumNote* strum = lane < playerStrums->slotCount() ? playerStrums->member(lane) : nullptr;
    // A hit has just set the arrow to "confirm", which must stay; a press that hit nothing shows
    // "pressed". The zero leaves no timed reset pending, so the arrow holds until the key is
    // released.
    if (!blocked && strum && animName(*strum) != "confirm") {
        strum->playAnim("pressed");
        strum->resetAnim = 0;
    }
    callOnLuas("onKeyPress", list({rt::Value(lane)}));
}

void PlayState::hitWithPress(int32_t lane) {
    // The position is swapped for the duration of the judgement and put back at the end of this
    // method. A return in between would leave the song clock on the audio time.
    const double lastTime = Conductor::songPosition;
    // Judged against the audio clock when there is one.
    if (px::PxSound* m = music()) Conductor::songPosition = m->get_time();

    // Collected as references before anything is hit: goodNoteHit takes notes out of the group,
    // which must not change while it is being walked.
    std::vector<rt::Ref<Note>> candidates;
    notes->forEachAlive([&](px::PxBasic* b) {
        auto* n = static_cast<Note*>(b);
        const bool blocked =
            n->noteData >= 0 && n->noteData < int32_t(strumsBlocked.size()) && strumsBlocked[n->noteData];
        if (!blocked && n->canBeHit && n->mustPress && !n->tooLate && !n->wasGoodHit && !n->isSustainNote &&
            !n->blockHit && n->noteData == lane)
            candidates.push_back(n);
    });
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const rt::Ref<Note>& a, const rt::Ref<Note>& b) { return sortHitNotes(*a, *b) < 0; });
    if (!candidates.empty()) {
        std::vector<double> hitTimes;
        for (const auto& n : candidates) {
            // Notes stacked on one spot are hit by the same press: after one at 1000, another at
            // 1000.4 is taken too, while one at 1150 ends the loop and waits for its own press.
            bool near = true;
            for (double t : hitTimes)
                if (std::abs(t - n->strumTime) >= 1) near = false;
            if (!near) break;
            hitTimes.push_back(n->strumTime);
            goodNoteHit(n.get());
        }
    } else {
        callOnLuas("onGhostTap", list({rt::Value(lane)}));
        // noteMissPress also returns on its own when ghost tapping is allowed, so an empty press
        // costs nothing then; scripts hear of it either way.
        if (!ClientPrefs::ghostTapping) noteMissPress(lane);
    }
    if (lane < int32_t(keysPressed.size())) keysPressed[lane] = true;
    Conductor::songPosition = lastTime;
}

void PlayState::onKeyRelease(int32_t keyCode) {
    const int32_t lane = getKeyFromEvent(keyCode);
    if (cpuControlled || !startedCountdown || paused || lane < 0) return;
    if (StrumNote* strum = lane < playerStrums->slotCount() ? playerStrums->member(lane) : nullptr) {
        strum->playAnim("static");
        strum->resetAnim = 0;
    }
    callOnLuas("onKeyRelease", list({rt::Value(lane)}));
}

void PlayState::keyShit() {
    const std::vector<bool> holds = parseKeys();
    auto isBlocked = [this](int32_t lane) {
        return lane >= 0 && lane < int32_t(strumsBlocked.size()) && strumsBlocked[lane];
    };
    auto firstKey = [this](size_t lane) { return keysArray[lane].empty() ? -1 : keysArray[lane][0]; };
    if (ClientPrefs::controllerMode) {
        // The controller's presses are turned into key presses by passing the lane's first bound
        // key, which onKeyPress maps back to the lane. A lane without a bound key passes -1 and is
        // dropped there.
        const std::vector<bool> presses = parseKeys("_P");
        for (size_t i = 0; i < presses.size(); ++i)
            if (presses[i] && !isBlocked(int32_t(i))) onKeyPress(firstKey(i));
    }
    if (startedCountdown && boyfriend && !boyfriend->stunned && generatedMusic) {
        // Hold pieces need no fresh press: a held key takes each one in the frame it becomes
        // reachable. Heads are left out here and go through hitWithPress.
        notes->forEachAlive([&](px::PxBasic* b) {
            auto* n = static_cast<Note*>(b);
            const bool held = n->noteData >= 0 && n->noteData < int32_t(holds.size()) && holds[n->noteData];
            if (!isBlocked(n->noteData) && n->isSustainNote && held && n->canBeHit && n->mustPress && !n->tooLate &&
                !n->wasGoodHit && !n->blockHit)
                goodNoteHit(n);
        });
        const bool anyHeld = std::find(holds.begin(), holds.end(), true) != holds.end();
        if (anyHeld && !endingSong) {
            if (std::optional<std::string> id = checkForAchievement({"oversinging"})) startAchievement(*id);
        } else if (boyfriend->animation && boyfriend->animation->get_curAnim() &&
                   boyfriend->holdTimer > Conductor::stepCrochet * 0.0011 * boyfriend->singDuration &&
                   startsWith(boyfriend->currentAnimName(), "sing") && !endsWith(boyfriend->currentAnimName(), "miss"))
            boyfriend->dance();
    }
    const bool anyBlocked = std::find(strumsBlocked.begin(), strumsBlocked.end(), true) != strumsBlocked.end();
    // Key releases normally arrive through the listeners. They are polled in controller mode, or
    // while some arrow is blocked, so that a release in one lane also puts the blocked arrows back
    // to "static".
    if (ClientPrefs::controllerMode || anyBlocked) {
        const std::vector<bool> releases = parseKeys("_R");
        if (std::find(releases.begin(), releases.end(), true) != releases.end())
            for (size_t i = 0; i < releases.size(); ++i)
                if (releases[i] || isBlocked(int32_t(i))) onKeyRelease(firstKey(i));
    }
}

// ================================================================================================
// hits and misses
// ================================================================================================

int32_t PlayState::indexOfNote(Note* note) const {
    // -1 when the notes group does not exist or no longer holds the note. Callers that tell
    // scripts the index therefore ask before they remove the note.
    return notes ? notes->members->indexOf(rt::Value(note)) : -1;
}

void PlayState::goodNoteHit(Note* note) {
    if (note->wasGoodHit) return;
    // Botplay leaves alone the notes a player is meant to avoid.
    if (cpuControlled && (note->ignoreNote || note->hitCausesMiss)) return;
    rt::Ref<Note> keep(note);
    if (ClientPrefs::hitsoundVolume > 0 && !note->hitsoundDisabled) playSound("hitsound", ClientPrefs::hitsoundVolume);

    // Touching such a note counts as a miss, with its splash and, for "Hurt Note", the hurt
    // animation. Setting wasGoodHit keeps it from counting again, which matters for hold pieces,
    // since they stay in the group.
    if (note->hitCausesMiss) {
        noteMiss(note);
        if (!note->noteSplashDisabled && !note->isSustainNote) spawnNoteSplashOnNote(note);
        if (!note->noMissAnimation && note->noteType == std::optional<std::string>("Hurt Note") &&
            hasAnimOffset(boyfriend.get(), "hurt")) {
            boyfriend->playAnim("hurt", true);
            boyfriend->specialAnim = true;
        }
        note->wasGoodHit = true;
        if (!note->isSustainNote) removeNote(note);
        return;
    }

    if (!note->isSustainNote) {
        // Only heads raise the combo and get a grade, so a long hold counts as one hit. The cap of
        // 9999 suits the four digits popUpScore can draw.
        combo = std::min(rt::wrapAdd(combo, 1), 9999);
        popUpScore(note);
    }
    // Hold pieces reach this line too, so holding a note keeps giving health.
    health += note->hitHealth * healthGain;

    const int32_t lane = laneIndex(note->noteData);
    if (!note->noAnimation && lane < int32_t(singAnimations.size())) {
        const std::string anim = singAnimations[lane] + note->animSuffix;
        Character* who = note->gfNote ? gf.get() : boyfriend.get();
        if (who) {
            who->playAnim(anim, true);
            // Starts the pose's time again; without it the character could fall back to dancing in
            // the middle of a run of notes.
            who->holdTimer = 0;
        }
        if (note->noteType == std::optional<std::string>("Hey!")) {
            if (hasAnimOffset(boyfriend.get(), "hey")) {
                boyfriend->playAnim("hey", true);
                boyfriend->specialAnim = true;
                boyfriend->heyTimer = 0.6;
            }
            if (hasAnimOffset(gf.get(), "cheer")) {
                gf->playAnim("cheer", true);
                gf->specialAnim = true;
                gf->heyTimer = 0.6;
            }
        }
    }

    if (cpuControlled) {
        // The arrow stays lit for 0.3 seconds on the pieces in the middle of a hold, long enough
        // to reach the next, and 0.15 on its end or on a head. A human player's arrow is put back
        // by the key release instead.
        const bool longPiece = note->isSustainNote && !endsWith(animName(*note), "end");
        StrumPlayAnim(false, lane, longPiece ? 0.3 : 0.15);
    } else if (note->noteData >= 0 && note->noteData < playerStrums->slotCount()) {
        if (StrumNote* strum = playerStrums->member(note->noteData)) strum->playAnim("confirm", true);
    }
    note->wasGoodHit = true;
    // A miss mutes the voices; the next hit brings them back.
    vocals->set_volume(1);

    callOnLuas("goodNoteHit", list({rt::Value(indexOfNote(note)), rt::Value(lane),
                                    rt::Value(note->noteType.value_or("")), rt::Value(note->isSustainNote)}));
    if (!note->isSustainNote) removeNote(note);
}

void PlayState::opponentNoteHit(Note* note) {
    rt::Ref<Note> keep(note);
    // The opponent's first note switches on the zoom bumps and their easing in update. The
    // tutorial is left out because its zoom is tweened by the camera code, which the easing would
    // fight.
    if (Paths::formatToSongPath(chartField("song").toString()) != "tutorial") camZooming = true;
    const int32_t lane = laneIndex(note->noteData);
    if (note->noteType == std::optional<std::string>("Hey!") && hasAnimOffset(dad.get(), "hey")) {
        dad->playAnim("hey", true);
        dad->specialAnim = true;
        dad->heyTimer = 0.6;
    } else if (!note->noAnimation && lane < int32_t(singAnimations.size())) {
        std::string suffix = note->animSuffix;
        if (const rt::Array* sections = chartField("notes").array();
            sections && curSection >= 0 && curSection < sections->length()) {
            const rt::Value section = sections->get(curSection);
            // An altAnim section replaces whatever suffix the note itself has, except in a
            // gfSection.
            if (recordField(section, "altAnim").asBool() && !recordField(section, "gfSection").asBool())
                suffix = "-alt";
        }
        Character* who = note->gfNote ? gf.get() : dad.get();
        if (who) {
            who->playAnim(singAnimations[lane] + suffix, true);
            who->holdTimer = 0;
        }
    }
    if (chartField("needsVoices").asBool()) vocals->set_volume(1);
    const bool longPiece = note->isSustainNote && !endsWith(animName(*note), "end");
    StrumPlayAnim(true, lane, longPiece ? 0.3 : 0.15);
    // Hold pieces stay in the group after this, and the flag stops updateSpawnedNote from calling
    // here again on the next frame.
    note->hitByOpponent = true;
    callOnLuas("opponentNoteHit", list({rt::Value(indexOfNote(note)), rt::Value(lane),
                                        rt::Value(note->noteType.value_or("")), rt::Value(note->isSustainNote)}));
    if (!note->isSustainNote) removeNote(note);
}

void PlayState::removeDuplicateNotes(Note* missed) {
    if (!missed->mustPress) return;
    // Stacked copies, in the same lane, of the same kind and less than 1 ms apart, are removed so
    // that one slip counts as one miss. They are gathered first because the group must not change
    // during the walk.
    std::vector<rt::Ref<Note>> twins;
    notes->forEachAlive([&](px::PxBasic* b) {
        auto* n = static_cast<Note*>(b);
        if (n != missed && n->noteData == missed->noteData && n->isSustainNote == missed->isSustainNote &&
            std::abs(n->strumTime - missed->strumTime) < 1)
            twins.push_back(n);
    });
    for (auto& n : twins) removeNote(n.get());
}

void PlayState::noteMiss(Note* note) {
    rt::Ref<Note> keep(note);
    removeDuplicateNotes(note);
    combo = 0;
    health -= note->missHealth * healthLoss;
    if (instakillOnMiss) {
        vocals->set_volume(0);
        doDeathCheck(true);
    }
    // Counters a script may have set to any integer wrap as the game's integers do.
    songMisses = rt::wrapAdd(songMisses, 1);
    vocals->set_volume(0);
    if (!practiceMode) songScore = rt::wrapAdd(songScore, -10);
    // Raises the number of notes played without adding to totalNotesHit, which is how a miss
    // lowers the accuracy: 9 full hits and one miss give 9 / 10 = 0.9.
    totalPlayed = rt::wrapAdd(totalPlayed, 1);
    RecalculateRating(true);

    Character* who = note->gfNote ? gf.get() : boyfriend.get();
    const int32_t lane = laneIndex(note->noteData);
    if (who && !note->noMissAnimation && who->hasMissAnimations && lane < int32_t(singAnimations.size()))
        who->playAnim(singAnimations[lane] + "miss" + note->animSuffix, true);
    callOnLuas("noteMiss", list({rt::Value(indexOfNote(note)), rt::Value(note->noteData),
                                 rt::Value(note->noteType.value_or("")), rt::Value(note->isSustainNote)}));
}

void PlayState::noteMissPress(int32_t direction) {
    if (ClientPrefs::ghostTapping) return;
    if (boyfriend && !boyfriend->stunned) {
        health -= 0.05 * healthLoss;
        if (instakillOnMiss) {
            vocals->set_volume(0);
            doDeathCheck(true);
        }
        // Has to read the combo before the next line clears it: gf is sad only about a run longer
        // than 5.
        if (combo > 5 && hasAnimOffset(gf.get(), "sad")) gf->playAnim("sad");
        combo = 0;
        if (!practiceMode) songScore = rt::wrapAdd(songScore, -10);
        // Once the song is ending, a stray press still costs score and health but is no longer
        // counted as a miss.
        if (!endingSong) songMisses = rt::wrapAdd(songMisses, 1);
        totalPlayed = rt::wrapAdd(totalPlayed, 1);
        RecalculateRating(true);
        playSound("missnote" + std::to_string(px::PxG::random->int_(1, 3)), px::PxG::random->float_(0.1, 0.2));
        const int32_t lane = laneIndex(direction);
        if (boyfriend->hasMissAnimations && lane < int32_t(singAnimations.size()))
            boyfriend->playAnim(singAnimations[lane] + "miss", true);
        vocals->set_volume(0);
    }
    callOnLuas("noteMissPress", list({rt::Value(direction)}));
}

void PlayState::spawnNoteSplashOnNote(Note* note) {
    if (!ClientPrefs::noteSplashes || !note) return;
    if (note->noteData < 0 || note->noteData >= playerStrums->slotCount()) return;
    if (StrumNote* strum = playerStrums->member(note->noteData))
        spawnNoteSplash(strum->x, strum->y, note->noteData, note);
}

void PlayState::spawnNoteSplash(double x, double y, int32_t data, Note* note) {
    NoteSplash::spawnInto(*grpNoteSplashes, x, y, data, note, chartField("splashSkin"));
}

void PlayState::StrumPlayAnim(bool isDad, int32_t id, double time) {
    // The opponent's arrows are looked up in the combined group, where they hold the first four
    // slots; an id above 3 would reach the player's.
    px::PxTypedGroup<StrumNote>* group = isDad ? strumLineNotes.get() : playerStrums.get();
    if (!group || id < 0 || id >= group->slotCount()) return;
    if (StrumNote* strum = group->member(id)) {
        strum->playAnim("confirm", true);
        // The time after which the arrow leaves "confirm" by itself, needed because no key release
        // follows these hits.
        strum->resetAnim = time;
    }
}

// ================================================================================================
// judgement and score
// ================================================================================================

void PlayState::popUpScore(Note* note) {
    // The distance from the note's time: for a note at 1000 hit at 1030 with a rating offset of 10
    // it is |1000 - 1030 + 10| = 20. The division by the rate below turns song time into real
    // time, so the grades are equally strict at each rate.
    const double diff = std::abs(note->strumTime - Conductor::songPosition + ClientPrefs::ratingOffset);
    vocals->set_volume(1);
    rt::Ref<Rating> rating = Conductor::judgeNote(ratingsData, diff / playbackRate);
    // A script that emptied the ratings leaves nothing to judge by: the hit scores nothing.
    if (!rating) return;
    totalNotesHit += rating->ratingMod;
    note->ratingMod = rating->ratingMod;
    if (!note->ratingDisabled) rating->increase();
    note->rating = rating->name;
    if (rating->noteSplash && !note->noteSplashDisabled) spawnNoteSplashOnNote(note);
    // Practice and botplay show the grade but earn no score. A note with ratingDisabled brings
    // score without counting as a hit or a played note, so the rating is not worked out again for
    // it.
    if (!practiceMode && !cpuControlled) {
        songScore = rt::wrapAdd(songScore, rating->score);
        if (!note->ratingDisabled) {
            songHits = rt::wrapAdd(songHits, 1);
            totalPlayed = rt::wrapAdd(totalPlayed, 1);
            RecalculateRating(false);
        }
    }

    const bool pixel = PlayStateAccess::isPixelStage;
    const std::string prefix = pixel ? "pixelUI/" : "", suffix = pixel ? "-pixel" : "";
    // r scales the pop-ups' movement: speeds are multiplied by it and accelerations by its square,
    // so the sprites follow the same path in 1 / r of the time.
    const double W = px::PxG::width, H = px::PxG::height, r = playbackRate, A = 0.35 * W;
    px::PxRandom& random = *px::PxG::random;
    const rt::Ref<rt::Array> hud = list({rt::Value(camHUD)});
    auto centre = [W, H](px::PxSprite& s) {
        s.set_x((W - s.get_width()) / 2);
        s.set_y((H - s.get_height()) / 2);
    };

    rt::Ref<px::PxSprite> ratingSprite(graphicSprite(prefix + rating->image + suffix, ClientPrefs::globalAntialiasing));
    ratingSprite->set_cameras(hud);
    centre(*ratingSprite);
    // centre is used for its y; x is set again from A. In the two lines with comboOffset, x is
    // added and y subtracted, so a positive second entry moves the pop-up up.
    ratingSprite->set_x(A - 40);
    ratingSprite->set_y(ratingSprite->y - 60);
    ratingSprite->acceleration->y = 550 * r * r;
    ratingSprite->velocity->y -= random.int_(140, 175) * r;
    ratingSprite->velocity->x -= random.int_(0, 10) * r;
    ratingSprite->set_visible(!ClientPrefs::hideHud && showRating);
    ratingSprite->set_x(ratingSprite->x + comboOffset(0));
    ratingSprite->set_y(ratingSprite->y - comboOffset(1));

    rt::Ref<px::PxSprite> comboSprite(graphicSprite(prefix + "combo" + suffix, ClientPrefs::globalAntialiasing));
    comboSprite->set_cameras(hud);
    centre(*comboSprite);
    comboSprite->set_x(A);
    comboSprite->acceleration->y = random.int_(200, 300) * r * r;
    comboSprite->velocity->y -= random.int_(140, 160) * r;
    comboSprite->set_visible(!ClientPrefs::hideHud && showCombo);
    comboSprite->set_x(comboSprite->x + comboOffset(0));
    comboSprite->set_y(comboSprite->y - comboOffset(1) + 60);
    comboSprite->velocity->x += random.int_(1, 10) * r;

    // The pop-ups go in at the place of the arrows and so lie beneath them. Each insertion at the
    // same index pushes the earlier ones up, which leaves the grade over the combo picture and the
    // digits.
    const int32_t layer = std::max(0, members->indexOf(rt::Value(strumLineNotes)));
    insert(layer, ratingSprite.get());
    if (!ClientPrefs::comboStacking) {
        // Without stacking, the last pop-up disappears at once. kill hides it, and its fade
        // callback still removes and destroys it later.
        if (px::PxSprite* last = lastRating.get()) last->kill();
        lastRating = ratingSprite;
    }
    for (px::PxSprite* s : {ratingSprite.get(), comboSprite.get()}) {
        if (pixel) {
            s->setGraphicSize(std::floor(s->get_width() * daPixelZoom * 0.85));
        } else {
            s->setGraphicSize(std::floor(s->get_width() * 0.7));
            s->set_antialiasing(ClientPrefs::globalAntialiasing);
        }
        // Needed after each change of size: the digits and the combo picture are placed by the
        // hitbox, which otherwise keeps the old measurements.
        s->updateHitbox();
    }

    std::vector<int32_t> digits;
    // At least three digits are shown and a fourth from 1000 on: 45 gives 0, 4, 5 and 1234 gives
    // 1, 2, 3, 4.
    if (combo >= 1000) digits.push_back((combo / 1000) % 10);
    digits.push_back((combo / 100) % 10);
    digits.push_back((combo / 10) % 10);
    digits.push_back(combo % 10);

    if (showCombo) insert(layer, comboSprite.get());
    if (!ClientPrefs::comboStacking) {
        if (px::PxSprite* last = lastCombo.get()) last->kill();
        lastCombo = comboSprite;
    }
    for (auto& s : lastScore)
        if (px::PxSprite* last = s.get()) last->kill();
    lastScore.clear();

    double xMax = 0;
    const double crochet = Conductor::crochet;
    for (size_t k = 0; k < digits.size(); ++k) {
        rt::Ref<px::PxSprite> digit(
            graphicSprite(prefix + "num" + std::to_string(digits[k]) + suffix, ClientPrefs::globalAntialiasing));
        digit->set_cameras(hud);
        centre(*digit);
        digit->set_x(A + 43 * double(k) - 90 + comboOffset(2));
        digit->set_y(digit->y + 80 - comboOffset(3));
        if (!ClientPrefs::comboStacking) lastScore.push_back(digit);
        if (pixel) {
            digit->setGraphicSize(std::floor(digit->get_width() * daPixelZoom));
        } else {
            digit->set_antialiasing(ClientPrefs::globalAntialiasing);
            digit->setGraphicSize(std::floor(digit->get_width() * 0.5));
        }
        digit->updateHitbox();
        digit->acceleration->y = random.int_(200, 300) * r * r;
        digit->velocity->y -= random.int_(140, 160) * r;
        digit->velocity->x = random.float_(-5, 5) * r;
        digit->set_visible(!ClientPrefs::hideHud);
        if (showComboNum) insert(layer, digit.get());
        px::TweenOptions fade;
        // Two beats in seconds, shortened by the rate: a crochet of 600 ms at rate 1 waits 1.2
        // seconds before the fade.
        fade.startDelay = crochet * 0.002 / r;
        fade.onComplete = px::PxTween::callback([this, digit](px::PxTween&) {
            // The callback's reference keeps the digit alive for the whole fade. It is taken out
            // of the state before being destroyed, so the member list holds no destroyed sprite.
            remove(digit.get(), true);
            digit->destroy();
        });
        tweenAlpha(digit.get(), 0, 0.2 / r, fade);
        xMax = std::max(xMax, digit->x);
    }
    // Only now is the place of the last digit known; the combo picture goes 50 to the right of
    // where that digit starts.
    comboSprite->set_x(xMax + 50);

    px::TweenOptions ratingFade;
    ratingFade.startDelay = crochet * 0.001 / r;
    tweenAlpha(ratingSprite.get(), 0, 0.2 / r, ratingFade);
    px::TweenOptions comboFade;
    comboFade.startDelay = crochet * 0.002 / r;
    // The combo's fade starts after two beats and the grade's after one, so when this ends both
    // are invisible, and one callback can clear them both away.
    comboFade.onComplete = px::PxTween::callback([this, comboSprite, ratingSprite](px::PxTween&) {
        remove(comboSprite.get(), true);
        remove(ratingSprite.get(), true);
        comboSprite->destroy();
        ratingSprite->destroy();
    });
    tweenAlpha(comboSprite.get(), 0, 0.2 / r, comboFade);
}

void PlayState::updateScore(bool miss) {
    std::string text =
        "Score: " + std::to_string(songScore) + " | Misses: " + std::to_string(songMisses) + " | Rating: " + ratingName;
    // "?" means that nothing has been judged yet, so there is no percentage to show. Later the
    // line reads, for example, "Score: 3500 | Misses: 2 | Rating: Sick! (93.33%) - SDCB". The
    // percentage is cut to two decimals, not rounded up.
    if (ratingName != "?")
        text +=
            " (" + rt::formatNumber(Highscore::floorDecimal(ratingPercent * 100, 2)) + "%) - " + ratingFC.value_or("");
    if (scoreTxt) scoreTxt->set_text(text);
    if (ClientPrefs::scoreZoom && !miss && !cpuControlled && scoreTxt && !scoreTxt->destroyed()) {
        // A bump still running is cancelled first, or two tweens would write the same scale. The
        // finished tween clears the handle, so it is not cancelled later.
        if (scoreTxtTween) scoreTxtTween->cancel();
        scoreTxt->scale->set(1.075, 1.075);
        px::TweenOptions options;
        options.onComplete = px::PxTween::callback([this](px::PxTween&) { scoreTxtTween = nullptr; });
        scoreTxtTween = rt::Ref<px::PxTween>(
            px::PxTween::tween(rt::Value(scoreTxt->scale.get()),
                               rt::Value(rt::newRecord({{"x", rt::Value(1)}, {"y", rt::Value(1)}})), 0.2, options));
    }
    callOnLuas("onUpdateScore", list({rt::Value(miss)}));
}

void PlayState::RecalculateRating(bool badHit) {
    // Scripts get the new counts before they are asked, so an onRecalculateRating hook can work
    // out its own rating from them.
    setOnLuas("score", rt::Value(songScore));
    setOnLuas("misses", rt::Value(songMisses));
    setOnLuas("hits", rt::Value(songHits));
    rt::Value ret = callOnLuas("onRecalculateRating", list({}), false);
    // With Function_Stop the name, percentage and full-combo mark stay as they are, or as the
    // script set them; the text and the script variables below are updated in either case.
    if (!(ret == rt::Value(PlayScript::Function_Stop))) {
        if (totalPlayed < 1) {
            ratingName = "?";
        } else {
            // The average worth of the notes played: 45.5 points over 50 notes give 0.91. The
            // clamp holds the result to the table's range whatever the two totals contain.
            ratingPercent = std::clamp(totalNotesHit / totalPlayed, 0.0, 1.0);
            const rt::Array* table = ratingStuff.get();
            const int32_t rows = table ? table->length() : 0;
            auto rowName = [table](int32_t i) {
                const rt::Array* row = table->get(i).array();
                return row && row->length() > 0 ? row->get(0).toString() : std::string();
            };
            // A full score is taken by position, since no bound lies above 1. The loop below
            // leaves the last row out for the same reason, so 0.95 stops at "Sick!", whose bound
            // of 1 is above it.
            if (ratingPercent >= 1) {
                if (rows > 0) ratingName = rowName(rows - 1);
            } else {
                for (int32_t i = 0; i < rows - 1; ++i) {
                    const rt::Array* row = table->get(i).array();
                    const rt::Value bound = row && row->length() > 1 ? row->get(1) : rt::Value();
                    if (bound.isNumber() && bound.asFloat() > ratingPercent) {
                        ratingName = rowName(i);
                        break;
                    }
                }
            }
        }
        std::string fc;
        // The tests run from best to worst and later ones overwrite earlier ones, so the worst
        // grade decides: a single "good" turns SFC into GFC. One to nine misses give "SDCB", ten
        // or more "Clear". With nothing judged the mark is empty.
        if (sicks > 0) fc = "SFC";
        if (goods > 0) fc = "GFC";
        if (bads > 0 || shits > 0) fc = "FC";
        if (songMisses > 0) fc = songMisses < 10 ? "SDCB" : "Clear";
        ratingFC = fc;
    }
    updateScore(badHit);
    setOnLuas("rating", rt::Value(ratingPercent));
    setOnLuas("ratingName", rt::Value(ratingName));
    setOnLuas("ratingFC", ratingFC ? rt::Value(*ratingFC) : rt::Value());
}

// ================================================================================================
// camera and layering helpers
// ================================================================================================

void PlayState::cacheCountdown() {
    // Loads what countdownTick will show and play, so that the count-in does not wait for files.
    // The names must match the ones used there, or the wrong files are prepared.
    const bool pixel = PlayStateAccess::isPixelStage;
    for (const char* key : {pixel ? "pixelUI/ready-pixel" : "ready", pixel ? "pixelUI/set-pixel" : "set",
                            pixel ? "pixelUI/date-pixel" : "go"})
        Paths::returnGraphic(key);
    for (const char* key : {"intro3", "intro2", "intro1", "introGo"}) Paths::sound(key + introSoundsSuffix);
}

void PlayState::cachePopUpScore() {
    const bool pixel = PlayStateAccess::isPixelStage;
    const std::string prefix = pixel ? "pixelUI/" : "", suffix = pixel ? "-pixel" : "";
    // The same for popUpScore: the four grades, the combo picture and the ten digits, with the
    // prefix and suffix it uses. The first hit would otherwise load them in the middle of the
    // song.
    for (const char* key : {"sick", "good", "bad", "shit", "combo"}) Paths::returnGraphic(prefix + key + suffix);
    for (int32_t i = 0; i < 10; ++i) Paths::returnGraphic(prefix + "num" + std::to_string(i) + suffix);
}

void PlayState::addBehindGF(px::PxBasic* object) {
    // Inserting at the group's own index puts the object directly beneath it and moves the group
    // up by one. If the group is not among the members the index is negative, and the object goes
    // to the very back. The two methods below do the same for the other groups.
    insert(std::max(0, members->indexOf(rt::Value(gfGroup))), object);
}

void PlayState::addBehindBF(px::PxBasic* object) {
    insert(std::max(0, members->indexOf(rt::Value(boyfriendGroup))), object);
}

void PlayState::addBehindDad(px::PxBasic* object) {
    insert(std::max(0, members->indexOf(rt::Value(dadGroup))), object);
}

}  // namespace game
