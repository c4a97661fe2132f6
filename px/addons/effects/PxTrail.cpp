// Recording the target's poses and posing the trail sprites.
#include "px/addons/effects/PxTrail.h"

#include "runtime/Bind.h"
#include "runtime/Containers.h"

namespace px {

// Keeps a short history of a target sprite's poses and shows it on a row of fading sprites. update
// records a new pose at the front of parallel histories, then gives entry i to group member i, so
// index 0 is the newest everywhere. The histories are cut to the trail's length, which
// increaseLength raises as it adds sprites. Sprites start hidden and appear once the history
// reaches them; resetTrail empties the histories and hides them again. increaseLength reads the
// target, graphic and alpha settings, so those must be set before it runs.
PxTrail::PxTrail(rt::Ref<PxSprite> target_, const rt::Value& graphic, int32_t length, int32_t delay_, double alpha,
                 double diff)
    : PxTypedSpriteGroup<PxSprite>(0, 0, 0) {
    // Read before target_ is moved from on the next line.
    _spriteOrigin = PxPoint::get(target_ ? target_->origin->x : 0.0, target_ ? target_->origin->y : 0.0);
    target = std::move(target_);
    delay = delay_;
    _graphic = graphic;
    _transp = alpha;
    _difference = diff;
    increaseLength(length);
    set_solid(false);
}

// Once full, no new point is taken: with a length of 3, [A, B, C] becomes [C, A, B], with C
// overwritten by the new pose. Below that the list grows by one point per recording.
void PxTrail::recordPoint(std::vector<rt::Ref<PxPoint>>& list, double x, double y) {
    rt::Ref<PxPoint> p;
    if (!list.empty() && list.size() >= historyLength()) {
        p = list.back();
        list.pop_back();
    } else {
        p = PxPoint::get();
    }
    p->set(x, y);
    list.insert(list.begin(), p);
}

void PxTrail::update(double elapsed) {
    ++_counter;
    // With a delay of 3 the third update records and the count starts again; a delay of 1 or less
    // records on every update. While there is no target or no length the count keeps rising, so
    // recording resumes on the first update after both are back.
    if (_counter >= delay && _trailLength >= 1 && target) {
        _counter = 0;
        // The offset is taken out of the recorded position, since the trail sprites' own offsets
        // are not set here.
        recordPoint(_recentPositions, target->x - target->offset->x, target->y - target->offset->y);
        if (rotationsEnabled) cacheValue(_recentAngles, target->angle);
        if (scalesEnabled) recordPoint(_recentScales, target->scale->x, target->scale->y);
        // Frame numbers and animations belong to the target's own graphic, so they are recorded
        // only while the trail has not been given a different one.
        bool frames = framesEnabled && _graphic.isNull();
        if (frames) {
            PxAnimationController* anim = target->animation.get();
            cacheValue(_recentFrames, anim ? anim->get_frameIndex() : 0);
            // cacheValue deduces its type from both the list and the value, so the value must have
            // exactly the list's element type; hence the explicit conversions here and for the
            // animation.
            cacheValue(_recentFlipX, bool(target->flipX));
            cacheValue(_recentFlipY, bool(target->flipY));
            cacheValue(_recentAnimations, rt::Ref<PxAnimation>(anim ? anim->get_curAnim() : nullptr));
        }
        size_t n = _recentPositions.size();
        for (size_t i = 0; i < n; ++i) {
            PxSprite* s = member(int32_t(i));
            // The history can be longer than the row of members, for instance when a script has
            // changed either one.
            if (!s) continue;
            s->set_x(_recentPositions[i]->x);
            s->set_y(_recentPositions[i]->y);
            if (rotationsEnabled) {
                s->set_angle(i < _recentAngles.size() ? _recentAngles[i] : 0.0);
                // Uses the origin the target had when the trail was made, not its present one.
                s->origin->set(_spriteOrigin->x, _spriteOrigin->y);
            }
            // A scale history still shorter than the positions leaves the later sprites' scale as it is.
            if (scalesEnabled && i < _recentScales.size()) s->scale->set(_recentScales[i]->x, _recentScales[i]->y);
            if (frames) {
                if (PxAnimationController* anim = s->animation.get()) {
                    anim->set_frameIndex(i < _recentFrames.size() ? _recentFrames[i] : 0);
                    anim->set_curAnim(i < _recentAnimations.size() ? _recentAnimations[i].get() : nullptr);
                }
                s->set_flipX(i < _recentFlipX.size() && _recentFlipX[i]);
                s->set_flipY(i < _recentFlipY.size() && _recentFlipY[i]);
            }
            s->exists = true;
        }
    }
    PxTypedSpriteGroup<PxSprite>::update(elapsed);
}

void PxTrail::destroy() {
    // The points must go back to the pool before the histories are emptied, because clearing only
    // drops the references.
    for (auto& p : _recentPositions)
        if (p) p->put();
    for (auto& p : _recentScales)
        if (p) p->put();
    clearHistories();
    _spriteOrigin = nullptr;
    target = nullptr;
    _graphic = rt::Value();
    PxTypedSpriteGroup<PxSprite>::destroy();
}

void PxTrail::clearHistories() {
    _recentPositions.clear();
    _recentAngles.clear();
    _recentScales.clear();
    _recentFrames.clear();
    _recentFlipX.clear();
    _recentFlipY.clear();
    _recentAnimations.clear();
}

void PxTrail::resetTrail() {
    clearHistories();
    // _trailLength can be set by scripts and need not match the members, so the smaller of the two
    // bounds the loop.
    for (int32_t i = 0; i < std::min(_trailLength, get_length()); ++i)
        if (PxSprite* s = member(i)) s->exists = false;
}

void PxTrail::changeGraphic(const rt::Value& graphic) {
    _graphic = graphic;
    for (int32_t i = 0; i < std::min(_trailLength, get_length()); ++i)
        if (PxSprite* s = member(i)) s->loadGraphic(graphic);
}

void PxTrail::increaseLength(int32_t amount) {
    // Limits growth to the room left: at a length of 1000, asking for 50 adds 24. Negative
    // requests, zero and a full trail return without any change.
    amount = std::min(amount, kMaxLength - std::clamp(_trailLength, 0, kMaxLength));
    if (amount <= 0) return;
    _trailLength += amount;
    for (int32_t i = 0; i < amount; ++i) {
        auto s = rt::make<PxSprite>(0, 0);
        if (_graphic.isNull()) {
            if (target) s->loadGraphicFromSprite(target.get());
        } else {
            s->loadGraphic(_graphic);
        }
        s->exists = false;
        s->active = false;
        add(s.get());
        s->set_alpha(_transp);
        // The running alpha is a field, so a later call carries on the fade where this one
        // stopped. Starting at 0.5 with a difference of 0.25, the sprites get 0.5, 0.25 and 0, and
        // the third is killed.
        _transp -= _difference;
        s->set_solid(get_solid());
        if (s->alpha <= 0) s->kill();
    }
}

void PxTrail::changeValuesEnabled(bool angle, bool x, bool y, bool scale) {
    rotationsEnabled = angle;
    xEnabled = x;
    yEnabled = y;
    scalesEnabled = scale;
}

// Five defaults for six parameters: the target has none and must be given.
RT_REGISTER_CLASS(PxTrail, "px.addons.effects.PxTrail", PxSpriteGroup) {
    b.constructor<rt::Ref<PxSprite>, rt::Value, int32_t, int32_t, double, double>(
        {rt::Value(), rt::Value(10), rt::Value(3), rt::Value(0.4), rt::Value(0.05)});
    b.field("target", &PxTrail::target).field("delay", &PxTrail::delay);
    b.field("xEnabled", &PxTrail::xEnabled).field("yEnabled", &PxTrail::yEnabled);
    b.field("rotationsEnabled", &PxTrail::rotationsEnabled).field("scalesEnabled", &PxTrail::scalesEnabled);
    b.field("framesEnabled", &PxTrail::framesEnabled).field("_counter", &PxTrail::_counter);
    b.field("_trailLength", &PxTrail::_trailLength).field("_graphic", &PxTrail::_graphic);
    b.field("_transp", &PxTrail::_transp).field("_difference", &PxTrail::_difference);
    b.field("_recentAngles", &PxTrail::_recentAngles).field("_recentFrames", &PxTrail::_recentFrames);
    b.field("_recentPositions", &PxTrail::_recentPositions).field("_recentScales", &PxTrail::_recentScales);
    b.field("_recentAnimations", &PxTrail::_recentAnimations).field("_spriteOrigin", &PxTrail::_spriteOrigin);
    // std::vector<bool> hands out proxies instead of real bool references, so these two histories
    // are converted by hand, element by element on reading.
    for (auto [name, flips] :
         {std::pair{"_recentFlipX", &PxTrail::_recentFlipX}, {"_recentFlipY", &PxTrail::_recentFlipY}}) {
        b.rawField(
            name,
            [flips = flips](PxTrail& t) {
                auto list = rt::make<rt::Array>();
                for (bool flip : t.*flips) list->push(rt::Value(flip));
                return rt::Value(list);
            },
            [flips = flips](PxTrail& t, const rt::Value& v) { t.*flips = rt::fromValue<std::vector<bool>>(v); });
    }
    b.method("update", &PxTrail::update);
    b.method("destroy", &PxTrail::destroy);
    b.method("resetTrail", &PxTrail::resetTrail);
    b.method("changeGraphic", &PxTrail::changeGraphic);
    b.method("increaseLength", &PxTrail::increaseLength);
    b.method("changeValuesEnabled", &PxTrail::changeValuesEnabled, {rt::Value(true), rt::Value(true), rt::Value(true)});
    // Works on the script's own array in place, cutting it to the trail's length. Calls with fewer
    // than two arguments, or whose first is not a list, do nothing.
    b.rawMethod("cacheValue", [](PxTrail& t, rt::Args a) {
        if (a.size() >= 2)
            if (auto* list = a[0].array()) {
                list->items.insert(list->items.begin(), a[1]);
                if (list->items.size() > t.historyLength()) list->items.resize(t.historyLength());
            }
        return rt::Value();
    });
}

}  // namespace px
