// The file layer under save slots: one data object per save file, read once when first opened,
// written whole (atomically) in the serialisation text format. Objects are cached, keyed by their
// resolved file path, and written once more when the application exits: a slot keeps what was set
// in it, flushed or not, for the whole run. What scripts' slots hold together is bounded; slots of
// scripts that have all stopped are written, as the exit would write them, and let go when the
// bound needs their room (makeScriptRoom), so their data is read again from the file.
//
// Files live in the game's per-user folder: <storage folder>/<folder>/<name>.sol, where the
// folder is one sanitised name (the application's "company" when none is given) and a "/" in the
// name makes sub-folders ("a/b/c" is #a/#b/c.sol). Slots that
// scripts open live apart, in <storage folder>/SCRIPT_FOLDER/<folder>/<name>.sol, so that no
// spelling of a name and folder a script gives reaches a file of the game's own; and no link in
// the save folder is followed there. A script's slot is its mod's own (its holder's): where that
// file is another mod's, the mod's slot of the name lies beside it (getScriptPathFor).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/ClassInfo.h"
#include "runtime/Unserializer.h"
#include "runtime/Value.h"
#include "runtime/WorkOwner.h"

namespace px {

class PxSharedObject : public rt::Object {
    RT_CLASS(PxSharedObject)
public:
    ~PxSharedObject() override;

    // Used when the application's "company" is missing or empty.
    static constexpr const char* DEFAULT_FOLDER = "px";
    // The folder of the scripts' slots, beside the game's own folders.
    static constexpr const char* SCRIPT_FOLDER = "mods";
    // Damaged copies kept of one file (<file>.damaged, then <file>.damaged.2, .3, ...): past
    // this the oldest and the newest stay and the second oldest goes.
    static constexpr int32_t MAX_DAMAGED_COPIES = 16;
    // Folders one save name may make ("a/b/c" makes two): each is a folder on the disk that no byte
    // bound counts.
    static constexpr int32_t MAX_NAME_FOLDERS = 8;
    // What one save file may hold, read or written: the game's own saves, and a script's slot (the
    // size of one file a script writes). A larger file is not read: it is moved aside as a damaged
    // copy and the data starts empty.
    static constexpr uint64_t MAX_GAME_SAVE_BYTES = uint64_t(16) << 20;
    static constexpr uint64_t MAX_SCRIPT_SAVE_BYTES = uint64_t(64) << 20;
    // What the data of all scripts' slots open together may hold (in their saved form, as counted
    // by setScriptField and on opening); a slot gives its share back when it is let go.
    static constexpr uint64_t MAX_SCRIPT_SAVES_HELD = uint64_t(256) << 20;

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
    // The file on disk could be neither read nor moved aside: no flush replaces it in this run.
    bool _keepsUnreadFile = false;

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
    // The file of `holder`'s slot of that name: the shared one above, unless another holder's slot
    // is open there or the account says another wrote that file, or `holder` has its own already;
    // then <storage>/SCRIPT_FOLDER/<folder>/##<holder>/<name>.sol, so that what one mod writes
    // into a slot is never in another mod's file, counted in its room or against its slot's bound.
    // No holder ("", no script writes): the shared file.
    static std::string getScriptPathFor(const std::string& localPath, const std::string& name,
                                        const std::string& holder);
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
    // Writes every object open (failures pass silently).
    static void onExit();

    // The scripts that opened this slot (the work owners current when it was opened, rt::WorkOwner).
    std::vector<rt::WeakRef<rt::WorkOwner>> _openedBy;
    // Opened while no script ran (by the game, a tool): never let go before the exit.
    bool _keptForRun = false;
    // Written and let go to make room (makeScriptRoom): out of the cache, its data dropped, and it
    // writes and deletes nothing more (the next bind of its name opens a new object for the file).
    bool _letGo = false;
    // Counted whole since the last opening by a script (settleStoppedScripts).
    bool _settled = false;
    // The end of a screen's scripts calls it: every script's slot whose scripts have all stopped
    // stays, with what was set in it (the exit writes it), and is counted again in saved form, what
    // expression code put in its data directly included; one counted past MAX_SCRIPT_SAVE_BYTES is
    // written then, as the exit would, and let go; then makeScriptRoom holds all to their bound.
    // Only a slot that cannot be written is let go unwritten, with a warning (the exit could not
    // have written it either).
    static void settleStoppedScripts();
    // Room for `bytes` more among the scripts' slots: while they would pass MAX_SCRIPT_SAVES_HELD,
    // the largest slot whose scripts have all stopped is written, as the exit would, and let go
    // (one that cannot be written stays, unless `force`, which lets it go with a warning). Whether
    // the room is there now.
    static bool makeScriptRoom(uint64_t bytes, bool force = false);

    // The game's per-user folder, ending in "/": the override when set, else the running
    // application's storage folder; "" when there is neither.
    static std::string storageFolder();
    static std::string storageFolderOverride;

    // Classes that save files may instantiate (none by default: the game's data is records,
    // arrays, maps and enums). Enums resolve by registered name.
    static rt::AllowListResolver& resolver();

    // Each run of characters outside the safe set (the save-name specials, control characters,
    // NUL and "/") becomes one "-". For folders.
    static std::string sanitize(const std::string& text);
    // The same for names, which keep "/": each part between them is cleaned as a folder is.
    static std::string sanitizeName(const std::string& text);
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

    // The bound on what one file of this object may hold (MAX_GAME_SAVE_BYTES or
    // MAX_SCRIPT_SAVE_BYTES).
    uint64_t maxFileBytes() const;
    // For a script's slot: sets the field unless the value's saved form would make the slot pass
    // MAX_SCRIPT_SAVE_BYTES, or all scripts' slots MAX_SCRIPT_SAVES_HELD. "" when set, else why
    // not (the value cannot be saved, or a bound).
    std::string setScriptField(const std::string& field, const rt::Value& value);
    // What the data of all scripts' slots holds now, as counted.
    static uint64_t scriptSavesHeld();

    // What scripts' writes may make the disk hold is one account, kept by the game, with a share
    // for each holder (a mod): before a script's slot writes `bytes` to `path` it asks `refusal`
    // (why not, or ""), and after it wrote or deleted a file it tells `changed`, each with the
    // slot's holder: who `writer` said was writing when the slot was last opened or written ("" when
    // it said none). Without an account, slots are bounded only by MAX_SCRIPT_SAVE_BYTES.
    using DiskRefusal = std::function<std::string(const std::string& path, uint64_t bytes, const std::string& holder)>;
    using DiskChanged = std::function<void(const std::string& path, const std::string& holder)>;
    using DiskWriter = std::function<std::string()>;
    // Who the account says holds the file at `path` ("" for none known).
    using DiskHolder = std::function<std::string(const std::string& path)>;
    static void setScriptDiskAccount(DiskRefusal refusal, DiskChanged changed, DiskWriter writer = {},
                                     DiskHolder holder = {});
    // The holder the account charges this slot's file to: the one it was opened for (or, opened
    // while none wrote, the first that wrote it).
    std::string _diskHolder;
    // A script's slot: the file it reads and writes (see getScriptPathFor).
    std::string _scriptFile;

    // Every cached object, in the order they were opened.
    static std::vector<rt::Ref<PxSharedObject>> opened();
    // Forgets every cached object without writing it, and what they held (tests start a fresh run
    // with it).
    static void forgetAll();

    // The file it writes and its legacy location ("" when it has none).
    std::string filePath() const;
    std::string legacyFilePath() const;

    // True when the file on disk is known to hold fields: emptying the data must then be
    // written too, or the old fields would come back on the next run.
    bool _storedHasFields = false;

    // Opening, for the code that opens: counts the fields a script's slot starts with; "" when all
    // scripts' slots can hold them, else why not (and then nothing is counted).
    std::string _opened();
    // Opened for a script (again or for the first time): the script running now is one of its own.
    void _openedForScript();

private:
    // clear() for a script's slot.
    void clearScriptFile();
    // Out of the cache (see _letGo), its data and what it was counted dropped.
    void letGo();
    // For a script's slot: the saved size of each field, as counted toward MAX_SCRIPT_SAVES_HELD.
    std::map<std::string, uint64_t> _fieldBytes;
    uint64_t _slotBytes = 0;
    // Counts every field of the data anew (opening), or none (clearing, letting go). The count
    // stops once it passes MAX_SCRIPT_SAVE_BYTES: fields that share a text count it each, so a
    // small file could otherwise take as long as a count of gigabytes.
    void countFields(bool none = false);
};

}  // namespace px
