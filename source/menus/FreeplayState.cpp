// The free-play menu: rows from the week files, difficulty, scores, preview and the song start.
#include "source/menus/FreeplayState.h"

#include <algorithm>
#include <cmath>

#include "px/PxG.h"
#include "px/input/PxInput.h"
#include "px/input/keyboard/PxKey.h"
#include "px/input/keyboard/PxKeyboard.h"
#include "px/input/mouse/PxMouse.h"
#include "px/tweens/misc/ColorTween.h"
#include "px/util/PxColor.h"
#include "runtime/Bind.h"
#include "runtime/ClassInfo.h"
#include "runtime/Function.h"
#include "runtime/Number.h"
#include "runtime/Path.h"
#include "runtime/Text.h"
#include "runtime/Trace.h"
#include "source/characters/HealthIcon.h"
#include "source/data/ClientPrefs.h"
#include "source/data/CoolUtil.h"
#include "source/data/Highscore.h"
#include "source/data/Paths.h"
#include "source/data/PlayerSettings.h"
#include "source/data/WeekData.h"
#include "source/menus/Alphabet.h"
#include "source/menus/LoadingState.h"
#include "source/menus/MainMenuState.h"
#include "source/menus/MenuAudio.h"
#include "source/menus/StoryMenuState.h"
#include "source/play/PlayStateAccess.h"
#include "source/startup/DiscordClient.h"

namespace game {

// Static, so the menu reopens on the row it was left on. The list may be shorter by then; create
// brings an index past its end back to 0.
int32_t FreeplayState::curSelected = 0;
// The difficulty is remembered by name because weeks can have different lists, where the same
// index may mean another difficulty.
std::string FreeplayState::lastDifficultyName;
// Static, so destroyFreeplayVocals can release the voices without a menu instance.
rt::Ref<px::PxSound> FreeplayState::vocals;

namespace {

constexpr int32_t kDefaultColor = int32_t(0xFF9271FD);

bool keyJustPressed(int32_t key) {
    return px::PxG::keys && px::PxG::keys->checkStatus(key, px::InputState::JUST_PRESSED);
}

bool keyHeld(int32_t key) {
    return px::PxG::keys && px::PxG::keys->checkStatus(key, px::InputState::PRESSED);
}

// A song entry's colour [r, g, b]; the default one for a missing or short list.
int32_t songColor(const rt::Value& entry) {
    if (!entry.isArray()) return kDefaultColor;
    const rt::Array& list = *entry.array();
    if (list.length() < 3) return kDefaultColor;
    // A component that is not a number counts as 0, so [255, "x", 10] gives the colour (255, 0,
    // 10).
    auto part = [&list](int32_t i) { return list.get(i).isNumber() ? rt::toInt(list.get(i).asFloat()) : 0; };
    return px::PxColor::fromRGB(part(0), part(1), part(2));
}

// Gives empty text for an index past the end or an entry that is not a string, so malformed week
// data does not stop the list from being built. The index must not be negative; that is not
// checked here.
std::string textAt(const rt::Array& list, int32_t i) {
    return i < list.length() && list.get(i).isString() ? list.get(i).asString() : std::string();
}

}  // namespace

// The folder is not a parameter: it is whatever mod directory is current at construction. The
// caller must select the song's mod first, as create does for each week.
SongMetadata::SongMetadata(const std::string& song, int32_t week, const std::string& songCharacter, int32_t color)
    : songName(song), week(week), songCharacter(songCharacter), color(color), folder(Paths::currentModDirectory) {}

FreeplayState::FreeplayState(px::TransitionData* transIn, px::TransitionData* transOut)
    : MusicBeatState(transIn, transOut) {}

// Three things must hold for a lock: the week does not start unlocked, it names a week before it,
// and that week is not completed. An unknown name counts as unlocked, so callers still need their
// own null check.
bool FreeplayState::weekIsLocked(const std::string& name) {
    rt::Ref<WeekData> week = WeekData::loaded(name);
    if (!week) return false;
    return !week->startUnlocked && !week->weekBefore.empty() && !StoryMenuState::isWeekCompleted(week->weekBefore);
}

void FreeplayState::addSong(const std::string& songName, int32_t weekNum, const std::string& songCharacter,
                            int32_t color) {
    songs.push_back(rt::make<SongMetadata>(songName, weekNum, songCharacter, color));
}

void FreeplayState::create() {
    persistentUpdate = true;
    PlayStateAccess::isStoryMode = false;
    // Must come before the loop, which reads weeksList and the loaded weeks.
    WeekData::reloadWeekFiles(false);
    DiscordClient::changePresence("In the Freeplay Menu", std::nullopt);

    for (int32_t i = 0; i < WeekData::weeksList->length(); ++i) {
        const std::string name = textAt(*WeekData::weeksList, i);
        if (weekIsLocked(name)) continue;
        rt::Ref<WeekData> week = WeekData::loaded(name);
        if (!week) continue;
        // Selects the week's mod before addSong, because SongMetadata copies the current directory
        // into its folder.
        WeekData::setDirectoryFromWeek(week);
        if (!week->songs) continue;
        for (int32_t s = 0; s < week->songs->length(); ++s) {
            const rt::Value entry = week->songs->get(s);
            if (!entry.isArray()) continue;
            const rt::Array& song = *entry.array();
            // The week's index in weeksList is stored with the song; changeSelection later hands
            // it to the play state as storyWeek.
            addSong(textAt(song, 0), i, textAt(song, 1), songColor(song.length() > 2 ? song.get(2) : rt::Value()));
        }
    }
    // The pointer is hidden, but update still reads the mouse's buttons and wheel.
    px::PxG::mouse->set_visible(false);
    WeekData::loadTheFirstEnabledMod();

    bg = rt::make<px::PxSprite>(0, 0);
    bg->loadGraphic(rt::Value(Paths::image("menuDesat")));
    bg->antialiasing = ClientPrefs::globalAntialiasing;
    add(bg.get());
    bg->screenCenter();

    grpSongs = rt::make<px::PxTypedGroup<Alphabet>>();
    add(grpSongs.get());
    for (size_t i = 0; i < songs.size(); ++i) {
        auto row = rt::make<Alphabet>(90, 320, songs[i]->songName, true);
        row->isMenuItem = true;
        // Distance in rows from the selection: with row 2 selected, row 0 gets -2 and row 5 gets
        // 3. changeSelection recomputes it on each move.
        row->targetY = int32_t(i) - curSelected;
        grpSongs->add(row.get());
        // Squeezes long titles to 980 pixels: a row 1225 wide gets scale 0.8. This happens before
        // the snap, so the row is placed with its final scale.
        if (row->get_width() > 980) row->set_scaleX(980 / row->get_width());
        row->snapToPosition();

        Paths::currentModDirectory = songs[i]->folder;
        auto icon = rt::make<HealthIcon>(songs[i]->songCharacter);
        // The icon keeps a plain pointer to its row, so the row must stay in grpSongs as long as
        // the icon follows it.
        icon->sprTracker = row.get();
        iconArray.push_back(icon);
        add(icon.get());
    }
    WeekData::setDirectoryFromWeek();

    scoreText = rt::make<px::PxText>(px::PxG::width * 0.7, 5, 0, std::string(), 32);
    scoreText->setFormat(Paths::font("vcr.ttf"), 32, int32_t(0xFFFFFFFF), std::string("right"));
    scoreBG = rt::make<px::PxSprite>(scoreText->x - 6, 0);
    // One pixel wide on purpose: positionHighscore can then use the horizontal scale directly as
    // the box's width in pixels.
    scoreBG->makeGraphic(1, 66, int32_t(0xFF000000));
    scoreBG->set_alpha(0.6);
    add(scoreBG.get());
    diffText = rt::make<px::PxText>(scoreText->x, scoreText->y + 36, 0, std::string(), 24);
    diffText->setFormat(Paths::font("vcr.ttf"), 24);
    add(diffText.get());
    // Built before the box and the difficulty text, which take their positions from it, but added
    // after them so that it is drawn on top.
    add(scoreText.get());

    // The static index may come from an earlier, longer list, and the next statement indexes songs
    // with it.
    if (curSelected >= int32_t(songs.size())) curSelected = 0;
    // With every week locked or hidden the list is empty: the menu shows no rows and the
    // selection stays at 0 (nothing can be started).
    bg->set_color(songs.empty() ? kDefaultColor : songs[size_t(curSelected)]->color);
    // Matching the target to the colour just set keeps the changeSelection below from starting a
    // fade when the menu opens.
    intendedColor = bg->color;
    if (lastDifficultyName.empty()) lastDifficultyName = CoolUtil::defaultDifficulty;
    // The order matters: changeSelection loads the week's difficulty list and picks the index,
    // then changeDiff reads the score for that index and fills the difficulty text.
    changeSelection();
    changeDiff();

    auto helpBar = rt::make<px::PxSprite>(0, px::PxG::height - 26);
    helpBar->makeGraphic(px::PxG::width, 26, int32_t(0xFF000000));
    helpBar->set_alpha(0.6);
    add(helpBar.get());
    auto help = rt::make<px::PxText>(helpBar->x, helpBar->y + 4, px::PxG::width,
                                     std::string("Press SPACE to listen to the Song / Press CTRL to open the Gameplay "
                                                 "Changers Menu / Press RESET to Reset your Score and Accuracy."),
                                     16);
    help->setFormat(Paths::font("vcr.ttf"), 16, int32_t(0xFFFFFFFF), std::string("right"));
    help->scrollFactor->set(0, 0);
    add(help.get());

    MusicBeatState::create();
}

// Undoes the persistentUpdate = false set before a substate was opened. The silent changeSelection
// reads the stored score and rating again, so a reset made in the prompt shows at once.
void FreeplayState::closeSubState() {
    changeSelection(0, false);
    persistentUpdate = true;
    MusicBeatState::closeSubState();
}

// Takes a fraction and gives a percentage with at least two decimals: 0.985 becomes 98.5 and then
// "98.50". A whole number such as 90 has no part after the point, so an empty one is added and
// padded to "90.00".
std::string FreeplayState::ratingText(double rating) {
    std::vector<std::string> parts = rt::split(rt::formatNumber(Highscore::floorDecimal(rating * 100, 2)), ".");
    if (parts.size() < 2) parts.push_back("");
    while (parts[1].size() < 2) parts[1] += "0";
    return parts[0] + "." + parts[1];
}

void FreeplayState::update(double elapsed) {
    // Brings quiet music back to about 0.7 at 0.5 per second, so from silence it takes some 1.4
    // seconds. This also restores the music that preview muted when the chart then fails to load.
    if (px::PxSound* music = MenuAudio::music(); music && music->get_volume() < 0.7)
        music->set_volume(music->get_volume() + 0.5 * px::PxG::elapsed);

    // Moves the shown score a share of the way to the real one. At 60 frames per second the share
    // is 0.4, so 0 towards 1000 shows 400, then 640. The clamp keeps a long frame from
    // overshooting: 0.1 seconds would give 2.4 and is cut to 1.
    lerpScore = rt::floorToInt(lerpScore + std::clamp(elapsed * 24, 0.0, 1.0) * (intendedScore - lerpScore));
    lerpRating += std::clamp(elapsed * 12, 0.0, 1.0) * (intendedRating - lerpRating);
    // Closes the last gap in one go. Flooring could otherwise hold the score just short: 99
    // towards 100 with a share of 0.4 gives 99.4, which is floored to 99 again.
    if (std::abs(lerpScore - intendedScore) <= 10) lerpScore = intendedScore;
    if (std::abs(lerpRating - intendedRating) <= 0.01) lerpRating = intendedRating;
    scoreText->set_text("PERSONAL BEST: " + rt::formatInt(lerpScore) + " (" + ratingText(lerpRating) + "%)");
    positionHighscore();

    Controls& controls = *PlayerSettings::player1->controls;
    const bool upP = controls.get_UI_UP_P();
    const bool downP = controls.get_UI_DOWN_P();
    const bool accepted = controls.get_ACCEPT() || px::PxG::mouse->get_justPressed();
    const bool space = keyJustPressed(px::PxKey::SPACE);
    const bool ctrl = keyJustPressed(px::PxKey::CONTROL);
    const int32_t shiftMult = keyHeld(px::PxKey::SHIFT) ? 3 : 1;

    if (songs.size() > 1) {
        if (upP) {
            changeSelection(-shiftMult);
            holdTime = 0;
        }
        if (downP) {
            changeSelection(shiftMult);
            holdTime = 0;
        }
        if (controls.get_UI_DOWN() || controls.get_UI_UP()) {
            // Repeats ten steps per second once the key has been held for half a second, by
            // counting the tenths passed in this frame. Going from 0.58 to 0.63 seconds moves the
            // count from 0 to 1, so one step is made; a slow frame that passes several tenths
            // makes them together.
            const int32_t before = rt::floorToInt((holdTime - 0.5) * 10);
            holdTime += elapsed;
            const int32_t after = rt::floorToInt((holdTime - 0.5) * 10);
            if (holdTime > 0.5 && after - before > 0) {
                changeSelection((after - before) * (controls.get_UI_UP() ? -shiftMult : shiftMult));
                // Needed here because the changeDiff further down answers the frame of the key
                // press, not the repeats.
                changeDiff();
            }
        }
        if (px::PxG::mouse->wheel != 0) {
            MenuAudio::play("scrollMenu", 0.4);
            // The sign is turned round so that a positive wheel value moves up the list. The sound
            // was already played above, hence the false.
            changeSelection(-shiftMult * px::PxG::mouse->wheel, false);
            changeDiff();
        }
    }

    // One branch runs per frame. A move up or down still needs changeDiff with no step, since
    // changeSelection may have picked another difficulty index after reading the score.
    if (controls.get_UI_LEFT_P())
        changeDiff(-1);
    else if (controls.get_UI_RIGHT_P())
        changeDiff(1);
    else if (upP || downP)
        changeDiff();

    if (controls.get_BACK() || px::PxG::mouse->get_justPressedRight()) {
        persistentUpdate = false;
        // Stops the backdrop's fade before the screen that owns the backdrop is left.
        if (colorTween) colorTween->cancel();
        MenuAudio::play("cancelMenu");
        MusicBeatState::switchState(rt::make<MainMenuState>().get());
    }

    // One of these actions runs per frame, in this order of priority: changers, preview, start,
    // reset.
    if (ctrl) {
        // The screen is made by name and may come back null; the menu then stays active.
        // persistentUpdate is turned off just when there is a substate to open, and closeSubState
        // turns it on again.
        if (auto changers = LoadingState::makeScreen("GameplayChangersSubstate")) {
            persistentUpdate = false;
            openSubState(dynamic_cast<px::PxSubState*>(changers.get()));
        }
    } else if (space) {
        preview();
    } else if (accepted) {
        startSong(keyHeld(px::PxKey::SHIFT));
    } else if (controls.get_RESET() && !songs.empty()) {
        const SongMetadata& song = *songs[size_t(curSelected)];
        const rt::Value args[] = {rt::Value(song.songName), rt::Value(curDifficulty), rt::Value(song.songCharacter)};
        if (auto prompt = LoadingState::makeScreen("ResetScoreSubState", args)) {
            persistentUpdate = false;
            openSubState(dynamic_cast<px::PxSubState*>(prompt.get()));
            MenuAudio::play("scrollMenu", 0.4);
        }
    }
    MusicBeatState::update(elapsed);
}

// Pressing SPACE again on the song already playing does nothing, even after a change of
// difficulty, because instPlaying holds the row alone.
void FreeplayState::preview() {
    if (instPlaying == curSelected || songs.empty()) return;
    // The old voices must be released before the static reference is replaced further down.
    destroyFreeplayVocals();
    if (px::PxSound* music = MenuAudio::music()) music->set_volume(0);
    const SongMetadata& song = *songs[size_t(curSelected)];
    // The song's mod must be current before its chart and sounds are looked up.
    Paths::currentModDirectory = song.folder;
    try {
        PlayStateAccess::SONG = LoadingState::loadSongChart(song.songName, curDifficulty);
    } catch (const rt::Exception& e) {
        RT_TRACE("No preview for " + song.songName + ": " + e.value().toString());
        return;
    }
    const std::string chartSong = PlayStateAccess::songText("song");
    const rt::Value needsVoices = rt::getField(PlayStateAccess::SONG, "needsVoices", rt::NullMode::Lenient);
    vocals = rt::make<px::PxSound>();
    // The sound object exists even for a song without voices, so the calls below need no null
    // check. Voices are loaded for a boolean true alone; a value of another type counts as no.
    if (needsVoices.isBool() && needsVoices.asBool()) vocals->loadEmbedded(Paths::voices(chartSong));
    if (px::SoundFrontEnd* sound = MenuAudio::front()) {
        sound->list->add(vocals.get());
        sound->playMusic(rt::Value(Paths::inst(chartSong)), 0.7);
    }
    vocals->play();
    vocals->persist = true;
    vocals->looped = true;
    vocals->set_volume(0.7);
    // Set last, so a chart that failed to load is not taken for the one playing and can be tried
    // again.
    instPlaying = curSelected;
}

// The steps that can fail come first: the chart goes into a local value and the next screen is
// made before any shared play state changes. A failure in either leaves the menu usable and the
// previous SONG in place.
void FreeplayState::startSong(bool chartEditor) {
    if (songs.empty()) return;
    const SongMetadata& song = *songs[size_t(curSelected)];
    const std::string chart = Highscore::formatSong(song.songName, curDifficulty);
    RT_TRACE(chart);
    rt::Value loaded;
    try {
        loaded = LoadingState::loadSongChart(song.songName, curDifficulty);
    } catch (const rt::Exception& e) {
        // A missing or broken chart keeps the menu open.
        RT_TRACE("Could not load " + chart + ": " + e.value().toString());
        MenuAudio::play("cancelMenu");
        return;
    }
    rt::Ref<px::PxState> next = LoadingState::makeScreen(chartEditor ? "editors.ChartingState" : "PlayState");
    if (!next) return;
    // From here on the start goes ahead, so the shared play state can be filled in for the next
    // screen.
    persistentUpdate = false;
    PlayStateAccess::SONG = loaded;
    PlayStateAccess::isStoryMode = false;
    PlayStateAccess::storyDifficulty = curDifficulty;
    RT_TRACE("CURRENT WEEK: " + WeekData::getWeekFileName().value_or(""));
    if (colorTween) colorTween->cancel();
    MusicBeatState::switchState(LoadingState::getNextState(next.get(), false));
    if (px::PxSound* music = MenuAudio::music()) music->set_volume(0);
    destroyFreeplayVocals();
}

std::vector<std::string> FreeplayState::weekDifficulties(const std::string& text) {
    return CoolUtil::weekDifficulties(text);
}

// Wraps to the end of the list without carrying the rest of the step: with 10 songs, row 1 moved
// by -3 lands on 9, and row 9 moved by 3 lands on 0. An empty list resets the index and returns
// before songs is indexed.
void FreeplayState::changeSelection(int32_t change, bool playSound) {
    if (playSound) MenuAudio::play("scrollMenu", 0.4);
    const int32_t count = int32_t(songs.size());
    curSelected += change;
    if (curSelected < 0) curSelected = count - 1;
    if (curSelected >= count) curSelected = 0;
    if (count == 0) {
        curSelected = 0;
        return;
    }
    const SongMetadata& song = *songs[size_t(curSelected)];

    // Compares with the fade's target, not the colour on screen, so moving between songs of one
    // colour does not restart a running fade. A new fade starts from the backdrop's present
    // colour, which avoids a jump when it replaces an unfinished one.
    if (song.color != intendedColor) {
        if (colorTween) colorTween->cancel();
        intendedColor = song.color;
        px::TweenOptions options;
        // The screen holds the tween and the tween holds this callback; a strong reference here
        // would close a cycle and keep the screen alive.
        rt::WeakRef<FreeplayState> self(this);
        options.onComplete = rt::makeFunction([self](rt::Args) {
            if (auto state = self.lock()) state->colorTween = nullptr;
            return rt::Value();
        });
        colorTween = px::PxTween::color(bg.get(), 1, bg->color, intendedColor, options);
    }
    // Read with the difficulty index from before this move, as the new one is chosen at the end.
    // Callers that move the selection therefore run changeDiff afterwards to get the matching
    // score.
    intendedScore = Highscore::getScore(song.songName, curDifficulty);
    intendedRating = Highscore::getRating(song.songName, curDifficulty);

    for (const auto& icon : iconArray) icon->set_alpha(0.6);
    if (size_t(curSelected) < iconArray.size()) iconArray[size_t(curSelected)]->set_alpha(1);
    for (int32_t k = 0; k < grpSongs->length; ++k) {
        Alphabet* row = grpSongs->member(k);
        if (!row) continue;
        row->targetY = k - curSelected;
        row->set_alpha(row->targetY == 0 ? 1 : 0.6);
    }

    Paths::currentModDirectory = song.folder;
    PlayStateAccess::storyWeek = song.week;

    rt::Ref<WeekData> week = WeekData::getCurrentWeek();
    // A song without a current week passes empty text as its difficulty list.
    CoolUtil::setWeekDifficulties(week ? week->difficulties : std::string());
    // Finds the index by the remembered name, so the list must have been replaced first.
    curDifficulty = CoolUtil::startingDifficulty(lastDifficultyName);
}

// Steps through the current week's list and wraps: with three difficulties, 2 plus 1 gives 0, and
// 0 minus 1 gives 2. A change of 0 refreshes the name, score and texts for the present index.
void FreeplayState::changeDiff(int32_t change) {
    const int32_t count = CoolUtil::difficulties->length();
    curDifficulty += change;
    if (curDifficulty < 0) curDifficulty = count - 1;
    if (curDifficulty >= count) curDifficulty = 0;
    // Remembered so that the next song selected can open on the same difficulty.
    lastDifficultyName = textAt(*CoolUtil::difficulties, curDifficulty);
    if (!songs.empty()) {
        intendedScore = Highscore::getScore(songs[size_t(curSelected)]->songName, curDifficulty);
        intendedRating = Highscore::getRating(songs[size_t(curSelected)]->songName, curDifficulty);
    }
    PlayStateAccess::storyDifficulty = curDifficulty;
    diffText->set_text("< " + CoolUtil::difficultyString() + " >");
    positionHighscore();
}

// Keeps the text 6 pixels from the right edge and fits the box around it. On a 1280 screen a text
// 400 wide sits at x 874, the box becomes 412 wide and its x is 1074, the middle of that span; the
// difficulty text is centred there. Update calls this each frame because the text's width changes
// while the score counts.
void FreeplayState::positionHighscore() {
    scoreText->x = px::PxG::width - scoreText->get_width() - 6;
    scoreBG->scale->x = px::PxG::width - scoreText->x + 6;
    scoreBG->x = px::PxG::width - scoreBG->scale->x / 2;
    diffText->x = rt::toInt(scoreBG->x + scoreBG->get_width() / 2);
    diffText->x -= diffText->get_width() / 2;
}

// Can be called repeatedly: the reference is cleared at the end, so a second call finds nothing to
// stop.
void FreeplayState::destroyFreeplayVocals() {
    if (vocals) {
        vocals->stop();
        vocals->destroy();
    }
    vocals = nullptr;
}

RT_REGISTER_CLASS(SongMetadata, "SongMetadata", rt::Object) {
    // The constructor takes no folder here either, so an object made through the runtime also gets
    // the mod directory current at that moment.
    b.constructor<std::string, int32_t, std::string, int32_t>();
    b.field("songName", &SongMetadata::songName);
    b.field("week", &SongMetadata::week);
    b.field("songCharacter", &SongMetadata::songCharacter);
    b.field("color", &SongMetadata::color);
    b.field("folder", &SongMetadata::folder);
}

RT_REGISTER_CLASS(FreeplayState, "FreeplayState", MusicBeatState) {
    b.rawConstructor(px::PxTransitionableState::constructByName<FreeplayState>);
    b.staticField("curSelected", &FreeplayState::curSelected);
    b.staticField("lastDifficultyName", &FreeplayState::lastDifficultyName);
    b.staticField("vocals", &FreeplayState::vocals);
    b.field("curDifficulty", &FreeplayState::curDifficulty);
    b.field("lerpScore", &FreeplayState::lerpScore);
    b.field("lerpRating", &FreeplayState::lerpRating);
    b.field("intendedScore", &FreeplayState::intendedScore);
    b.field("intendedRating", &FreeplayState::intendedRating);
    b.field("instPlaying", &FreeplayState::instPlaying);
    b.field("holdTime", &FreeplayState::holdTime);
    b.method("addSong", &FreeplayState::addSong);
    // C++ default arguments are not part of a method pointer, so the defaults are listed again for
    // calls by name: no step, with sound.
    b.method("changeSelection", &FreeplayState::changeSelection, {rt::Value(0), rt::Value(true)});
    b.method("changeDiff", &FreeplayState::changeDiff, {rt::Value(0)});
    b.method("positionHighscore", &FreeplayState::positionHighscore);
    b.staticMethod("weekIsLocked", &FreeplayState::weekIsLocked);
    b.staticMethod("destroyFreeplayVocals", &FreeplayState::destroyFreeplayVocals);
}

}  // namespace game
