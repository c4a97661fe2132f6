// PxTouchManager: the input manager of touch screens (PxG::touches). It keeps one PxTouch per
// touch point that is down or just lifted, keyed by the platform's identifier, reuses finished
// touches, and answers which touches started or ended in this step. It owns every touch and takes
// its stage listeners off in destroy.
//
// Its rule, kept whoever writes: every touch in `list` is the `_touchesCache` entry of its
// identifier and the cache holds no other; a touch is in `list` or in `_inactiveTouches`, never
// both, and in one manager at most; a touch on the stack is released.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/input/TouchEvent.h"
#include "px/input/IPxInputManager.h"
#include "px/input/PxStageListeners.h"
#include "px/input/touch/PxTouch.h"

namespace px {

class PxTouchManager : public rt::Object, public IPxInputManager {
    RT_CLASS(PxTouchManager)
public:
    PxTouchManager();

    // The platform's most simultaneous touch points (informational).
    static int32_t maxTouchPoints;
    // The most touches, live and kept for reuse together, that a script's add or recycle, or a
    // write of the collections by name, makes the manager hold: fingers on a screen are a
    // handful, and every touch lives as long as the manager. The platform's own touch points are
    // never refused.
    static constexpr size_t kMaxTouches = 256;

    // Live touches in the order they began.
    std::vector<rt::Ref<PxTouch>> list;
    // Finished touches for reuse, last in first out.
    std::vector<rt::Ref<PxTouch>> _inactiveTouches;
    std::unordered_map<int32_t, rt::Ref<PxTouch>> _touchesCache;

    PxTouch* getByID(int32_t touchPointID) const;
    PxTouch* getFirst() const { return list.empty() ? nullptr : list[0].get(); }
    // Empties the given array (or a new one) and fills it with this step's started touches.
    std::vector<rt::Ref<PxTouch>>& justStarted(std::vector<rt::Ref<PxTouch>>& touches) const;
    std::vector<rt::Ref<PxTouch>>& justReleased(std::vector<rt::Ref<PxTouch>>& touches) const;

    void update() override;
    // Drops every live touch to the inactive stack, without releases or swipes.
    void reset() override;
    void onFocus() override {}
    void onFocusLost() override { reset(); }
    void destroy() override;

    void handleTouchBegin(const app::TouchEvent& event);
    void handleTouchEnd(const app::TouchEvent& event);
    void handleTouchMove(const app::TouchEvent& event);
    PxTouch* add(const rt::Ref<PxTouch>& touch);
    // A touch at that stage position for the identifier: a reused one or a new one, already added.
    PxTouch* recycle(int32_t x, int32_t y, int32_t pointID, double pressure);
    // Why a script may not add this touch (or, with none, recycle one for the identifier), or
    // nothing when it may: a touch a manager holds already, a destroyed one, an identifier
    // that has a live touch, or no room left under kMaxTouches.
    std::optional<std::string> scriptAddRefusal(const PxTouch* touch, int32_t pointID) const;

    // Writes of the collections by name. Each replaces its collection, or raises a refusal naming
    // the field and changes nothing: for what is not an array of touches (a map from identifiers
    // to their touches for the cache), a touch the other collection or another manager holds, a
    // destroyed one, one there twice, two touches of one identifier in the list, or more than
    // kMaxTouches held where there were fewer. The cache is made from the list (a written cache
    // keeps the order of the touches listed already and appends the others); a touch written onto
    // the stack is released; one written out of both leaves the manager.
    void writeList(const rt::Value& touches);
    void writeInactiveTouches(const rt::Value& touches);
    void writeTouchesCache(const rt::Value& touchesByID);

private:
    friend class PxTouch;
    using Held = PxTouch::Held;
    // A touch given for a write, with how a refusal names it ("the touch at 2").
    struct Written {
        rt::Ref<PxTouch> touch;
        std::string name;
    };

    std::vector<rt::Ref<PxTouch>>& collect(std::vector<rt::Ref<PxTouch>>& touches, int32_t state) const;
    void hold(PxTouch& touch, Held where);
    static void letGo(PxTouch& touch);
    // A live touch's identifier becomes `id`: its entry moves, refused when another live touch
    // has the identifier.
    void refile(PxTouch& touch, int32_t id, const char* call);
    // Refused unless a collection of `count` touches in place of the one at `where` fits the bound.
    void checkRoom(size_t count, Held where, const char* field) const;
    void replace(std::vector<Written> touches, Held where, const char* field);
    std::vector<Written> touchesOf(const rt::Value& array, Held where, const char* field) const;

    PxStageListeners listeners_;
};

}  // namespace px
