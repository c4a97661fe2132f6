// FileCallbacks: saves, files and strings for scripts.
#include "source/scripting/FileCallbacks.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdint>
#include <string_view>

extern "C" {
#include <lua.h>
}

#include "px/util/PxSave.h"
#include "runtime/Exception.h"
#include "runtime/Files.h"
#include "runtime/Path.h"
#include "runtime/Text.h"
#include "source/data/Paths.h"
#include "source/scripting/LuaArgs.h"
#include "source/scripting/LuaLookup.h"
#include "source/scripting/LuaSandbox.h"
#include "source/scripting/ScriptFiles.h"
#include "source/scripting/ScriptSession.h"
#include "source/scripting/TavrinLua.h"

namespace game {

using namespace luaargs;

namespace {

using lualookup::kRed;

// The session's slots by name are each mod's own: the first mod to bind a name keeps it under the
// name itself (as expression code reads them); another mod's slot of that name is kept under the
// name and its holder. The key of the running script's mod's slot `name`.
std::string slotKey(TavrinLua& self, const std::string& name) {
    auto* first = self.session().modchartSaves->get(rt::Value(name)).as<px::PxSave>();
    const std::string& holder = ScriptFiles::writer();
    if (!first || !first->_sharedObject || first->_sharedObject->_diskHolder == holder) return name;
    return name + "\t" + holder;
}

px::PxSave* boundSave(TavrinLua& self, const std::string& name) {
    auto* save = self.session().modchartSaves->get(rt::Value(slotKey(self, name))).as<px::PxSave>();
    // A key a name of another mod happens to spell is not this mod's slot.
    if (save && save->_sharedObject && save->_sharedObject->_diskHolder != ScriptFiles::writer()) return nullptr;
    return save;
}

// A refused path: the callback gives its usual answer for a missing file, and a red line, shown
// whatever the debug switch says, tells why.
void refused(TavrinLua& self, const std::string& line) {
    self.luaTrace(line, true, false, kRed);
}

// Opens `file` (found for the script's `name`) as the scripts' file rules allow. A name the rules
// refuse shows why, whether or not anything is there, so a refusal tells nothing about the disk.
rt::PathGuard::Opened openForScript(TavrinLua& self, const char* callback, const std::string& name,
                                    const std::string& file, int flags) {
    rt::PathGuard::Opened opened = rt::FilePolicy::open(file, flags);
    if (opened.error == rt::PathGuard::kOutside)
        refused(self, ScriptFiles::refusal(callback, name, false, opened.hardLink));
    return opened;
}

// What a callback builds for a script is held for the script: building more than it may still take
// is refused before the work, as the push of the result would refuse it after (Lua's own error for
// memory it cannot have). Only what the script still holds counts: its garbage is collected first
// (a callback is a safe point for that).
void reserveFor(TavrinLua& self, uint64_t bytes) {
    if (bytes <= LuaSandbox::memoryLeft(self.lua)) return;
    lua_gc(self.lua, LUA_GCCOLLECT, 0);
    if (bytes > LuaSandbox::memoryLeft(self.lua)) rt::throwError("not enough memory");
}

// The host's bytes for each piece of a split beyond its text: the piece's string, its value in the
// list, and its slot in the script's table.
constexpr uint64_t kBytesPerPiece = sizeof(std::string) + sizeof(rt::Value) + 16;

uint64_t pieceCount(std::string_view text, std::string_view separator) {
    if (separator.empty()) return text.size();
    uint64_t count = 1;
    for (size_t at = text.find(separator); at != std::string_view::npos;
         at = text.find(separator, at + separator.size()))
        ++count;
    return count;
}

rt::Ref<rt::Array> textList(const std::vector<std::string>& texts) {
    auto list = rt::make<rt::Array>();
    for (auto& t : texts) list->push(rt::Value(t));
    return list;
}

}  // namespace

void FileCallbacks::letGoOfSaves(ScriptSession& session) {
    session.modchartSaves->clear();
    px::PxSharedObject::settleStoppedScripts();
}

void FileCallbacks::add(TavrinLua& host) {
    // Slots are the script's own (among the scripts' files): no name or folder reaches the game's.
    host.addCallback("initSaveData", 2, [](TavrinLua& self, rt::Args a) {
        std::string name = textOr(a, 0, "null");
        if (boundSave(self, name)) {
            self.luaTrace("initSaveData: Save file already initialized: " + name);
            return rt::Value();
        }
        const std::string folder = textOr(a, 1, kDefaultSaveFolder);
        auto save = rt::make<px::PxSave>();
        // Unbound, a slot would take every value and keep none: the script is told, and may try again.
        if (!save->bindForScript(name, rt::Value(folder))) {
            refused(self, "initSaveData: Could not open save file " + name + " in " + folder +
                              (save->_bindError.empty() ? "" : ": " + save->_bindError));
            return rt::Value();
        }
        self.session().modchartSaves->set(rt::Value(slotKey(self, name)), rt::Value(save));
        return rt::Value();
    });
    host.addCallback("flushSaveData", 1, [](TavrinLua& self, rt::Args a) {
        std::string name = textOr(a, 0, "null");
        auto* save = boundSave(self, name);
        if (!save) {
            self.luaTrace("flushSaveData: Save file not initialized: " + name, false, false, kRed);
            return rt::Value(false);
        }
        if (save->flush()) return rt::Value(true);
        const std::string why = save->_sharedObject ? save->_sharedObject->_flushError : std::string();
        refused(self, "flushSaveData: Could not write save file " + name + (why.empty() ? "" : ": " + why));
        return rt::Value(false);
    });
    host.addCallback("getDataFromSave", 3, [](TavrinLua& self, rt::Args a) {
        std::string name = textOr(a, 0, "null");
        if (auto* save = boundSave(self, name))
            return rt::getField(save->data, textOr(a, 1, "null"), rt::NullMode::Lenient);
        self.luaTrace("getDataFromSave: Save file not initialized: " + name, false, false, kRed);
        return a[2];
    });
    host.addCallback("setDataFromSave", 3, [](TavrinLua& self, rt::Args a) {
        std::string name = textOr(a, 0, "null");
        auto* save = boundSave(self, name);
        if (!save) {
            self.luaTrace("setDataFromSave: Save file not initialized: " + name, false, false, kRed);
            return rt::Value();
        }
        const std::string field = textOr(a, 1, "null");
        // What has no form in the game (a coroutine, a file handle) would read back as nil.
        if (std::string_view lost = self.leftOut(2); !lost.empty()) {
            refused(self, "setDataFromSave: " + field + " of " + name + " cannot be saved: " + std::string(lost) +
                              " cannot be saved");
            return rt::Value();
        }
        // Taken in, a value that cannot be saved would make every later flush of the slot fail, and
        // what the slot holds is held for the script: the slot's own bounds refuse past them. Data a
        // script put in the slot's place is not what the slot writes, and would hold values no bound
        // counts.
        if (!save->_sharedObject || save->data.as<rt::Record>() != save->_sharedObject->data.as<rt::Record>()) {
            refused(self, "setDataFromSave: " + field + " of " + name +
                              " cannot be saved: the slot's data was replaced by a script");
            return rt::Value();
        }
        if (std::string why = save->_sharedObject->setScriptField(field, a[2]); !why.empty())
            refused(self, "setDataFromSave: " + field + " of " + name + " cannot be saved: " + why);
        return rt::Value();
    });
    host.addCallback("checkFileExists", 2, [](TavrinLua& self, rt::Args a) {
        std::string name = textOr(a, 0, "null");
        // The direct path too must lie in the mods or assets tree; links count where they lead.
        if (flag(a, 1)) return rt::Value(bool(openForScript(self, "checkFileExists", name, name, O_PATH)));
        if (!rt::PathGuard::cleanName(name)) return rt::Value(false);
        std::string modPath = Paths::modFolders(name);
        if (!modPath.empty()) {
            rt::PathGuard::Opened inMods = openForScript(self, "checkFileExists", name, modPath, O_PATH);
            if (inMods || inMods.error == rt::PathGuard::kOutside) return rt::Value(bool(inMods));
        }
        return rt::Value(bool(openForScript(self, "checkFileExists", name, "assets/" + name, O_PATH)));
    });
    host.addCallback("saveFile", 3, [](TavrinLua& self, rt::Args a) {
        std::string path = textOr(a, 0, "null");
        auto target = ScriptFiles::writable(flag(a, 2) ? path : "mods/" + path);
        if (!target) {
            refused(self, "saveFile: Error trying to save " + path + ": " + ScriptFiles::reason(true));
            return rt::Value(false);
        }
        std::string content = textOr(a, 1, "null");
        // The file replaces what was there: what it held counts no more.
        if (std::string bound = ScriptFiles::writeRefusal(*target, content.size()); !bound.empty()) {
            refused(self, "saveFile: Error trying to save " + path + ": " + bound);
            return rt::Value(false);
        }
        try {
            // In mods/, so written through the guard: a link there cannot lead the file elsewhere.
            rt::Files::writeText(*target, content);
            ScriptFiles::written(*target);
            return rt::Value(true);
        } catch (const std::exception& error) {
            self.luaTrace("saveFile: Error trying to save " + path + ": " + error.what(), false, false, kRed);
            return rt::Value(false);
        }
    });
    host.addCallback("deleteFile", 2, [](TavrinLua& self, rt::Args a) {
        std::string path = textOr(a, 0, "null");
        // Only files in the mod folders; the base game's assets are never deleted.
        if (flag(a, 1) || !rt::PathGuard::cleanName(path)) return rt::Value(false);
        std::string modPath = Paths::modFolders(path);
        if (!rt::Files::exists(modPath)) return rt::Value(false);
        auto target = ScriptFiles::writable(modPath);
        if (!target) {
            refused(self, "deleteFile: Error trying to delete " + path + ": " + ScriptFiles::reason(true));
            return rt::Value(false);
        }
        if (!rt::Files::isFile(*target)) return rt::Value(false);
        try {
            ScriptFiles::deleting(*target);
            rt::Files::deleteFile(*target);
            return rt::Value(true);
        } catch (const std::exception& error) {
            self.luaTrace("deleteFile: Error trying to delete " + path + ": " + error.what(), false, false, kRed);
            return rt::Value(false);
        }
    });
    host.addCallback("getTextFromFile", 2, [](TavrinLua& self, rt::Args a) {
        std::string path = textOr(a, 0, "null");
        if (!rt::PathGuard::cleanName(path)) return rt::Value();
        // The two folders on disk first, each read only where it really lies; then the packaged
        // assets, which no mod can change.
        const std::string candidates[] = {flag(a, 1) ? std::string() : Paths::modFolders(path), "assets/" + path};
        for (const std::string& candidate : candidates) {
            if (candidate.empty()) continue;
            rt::PathGuard::Opened file = openForScript(self, "getTextFromFile", path, candidate, O_RDONLY);
            if (file.error == rt::PathGuard::kOutside) return rt::Value();
            if (!file) continue;
            struct stat info {};
            if (::fstat(file.file.get(), &info) == 0) reserveFor(self, uint64_t(info.st_size));
            try {
                return rt::Value(rt::Files::readText(file.file, candidate, Paths::kMaxTextBytes));
            } catch (const std::exception& error) {
                self.luaTrace(std::string("getTextFromFile: ") + error.what(), true, false, kRed);
                return rt::Value();
            }
        }
        try {
            return rt::Value(Paths::getTextFromFile(path, true));
        } catch (const std::exception&) {
            return rt::Value();
        }
    });
    host.addCallback("stringStartsWith", 2, [](TavrinLua&, rt::Args a) {
        return rt::Value(rt::startsWith(textOr(a, 0, "null"), textOr(a, 1, "null")));
    });
    host.addCallback("stringEndsWith", 2, [](TavrinLua&, rt::Args a) {
        return rt::Value(rt::endsWith(textOr(a, 0, "null"), textOr(a, 1, "null")));
    });
    host.addCallback("stringSplit", 2, [](TavrinLua& self, rt::Args a) {
        const std::string text = textOr(a, 0, "null"), separator = textOr(a, 1, "null");
        reserveFor(self, pieceCount(text, separator) * kBytesPerPiece + text.size());
        return rt::Value(textList(rt::split(text, separator)));
    });
    host.addCallback("stringTrim", 1, [](TavrinLua&, rt::Args a) { return rt::Value(rt::trim(textOr(a, 0, "null"))); });
    host.addCallback("directoryFileList", 1, [](TavrinLua& self, rt::Args a) {
        std::string name = textOr(a, 0, "null");
        rt::PathGuard::Opened folder = openForScript(self, "directoryFileList", name, name, O_RDONLY | O_DIRECTORY);
        if (!folder) return rt::Value(rt::make<rt::Array>());
        try {
            return rt::Value(textList(rt::Files::listDirectory(folder.file, name)));
        } catch (const std::exception&) {
            return rt::Value(rt::make<rt::Array>());
        }
    });
}

}  // namespace game
