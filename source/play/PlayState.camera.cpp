// PlayState: where the game camera looks. The camera follows `camFollowPos`, which the frame
// update eases toward `camFollow`; these aim `camFollow` at a character, by the chart's sections.
#include "source/play/PlayState.h"
#include "px/PxG.h"
#include "px/tweens/PxEase.h"
#include "px/tweens/PxTween.h"
#include "px/tweens/misc/VarTween.h"
#include "source/play/Conductor.h"
#include "source/play/PlayState.internal.h"

namespace game {

using namespace playstate;

// Points the camera target at whoever the chart's current section belongs to. A section marked
// gfSection is handled here when there is a gf; the rest go to moveCamera as one of the two sides.
// Both write camFollow alone, so the view glides there. On the song "tutorial" the aim also asks
// zoomCameraTo for a zoom, and the handle in cameraTwn keeps a second request out while one runs.
// snapCamFollowToPos writes target and eased position together, for a jump without a glide.
void PlayState::moveCameraSection() {
    const rt::Array* sections = chartField("notes").array();
    if (!sections || curSection < 0 || curSection >= sections->length() || !camFollow) return;
    const rt::Value section = sections->get(curSection);
    if (section.isNull()) return;
    if (gf && recordField(section, "gfSection").asBool()) {
        auto mid = gf->getMidpoint();
        camFollow->set(
            mid->x + Character::pairEntry(gf->cameraPosition, 0) + Character::pairEntry(girlfriendCameraOffset, 0),
            mid->y + Character::pairEntry(gf->cameraPosition, 1) + Character::pairEntry(girlfriendCameraOffset, 1));
        tweenCamIn();
        callOnLuas("onMoveCamera", list({rt::Value("gf")}));
        return;
    }
    const bool isDad = !recordField(section, "mustHitSection").asBool();
    moveCamera(isDad);
    callOnLuas("onMoveCamera", list({rt::Value(isDad ? "dad" : "boyfriend")}));
}

void PlayState::moveCamera(bool isDad) {
    if (!camFollow) return;
    // The opponent's side asks for the closer zoom of 1.3, the player's side below for 1, so on
    // the tutorial the view moves in and out as the turns change.
    if (isDad) {
        if (!dad) return;
        auto mid = dad->getMidpoint();
        camFollow->set(
            mid->x + 150 + Character::pairEntry(dad->cameraPosition, 0) + Character::pairEntry(opponentCameraOffset, 0),
            mid->y - 100 + Character::pairEntry(dad->cameraPosition, 1) +
                Character::pairEntry(opponentCameraOffset, 1));
        tweenCamIn();
        return;
    }
    if (!boyfriend) return;
    // With a midpoint x of 1000, a character offset of 30 and a stage offset of 10, the target is
    // 1000 - 100 - (30 - 10) = 880.
    auto mid = boyfriend->getMidpoint();
    // The character file's horizontal offset points the other way for the player.
    camFollow->set(
        mid->x - 100 -
            (Character::pairEntry(boyfriend->cameraPosition, 0) - Character::pairEntry(boyfriendCameraOffset, 0)),
        mid->y - 100 + Character::pairEntry(boyfriend->cameraPosition, 1) +
            Character::pairEntry(boyfriendCameraOffset, 1));
    if (Paths::formatToSongPath(chartField("song").toString()) == "tutorial" && !cameraTwn && camGame &&
        camGame->zoom != 1)
        zoomCameraTo(1);
}

void PlayState::tweenCamIn() {
    if (Paths::formatToSongPath(chartField("song").toString()) == "tutorial" && !cameraTwn && camGame &&
        camGame->zoom != 1.3)
        zoomCameraTo(1.3);
}

void PlayState::zoomCameraTo(double zoom) {
    // One zoom at a time: while it runs further requests are ignored; it clears its handle.
    px::TweenOptions options;
    options.ease = px::PxEase::elasticInOut;
    options.onComplete = px::PxTween::callback([this](px::PxTween&) { cameraTwn = nullptr; });
    // Four steps in seconds: a stepCrochet of 150 ms gives 150 * 4 / 1000 = 0.6.
    cameraTwn = rt::Ref<px::PxTween>(px::PxTween::tween(rt::Value(camGame),
                                                        rt::Value(rt::newRecord({{"zoom", rt::Value(zoom)}})),
                                                        Conductor::stepCrochet * 4 / 1000, options));
}

void PlayState::snapCamFollowToPos(double x, double y) {
    // Both objects must exist by now; create makes them just before it calls this.
    camFollow->set(x, y);
    camFollowPos->setPosition(x, y);
}

}  // namespace game
