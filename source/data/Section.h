// Section: the fields of one chart section, for scripts that make one by name (the game itself
// keeps sections as records of the chart).
#pragma once

#include <cstdint>

#include "runtime/ClassInfo.h"
#include "runtime/Containers.h"

namespace game {

class Section : public rt::Object {
    RT_CLASS(Section)
public:
    static int32_t COPYCAT;

    rt::Ref<rt::Array> sectionNotes = rt::make<rt::Array>();
    double sectionBeats = 4;
    bool gfSection = false;
    int32_t typeOfSection = 0;
    bool mustHitSection = true;

    // Logs "test created section: " and the beat count.
    explicit Section(double sectionBeats = 4);
};

}  // namespace game
