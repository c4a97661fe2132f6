// Settings by name: the settings store's fields first, a record of the rest.
#include "source/data/SettingsAccess.h"

#include "source/data/ClientPrefs.h"

namespace game {

namespace {

rt::Ref<rt::Record> defaultSettings() {
    auto r = rt::make<rt::Record>();
    r->set("safeFrames", rt::Value(10.0));
    r->set("sickWindow", rt::Value(45));
    r->set("goodWindow", rt::Value(90));
    r->set("badWindow", rt::Value(135));
    r->set("noteOffset", rt::Value(0));
    r->set("ratingOffset", rt::Value(0));
    r->set("downScroll", rt::Value(false));
    r->set("middleScroll", rt::Value(false));
    r->set("noteSplashes", rt::Value(true));
    r->set("globalAntialiasing", rt::Value(true));
    // Hue (degrees), saturation and brightness (percent) shift of each lane's notes.
    auto hsv = rt::make<rt::Array>();
    for (int lane = 0; lane < 4; ++lane) {
        auto entry = rt::make<rt::Array>();
        for (int i = 0; i < 3; ++i) entry->push(rt::Value(0));
        hsv->push(rt::Value(entry));
    }
    r->set("arrowHSV", rt::Value(hsv));
    return r;
}

rt::Ref<rt::Record>& settings() {
    static rt::Ref<rt::Record> values = defaultSettings();
    return values;
}

}  // namespace

// The settings store owns every setting it has a field for; the record here only keeps names it
// does not know yet.
rt::Value SettingsAccess::setting(const std::string& name) {
    rt::Value stored = ClientPrefs::getField(name);
    if (!stored.isNull()) return stored;
    rt::Value* v = settings()->find(name);
    return v ? *v : rt::Value();
}

void SettingsAccess::setSetting(const std::string& name, const rt::Value& value) {
    if (ClientPrefs::setField(name, value)) return;
    settings()->set(name, value);
}

void SettingsAccess::resetSettings() {
    for (const char* name : {"safeFrames", "sickWindow", "goodWindow", "badWindow", "noteOffset", "ratingOffset",
                             "downScroll", "middleScroll", "noteSplashes", "globalAntialiasing", "arrowHSV"})
        ClientPrefs::setField(name, defaultSettings()->get(name));
    settings() = defaultSettings();
}

rt::Ref<rt::Map>& SettingsAccess::gameplaySettings() {
    return ClientPrefs::gameplaySettings;
}

void SettingsAccess::resetGameplaySettings() {
    ClientPrefs::gameplaySettings = ClientPrefs::defaultGameplaySettings();
}

}  // namespace game
