// The settings store: defaults, the by-name table that saving, loading and scripts share, and
// the two save slots.
#include "source/data/ClientPrefs.h"

#include <algorithm>
#include <functional>
#include <variant>

#include "px/PxG.h"
#include "px/system/frontEnds/LogFrontEnd.h"
#include "px/system/frontEnds/SoundFrontEnd.h"
#include "px/util/PxSave.h"
#include "px/util/PxSharedObject.h"
#include "runtime/Bind.h"
#include "runtime/Exception.h"
#include "runtime/Trace.h"
#include "source/data/Achievements.h"
#include "source/data/PlayerSettings.h"
#include "source/menus/TitleState.h"
#include "source/startup/Main.h"

namespace game {

namespace {

// The game's own slots (the settings and scores the title screen binds, and the key binds) lie in
// this folder: it is the game's from the start, so no script's slot reads or deletes a file there,
// whatever the game happened to open first.
const bool kSaveFolderReserved = [] {
    px::PxSharedObject::reserveGameFolder(ClientPrefs::kControlsFolder);
    return true;
}();

rt::Ref<rt::Array> ints(std::initializer_list<int32_t> codes) {
    auto a = rt::make<rt::Array>();
    for (int32_t c : codes) a->push(rt::Value(c));
    return a;
}

rt::Ref<rt::Array> defaultArrowHSV() {
    auto a = rt::make<rt::Array>();
    for (int i = 0; i < 4; ++i) a->push(rt::Value(ints({0, 0, 0})));
    return a;
}

rt::Ref<rt::Map> gameplayDefaults() {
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

rt::Ref<rt::Map> defaultKeyBinds() {
    auto m = rt::make<rt::Map>();
    const std::pair<const char*, std::pair<int32_t, int32_t>> binds[] = {
        {"note_left", {65, 37}},   {"note_down", {83, 40}},   {"note_up", {87, 38}},       {"note_right", {68, 39}},
        {"ui_left", {65, 37}},     {"ui_down", {83, 40}},     {"ui_up", {87, 38}},         {"ui_right", {68, 39}},
        {"accept", {32, 13}},      {"back", {8, 27}},         {"pause", {13, 27}},         {"reset", {82, -1}},
        {"volume_mute", {48, -1}}, {"volume_up", {107, 187}}, {"volume_down", {109, 189}}, {"debug_1", {55, -1}},
        {"debug_2", {56, -1}},
    };
    for (auto& [name, keys] : binds) m->set(rt::Value(name), rt::Value(ints({keys.first, keys.second})));
    return m;
}

// A list of key codes as the store keeps it; null when the value is not a list of numbers.
rt::Ref<rt::Array> keyList(const rt::Value& v) {
    auto* arr = v.array();
    if (!arr) return nullptr;
    auto out = rt::make<rt::Array>();
    for (auto& e : arr->items) {
        if (!e.isNumber()) return nullptr;
        out->push(rt::Value(e.asInt()));
    }
    return out;
}

// A saved bind with fewer than two keys (an older or hand-edited save) takes the missing slots
// from the defaults, so every reader finds a first and a second key.
rt::Ref<rt::Array> withBothSlots(const std::string& action, rt::Ref<rt::Array> keys) {
    if (keys->items.size() >= 2) return keys;
    rt::Ref<rt::Map> defaults = ClientPrefs::defaultKeys ? ClientPrefs::defaultKeys : defaultKeyBinds();
    const rt::Value* fallback = defaults->find(rt::Value(action));
    rt::Array* slots = fallback ? fallback->array() : nullptr;
    while (keys->items.size() < 2) {
        rt::Value slot = slots ? slots->get(int64_t(keys->items.size())) : rt::Value();
        keys->push(slot.isNumber() ? rt::Value(slot.asInt()) : rt::Value(-1));
    }
    return keys;
}

// Numbers of a list, checked against a shape: `outer` elements, each a list of `inner` numbers
// (inner 0: each a number).
bool listShape(const rt::Value& v, size_t outer, size_t inner) {
    auto* arr = v.array();
    if (!arr || arr->items.size() != outer) return false;
    for (auto& e : arr->items) {
        if (inner == 0) {
            if (!e.isNumber()) return false;
            continue;
        }
        auto* row = e.array();
        if (!row || row->items.size() != inner) return false;
        for (auto& x : row->items)
            if (!x.isNumber()) return false;
    }
    return true;
}

// Entries of a stored map (a map, or a record as older writers left it) by text key.
bool forEachEntry(const rt::Value& v, const std::function<void(const std::string&, const rt::Value&)>& fn) {
    if (auto* m = v.map()) {
        for (auto& [k, val] : m->entries()) fn(k.isString() ? k.asString() : k.toString(), val);
        return true;
    }
    if (auto* r = v.record()) {
        for (auto& [k, val] : r->fields()) fn(k, val);
        return true;
    }
    return false;
}

struct ListSetting {
    rt::Ref<rt::Array>* list;
    size_t outer;
    size_t inner;
};

using Target = std::variant<bool*, int32_t*, double*, std::string*, ListSetting, rt::Ref<rt::Map>*>;

struct Field {
    const char* name;
    Target target;
    bool saved;
};

const std::vector<Field>& fields() {
    using C = ClientPrefs;
    static const std::vector<Field> table = {
        {"downScroll", &C::downScroll, true},
        {"middleScroll", &C::middleScroll, true},
        {"opponentStrums", &C::opponentStrums, true},
        {"showFPS", &C::showFPS, true},
        {"flashing", &C::flashing, true},
        {"globalAntialiasing", &C::globalAntialiasing, true},
        {"noteSplashes", &C::noteSplashes, true},
        {"lowQuality", &C::lowQuality, true},
        {"shaders", &C::shaders, true},
        {"framerate", &C::framerate, true},
        {"cursing", &C::cursing, false},
        {"violence", &C::violence, false},
        {"camZooms", &C::camZooms, true},
        {"noteOffset", &C::noteOffset, true},
        {"hideHud", &C::hideHud, true},
        {"arrowHSV", ListSetting{&C::arrowHSV, 4, 3}, true},
        {"ghostTapping", &C::ghostTapping, true},
        {"timeBarType", &C::timeBarType, true},
        {"scoreZoom", &C::scoreZoom, true},
        {"noReset", &C::noReset, true},
        {"healthBarAlpha", &C::healthBarAlpha, true},
        {"comboOffset", ListSetting{&C::comboOffset, 4, 0}, true},
        {"ratingOffset", &C::ratingOffset, true},
        {"sickWindow", &C::sickWindow, true},
        {"goodWindow", &C::goodWindow, true},
        {"badWindow", &C::badWindow, true},
        {"safeFrames", &C::safeFrames, true},
        {"gameplaySettings", &C::gameplaySettings, true},
        {"controllerMode", &C::controllerMode, true},
        {"hitsoundVolume", &C::hitsoundVolume, true},
        {"pauseMusic", &C::pauseMusic, true},
        {"checkForUpdates", &C::checkForUpdates, true},
        {"comboStacking", &C::comboStacking, true},
        {"keyBinds", &C::keyBinds, false},
        {"defaultKeys", &C::defaultKeys, false},
        {"presenceApplicationId", &C::presenceApplicationId, false},
    };
    return table;
}

const Field* findField(const std::string& name) {
    for (auto& f : fields())
        if (name == f.name) return &f;
    return nullptr;
}

// A copy of a list option with its rows copied too, so the option shares no list with whoever
// gave it (a script, the save's data).
rt::Ref<rt::Array> deepCopy(const rt::Array& list) {
    auto out = rt::make<rt::Array>();
    out->items.reserve(list.items.size());
    for (const rt::Value& e : list.items) out->push(e.array() ? rt::Value(deepCopy(*e.array())) : e);
    return out;
}

int32_t hsvLimit(int64_t column) {
    return column == 0 ? ClientPrefs::kMaxHue : ClientPrefs::kMaxShift;
}

// Whether every value of rows already shaped four by three lies in its column's range.
bool hsvInRange(const rt::Array& rows) {
    for (const rt::Value& row : rows.items)
        for (int64_t column = 0; column < 3; ++column) {
            const double v = row.array()->items[size_t(column)].asFloat();
            if (!(v >= -hsvLimit(column) && v <= hsvLimit(column))) return false;
        }
    return true;
}

bool scalarWithin(const rt::Value& v) {
    return v.isBool() || v.isNumber() || (v.isString() && v.asString().size() <= ClientPrefs::kMaxTextBytes);
}

// What the settings file keeps of a map option: the entries of text keys within kMaxKeyBytes whose
// value `keep` gives, or nothing when the map holds more than kMaxMapEntries.
std::optional<rt::Ref<rt::Map>> boundedMap(rt::Map& map, const std::function<rt::Value(const rt::Value&)>& keep) {
    if (map.size() > ClientPrefs::kMaxMapEntries) return std::nullopt;
    auto out = rt::make<rt::Map>();
    for (const auto& [key, value] : map.entries()) {
        if (!key.isString() || key.asString().size() > ClientPrefs::kMaxKeyBytes) continue;
        rt::Value kept = keep(value);
        if (!kept.isNull()) out->set(key, kept);
    }
    return out;
}

rt::Value boundedBind(const rt::Value& keys) {
    rt::Ref<rt::Array> codes = keyList(keys);
    return codes && codes->items.size() <= ClientPrefs::kMaxBindKeys ? rt::Value(codes) : rt::Value();
}

// The option as the settings file may hold it: a copy in the shape and bounds its reader takes,
// or nothing when the live value breaks them (the file keeps what it had).
std::optional<rt::Value> savedValue(const Field& f) {
    return std::visit(
        [](auto&& t) -> std::optional<rt::Value> {
            using T = std::decay_t<decltype(t)>;
            if constexpr (std::is_same_v<T, std::string*>) {
                if (t->size() > ClientPrefs::kMaxTextBytes) return std::nullopt;
                return rt::Value(*t);
            } else if constexpr (std::is_same_v<T, ListSetting>) {
                if (!*t.list) return rt::Value();
                // The note colours are what their reader makes of them.
                if (t.list == &ClientPrefs::arrowHSV)
                    return rt::Value(deepCopy(*ClientPrefs::normaliseArrowHSV(rt::Value(*t.list))));
                if (!listShape(rt::Value(*t.list), t.outer, t.inner)) return std::nullopt;
                return rt::Value(deepCopy(**t.list));
            } else if constexpr (std::is_same_v<T, rt::Ref<rt::Map>*>) {
                if (!*t) return rt::Value();
                auto map = boundedMap(**t, [](const rt::Value& v) { return scalarWithin(v) ? v : rt::Value(); });
                return map ? std::optional<rt::Value>(rt::Value(*map)) : std::nullopt;
            } else {
                return rt::Value(*t);
            }
        },
        f.target);
}

rt::Value read(const Field& f) {
    return std::visit(
        [](auto&& t) -> rt::Value {
            using T = std::decay_t<decltype(t)>;
            if constexpr (std::is_same_v<T, ListSetting>)
                return *t.list ? rt::Value(*t.list) : rt::Value();
            else if constexpr (std::is_same_v<T, rt::Ref<rt::Map>*>)
                return *t ? rt::Value(*t) : rt::Value();
            else
                return rt::Value(*t);
        },
        f.target);
}

// Stores a value of the field's type; false for any other type (the field keeps its value).
// Integers and floats stand in for each other, as the save format may write a whole float.
bool write(const Field& f, const rt::Value& v) {
    return std::visit(
        [&](auto&& t) -> bool {
            using T = std::decay_t<decltype(t)>;
            if constexpr (std::is_same_v<T, bool*>) {
                if (!v.isBool()) return false;
                *t = v.asBool();
            } else if constexpr (std::is_same_v<T, int32_t*>) {
                if (!v.isNumber()) return false;
                *t = v.asInt();
            } else if constexpr (std::is_same_v<T, double*>) {
                if (!v.isNumber()) return false;
                *t = v.asFloat();
            } else if constexpr (std::is_same_v<T, std::string*>) {
                if (!v.isString()) return false;
                *t = v.asString();
            } else if constexpr (std::is_same_v<T, ListSetting>) {
                if (!listShape(v, t.outer, t.inner)) return false;
                *t.list = deepCopy(*v.array());
            } else {
                auto m = rt::make<rt::Map>();
                if (!forEachEntry(v, [&](const std::string& k, const rt::Value& e) { m->set(rt::Value(k), e); }))
                    return v.isNull() && (*t = nullptr, true);
                if (v.map())
                    *t = rt::Ref<rt::Map>(v.map());
                else
                    *t = m;
            }
            return true;
        },
        f.target);
}

// Takes the stored entry when present and not null; a value of the wrong type keeps the setting.
void load(const rt::Record& data, const char* name) {
    const rt::Value* v = data.find(name);
    if (!v || v->isNull()) return;
    if (!write(*findField(name), *v))
        RT_TRACE(std::string("Settings: stored \"") + name + "\" has the wrong type; kept " +
                 read(*findField(name)).toString());
}

std::optional<std::vector<int32_t>> soundKeys(const char* action) {
    const rt::Value* v = ClientPrefs::keyBinds ? ClientPrefs::keyBinds->find(rt::Value(action)) : nullptr;
    if (!v || !v->array()) return std::nullopt;
    return ClientPrefs::keyCodes(rt::Value(ClientPrefs::copyKey(rt::Ref<rt::Array>(v->array()))));
}

}  // namespace

bool ClientPrefs::downScroll;
bool ClientPrefs::middleScroll;
bool ClientPrefs::opponentStrums;
bool ClientPrefs::showFPS;
bool ClientPrefs::flashing;
bool ClientPrefs::globalAntialiasing;
bool ClientPrefs::noteSplashes;
bool ClientPrefs::lowQuality;
bool ClientPrefs::shaders;
int32_t ClientPrefs::framerate;
bool ClientPrefs::cursing;
bool ClientPrefs::violence;
bool ClientPrefs::camZooms;
bool ClientPrefs::hideHud;
int32_t ClientPrefs::noteOffset;
rt::Ref<rt::Array> ClientPrefs::arrowHSV;
bool ClientPrefs::ghostTapping;
std::string ClientPrefs::timeBarType;
bool ClientPrefs::scoreZoom;
bool ClientPrefs::noReset;
double ClientPrefs::healthBarAlpha;
bool ClientPrefs::controllerMode;
double ClientPrefs::hitsoundVolume;
std::string ClientPrefs::pauseMusic;
bool ClientPrefs::checkForUpdates;
bool ClientPrefs::comboStacking;
rt::Ref<rt::Map> ClientPrefs::gameplaySettings;
rt::Ref<rt::Array> ClientPrefs::comboOffset;
int32_t ClientPrefs::ratingOffset;
int32_t ClientPrefs::sickWindow;
int32_t ClientPrefs::goodWindow;
int32_t ClientPrefs::badWindow;
double ClientPrefs::safeFrames;
rt::Ref<rt::Map> ClientPrefs::keyBinds;
rt::Ref<rt::Map> ClientPrefs::defaultKeys;
std::string ClientPrefs::presenceApplicationId;

namespace {
// Sets the defaults during static initialisation, before any state exists.
const bool defaultsSet = (ClientPrefs::resetToDefaults(), true);
}  // namespace

void ClientPrefs::resetToDefaults() {
    downScroll = false;
    middleScroll = false;
    opponentStrums = true;
    showFPS = true;
    flashing = true;
    globalAntialiasing = true;
    noteSplashes = true;
    lowQuality = false;
    shaders = true;
    framerate = 60;
    cursing = true;
    violence = true;
    camZooms = true;
    hideHud = false;
    noteOffset = 0;
    arrowHSV = defaultArrowHSV();
    ghostTapping = true;
    timeBarType = "Time Left";
    scoreZoom = true;
    noReset = false;
    healthBarAlpha = 1.0;
    controllerMode = false;
    hitsoundVolume = 0.0;
    pauseMusic = "Tea Time";
    checkForUpdates = true;
    comboStacking = true;
    gameplaySettings = gameplayDefaults();
    comboOffset = ints({0, 0, 0, 0});
    ratingOffset = 0;
    sickWindow = 45;
    goodWindow = 90;
    badWindow = 135;
    safeFrames = 10.0;
    keyBinds = defaultKeyBinds();
    defaultKeys = nullptr;
    presenceApplicationId = "";
}

rt::Ref<rt::Map> ClientPrefs::defaultGameplaySettings() {
    return gameplayDefaults();
}

rt::Value ClientPrefs::getField(const std::string& name) {
    const Field* f = findField(name);
    return f ? read(*f) : rt::Value();
}

bool ClientPrefs::setField(const std::string& name, const rt::Value& value) {
    const Field* f = findField(name);
    return f && write(*f, value);
}

const std::vector<std::string>& ClientPrefs::savedFieldNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (auto& f : fields())
            if (f.saved) out.push_back(f.name);
        return out;
    }();
    return names;
}

rt::Ref<rt::Array> ClientPrefs::copyKey(const rt::Ref<rt::Array>& keys) {
    auto out = rt::make<rt::Array>();
    if (!keys) return out;
    for (auto& k : keys->items)
        if (!(k.isNumber() && k.asInt() == -1)) out->push(k);
    return out;
}

std::vector<int32_t> ClientPrefs::keyCodes(const rt::Value& keys) {
    std::vector<int32_t> out;
    if (auto* arr = keys.array())
        for (auto& k : arr->items) out.push_back(k.asInt());
    return out;
}

rt::Value ClientPrefs::getGameplaySetting(const std::string& name, const rt::Value& fallback) {
    if (!gameplaySettings) return fallback;
    const rt::Value* v = gameplaySettings->find(rt::Value(name));
    return v ? *v : fallback;
}

void ClientPrefs::loadDefaultKeys() {
    defaultKeys = rt::make<rt::Map>();
    if (!keyBinds) return;
    for (auto& [action, keys] : keyBinds->entries()) {
        auto copy = keyList(keys);
        defaultKeys->set(action, copy ? rt::Value(copy) : keys);
    }
}

rt::Ref<rt::Array> ClientPrefs::normaliseArrowHSV(const rt::Value& stored) {
    rt::Array* rows = stored.array();
    if (!rows) return nullptr;
    if (listShape(stored, kNoteLanes, 3) && hsvInRange(*rows)) return rt::Ref<rt::Array>(rows);
    auto out = rt::make<rt::Array>();
    for (int64_t lane = 0; lane < kNoteLanes; ++lane) {
        auto row = rt::make<rt::Array>();
        const rt::Value storedRow = rows->get(lane);
        for (int64_t column = 0; column < 3; ++column) {
            const rt::Value cell = storedRow.array() ? storedRow.array()->get(column) : rt::Value();
            const double v = cell.isNumber() ? cell.asFloat() : 0;
            // NaN reads 0, like any value that is not a number.
            row->push(
                rt::Value(v == v ? int32_t(std::clamp(v, -double(hsvLimit(column)), double(hsvLimit(column)))) : 0));
        }
        out->push(rt::Value(row));
    }
    return out;
}

void ClientPrefs::applyFramerate() {
    if (framerate > px::PxG::drawFramerate) {
        px::PxG::set_updateFramerate(framerate);
        px::PxG::set_drawFramerate(framerate);
    } else {
        px::PxG::set_drawFramerate(framerate);
        px::PxG::set_updateFramerate(framerate);
    }
}

void ClientPrefs::reloadControls() {
    if (PlayerSettings::player1 && PlayerSettings::player1->controls) {
        PlayerSettings::player1->controls->setKeyboardScheme(KeyboardScheme::solo());
    }
    // The title screen's lists are the game's record of the volume keys: the screens that turn
    // the keys off while typing put these back. A script that removed one of the volume entries
    // leaves the previous keys in place.
    if (auto keys = soundKeys("volume_mute")) TitleState::muteKeys = *keys;
    if (auto keys = soundKeys("volume_down")) TitleState::volumeDownKeys = *keys;
    if (auto keys = soundKeys("volume_up")) TitleState::volumeUpKeys = *keys;
    if (auto* sound = px::SoundFrontEnd::get()) {
        sound->muteKeys = TitleState::muteKeys;
        sound->volumeDownKeys = TitleState::volumeDownKeys;
        sound->volumeUpKeys = TitleState::volumeUpKeys;
    }
}

void ClientPrefs::saveSettings() {
    bool savedDefault = false;
    if (px::PxG::save && px::PxG::save->data.record()) {
        rt::Record& data = *px::PxG::save->data.record();
        for (auto& name : savedFieldNames()) {
            if (std::optional<rt::Value> value = savedValue(*findField(name)))
                data.set(name, *value);
            else
                RT_TRACE("Settings: \"" + name + "\" is past the settings file's bounds; its last saved value is kept");
            // The achievements store's two values go between the offsets and the rating windows.
            if (name == "comboOffset") {
                data.set("achievementsMap", rt::Value(Achievements::achievementsMap));
                data.set("henchmenDeath", rt::Value(Achievements::henchmenDeath));
            }
        }
        savedDefault = px::PxG::save->flush();
    }

    auto controls = rt::make<px::PxSave>();
    bool savedControls = false;
    if (controls->bind(kControlsSlot, rt::Value(kControlsFolder)) && controls->data.record()) {
        if (!keyBinds) {
            controls->data.record()->set("customControls", rt::Value());
        } else if (auto binds = boundedMap(*keyBinds, boundedBind)) {
            controls->data.record()->set("customControls", rt::Value(*binds));
        } else {
            RT_TRACE("Settings: the key binds are past the file's bounds; their last saved values are kept");
        }
        savedControls = controls->flush();
    }

    // The log front end has no output of its own without the debugger: the line is traced too.
    if (savedDefault && savedControls) {
        px::PxG::get_log().add(rt::Value("Settings saved!"));
        RT_TRACE("Settings saved!");
        return;
    }
    const std::string error =
        std::string("Settings not saved: could not write the ") + (savedDefault ? "key binds" : "settings") + " file";
    px::PxG::get_log().error(rt::Value(error));
    RT_TRACE(error);
}

void ClientPrefs::loadPrefs() {
    if (px::PxG::save && px::PxG::save->data.record()) {
        const rt::Record& data = *px::PxG::save->data.record();
        for (const char* name : {"downScroll", "middleScroll", "opponentStrums", "showFPS"}) load(data, name);
        if (Main::fpsVar) Main::fpsVar->set_visible(showFPS);
        for (const char* name : {"flashing", "globalAntialiasing", "noteSplashes", "lowQuality", "shaders"})
            load(data, name);

        if (const rt::Value* v = data.find("framerate"); v && !v->isNull()) {
            load(data, "framerate");
            // The options offer this range only; a rate of 0 would stop the game.
            const int32_t clamped = std::clamp(framerate, kMinFramerate, kMaxFramerate);
            if (clamped != framerate)
                RT_TRACE("Settings: stored framerate " + std::to_string(framerate) + " clamped to " +
                         std::to_string(clamped));
            framerate = clamped;
            applyFramerate();
        }

        if (const rt::Value* v = data.find("arrowHSV"); v && !v->isNull()) {
            if (auto rows = normaliseArrowHSV(*v)) {
                // A hand-edited table is reshaped; say so, since values may have become 0.
                if (rows.get() != v->array())
                    RT_TRACE("Settings: stored \"arrowHSV\" reshaped to four rows of three values");
                // The option's own rows: what changes them (the colours menu, a script) leaves the
                // save's data as it was read until the next save.
                arrowHSV = deepCopy(*rows);
            } else
                RT_TRACE("Settings: stored \"arrowHSV\" is not a list; kept the current note colours");
        }
        for (const char* name : {"camZooms", "hideHud", "noteOffset", "ghostTapping", "timeBarType", "scoreZoom",
                                 "noReset", "healthBarAlpha", "comboOffset", "ratingOffset", "sickWindow", "goodWindow",
                                 "badWindow", "safeFrames", "controllerMode", "hitsoundVolume", "pauseMusic"})
            load(data, name);

        if (const rt::Value* stored = data.find("gameplaySettings"); stored && !stored->isNull()) {
            if (!forEachEntry(*stored,
                              [](const std::string& k, const rt::Value& v) { gameplaySettings->set(rt::Value(k), v); }))
                RT_TRACE("Settings: stored \"gameplaySettings\" is not a map; kept the current modifiers");
        }

        auto* sound = px::SoundFrontEnd::get();
        if (const rt::Value* v = data.find("volume"); v && v->isNumber() && sound) sound->set_volume(v->asFloat());
        if (const rt::Value* v = data.find("mute"); v && v->isBool() && sound) sound->muted = v->asBool();

        load(data, "checkForUpdates");
        load(data, "comboStacking");
    }

    auto controls = rt::make<px::PxSave>();
    if (!controls->bind(kControlsSlot, rt::Value(kControlsFolder)) || !controls->data.record()) return;
    const rt::Value* custom = controls->data.record()->find("customControls");
    if (!custom || custom->isNull()) return;
    const bool isMap = forEachEntry(*custom, [](const std::string& action, const rt::Value& keys) {
        if (auto list = keyList(keys))
            keyBinds->set(rt::Value(action), rt::Value(withBothSlots(action, list)));
        else
            RT_TRACE("Settings: stored key bind \"" + action + "\" is not a list of key codes; kept");
    });
    if (!isMap) {
        RT_TRACE("Settings: stored \"customControls\" is not a map; kept the current key binds");
        return;
    }
    reloadControls();
}

std::optional<std::string> ClientPrefs::writeRefusal(const std::string& name, const rt::Value& value) {
    const Field* f = findField(name);
    if (!f) return std::nullopt;
    return std::visit(
        [&](auto&& t) -> std::optional<std::string> {
            using T = std::decay_t<decltype(t)>;
            if constexpr (std::is_same_v<T, std::string*>) {
                if (value.isString() && value.asString().size() > kMaxTextBytes)
                    return "a text option holds at most " + std::to_string(kMaxTextBytes) + " bytes (" +
                           std::to_string(value.asString().size()) + " given)";
            } else if constexpr (std::is_same_v<T, ListSetting>) {
                if (t.list == &arrowHSV && listShape(value, t.outer, t.inner) && !hsvInRange(*value.array()))
                    return "a note colour's hue lies within -" + std::to_string(kMaxHue) + " and " +
                           std::to_string(kMaxHue) + ", its saturation and brightness within -" +
                           std::to_string(kMaxShift) + " and " + std::to_string(kMaxShift);
            } else if constexpr (std::is_same_v<T, rt::Ref<rt::Map>*>) {
                const size_t entries = value.map() ? value.map()->size() : value.record() ? value.record()->size() : 0;
                if (entries > kMaxMapEntries)
                    return "the option holds at most " + std::to_string(kMaxMapEntries) + " entries (" +
                           std::to_string(entries) + " given)";
            }
            return std::nullopt;
        },
        f->target);
}

RT_REGISTER_CLASS(ClientPrefs, "ClientPrefs", rt::Object) {
    // A script's write is checked as the settings file's reader would check it; a refusal is the
    // script's error (a red line) and the option keeps its value.
    for (auto& f : fields()) {
        const std::string name = f.name;
        b.staticProperty(
            f.name, [name] { return ClientPrefs::getField(name); },
            [name](const rt::Value& v) {
                if (std::optional<std::string> why = ClientPrefs::writeRefusal(name, v))
                    throw rt::Exception(rt::Value("ClientPrefs." + name + ": refused, " + *why));
                if (!ClientPrefs::setField(name, v)) RT_TRACE("ClientPrefs." + name + ": value of the wrong type");
            });
    }
    b.staticMethod(
        "copyKey", +[](rt::Value keys) { return rt::Value(ClientPrefs::copyKey(rt::Ref<rt::Array>(keys.array()))); });
    b.staticMethod("getGameplaySetting", &ClientPrefs::getGameplaySetting);
    b.staticMethod("loadDefaultKeys", &ClientPrefs::loadDefaultKeys);
    b.staticMethod("reloadControls", &ClientPrefs::reloadControls);
    // The settings are the player's: a script may change them for the session; the game writes them
    // itself when the player changes them.
    b.rawStaticMethod("saveSettings", [](rt::Args) -> rt::Value {
        throw rt::Exception(rt::Value("The game's own save is not open to scripts: ClientPrefs.saveSettings"));
    });
    b.staticMethod("loadPrefs", &ClientPrefs::loadPrefs);
}

}  // namespace game
