// PxTransitionSprite: the tile's animations, its delay and its settling.
#include "px/addons/transition/PxTransitionSprite.h"

#include <vector>

#include "px/addons/transition/GraphicTransTile.h"
#include "px/graphics/PxGraphic.h"
#include "runtime/Bind.h"
#include "runtime/Function.h"

namespace px {

namespace {

// Runs one tile from a requested status to a settled one. Calling start only arms the delay;
// update adds up the elapsed time, and onTime then hands the pending status to setStatus, which
// plays the animation named by this switch. The animation's finish callback leads to onFinishAnim,
// which calls setStatus again to turn IN into FULL or OUT into EMPTY.
const char* animationOf(int32_t status) {
    switch (status) {
        case TransitionStatus::IN:
            return "in";
        case TransitionStatus::OUT:
            return "out";
        case TransitionStatus::FULL:
            return "full";
        default:
            return "empty";
    }
}

}  // namespace

PxTransitionSprite::PxTransitionSprite(double x, double y, double delay, const rt::Value& tileGraphic,
                                       int32_t tileWidth, int32_t tileHeight, double frameRate)
    : PxSprite(x, y) {
    rt::Value source = tileGraphic;
    // A null graphic overrides the caller's tile size too, because the built-in sheet can only be
    // cut correctly into 32 x 32 cells.
    if (source.isNull()) {
        source = rt::Value(PxGraphic::fromClass(&GraphicTransTileDiamond::staticClassInfo()));
        tileWidth = 32;
        tileHeight = 32;
    }
    _delay = delay;
    loadGraphic(source, true, tileWidth, tileHeight);
    if (!graphic || !graphic->bitmap || graphic->bitmap->get_width() == 0 || get_numFrames() == 0) {
        // Nothing to show: drawing would fall back to the engine's default image.
        visible = false;
        return;
    }
    _hasImage = true;
    // The sheet is shared through the cache, so it must outlive the tiles that use it now;
    // otherwise the last tile to go could take it along.
    graphic->persist = true;
    graphic->set_destroyOnNoUse(false);
    const int32_t n = get_numFrames();
    // The first and last frames are left to "empty" and "full". With 17 frames, "in" is 1 to 15
    // and "out" is 15 down to 1.
    std::vector<int32_t> in, out;
    for (int32_t i = 1; i <= n - 2; ++i) in.push_back(i);
    out.assign(in.rbegin(), in.rend());
    animation->add("empty", {0}, 0, false);
    animation->add("in", in, frameRate, false);
    animation->add("full", {n - 1}, 0, false);
    animation->add("out", out, frameRate, false);
    // Shown full, as playing "full" would show it. The play itself waits for the first status
    // change: a play holds the controller, which shares this sprite's count, and the count is not
    // yet taken while the constructor runs.
    set_frame(frames->getByIndex(n - 1));
    status = TransitionStatus::FULL;
}

// Changes neither the picture nor the status; that waits for onTime. Clearing _finished lets the
// coming animation settle, and clearing _count makes a restarted tile wait its whole delay again.
void PxTransitionSprite::start(int32_t newStatus) {
    _starting = true;
    _finished = false;
    _count = 0;
    _newStatus = newStatus;
}

void PxTransitionSprite::setStatus(int32_t newStatus) {
    if (!_hasImage) {
        status = newStatus == TransitionStatus::IN    ? TransitionStatus::FULL
                 : newStatus == TransitionStatus::OUT ? TransitionStatus::EMPTY
                                                      : newStatus;
        return;
    }
    // The status is stored only after the play, so a callback fired from inside play reads the old
    // one.
    animation->play(std::string(animationOf(newStatus)));
    if (!animation->finishCallback) {
        // The callback is stored in the sprite's own animation controller, so a strong reference
        // here would be a cycle that keeps the tile alive.
        rt::WeakRef<PxTransitionSprite> self(this);
        animation->finishCallback = rt::makeFunction([self](rt::Args a) {
            if (PxTransitionSprite* tile = self.get()) tile->onFinishAnim(a.empty() ? "" : a[0].toString());
            return rt::Value();
        });
    }
    status = newStatus;
}

void PxTransitionSprite::update(double elapsed) {
    PxSprite::update(elapsed);
    if (!_starting) return;
    // With a delay of 0.05 and steps of 0.02 the sum reaches 0.06 on the third update, which
    // fires. A delay of 0 fires on the first update after start.
    _count += elapsed;
    if (_count >= _delay) onTime();
}

void PxTransitionSprite::onTime() {
    _starting = false;
    _count = 0;
    setStatus(_newStatus);
    _newStatus = TransitionStatus::UNSET;
}

void PxTransitionSprite::onFinishAnim(const std::string&) {
    // Settling plays "full" or "empty", which may finish at once and come back here while status
    // is still IN or OUT. Without this guard that would settle again without end.
    if (_finished) return;
    _finished = true;
    if (status == TransitionStatus::IN) {
        setStatus(TransitionStatus::FULL);
    } else if (status == TransitionStatus::OUT) {
        setStatus(TransitionStatus::EMPTY);
    }
}

RT_REGISTER_CLASS(PxTransitionSprite, "px.addons.transition.PxTransitionSprite", PxSprite) {
    // Missing and null arguments are treated alike and take the same defaults as the C++
    // constructor.
    b.rawConstructor([](rt::Args a) -> rt::Ref<rt::Object> {
        auto at = [&](size_t i) { return i < a.size() ? a[i] : rt::Value(); };
        auto num = [&](size_t i, double d) { return at(i).isNull() ? d : at(i).asFloat(); };
        auto whole = [&](size_t i, int32_t d) { return at(i).isNull() ? d : at(i).asInt(); };
        return rt::make<PxTransitionSprite>(num(0, 0), num(1, 0), num(2, 0), at(3), whole(4, 32), whole(5, 32),
                                            num(6, 40));
    });
    b.field("_delay", &PxTransitionSprite::_delay);
    b.field("_count", &PxTransitionSprite::_count);
    b.field("_starting", &PxTransitionSprite::_starting);
    b.field("_finished", &PxTransitionSprite::_finished);
    b.field("status", &PxTransitionSprite::status);
    b.field("_newStatus", &PxTransitionSprite::_newStatus);
    b.method("start", &PxTransitionSprite::start);
    b.method("setStatus", &PxTransitionSprite::setStatus);
    b.method("startStatus", &PxTransitionSprite::startStatus);
    b.method("onTime", &PxTransitionSprite::onTime);
    b.method("onFinishAnim", &PxTransitionSprite::onFinishAnim);
}

}  // namespace px
