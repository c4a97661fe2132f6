// The delay and combo screen: its stage and HUD, the two modes and the beat feedback.
#include "source/options/NoteOffsetState.h"

#include <algorithm>
#include <cmath>

#include "px/PxG.h"
#include "px/input/keyboard/PxKeyboard.h"
#include "px/input/mouse/PxMouse.h"
#include "px/math/PxRandom.h"
#include "px/system/frontEnds/CameraFrontEnd.h"
#include "px/tweens/PxEase.h"
#include "px/tweens/misc/VarTween.h"
#include "runtime/Bind.h"
#include "runtime/Number.h"
#include "runtime/Text.h"
#include "source/data/ClientPrefs.h"
#include "source/data/Controls.h"
#include "source/data/Paths.h"
#include "source/data/PlayerSettings.h"
#include "source/menus/CustomFadeTransition.h"
#include "source/menus/MenuAudio.h"
#include "source/options/OptionsState.h"
#include "source/play/Conductor.h"
#include "source/play/HudBar.h"
#include "source/play/PlayCameras.h"
#include "source/stages/BGSprite.h"

namespace game {

namespace {

// Builds a calibration screen over a looping song and edits two ClientPrefs settings, comboOffset
// and noteOffset, in two modes that exclude each other. create() makes the pieces of both modes
// once; updateMode() then shows one set and hides the other. Each frame update() reads the input
// of the active mode: combo edits go through setComboOffset() and then repositionCombo(), delay
// edits through barPercent and then updateNoteDelay(). The music's time is handed to Conductor
// before the base update, and beatHit() answers beats with dancing, a zoom and a bouncing text.
// Edits land in ClientPrefs at once; leave() cancels the tweens and switches away.
constexpr int32_t KEY_SHIFT = 16, KEY_LEFT = 37, KEY_UP = 38, KEY_RIGHT = 39, KEY_DOWN = 40, KEY_A = 65, KEY_D = 68,
                  KEY_S = 83, KEY_W = 87;

bool justPressed(int32_t key) {
    return px::PxG::keys->checkStatus(key, px::InputState::JUST_PRESSED);
}

// A text of the HUD in the screen's font.
rt::Ref<px::PxText> hudText(double x, double y, double width, int32_t size, const char* alignment, bool outlined) {
    auto text = rt::make<px::PxText>(x, y, width, std::string(), size);
    text->setFormat(Paths::font("vcr.ttf"), size, int32_t(0xFFFFFFFFu), std::string(alignment),
                    outlined ? px::PxTextBorderStyle::OUTLINE : px::PxTextBorderStyle::NONE, int32_t(0xFF000000u));
    // A scroll factor of 0 keeps the text in place whatever the camera's scroll is.
    text->scrollFactor->set(0, 0);
    return text;
}

// A stage piece scaled by `scale` of its width, hit box updated.
rt::Ref<BGSprite> stagePiece(const char* image, double x, double y, double scroll, double scale) {
    auto piece = rt::make<BGSprite>(std::string(image), x, y, scroll, scroll);
    if (scale != 1) {
        piece->setGraphicSize(rt::toInt(piece->get_width() * scale));
        piece->updateHitbox();
    }
    return piece;
}

// Whether a point lies in the object's box, edges included.
bool within(const px::PxPoint& p, double x, double y, double width, double height) {
    return p.x - x >= 0 && p.x - x <= width && p.y - y >= 0 && p.y - y <= height;
}

}  // namespace

// Both points are created here because updateDrag() writes into them in place and relies on them
// being non-null.
NoteOffsetState::NoteOffsetState(px::TransitionData* transIn, px::TransitionData* transOut)
    : MusicBeatState(transIn, transOut),
      startMousePos(rt::make<px::PxPoint>()),
      startComboOffset(rt::make<px::PxPoint>()) {}

// Reads defensively: a null list or an entry that is not a number counts as 0, so callers need no
// checks of their own.
int32_t NoteOffsetState::comboOffsetAt(int32_t i) {
    const rt::Value v = ClientPrefs::comboOffset ? ClientPrefs::comboOffset->get(i) : rt::Value();
    return v.isNumber() ? v.asInt() : 0;
}

// Writes straight into the settings list and does nothing when there is none. It moves no sprite,
// so callers follow it with repositionCombo() once their edits are done.
void NoteOffsetState::setComboOffset(int32_t i, int32_t value) {
    if (!ClientPrefs::comboOffset) return;
    // A shorter list (a script's) grows to the four offsets the play state reads.
    while (ClientPrefs::comboOffset->length() < 4) ClientPrefs::comboOffset->push(rt::Value(0));
    ClientPrefs::comboOffset->set(i, rt::Value(value));
}

// The order matters: the sprites, the digits and coolText must exist before repositionCombo()
// places them, and everything updateMode() shows or hides must exist before it runs.
void NoteOffsetState::create() {
    PlayCameras cams = setUpPlayCameras();
    camGame = cams.game;
    camHUD = cams.hud;
    camOther = cams.other;
    camGame->scroll->set(120, 130);

    // leave() turns this off again.
    persistentUpdate = true;
    if (auto* sound = MenuAudio::front()) sound->pause();

    addStage();

    coolText = rt::make<px::PxText>(0, 0, 0, std::string(), 32);
    coolText->screenCenter();
    // Replaces the centred x with 35% of the screen width, for example 448 on a width of 1280.
    // repositionCombo() measures both the rating and the digits from it.
    coolText->x = px::PxG::width * 0.35;

    rating = rt::make<px::PxSprite>();
    rating->loadGraphic(rt::Value(Paths::image("sick")));
    rating->set_camera(camHUD.get());
    rating->setGraphicSize(rt::toInt(rating->get_width() * 0.7));
    rating->updateHitbox();
    rating->antialiasing = ClientPrefs::globalAntialiasing;
    add(rating.get());

    comboNums = rt::make<px::PxTypedSpriteGroup<px::PxSprite>>();
    comboNums->set_camera(camHUD.get());
    add(comboNums.get());
    // Three random sample digits, 43 pixels apart at x 0, 43 and 86 within the group. Their values
    // carry no meaning; they only show where a combo count would sit.
    for (int32_t k = 0; k < 3; ++k) {
        const int32_t digit = px::PxG::random->int_(0, 9);
        auto number = rt::make<px::PxSprite>(43 * k, 0);
        number->loadGraphic(rt::Value(Paths::image("num" + std::to_string(digit))));
        number->set_camera(camHUD.get());
        number->setGraphicSize(rt::toInt(number->get_width() * 0.5));
        number->updateHitbox();
        number->antialiasing = ClientPrefs::globalAntialiasing;
        comboNums->add(number.get());
    }

    dumbTexts = rt::make<px::PxTypedGroup<px::PxText>>();
    dumbTexts->set_camera(camHUD.get());
    add(dumbTexts.get());
    // The text lines come first because repositionCombo() ends in reloadTexts(), which fills them.
    createTexts();
    repositionCombo();

    beatText = rt::make<Alphabet>(0, 0, "Beat Hit!", true);
    beatText->set_scaleX(0.6);
    beatText->set_scaleY(0.6);
    beatText->set_x(beatText->x + 260);
    beatText->set_alpha(0);
    // A constant downward pull. beatHit() throws the text up at 150 pixels per second, so it rises
    // for 150 / 250 = 0.6 seconds, about 45 pixels, and then falls back.
    beatText->acceleration->y = 250;
    beatText->set_visible(false);
    add(beatText.get());

    addDelayBar();

    auto blackBox = rt::make<px::PxSprite>();
    blackBox->makeGraphic(px::PxG::width, 40, int32_t(0xFF000000u));
    blackBox->scrollFactor->set(0, 0);
    blackBox->set_alpha(0.6);
    blackBox->set_camera(camHUD.get());
    // Added before the banner text so that the dark strip lies behind it.
    add(blackBox.get());

    changeModeText = hudText(0, 4, px::PxG::width, 32, "center", false);
    changeModeText->set_camera(camHUD.get());
    add(changeModeText.get());

    // Applies the starting mode, since addDelayBar() leaves its pieces hidden and the banner is
    // still empty.
    updateMode();
    // At 128 beats per minute a beat lasts 60 / 128 = 0.46875 seconds. This must match the tempo
    // of the song started next, or the beat feedback drifts away from what is heard.
    Conductor::changeBPM(128);
    MenuAudio::playMusic("offsetSong", 1);
    MusicBeatState::create();
}

// Pieces are added from back to front, so the order of the add calls is the drawing order. The low
// quality setting leaves out the two lights and the curtains.
void NoteOffsetState::addStage() {
    add(stagePiece("stageback", -600, -400, 0.9, 1).get());
    add(stagePiece("stagefront", -650, 600, 0.9, 1.1).get());
    if (!ClientPrefs::lowQuality) {
        add(stagePiece("stage_light", -125, -100, 0.9, 1.1).get());
        auto right = stagePiece("stage_light", 1225, -100, 0.9, 1.1);
        right->set_flipX(true);
        add(right.get());
        add(stagePiece("stagecurtains", -500, -300, 1.3, 0.9).get());
    }

    gf = rt::make<Character>(400, 130, "gf", false);
    // A character carries its own placement offset, added here to the stage position so that
    // characters of different sizes stand correctly.
    gf->x += gf->positionArray[0];
    gf->y += gf->positionArray[1];
    gf->scrollFactor->set(0.95, 0.95);
    boyfriend = rt::make<Character>(770, 100, "bf", true);
    boyfriend->x += boyfriend->positionArray[0];
    boyfriend->y += boyfriend->positionArray[1];
    // The girlfriend goes in first, so the boyfriend is drawn in front where they overlap.
    add(gf.get());
    add(boyfriend.get());
}

// The text is made before the bar because updateNoteDelay() writes into it and the bar's height on
// screen is taken from its y.
void NoteOffsetState::addDelayBar() {
    timeTxt = hudText(0, 600, px::PxG::width, 32, "center", true);
    timeTxt->set_borderSize(2);
    timeTxt->set_visible(false);
    timeTxt->set_camera(camHUD.get());

    // Loads the saved delay before the bar is created, so the bar starts from the stored value
    // rather than from 0.
    barPercent = ClientPrefs::noteOffset;
    updateNoteDelay();

    timeBarBG = rt::make<px::PxSprite>(0, timeTxt->y + 8);
    // The bar's own frame, a fifth larger than in a song; without its image (or when a mod's is
    // too large to hold the bar) a black block of the usual size stands in.
    auto frame = [&] {
        // Scales the current image, so a width of 400 becomes 480. It is a lambda because it has
        // to run again when HudBar::fit() reports that the image did not fit.
        timeBarBG->setGraphicSize(rt::toInt(timeBarBG->get_width() * 1.2));
        timeBarBG->updateHitbox();
    };
    timeBarBG->loadGraphic(rt::Value(Paths::image("timeBar")));
    if (!timeBarBG->graphic) timeBarBG->makeGraphic(400, 19, int32_t(0xFF000000u));
    frame();
    if (!HudBar::fit(*timeBarBG, 400, 19)) frame();
    timeBarBG->set_camera(camHUD.get());
    timeBarBG->screenCenter(0x01);
    timeBarBG->set_visible(false);

    {
        // The inner size comes from the frame after scaling, so the bar fills the enlarged frame
        // and not the original image.
        const auto [barWidth, barHeight] = HudBar::sizeIn(timeBarBG->get_width(), timeBarBG->get_height());
        HudBar::Charge charge(timeBarBG.get());
        // The bar follows this object's barPercent by name over the range delayMin to delayMax.
        // With 0 to 500, a delay of 125 fills a quarter of it.
        timeBar = rt::make<px::PxBar>(0, timeBarBG->y + HudBar::kEdge, px::PxBarFillDirection::LEFT_TO_RIGHT, barWidth,
                                      barHeight, rt::Value(this), "barPercent", delayMin, delayMax);
        timeBar->createFilledBar(int32_t(0xFF000000u), int32_t(0xFFFFFFFFu));
    }
    timeBar->scrollFactor->set(0, 0);
    timeBar->screenCenter(0x01);
    // 800 divisions over a range of 500 ms give 1.6 divisions per millisecond, so even a single 1
    // ms step can move the fill.
    timeBar->set_numDivisions(800);
    timeBar->set_visible(false);
    timeBar->set_camera(camHUD.get());

    // Frame, bar, then text, so that the number stays readable on top.
    add(timeBarBG.get());
    add(timeBar.get());
    add(timeTxt.get());
}

// Makes four empty lines in the order reloadTexts() expects: label, value, label, value. A second
// call would append four more, which reloadTexts() ignores.
void NoteOffsetState::createTexts() {
    for (int32_t i = 0; i < 4; ++i) {
        auto text = hudText(10, 48 + i * 30, 0, 24, "left", true);
        text->set_borderSize(2);
        dumbTexts->add(text.get());
        text->set_camera(camHUD.get());
        // The extra 24 pixels part the rating pair from the numbers pair: the lines sit at y 48,
        // 78, 132 and 162.
        if (i > 1) text->y += 24;
    }
}

// Entries 0 and 1 are the rating's x and y, entries 2 and 3 the digits' x and y. The loop stops at
// the shorter of the group and the four strings.
void NoteOffsetState::reloadTexts() {
    auto pair = [](int32_t first) {
        return "[" + std::to_string(comboOffsetAt(first)) + ", " + std::to_string(comboOffsetAt(first + 1)) + "]";
    };
    const std::string texts[] = {"Rating Offset:", pair(0), "Numbers Offset:", pair(2)};
    for (int32_t i = 0; i < dumbTexts->length && i < 4; ++i) dumbTexts->member(i)->set_text(texts[i]);
}

void NoteOffsetState::repositionCombo() {
    // Centring first resets y on every call, so the offsets are applied to a fixed base and do not
    // pile up over repeated calls.
    rating->screenCenter();
    rating->x = coolText->x - 40 + comboOffsetAt(0);
    // A positive y offset moves the rating up: with an offset of 10 it sits 70 pixels above the
    // centre. The digits below follow the same sign, and the keys and the drag code depend on it.
    rating->y -= 60 + comboOffsetAt(1);

    comboNums->screenCenter();
    comboNums->set_x(coolText->x - 90 + comboOffsetAt(2));
    comboNums->set_y(comboNums->y + 80 - comboOffsetAt(3));
    reloadTexts();
}

// Must run after each change of onComboMenu, because visibility, banner and mouse pointer are set
// nowhere else while the screen is open. The pointer shows only in combo mode, where dragging
// needs it.
void NoteOffsetState::updateMode() {
    rating->set_visible(onComboMenu);
    comboNums->set_visible(onComboMenu);
    dumbTexts->set_visible(onComboMenu);
    timeBarBG->set_visible(!onComboMenu);
    timeBar->set_visible(!onComboMenu);
    timeTxt->set_visible(!onComboMenu);
    beatText->set_visible(!onComboMenu);

    const char* banner =
        onComboMenu ? "< Combo Offset (Press Accept to Switch) >" : "< Note/Beat Delay (Press Accept to Switch) >";
    changeModeText->set_text(rt::toUpperAscii(banner));
    px::PxG::mouse->set_visible(onComboMenu);
}

void NoteOffsetState::updateNoteDelay() {
    // The setting takes the rounded value while barPercent keeps its fraction, so the small steps
    // of a held key add up instead of being rounded away each frame.
    ClientPrefs::noteOffset = rt::roundToInt(barPercent);
    timeTxt->set_text("Current offset: " + std::to_string(rt::toInt(std::floor(barPercent))) + " ms");
}

void NoteOffsetState::update(double elapsed) {
    // Shift makes the combo keys move by 10 instead of 1. The delay mode does not use this step.
    const double step = px::PxG::keys->checkStatus(KEY_SHIFT, px::InputState::PRESSED) ? 10 : 1;
    if (onComboMenu) {
        updateComboKeys(step);
        updateDrag();
        if (PlayerSettings::player1->controls->get_RESET()) {
            for (int32_t i = 0; i < 4; ++i) setComboOffset(i, 0);
            repositionCombo();
        }
    } else {
        updateDelay(elapsed);
    }

    Controls& controls = *PlayerSettings::player1->controls;
    // Checked after the mode's own input, so the new mode first reads input on the next frame.
    if (controls.get_ACCEPT()) {
        onComboMenu = !onComboMenu;
        updateMode();
    }
    if (controls.get_BACK()) leave();

    // Set before the base update so that it works with this frame's song time. Without music the
    // position stays as it was.
    if (px::PxSound* music = MenuAudio::music()) Conductor::songPosition = music->get_time();
    MusicBeatState::update(elapsed);
}

void NoteOffsetState::updateComboKeys(double step) {
    struct Move {
        int32_t key;
        int32_t index;
        int32_t sign;
    };
    // Each key maps to an entry of comboOffset and a sign. Up is positive because
    // repositionCombo() subtracts the y offsets. With shift held, LEFT turns an x offset of 5 into
    // -5.
    static constexpr Move kMoves[] = {{KEY_LEFT, 0, -1}, {KEY_RIGHT, 0, 1}, {KEY_UP, 1, 1}, {KEY_DOWN, 1, -1},
                                      {KEY_A, 2, -1},    {KEY_D, 2, 1},     {KEY_W, 3, 1},  {KEY_S, 3, -1}};
    bool moved = false;
    for (const Move& m : kMoves) {
        // Each key is tested on its own, so two keys pressed in the same frame both count; the
        // sprites are then placed once after the loop.
        if (!justPressed(m.key)) continue;
        setComboOffset(m.index, rt::toInt(comboOffsetAt(m.index) + m.sign * step));
        moved = true;
    }
    if (moved) repositionCombo();
}

// A press stores the pointer and the offsets at that moment, and every later move computes the
// offsets from that start. Rounding errors therefore do not build up during a long drag.
void NoteOffsetState::updateDrag() {
    px::PxMouse& mouse = *px::PxG::mouse;
    if (mouse.get_justPressed()) {
        holdingObjectType.reset();
        mouse.getScreenPosition(camHUD.get(), startMousePos);
        // The digits are tested first, so they win where the two boxes overlap. A press outside
        // both leaves holdingObjectType empty and starts no drag.
        if (within(*startMousePos, comboNums->x, comboNums->y, comboNums->get_width(), comboNums->get_height())) {
            holdingObjectType = true;
            startComboOffset->set(comboOffsetAt(2), comboOffsetAt(3));
        } else if (within(*startMousePos, rating->x, rating->y, rating->get_width(), rating->get_height())) {
            holdingObjectType = false;
            startComboOffset->set(comboOffsetAt(0), comboOffsetAt(1));
        }
    }
    if (mouse.get_justReleased()) {
        holdingObjectType.reset();
    } else if (holdingObjectType && mouse.get_justMoved()) {
        // Uses the same camera as the press, since the two positions are subtracted from each
        // other.
        rt::Ref<px::PxPoint> at = mouse.getScreenPosition(camHUD.get());
        const int32_t i = *holdingObjectType ? 2 : 0;
        setComboOffset(i, rt::roundToInt(at->x - startMousePos->x + startComboOffset->x));
        // The negation turns downward screen movement into a smaller offset. Starting at 10 and
        // dragging 30 pixels down gives -(30 - 10) = -20, which is 10 - 30.
        setComboOffset(i + 1, -rt::roundToInt(at->y - startMousePos->y - startComboOffset->y));
        repositionCombo();
    }
}

void NoteOffsetState::updateDelay(double elapsed) {
    Controls& controls = *PlayerSettings::player1->controls;
    const double lo = delayMin, hi = delayMax;
    if (controls.get_UI_LEFT_P()) {
        // A tap starts from the rounded setting, not from barPercent, so any fraction left by a
        // slide is dropped. The clamp stops it at the ends of the range.
        barPercent = std::clamp(double(ClientPrefs::noteOffset) - 1, lo, hi);
        updateNoteDelay();
    } else if (controls.get_UI_RIGHT_P()) {
        barPercent = std::clamp(double(ClientPrefs::noteOffset) + 1, lo, hi);
        updateNoteDelay();
    }

    double direction = 1;
    if (controls.get_UI_LEFT() || controls.get_UI_RIGHT()) {
        holdTime += elapsed;
        // Left wins when both directions are held.
        if (controls.get_UI_LEFT()) direction = -1;
    }
    if (controls.get_UI_LEFT_R() || controls.get_UI_RIGHT_R()) {
        holdTime = 0;
    } else if (holdTime > 0.5) {
        // After half a second the value slides at 100 ms per second, about 1.67 per frame at 60
        // frames per second, so the full range of 500 takes five seconds.
        barPercent = std::clamp(barPercent + 100 * elapsed * direction, lo, hi);
        updateNoteDelay();
    }

    if (controls.get_RESET()) {
        // Clearing the hold time makes a key that is still held wait another half second before it
        // slides again.
        holdTime = 0;
        barPercent = 0;
        updateNoteDelay();
    }
}

void NoteOffsetState::leave() {
    // The tweens drive this screen's camera and text, so they are stopped before the screen is
    // replaced.
    if (px::PxTween* tween = zoomTween.get()) tween->cancel();
    if (px::PxTween* tween = beatTween.get()) tween->cancel();
    persistentUpdate = false;
    // Chosen before switchState() so that the fade out is given this screen's top camera.
    CustomFadeTransition::nextCamera = camOther;
    MusicBeatState::switchState(rt::make<OptionsState>().get());
    MenuAudio::playMusic("freakyMenu", 1);
    px::PxG::mouse->set_visible(false);
}

void NoteOffsetState::beatHit() {
    MusicBeatState::beatHit();
    // Ignores a repeated call for the same beat. lastBeatHit starts at -1, so beat 0 still counts.
    if (lastBeatHit == curBeat) return;

    if (curBeat % 2 == 0) {
        boyfriend->dance();
        gf->dance();
    }
    // True on beats 2, 6, 10 and so on. Four beats last 1.875 seconds at this tempo, so the one
    // second tweens normally end before the next round.
    if (curBeat % 4 == 2) {
        px::PxCamera* main = camGame.get();
        main->set_zoom(1.15);
        if (px::PxTween* tween = zoomTween.get()) tween->cancel();
        // The callbacks hold only a weak reference, so a running tween neither keeps the screen
        // alive nor touches it once it is gone.
        rt::WeakRef<NoteOffsetState> self(this);
        px::TweenOptions zoomOptions;
        zoomOptions.ease = px::PxEase::circOut;
        zoomOptions.onComplete = px::PxTween::callback([self](px::PxTween&) {
            if (NoteOffsetState* screen = self.get()) screen->zoomTween = nullptr;
        });
        zoomTween = static_cast<px::PxTween*>(
            px::PxTween::tween(rt::Value(main), rt::Value(rt::newRecord({{"zoom", rt::Value(1)}})), 1, zoomOptions));

        // Restarts the bounce from a fixed height at full alpha. This also runs in combo mode,
        // where updateMode() keeps the text invisible.
        beatText->set_alpha(1);
        beatText->set_y(320);
        beatText->velocity->y = -150;
        if (px::PxTween* tween = beatTween.get()) tween->cancel();
        px::TweenOptions fadeOptions;
        fadeOptions.ease = px::PxEase::sineIn;
        fadeOptions.onComplete = px::PxTween::callback([self](px::PxTween&) {
            if (NoteOffsetState* screen = self.get()) screen->beatTween = nullptr;
        });
        beatTween = static_cast<px::PxTween*>(px::PxTween::tween(
            rt::Value(beatText.get()), rt::Value(rt::newRecord({{"alpha", rt::Value(0)}})), 1, fadeOptions));
    }
    lastBeatHit = curBeat;
}

RT_REGISTER_CLASS(NoteOffsetState, "options.NoteOffsetState", MusicBeatState) {
    b.rawConstructor(px::PxTransitionableState::constructByName<NoteOffsetState>);
    b.field("boyfriend", &NoteOffsetState::boyfriend);
    b.field("gf", &NoteOffsetState::gf);
    b.field("camHUD", &NoteOffsetState::camHUD);
    b.field("camGame", &NoteOffsetState::camGame);
    b.field("camOther", &NoteOffsetState::camOther);
    b.field("coolText", &NoteOffsetState::coolText);
    b.field("rating", &NoteOffsetState::rating);
    b.field("comboNums", &NoteOffsetState::comboNums);
    b.field("dumbTexts", &NoteOffsetState::dumbTexts);
    // addDelayBar() hands this name to the bar as a string, so renaming it here means changing it
    // there too.
    b.field("barPercent", &NoteOffsetState::barPercent);
    b.field("delayMin", &NoteOffsetState::delayMin);
    b.field("delayMax", &NoteOffsetState::delayMax);
    b.field("timeBarBG", &NoteOffsetState::timeBarBG);
    b.field("timeBar", &NoteOffsetState::timeBar);
    b.field("timeTxt", &NoteOffsetState::timeTxt);
    b.field("beatText", &NoteOffsetState::beatText);
    b.field("changeModeText", &NoteOffsetState::changeModeText);
    b.field("holdTime", &NoteOffsetState::holdTime);
    b.field("onComboMenu", &NoteOffsetState::onComboMenu);
    b.field("startMousePos", &NoteOffsetState::startMousePos);
    b.field("startComboOffset", &NoteOffsetState::startComboOffset);
    b.field("lastBeatHit", &NoteOffsetState::lastBeatHit);
    b.method("createTexts", &NoteOffsetState::createTexts);
    b.method("reloadTexts", &NoteOffsetState::reloadTexts);
    b.method("repositionCombo", &NoteOffsetState::repositionCombo);
    b.method("updateMode", &NoteOffsetState::updateMode);
    b.method("updateNoteDelay", &NoteOffsetState::updateNoteDelay);
}

}  // namespace game
