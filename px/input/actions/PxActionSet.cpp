// PxActionSet: the lists, the update, Steam attachment and the JSON record.
#include "px/input/actions/PxActionSet.h"

#include <algorithm>

#include "px/input/actions/PxActionInputAnalogSteam.h"
#include "px/input/actions/PxActionInputDigitalSteam.h"
#include "px/util/PxDestroyUtil.h"
#include "runtime/Bind.h"
#include "runtime/Containers.h"
#include "runtime/Json.h"
#include "runtime/Trace.h"

namespace px {

namespace {

// Keeps digital and analog actions in two typed lists, with templates doing the same work on
// either. An action's class decides which list add uses, while remove goes by its type field, so
// the two must agree for an action to be found again. The lists are walked by index with a
// reference held on the current action wherever a call may change them. Reading a set from JSON
// creates fresh actions from names and gives all those of one kind the same callback.
template <class A>
bool holds(const std::vector<rt::Ref<A>>& list, const PxAction* action) {
    return std::any_of(list.begin(), list.end(), [action](const auto& a) { return a.get() == action; });
}

// Erasing may drop the last reference to the action, so a caller that uses it afterwards must hold
// one of its own.
template <class A>
bool takeOut(std::vector<rt::Ref<A>>& list, const PxAction* action) {
    auto it = std::find_if(list.begin(), list.end(), [action](const auto& a) { return a.get() == action; });
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

// The names of a record's action list; false when the list is present but not a list.
bool readNames(const rt::Record& record, const char* key, std::vector<std::string>& names) {
    const rt::Value* list = record.find(key);
    // A missing or null list counts as an empty one; only a value of another kind makes the record
    // malformed.
    if (!list || list->isNull()) return true;
    rt::Array* items = list->array();
    if (!items) return false;
    // A null item becomes an empty name instead of being dropped, so ["a", null, "b"] still yields
    // three actions.
    for (const rt::Value& item : items->items) names.push_back(item.isNull() ? "" : item.toString());
    return true;
}

rt::Value actionRecord(const PxAction& action) {
    auto r = rt::make<rt::Record>();
    r->set("steamHandle", rt::Value(action.steamHandle));
    r->set("name", rt::Value(action.name));
    r->set("type", rt::Value(static_cast<int32_t>(action.type)));
    return rt::Value(r);
}

template <class A>
rt::Value actionRecords(const std::vector<rt::Ref<A>>& actions) {
    auto list = rt::make<rt::Array>();
    for (const auto& a : actions) list->push(actionRecord(*a));
    return rt::Value(list);
}

}  // namespace

PxActionSet::PxActionSet(std::optional<std::string> name, std::vector<rt::Ref<PxActionDigital>> digitalActions,
                         std::vector<rt::Ref<PxActionAnalog>> analogActions)
    : name(std::move(name)), digitalActions(std::move(digitalActions)), analogActions(std::move(analogActions)) {}

bool PxActionSet::add(PxAction* action) {
    // Casting null gives null, so a null action fails both casts and ends in the final false.
    if (auto* digital = dynamic_cast<PxActionDigital*>(action)) {
        if (holds(digitalActions, action)) return false;
        digitalActions.emplace_back(digital);
        return true;
    }
    if (auto* analog = dynamic_cast<PxActionAnalog*>(action)) {
        if (holds(analogActions, action)) return false;
        analogActions.emplace_back(analog);
        return true;
    }
    return false;
}

bool PxActionSet::remove(PxAction* action, bool destroy) {
    if (!action) return false;
    // The set may own the last reference; without this one, the destroy call below could reach an
    // action that is already gone.
    rt::Ref<PxAction> keep(action);
    bool removed =
        action->type == PxInputType::DIGITAL ? takeOut(digitalActions, action) : takeOut(analogActions, action);
    // An action this set does not hold is left intact, as it may belong to another set.
    if (removed && destroy) action->destroy();
    return removed;
}

void PxActionSet::update() {
    if (!active) return;
    // Index loops: an action's callback may add to the set.
    for (size_t i = 0; i < digitalActions.size(); ++i) rt::Ref<PxActionDigital>(digitalActions[i])->update();
    // The temporary reference keeps the action alive through its own update, even if a callback
    // removes it from the set. The active flag is read only on entry, so a callback that clears it
    // does not stop the current pass.
    for (size_t i = 0; i < analogActions.size(); ++i) rt::Ref<PxActionAnalog>(analogActions[i])->update();
}

void PxActionSet::destroy() {
    PxDestroyUtil::destroyArray(digitalActions);
    PxDestroyUtil::destroyArray(analogActions);
}

void PxActionSet::attachSteamController(int32_t handle, bool attach) {
    attachSteamControllerSub(handle, attach, digitalActions);
    attachSteamControllerSub(handle, attach, analogActions);
}

template <class A>
void PxActionSet::attachSteamControllerSub(int32_t handle, bool attach, std::vector<rt::Ref<A>>& actions) {
    for (size_t i = 0; i < actions.size(); ++i) {
        rt::Ref<A> action = actions[i];
        // A handle of -1 marks an action without a Steam counterpart, which gets no input and
        // loses none.
        if (action->steamHandle == -1) continue;
        rt::Ref<PxActionInput> found;
        for (const auto& input : action->inputs) {
            // Only the device kind and the controller count, not the trigger. An input for this
            // controller that was added by hand therefore prevents a second one on attach and can
            // be the one taken out on detach.
            if (input->device == PxInputDevice::STEAM_CONTROLLER && input->deviceID == handle) found = input;
        }
        if (attach && !found) {
            // Has to be decided at compile time, because the two action classes take different
            // kinds of input and the other branch need not compile for this A.
            if constexpr (std::is_same_v<A, PxActionDigital>) {
                action->add(rt::make<PxActionInputDigitalSteam>(action->steamHandle, InputState::JUST_PRESSED, handle));
            } else {
                action->add(rt::make<PxActionInputAnalogSteam>(action->steamHandle, PxAnalogState::MOVED,
                                                               PxAnalogAxis::EITHER, handle));
            }
        } else if (!attach && found) {
            action->remove(found.get());
        }
    }
}

rt::Ref<PxActionSet> PxActionSet::fromJson(const rt::Value& record, const PxActionDigital::Callback& digitalCallback,
                                           const PxActionAnalog::Callback& analogCallback) {
    // A null record, like a nameless one further down, is refused without a trace line; only
    // malformed records are reported.
    if (record.isNull()) return nullptr;
    rt::Record* fields = record.record();
    if (!fields) {
        RT_TRACE("Action sets: a set record is not an object; skipped");
        return nullptr;
    }
    std::vector<std::string> digitalNames, analogNames;
    // Both lists are checked before the name, so a bad list is reported even in a record without a
    // name. Names are gathered first so that no action is made for a record that is refused.
    if (!readNames(*fields, "digitalActions", digitalNames) || !readNames(*fields, "analogActions", analogNames)) {
        RT_TRACE("Action sets: a set record's action list is not a list; skipped");
        return nullptr;
    }
    const rt::Value* setName = fields->find("name");
    if (!setName || setName->isNull()) return nullptr;
    std::vector<rt::Ref<PxActionDigital>> digital;
    std::vector<rt::Ref<PxActionAnalog>> analog;
    for (const std::string& n : digitalNames) digital.push_back(rt::make<PxActionDigital>(n, digitalCallback));
    for (const std::string& n : analogNames) analog.push_back(rt::make<PxActionAnalog>(n, analogCallback));
    return rt::make<PxActionSet>(setName->toString(), std::move(digital), std::move(analog));
}

// Writes each action as a record with its handle, name and numeric type, whereas fromJson expects
// plain names. The form that fromJson reads comes from PxActionManager::exportToJson.
std::string PxActionSet::toJson() const {
    auto r = rt::make<rt::Record>();
    r->set("name", name ? rt::Value(*name) : rt::Value());
    r->set("digitalActions", actionRecords(digitalActions));
    r->set("analogActions", actionRecords(analogActions));
    r->set("active", rt::Value(active));
    return rt::Json::stringify(rt::Value(r), "\t");
}

RT_REGISTER_CLASS(PxActionSet, "px.input.actions.PxActionSet", rt::Object) {
    using S = PxActionSet;
    b.field("name", &S::name);
    b.field("digitalActions", &S::digitalActions);
    b.field("analogActions", &S::analogActions);
    b.field("active", &S::active);
    b.method("add", &S::add);
    b.method("remove", &S::remove, {rt::Value(true)});
    // As update is virtual, calling it through this binding runs the override of a derived set.
    b.method("update", &S::update);
    b.method("destroy", &S::destroy);
    b.method("attachSteamController", &S::attachSteamController, {rt::Value(true)});
    b.method("toJson", &S::toJson);
    // Arguments may be left out from the end: without callbacks the actions get empty ones, and
    // without a record the result is null.
    b.rawStaticMethod("fromJson", [](rt::Args a) {
        rt::Value record = a.size() > 0 ? a[0] : rt::Value();
        auto digital = a.size() > 1 ? rt::fromValue<PxActionDigital::Callback>(a[1]) : PxActionDigital::Callback();
        auto analog = a.size() > 2 ? rt::fromValue<PxActionAnalog::Callback>(a[2]) : PxActionAnalog::Callback();
        return rt::Value(S::fromJson(record, digital, analog));
    });
    b.constructor<std::optional<std::string>, std::vector<rt::Ref<PxActionDigital>>,
                  std::vector<rt::Ref<PxActionAnalog>>>({rt::Value(), rt::Value(), rt::Value()});
}

}  // namespace px
