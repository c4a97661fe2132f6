// The title screen: start-up duties, the title, its intro and the move to the main menu.
#include "source/menus/TitleState.h"

#include <algorithm>
#include <filesystem>

#include "platform/assets/Assets.h"
#include "px/PxCamera.h"
#include "px/PxG.h"
#include "px/PxGame.h"
#include "px/animation/PxAnimationController.h"
#include "px/graphics/frames/PxAtlasFrames.h"
#include "px/input/PxInput.h"
#include "px/input/gamepad/PxGamepad.h"
#include "px/input/gamepad/PxGamepadInputID.h"
#include "px/input/gamepad/PxGamepadManager.h"
#include "px/input/keyboard/PxKey.h"
#include "px/input/keyboard/PxKeyboard.h"
#include "px/input/mouse/PxMouse.h"
#include "px/math/PxRandom.h"
#include "px/tweens/PxEase.h"
#include "px/tweens/PxTween.h"
#include "px/util/PxSave.h"
#include "px/util/PxTimer.h"
#include "runtime/Bind.h"
#include "runtime/ClassInfo.h"
#include "runtime/Json.h"
#include "runtime/Number.h"
#include "runtime/Path.h"
#include "runtime/Text.h"
#include "runtime/Trace.h"
#include "source/data/Achievements.h"
#include "source/data/ClientPrefs.h"
#include "source/data/DataFile.h"
#include "source/data/Highscore.h"
#include "source/data/Paths.h"
#include "source/data/PlayerSettings.h"
#include "source/data/WeekData.h"
#include "source/menus/Alphabet.h"
#include "source/menus/LoadingState.h"
#include "source/menus/MainMenuState.h"
#include "source/menus/MenuAudio.h"
#include "source/menus/StoryMenuState.h"
#include "source/play/Conductor.h"
#include "source/startup/DiscordClient.h"

namespace game {

// Carries the title from an empty screen to the main menu, with the music as its clock. create()
// reads the saves, then calls startIntro(), after one second on a first visit, to build the
// sprites. update() copies the music's time into Conductor::songPosition, and each beatHit() moves
// the intro one step on through introStep(). skipIntro() ends the intro, whether called by beat
// 17, by Enter or by a later visit; only after that does Enter lead to the menu. The static flags
// outlive the screen, so a second title screen knows that the first one ran.
std::vector<int32_t> TitleState::muteKeys{px::PxKey::NUMPADZERO, px::PxKey::ZERO};
std::vector<int32_t> TitleState::volumeDownKeys{px::PxKey::NUMPADMINUS, px::PxKey::MINUS};
std::vector<int32_t> TitleState::volumeUpKeys{px::PxKey::NUMPADPLUS, px::PxKey::PLUS};
bool TitleState::initialized = false;
bool TitleState::closedState = false;
bool TitleState::playJingle = false;
std::string TitleState::updateVersion;

const char* const TitleState::kEngineCredits[3] = {"Lumen Arkady", "Sable Quist", "Ottoline Marr"};
const char* const TitleState::kPartnerName = "Gloamgrounds";

namespace {

constexpr int32_t kBlack = int32_t(0xFF000000u);
constexpr int32_t kWhite = int32_t(0xFFFFFFFFu);

// The title file: a JSON object, or null when it is missing or broken (every key then reads 0).
rt::Value readTitleFile() {
    try {
        rt::Value parsed =
            rt::Json::parse(Paths::getTextFromFile("images/gfDanceTitle.json", false, DataFile::kMaxBytes));
        // Valid JSON that is not an object, such as a list or a bare number, is turned away here
        // and ends as null, just like a file that fails to parse.
        if (parsed.isRecord()) return parsed;
        RT_TRACE("images/gfDanceTitle.json holds no JSON object");
    } catch (const rt::Exception& e) {
        RT_TRACE("Could not read images/gfDanceTitle.json: " + e.value().toString());
    }
    return rt::Value();
}

px::PxCamera* camera() {
    return dynamic_cast<px::PxCamera*>(px::PxG::camera.get());
}

// Asks the keyboard, the first player's controls and the last used gamepad in turn. Each source is
// tested for null first, so a missing one counts as not pressed.
bool enterPressed() {
    if (px::PxG::keys && px::PxG::keys->checkStatus(px::PxKey::ENTER, px::InputState::JUST_PRESSED)) return true;
    if (PlayerSettings::player1 && PlayerSettings::player1->controls->get_ACCEPT()) return true;
    px::PxGamepad* pad = px::PxG::gamepads ? px::PxG::gamepads->lastActive.get() : nullptr;
    return pad && pad->checkStatus(px::PxGamepadInputID::START, px::InputState::JUST_PRESSED);
}

// One channel (0 = alpha .. 3 = blue) of a colour.
int32_t channel(int32_t color, int32_t index) {
    // The cast to unsigned keeps the sign bit of an opaque colour from spreading during the shift.
    // For 0xFF33FFFF and index 1 the shift is 16, leaving 0xFF33, and the mask gives 0x33.
    return int32_t((uint32_t(color) >> (24 - 8 * index)) & 0xFF);
}

}  // namespace

TitleState::TitleState(px::TransitionData* transIn, px::TransitionData* transOut) : MusicBeatState(transIn, transOut) {}

// Reads a number from the title file without ever failing: a missing key, a text or a null gives
// 0, and true or false gives 1 or 0. A sprite whose position is missing therefore lands at 0.
double TitleState::titleNumber(const char* key) const {
    if (!titleJSON.isRecord()) return 0;
    const rt::Value value = rt::getField(titleJSON, key, rt::NullMode::Lenient);
    if (value.isBool()) return value.asBool() ? 1 : 0;
    return value.isNumber() ? value.asFloat() : 0;
}

void TitleState::create() {
    Paths::clearStoredMemory();
    Paths::clearUnusedMemory();
    // The mod set-up comes ahead of the file reads below, and titleTextImage() later looks in
    // Paths::currentModDirectory.
    Paths::pushGlobalMods();
    WeekData::loadTheFirstEnabledMod();

    px::PxG::game->focusLostFramerate = 60;
    if (px::SoundFrontEnd* sound = MenuAudio::front()) {
        sound->muteKeys = muteKeys;
        sound->volumeDownKeys = volumeDownKeys;
        sound->volumeUpKeys = volumeUpKeys;
    }
    // A new array replaces the old list, so TAB is its only entry whatever it held before.
    px::PxG::keys->preventDefaultKeys = rt::make<rt::Array>();
    px::PxG::keys->preventDefaultKeys->push(rt::Value(px::PxKey::TAB));
    // update() uses player1->controls for the hue keys from the first frame on, so the player
    // set-up has to happen during creation.
    PlayerSettings::init();

    const auto lines = getIntroTextShit();
    // One random line of the intro file, picked anew for each title screen. The empty case is
    // split off because there is no index to draw from an empty list; beats 10 and 12 then show
    // nothing.
    curWacky = lines.empty() ? std::vector<std::string>{}
                             : lines[size_t(px::PxG::random->getObjectIndex(int32_t(lines.size())))];
    swagShader = rt::make<ColorSwap>();

    // The folder word keeps the game's saves beside its controls.
    px::PxG::save->bind("gloamsus", rt::Value(ClientPrefs::kControlsFolder));
    MusicBeatState::create();
    ClientPrefs::loadPrefs();
    Highscore::load();
    Achievements::loadAchievements();

    titleJSON = readTitleFile();

    // Taken after bind() has opened the save. It is null when the save holds no record; full
    // screen and week progress are then left as they are.
    rt::Record* data = px::PxG::save->data.record();
    // Full screen is restored on the first visit only, so coming back to the title does not undo a
    // window mode chosen since. A saved value that is not a bool is ignored.
    if (!initialized) {
        if (data && data->find("fullscreen") && data->find("fullscreen")->isBool() &&
            data->find("fullscreen")->asBool())
            px::PxG::set_fullscreen(true);
        persistentUpdate = persistentDraw = true;
    }
    // Unlike full screen this runs on every visit and replaces the class-wide week record with the
    // saved one; without the key the record in memory stays.
    if (data && data->find("weekCompleted")) StoryMenuState::loadWeekCompleted(*data->find("weekCompleted"));

    px::PxG::mouse->set_visible(false);

    // Leaves before startIntro(), so `initialized` is still false when a title screen is next
    // made, and that one plays the full intro as a first visit.
    if (rt::Ref<px::PxState> warning = firstRunWarning(data)) {
        px::PxTransitionableState::skipNextTransIn = true;
        px::PxTransitionableState::skipNextTransOut = true;
        MusicBeatState::switchState(warning.get());
        return;
    }
    // Guarded because create() runs again each time the player returns to the title.
    if (!DiscordClient::isInitialized) DiscordClient::initialize();
    // On a first visit the sprites do not exist until the timer fires. During that second update()
    // and beatHit() already run, which is why they test `initialized`, `logoBl` and `gfDance`
    // before using the title's sprites.
    if (initialized)
        startIntro();
    else
        rt::make<px::PxTimer>()->start(1, [this](px::PxTimer&) { startIntro(); });
}

rt::Ref<px::PxState> TitleState::firstRunWarning(rt::Record* data) {
    // The mere presence of the key counts as answered; its value, true or false, does not matter
    // here.
    if (data && data->find("flashing")) return nullptr;
    // The warning screen is made by its registered name, so the title needs none of its code.
    const rt::ClassInfo* cls = rt::ClassInfo::find("FlashingState");
    if (!cls) return nullptr;
    // The second way to be done with the warning: its own static flag says it was left during this
    // run, even if the save has no entry yet.
    const rt::StaticInfo* left = cls->findStatic("leftState");
    if (left && left->get().isBool() && left->get().asBool()) return nullptr;
    return LoadingState::makeScreen("FlashingState");
}

std::string TitleState::titleTextImage() {
    std::vector<std::string> candidates;
    // With no mod directory set, the first path would have an empty folder name in it, so it is
    // left out of the search.
    if (!Paths::currentModDirectory.empty())
        candidates.push_back("mods/" + Paths::currentModDirectory + "/images/titleEnter.png");
    candidates.push_back("mods/images/titleEnter.png");
    candidates.push_back("assets/images/titleEnter.png");
    for (const std::string& path : candidates)
        if (std::filesystem::exists(path)) return path;
    return "";
}

void TitleState::startIntro() {
    // Starts silent, and only if nothing plays yet. Beats are timed from this track, so the intro
    // needs it running; beat 1 then restarts it with a fade.
    if (!initialized && !MenuAudio::music()) MenuAudio::playMusic("freakyMenu", 0);
    Conductor::changeBPM(titleNumber("bpm"));
    persistentUpdate = true;

    auto backdrop = rt::make<px::PxSprite>(0, 0);
    const rt::Value bgKey =
        titleJSON.isRecord() ? rt::getField(titleJSON, "backgroundSprite", rt::NullMode::Lenient) : rt::Value();
    // A missing key, a value that is not text, an empty text and "none" all lead to the plain
    // black backdrop.
    if (bgKey.isString() && !bgKey.asString().empty() && bgKey.asString() != "none")
        backdrop->loadGraphic(rt::Value(Paths::image(bgKey.asString())));
    else
        backdrop->makeGraphic(px::PxG::width, px::PxG::height, kBlack);
    add(backdrop.get());

    logoBl = rt::make<px::PxSprite>(titleNumber("titlex"), titleNumber("titley"));
    logoBl->set_frames(Paths::getSparrowAtlas("logoBumpin"));
    logoBl->scale->set(0.9, 0.9);
    logoBl->antialiasing = ClientPrefs::globalAntialiasing;
    logoBl->animation->addByPrefix("bump", "LOGO VS GLOAM PELWICK BRISALO instancia", 24, false);
    logoBl->animation->play("bump");
    logoBl->updateHitbox();

    backgroundTitle = rt::make<px::PxSprite>(0, 0);
    backgroundTitle->loadGraphic(rt::Value(Paths::image("menuBG")));
    backgroundTitle->screenCenter();
    backgroundTitle->antialiasing = ClientPrefs::globalAntialiasing;

    swagShader = rt::make<ColorSwap>();
    gfDance = rt::make<px::PxSprite>(titleNumber("gfx"), titleNumber("gfy"));
    gfDance->set_frames(Paths::getSparrowAtlas("gfDanceTitle"));
    // The dance is cut into two halves: frame 30 followed by 0 to 14, and 15 to 29. At 24 frames a
    // second they last about 0.67 s and 0.63 s. Neither loops; beatHit() plays them in turn.
    std::vector<int32_t> left{30};
    for (int32_t i = 0; i <= 14; ++i) left.push_back(i);
    std::vector<int32_t> right;
    for (int32_t i = 15; i <= 29; ++i) right.push_back(i);
    gfDance->animation->addByIndices("danceLeft", "ufo hecho mierda", left, "", 24, false);
    gfDance->animation->addByIndices("danceRight", "ufo hecho mierda", right, "", 24, false);
    gfDance->antialiasing = ClientPrefs::globalAntialiasing;

    // The order of these calls is the drawing order: the figure stands before the menu background
    // and the logo before the figure.
    add(backgroundTitle.get());
    add(gfDance.get());
    add(logoBl.get());
    // Figure and logo share one shader object, so the hue keys in update() recolour both together.
    gfDance->shader = swagShader->shader;
    logoBl->shader = swagShader->shader;

    titleText = rt::make<px::PxSprite>(titleNumber("startx"), titleNumber("starty"));
    const std::string image = titleTextImage();
    rt::Ref<px::PxAtlasFrames> frames;
    if (!image.empty()) {
        try {
            std::string xml = image;
            // The frame list lies beside the image under the same name:
            // "mods/images/titleEnter.png" gives "mods/images/titleEnter.xml". The search resumes
            // four characters on, past the text just written.
            for (size_t at = xml.find(".png"); at != std::string::npos; at = xml.find(".png", at + 4))
                xml.replace(at, 4, ".xml");
            frames =
                px::PxAtlasFrames::fromSparrow(rt::Value(assets::Assets::bitmapFromFile(image)),
                                               rt::Value(assets::Assets::readFileText(xml, Paths::kMaxFrameListBytes)));
        } catch (const rt::Exception& e) {
            RT_TRACE("Could not read the title text " + image + ": " + e.value().toString());
        }
    }
    // With no image found, or one that could not be read, `frames` is null; the sprite gets no
    // frames and the names without a pulse are used below.
    if (frames) titleText->set_frames(frames);
    bool pulsing = false;
    // The kind of title text is told from its frame names: a single frame starting with "ENTER
    // IDLE" or "ENTER FREEZE" is enough. Frames without a name are passed over.
    if (frames)
        for (const auto& frame : frames->frames)
            if (frame->name && (frame->name->rfind("ENTER IDLE", 0) == 0 || frame->name->rfind("ENTER FREEZE", 0) == 0))
                pulsing = true;
    // Besides choosing the animation names here, this flag switches on the colour and alpha pulse
    // in update().
    newTitle = pulsing;
    if (newTitle) {
        titleText->animation->addByPrefix("idle", "ENTER IDLE", 24, true);
        // Players who turned flashing off get the frozen frames in place of the flashing ones.
        titleText->animation->addByPrefix("press", ClientPrefs::flashing ? "ENTER PRESSED" : "ENTER FREEZE", 24, true);
    } else {
        titleText->animation->addByPrefix("idle", "Press Enter to Begin", 24, true);
        titleText->animation->addByPrefix("press", "ENTER PRESSED", 24, true);
    }
    titleText->antialiasing = ClientPrefs::globalAntialiasing;
    titleText->animation->play("idle");
    titleText->updateHitbox();
    add(titleText.get());

    // Only credGroup is put on the screen. textGroup is never drawn; it lists the text rows, so
    // that deleteCoolText() can take those out of credGroup and leave the black cover.
    credGroup = rt::make<px::PxGroup>();
    add(credGroup.get());
    textGroup = rt::make<px::PxGroup>();

    blackScreen = rt::make<px::PxSprite>(0, 0);
    blackScreen->makeGraphic(px::PxG::width, px::PxG::height, kBlack);
    // First in the group, so rows added later are drawn over it. It hides the finished title below
    // until skipIntro() removes the group.
    credGroup->add(blackScreen.get());

    credTextShit = rt::make<Alphabet>(0, 0, "", true);
    credTextShit->screenCenter();
    credTextShit->visible = false;
    auto goal = rt::make<rt::Record>();
    goal->set("y", rt::Value(credTextShit->y + 20));
    px::TweenOptions pingPong;
    pingPong.type = px::PxTween::PINGPONG;
    pingPong.ease = px::PxEaseFunction(&px::PxEase::quadInOut);
    px::PxTween::tween(rt::Value(credTextShit), rt::Value(goal), 2.9, pingPong);

    partnerLogo = rt::make<px::PxSprite>(0, px::PxG::height * 0.52);
    partnerLogo->loadGraphic(rt::Value(Paths::image("partnerLogo")));
    // Hidden until beat 8. It is added after credGroup, which puts it in front of the black cover.
    partnerLogo->visible = false;
    partnerLogo->setGraphicSize(rt::toInt(partnerLogo->get_width() * 0.8));
    partnerLogo->updateHitbox();
    partnerLogo->screenCenter(0x01);
    partnerLogo->antialiasing = ClientPrefs::globalAntialiasing;
    add(partnerLogo.get());

    // Comes last because update() takes `initialized` as proof that the title text exists. A later
    // visit finds it set already and drops the intro within the same call.
    if (initialized)
        skipIntro();
    else
        initialized = true;
}

int32_t TitleState::pulseColor(double timer) const {
    // Folds the 0..2 timer into a way there and back: 0.5 and 1.5 both give 0.5, and 1 is the
    // turning point.
    double t = timer >= 1 ? 2 - timer : timer;
    double e = px::PxEase::quadInOut(t);
    int32_t out = 0;
    // Each channel is blended alone. With the default colours and timer 0.5 the easing gives 0.5,
    // so green goes from 255 towards 51 and reads 255 - 204 * 0.5 = 153, while red is 51 in both
    // and stays.
    for (int32_t c = 0; c < 4; ++c) {
        const int32_t c0 = channel(titleTextColors[0], c), c1 = channel(titleTextColors[1], c);
        const int32_t v = std::clamp(rt::toInt(c0 + (c1 - c0) * e), 0, 255);
        out = int32_t(uint32_t(out) | (uint32_t(v) << (24 - 8 * c)));
    }
    return out;
}

// Uses the same fold as pulseColor(), so colour and alpha move in step. With the default alphas,
// timer 0 gives 1, 0.5 gives 0.82 and 1 gives 0.64.
double TitleState::pulseAlpha(double timer) const {
    double t = timer >= 1 ? 2 - timer : timer;
    return titleTextAlphas[0] + (titleTextAlphas[1] - titleTextAlphas[0]) * px::PxEase::quadInOut(t);
}

void TitleState::update(double elapsed) {
    if (px::PxSound* music = MenuAudio::music()) Conductor::songPosition = music->get_time();
    // Read once for the frame, so the two uses below agree on the same press.
    const bool pressedEnter = enterPressed();

    if (newTitle) {
        // Capping the step at one second means one subtraction is enough to stay within 0..2, the
        // range the pulse functions expect: 1.9 plus a long frame is 2.9, which becomes 0.9.
        titleTimer += std::clamp(elapsed, 0.0, 1.0);
        if (titleTimer > 2) titleTimer -= 2;
    }

    // `transitioning` shuts this block after the first accepted press, so a second Enter cannot
    // start another timer.
    if (initialized && !transitioning && skippedIntro) {
        if (newTitle && !pressedEnter) {
            const int32_t color = pulseColor(titleTimer);
            // The mask drops the alpha byte, since alpha is set on its own in the next call.
            titleText->set_color(color & 0xFFFFFF);
            titleText->set_alpha(pulseAlpha(titleTimer));
        }
        if (pressedEnter) {
            // Clears whatever tint and fade the pulse had reached, so that the press animation
            // shows in its own colours.
            titleText->set_color(kWhite & 0xFFFFFF);
            titleText->set_alpha(1);
            titleText->animation->play("press");
            // With flashing off the flash is still white but starts at alpha 0x4C, 76 of 255, or
            // about 30 percent.
            camera()->flash(ClientPrefs::flashing ? kWhite : int32_t(0x4CFFFFFF), 1);
            MenuAudio::play("confirmMenu", 0.7);
            transitioning = true;
            rt::make<px::PxTimer>()->start(1, [](px::PxTimer&) {
                MusicBeatState::switchState(rt::make<MainMenuState>().get());
                // As a static it is still true on the next title screen, where beatHit() then
                // leaves the intro script alone.
                closedState = true;
            });
        }
    }

    // Placed after the block above on purpose of order: the press that ends the intro sets
    // `skippedIntro` too late for that block, so leaving the title takes a second press.
    if (initialized && pressedEnter && !skippedIntro) skipIntro();

    if (swagShader) {
        // A held key shifts the hue by 0.1 per second, whatever the frame rate; holding both
        // cancels out.
        if (PlayerSettings::player1->controls->get_UI_LEFT()) swagShader->set_hue(swagShader->hue - 0.1 * elapsed);
        if (PlayerSettings::player1->controls->get_UI_RIGHT()) swagShader->set_hue(swagShader->hue + 0.1 * elapsed);
    }
    MusicBeatState::update(elapsed);
}

void TitleState::beatHit() {
    MusicBeatState::beatHit();
    // The forced restart makes the logo bump on every beat, even if the last bump has not run out.
    if (logoBl) logoBl->animation->play("bump", true);
    if (gfDance) {
        // Flipped before use: from the starting value false, the first beat plays "danceRight" and
        // the second "danceLeft".
        danceLeft = !danceLeft;
        gfDance->animation->play(danceLeft ? "danceRight" : "danceLeft");
    }
    if (!closedState) {
        // The intro keeps its own count because beat 1 sends the music back to its start, so the
        // track's position cannot tell how far the script is.
        ++sickBeats;
        introStep();
    }
}

void TitleState::restartMenuMusic() {
    MenuAudio::playMusic("freakyMenu", 0);
    // Fades from silence to 0.7 over four seconds. Both beat 1 and a skip with `playJingle` set
    // come through here.
    if (px::PxSound* music = MenuAudio::music()) music->fadeIn(4, 0, 0.7);
}

// The intro's timetable, one call per beat; beats without a case, such as 3, 7 and 11, hold the
// picture. After an early skip the beats go on and still use the groups and the partner logo,
// which are off the screen by then, so skipIntro() must leave those members set.
void TitleState::introStep() {
    switch (sickBeats) {
        case 1:
            restartMenuMusic();
            break;
        case 2:
            createCoolText({"Orvix Engine by"}, 15);
            break;
        case 4:
            // The line from beat 2 is row 0, so these names become rows 1 to 3 below it.
            for (const char* name : kEngineCredits) addMoreText(name, 15);
            break;
        case 5:
            deleteCoolText();
            break;
        case 6:
            createCoolText({"Not associated", "with"}, -40);
            break;
        case 8:
            addMoreText(kPartnerName, -40);
            partnerLogo->visible = true;
            break;
        case 9:
            deleteCoolText();
            partnerLogo->visible = false;
            break;
        case 10:
            // A picked line without a second part (no "--", or the empty last line) shows what it has.
            if (!curWacky.empty()) createCoolText({curWacky[0]}, 0);
            break;
        case 12:
            if (curWacky.size() > 1) addMoreText(curWacky[1], 0);
            break;
        case 13:
            deleteCoolText();
            break;
        // Beat 13 emptied the list, so the three closing words fill rows 0, 1 and 2. They are not
        // deleted; beat 17 removes them with the whole group.
        case 14:
            addMoreText("Morvel");
            break;
        case 15:
            addMoreText("Klast");
            break;
        case 16:
            addMoreText("Tavrin");
            break;
        case 17:
            skipIntro();
            break;
        default:
            break;
    }
}

std::vector<std::vector<std::string>> TitleState::getIntroTextShit() {
    std::string text;
    try {
        text = assets::Assets::getText(Paths::getPath("data/introText.txt", assets::AssetType::TEXT));
    } catch (const rt::Exception& e) {
        // Without the file the intro shows no pair of lines.
        RT_TRACE("Could not read the intro text: " + e.value().toString());
        return {};
    }
    std::vector<std::vector<std::string>> out;
    // A line "one--two" becomes two entries, shown on beats 10 and 12. Any further parts are kept
    // but not shown.
    for (const std::string& line : rt::split(text, "\n")) out.push_back(rt::split(line, "--"));
    return out;
}

rt::Ref<Alphabet> TitleState::makeRow(const std::string& text, int32_t k, double offset) {
    auto row = rt::make<Alphabet>(0, 0, text, true);
    // Through the setters: a sprite group moves its letters with it.
    row->set_x((px::PxG::width - row->get_width()) / 2);
    // Rows stand 60 apart, from 200 downwards. On beat 6 the offset is -40, so "Not associated"
    // sits at 160 and "with" at 220; the partner's name follows as row 2 at 280.
    row->set_y(row->y + 200 + 60 * k + offset);
    return row;
}

// Counts its rows from 0 and ignores those already shown, so the list must be empty or the new
// rows land on the old. The script sees to that by calling deleteCoolText() in between.
void TitleState::createCoolText(const std::vector<std::string>& texts, double offset) {
    for (size_t i = 0; i < texts.size(); ++i) {
        auto row = makeRow(texts[i], int32_t(i), offset);
        if (credGroup && textGroup) {
            credGroup->add(row.get());
            textGroup->add(row.get());
        }
    }
}

void TitleState::addMoreText(const std::string& text, double offset) {
    if (!credGroup || !textGroup) return;
    // The number of rows so far is the new row's index, so it has to be read before the row is
    // added.
    auto row = makeRow(text, textGroup->length, offset);
    credGroup->add(row.get());
    textGroup->add(row.get());
}

void TitleState::deleteCoolText() {
    while (textGroup && textGroup->length > 0) {
        px::PxBasic* first = textGroup->memberAt(0);
        // The second argument closes the gap left by the row. The loop depends on it, as it ends
        // only once the length has dropped to 0.
        credGroup->remove(first, true);
        textGroup->remove(first, true);
    }
}

void TitleState::skipIntro() {
    // Makes repeated calls harmless: after a skip by Enter, beat 17 still arrives here and must
    // not flash again.
    if (skippedIntro) return;
    remove(partnerLogo.get());
    remove(credGroup.get());
    if (playJingle) {
        camera()->flash(kWhite, 2);
        skippedIntro = true;
        // Used up by this one skip; the next one takes the ordinary branch unless the flag is set
        // again.
        playJingle = false;
        restartMenuMusic();
    } else {
        camera()->flash(kWhite, 4);
        skippedIntro = true;
    }
}

// Makes the class and these members reachable by text name at run time, the way firstRunWarning()
// finds its screen. The strings are what such lookups depend on, so they have to stay even if a
// C++ member is renamed.
RT_REGISTER_CLASS(TitleState, "TitleState", MusicBeatState) {
    b.rawConstructor(px::PxTransitionableState::constructByName<TitleState>);
    b.staticField("initialized", &TitleState::initialized);
    b.staticField("closedState", &TitleState::closedState);
    b.staticField("playJingle", &TitleState::playJingle);
    b.staticField("updateVersion", &TitleState::updateVersion);
    b.field("credGroup", &TitleState::credGroup);
    b.field("textGroup", &TitleState::textGroup);
    b.field("logoBl", &TitleState::logoBl);
    b.field("gfDance", &TitleState::gfDance);
    b.field("danceLeft", &TitleState::danceLeft);
    b.field("titleText", &TitleState::titleText);
    b.field("transitioning", &TitleState::transitioning);
    b.field("newTitle", &TitleState::newTitle);
    b.field("titleTimer", &TitleState::titleTimer);
    b.field("sickBeats", &TitleState::sickBeats);
    b.field("skippedIntro", &TitleState::skippedIntro);
    b.method("startIntro", &TitleState::startIntro);
    b.method("skipIntro", &TitleState::skipIntro);
    b.method("deleteCoolText", &TitleState::deleteCoolText);
}

}  // namespace game
