// Settings read by the classes that come before the settings store.
#include "source/SettingsAccess.h"

namespace game {

namespace {

// Builds a new map on each call, so changes made to one set of settings never reach the defaults.
rt::Ref<rt::Map> defaults() {
    auto m = rt::make<rt::Map>();
    m->set(rt::Value("scrollspeed"), rt::Value(1.0));
    m->set(rt::Value("scrolltype"), rt::Value("multiplicative"));
    m->set(rt::Value("songspeed"), rt::Value(1.0));
    m->set(rt::Value("healthgain"), rt::Value(1.0));
    m->set(rt::Value("healthloss"), rt::Value(1.0));
    m->set(rt::Value("instakill"), rt::Value(false));
    m->set(rt::Value("practice"), rt::Value(false));
    m->set(rt::Value("botplay"), rt::Value(false));
    m->set(rt::Value("opponentplay"), rt::Value(false));
    return m;
}

}  // namespace

// Built on first use. The caller gets the stored reference itself, so assigning to it replaces the
// map for everyone who asks later.
rt::Ref<rt::Map>& SettingsAccess::gameplaySettings() {
    static rt::Ref<rt::Map> settings = defaults();
    return settings;
}

void SettingsAccess::resetGameplaySettings() {
    // Swaps the map instead of refilling it: whoever kept the former one still sees its old
    // values.
    gameplaySettings() = defaults();
}

}  // namespace game
