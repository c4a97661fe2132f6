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
#include <vector>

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

// The content folders of mods/ itself: a script under one of them is one of mods/ itself, not of a
// mod of that name (the game's list; the one scripts may change is not read here).
constexpr std::string_view kContentFolders[] = {
    "characters", "custom_events", "custom_notetypes", "data",  "songs", "music",   "sounds",      "shaders",
    "videos",     "images",        "stages",           "weeks", "fonts", "scripts", "achievements"};

static_assert(ScriptFiles::kMaxScannedDepth == 2 + size_t(px::PxSharedObject::MAX_NAME_FOLDERS),
              "a slot lies in its folder, under the folders of its name");

// Who writes now (ScriptFiles::Writer), "" when no script runs.
const std::string& currentWriter() {
    static const std::string none;
    const std::string* writer = ScriptFiles::Writer::current();
    return writer ? *writer : none;
}

// A holder or a path in the record: "%", tab and line ends escaped, so that a line holds both whole.
std::string escapeField(const std::string& holder) {
    std::string out;
    for (char c : holder) {
        if (c == '%' || c == '\t' || c == '\n' || c == '\r') {
            const char* digits = "0123456789ABCDEF";
            out += '%';
            out += digits[(unsigned char)c >> 4];
            out += digits[(unsigned char)c & 15];
        } else {
            out += c;
        }
    }
    return out;
}
std::string unescapeField(std::string_view text) {
    auto digit = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1; };
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && digit(text[i + 1]) >= 0 && digit(text[i + 2]) >= 0) {
            out += char(digit(text[i + 1]) * 16 + digit(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The files scripts' writes left on disk, by identity (so two names of one file count once), with
// where each was last seen (to look again), its size then and who holds it; and what each holder
// holds. What earlier runs left counts too: on first use (and whenever the save folder or the
// working folder changes, as between tests) the tally is measured from the record
// <save folder>/mods-written.txt, a line "<holder>\t<absolute path>" for each file when it is first
// counted or changes holder (the last line of a path tells), rewritten without the files gone.
// Lines of a single path are what earlier runs wrote: a file of mods/<mod>/ is that mod's. Slots
// that earlier runs left without a line (before the record listed slots) are looked for once, in
// the save folder's mods/, as deep and as many entries as slots may make, and held by no mod
// (holder ""); the record then says that it lists the slots.
struct HeldFile {
    std::string path;
    uint64_t size = 0;
    std::string holder;
};
struct Room {
    uint64_t bytes = 0;
    size_t files = 0;
};
using HeldKey = std::pair<dev_t, ino_t>;
struct HeldFiles {
    static constexpr size_t kMaxRecordLines = 2 * ScriptFiles::kMaxAllHeldFiles;
    static constexpr size_t kMaxLineBytes = 8192;
    static constexpr const char* kSlotsListed = "#slots listed";

    std::mutex mutex;
    std::map<HeldKey, HeldFile> files;
    std::map<std::string, Room> rooms;
    uint64_t total = 0;
    // The save folder and working folder the tally was measured for.
    std::string measuredFor;
    bool measured = false;
    // <save folder>/mods/ and the record ("" without a save folder); lines in the record.
    std::string slots, record;
    size_t recordLines = 0;

    Room room(const std::string& holder) const {
        auto it = rooms.find(holder);
        return it == rooms.end() ? Room{} : it->second;
    }
    void take(const std::string& holder, uint64_t bytes) {
        Room& r = rooms[holder];
        r.bytes += bytes;
        ++r.files;
    }
    void give(const std::string& holder, uint64_t bytes) {
        auto it = rooms.find(holder);
        if (it == rooms.end()) return;
        it->second.bytes -= bytes;
        if (--it->second.files == 0) rooms.erase(it);
    }

    // `recorded`: the record tells this holder for the path already.
    void set(HeldKey key, const std::string& path, uint64_t size, const std::string& holder, bool recorded = false) {
        auto [it, added] = files.try_emplace(key);
        HeldFile& file = it->second;
        total = total - file.size + size;
        const bool moved = !added && file.holder != holder;
        if (!added) give(file.holder, file.size);
        take(holder, size);
        file.size = size;
        file.holder = holder;
        if (!path.empty()) file.path = path;
        if ((added || moved) && !recorded) remember(file.path, holder);
    }
    void erase(HeldKey key) {
        auto it = files.find(key);
        if (it == files.end()) return;
        total -= it->second.size;
        give(it->second.holder, it->second.size);
        files.erase(it);
    }

    // A file newly counted, or held anew, goes into the record, which is rewritten with only the
    // files still there once it has twice as many lines as files may be counted.
    void remember(const std::string& path, const std::string& holder) {
        if (!measured || record.empty() || path.empty()) return;
        if (recordLines >= kMaxRecordLines) {
            refresh();
            rewriteRecord();
            return;
        }
        const std::string line = escapeField(holder) + "\t" + escapeField(path) + "\n";
        int fd = ::open(record.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd < 0) return;
        bool whole = ::write(fd, line.data(), line.size()) == ssize_t(line.size());
        ::close(fd);
        if (whole) ++recordLines;
    }
    void rewriteRecord() {
        std::string text = std::string(kSlotsListed) + "\n";
        recordLines = 1;
        for (const auto& [key, file] : files) {
            if (file.path.empty()) continue;
            text += escapeField(file.holder) + "\t" + escapeField(file.path) + "\n";
            ++recordLines;
        }
        try {
            rt::Files::writeText(record, text);
        } catch (const std::exception&) {
        }
    }
    // Adds a file found on disk (no record line for it); false when it is not a regular file.
    bool found(const std::string& path, const std::string& holder) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
        set({st.st_dev, st.st_ino}, path, uint64_t(st.st_size), holder, true);
        return true;
    }

    // The record's lines, each path with its last holder, in the order first listed; whether it
    // lists the slots. At most kMaxRecordLines lines of at most kMaxLineBytes are read.
    bool readRecord(std::vector<std::pair<std::string, std::string>>& listed, size_t& lines) {
        bool slotsListed = false;
        int fd = ::open(record.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) return false;
        std::map<std::string, size_t> at;
        std::string line;
        bool tooLong = false;
        auto takeLine = [&] {
            if (tooLong || line.empty()) return;
            ++lines;
            if (line == kSlotsListed) {
                slotsListed = true;
                return;
            }
            std::string path = line, holder;
            if (line[0] != '/') {
                size_t tab = line.find('\t');
                if (tab == std::string::npos) return;
                holder = unescapeField(std::string_view(line).substr(0, tab));
                path = unescapeField(std::string_view(line).substr(tab + 1));
            } else {
                holder = pathHolder(path);
            }
            auto [it, added] = at.try_emplace(path, listed.size());
            if (added)
                listed.emplace_back(path, holder);
            else
                listed[it->second].second = holder;
        };
        char buffer[65536];
        ssize_t got;
        while (lines < kMaxRecordLines && (got = ::read(fd, buffer, sizeof buffer)) > 0) {
            for (ssize_t i = 0; i < got && lines < kMaxRecordLines; ++i) {
                if (buffer[i] == '\n') {
                    takeLine();
                    line.clear();
                    tooLong = false;
                } else if (line.size() < kMaxLineBytes) {
                    line += buffer[i];
                } else {
                    tooLong = true;
                }
            }
        }
        ::close(fd);
        return slotsListed;
    }
    // The holder of a path of an earlier run's line: a file of mods/<mod>/ is that mod's.
    std::string pathHolder(const std::string& path) const {
        std::string here = rt::Files::normalise(absolutePath("."));
        if (here.empty() || here.back() != '/') here += '/';
        if (path.rfind(here, 0) != 0) return "";
        return ScriptFiles::holderOf(std::string_view(path).substr(here.size()));
    }

    // Measures the tally from the disk when it was measured for other folders (or never).
    void measure() {
        // The save folder is the override's, else the application's once there is one.
        const std::string here = absolutePath(".");
        const std::string key =
            px::PxSharedObject::storageFolderOverride + "|" + (app::Application::current() ? "app" : "") + "|" + here;
        if (measured && key == measuredFor) return;
        files.clear();
        rooms.clear();
        total = 0;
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
            std::vector<std::pair<std::string, std::string>> listed;
            size_t lines = 0;
            const bool slotsListed = readRecord(listed, lines);
            for (const auto& [path, holder] : listed) found(path, holder);
            if (!slotsListed) scanSlots();
            measured = true;
            recordLines = lines;
            if (!slotsListed || lines != files.size() + 1) rewriteRecord();
        }
        measured = true;
    }
    // Slots no line names: held by no mod, so that no mod's room is taken by what it did not
    // write, and looked for only as deep and as far as slots may lie.
    void scanSlots() {
        std::error_code ec;
        size_t entries = 0;
        for (auto it = fs::recursive_directory_iterator(slots, fs::directory_options::skip_permission_denied, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (++entries > ScriptFiles::kMaxScannedEntries) break;
            if (size_t(it.depth()) + 1 >= ScriptFiles::kMaxScannedDepth) it.disable_recursion_pending();
            const std::string path = it->path().string();
            struct stat st {};
            if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
            if (!files.count({st.st_dev, st.st_ino})) found(path, "");
        }
    }

    // Looks at the files again (those of `holder`, or all): what was deleted or replaced since
    // counts no more. The size noted stays unless the disk shows more: a stream's last bytes may
    // still wait in its buffer.
    void refresh(const std::string* holder = nullptr) {
        for (auto it = files.begin(); it != files.end();) {
            HeldFile& file = it->second;
            if (holder && file.holder != *holder) {
                ++it;
                continue;
            }
            struct stat st {};
            if (::stat(file.path.c_str(), &st) != 0 || HeldKey(st.st_dev, st.st_ino) != it->first) {
                total -= file.size;
                give(file.holder, file.size);
                it = files.erase(it);
                continue;
            }
            const uint64_t size = std::max(file.size, uint64_t(st.st_size));
            total += size - file.size;
            rooms[file.holder].bytes += size - file.size;
            file.size = size;
            ++it;
        }
    }
    // Why `holder` may not make the file `key` `size` bytes long (empty: it may).
    std::string refusal(HeldKey key, bool known, uint64_t size, const std::string& holder) {
        if (size > ScriptFiles::kMaxFileBytes) return ScriptFiles::fileBoundReason();
        // 0: passes; 1: the holder's room; 2: all mods' together.
        auto passes = [&] {
            auto it = known ? files.find(key) : files.end();
            const bool added = it == files.end();
            const uint64_t before = added ? 0 : it->second.size;
            const bool ours = !added && it->second.holder == holder;
            const Room mine = room(holder);
            if (mine.bytes - (ours ? before : 0) + size > ScriptFiles::kMaxHeldBytes ||
                (!ours && mine.files >= ScriptFiles::kMaxHeldFiles))
                return 1;
            if (total - before + size > ScriptFiles::kMaxAllHeldBytes ||
                (added && files.size() >= ScriptFiles::kMaxAllHeldFiles))
                return 2;
            return 0;
        };
        int bound = passes();
        if (bound == 0) return {};
        refresh(bound == 1 ? &holder : nullptr);
        bound = passes();
        if (bound == 1) {
            const Room mine = room(holder);
            return ScriptFiles::roomReason(holder, mine.bytes, mine.files);
        }
        return bound == 2 ? ScriptFiles::allReason(total, files.size()) : std::string();
    }
    // Who writes the file `key`: `holder` given, else the script running, else its holder so far.
    std::string writerOf(HeldKey key, bool known, const std::string& holder) const {
        if (!holder.empty()) return holder;
        if (const std::string& writer = currentWriter(); !writer.empty()) return writer;
        auto it = known ? files.find(key) : files.end();
        return it == files.end() ? std::string() : it->second.holder;
    }
};
HeldFiles& heldFiles() {
    static HeldFiles held;
    return held;
}

// A script's save slot is written by the engine's save layer: it asks the same account, for the
// holder the slot was last opened or written for.
const bool kSlotsCounted = [] {
    px::PxSharedObject::setScriptDiskAccount(
        [](const std::string& path, uint64_t bytes, const std::string& holder) {
            return ScriptFiles::writeRefusal(path, bytes, holder);
        },
        [](const std::string& path, const std::string& holder) { ScriptFiles::written(path, holder); },
        [] { return ScriptFiles::writer(); }, [](const std::string& path) { return ScriptFiles::fileHolder(path); });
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

const std::string& ScriptFiles::writer() {
    return currentWriter();
}

std::string ScriptFiles::holderOf(std::string_view scriptPath) {
    std::vector<std::string> parts;
    for (const std::string& part : rt::split(rt::replaceAll(std::string(scriptPath), "\\", "/"), "/"))
        if (!part.empty() && part != ".") parts.push_back(part);
    if (parts.empty() || parts[0] != "mods") return "assets";
    if (parts.size() < 3) return "mods";
    for (std::string_view content : kContentFolders)
        if (parts[1] == content) return "mods";
    return "mods/" + parts[1];
}

std::string ScriptFiles::fileHolder(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return {};
    HeldFiles& held = heldFiles();
    std::lock_guard lock(held.mutex);
    held.measure();
    auto it = held.files.find({st.st_dev, st.st_ino});
    return it == held.files.end() ? std::string() : it->second.holder;
}

std::string ScriptFiles::scriptHolder(const std::string& scriptPath) {
    std::string writer = fileHolder(scriptPath);
    return writer.empty() ? holderOf(scriptPath) : writer;
}

ScriptFiles::Writer::Writer(std::string_view scriptPath) : own_(holderOf(scriptPath)), previous_(current_) {
    current_ = &own_;
}

std::string ScriptFiles::holderName(const std::string& holder) {
    if (holder.rfind("mods/", 0) == 0) return "mod " + holder.substr(5);
    if (holder == "mods") return "the scripts of mods/ itself";
    if (holder == "assets") return "the base game's scripts";
    return "what earlier runs left";
}

std::string ScriptFiles::writeRefusal(int fd, uint64_t size) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return {};
    HeldFiles& held = heldFiles();
    std::lock_guard lock(held.mutex);
    held.measure();
    const HeldKey key(st.st_dev, st.st_ino);
    return held.refusal(key, true, size, held.writerOf(key, true, ""));
}

std::string ScriptFiles::writeRefusal(const std::string& path, uint64_t size, const std::string& holder) {
    struct stat st {};
    bool exists = ::stat(path.c_str(), &st) == 0;
    HeldFiles& held = heldFiles();
    std::lock_guard lock(held.mutex);
    held.measure();
    const HeldKey key(st.st_dev, st.st_ino);
    return held.refusal(key, exists, size, held.writerOf(key, exists, holder));
}

void ScriptFiles::written(int fd, uint64_t size) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return;
    HeldFiles& held = heldFiles();
    std::lock_guard lock(held.mutex);
    held.measure();
    HeldKey key(st.st_dev, st.st_ino);
    auto it = held.files.find(key);
    const std::string holder = held.writerOf(key, true, "");
    auto ours = [&] { return it != held.files.end() && it->second.holder == holder; };
    // A file opened past the count is not noted: its first write is refused.
    auto mineFull = [&] { return !ours() && held.room(holder).files >= kMaxHeldFiles; };
    auto allFull = [&] { return it == held.files.end() && held.files.size() >= kMaxAllHeldFiles; };
    if (mineFull() || allFull()) {
        held.refresh(mineFull() ? &holder : nullptr);
        it = held.files.find(key);
    }
    if (mineFull() || allFull()) {
        // Emptied by an opening that is not noted: its holder so far holds only what is left.
        if (it != held.files.end()) held.set(key, std::string(), uint64_t(st.st_size), it->second.holder);
        return;
    }
    held.set(key, it != held.files.end() ? std::string() : pathOfDescriptor(fd), std::max(size, uint64_t(st.st_size)),
             holder);
}

void ScriptFiles::written(const std::string& path, const std::string& holder) {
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
    std::string writer = held.writerOf(key, true, holder);
    bool recorded = false;
    for (auto it = held.files.begin(); it != held.files.end(); ++it)
        if (it->first != key && it->second.path == where) {
            if (writer.empty()) writer = it->second.holder;
            recorded = it->second.holder == writer;
            held.erase(it->first);
            break;
        }
    held.set(key, where, uint64_t(st.st_size), writer, recorded);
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

uint64_t ScriptFiles::heldBytes(const std::string& holder) {
    HeldFiles& held = heldFiles();
    std::lock_guard lock(held.mutex);
    held.measure();
    return held.room(holder).bytes;
}

void ScriptFiles::measureAgain() {
    HeldFiles& held = heldFiles();
    std::lock_guard lock(held.mutex);
    held.measured = false;
}

namespace {
std::string fileCount(size_t files) {
    return std::to_string(files) + (files == 1 ? " file" : " files");
}
}  // namespace

std::string ScriptFiles::fileBoundReason() {
    return "refused: a file a script writes holds at most " + mebibytes(kMaxFileBytes);
}

std::string ScriptFiles::roomReason(const std::string& holder, uint64_t bytes, size_t files) {
    const std::string who = holderName(holder);
    const bool many = holder == "mods" || holder == "assets";
    return "refused: " + who + (many ? " hold " : " holds ") + mebibytes(bytes) + " in " + fileCount(files) +
           "; a mod's scripts may hold at most " + mebibytes(kMaxHeldBytes) + " in all (" +
           std::to_string(kMaxHeldFiles) + " files)";
}

std::string ScriptFiles::allReason(uint64_t bytes, size_t files) {
    return "refused: the scripts of all mods hold " + mebibytes(bytes) + " in " + fileCount(files) +
           "; together they may hold at most " + mebibytes(kMaxAllHeldBytes) + " in all (" +
           std::to_string(kMaxAllHeldFiles) + " files)";
}

std::string ScriptFiles::outputReason() {
    return "refused: a script writes at most " + mebibytes(kMaxOutputBytes) + " to the standard output";
}

std::string ScriptFiles::seekReason() {
    return "refused: a script cannot seek past the end of a file";
}

}  // namespace game
