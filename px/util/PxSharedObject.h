// The file layer under save slots: one data object per save file, read once when first opened,
// written whole (atomically) in the serialisation text format. Every object opened stays cached
// for the run, keyed by its resolved file path, and is written once more when the application
// exits.
//
// Files live in the game's per-user folder: <storage folder>/<folder>/<name>.sol, where the
// folder is one sanitised name (the application's "company" when none is given). Slots that
// scripts open live apart, in <storage folder>/SCRIPT_FOLDER/<folder>/<name>.sol, so that no
// spelling of a name and folder a script gives reaches a file of the game's own; and no link in
// the save folder is followed there.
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
    // The folder of the scripts' slots, beside the game's own folders.
    static constexpr const char* SCRIPT_FOLDER = "mods";
    // Damaged copies kept of one file (<file>.damaged, then <file>.damaged.2, .3, ...): past
    // this the oldest and the newest stay and the second oldest goes.
    static constexpr int32_t MAX_DAMAGED_COPIES = 16;

    // The data object (a record) that flush writes.
    rt::Value data;
    std::string __localPath;
    std::string __name;
    // The folder as given when opened ("" for the default): the legacy location uses it.
    std::string _localPathArgument;
    // Opened by a script (getScriptLocal): its file lies under SCRIPT_FOLDER. Scripts reach the
    // data and the writing of no other.
    bool _forScripts = false;
    // Why the last flush failed ("" after one that did not).
    std::string _flushError;

    // 0 when the data was written or there was nothing to write, 1 when writing failed.
    // `minDiskSpace` is accepted and unused.
    int32_t flush(int32_t minDiskSpace = 0);
    // New empty data; the file is deleted at both its current and its legacy location. A script's
    // slot deletes only its own file among the scripts' files, and leaves an empty one there when
    // its former file exists, so that the former one is never read again.
    void clear();

    // The object for that name and folder (null or empty: the default), opened on first request.
    // Raises rt::PlatformError for an empty name, a "." or ".." folder, or when there is no
    // per-user folder. A damaged file gives empty data, a warning, and a copy "<file>.damaged".
    static rt::Ref<PxSharedObject> getLocal(const std::string& name, const rt::Value& localPath = {});
    static std::string getPath(const std::string& localPath, const std::string& name);
    static std::string getDefaultLocalPath();
    // The object of a script's slot: as getLocal, under SCRIPT_FOLDER. A slot found only where
    // the scripts' slots lay before they had a folder of their own (<storage>/<folder>/<name>.sol)
    // is read from there, unless that folder could be one of the game's (see getScriptLegacyPath).
    // Raises rt::PlatformError as getLocal does, and for a link on the way to the file.
    static rt::Ref<PxSharedObject> getScriptLocal(const std::string& name, const rt::Value& localPath = {});
    static std::string getScriptPath(const std::string& localPath, const std::string& name);
    // The earlier place of a script's slot, or "" when the folder may name one of the game's: a
    // folder the game opened or the default one in any case of letters, or a folder with other
    // characters than letters, digits, "_", "-" and "." (or ending in ".") that a file system might
    // fold onto one of them.
    static std::string getScriptLegacyPath(const std::string& localPath, const std::string& name);
    // The file's text (current location first, then legacy), or null. Scripts reach it by name for
    // their own slots only: the current file among the scripts' files, else the former one when
    // getScriptLegacyPath allows it.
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
    // Why the value cannot be saved (a function, or what the next run could not read back: an
    // instance of a class save files may not create), or "" when it can.
    static std::string unsaveable(const rt::Value& value);
    // Whether the folder (sanitised) is one the game's own slots use, in any case of letters: the
    // default folder, every folder reserved with reserveGameFolder, and any the game opened
    // through getLocal.
    static bool isGameFolder(const std::string& folder);
    // Names a folder of the game's own slots before any is opened, so that what scripts may reach
    // never depends on what the game happened to open first. Kept for the whole run.
    static void reserveGameFolder(const std::string& folder);

    // Every cached object, in the order they were opened.
    static std::vector<rt::Ref<PxSharedObject>> opened();
    // Forgets every cached object without writing it (tests start a fresh run with it).
    static void forgetAll();

    // The file it writes and its legacy location ("" when it has none).
    std::string filePath() const;
    std::string legacyFilePath() const;

    // True when the file on disk is known to hold fields: emptying the data must then be
    // written too, or the old fields would come back on the next run.
    bool _storedHasFields = false;

private:
    // clear() for a script's slot.
    void clearScriptFile();
};

}  // namespace px
