// Rating: one grade a hit can earn (sick, good, bad, shit): its name and pop-up picture, the play
// state's counter it raises, the largest timing error that earns it, its accuracy weight, its
// score and whether it shows a note splash.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "runtime/ClassInfo.h"

namespace game {

class Rating : public rt::Object {
    RT_CLASS(Rating)
public:
    std::string name;
    std::string image;
    std::string counter;  // the play state's field counting this grade ("sicks")
    std::optional<double> hitWindow;
    double ratingMod = 1;
    int32_t score = 350;
    bool noteSplash = true;

    // The window is the setting named name + "Window" (0 when there is none).
    explicit Rating(const std::string& name);

    // Adds count to the running play state's counter field (nothing when no play state runs or
    // the counter names no number there).
    void increase(int32_t count = 1);
};

}  // namespace game
