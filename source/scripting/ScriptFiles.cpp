// ScriptFiles: the folders scripts' file access is confined to.
#include "source/scripting/ScriptFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <utility>

#include "runtime/Files.h"

namespace game {

namespace {

// The game's folders hold from the start, before any mod file is read: what a mod ships in mods/
// is judged by rt::Files whoever opens it, and scripts reach nothing else.
const bool kRootsInstalled = [] {
    rt::FilePolicy::install({{"mods", true}, {"assets", false}});
    return true;
}();

std::string mebibytes(uint64_t bytes) {
    return std::to_string(bytes >> 20) + " MiB";
}

// The files scripts wrote, by identity (so two names of one file count once), with where each
// was last seen (to look again) and its size then.
struct HeldFile {
    std::string path;
    uint64_t size = 0;
};
using HeldKey = std::pair<dev_t, ino_t>;
struct HeldFiles {
    std::mutex mutex;
    std::map<HeldKey, HeldFile> files;
    uint64_t total = 0;

    void set(HeldKey key, const std::string& path, uint64_t size) {
        HeldFile& file = files[key];
        total = total - file.size + size;
        file.size = size;
        if (!path.empty()) file.path = path;
    }
    void erase(HeldKey key) {
        auto it = files.find(key);
        if (it == files.end()) return;
        total -= it->second.size;
        files.erase(it);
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

// Where the file open at `fd` lies now, for a later look.
std::string pathOfDescriptor(int fd) {
    char buffer[4096];
    ssize_t length = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), buffer, sizeof buffer);
    return length > 0 && size_t(length) < sizeof buffer ? std::string(buffer, size_t(length)) : std::string();
}

std::string absolutePath(const std::string& path) {
    if (!path.empty() && path[0] == '/') return path;
    char here[4096];
    return ::getcwd(here, sizeof here) ? std::string(here) + "/" + path : path;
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
    return held.refusal({st.st_dev, st.st_ino}, true, size);
}

std::string ScriptFiles::writeRefusal(const std::string& path, uint64_t size) {
    struct stat st {};
    bool exists = ::stat(path.c_str(), &st) == 0;
    HeldFiles& held = heldFiles();
    std::lock_guard lock(held.mutex);
    return held.refusal({st.st_dev, st.st_ino}, exists, size);
}

void ScriptFiles::written(int fd, uint64_t size) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return;
    HeldFiles& held = heldFiles();
    std::lock_guard lock(held.mutex);
    HeldKey key(st.st_dev, st.st_ino);
    bool known = held.files.count(key) > 0;
    // A file opened past the count is not noted: its first write is refused.
    if (!known && held.files.size() >= kMaxHeldFiles) held.refresh();
    if (!known && held.files.size() >= kMaxHeldFiles) return;
    held.set(key, known ? std::string() : pathOfDescriptor(fd), std::max(size, uint64_t(st.st_size)));
}

void ScriptFiles::written(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return;
    HeldFiles& held = heldFiles();
    std::lock_guard lock(held.mutex);
    // A file written anew in place of the old one (a rename over it) leaves the old one's entry.
    const std::string where = absolutePath(path);
    HeldKey key(st.st_dev, st.st_ino);
    for (auto it = held.files.begin(); it != held.files.end(); ++it)
        if (it->first != key && it->second.path == where) {
            held.erase(it->first);
            break;
        }
    held.set(key, where, uint64_t(st.st_size));
}

void ScriptFiles::deleting(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return;
    HeldFiles& held = heldFiles();
    std::lock_guard lock(held.mutex);
    held.erase({st.st_dev, st.st_ino});
}

uint64_t ScriptFiles::heldBytes() {
    HeldFiles& held = heldFiles();
    std::lock_guard lock(held.mutex);
    return held.total;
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
