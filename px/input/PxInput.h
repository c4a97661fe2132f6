// PxInput: the state machine of one digital input (a key, a mouse button, a touch). Its owner
// calls press and release as the platform reports edges and update once per step; the just-states
// last for the one step whose update follows their event. The owner holds it; `ID` is the owner's.
#pragma once

#include <cstdint>

#include "px/input/IPxInput.h"
#include "runtime/ClassInfo.h"
#include "runtime/Object.h"
#include "runtime/Value.h"

namespace px {

// The four states of a button input.
namespace InputState {
inline constexpr int32_t JUST_RELEASED = -1;
inline constexpr int32_t RELEASED = 0;
inline constexpr int32_t PRESSED = 1;
inline constexpr int32_t JUST_PRESSED = 2;
}  // namespace InputState

class PxInput;

// The object an input's ID names (a touch, filed under it by its manager): told before a write of
// the ID by name, so it can keep what it files in step, or refuse the write by throwing.
class IPxInputOwner {
public:
    virtual void inputIDChanging(const PxInput& input, const rt::Value& id) = 0;

protected:
    ~IPxInputOwner() = default;
};

class PxInput : public rt::Object, public IPxInput {
    RT_CLASS(PxInput)
public:
    explicit PxInput(rt::Value ID = rt::Value()) : ID(std::move(ID)) {}

    // The owner's identity of the input (a key code, a button or touch identifier); never read here.
    rt::Value ID;
    // Told of writes of ID by name when it is an IPxInputOwner; not held (the owner holds the input).
    rt::WeakRef<rt::Object> idOwner;
    int32_t current = InputState::RELEASED;
    // `current` before the latest press or release, or after the latest update.
    int32_t last = InputState::RELEASED;

    void press();
    // "release" by name: the plain name would hide the reference count's own release().
    void release_();
    // Ages the just-states: a just-state seen by two updates in a row settles.
    virtual void update();
    void reset();
    // True in the state as the getters define it; false for any other number.
    bool hasState(int32_t state) const;

    bool get_justReleased() const override { return current == InputState::JUST_RELEASED; }
    bool get_released() const override { return current == InputState::RELEASED || get_justReleased(); }
    bool get_pressed() const override { return current == InputState::PRESSED || get_justPressed(); }
    bool get_justPressed() const override { return current == InputState::JUST_PRESSED; }

    // `ID` as an integer, an absent value counting as 0.
    int32_t idAsInt() const { return ID.isNull() ? 0 : ID.asInt(); }
};

}  // namespace px
