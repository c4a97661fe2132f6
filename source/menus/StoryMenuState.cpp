// The story menu: the week list, its locks, difficulties, characters and scores, the week start,
// and the story progress record.
#include "source/menus/StoryMenuState.h"

#include <algorithm>
#include <cmath>

#include "px/PxG.h"
#include "px/animation/PxAnimationController.h"
#include "px/graphics/frames/PxAtlasFrames.h"
#include "px/input/PxInput.h"
#include "px/input/keyboard/PxKey.h"
#include "px/input/keyboard/PxKeyboard.h"
#include "px/input/mouse/PxMouse.h"
#include "px/tweens/misc/VarTween.h"
#include "px/util/PxTimer.h"
#include "runtime/Bind.h"
#include "runtime/Containers.h"
#include "runtime/Exception.h"
#include "runtime/Number.h"
#include "runtime/Text.h"
#include "runtime/Trace.h"
#include "source/data/ClientPrefs.h"
#include "source/data/CoolUtil.h"
#include "source/data/Highscore.h"
#include "source/data/Paths.h"
#include "source/data/PlayerSettings.h"
#include "source/data/WeekData.h"
#include "source/menus/FreeplayState.h"
#include "source/menus/GameplayChangersSubstate.h"
#include "source/menus/LoadingState.h"
#include "source/menus/MainMenuState.h"
#include "source/menus/MenuAudio.h"
#include "source/menus/MenuCharacter.h"
#include "source/menus/MenuItem.h"
#include "source/play/PlayStateAccess.h"
#include "source/startup/DiscordClient.h"

namespace game {

// Runs the story menu, from building the week list to handing a chosen week to the play state.
// create loads the weeks and fills loadedWeeks and grpWeekText in step, so that one index,
// curWeek, serves both. Each frame update eases the score and passes input to handleInput, which
// moves through changeWeek and changeDifficulty or ends in selectWeek. changeWeek installs the
// week's own difficulty list, so changeDifficulty has to follow it for the picture to match. The
// static members outlast one visit and bring the player back to the same week and difficulty.
rt::Ref<rt::Map> StoryMenuState::weekCompleted = rt::make<rt::Map>();
std::string StoryMenuState::lastDifficultyName;
// Indexes loadedWeeks, the weeks on show, and not WeekData::weeksList; weekListPosition converts
// between the two.
int32_t StoryMenuState::curWeek = 0;

namespace {

constexpr int32_t kMenuCharacters = 3;

// Missing and non-text elements both give empty text. Just the upper end is checked, so i must not
// be negative.
std::string textAt(const rt::Array* list, int32_t i) {
    return list && i < list->length() && list->get(i).isString() ? list->get(i).asString() : std::string();
}

// The first element of each song entry: the song names of a week, in order.
std::vector<std::string> songNames(const WeekData& week) {
    std::vector<std::string> names;
    for (int32_t i = 0; week.songs && i < week.songs->length(); ++i) {
        const rt::Value entry = week.songs->get(i);
        // An entry that is not an array counts as the song name itself, so a bare "Test" and an
        // array starting with "Test" give the same name.
        names.push_back(entry.isArray() ? entry.array()->get(0).toString() : entry.toString());
    }
    return names;
}

// Menu character `i` of a week; none (the default character) for a missing entry, while the
// empty text hides the place.
std::optional<std::string> characterAt(const WeekData* week, int32_t i) {
    const rt::Array* names = week ? week->weekCharacters.get() : nullptr;
    // The two kinds of "nothing" must stay apart: returning empty text here would hide the
    // character instead of showing the default one.
    if (!names || i >= names->length() || !names->get(i).isString()) return std::nullopt;
    return names->get(i).asString();
}

}  // namespace

StoryMenuState::StoryMenuState(px::TransitionData* transIn, px::TransitionData* transOut)
    : MusicBeatState(transIn, transOut) {}

// Keeps a reference to the saved map itself rather than copying its entries. A null value, as with
// no earlier progress, starts an empty map silently, while a value of another type is also traced.
void StoryMenuState::loadWeekCompleted(const rt::Value& saved) {
    if (saved.isMap()) {
        weekCompleted = rt::Ref<rt::Map>(saved.map());
        return;
    }
    if (!saved.isNull()) RT_TRACE("Saved week progress is not a map; starting without progress");
    weekCompleted = rt::make<rt::Map>();
}

// Just a stored boolean true counts as completed. A missing entry, a false, or another type such
// as the number 1 gives false.
bool StoryMenuState::isWeekCompleted(const std::string& weekName) {
    if (!weekCompleted) return false;
    const rt::Value* done = weekCompleted->find(rt::Value(weekName));
    return done && done->isBool() && done->asBool();
}

// A week is locked when it is loaded, does not start unlocked, and names an earlier week that is
// not completed. If weekBefore is "week1", the week opens once weekCompleted holds true for
// "week1". An unknown name or an empty weekBefore gives false.
bool StoryMenuState::weekIsLocked(const std::string& name) {
    rt::Ref<WeekData> week = WeekData::loaded(name);
    return week && !week->startUnlocked && !week->weekBefore.empty() && !isWeekCompleted(week->weekBefore);
}

// Null when no week is on show or curWeek lies outside the list, so callers test the result before
// using it.
rt::Ref<WeekData> StoryMenuState::selected() const {
    if (curWeek < 0 || size_t(curWeek) >= loadedWeeks.size()) return nullptr;
    return loadedWeeks[size_t(curWeek)];
}

// Hidden and unloaded weeks are left out of loadedWeeks, so the two positions can differ. With A,
// B and C in weeksList and B hidden, C has curWeek 1 but position 2 here. Gives -1 without a
// selection or a match.
int32_t StoryMenuState::weekListPosition() const {
    rt::Ref<WeekData> week = selected();
    if (!week) return -1;
    for (int32_t i = 0; i < WeekData::weeksList->length(); ++i)
        if (textAt(WeekData::weeksList.get(), i) == week->fileName) return i;
    return -1;
}

void StoryMenuState::create() {
    Paths::clearStoredMemory();
    Paths::clearUnusedMemory();
    PlayStateAccess::isStoryMode = true;
    WeekData::reloadWeekFiles(true);
    // curWeek is kept from the last visit and the reloaded list may be shorter. changeWeek, called
    // at the end of create, wraps it again against the weeks really on show.
    if (curWeek >= WeekData::weeksList->length()) curWeek = 0;
    persistentUpdate = persistentDraw = true;

    scoreText = rt::make<px::PxText>(10, 10, 0, std::string("SCORE: 49324858"), 36);
    scoreText->setFormat(std::string("VCR OSD Mono"), 32);
    txtWeekTitle = rt::make<px::PxText>(px::PxG::width * 0.7, 10, 0, std::string(), 32);
    txtWeekTitle->setFormat(std::string("VCR OSD Mono"), 32, int32_t(0xFFFFFFFF), std::string("right"));
    txtWeekTitle->set_alpha(0.7);

    rt::Ref<px::PxAtlasFrames> ui = Paths::getSparrowAtlas("campaign_menu_UI_assets");
    auto band = rt::make<px::PxSprite>(0, 56);
    band->makeGraphic(px::PxG::width, 386, int32_t(0xFFF9CF51));
    bgSprite = rt::make<px::PxSprite>(0, 56);
    bgSprite->antialiasing = ClientPrefs::globalAntialiasing;

    // Members draw in the order they are added. The titles go in first so that the black bar, and
    // later the band and background, cover them as they scroll up.
    grpWeekText = rt::make<px::PxTypedGroup<MenuItem>>();
    add(grpWeekText.get());
    auto blackBar = rt::make<px::PxSprite>(0, 0);
    blackBar->makeGraphic(px::PxG::width, 56, int32_t(0xFF000000));
    add(blackBar.get());
    grpWeekCharacters = rt::make<px::PxTypedGroup<MenuCharacter>>();
    grpLocks = rt::make<px::PxTypedGroup<px::PxSprite>>();
    add(grpLocks.get());

    DiscordClient::changePresence("In the Menus", std::nullopt);

    // Counts the weeks on show, not the loop index, so skipped weeks leave no gap. It equals the
    // week's index in loadedWeeks and grpWeekText.
    int32_t shown = 0;
    for (int32_t i = 0; i < WeekData::weeksList->length(); ++i) {
        const std::string name = textAt(WeekData::weeksList.get(), i);
        rt::Ref<WeekData> week = WeekData::loaded(name);
        if (!week) continue;
        const bool locked = weekIsLocked(name);
        if (locked && week->hiddenUntilUnlocked) continue;
        loadedWeeks.push_back(week);
        // Set before the title is made, so that the title is built with this week's directory in
        // force.
        WeekData::setDirectoryFromWeek(week);
        auto title = rt::make<MenuItem>(0, bgSprite->y + 396, name);
        title->y += (title->get_height() + 20) * shown;
        title->targetY = shown;
        grpWeekText->add(title.get());
        title->screenCenter(0x01);
        title->antialiasing = ClientPrefs::globalAntialiasing;
        if (locked) {
            // Placed after the title is centred, because it takes its x from the title's right
            // edge. The y of 0 is provisional: update copies the title's y each frame, finding the
            // title through ID.
            auto lock = rt::make<px::PxSprite>(title->get_width() + 10 + title->x, 0);
            lock->set_frames(ui);
            lock->animation->addByPrefix("lock", "lock", 30);
            lock->animation->play("lock");
            lock->ID = shown;
            lock->antialiasing = ClientPrefs::globalAntialiasing;
            grpLocks->add(lock.get());
        }
        ++shown;
    }

    rt::Ref<WeekData> first = loadedWeeks.empty() ? nullptr : loadedWeeks.front();
    WeekData::setDirectoryFromWeek(first);
    for (int32_t c = 0; c < kMenuCharacters; ++c) {
        // The three places are a quarter of the screen apart: at a width of 1280 their x values
        // are 170, 490 and 810. These are the first week's characters; updateText changes them to
        // those of the selected week.
        auto character = rt::make<MenuCharacter>(px::PxG::width * 0.25 * (1 + c) - 150, characterAt(first.get(), c));
        character->y += 70;
        grpWeekCharacters->add(character.get());
    }

    difficultySelectors = rt::make<px::PxGroup>();
    add(difficultySelectors.get());
    // With no week shown the arrows stand where the first title would.
    MenuItem* t0 = grpWeekText->member(0);
    const double arrowX = t0 ? t0->x + t0->get_width() + 10 : px::PxG::width * 0.5;
    const double arrowY = t0 ? t0->y + 10 : bgSprite->y + 406;
    leftArrow = rt::make<px::PxSprite>(arrowX, arrowY);
    leftArrow->set_frames(ui);
    leftArrow->animation->addByPrefix("idle", "arrow left");
    leftArrow->animation->addByPrefix("press", "arrow push left");
    leftArrow->animation->play("idle");
    leftArrow->antialiasing = ClientPrefs::globalAntialiasing;
    difficultySelectors->add(leftArrow.get());

    // A copy, so that changes made to the current list do not reach the defaults.
    CoolUtil::difficulties = CoolUtil::defaultDifficulties->copy();
    if (lastDifficultyName.empty()) lastDifficultyName = CoolUtil::defaultDifficulty;
    // A remembered name that is not among the defaults leaves index 0. changeWeek looks the name
    // up again in the selected week's list.
    curDifficulty = 0;
    for (int32_t i = 0; i < CoolUtil::defaultDifficulties->length(); ++i)
        if (textAt(CoolUtil::defaultDifficulties.get(), i) == lastDifficultyName) curDifficulty = i;

    // Has no picture yet; changeDifficulty loads one and positions it between the arrows.
    sprDifficulty = rt::make<px::PxSprite>(0, leftArrow->y);
    sprDifficulty->antialiasing = ClientPrefs::globalAntialiasing;
    difficultySelectors->add(sprDifficulty.get());

    rightArrow = rt::make<px::PxSprite>(leftArrow->x + 376, leftArrow->y);
    rightArrow->set_frames(ui);
    rightArrow->animation->addByPrefix("idle", "arrow right");
    rightArrow->animation->addByPrefix("press", "arrow push right", 24, false);
    rightArrow->animation->play("idle");
    rightArrow->antialiasing = ClientPrefs::globalAntialiasing;
    difficultySelectors->add(rightArrow.get());

    // Added after the titles and locks so that these cover them where they overlap.
    add(band.get());
    add(bgSprite.get());
    add(grpWeekCharacters.get());
    auto tracksHeading = rt::make<px::PxSprite>(px::PxG::width * 0.07, bgSprite->y + 425);
    tracksHeading->loadGraphic(rt::Value(Paths::image("Menu_Tracks")));
    tracksHeading->antialiasing = ClientPrefs::globalAntialiasing;
    add(tracksHeading.get());
    txtTracklist = rt::make<px::PxText>(px::PxG::width * 0.05, tracksHeading->y + 60, 0, std::string(), 32);
    txtTracklist->setFormat(Paths::font("vcr.ttf"), 32, int32_t(0xFFE55777), std::string("center"));
    add(txtTracklist.get());
    add(scoreText.get());
    add(txtWeekTitle.get());

    // Both calls move by 0 and serve to fill in the display. They need the texts, groups and
    // arrows made above, and the week goes first because it sets the difficulty list that the
    // second call reads.
    changeWeek();
    changeDifficulty();
    MusicBeatState::create();
}

void StoryMenuState::update(double elapsed) {
    // Covers a share of the remaining distance that grows with elapsed, capped at 1 so a long
    // frame cannot overshoot. From 0 to 1000 at 1/60 second the share is 0.5, giving 500, 750,
    // 875, 937, 968, 984, then 992, which is within 10 and snaps to 1000. Without the snap,
    // rounding down would hold a rising score at 999.
    lerpScore = rt::floorToInt(lerpScore + (intendedScore - lerpScore) * std::clamp(elapsed * 30, 0.0, 1.0));
    if (std::abs(intendedScore - lerpScore) < 10) lerpScore = intendedScore;
    scoreText->set_text("WEEK SCORE:" + rt::formatInt(lerpScore));

    if (!movedBack && !selectedWeek) handleInput();
    // The flags are tested again because handleInput may just have started a week, and back must
    // not then switch to the main menu.
    if (!movedBack && !selectedWeek && PlayerSettings::player1->controls->get_BACK()) {
        MenuAudio::play("cancelMenu");
        movedBack = true;
        MusicBeatState::switchState(rt::make<MainMenuState>().get());
    }

    MusicBeatState::update(elapsed);

    // Runs after the base update, so each lock takes the y its title has at the end of the frame's
    // movement.
    for (int32_t i = 0; i < grpLocks->length; ++i) {
        px::PxSprite* lock = grpLocks->member(i);
        MenuItem* title = lock ? grpWeekText->member(lock->ID) : nullptr;
        if (!title) continue;
        lock->y = title->y;
        // The locks are added after the black bar and would draw over it, so a lock shows just in
        // the lower half: on a height of 720, when its y is above 360.
        lock->set_visible(lock->y > px::PxG::height / 2.0);
    }
}

void StoryMenuState::handleInput() {
    Controls& controls = *PlayerSettings::player1->controls;
    const bool upP = controls.get_UI_UP_P();
    const bool downP = controls.get_UI_DOWN_P();
    if (upP) {
        changeWeek(-1);
        MenuAudio::play("scrollMenu", 0.4);
    }
    if (downP) {
        changeWeek(1);
        MenuAudio::play("scrollMenu", 0.4);
    }
    // A positive wheel value moves up the list: 1 becomes changeWeek(-1). The difficulty is
    // refreshed afterwards because changeWeek may have replaced the list.
    if (const int32_t wheel = px::PxG::mouse->wheel; wheel != 0) {
        MenuAudio::play("scrollMenu", 0.4);
        changeWeek(-wheel);
        changeDifficulty();
    }

    rightArrow->animation->play(controls.get_UI_RIGHT() ? "press" : "idle");
    leftArrow->animation->play(controls.get_UI_LEFT() ? "press" : "idle");

    // After up or down the difficulty picture and score need a refresh. A left or right press in
    // the same frame does that too, so one call is enough.
    if (controls.get_UI_RIGHT_P())
        changeDifficulty(1);
    else if (controls.get_UI_LEFT_P())
        changeDifficulty(-1);
    else if (upP || downP)
        changeDifficulty();

    if (px::PxG::keys && px::PxG::keys->checkStatus(px::PxKey::CONTROL, px::InputState::JUST_PRESSED)) {
        // Stops this menu from updating under the overlay, so the same key presses do not also
        // move the list. closeSubState turns it back on.
        persistentUpdate = false;
        openSubState(rt::make<GameplayChangersSubstate>().get());
    } else if (controls.get_RESET()) {
        // The order follows the prompt's constructor: song, difficulty, character, week. The week
        // must be a position in weeksList, since the prompt looks it up there; curWeek could name
        // a different week.
        const rt::Value args[] = {rt::Value(""), rt::Value(curDifficulty), rt::Value(""),
                                  rt::Value(weekListPosition())};
        // Updates are paused just when a prompt was made; otherwise no overlay would close and
        // resume them.
        if (auto prompt = LoadingState::makeScreen("ResetScoreSubState", args)) {
            persistentUpdate = false;
            openSubState(dynamic_cast<px::PxSubState*>(prompt.get()));
        }
    } else if (controls.get_ACCEPT()) {
        selectWeek();
    }
}

// The changeWeek call moves by 0 but reads the stored score again through updateText, so a score
// cleared in the reset prompt shows at once.
void StoryMenuState::closeSubState() {
    persistentUpdate = true;
    changeWeek();
    MusicBeatState::closeSubState();
}

void StoryMenuState::changeWeek(int32_t change) {
    const int32_t count = int32_t(loadedWeeks.size());
    // Passing either end lands on the opposite end, whatever the size of the step: with 4 weeks, 3
    // + 2 gives 0 and not 1. With no weeks the index becomes 0 and selected returns null, which
    // ends the call.
    curWeek += change;
    if (curWeek >= count) curWeek = 0;
    if (curWeek < 0) curWeek = std::max(0, count - 1);
    rt::Ref<WeekData> week = selected();
    if (!week) return;
    WeekData::setDirectoryFromWeek(week);

    txtWeekTitle->set_text(rt::toUpperAscii(week->storyName));
    // Set again for each title because its width changes; this leaves 10 pixels to the right edge.
    txtWeekTitle->x = px::PxG::width - (txtWeekTitle->get_width() + 10);

    const bool unlocked = !weekIsLocked(week->fileName);
    for (int32_t k = 0; k < grpWeekText->length; ++k) {
        MenuItem* title = grpWeekText->member(k);
        if (!title) continue;
        // The offset from the selection: with curWeek 2, the first title gets -2 and the selected
        // one 0. A locked week stays dim even when selected.
        title->targetY = k - curWeek;
        title->set_alpha(title->targetY == 0 && unlocked ? 1 : 0.6);
    }

    bgSprite->set_visible(true);
    if (week->weekBackground.empty())
        bgSprite->set_visible(false);
    else
        bgSprite->loadGraphic(rt::Value(Paths::image("menubackgrounds/menu_" + week->weekBackground)));

    // Stores the position in weeksList. The week's difficulties must be installed before
    // startingDifficulty runs below, or the index would belong to the previous week's list.
    PlayStateAccess::storyWeek = weekListPosition();
    rt::Ref<WeekData> current = WeekData::getCurrentWeek();
    CoolUtil::setWeekDifficulties(current ? current->difficulties : std::string());
    difficultySelectors->set_visible(unlocked);
    // The default difficulty is looked up in the week's own list.
    curDifficulty = CoolUtil::startingDifficulty(lastDifficultyName);
    updateText();
}

// Steps through the current list and wraps at both ends: with 3 entries, 2 + 1 gives 0 and 0 - 1
// gives 2. A change of 0 refreshes the picture and the score.
void StoryMenuState::changeDifficulty(int32_t change) {
    const int32_t count = CoolUtil::difficulties->length();
    curDifficulty += change;
    if (curDifficulty < 0) curDifficulty = count - 1;
    if (curDifficulty >= count) curDifficulty = 0;
    rt::Ref<WeekData> week = selected();
    if (!week) return;
    WeekData::setDirectoryFromWeek(week);

    const std::string name = textAt(CoolUtil::difficulties.get(), curDifficulty);
    px::PxGraphic::Ref picture = Paths::image("menudifficulties/" + Paths::formatToSongPath(name));
    // An unchanged picture is neither reloaded nor animated, so moving between weeks that share a
    // difficulty does not replay the drop.
    if (picture != sprDifficulty->graphic) {
        sprDifficulty->loadGraphic(rt::Value(picture));
        // Spreads a third of the spare width to the left: a picture 308 wide sits 60 from the
        // arrow's x, one 158 wide sits 110 from it.
        sprDifficulty->x = leftArrow->x + 60 + (308 - sprDifficulty->get_width()) / 3;
        sprDifficulty->set_alpha(0);
        sprDifficulty->y = leftArrow->y - 15;
        // A running tween would go on moving the same sprite, so it is cancelled before the new
        // one starts. The new one fades in while dropping from 15 above the arrow's y to 15 below
        // it.
        if (tweenDifficulty) tweenDifficulty->cancel();
        px::TweenOptions options;
        // Held weakly, so the callback does not keep the menu alive and does nothing if the menu
        // is gone when the tween ends.
        rt::WeakRef<StoryMenuState> self(this);
        options.onComplete = px::PxTween::callback([self](px::PxTween&) {
            if (auto menu = self.lock()) menu->tweenDifficulty = nullptr;
        });
        auto goal = rt::make<rt::Record>();
        goal->set("y", rt::Value(leftArrow->y + 15));
        goal->set("alpha", rt::Value(1));
        tweenDifficulty =
            rt::Ref<px::PxTween>(px::PxTween::tween(rt::Value(sprDifficulty), rt::Value(goal), 0.07, options));
    }
    // Remembered by name because an index can mean another difficulty in the next week's list.
    lastDifficultyName = name;
    intendedScore = Highscore::getWeekScore(week->fileName, curDifficulty);
}

void StoryMenuState::updateText() {
    rt::Ref<WeekData> week = selected();
    if (!week) return;
    for (int32_t i = 0; i < kMenuCharacters; ++i) {
        MenuCharacter* character = grpWeekCharacters->member(i);
        if (!character) continue;
        character->changeCharacter(characterAt(week.get(), i));
    }

    std::string tracks;
    for (const std::string& song : songNames(*week)) tracks += song + "\n";
    txtTracklist->set_text(rt::toUpperAscii(tracks));
    // The width depends on the text, so the list is centred anew each time and then moved left by
    // 0.35 of the screen, 448 pixels at a width of 1280.
    txtTracklist->screenCenter(0x01);
    txtTracklist->x -= px::PxG::width * 0.35;
    intendedScore = Highscore::getWeekScore(week->fileName, curDifficulty);
}

// Makes its checks and loads the first chart before it changes any state, so a refusal leaves the
// menu usable and the play state's fields as they were.
void StoryMenuState::selectWeek() {
    rt::Ref<WeekData> week = selected();
    const std::vector<std::string> playlist = week ? songNames(*week) : std::vector<std::string>();
    // A locked week, or one without songs, cannot be started.
    if (!week || weekIsLocked(week->fileName) || playlist.empty()) {
        MenuAudio::play("cancelMenu");
        return;
    }
    rt::Value chart;
    try {
        chart = LoadingState::loadSongChart(playlist.front(), curDifficulty);
    } catch (const rt::Exception& e) {
        // A missing or broken first chart keeps the menu open.
        RT_TRACE("Could not load " + playlist.front() + ": " + e.value().toString());
        MenuAudio::play("cancelMenu");
        return;
    }

    // Guards just the sound and animations, so they play once per menu; the setup below stands
    // outside it.
    if (!stopspamming) {
        MenuAudio::play("confirmMenu");
        if (MenuItem* title = grpWeekText->member(curWeek)) title->startFlashing();
        for (int32_t i = 0; i < grpWeekCharacters->length; ++i) {
            MenuCharacter* character = grpWeekCharacters->member(i);
            // A place with no character name is hidden and has nothing to confirm.
            if (character && character->character && !character->character->empty() && character->hasConfirmAnimation)
                character->animation->play("confirm");
        }
        stopspamming = true;
    }

    auto songs = rt::make<rt::Array>();
    for (const std::string& song : playlist) songs->push(rt::Value(song));
    LoadingState::setPlayStateStatic("storyPlaylist", rt::Value(songs));
    PlayStateAccess::isStoryMode = true;
    // From here update ignores input, including back, while the timer below runs.
    selectedWeek = true;
    PlayStateAccess::storyDifficulty = curDifficulty;
    PlayStateAccess::storyWeek = weekListPosition();
    // Passes on the chart loaded above. The score and misses start at 0 because they add up over
    // the whole playlist.
    PlayStateAccess::SONG = chart;
    LoadingState::setPlayStateStatic("campaignScore", rt::Value(0));
    LoadingState::setPlayStateStatic("campaignMisses", rt::Value(0));

    // The one-second wait leaves time for the confirm effects. The callback captures nothing, so
    // it does not depend on this menu's members.
    rt::make<px::PxTimer>()->start(1, [](px::PxTimer&) {
        if (rt::Ref<px::PxState> next = LoadingState::makeScreen("PlayState"))
            MusicBeatState::switchState(LoadingState::getNextState(next.get(), true));
        FreeplayState::destroyFreeplayVocals();
    });
}

RT_REGISTER_CLASS(StoryMenuState, "StoryMenuState", MusicBeatState) {
    b.rawConstructor(px::PxTransitionableState::constructByName<StoryMenuState>);
    // The player's week progress, written into the game's own save: scripts read a copy.
    b.staticProperty(
        "weekCompleted",
        [] {
            const rt::Ref<rt::Map>& live = StoryMenuState::weekCompleted;
            return rt::Value(live ? rt::make<rt::Map>(*live) : rt::make<rt::Map>());
        },
        [](const rt::Value&) {
            throw rt::Exception(rt::Value("The game's own save is not open to scripts: StoryMenuState.weekCompleted"));
        });
    b.staticField("lastDifficultyName", &StoryMenuState::lastDifficultyName);
    b.staticField("curWeek", &StoryMenuState::curWeek);
    b.staticMethod("isWeekCompleted", &StoryMenuState::isWeekCompleted);
    b.staticMethod("weekIsLocked", &StoryMenuState::weekIsLocked);
    b.field("scoreText", &StoryMenuState::scoreText);
    b.field("txtWeekTitle", &StoryMenuState::txtWeekTitle);
    b.field("bgSprite", &StoryMenuState::bgSprite);
    b.field("txtTracklist", &StoryMenuState::txtTracklist);
    b.field("grpWeekText", &StoryMenuState::grpWeekText);
    b.field("grpWeekCharacters", &StoryMenuState::grpWeekCharacters);
    b.field("grpLocks", &StoryMenuState::grpLocks);
    b.field("difficultySelectors", &StoryMenuState::difficultySelectors);
    b.field("sprDifficulty", &StoryMenuState::sprDifficulty);
    b.field("leftArrow", &StoryMenuState::leftArrow);
    b.field("rightArrow", &StoryMenuState::rightArrow);
    b.field("movedBack", &StoryMenuState::movedBack);
    b.field("selectedWeek", &StoryMenuState::selectedWeek);
    b.field("stopspamming", &StoryMenuState::stopspamming);
    b.field("tweenDifficulty", &StoryMenuState::tweenDifficulty);
    b.field("lerpScore", &StoryMenuState::lerpScore);
    b.field("intendedScore", &StoryMenuState::intendedScore);
    b.field("curDifficulty", &StoryMenuState::curDifficulty);
    // Builds a new array on each read: scripts that add or remove entries do not change the menu's
    // list, though the week objects in it are the same ones.
    b.rawField("loadedWeeks", [](StoryMenuState& s) {
        auto list = rt::make<rt::Array>();
        for (const auto& week : s.loadedWeeks) list->push(rt::Value(week));
        return rt::Value(list);
    });
    // Without an argument, a script's call to either of these two moves by 0 and acts as a
    // refresh.
    b.method("changeWeek", &StoryMenuState::changeWeek, {rt::Value(0)});
    b.method("changeDifficulty", &StoryMenuState::changeDifficulty, {rt::Value(0)});
    b.method("selectWeek", &StoryMenuState::selectWeek);
    b.method("updateText", &StoryMenuState::updateText);
}

}  // namespace game
