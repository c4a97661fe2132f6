// TypeSound: the typing text's built-in click, a sound that loads the clip compiled into the
// program when it is made. A missing or broken clip leaves it empty (it plays nothing).
#pragma once

#include <string>

#include "platform/media/Sound.h"

namespace px {

class TypeSound : public media::Sound {
    RT_CLASS(TypeSound)
public:
    static const std::string resourceName;
    TypeSound();
};

}  // namespace px
