// FileCallbacks: saves, files and strings for scripts.
#include "source/scripting/FileCallbacks.h"

#include "px/util/PxSave.h"
#include "runtime/Exception.h"
#include "runtime/Files.h"
#include "runtime/Path.h"
#include "runtime/Text.h"
#include "source/data/Paths.h"
#include "source/scripting/LuaArgs.h"
#include "source/scripting/ScriptFiles.h"
#include "source/scripting/ScriptSession.h"
#include "source/scripting/TavrinLua.h"

namespace game {

using namespace luaargs;

namespace {

constexpr int32_t kRed = int32_t(0xFFFF0000);

px::PxSave* boundSave(TavrinLua& self, const std::string& name) {
    return self.session().modchartSaves->get(rt::Value(name)).as<px::PxSave>();
}

rt::Ref<rt::Array> textList(const std::vector<std::string>& texts) {
    auto list = rt::make<rt::Array>();
    for (auto& t : texts) list->push(rt::Value(t));
    return list;
}

}  // namespace

void FileCallbacks::add(TavrinLua& host) {
    host.addCallback("initSaveData", 2, [](TavrinLua& self, rt::Args a) {
        std::string name = textOr(a, 0, "null");
        if (boundSave(self, name)) {
            self.luaTrace("initSaveData: Save file already initialized: " + name);
            return rt::Value();
        }
        auto save = rt::make<px::PxSave>();
        save->bind(name, rt::Value(textOr(a, 1, kDefaultSaveFolder)));
        self.session().modchartSaves->set(rt::Value(name), rt::Value(save));
        return rt::Value();
    });
    host.addCallback("flushSaveData", 1, [](TavrinLua& self, rt::Args a) {
        std::string name = textOr(a, 0, "null");
        if (auto* save = boundSave(self, name))
            save->flush();
        else
            self.luaTrace("flushSaveData: Save file not initialized: " + name, false, false, kRed);
        return rt::Value();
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
        if (auto* data = save->data.as<rt::Record>())
            data->set(textOr(a, 1, "null"), a[2]);
        else if (!save->data.isNull())
            rt::setField(save->data, textOr(a, 1, "null"), a[2], rt::NullMode::Lenient);
        return rt::Value();
    });
    host.addCallback("checkFileExists", 2, [](TavrinLua&, rt::Args a) {
        std::string name = textOr(a, 0, "null");
        // Absolute paths are refused: only the mods and assets trees are scripts' to test.
        if (flag(a, 1) || !rt::PathGuard::cleanName(name)) return rt::Value(false);
        std::string modPath = Paths::modFolders(name);
        if (!modPath.empty() && rt::Files::exists(modPath)) return rt::Value(true);
        return rt::Value(rt::Files::exists("assets/" + name));
    });
    host.addCallback("saveFile", 3, [](TavrinLua& self, rt::Args a) {
        std::string path = textOr(a, 0, "null");
        try {
            auto target = flag(a, 2) ? std::nullopt : ScriptFiles::writable("mods/" + path);
            if (!target) rt::throwError("Path not allowed: " + path);
            rt::Files::writeText(*target, textOr(a, 1, "null"));
            return rt::Value(true);
        } catch (const std::exception& error) {
            self.luaTrace("saveFile: Error trying to save " + path + ": " + error.what(), false, false, kRed);
            return rt::Value(false);
        }
    });
    host.addCallback("deleteFile", 2, [](TavrinLua& self, rt::Args a) {
        std::string path = textOr(a, 0, "null");
        try {
            // Only files in the mod folders; the base game's assets are never deleted.
            if (flag(a, 1) || !rt::PathGuard::cleanName(path)) return rt::Value(false);
            auto target = ScriptFiles::writable(Paths::modFolders(path));
            if (!target || !rt::Files::isFile(*target)) return rt::Value(false);
            rt::Files::deleteFile(*target);
            return rt::Value(true);
        } catch (const std::exception& error) {
            self.luaTrace("deleteFile: Error trying to delete " + path + ": " + error.what(), false, false, kRed);
            return rt::Value(false);
        }
    });
    host.addCallback("getTextFromFile", 2, [](TavrinLua&, rt::Args a) {
        std::string path = textOr(a, 0, "null");
        if (!rt::PathGuard::cleanName(path)) return rt::Value();
        try {
            return rt::Value(Paths::getTextFromFile(path, flag(a, 1)));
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
    host.addCallback("stringSplit", 2, [](TavrinLua&, rt::Args a) {
        return rt::Value(textList(rt::split(textOr(a, 0, "null"), textOr(a, 1, "null"))));
    });
    host.addCallback("stringTrim", 1, [](TavrinLua&, rt::Args a) { return rt::Value(rt::trim(textOr(a, 0, "null"))); });
    host.addCallback("directoryFileList", 1, [](TavrinLua&, rt::Args a) {
        auto folder = ScriptFiles::readable(textOr(a, 0, "null"));
        if (!folder || !rt::Files::isDirectory(*folder)) return rt::Value(rt::make<rt::Array>());
        return rt::Value(textList(rt::Files::listDirectory(*folder)));
    });
}

}  // namespace game
