// A tank-stage soldier: his run, his shot and his schedule.
#include "source/stages/TankmenBG.h"

#include <cmath>

#include "px/PxG.h"
#include "px/animation/PxAnimation.h"
#include "px/animation/PxAnimationController.h"
#include "px/graphics/frames/PxAtlasFrames.h"
#include "px/math/PxRandom.h"
#include "runtime/Bind.h"
#include "source/data/Paths.h"
#include "source/data/SettingsAccess.h"
#include "source/play/Conductor.h"

namespace game {

// Moves a soldier by the song's clock rather than by elapsed time, and has him shot when the song
// passes his `strumTime`. The constructor sets up his animations, `resetShit` gives him a place, a
// side and a random pace, and `update` does the rest. `resetShit` leaves `strumTime` alone, so
// whoever schedules him must set it too.
rt::Ref<rt::Array> TankmenBG::animationNotes = rt::make<rt::Array>();

TankmenBG::TankmenBG(double x, double y, bool facingRight) : px::PxSprite(x, y) {
    beginConstructionHold();
    goingRight = facingRight;
    if (auto atlas = Paths::getSparrowAtlas("tankmanKilled1")) set_frames(atlas);
    animation->addByPrefix("run", "tankman running", 24, true);
    // One of the two shot animations is drawn here and stays with this soldier, since `resetShit`
    // does not draw again.
    animation->addByPrefix("shot", "John Shot " + std::to_string(px::PxG::random->int_(1, 2)), 24, false);
    animation->play("run");
    // Soldiers start at different frames so they do not run in step.
    if (px::PxAnimation* run = animation->get_curAnim())
        run->set_curFrame(px::PxG::random->int_(0, run->get_numFrames() - 1));
    antialiasing = SettingsAccess::flag("globalAntialiasing");
    updateHitbox();
    // Scales to 0.8 of the width, cut to a whole number: 201 gives 160. The hitbox is refreshed
    // before, to measure from the sheet's frame, and after, to fit the new scale.
    setGraphicSize(std::trunc(0.8 * get_width()));
    updateHitbox();
    endConstructionHold();
}

void TankmenBG::resetShit(double newX, double newY, bool right) {
    set_x(newX);
    set_y(newY);
    goingRight = right;
    endingOffset = px::PxG::random->float_(50, 200);
    tankSpeed = px::PxG::random->float_(0.6, 1);
    set_flipX(goingRight);
}

void TankmenBG::update(double elapsed) {
    px::PxSprite::update(elapsed);
    if (destroyed() || !animation) return;
    const double gameWidth = px::PxG::width;
    // At a game width of 1280 he is drawn between -640 and 1536.
    visible = x > -0.5 * gameWidth && x < 1.2 * gameWidth;

    const double songPosition = Conductor::songPosition;
    if (animation->get_name() == std::optional<std::string>("run")) {
        // Negative until `strumTime` and 0 at it, so he arrives just as he is shot. With width
        // 1280, offset 100 and speed 0.8, a right-runner 1000 before his time has run = -800 and
        // stands at 25.6 - 100 - 800 = -874.4; at his time he is at -74.4.
        const double run = (songPosition - strumTime) * tankSpeed;
        set_x(goingRight ? 0.02 * gameWidth - endingOffset + run : 0.74 * gameWidth + endingOffset - run);
    } else if (animation->get_finished()) {
        // Reached only when "run" is no longer playing, so he is removed once his shot has played
        // out.
        kill();
    }
    if (songPosition > strumTime) {
        animation->play("shot");
        if (goingRight) offset->set(300, 200);
    }
}

RT_REGISTER_CLASS(TankmenBG, "TankmenBG", px::PxSprite) {
    b.constructor<double, double, bool>();
    b.staticField("animationNotes", &TankmenBG::animationNotes);
    b.field("tankSpeed", &TankmenBG::tankSpeed);
    b.field("endingOffset", &TankmenBG::endingOffset);
    b.field("goingRight", &TankmenBG::goingRight);
    b.field("strumTime", &TankmenBG::strumTime);
    b.method("resetShit", &TankmenBG::resetShit);
    b.method("update", &TankmenBG::update);
}

}  // namespace game
