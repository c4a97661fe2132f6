// A row of fading afterimages behind a target sprite: every `delay` updates the target's pose is
// recorded newest first, and trail sprite i shows the pose of i recordings ago. The trail owns its
// sprites, histories and pooled points; it shares the target, its animations and the graphic.
#pragma once

#include <algorithm>
#include <vector>

#include "px/animation/PxAnimation.h"
#include "px/group/PxSpriteGroup.h"
#include "runtime/Value.h"

namespace px {

class PxTrail : public PxTypedSpriteGroup<PxSprite> {
    RT_CLASS(PxTrail)
public:
    explicit PxTrail(rt::Ref<PxSprite> target, const rt::Value& graphic = {}, int32_t length = 10, int32_t delay = 3,
                     double alpha = 0.4, double diff = 0.05);

    rt::Ref<PxSprite> target;
    int32_t delay = 3;
    // Stored for scripts; positions are always recorded and applied.
    bool xEnabled = true;
    bool yEnabled = true;
    bool rotationsEnabled = true;
    bool scalesEnabled = true;
    bool framesEnabled = true;

    int32_t _counter = 0;
    int32_t _trailLength = 0;
    rt::Value _graphic;
    double _transp = 1.0;
    double _difference = 0.05;
    std::vector<rt::Ref<PxPoint>> _recentPositions;
    std::vector<double> _recentAngles;
    std::vector<rt::Ref<PxPoint>> _recentScales;
    std::vector<int32_t> _recentFrames;
    std::vector<bool> _recentFlipX;
    std::vector<bool> _recentFlipY;
    std::vector<rt::Ref<PxAnimation>> _recentAnimations;
    rt::Ref<PxPoint> _spriteOrigin;

    void update(double elapsed) override;
    void destroy() override;
    void resetTrail();
    void changeGraphic(const rt::Value& graphic);
    void increaseLength(int32_t amount);
    void changeValuesEnabled(bool angle, bool x = true, bool y = true, bool scale = true);
    // Trails are a handful of sprites; a length from a script counts up to this many, so neither
    // the sprites nor the histories can take unbounded memory or work.
    static constexpr int32_t kMaxLength = 1024;
    // The length the histories keep: _trailLength within 0 and kMaxLength.
    size_t historyLength() const { return size_t(std::clamp(_trailLength, 0, kMaxLength)); }
    // Puts value first and cuts the list to the trail's length.
    template <class T>
    void cacheValue(std::vector<T>& list, T value) {
        list.insert(list.begin(), std::move(value));
        if (list.size() > historyLength()) list.resize(historyLength());
    }

private:
    // Empties the seven histories; the points are dropped, not put back.
    void clearHistories();
    // Reuses the oldest point once the history is full, else takes one from the pool.
    void recordPoint(std::vector<rt::Ref<PxPoint>>& list, double x, double y);
};

}  // namespace px
