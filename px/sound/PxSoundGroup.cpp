// PxSoundGroup: membership goes through the sound's group setter, so a sound is in one group at a
// time and its channel volume follows at once.
#include "px/sound/PxSoundGroup.h"

#include <algorithm>

#include "px/sound/PxSound.h"
#include "runtime/Bind.h"

namespace px {

PxSoundGroup::PxSoundGroup(double volume) {
    // The member list is still empty here, so this only stores the factor.
    set_volume(volume);
}

// A weak reference to a freed sound yields null; those entries are removed and the rest keep their
// order.
void PxSoundGroup::prune() {
    std::erase_if(sounds_, [](const rt::WeakRef<PxSound>& s) { return !s.get(); });
}

// Returns a separate list of plain pointers that own nothing, so callers that act on a sound take
// a reference first. Being const, it skips freed entries and leaves them for prune().
std::vector<PxSound*> PxSoundGroup::get_sounds() const {
    std::vector<PxSound*> out;
    out.reserve(sounds_.size());
    for (auto& s : sounds_) {
        if (PxSound* p = s.get()) out.push_back(p);
    }
    return out;
}

double PxSoundGroup::set_volume(double v) {
    volume_ = v;
    // Walks the copy, so a change of membership during the loop can't invalidate the iteration.
    for (PxSound* s : get_sounds()) {
        rt::Ref<PxSound> keep(s);
        s->updateTransform();
    }
    return v;
}

bool PxSoundGroup::contains(const PxSound* sound) const {
    return sound && std::any_of(sounds_.begin(), sounds_.end(), [sound](auto& s) { return s.get() == sound; });
}

bool PxSoundGroup::add(PxSound* sound) {
    if (!sound || contains(sound)) return false;
    rt::Ref<PxSoundGroup> keep(this);
    // Listed first, then the setter takes the sound out of its old group and finds it already
    // present here. This also covers a sound that names this group but is missing from its list.
    _append(sound);
    sound->set_group(this);
    return true;
}

bool PxSoundGroup::remove(PxSound* sound) {
    if (!contains(sound)) return false;
    // The setter calls back into _erase() and drops the group's volume factor. A sound listed here
    // but naming another group only loses its entry and keeps that group.
    if (sound->get_group() == this) {
        sound->set_group(nullptr);
    } else {
        _erase(sound);
    }
    return true;
}

// Members without a channel are unaffected, as PxSound::pause() ignores them.
void PxSoundGroup::pause() {
    for (PxSound* s : get_sounds()) {
        rt::Ref<PxSound> keep(s);
        s->pause();
    }
}

// Resumes every paused member, including one that was paused on its own before the group was.
void PxSoundGroup::resume() {
    for (PxSound* s : get_sounds()) {
        rt::Ref<PxSound> keep(s);
        s->resume();
    }
}

void PxSoundGroup::_append(PxSound* sound) {
    // Freed entries are cleared on each addition, so they don't pile up in a long-lived group.
    prune();
    if (!contains(sound)) sounds_.emplace_back(sound);
}

void PxSoundGroup::_erase(PxSound* sound) {
    std::erase_if(sounds_, [sound](const rt::WeakRef<PxSound>& s) { return !s.get() || s.get() == sound; });
}

RT_REGISTER_CLASS(PxSoundGroup, "px.sound.PxSoundGroup", rt::Object) {
    b.rawConstructor([](rt::Args a) -> rt::Ref<rt::Object> {
        return rt::make<PxSoundGroup>(a.size() > 0 && !a[0].isNull() ? a[0].asFloat() : 1.0);
    });
    b.emptyConstructor([] { return rt::Ref<rt::Object>(rt::make<PxSoundGroup>()); });
    // Builds a new array on each read; changing it from a script does not change the membership,
    // which goes through add and remove.
    b.rawField("sounds", [](PxSoundGroup& g) {
        auto arr = rt::make<rt::Array>();
        for (PxSound* s : g.get_sounds()) arr->push(rt::Value(rt::Ref<PxSound>(s)));
        return rt::Value(arr);
    });
    b.property("volume", &PxSoundGroup::get_volume, &PxSoundGroup::set_volume);
    b.rawMethod("add",
                [](PxSoundGroup& g, rt::Args a) { return rt::Value(g.add(a.empty() ? nullptr : a[0].as<PxSound>())); });
    b.rawMethod("remove", [](PxSoundGroup& g, rt::Args a) {
        return rt::Value(g.remove(a.empty() ? nullptr : a[0].as<PxSound>()));
    });
    b.method("pause", &PxSoundGroup::pause);
    b.method("resume", &PxSoundGroup::resume);
    b.method("set_volume", &PxSoundGroup::set_volume);
    b.method("get_sounds", &PxSoundGroup::get_sounds);
}

}  // namespace px
