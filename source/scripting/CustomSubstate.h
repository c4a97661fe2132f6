// CustomSubstate: an empty overlay a script opens over the play state and fills from its hooks.
// It has no content of its own: each step of its life goes to every running script as a hook
// carrying its name ("onCustomSubstateCreate", "...Update", "...Destroy" and the "Post" ones). It
// draws to the camera added last when it was made. `instance` is the open one, for expression
// scripts to add objects to; it is cleared when that sub-state is destroyed.
#pragma once

#include <string>

#include "source/menus/MusicBeatSubstate.h"

namespace game {

class CustomSubstate : public MusicBeatSubstate {
    RT_CLASS(CustomSubstate)
public:
    // The name of the custom sub-state made last; every hook passes it first.
    static std::string name;
    static rt::WeakRef<CustomSubstate> instance;

    explicit CustomSubstate(const std::string& name);

    void create() override;
    void update(double elapsed) override;
    void destroy() override;
};

}  // namespace game
