// A note splash: its skin, placement and colour, and its end.
#include "source/play/NoteSplash.h"

#include "px/PxG.h"
#include "px/animation/PxAnimation.h"
#include "px/animation/PxAnimationController.h"
#include "px/graphics/frames/PxAtlasFrames.h"
#include "px/math/PxRandom.h"
#include "runtime/Bind.h"
#include "source/data/ClientPrefs.h"
#include "source/data/Paths.h"
#include "source/data/SettingsAccess.h"
#include "source/play/Note.h"
#include "source/play/PlayStateAccess.h"

namespace game {

// The chart's skin is loaded before the setup call, so a setup without a texture finds
// `textureLoaded` already equal to it and skips a second load. `colorSwap` must exist by then too,
// because `setupNoteSplash` writes the colours through it.
NoteSplash::NoteSplash(double x, double y, int32_t note) : px::PxSprite(x, y) {
    beginConstructionHold();
    loadAnims(chartSkin());
    colorSwap = rt::make<ColorSwap>();
    shader = colorSwap->shader;
    setupNoteSplash(x, y, note);
    antialiasing = SettingsAccess::flag("globalAntialiasing");
    endConstructionHold();
}

std::string NoteSplash::chartSkin() {
    std::string skin = PlayStateAccess::songText("splashSkin");
    return skin.empty() ? std::string(DEFAULT_SKIN) : skin;
}

void NoteSplash::addWarmUp(px::PxTypedGroup<NoteSplash>& group) {
    auto splash = rt::make<NoteSplash>(100, 100, 0);
    group.add(splash.get());
    splash->set_alpha(0);
}

void NoteSplash::spawnInto(px::PxTypedGroup<NoteSplash>& group, double x, double y, int32_t data, Note* note,
                           const rt::Value& skinName) {
    // The default skin stands only while `skinName` is not a string with text in it. A given note
    // replaces it outright, and a note without a texture of its own hands on nullopt, which
    // `setupNoteSplash` resolves to the chart's skin.
    std::optional<std::string> skin = std::string(DEFAULT_SKIN);
    if (skinName.isString() && !skinName.asString().empty()) skin = skinName.asString();
    double hsb[3] = {0, 0, 0};
    if (const rt::Array* hsv = ClientPrefs::arrowHSV.get(); hsv && hsv->length() > 0) {
        // The double modulo keeps the row index in 0..3 for negative data as well: -1 gives 3, and
        // 5 gives 1. A missing or short row leaves its remaining values at 0.
        const int32_t lane = ((data % 4) + 4) % 4;
        if (const rt::Array* row = lane < hsv->length() ? hsv->get(lane).array() : nullptr)
            for (int32_t i = 0; i < 3 && i < row->length(); ++i) hsb[i] = row->get(i).asFloat();
    }
    // The settings hold hue in degrees and the other two in percent, while the shader values are
    // fractions: a row of 90, 50, -20 becomes 0.25, 0.5, -0.2.
    double hue = hsb[0] / 360, sat = hsb[1] / 100, brt = hsb[2] / 100;
    if (note) {
        skin = note->noteSplashTexture;
        hue = note->noteSplashHue;
        sat = note->noteSplashSat;
        brt = note->noteSplashBrt;
    }
    NoteSplash* splash = group.recycle<NoteSplash>([] { return rt::make<NoteSplash>(); });
    // A splash a script destroyed is dead for good: it leaves the group and another is taken. A
    // destroyed group gives none.
    while (splash && splash->destroyed()) {
        group.remove(splash, true);
        splash = group.recycle<NoteSplash>([] { return rt::make<NoteSplash>(); });
    }
    if (!splash) return;
    splash->setupNoteSplash(x, y, data, skin, hue, sat, brt);
    group.add(splash);
}

// Restarts a new or reused splash. It resets all that an earlier use may have changed: place,
// alpha, skin, colours and animation.
void NoteSplash::setupNoteSplash(double px_, double py, int32_t note, const std::optional<std::string>& texture,
                                 double hueColor, double satColor, double brtColor) {
    if (destroyed() || !animation) return;
    setPosition(px_ - Note::swagWidth * 0.95, py - Note::swagWidth);
    set_alpha(0.6);

    std::string skin = texture && !texture->empty() ? *texture : chartSkin();
    // Reused splashes mostly keep their skin, so the atlas and its animations are loaded again
    // only when the name differs.
    if (textureLoaded != skin) loadAnims(skin);
    colorSwap->set_hue(hueColor);
    colorSwap->set_saturation(satColor);
    colorSwap->set_brightness(brtColor);
    offset->set(10, 10);

    // One of the two variants registered by `loadAnims` is picked at random, so lane 2 plays
    // "note2-1" or "note2-2". The rate then varies between 22 and 26 frames per second.
    int32_t variant = px::PxG::random->int_(1, 2);
    animation->play("note" + std::to_string(note) + "-" + std::to_string(variant), true);
    if (auto* current = animation->get_curAnim()) current->set_frameRate(24 + px::PxG::random->int_(-2, 2));
}

void NoteSplash::loadAnims(const std::string& skin) {
    if (destroyed() || !animation) return;
    auto atlas = Paths::getSparrowAtlas(skin);
    // When the atlas is not found, the sprite keeps the frames it had. The name is still stored
    // below, so the same skin is not looked up again at each hit.
    if (atlas) set_frames(atlas);
    static const char* const kColors[4] = {"purple", "blue", "green", "red"};
    static const int kOrder[4] = {1, 2, 0, 3};
    for (int variant = 1; variant <= 2; ++variant) {
        for (int lane : kOrder) {
            // Names carry the lane number and prefixes its colour: lane 1, variant 2 is "note1-2",
            // from frames starting "note splash blue 2". The animations do not loop, since
            // `update` waits for `finished` to kill the splash.
            animation->addByPrefix("note" + std::to_string(lane) + "-" + std::to_string(variant),
                                   std::string("note splash ") + kColors[lane] + " " + std::to_string(variant), 24,
                                   false);
        }
    }
    textureLoaded = skin;
}

void NoteSplash::update(double elapsed) {
    // A splash whose skin gave it no animation has nothing to wait for: it ends at once, so the
    // play state can take it back instead of building another.
    px::PxAnimation* current = animation ? animation->get_curAnim() : nullptr;
    if (!current || current->finished) kill();
    px::PxSprite::update(elapsed);
}

RT_REGISTER_CLASS(NoteSplash, "NoteSplash", px::PxSprite) {
    b.constructor<double, double, int32_t>({rt::Value(0), rt::Value(0), rt::Value(0)});
    b.requiredField("colorSwap", &NoteSplash::colorSwap);
    b.field("idleAnim", &NoteSplash::idleAnim);
    b.field("textureLoaded", &NoteSplash::textureLoaded);
    b.method("setupNoteSplash", &NoteSplash::setupNoteSplash,
             {rt::Value(0), rt::Value(), rt::Value(0), rt::Value(0), rt::Value(0)});
    b.method("loadAnims", &NoteSplash::loadAnims);
}

}  // namespace game
