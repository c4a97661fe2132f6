// PlayState: the song's script session: finding script files in the mod and asset folders, the
// character scripts, hooks and globals, tagged script objects and the debug lines.
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "runtime/Trace.h"
#include "source/data/AssetName.h"
#include "source/data/Paths.h"
#include "source/play/PlayState.h"

namespace game {

namespace {

bool isFile(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

// The ".lua" files directly in a folder, by name (a listing's own order differs between systems).
std::vector<std::string> luaFilesIn(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".lua") == 0 && isFile(it->path().string()))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

std::vector<rt::Ref<PlayScript>>& PlayState::luaArray() {
    if (!scriptSession) {
        scriptSession = rt::make<ScriptSession>(this);
        // The scripts' shader loader and the state's fill one cache.
        scriptSession->runtimeShaders = runtimeShaders;
    }
    return scriptSession->luaArray;
}

void PlayState::startLuasInFolder(const std::string& folder) {
    if (!scriptSession) return;
    if (!AssetName::isRelative(folder)) {
        AssetName::traceRefused("script folder", folder);
        return;
    }
    // Most precedent first: the last global mod, ..., the first global mod, the current mod,
    // mods/, assets/.
    std::vector<std::string> folders;
    for (const rt::Value& mod : Paths::globalMods->items)
        if (mod.isString() && AssetName::isFolder(mod.asString()))
            folders.insert(folders.begin(), "mods/" + mod.asString() + "/" + folder);
    const std::string& current = Paths::currentModDirectory;
    if (!current.empty() && AssetName::isFolder(current)) folders.push_back("mods/" + current + "/" + folder);
    folders.push_back(Paths::mods(folder));
    folders.push_back("assets/" + folder);

    std::vector<std::string> loaded;
    for (const std::string& dir : folders) {
        for (const std::string& name : luaFilesIn(dir)) {
            if (std::find(loaded.begin(), loaded.end(), name) != loaded.end()) continue;
            scriptSession->addScript(dir + name);
            loaded.push_back(name);
        }
    }
}

namespace {

// The file a single script path names: the mod folders' copy, else the assets/ copy; empty when
// neither exists or the path leaves the game's folders.
std::string scriptFile(const std::string& path) {
    if (!AssetName::isRelative(path)) {
        AssetName::traceRefused("script", path);
        return {};
    }
    if (std::string mod = Paths::modFolders(path); isFile(mod)) return mod;
    if (std::string preload = Paths::getPreloadPath(path); isFile(preload)) return preload;
    return {};
}

}  // namespace

bool PlayState::startLuaFile(const std::string& path) {
    if (!scriptSession) return false;
    const std::string file = scriptFile(path);
    if (file.empty()) return false;
    scriptSession->addScript(file);
    return true;
}

void PlayState::startCharacterLua(const std::string& name) {
    if (!scriptSession) return;
    const std::string file = scriptFile("characters/" + name + ".lua");
    if (file.empty()) return;
    for (const auto& script : scriptSession->luaArray)
        if (script->scriptName == file) return;
    scriptSession->addScript(file);
}

rt::Value PlayState::getLuaObject(const std::string& tag, bool text) const {
    return scriptSession ? scriptSession->getLuaObject(tag, text) : rt::Value();
}

void PlayState::addTextToDebug(const std::string& text, int32_t color) {
    // The session draws into luaDebugGroup: it closes the list up as it drops the oldest line, so
    // the group never holds more than its 35 lines.
    if (!scriptSession) return;
    debugGroup();
    scriptSession->drawDebugLine(text, color);
}

px::PxGroup& PlayState::debugGroup() {
    rt::Ref<px::PxGroup>& group = scriptSession->luaDebugGroup;
    if (!group || !group->exists || !group->members) {
        group = rt::make<px::PxGroup>();
        if (camOther) group->set_cameras(rt::newArray({rt::Value(camOther)}));
        add(group.get());
        luaDebugGroup = group;
    }
    return *group;
}

rt::Value PlayState::callOnLuas(const std::string& event, const rt::Ref<rt::Array>& args, bool ignoreStops,
                                const rt::Ref<rt::Array>& exclusions) {
    if (!scriptSession) return rt::Value(PlayScript::Function_Continue);
    return scriptSession->callOnLuas(event, args, ignoreStops, exclusions);
}

void PlayState::setOnLuas(const std::string& variable, const rt::Value& arg) {
    if (scriptSession) scriptSession->setOnLuas(variable, arg);
}

}  // namespace game
