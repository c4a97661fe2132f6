// The file layer under save slots: one data object per save file, read once when first opened,
// written whole (atomically) in the serialisation text format. Every object opened stays cached
// for the run, keyed by its resolved file path, and is written once more when the application
// exits.
//
// Files live in the game's per-user folder: <storage folder>/<folder>/<name>.sol, where the
// folder is one sanitised name (the application's "company" when none is given).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "runtime/ClassInfo.h"
#include "runtime/Unserializer.h"
#include "runtime/Value.h"

namespace px {

class PxSharedObject : public rt::Object {
    RT_CLASS(PxSharedObject)
public:
    // Used when the application's "company" is missing or empty.
    static constexpr const char* DEFAULT_FOLDER = "px";

    // The data object (a record) that flush writes.
    rt::Value data;
    std::string __localPath;
    std::string __name;
    // The folder as given when opened ("" for the default): the legacy location uses it.
    std::string _localPathArgument;

    // 0 when the data was written or there was nothing to write, 1 when writing failed.
    // `minDiskSpace` is accepted and unused.
    int32_t flush(int32_t minDiskSpace = 0);
    // New empty data; the file is deleted at both its current and its legacy location.
    void clear();

    // The object for that name and folder (null or empty: the default), opened on first request.
    // Raises rt::PlatformError for an empty name, a "." or ".." folder, or when there is no
    // per-user folder. A damaged file gives empty data, a warning, and a copy "<file>.damaged".
    static rt::Ref<PxSharedObject> getLocal(const std::string& name, const rt::Value& localPath = {});
    static std::string getPath(const std::string& localPath, const std::string& name);
    static std::string getDefaultLocalPath();
    // The file's text (current location first, then legacy), or null.
    static rt::Value getData(const std::string& name, const std::string& localPath);
    static std::string getLegacyPath(const std::string& localPath, const std::string& name);
    static bool newExists(const std::string& name, const std::string& localPath);
    static bool legacyExists(const std::string& name, const std::string& localPath);
    static bool exists(const std::string& name, const std::string& localPath);

    // Prepares the cache and hooks onExit to the running application's exit event.
    static void init();
    // Writes every object opened during the run (failures pass silently).
    static void onExit();

    // The game's per-user folder, ending in "/": the override when set, else the running
    // application's storage folder; "" when there is neither.
    static std::string storageFolder();
    static std::string storageFolderOverride;

    // Classes that save files may instantiate (none by default: the game's data is records,
    // arrays, maps and enums). Enums resolve by registered name.
    static rt::AllowListResolver& resolver();

    // Each run of characters outside the safe set (the save-name specials, control characters,
    // NUL and "/") becomes one "-".
    static std::string sanitize(const std::string& text);

    // Every cached object, in the order they were opened.
    static std::vector<rt::Ref<PxSharedObject>> opened();
    // Forgets every cached object without writing it (tests start a fresh run with it).
    static void forgetAll();

    // True when the file on disk is known to hold fields: emptying the data must then be
    // written too, or the old fields would come back on the next run.
    bool _storedHasFields = false;
};

}  // namespace px
