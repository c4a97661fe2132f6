// The pause menu: construction, the two lists, the time readout, input and the accept actions.
#include "source/play/PauseSubState.h"

#include <algorithm>
#include <cmath>

#include "px/PxG.h"
#include "px/addons/transition/PxTransitionableState.h"
#include "px/input/mouse/PxMouse.h"
#include "px/math/PxRandom.h"
#include "px/system/frontEnds/CameraFrontEnd.h"
#include "px/system/frontEnds/SoundFrontEnd.h"
#include "px/tweens/PxEase.h"
#include "px/tweens/misc/VarTween.h"
#include "px/util/PxStringUtil.h"
#include "runtime/Bind.h"
#include "runtime/Number.h"
#include "runtime/Trace.h"
#include "source/data/ClientPrefs.h"
#include "source/data/CoolUtil.h"
#include "source/data/Highscore.h"
#include "source/data/Paths.h"
#include "source/data/PlayerSettings.h"
#include "source/data/Song.h"
#include "source/data/WeekData.h"
#include "source/menus/FreeplayState.h"
#include "source/menus/MenuAudio.h"
#include "source/menus/StoryMenuState.h"
#include "source/play/Conductor.h"
#include "source/play/PlayState.h"
#include "source/startup/Main.h"

namespace game {

// A name held here wins over the pause music chosen in the settings; nullopt leaves the choice to
// the settings.
std::optional<std::string> PauseSubState::songName = std::string();

namespace {

// Builds a line that ends 20 pixels from the right edge. The font is set before the width is read,
// as it decides the width: on a 1280-pixel screen a text 300 wide starts at x 960.
rt::Ref<px::PxText> infoText(double y, const std::string& content) {
    auto text = rt::make<px::PxText>(20, y, 0, content, 32);
    text->setFormat(Paths::font("vcr.ttf"), 32);
    text->scrollFactor->set(0, 0);
    text->updateHitbox();
    text->set_x(px::PxG::width - (text->get_width() + 20));
    return text;
}

// Fades the target to full alpha in 0.4 seconds and moves it to `y` meanwhile. A NaN `y` leaves
// the position out of the tween.
px::PxTween* fadeInText(px::PxSprite* target, double y, double delay) {
    px::TweenOptions options;
    options.ease = px::PxEase::quartInOut;
    if (delay > 0) options.startDelay = delay;
    auto values = rt::newRecord({{"alpha", rt::Value(1)}});
    if (!std::isnan(y)) values->set("y", rt::Value(y));
    return px::PxTween::tween(rt::Value(target), rt::Value(values), 0.4, options);
}

}  // namespace

// Both position arguments are ignored. The item lists are completed before `regenMenu` builds rows
// from them, and `menuItems` points at one of this object's own two lists, so those vectors must
// live as long as the menu.
PauseSubState::PauseSubState(double, double) {
    beginConstructionHold();
    PlayState* play = PlayState::get_instance();
    const rt::Array* difficulties = CoolUtil::difficulties.get();
    const int32_t difficultyCount = difficulties ? difficulties->length() : 0;
    if (difficultyCount < 2) std::erase(menuItemsOG, std::string("Change Difficulty"));
    if (PlayState::chartingMode) {
        // The index is clamped to the list's size, so a list shorter than expected gets the item
        // at its end instead of an insertion out of range.
        auto insertAt = [this](size_t index, const char* item) {
            menuItemsOG.insert(menuItemsOG.begin() + std::min(index, menuItemsOG.size()), item);
        };
        insertAt(2, "Leave Charting Mode");
        // `k` shifts the later entries by one when "Skip Time" is present, which needs a song that
        // has already started. The charting entries then take indexes 2 to 6; without it they take
        // 2 to 5.
        size_t k = 0;
        if (play && !play->startingSong) {
            k = 1;
            insertAt(3, "Skip Time");
        }
        insertAt(3 + k, "End Song");
        insertAt(4 + k, "Toggle Practice Mode");
        insertAt(5 + k, "Toggle Botplay");
    }
    menuItems = &menuItemsOG;
    for (int32_t i = 0; i < difficultyCount; ++i) difficultyChoices.push_back(difficulties->get(i).toString());
    // "BACK" has to stay last: `accept` recognises it by position, and the rows before it keep the
    // same indexes as `CoolUtil::difficulties`.
    difficultyChoices.push_back("BACK");
    // The song position can be below zero before the song starts, so -1500 counts as 0 here.
    curTime = std::max(0.0, Conductor::songPosition);

    // Names set by scripts or the settings reach the asset layer through Paths, which refuses a
    // name that would leave the asset folders; the music then stays silent.
    pauseMusic = rt::make<px::PxSound>();
    std::optional<std::string> musicKey = songName;
    if (!musicKey && ClientPrefs::pauseMusic != "None") musicKey = Paths::formatToSongPath(ClientPrefs::pauseMusic);
    if (musicKey) {
        if (auto sound = Paths::music(*musicKey)) pauseMusic->loadEmbedded(sound, true, true);
    }
    // The music starts silent and `update` raises it. Its starting point is random within the
    // first half: a track of 120000 ms begins somewhere from 0 to 60000.
    pauseMusic->set_volume(0);
    const int32_t half = rt::toInt(pauseMusic->get_length() / 2);
    pauseMusic->play(false, px::PxG::random->int_(0, half));
    if (auto* front = MenuAudio::front()) front->list->add(pauseMusic.get());

    auto bg = rt::make<px::PxSprite>();
    bg->makeGraphic(px::PxG::width, px::PxG::height, int32_t(0xFF000000));
    bg->set_alpha(0);
    bg->scrollFactor->set(0, 0);
    add(bg.get());

    const std::string song = PlayStateAccess::songText("song");
    auto levelInfo = infoText(15, song);
    auto levelDifficulty = infoText(47, CoolUtil::difficultyString());
    auto blueballedTxt = infoText(79, "Blueballed: " + std::to_string(PlayState::deathCounter));
    practiceText = infoText(116, "PRACTICE MODE");
    practiceText->set_visible(play && play->practiceMode);
    auto chartingText = infoText(116, "CHARTING MODE");
    // The y of 116 given above is only provisional: this text sits 20 pixels above the bottom
    // edge, which needs its height, known only once it is built.
    chartingText->set_y(px::PxG::height - (chartingText->get_height() + 20));
    chartingText->set_visible(PlayState::chartingMode);
    // Only these three lines fade in, one after another. The practice and charting texts keep
    // their alpha and depend on visibility alone.
    for (px::PxText* info : {levelInfo.get(), levelDifficulty.get(), blueballedTxt.get()}) info->set_alpha(0);
    for (px::PxText* text :
         {levelInfo.get(), levelDifficulty.get(), blueballedTxt.get(), practiceText.get(), chartingText.get()})
        add(text);

    px::TweenOptions dim;
    dim.ease = px::PxEase::quartInOut;
    px::PxTween::tween(rt::Value(bg.get()), rt::Value(rt::newRecord({{"alpha", rt::Value(0.6)}})), 0.4, dim);
    fadeInText(levelInfo.get(), 20, 0.3);
    // Each line slides down 5 pixels while it fades, as from 47 to 52 here.
    fadeInText(levelDifficulty.get(), levelDifficulty->y + 5, 0.5);
    fadeInText(blueballedTxt.get(), blueballedTxt->y + 5, 0.7);

    add(grpMenuShit.get());
    // The rows can be built only now that `menuItems` and `curTime` are set. This call also
    // selects the first row.
    regenMenu();

    if (auto* cameras = dynamic_cast<px::CameraFrontEnd*>(px::PxG::cameras.get())) {
        const rt::Array* list = cameras->list.get();
        if (list && list->length() > 0) set_cameras(rt::newArray({list->get(list->length() - 1)}));
    }
    endConstructionHold();
}

void PauseSubState::update(double elapsed) {
    cantUnpause -= elapsed;
    // The volume climbs by 0.01 per second, so reaching 0.5 takes about 50 seconds.
    if (pauseMusic->get_volume() < 0.5) pauseMusic->set_volume(pauseMusic->get_volume() + 0.01 * elapsed);
    MusicBeatSubstate::update(elapsed);
    // Runs after the base update, so the time readout is placed by where its menu row stands after
    // this frame's update.
    updateSkipTextStuff();

    Controls& controls = *PlayerSettings::player1->controls;
    const bool upP = controls.get_UI_UP_P();
    const bool downP = controls.get_UI_DOWN_P();
    const bool accepted = controls.get_ACCEPT() || px::PxG::mouse->get_justPressed();
    if (upP) changeSelection(-1);
    if (downP) changeSelection(1);
    // The sign is turned round because a positive wheel step means scrolling up, which is towards
    // lower indexes.
    if (px::PxG::mouse->wheel != 0) changeSelection(-px::PxG::mouse->wheel);

    if (menuItems->empty()) return;
    // Read after the selection has moved, so an accept in the same frame acts on the newly
    // selected row. The empty check above guards this index.
    const std::string selected = (*menuItems)[size_t(curSelected)];
    if (selected == "Skip Time") skipControl(elapsed);
    // The `cantUnpause` delay holds back an accept only in controller mode; otherwise it works at
    // once.
    if (accepted && (cantUnpause <= 0 || !ClientPrefs::controllerMode)) accept(selected);
}

// Changes the target time in milliseconds. A press moves it by one second; holding for more than
// half a second then moves it by 45 seconds per second, or 750 ms in a frame of 1/60 second. If
// both directions are held, left wins.
void PauseSubState::skipControl(double elapsed) {
    Controls& controls = *PlayerSettings::player1->controls;
    if (controls.get_UI_LEFT_P()) {
        MenuAudio::play("scrollMenu", 0.4);
        curTime -= 1000;
        holdTime = 0;
    }
    if (controls.get_UI_RIGHT_P()) {
        MenuAudio::play("scrollMenu", 0.4);
        curTime += 1000;
        holdTime = 0;
    }
    const bool left = controls.get_UI_LEFT();
    if (left || controls.get_UI_RIGHT()) {
        holdTime += elapsed;
        if (holdTime > 0.5) curTime += 45000 * elapsed * (left ? -1 : 1);
        px::PxSound* music = MenuAudio::music();
        const double length = music ? music->get_length() : 0;
        // Steps past either end wrap round: with a length of 120000, 120500 becomes 500 and -1000
        // becomes 119000.
        if (curTime >= length)
            curTime -= length;
        else if (curTime < 0)
            curTime += length;
        updateSkipTimeText();
    }
}

void PauseSubState::accept(const std::string& choice) {
    PlayState* play = PlayState::get_instance();
    if (showsDifficulties()) {
        // "BACK" does not return here: it restores the main list, then runs through the choices
        // below without matching one. For a real difficulty, the row index is the difficulty
        // index.
        const bool last = curSelected == int32_t(difficultyChoices.size()) - 1;
        if (!last && std::find(difficultyChoices.begin(), difficultyChoices.end(), choice) != difficultyChoices.end()) {
            changeDifficulty(curSelected);
            return;
        }
        menuItems = &menuItemsOG;
        regenMenu();
    }
    if (choice == "Resume") {
        close();
    } else if (choice == "Change Difficulty") {
        menuItems = &difficultyChoices;
        // The readout belongs to this substate and not to the row group, so `regenMenu` would
        // leave it behind, tied to a row that is about to be destroyed.
        deleteSkipTimeText();
        regenMenu();
    } else if (choice == "Toggle Practice Mode") {
        if (!play) return;
        play->practiceMode = !play->practiceMode;
        // Toggling practice or botplay raises the same flag as a real change of difficulty;
        // `exitToMenu` clears it.
        PlayState::changedDifficulty = true;
        practiceText->set_visible(play->practiceMode);
    } else if (choice == "Restart Song") {
        restartSong();
        Main::restoreWindowTitle();
    } else if (choice == "Leave Charting Mode") {
        restartSong();
        PlayState::chartingMode = false;
    } else if (choice == "Skip Time") {
        // Going back needs a restart, with `startOnTime` set first to carry the target over: at
        // 60000, choosing 30000 restarts the song. Choosing 90000 clears the notes before that
        // time and moves the running song, and an unchanged time just closes the menu.
        if (curTime < Conductor::songPosition) {
            PlayState::startOnTime = curTime;
            restartSong(true);
        } else {
            if (curTime != Conductor::songPosition && play) {
                play->clearNotesBefore(curTime);
                play->setSongTime(curTime);
            }
            close();
        }
    } else if (choice == "End Song") {
        close();
        if (play) play->finishSong(true);
        Main::restoreWindowTitle();
    } else if (choice == "Toggle Botplay") {
        if (!play) return;
        play->cpuControlled = !play->cpuControlled;
        PlayState::changedDifficulty = true;
        if (play->botplayTxt) {
            // Alpha and `botplaySine` are reset together, so the label starts again at full
            // opacity rather than partway through a fade.
            play->botplayTxt->set_visible(play->cpuControlled);
            play->botplayTxt->set_alpha(1);
        }
        play->botplaySine = 0;
    } else if (choice == "Exit to menu") {
        exitToMenu();
    }
}

// Nothing is changed until the chart has loaded. The song and difficulty are then stored before
// the state is reset, so that the new play state can start from them.
void PauseSubState::changeDifficulty(int32_t index) {
    const std::string name = PlayStateAccess::songText("song");
    rt::Value chart;
    try {
        chart = Song::loadFromJson(Highscore::formatSong(name, index), name);
    } catch (const rt::Exception& e) {
        RT_TRACE("Could not load the chart of " + name + " at difficulty " + std::to_string(index) + ": " +
                 e.value().toString());
    }
    // A missing or broken chart leaves the song, its difficulty and the menu as they were.
    if (!chart.record()) return;
    PlayStateAccess::SONG = chart;
    PlayStateAccess::storyDifficulty = index;
    MusicBeatState::resetState();
    if (px::PxSound* music = MenuAudio::music()) music->set_volume(0);
    PlayState::changedDifficulty = true;
    PlayState::chartingMode = false;
}

void PauseSubState::exitToMenu() {
    leaveForMenus();
    PlayState::changedDifficulty = false;
    Main::restoreWindowTitle();
}

// Clears the statics that outlive a play state, so the next song starts with no deaths, no seen
// cutscene and no charting mode. The mod is chosen before the menu state is constructed, as that
// state may read its data.
void PauseSubState::leaveForMenus() {
    PlayState::deathCounter = 0;
    PlayState::seenCutscene = false;
    PlayState::chartingMode = false;
    WeekData::loadTheFirstEnabledMod();
    if (PlayStateAccess::isStoryMode)
        MusicBeatState::switchState(rt::make<StoryMenuState>().get());
    else
        MusicBeatState::switchState(rt::make<FreeplayState>().get());
    // The running fade is cancelled before the menu music starts, so that it cannot go on changing
    // the volume of the new track.
    PlayState::cancelMusicFadeTween();
    MenuAudio::playMusic("freakyMenu", 1);
}

void PauseSubState::destroy() {
    // The sound was never added to this substate as a child, so the base class does not destroy it
    // and that has to happen here.
    if (pauseMusic) pauseMusic->destroy();
    MusicBeatSubstate::destroy();
}

void PauseSubState::deleteSkipTimeText() {
    if (skipTimeText) {
        skipTimeText->kill();
        remove(skipTimeText.get());
        skipTimeText->destroy();
    }
    // With both references cleared, the two readout updates return early until `regenMenu` builds
    // a new "Skip Time" row.
    skipTimeText = nullptr;
    skipTimeTracker = nullptr;
}

void PauseSubState::regenMenu() {
    // The count is read once, as each removal shrinks the group. Removing with a splice moves the
    // next row into slot 0, which is why the loop keeps reading that slot.
    const int32_t count = grpMenuShit->slotCount();
    for (int32_t i = 0; i < count; ++i) {
        // This strong reference keeps the row alive after the group lets go of it, so `destroy`
        // still has an object to work on.
        rt::Ref<Alphabet> item(grpMenuShit->member(0));
        if (!item) continue;
        item->kill();
        grpMenuShit->remove(item.get(), true);
        item->destroy();
    }
    for (size_t i = 0; i < menuItems->size(); ++i) {
        auto item = rt::make<Alphabet>(90, 320, (*menuItems)[i], true);
        item->isMenuItem = true;
        item->targetY = int32_t(i);
        grpMenuShit->add(item.get());
        if ((*menuItems)[i] == "Skip Time") {
            skipTimeText = rt::make<px::PxText>(0, 0, 0, "", 64);
            skipTimeText->setFormat(Paths::font("vcr.ttf"), 64, int32_t(0xFFFFFFFF), std::string("center"),
                                    px::PxTextBorderStyle::OUTLINE, int32_t(0xFF000000));
            skipTimeText->scrollFactor->set(0, 0);
            skipTimeText->set_borderSize(2);
            skipTimeTracker = item;
            // Added to the substate and not to `grpMenuShit`, because `changeSelection` takes a
            // slot's number in that group as its row in `menuItems`.
            add(skipTimeText.get());
            updateSkipTextStuff();
            updateSkipTimeText();
        }
    }
    curSelected = 0;
    // A change of 0 moves nothing but sets each row's offset and alpha for the new list. It also
    // plays the scroll sound.
    changeSelection();
}

void PauseSubState::changeSelection(int32_t change) {
    curSelected += change;
    MenuAudio::play("scrollMenu", 0.4);
    const int32_t count = int32_t(menuItems->size());
    // Overshooting goes to the opposite end and is not carried over: with five rows, a step of -3
    // from row 1 gives -2 and selects row 4.
    if (curSelected < 0) curSelected = count - 1;
    if (curSelected >= count) curSelected = 0;

    for (int32_t n = 0; n < grpMenuShit->slotCount(); ++n) {
        Alphabet* item = grpMenuShit->member(n);
        if (!item) continue;
        // `targetY` is the row's distance from the selected one: with row 2 selected, row 0 gets
        // -2 and row 3 gets 1. Zero therefore marks the selected row.
        item->targetY = n - curSelected;
        item->set_alpha(0.6);
        if (item->targetY != 0) continue;
        item->set_alpha(1);
        if (item == skipTimeTracker.get()) {
            // Each arrival on "Skip Time" starts again from the current song position, dropping a
            // time picked earlier.
            curTime = std::max(0.0, Conductor::songPosition);
            updateSkipTimeText();
        }
    }
}

void PauseSubState::updateSkipTextStuff() {
    if (!skipTimeText || !skipTimeTracker) return;
    skipTimeText->set_x(skipTimeTracker->x + skipTimeTracker->get_width() + 60);
    skipTimeText->set_y(skipTimeTracker->y);
    // `changeSelection` gives full alpha only to the selected row, so the readout shows just while
    // "Skip Time" is selected.
    skipTimeText->set_visible(skipTimeTracker->alpha >= 1);
}

void PauseSubState::updateSkipTimeText() {
    if (!skipTimeText) return;
    px::PxSound* music = MenuAudio::music();
    // Times are cut to whole seconds before formatting: 83999 ms counts as 83 seconds and reads
    // 1:23. A negative time shows as zero, and so does the length when no music exists.
    const double at = std::max(0.0, std::floor(curTime / 1000));
    const double length = std::max(0.0, std::floor((music ? music->get_length() : 0) / 1000));
    skipTimeText->set_text(px::PxStringUtil::formatTime(at, false) + " / " +
                           px::PxStringUtil::formatTime(length, false));
}

// Being static, it works without a pause menu, and the play state may be null. The song is paused
// and muted before the reset. `noTrans` skips the closing transition, as a jump back in time does.
void PauseSubState::restartSong(bool noTrans) {
    if (PlayState* play = PlayState::get_instance()) {
        play->paused = true;
        if (play->vocals) play->vocals->set_volume(0);
    }
    if (px::PxSound* music = MenuAudio::music()) music->set_volume(0);
    if (noTrans) {
        px::PxTransitionableState::skipNextTransOut = true;
        px::PxG::resetState();
    } else {
        MusicBeatState::resetState();
    }
}

RT_REGISTER_CLASS(PauseSubState, "PauseSubState", MusicBeatSubstate) {
    b.constructor<double, double>({rt::Value(0), rt::Value(0)});
    // A script's null becomes nullopt and the other way round, which keeps "no name set" apart
    // from an empty name.
    b.staticProperty(
        "songName", [] { return PauseSubState::songName ? rt::Value(*PauseSubState::songName) : rt::Value(); },
        [](const rt::Value& v) {
            PauseSubState::songName = v.isNull() ? std::nullopt : std::optional<std::string>(v.toString());
        });
    b.field("grpMenuShit", &PauseSubState::grpMenuShit);
    b.field("difficultyChoices", &PauseSubState::difficultyChoices);
    // Scripts may edit this list, but the rows on screen are made only in `regenMenu`, which has
    // to be called afterwards to keep both in step.
    b.field("menuItemsOG", &PauseSubState::menuItemsOG);
    b.field("curSelected", &PauseSubState::curSelected);
    b.field("pauseMusic", &PauseSubState::pauseMusic);
    b.field("practiceText", &PauseSubState::practiceText);
    b.field("skipTimeText", &PauseSubState::skipTimeText);
    b.field("skipTimeTracker", &PauseSubState::skipTimeTracker);
    b.field("curTime", &PauseSubState::curTime);
    b.field("holdTime", &PauseSubState::holdTime);
    b.field("cantUnpause", &PauseSubState::cantUnpause);
    b.method("regenMenu", &PauseSubState::regenMenu);
    b.method("changeSelection", &PauseSubState::changeSelection, {rt::Value(0)});
    b.method("deleteSkipTimeText", &PauseSubState::deleteSkipTimeText);
    b.method("updateSkipTextStuff", &PauseSubState::updateSkipTextStuff);
    b.method("updateSkipTimeText", &PauseSubState::updateSkipTimeText);
    b.staticMethod("restartSong", &PauseSubState::restartSong, {rt::Value(false)});
}

}  // namespace game
