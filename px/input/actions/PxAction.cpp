// PxAction: the once-per-step evaluation of the inputs and the input list.
#include "px/input/actions/PxAction.h"

#include <algorithm>

#include "px/PxG.h"
#include "px/PxGame.h"
#include "px/util/PxDestroyUtil.h"
#include "runtime/Bind.h"

namespace px {

// Answers whether any input triggers, working it out at the first check of a step and repeating
// the stored answer afterwards. The game's step counter is the cache key, so an input added or
// removed after that check counts only from the next step. Each input receives the action in its
// own check, which is how analog values can reach _x and _y.
PxAction::PxAction(PxInputType type, std::string name) : type(type), name(std::move(name)) {}

// Before the first step this is 0, equal to the initial _timestamp, so a check made then answers
// false without consulting the inputs.
int32_t PxAction::currentStep() {
    return PxG::game ? PxG::game->stepCount : 0;
}

std::string PxAction::toString() const {
    return "PxAction(" + px::toString(type) + ") name:" + name;
}

bool PxAction::check() {
    int32_t step = currentStep();
    if (step != _timestamp) {
        // Stamped before the inputs run, so an input that asks this same action again gets the
        // stored answer and does not start a second evaluation.
        _timestamp = step;
        _checked = false;
        _x.reset();
        _y.reset();
        // Last to first, so the latest input that triggers decides the analog values; every
        // input is updated, also after one has answered true.
        for (size_t i = inputs.size(); i-- > 0;) {
            // An input's update or check may shorten the list, so the index is tested again before
            // use.
            if (i >= inputs.size()) continue;
            // Holds the input for this pass, even if its own code takes it out of the list.
            rt::Ref<PxActionInput> input = inputs[i];
            if (input->destroyed) {
                // Destroyed inputs are dropped here. Walking backwards, the erase shifts only
                // entries already visited, so none is skipped.
                inputs.erase(inputs.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            input->update();
            if (input->check(this)) _checked = true;
        }
    }
    triggered = _checked;
    return _checked;
}

void PxAction::update() {
    check();
}

void PxAction::destroy() {
    PxDestroyUtil::destroyArray(inputs);
}

PxAction* PxAction::addGenericInput(const rt::Ref<PxActionInput>& input) {
    if (input && !checkExists(input.get())) inputs.push_back(input);
    return this;
}

bool PxAction::checkExists(const PxActionInput* input) const {
    return std::any_of(inputs.begin(), inputs.end(), [input](const auto& i) { return i.get() == input; });
}

bool PxAction::match(const PxAction* other) const {
    return other && name == other->name && steamHandle == other->steamHandle;
}

void PxAction::remove(PxActionInput* input, bool destroy) {
    if (!input) return;
    // The list may hold the last reference; without this one, the erase could end the input before
    // destroy is called on it.
    rt::Ref<PxActionInput> keep(input);
    auto it = std::find_if(inputs.begin(), inputs.end(), [input](const auto& i) { return i.get() == input; });
    if (it != inputs.end()) inputs.erase(it);
    if (destroy) input->destroy();
}

void PxAction::removeAll(bool destroy) {
    for (size_t i = inputs.size(); i-- > 0;) {
        // Destroying one input may cause others to be removed, so the index can lie past the end
        // by now.
        if (i >= inputs.size()) continue;
        remove(inputs[i].get(), destroy);
    }
    inputs.clear();
}

RT_REGISTER_CLASS(PxAction, "px.input.actions.PxAction", rt::Object) {
    using A = PxAction;
    b.field("type", &A::type);
    b.field("name", &A::name);
    b.field("steamHandle", &A::steamHandle);
    b.field("triggered", &A::triggered);
    b.field("inputs", &A::inputs);
    b.field("_x", &A::_x);
    b.field("_y", &A::_y);
    b.field("_timestamp", &A::_timestamp);
    b.field("_checked", &A::_checked);
    b.field("steamOriginsChanged", &A::steamOriginsChanged);
    b.method("toString", &A::toString);
    b.method("check", &A::check);
    b.method("update", &A::update);
    b.method("destroy", &A::destroy);
    b.rawMethod("addGenericInput", [](A& a, rt::Args args) {
        // A missing argument becomes null, which addGenericInput ignores; the action is returned
        // either way so calls can be chained.
        a.addGenericInput(args.size() > 0 ? rt::fromValue<rt::Ref<PxActionInput>>(args[0]) : nullptr);
        return rt::Value(&a);
    });
    b.method("checkExists", &A::checkExists);
    b.method("match", &A::match);
    b.method("remove", &A::remove, {rt::Value(false)});
    b.method("removeAll", &A::removeAll, {rt::Value(true)});
    b.method("getFirstSteamOrigin", &A::getFirstSteamOrigin);
    b.rawMethod("getSteamOrigins", [](A&, rt::Args args) { return args.size() > 0 ? args[0] : rt::Value(); });
}

}  // namespace px
