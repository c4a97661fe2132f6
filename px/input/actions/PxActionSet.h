// PxActionSet: a named group of digital and analog actions, updated as one and switched off as
// one (`active`). It can attach a Steam controller to its actions, be built from the JSON record
// of one set (action names only) and written as JSON. The set owns its actions. The game's
// controls are an action set of their own kind, which overrides update.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "px/input/actions/PxActionAnalog.h"
#include "px/input/actions/PxActionDigital.h"
#include "px/util/IPxDestroyable.h"
#include "runtime/ClassInfo.h"
#include "runtime/Object.h"
#include "runtime/Value.h"

namespace px {

class PxActionSet : public rt::Object, public IPxDestroyable {
    RT_CLASS(PxActionSet)
public:
    explicit PxActionSet(std::optional<std::string> name = std::nullopt,
                         std::vector<rt::Ref<PxActionDigital>> digitalActions = {},
                         std::vector<rt::Ref<PxActionAnalog>> analogActions = {});

    std::optional<std::string> name;
    std::vector<rt::Ref<PxActionDigital>> digitalActions;
    std::vector<rt::Ref<PxActionAnalog>> analogActions;
    // While false, update does nothing.
    bool active = true;

    // Appends the action to the list of its type; false when held already or of no known class.
    bool add(PxAction* action);
    // Takes the action out; with `destroy`, destroys it (and its inputs) when it was held.
    bool remove(PxAction* action, bool destroy = true);
    // When active: every digital action, then every analog action, in list order.
    virtual void update();
    void destroy() override;

    // Gives every action with a Steam handle an input of that controller, or takes it out again.
    void attachSteamController(int32_t handle, bool attach = true);

    // A set from the record {"name", "digitalActions": [names], "analogActions": [names]}; null
    // when the record has no name. A malformed record (not an object, or an action list that is
    // not a list) is skipped with a trace line and gives null.
    static rt::Ref<PxActionSet> fromJson(const rt::Value& record, const PxActionDigital::Callback& digitalCallback = {},
                                         const PxActionAnalog::Callback& analogCallback = {});
    // The set as JSON (tab-indented): name, the action records of both lists, active.
    std::string toJson() const;

private:
    template <class A>
    void attachSteamControllerSub(int32_t handle, bool attach, std::vector<rt::Ref<A>>& actions);
};

}  // namespace px
