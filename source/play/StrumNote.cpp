// A lane's receptor: skin, animations, colour shift and the timer back to rest.
#include "source/play/StrumNote.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "px/PxG.h"
#include "px/animation/PxAnimation.h"
#include "px/animation/PxAnimationController.h"
#include "px/graphics/frames/PxAtlasFrames.h"
#include "px/graphics/frames/PxFrame.h"
#include "runtime/Bind.h"
#include "runtime/Number.h"
#include "source/data/Paths.h"
#include "source/data/SettingsAccess.h"
#include "source/play/Note.h"
#include "source/play/PlayStateAccess.h"

namespace game {

namespace {

struct LaneAnims {
    const char* staticPrefix;
    const char* pressPrefix;
    const char* confirmPrefix;
};
const LaneAnims kAtlasAnims[4] = {
    {"arrowLEFT", "left press", "left confirm"},
    {"arrowDOWN", "down press", "down confirm"},
    {"arrowUP", "up press", "up confirm"},
    {"arrowRIGHT", "right press", "right confirm"},
};

std::string currentAnimName(const px::PxSprite& sprite) {
    return sprite.animation && sprite.animation->get_curAnim() ? sprite.animation->get_name().value_or("") : "";
}

}  // namespace

StrumNote::StrumNote(double x, double y, int32_t leData, int32_t lePlayer) : px::PxSprite(x, y) {
    beginConstructionHold();
    colorSwap = rt::make<ColorSwap>();
    shader = colorSwap->shader;
    player = lePlayer;
    noteData = leData;

    // A one-character skin name counts as none for receptors.
    std::string skin = PlayStateAccess::songText("arrowSkin");
    set_texture(skin.size() > 1 ? skin : std::string("NOTE_assets"));
    scrollFactor->set(0, 0);
    endConstructionHold();
}

std::optional<std::string> StrumNote::set_texture(const std::optional<std::string>& value) {
    if (value != texture) {
        texture = value;
        reloadNote();
    }
    return value;
}

// A receptor a script destroyed, or took the animation controller of, stays as it is: no skin or
// pose reaches it.
void StrumNote::reloadNote() {
    if (destroyed() || !animation) return;
    std::string lastAnim = currentAnimName(*this);
    const int32_t lane = std::abs(noteData) % 4;
    const std::string skin = texture.value_or("");

    if (PlayStateAccess::isPixelStage) {
        auto graphic = Paths::image("pixelUI/" + skin);
        if (graphic) {
            loadGraphic(rt::Value(graphic));
            // A grid of 4 x 5 frames, each at least a pixel: a smaller image gives fewer frames.
            const int32_t w = std::max(1, rt::toInt(std::floor(get_width() / 4)));
            const int32_t h = std::max(1, rt::toInt(std::floor(get_height() / 5)));
            loadGraphic(rt::Value(graphic), true, w, h);
        }
        antialiasing = false;
        setGraphicSize(std::trunc(get_width() * PlayStateAccess::daPixelZoom));
        animation->add("green", {6});
        animation->add("red", {7});
        animation->add("blue", {5});
        animation->add("purple", {4});
        animation->add("static", {lane});
        animation->add("pressed", {4 + lane, 8 + lane}, 12, false);
        // The up lane's flash runs at half the others' speed.
        animation->add("confirm", {12 + lane, 16 + lane}, lane == 2 ? 12 : 24, false);
    } else {
        auto atlas = Paths::getSparrowAtlas(skin);
        if (atlas) set_frames(atlas);
        animation->addByPrefix("green", "arrowUP");
        animation->addByPrefix("blue", "arrowDOWN");
        animation->addByPrefix("purple", "arrowLEFT");
        animation->addByPrefix("red", "arrowRIGHT");
        antialiasing = SettingsAccess::flag("globalAntialiasing");
        setGraphicSize(std::trunc(get_width() * 0.7));
        const LaneAnims& a = kAtlasAnims[lane];
        animation->addByPrefix("static", a.staticPrefix);
        animation->addByPrefix("pressed", a.pressPrefix, 24, false);
        animation->addByPrefix("confirm", a.confirmPrefix, 24, false);
    }
    updateHitbox();

    if (!lastAnim.empty()) playAnim(lastAnim, true);
}

void StrumNote::postAddedToGroup() {
    playAnim("static");
    set_x(x + Note::swagWidth * noteData);
    set_x(x + 50);
    set_x(x + (px::PxG::width / 2.0) * player);
    ID = noteData;
}

void StrumNote::playAnim(const std::string& anim, bool force) {
    if (destroyed() || !animation) return;
    animation->play(anim, force);
    centerOffsets();
    centerOrigin();
    std::string current = currentAnimName(*this);
    if (current.empty() || current == "static") {
        colorSwap->set_hue(0);
        colorSwap->set_saturation(0);
        colorSwap->set_brightness(0);
    } else {
        colorSwap->applyLane(noteData);
    }
}

void StrumNote::update(double elapsed) {
    if (destroyed()) return;
    if (resetAnim > 0) {
        resetAnim -= elapsed;
        if (resetAnim <= 0) {
            playAnim("static");
            resetAnim = 0;
        }
    }
    if (!PlayStateAccess::isPixelStage && currentAnimName(*this) == "confirm") centerOrigin();
    px::PxSprite::update(elapsed);
}

RT_REGISTER_CLASS(StrumNote, "StrumNote", px::PxSprite) {
    b.constructor<double, double, int32_t, int32_t>();
    b.requiredField("colorSwap", &StrumNote::colorSwap);
    b.field("resetAnim", &StrumNote::resetAnim);
    b.field("noteData", &StrumNote::noteData);
    b.field("direction", &StrumNote::direction);
    b.field("downScroll", &StrumNote::downScroll);
    b.field("sustainReduce", &StrumNote::sustainReduce);
    b.field("player", &StrumNote::player);
    b.property("texture", &StrumNote::texture, &StrumNote::get_texture, &StrumNote::set_texture);
    b.method("postAddedToGroup", &StrumNote::postAddedToGroup);
    b.method("playAnim", &StrumNote::playAnim, {rt::Value(false)});
    b.method("reloadNote", &StrumNote::reloadNote);
    b.method("set_texture", &StrumNote::set_texture);
}

}  // namespace game
