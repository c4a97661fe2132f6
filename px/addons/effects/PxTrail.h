// A row of fading afterimages behind a target sprite: every `delay` updates the target's pose is
// recorded newest first, and trail sprite i shows the pose of i recordings ago. The trail owns its
// sprites, histories and pooled points; it shares the target, its animations and the graphic.
#pragma once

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
    // Puts value first and cuts the list to the trail's length.
    template <class T>
    void cacheValue(std::vector<T>& list, T value) {
        list.insert(list.begin(), std::move(value));
        if (list.size() > size_t(std::max(0, _trailLength))) list.resize(size_t(std::max(0, _trailLength)));
    }

private:
    // Empties the seven histories; the points are dropped, not put back.
    void clearHistories();
    // Reuses the oldest point once the history is full, else takes one from the pool.
    void recordPoint(std::vector<rt::Ref<PxPoint>>& list, double x, double y);
};

}  // namespace px
