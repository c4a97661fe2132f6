// PxAction: a named, device-independent question about the player's input ("accept",
// "note_left-press") answered by any number of action inputs. It evaluates its inputs at most once
// per game step and answers every further question in that step from the result, so code may ask
// freely. The action owns its inputs. Base of PxActionDigital and PxActionAnalog.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "px/input/actions/PxActionInput.h"
#include "px/input/actions/PxInputType.h"
#include "px/util/IPxDestroyable.h"
#include "runtime/ClassInfo.h"
#include "runtime/Object.h"

namespace px {

class PxAction : public rt::Object, public IPxDestroyable {
    RT_CLASS(PxAction)
public:
    PxAction(PxInputType type, std::string name);

    PxInputType type;
    std::string name;
    // The action's handle in a Steam controller configuration; -1 for none.
    int32_t steamHandle = -1;
    // The answer of the latest check.
    bool triggered = false;
    // In the order added; never holds the same object twice through addGenericInput.
    std::vector<rt::Ref<PxActionInput>> inputs;
    // Values analog inputs hand over while the action evaluates them; absent until one does.
    std::optional<double> _x;
    std::optional<double> _y;
    // The step whose answer `_checked` holds.
    int32_t _timestamp = 0;
    bool _checked = false;
    bool steamOriginsChanged = false;

    virtual std::string toString() const;
    // Whether at least one input answers true in this step; evaluated once per step.
    virtual bool check();
    virtual void update();
    // Destroys the inputs; from the next step on the action answers false.
    void destroy() override;

    // Appends the input unless that very object is held already; null is ignored.
    PxAction* addGenericInput(const rt::Ref<PxActionInput>& input);
    bool checkExists(const PxActionInput* input) const;
    // Same name and same Steam handle; type and inputs are not compared.
    bool match(const PxAction* other) const;
    // Takes the input's first occurrence out; with `destroy`, destroys it even when not held here.
    void remove(PxActionInput* input, bool destroy = false);
    void removeAll(bool destroy = true);
    int32_t getFirstSteamOrigin() const { return 0; }

    // The engine's step counter the answers are cached by (0 before the game has stepped).
    static int32_t currentStep();
};

}  // namespace px
