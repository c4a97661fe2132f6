// PxSoundGroup: sounds that share a volume factor. A sound holds its group; the group holds its
// sounds weakly (a sound that is dropped leaves the group by itself).
#pragma once

#include <vector>

#include "runtime/ClassInfo.h"
#include "runtime/Object.h"

namespace px {

class PxSound;

class PxSoundGroup : public rt::Object {
    RT_CLASS(PxSoundGroup)
public:
    explicit PxSoundGroup(double volume = 1);

    // Members in the order added (sounds that were freed are skipped).
    std::vector<PxSound*> get_sounds() const;
    double get_volume() const { return volume_; }
    // Not clamped: a factor of 2 doubles every member's channel volume. Applies at once.
    double set_volume(double v);

    // False when the sound is already a member; otherwise it joins (leaving any other group).
    bool add(PxSound* sound);
    // False when the sound is not a member.
    bool remove(PxSound* sound);
    void pause();
    void resume();

    // Membership as the sound's group setter keeps it (no callback into the sound).
    bool contains(const PxSound* sound) const;
    void _append(PxSound* sound);
    void _erase(PxSound* sound);

private:
    // Members that are gone are dropped here; the list stays in insertion order.
    void prune();
    mutable std::vector<rt::WeakRef<PxSound>> sounds_;
    double volume_ = 1;
};

}  // namespace px
