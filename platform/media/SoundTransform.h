// Volume and pan handed to a sound channel. Volume may exceed 1 (up to AudioSystem::kMaxGain);
// pan runs from -1 (left) to 1 (right).
#pragma once

#include "runtime/ClassInfo.h"
#include "runtime/Object.h"

namespace media {

class SoundTransform : public rt::Object {
    RT_CLASS(SoundTransform)
public:
    explicit SoundTransform(double volume = 1, double pan = 0) : volume(volume), pan(pan) {}
    double volume;
    double pan;
};

}  // namespace media
