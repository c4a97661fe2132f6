// ScriptFiles: the folders scripts' file access is confined to.
#include "source/scripting/ScriptFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <mutex>
#include <utility>

#include "platform/app/Application.h"
#include "px/util/PxSharedObject.h"
#include "runtime/Files.h"
#include "runtime/Text.h"

namespace game {

namespace {

namespace fs = std::filesystem;

// The game's folders hold from the start, before any mod file is read: what a mod ships in mods/
// is judged by rt::Files whoever opens it, and scripts reach nothing else.
const bool kRootsInstalled = [] {
    rt::FilePolicy::install({{"mods", true}, {"assets", false}});
    return true;
}();

std::string mebibytes(uint64_t bytes) {
    return std::to_string(bytes >> 20) + " MiB";
}

std::string absolutePath(const std::string& path) {
    if (!path.empty() && path[0] == '/') return path;
    char here[4096];
    return ::getcwd(here, sizeof here) ? std::string(here) + "/" + path : path;
}

// The files scripts' writes left on disk, by identity (so two names of one file count once), with
// where each was last seen (to look again) and its size then. What earlier runs left counts too:
// on first use (and whenever the save folder or the working folder changes, as between tests) the
// tally is measured from the disk, from two places:
// - the scripts' save slots: every file under <save folder>/mods/, scanned (at most
//   kMaxScannedEntries entries; past that no new file or byte is taken);
// - the files scripts wrote under mods/: the record <save folder>/mods-written.txt, one absolute
//   path a line, appended when a file is first counted and rewritten without the files gone.
struct HeldFile {
    std::string path;
    uint64_t size = 0;
};
using HeldKey = std::pair<dev_t, ino_t>;
struct HeldFiles {
    static constexpr size_t kMaxScannedEntries = 2 * ScriptFiles::kMaxHeldFiles;
    static constexpr uint64_t kMaxRecordBytes = uint64_t(32) << 20;

    std::mutex mutex;
    std::map<HeldKey, HeldFile> files;
    uint64_t total = 0;
    // The save folder and working folder the tally was measured for.
    std::string measuredFor;
    bool measured = false;
    // The scan stopped at its bound.
    bool cut = false;
    // <save folder>/mods/ and the record ("" without a save folder); lines in the record.
    std::string slots, record;
    size_t recordLines = 0;

    // `recorded`: the path is in the record already (a file written anew under its old name).
    void set(HeldKey key, const std::string& path, uint64_t size, bool recorded = false) {
        auto [it, added] = files.try_emplace(key);
        HeldFile& file = it->second;
        total = total - file.size + size;
        file.size = size;
        if (!path.empty()) file.path = path;
        if (added && !recorded) remember(file.path);
    }
    void erase(HeldKey key) {
        auto it = files.find(key);
        if (it == files.end()) return;
        total -= it->second.size;
        files.erase(it);
    }
    bool isSlot(const std::string& path) const { return !slots.empty() && path.rfind(slots, 0) == 0; }

    // A file of mods/ newly counted goes into the record, which is rewritten with only the files
    // still there once it has twice as many lines as files may be counted.
    void remember(const std::string& path) {
        if (!measured || record.empty() || path.empty() || isSlot(path)) return;
        if (recordLines >= 2 * ScriptFiles::kMaxHeldFiles) {
            refresh();
            rewriteRecord();
            return;
        }
        const std::string line = path + "\n";
        int fd = ::open(record.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd < 0) return;
        bool whole = ::write(fd, line.data(), line.size()) == ssize_t(line.size());
        ::close(fd);
        if (whole) ++recordLines;
    }
    void rewriteRecord() {
        std::string text;
        recordLines = 0;
        for (const auto& [key, file] : files) {
            if (isSlot(file.path) || file.path.empty()) continue;
            text += file.path + "\n";
            ++recordLines;
        }
        try {
            rt::Files::writeText(record, text);
        } catch (const std::exception&) {
        }
    }
    // Adds a file found on disk (no record line for it); false when it is not a regular file.
    bool found(const std::string& path) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
        set({st.st_dev, st.st_ino}, path, uint64_t(st.st_size), true);
        return true;
    }

    // Measures the tally from the disk when it was measured for other folders (or never).
    void measure() {
        // The save folder is the override's, else the application's once there is one.
        const std::string here = absolutePath(".");
        const std::string key =
            px::PxSharedObject::storageFolderOverride + "|" + (app::Application::current() ? "app" : "") + "|" + here;
        if (measured && key == measuredFor) return;
        files.clear();
        total = 0;
        cut = false;
        measured = false;
        measuredFor = key;
        slots.clear();
        record.clear();
        recordLines = 0;
        const std::string storage = px::PxSharedObject::storageFolder();
        if (!storage.empty()) {
            slots = rt::Files::normalise(absolutePath(storage + px::PxSharedObject::SCRIPT_FOLDER)) + "/";
            record = rt::Files::normalise(absolutePath(storage + "mods-written.txt"));
            try {
                rt::Files::createDirectory(storage);
            } catch (const std::exception&) {
            }
            std::error_code ec;
            size_t entries = 0;
            for (auto it = fs::recursive_directory_iterator(slots, fs::directory_options::skip_permission_denied, ec);
                 !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
                if (++entries > kMaxScannedEntries) {
                    cut = true;
                    break;
                }
                found(it->path().string());
            }
            size_t lines = 0;
            try {
                if (rt::Files::isFile(record)) {
                    for (const std::string& line : rt::split(rt::Files::readText(record, kMaxRecordBytes), "\n")) {
                        if (line.empty()) continue;
                        ++lines;
                        if (!isSlot(line)) found(line);
                    }
                }
            } catch (const std::exception&) {
            }
            measured = true;
            recordLines = lines;
            size_t kept = 0;
            for (const auto& [k, file] : files) kept += isSlot(file.path) ? 0 : 1;
            if (lines != kept) rewriteRecord();
        }
        measured = true;
    }

    // Looks at every file again: what was deleted or replaced since counts no more. The size noted
    // stays unless the disk shows more: a stream's last bytes may still wait in its buffer.
    void refresh() {
        total = 0;
        for (auto it = files.begin(); it != files.end();) {
            struct stat st {};
            if (::stat(it->second.path.c_str(), &st) != 0 || HeldKey(st.st_dev, st.st_ino) != it->first) {
                it = files.erase(it);
                continue;
            }
            it->second.size = std::max(it->second.size, uint64_t(st.st_size));
            total += it->second.size;
            ++it;
        }
    }
    // Why the file `key` may not become `size` bytes long (empty: it may).
    std::string refusal(HeldKey key, bool known, uint64_t size) {
        if (size > ScriptFiles::kMaxFileBytes) return ScriptFiles::boundReason(true);
        auto passes = [&] {
            auto it = known ? files.find(key) : files.end();
            uint64_t before = it == files.end() ? 0 : it->second.size;
            bool added = it == files.end();
            if (cut && (added || size > before)) return true;
            return total - before + size > ScriptFiles::kMaxHeldBytes ||
                   (added && files.size() >= ScriptFiles::kMaxHeldFiles);
        };
        if (!passes()) return {};
        refresh();
        return passes() ? ScriptFiles::boundReason(false) : std::string();
    }
};
HeldFiles& heldFiles() {
    static HeldFiles held;
    return held;
}

// A script's save slot is written by the engine's save layer: it asks the same account.
const bool kSlotsCounted = [] {
    px::PxSharedObject::setScriptDiskAccount(
        [](const std::string& path, uint64_t bytes) { return ScriptFiles::writeRefusal(path, bytes); },
        [](const std::string& path) { ScriptFiles::written(path); });
    return true;
}();

// Where the file open at `fd` lies now, for a later look.
std::string pathOfDescriptor(int fd) {
    char buffer[4096];
    ssize_t length = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), buffer, sizeof buffer);
    return length > 0 && size_t(length) < sizeof buffer ? std::string(buffer, size_t(length)) : std::string();
}

}  // namespace

std::optional<std::string> ScriptFiles::readable(std::string_view path) {
    return rt::FilePolicy::readable(path);
}

std::optional<std::string> ScriptFiles::writable(std::string_view path) {
    return rt::FilePolicy::writable(path);
}

std::string ScriptFiles::reason(bool write, bool hardLink) {
    if (hardLink) return "refused: the file has a second hard link, which may lie anywhere on the disk";
    return write ? "refused: scripts write and delete only under mods/"
                 : "refused: scripts read only under mods/ and assets/";
}

std::string ScriptFiles::refusal(std::string_view function, std::string_view path, bool write, bool hardLink) {
    return std::string(function) + ": '" + std::string(path) + "' " + reason(write, hardLink);
}

std::string ScriptFiles::writeRefusal(int fd, uint64_t size) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return {};
    HeldFiles& held = heldFiles();
    std::lock_guard lock(held.mutex);
    held.measure();
    return held.refusal({st.st_dev, st.st_ino}, true, size);
}

std::string ScriptFiles::writeRefusal(const std::string& path, uint64_t size) {
    struct stat st {};
    bool exists = ::stat(path.c_str(), &st) == 0;
    HeldFiles& held = heldFiles();
    std::lock_guard lock(held.mutex);
    held.measure();
    return held.refusal({st.st_dev, st.st_ino}, exists, size);
}

void ScriptFiles::written(int fd, uint64_t size) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return;
    HeldFiles& held = heldFiles();
    std::lock_guard lock(held.mutex);
    held.measure();
    HeldKey key(st.st_dev, st.st_ino);
    bool known = held.files.count(key) > 0;
    // A file opened past the count is not noted: its first write is refused.
    if (!known && held.files.size() >= kMaxHeldFiles) held.refresh();
    if (!known && held.files.size() >= kMaxHeldFiles) return;
    held.set(key, known ? std::string() : pathOfDescriptor(fd), std::max(size, uint64_t(st.st_size)));
}

void ScriptFiles::written(const std::string& path) {
    struct stat st {};
    const bool exists = ::stat(path.c_str(), &st) == 0;
    HeldFiles& held = heldFiles();
    std::lock_guard lock(held.mutex);
    held.measure();
    // A file written anew in place of the old one (a rename over it) leaves the old one's entry;
    // a file gone leaves its own.
    const std::string where = absolutePath(path);
    HeldKey key(st.st_dev, st.st_ino);
    if (!exists) {
        for (auto it = held.files.begin(); it != held.files.end(); ++it)
            if (it->second.path == where) {
                held.erase(it->first);
                break;
            }
        return;
    }
    bool recorded = false;
    for (auto it = held.files.begin(); it != held.files.end(); ++it)
        if (it->first != key && it->second.path == where) {
            held.erase(it->first);
            recorded = true;
            break;
        }
    held.set(key, where, uint64_t(st.st_size), recorded);
}

void ScriptFiles::deleting(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return;
    HeldFiles& held = heldFiles();
    std::lock_guard lock(held.mutex);
    held.measure();
    held.erase({st.st_dev, st.st_ino});
}

uint64_t ScriptFiles::heldBytes() {
    HeldFiles& held = heldFiles();
    std::lock_guard lock(held.mutex);
    held.measure();
    return held.total;
}

void ScriptFiles::measureAgain() {
    HeldFiles& held = heldFiles();
    std::lock_guard lock(held.mutex);
    held.measured = false;
}

std::string ScriptFiles::boundReason(bool oneFile) {
    return oneFile ? "refused: a file a script writes holds at most " + mebibytes(kMaxFileBytes)
                   : "refused: the files scripts write hold at most " + mebibytes(kMaxHeldBytes) + " in all (" +
                         std::to_string(kMaxHeldFiles) + " files)";
}

std::string ScriptFiles::outputReason() {
    return "refused: a script writes at most " + mebibytes(kMaxOutputBytes) + " to the standard output";
}

std::string ScriptFiles::seekReason() {
    return "refused: a script cannot seek past the end of a file";
}

}  // namespace game
