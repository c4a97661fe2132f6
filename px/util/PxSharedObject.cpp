// Sections: names and paths, opening, writing, the cache and the exit hook, registration.
#include "px/util/PxSharedObject.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <set>

#include "platform/app/Application.h"
#include "px/system/debug/log/LogStyle.h"
#include "px/system/frontEnds/LogFrontEnd.h"
#include "runtime/Bind.h"
#include "runtime/Containers.h"
#include "runtime/Exception.h"
#include "runtime/Files.h"
#include "runtime/OrderedMap.h"
#include "runtime/Serializer.h"
#include "runtime/Text.h"

namespace px {

namespace fs = std::filesystem;

std::string PxSharedObject::storageFolderOverride;

namespace {

rt::OrderedMap<std::string, rt::Ref<PxSharedObject>, rt::StringHash, rt::StringEq>& cache();

bool isUnsafe(unsigned char c, bool keepSlash = false) {
    if (keepSlash && c == '/') return false;
    switch (c) {
        case ' ':
        case '~':
        case '%':
        case '&':
        case '\\':
        case ';':
        case ':':
        case '\'':
        case ',':
        case '<':
        case '>':
        case '?':
        case '#':
        case '"':
        case '/':
            return true;
        default:
            return c < 0x20 || c == 0x7F;
    }
}

// Save files may name these platform classes under older package names.
std::string modernClassName(std::string_view name) {
    for (std::string_view old : {"neash.", "native.", "flash.", "openfl._v2.", "openfl._legacy."})
        if (rt::startsWith(name, old)) return rt::replaceAll(name, old, "openfl.");
    return std::string(name);
}

class SaveResolver final : public rt::AllowListResolver {
public:
    const rt::ClassInfo* resolveClass(std::string_view name) const override {
        return AllowListResolver::resolveClass(modernClassName(name));
    }
};

void warn(const std::string& text) {
    LogFrontEnd::instance().advanced(rt::Value(text), LogStyle::WARNING, true);
}

void checkFolder(const std::string& localPath) {
    if (localPath == ".." || localPath == ".") throw rt::PlatformError("../ not allowed in localPath");
}

// The name after the "//" folding, with "#" in front of every folder part ("a/b/c" -> "#a/#b/c"),
// so that no part is "." or "..": every folder begins with "#" and the file ends in ".sol". A name
// of slashes only names no file.
std::string fileName(std::string name) {
    name = rt::replaceAll(name, "//", "/");
    name = rt::replaceAll(name, "//", "/");
    if (rt::startsWith(name, "/")) name.erase(0, 1);
    if (rt::endsWith(name, "/")) name.pop_back();
    if (name.empty()) throw rt::PlatformError("Error: Invalid name:\"\".");
    auto parts = rt::split(name, "/");
    if (parts.size() > size_t(PxSharedObject::MAX_NAME_FOLDERS) + 1)
        throw rt::PlatformError("Error: Invalid name:\"" + (name.size() > 64 ? name.substr(0, 64) + "..." : name) +
                                "\" (more than " + std::to_string(PxSharedObject::MAX_NAME_FOLDERS) + " folders).");
    for (size_t i = 0; i + 1 < parts.size(); ++i) parts[i] = "#" + parts[i];
    return rt::join(parts, "/");
}

// The game's account of what scripts' writes make the disk hold (none in the engine alone).
struct DiskAccount {
    PxSharedObject::DiskRefusal refusal;
    PxSharedObject::DiskChanged changed;
    PxSharedObject::DiskWriter writer;
    PxSharedObject::DiskHolder holder;
};
DiskAccount& diskAccount() {
    static DiskAccount account;
    return account;
}

void diskChanged(const std::string& path, const std::string& holder) {
    if (diskAccount().changed) diskAccount().changed(path, holder);
}

// Who writes now, as the account tells ("" when none runs or there is no account).
std::string currentWriter() {
    return diskAccount().writer ? diskAccount().writer() : std::string();
}

// The slot's holder: the one it was opened for, else (opened while none wrote) whoever writes now.
const std::string& noteDiskHolder(PxSharedObject& so) {
    if (so._diskHolder.empty()) so._diskHolder = currentWriter();
    return so._diskHolder;
}

uint64_t& scriptSavesTotal() {
    static uint64_t total = 0;
    return total;
}

std::string mebibytes(uint64_t bytes) {
    return std::to_string(bytes >> 20) + " MiB";
}

std::string allSlotsFull() {
    return "the scripts' save slots hold at most " + mebibytes(PxSharedObject::MAX_SCRIPT_SAVES_HELD) + " in all";
}

std::string folderOf(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string saveStorageRoot() {
    std::string root = PxSharedObject::storageFolder();
    if (root.empty()) throw rt::PlatformError("No per-user storage folder");
    return root;
}

// The folders the game's own slots use, in lower case: those it opened in this run, and those it
// named before opening any.
std::set<std::string>& saveGameFolders() {
    static std::set<std::string> folders;
    return folders;
}

std::set<std::string>& reservedGameFolders() {
    static std::set<std::string> folders;
    return folders;
}

// A script's file must be reached without following a link below the storage folder: a linked
// folder would let its writes land among the game's files.
void refuseSaveLinks(const std::string& file) {
    const fs::path root = fs::path(saveStorageRoot()).lexically_normal();
    fs::path at = root;
    for (const fs::path& part : fs::path(file).lexically_normal().lexically_relative(root)) {
        at /= part;
        std::error_code ec;
        if (fs::is_symlink(fs::symlink_status(at, ec)))
            throw rt::PlatformError("Links are not followed for scripts' saves: " + at.string());
    }
}

// Only names no file system folds onto another: letters, digits, "_", "-" and inner dots.
bool isPlainSaveFolder(const std::string& folder) {
    if (folder.empty() || folder.back() == '.') return false;
    for (unsigned char c : folder)
        if (!std::isalnum(c) && c != '_' && c != '-' && c != '.') return false;
    return true;
}

}  // namespace

// ---- names and paths

namespace {

std::string cleaned(const std::string& text, bool keepSlash) {
    std::string out;
    out.reserve(text.size());
    bool inRun = false;
    for (unsigned char c : text) {
        if (isUnsafe(c, keepSlash)) {
            if (!inRun) out += '-';
            inRun = true;
        } else {
            out += char(c);
            inRun = false;
        }
    }
    return out;
}

}  // namespace

std::string PxSharedObject::sanitize(const std::string& text) {
    return cleaned(text, false);
}

std::string PxSharedObject::sanitizeName(const std::string& text) {
    return cleaned(text, true);
}

std::string PxSharedObject::storageFolder() {
    std::string folder = storageFolderOverride;
    if (folder.empty()) {
        if (auto* app = app::Application::current()) folder = app->storageFolder();
    }
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

std::string PxSharedObject::getDefaultLocalPath() {
    std::string company;
    if (auto* app = app::Application::current()) company = app->meta.get("company");
    return company.empty() ? std::string(DEFAULT_FOLDER) : sanitize(company);
}

std::string PxSharedObject::getPath(const std::string& localPath, const std::string& name) {
    std::string folder = sanitize(localPath.empty() ? getDefaultLocalPath() : localPath);
    checkFolder(folder);
    std::string root = storageFolder();
    if (root.empty()) throw rt::PlatformError("No per-user storage folder");
    return rt::Files::normalise(root + folder + "/" + fileName(sanitizeName(name)) + ".sol");
}

std::string PxSharedObject::getLegacyPath(const std::string& localPath, const std::string& name) {
    std::string folder = sanitize(localPath);
    checkFolder(folder);
    std::string root = storageFolder();
    if (root.empty()) throw rt::PlatformError("No per-user storage folder");
    return rt::Files::normalise(root + "/" + folder + "/" + fileName(sanitizeName(name)) + ".sol");
}

std::string PxSharedObject::getScriptPath(const std::string& localPath, const std::string& name) {
    std::string folder = sanitize(localPath.empty() ? getDefaultLocalPath() : localPath);
    checkFolder(folder);
    return rt::Files::normalise(saveStorageRoot() + SCRIPT_FOLDER + "/" + folder + "/" + fileName(sanitizeName(name)) +
                                ".sol");
}

std::string PxSharedObject::getScriptLegacyPath(const std::string& localPath, const std::string& name) {
    std::string folder = sanitize(localPath.empty() ? getDefaultLocalPath() : localPath);
    checkFolder(folder);
    if (!isPlainSaveFolder(folder) || isGameFolder(folder) ||
        rt::toLowerAscii(folder) == rt::toLowerAscii(SCRIPT_FOLDER))
        return "";
    return rt::Files::normalise(saveStorageRoot() + folder + "/" + fileName(sanitizeName(name)) + ".sol");
}

bool PxSharedObject::isGameFolder(const std::string& folder) {
    const std::string key = rt::toLowerAscii(sanitize(folder));
    return key == rt::toLowerAscii(getDefaultLocalPath()) || key == rt::toLowerAscii(DEFAULT_FOLDER) ||
           saveGameFolders().count(key) > 0 || reservedGameFolders().count(key) > 0;
}

void PxSharedObject::reserveGameFolder(const std::string& folder) {
    reservedGameFolders().insert(rt::toLowerAscii(sanitize(folder)));
}

namespace {

// The folder of one mod's own slots among those of another's ("##" and the holder with every
// character but letters, digits, ".", "_" and "-" written as %XX): no folder a save name makes
// begins with "##", since each begins with "#" and a cleaned part, which holds no "#".
std::string holderFolder(const std::string& holder) {
    static const char* const kDigits = "0123456789ABCDEF";
    std::string out = "##";
    for (unsigned char c : holder) {
        if (std::isalnum(c) || c == '.' || c == '_' || c == '-') {
            out += char(c);
        } else {
            out += '%';
            out += kDigits[c >> 4];
            out += kDigits[c & 15];
        }
    }
    return out;
}

// Whether the file at `path` is another holder's than `holder`: a slot open for another, else the
// file the account says another wrote. A file no holder is known for is anyone's to take.
bool heldByAnother(const std::string& path, const std::string& holder) {
    if (auto* found = cache().find(path)) {
        if (!(*found)->_diskHolder.empty()) return (*found)->_diskHolder != holder;
    }
    if (!diskAccount().holder) return false;
    const std::string other = diskAccount().holder(path);
    return !other.empty() && other != holder;
}

}  // namespace

std::string PxSharedObject::getScriptPathFor(const std::string& localPath, const std::string& name,
                                             const std::string& holder) {
    const std::string shared = getScriptPath(localPath, name);
    if (holder.empty()) return shared;
    const std::string folder = sanitize(localPath.empty() ? getDefaultLocalPath() : localPath);
    const std::string own = rt::Files::normalise(saveStorageRoot() + SCRIPT_FOLDER + "/" + folder + "/" +
                                                 holderFolder(holder) + "/" + fileName(sanitizeName(name)) + ".sol");
    return rt::Files::isFile(own) || heldByAnother(shared, holder) ? own : shared;
}

std::string PxSharedObject::filePath() const {
    if (_forScripts) return _scriptFile.empty() ? getScriptPath(__localPath, __name) : _scriptFile;
    return getPath(__localPath, __name);
}

std::string PxSharedObject::legacyFilePath() const {
    if (!_forScripts) return getLegacyPath(_localPathArgument, __name);
    // Only the slot at the shared place moves an earlier run's file: a mod's own beside another's
    // has none.
    return filePath() == getScriptPath(__localPath, __name) ? getScriptLegacyPath(_localPathArgument, __name)
                                                            : std::string();
}

bool PxSharedObject::newExists(const std::string& name, const std::string& localPath) {
    return rt::Files::isFile(getPath(localPath, name));
}

bool PxSharedObject::legacyExists(const std::string& name, const std::string& localPath) {
    return rt::Files::isFile(getLegacyPath(localPath, name));
}

bool PxSharedObject::exists(const std::string& name, const std::string& localPath) {
    return newExists(name, localPath) || legacyExists(name, localPath);
}

rt::Value PxSharedObject::getData(const std::string& name, const std::string& localPath) {
    for (auto& path : {getPath(localPath, name), getLegacyPath(localPath, name)})
        if (rt::Files::isFile(path)) return rt::Value(rt::Files::readText(path, MAX_GAME_SAVE_BYTES));
    return rt::Value();
}

// ---- opening

namespace {
const std::shared_ptr<SaveResolver>& saveResolver() {
    static const auto r = std::make_shared<SaveResolver>();
    return r;
}
}  // namespace

rt::AllowListResolver& PxSharedObject::resolver() {
    return *saveResolver();
}

namespace {

// The damaged copies kept beside `file` (<file>.damaged, then <file>.damaged.2, .3, ...), oldest
// first, as (number, path); the first copy is 1.
std::vector<std::pair<int64_t, std::string>> damagedCopies(const std::string& file) {
    const std::string folder = folderOf(file);
    const std::string first = fs::path(file).filename().string() + ".damaged";
    std::vector<std::pair<int64_t, std::string>> copies;
    for (const std::string& entry : rt::Files::listDirectory(folder)) {
        if (entry == first) {
            copies.emplace_back(1, folder + "/" + entry);
        } else if (rt::startsWith(entry, first + ".")) {
            const std::string digits = entry.substr(first.size() + 1);
            if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
                continue;
            copies.emplace_back(std::stoll(digits), folder + "/" + entry);
        }
    }
    std::sort(copies.begin(), copies.end());
    return copies;
}

// The name of the next copy, and past MAX_DAMAGED_COPIES the copy that makes room for it: the
// second oldest, so the first copy (the oldest) and the newest stay. It goes only once the new copy
// is on disk (dropOldCopy), so a copy that fails loses none.
struct NextCopy {
    std::string path, drop;
};
NextCopy nextDamagedCopy(const std::string& file, const std::vector<std::pair<int64_t, std::string>>& copies) {
    NextCopy next;
    if (copies.size() >= size_t(PxSharedObject::MAX_DAMAGED_COPIES)) next.drop = copies[1].second;
    const int64_t number = copies.empty() ? 1 : copies.back().first + 1;
    next.path = file + ".damaged" + (number == 1 ? std::string() : "." + std::to_string(number));
    return next;
}
void dropOldCopy(const NextCopy& next, bool forScripts) {
    if (next.drop.empty()) return;
    try {
        rt::Files::deleteFile(next.drop);
        if (forScripts) diskChanged(next.drop, "");
    } catch (const std::exception&) {
    }
}

// Copies the damaged text beside the file. A copy is never overwritten, and a text already kept is
// not copied again. The copy's path, or "" when none could be written.
std::string keepDamagedCopy(const std::string& file, const std::string& text, bool forScripts) {
    try {
        auto copies = damagedCopies(file);
        for (const auto& [number, path] : copies) {
            std::error_code ec;
            if (fs::file_size(path, ec) == text.size() && !ec && rt::Files::readText(path) == text) return path;
        }
        const NextCopy next = nextDamagedCopy(file, copies);
        rt::Files::writeText(next.path, text);
        dropOldCopy(next, forScripts);
        return next.path;
    } catch (const std::exception&) {
        return "";
    }
}

// Moves a file that could not be read (too large, or failing) aside as the next damaged copy,
// unread: the player's data stays on disk, and the next flush writes a new file. The copy's path,
// or "" when it could not be moved.
std::string moveAside(const std::string& file, bool forScripts) {
    try {
        const NextCopy next = nextDamagedCopy(file, damagedCopies(file));
        std::error_code ec;
        if (fs::exists(fs::symlink_status(next.path, ec))) return "";
        fs::rename(file, next.path, ec);
        if (ec) return "";
        dropOldCopy(next, forScripts);
        return next.path;
    } catch (const std::exception&) {
        return "";
    }
}

rt::Ref<PxSharedObject> openSharedObject(const std::string& rawName, const rt::Value& rawLocalPath, bool forScripts) {
    if (rawName.empty()) throw rt::PlatformError("Error: Invalid name:\"" + rawName + "\".");
    std::string localPath = rawLocalPath.isNull() ? std::string() : rawLocalPath.toString();
    for (auto& segment : rt::split(rt::replaceAll(localPath, "\\", "/"), "/"))
        if (segment == "..") throw rt::PlatformError("../ not allowed in localPath");
    localPath = PxSharedObject::sanitize(localPath);
    std::string name = PxSharedObject::sanitizeName(rawName);
    // A script's slot is its mod's own: where another mod holds the name's file, its own file lies
    // beside (getScriptPathFor), and only the slot at the shared place reads an earlier place.
    const std::string holder = forScripts ? currentWriter() : std::string();
    std::string path = forScripts ? PxSharedObject::getScriptPathFor(localPath, name, holder)
                                  : PxSharedObject::getPath(localPath, name);
    const bool sharedPlace = !forScripts || path == PxSharedObject::getScriptPath(localPath, name);
    const std::string legacy = !forScripts   ? PxSharedObject::getLegacyPath(localPath, name)
                               : sharedPlace ? PxSharedObject::getScriptLegacyPath(localPath, name)
                                             : std::string();
    if (forScripts) {
        refuseSaveLinks(path);
        if (!legacy.empty()) refuseSaveLinks(legacy);
    } else {
        saveGameFolders().insert(
            rt::toLowerAscii(localPath.empty() ? PxSharedObject::getDefaultLocalPath() : localPath));
    }

    PxSharedObject::init();
    auto& all = cache();
    if (auto* found = all.find(path)) {
        if (forScripts) {
            noteDiskHolder(**found);
            (*found)->_openedForScript();
        }
        return *found;
    }

    const uint64_t limit = forScripts ? PxSharedObject::MAX_SCRIPT_SAVE_BYTES : PxSharedObject::MAX_GAME_SAVE_BYTES;
    std::string readFrom;
    std::string text;
    std::string unread;  // why the file found was not read
    for (auto& p : {path, legacy}) {
        if (p.empty() || !rt::Files::isFile(p)) continue;
        readFrom = p;
        std::error_code ec;
        const uintmax_t size = fs::file_size(p, ec);
        if (!ec && size > limit) {
            unread = "larger than the " + mebibytes(limit) + " a save may hold";
            break;
        }
        // The slots open already leave no room for it, even once those of ended scripts are
        // written and let go: not read, and the file stays as it is.
        if (forScripts && !ec && !PxSharedObject::makeScriptRoom(size)) throw rt::PlatformError(allSlotsFull());
        try {
            text = rt::Files::readText(p, limit);
        } catch (const std::exception& e) {
            text.clear();
            unread = e.what();
        }
        break;
    }

    auto so = rt::make<PxSharedObject>();
    so->__localPath = localPath.empty() ? PxSharedObject::getDefaultLocalPath() : localPath;
    so->__name = name;
    so->_localPathArgument = localPath;
    so->_forScripts = forScripts;
    if (forScripts) {
        so->_scriptFile = path;
        so->_diskHolder = holder;
    }
    so->data = rt::Value(rt::make<rt::Record>());
    std::string damage;
    if (!text.empty()) {
        try {
            rt::Unserializer reader(text);
            reader.setResolver(saveResolver());
            rt::Value v = reader.unserialize();
            if (!v.isRecord()) throw rt::Exception(rt::Value("Not a data object"));
            so->data = v;
            so->_storedHasFields = v.record()->size() > 0;
        } catch (const std::exception& e) {
            damage = e.what();
        }
    }
    if (forScripts) {
        if (std::string why = so->_opened(); !why.empty()) throw rt::PlatformError(why);
        so->_openedForScript();
    }
    all.set(path, so);

    if (!unread.empty()) {
        // Not read, so not known: it is moved aside whole rather than replaced by the next flush. A
        // script's slot moves only its own file; a former one elsewhere stays where it is and is
        // never written over.
        std::string moved;
        if (!forScripts || readFrom == path) moved = moveAside(readFrom, forScripts);
        if (forScripts && !moved.empty()) diskChanged(moved, so->_diskHolder);
        if (moved.empty() && readFrom == path) so->_keepsUnreadFile = true;
        warn("Save file " + readFrom + " could not be read (" + unread + "); starting with empty data" +
             (moved.empty() ? (so->_keepsUnreadFile ? std::string(", and the file is kept as it is") : std::string())
                            : ", file kept as " + moved));
    } else if (!damage.empty()) {
        // The damaged text is kept beside the file: the next flush replaces the file itself. A
        // script's slot keeps it among the scripts' files, whichever it was read from: it writes
        // and deletes nothing elsewhere.
        std::string copy;
        try {
            if (forScripts) {
                rt::Files::createDirectory(folderOf(path));
                refuseSaveLinks(path);
            }
            copy = keepDamagedCopy(forScripts ? path : readFrom, text, forScripts);
            if (forScripts && !copy.empty()) diskChanged(copy, so->_diskHolder);
        } catch (const std::exception&) {
        }
        // Without a copy the file itself is the only one left of that data: it is never written over.
        if (copy.empty() && readFrom == path) so->_keepsUnreadFile = true;
        warn("Save file " + readFrom + " could not be read (" + damage + "); starting with empty data" +
             (copy.empty() ? (so->_keepsUnreadFile ? std::string(", and the file is kept as it is") : std::string())
                           : ", damaged file kept as " + copy));
    }
    return so;
}

}  // namespace

rt::Ref<PxSharedObject> PxSharedObject::getLocal(const std::string& name, const rt::Value& localPath) {
    return openSharedObject(name, localPath, false);
}

rt::Ref<PxSharedObject> PxSharedObject::getScriptLocal(const std::string& name, const rt::Value& localPath) {
    return openSharedObject(name, localPath, true);
}

std::string PxSharedObject::unsaveable(const rt::Value& value) {
    try {
        rt::Unserializer check(rt::Serializer::run(value));
        check.setResolver(saveResolver());
        check.unserialize();
        return "";
    } catch (const std::exception& e) {
        return e.what();
    }
}

// ---- writing

int32_t PxSharedObject::flush(int32_t /*minDiskSpace*/) {
    _flushError.clear();
    if (_letGo) {
        _flushError = "the slot was written and let go after the scripts that opened it ended; bind it again";
        return 1;
    }
    try {
        rt::Record* record = data.record();
        bool hasFields = record && record->size() > 0;
        if (!hasFields && !_storedHasFields) return 0;
        if (_keepsUnreadFile) throw rt::Exception(rt::Value("the file on disk could not be read, so it is kept"));
        std::string text = rt::Serializer::run(hasFields ? data : rt::Value(rt::make<rt::Record>()));
        // Text the next run could not read would replace a good file and be reported as saved.
        if (text.size() > maxFileBytes())
            throw rt::Exception(rt::Value("the save would hold " + std::to_string(text.size()) +
                                          " bytes, more than the " + mebibytes(maxFileBytes()) + " a save may hold"));
        rt::Unserializer check(text);
        check.setResolver(saveResolver());
        check.unserialize();
        std::string path = filePath();
        if (_forScripts) {
            refuseSaveLinks(path);
            if (diskAccount().refusal) {
                if (std::string why = diskAccount().refusal(path, text.size(), noteDiskHolder(*this)); !why.empty())
                    throw rt::Exception(rt::Value(why));
            }
        }
        rt::Files::createDirectory(folderOf(path));
        if (_forScripts) refuseSaveLinks(path);  // a folder made on the way is no link; one found there is
        rt::Files::writeText(path, text);
        if (_forScripts) diskChanged(path, _diskHolder);
        _storedHasFields = hasFields;
        return 0;
    } catch (const std::exception& e) {
        _flushError = e.what();
        return 1;
    }
}

namespace {

// The folders a slot's name made ("#a/#b/c" made "#a" and "#a/#b"), once the slot's file is gone
// and nothing else is in them: a name's folders do not stay behind it.
void removeEmptiedFolders(const std::string& file) {
    std::string folder = folderOf(file);
    // The name's folders and a mod's own folder beside another's ("##<holder>").
    for (int32_t i = 0; i <= PxSharedObject::MAX_NAME_FOLDERS; ++i) {
        if (!rt::startsWith(fs::path(folder).filename().string(), "#")) return;
        std::error_code ec;
        if (!fs::is_empty(folder, ec) || ec || !fs::remove(folder, ec) || ec) return;
        folder = folderOf(folder);
    }
}

}  // namespace

void PxSharedObject::clear() {
    data = rt::Value(rt::make<rt::Record>());
    _storedHasFields = false;
    countFields(true);
    if (_letGo) return;
    if (_forScripts) {
        clearScriptFile();
        return;
    }
    // A copy left at the legacy location would be read again on the next run.
    auto remove = [](auto&& path) {
        try {
            std::string p = path();
            if (!p.empty() && rt::Files::isFile(p)) rt::Files::deleteFile(p);
        } catch (const std::exception&) {
        }
    };
    remove([&] { return filePath(); });
    remove([&] { return legacyFilePath(); });
}

void PxSharedObject::clearScriptFile() {
    try {
        const std::string path = filePath();
        refuseSaveLinks(path);
        const std::string legacy = legacyFilePath();
        if (!legacy.empty() && rt::Files::isFile(legacy)) {
            // The former file is the mod's old save, read once when the slot moved: an empty file
            // here keeps it from being read again, and it stays as it is. It is a file the scripts'
            // account holds like any other.
            const std::string empty = rt::Serializer::run(rt::Value(rt::make<rt::Record>()));
            if (diskAccount().refusal && !diskAccount().refusal(path, empty.size(), noteDiskHolder(*this)).empty())
                return;
            rt::Files::createDirectory(folderOf(path));
            refuseSaveLinks(path);
            rt::Files::writeText(path, empty);
            diskChanged(path, _diskHolder);
        } else if (rt::Files::isFile(path)) {
            rt::Files::deleteFile(path);
            diskChanged(path, noteDiskHolder(*this));
            removeEmptiedFolders(path);
        }
    } catch (const std::exception&) {
    }
}

// ---- the cache and the exit hook

namespace {

rt::OrderedMap<std::string, rt::Ref<PxSharedObject>, rt::StringHash, rt::StringEq>& cache() {
    static rt::OrderedMap<std::string, rt::Ref<PxSharedObject>, rt::StringHash, rt::StringEq> all;
    return all;
}

// The application whose exit flushes the slots, by serial: a later one can take a former one's address.
uint64_t hookedApplication = 0;

}  // namespace

void PxSharedObject::init() {
    auto* app = app::Application::current();
    if (app && app->serial() != hookedApplication) {
        hookedApplication = app->serial();
        app->onExit([](int32_t) { PxSharedObject::onExit(); });
    }
}

void PxSharedObject::onExit() {
    for (auto& so : opened()) so->flush();
}

void PxSharedObject::_openedForScript() {
    rt::WorkOwner* owner = rt::WorkOwner::current();
    if (!owner) {
        _keptForRun = true;
        return;
    }
    _settled = false;
    // Owners that have stopped are dropped on the way, so scripts binding one slot song after song
    // do not make the list grow.
    std::erase_if(_openedBy, [](const rt::WeakRef<rt::WorkOwner>& o) { return !o.get() || o.get()->stopped(); });
    for (const auto& o : _openedBy)
        if (o.get() == owner) return;
    _openedBy.emplace_back(owner);
}

namespace {

// A script's slot none of whose scripts runs any more (the game's own, and one opened while no
// script ran, are never such).
bool ofStoppedScripts(const PxSharedObject& so) {
    if (!so._forScripts || so._keptForRun) return false;
    return std::none_of(so._openedBy.begin(), so._openedBy.end(),
                        [](const auto& o) { return o.get() && !o.get()->stopped(); });
}

}  // namespace

void PxSharedObject::letGo() {
    for (auto& [path, so] : cache().entries()) {
        if (so.get() != this) continue;
        cache().erase(path);
        break;
    }
    countFields(true);
    data = rt::Value(rt::make<rt::Record>());
    _openedBy.clear();
    _letGo = true;
}

void PxSharedObject::settleStoppedScripts() {
    std::vector<rt::Ref<PxSharedObject>> ended;
    for (auto& [path, so] : cache().entries())
        if (!so->_settled && ofStoppedScripts(*so)) ended.push_back(so);
    for (auto& so : ended) {
        so->_settled = true;
        // What expression code set in the data directly is counted now, in saved form as the rest.
        so->countFields();
        // Past a slot's own bound (a count that stops there) the data may be anything: it does not
        // stay, but is written as the exit would write it (a flush that cannot write it says so).
        if (so->_slotBytes > MAX_SCRIPT_SAVE_BYTES) {
            if (so->flush() != 0)
                warn("Save slot " + so->filePath() + " could not be written (" + so->_flushError + ") and is let go");
            so->letGo();
        }
    }
    makeScriptRoom(0, true);
}

bool PxSharedObject::makeScriptRoom(uint64_t bytes, bool force) {
    std::vector<const PxSharedObject*> unwritten;
    while (scriptSavesTotal() + bytes > MAX_SCRIPT_SAVES_HELD) {
        rt::Ref<PxSharedObject> largest;
        for (auto& [path, so] : cache().entries()) {
            if (!ofStoppedScripts(*so) || so->_slotBytes == 0 ||
                std::find(unwritten.begin(), unwritten.end(), so.get()) != unwritten.end())
                continue;
            if (!largest || so->_slotBytes > largest->_slotBytes) largest = so;
        }
        if (!largest) return false;
        // Written as the exit would write it, so its data is read again at its next bind.
        if (largest->flush() != 0) {
            unwritten.push_back(largest.get());
            if (!force) continue;
            warn("Save slot " + largest->filePath() + " could not be written (" + largest->_flushError +
                 ") and is let go: the scripts' slots hold at most " + mebibytes(MAX_SCRIPT_SAVES_HELD) + " in all");
        }
        largest->letGo();
    }
    return true;
}

PxSharedObject::~PxSharedObject() {
    countFields(true);
}

std::vector<rt::Ref<PxSharedObject>> PxSharedObject::opened() {
    std::vector<rt::Ref<PxSharedObject>> out;
    for (auto& [path, so] : cache().entries()) out.push_back(so);
    return out;
}

void PxSharedObject::forgetAll() {
    // What they held counts no more, also while a test still holds one.
    for (auto& [path, so] : cache().entries()) so->countFields(true);
    cache().clear();
    saveGameFolders().clear();
}

// ---- what scripts' slots hold

namespace {

// A field's name as the file holds it (escaped, with its length in front), which for a name of
// characters that are escaped is about three times the name.
uint64_t savedNameBytes(const std::string& field) {
    try {
        return rt::Serializer::run(rt::Value(field)).size();
    } catch (const std::exception&) {
        return field.size();
    }
}

}  // namespace

uint64_t PxSharedObject::maxFileBytes() const {
    return _forScripts ? MAX_SCRIPT_SAVE_BYTES : MAX_GAME_SAVE_BYTES;
}

void PxSharedObject::countFields(bool none) {
    scriptSavesTotal() -= _slotBytes;
    _slotBytes = 0;
    _fieldBytes.clear();
    const rt::Record* record = data.record();
    if (none || !_forScripts || !record) return;
    for (const auto& [field, value] : record->fields()) {
        uint64_t bytes = savedNameBytes(field);
        try {
            bytes += rt::Serializer::run(value).size();
        } catch (const std::exception&) {
        }
        _fieldBytes[field] = bytes;
        _slotBytes += bytes;
        // Past it the slot takes no more growth anyway; the fields not looked at count nothing.
        if (_slotBytes > MAX_SCRIPT_SAVE_BYTES) break;
    }
    scriptSavesTotal() += _slotBytes;
}

std::string PxSharedObject::_opened() {
    countFields();
    if (makeScriptRoom(0)) return "";
    countFields(true);
    return allSlotsFull();
}

std::string PxSharedObject::setScriptField(const std::string& field, const rt::Value& value) {
    rt::Record* record = data.record();
    if (!_forScripts || !record) return "the slot holds no data";
    auto it = _fieldBytes.find(field);
    const uint64_t before = it == _fieldBytes.end() ? 0 : it->second;
    // A text's saved form is at least the text: one past the room is refused before it is written out
    // (and read back), which for a text of hundreds of megabytes takes seconds.
    // Room among all scripts' slots for a field growing by `bytes` more, once the slots of ended
    // scripts are written and let go where needed.
    auto roomFor = [&](uint64_t bytes) { return bytes <= before || makeScriptRoom(bytes - before); };
    if (value.isString()) {
        const uint64_t least = field.size() + value.asString().size();
        if (_slotBytes - before + least > MAX_SCRIPT_SAVE_BYTES)
            return "a save slot holds at most " + mebibytes(MAX_SCRIPT_SAVE_BYTES);
        if (!roomFor(least)) return allSlotsFull();
    }
    std::string text;
    try {
        text = rt::Serializer::run(value);
        rt::Unserializer check(text);
        check.setResolver(saveResolver());
        check.unserialize();
    } catch (const std::exception& e) {
        return e.what();
    }
    // A field's saved form is its name's and its value's text: what the file will hold.
    const uint64_t bytes = savedNameBytes(field) + text.size();
    if (_slotBytes - before + bytes > MAX_SCRIPT_SAVE_BYTES)
        return "a save slot holds at most " + mebibytes(MAX_SCRIPT_SAVE_BYTES);
    if (!roomFor(bytes)) return allSlotsFull();
    if (_letGo) return "the slot was written and let go after the scripts that opened it ended; bind it again";
    record->set(field, value);
    scriptSavesTotal() = scriptSavesTotal() - before + bytes;
    _slotBytes = _slotBytes - before + bytes;
    _fieldBytes[field] = bytes;
    return "";
}

uint64_t PxSharedObject::scriptSavesHeld() {
    return scriptSavesTotal();
}

void PxSharedObject::setScriptDiskAccount(DiskRefusal refusal, DiskChanged changed, DiskWriter writer,
                                          DiskHolder holder) {
    diskAccount() = {std::move(refusal), std::move(changed), std::move(writer), std::move(holder)};
}

// ---- registration
//
// What scripts reach by name. They open slots only under SCRIPT_FOLDER, and the data and the
// writing of any other object (the game's own) are refused with an error.

namespace {

PxSharedObject& scriptsOwn(PxSharedObject& so, const char* what) {
    if (!so._forScripts)
        throw rt::Exception(rt::Value(std::string("The game's own save is not open to scripts: ") + what));
    return so;
}

// The current and the legacy file ("" when none) of the slot given as (name, folder) of the
// script's mod, refused when a link lies on the way.
std::array<std::string, 2> scriptFiles(rt::Args a) {
    const std::string name = a.size() > 0 ? a[0].toString() : std::string();
    const std::string folder = a.size() > 1 && !a[1].isNull() ? a[1].toString() : std::string();
    const std::string file = PxSharedObject::getScriptPathFor(folder, name, currentWriter());
    std::array<std::string, 2> files{file, file == PxSharedObject::getScriptPath(folder, name)
                                               ? PxSharedObject::getScriptLegacyPath(folder, name)
                                               : std::string()};
    for (const std::string& path : files)
        if (!path.empty()) refuseSaveLinks(path);
    return files;
}

}  // namespace

RT_REGISTER_CLASS(PxSharedObject, "px.util.PxSharedObject", rt::Object) {
    b.rawField(
        "data", [](PxSharedObject& so) { return scriptsOwn(so, "data").data; },
        [](PxSharedObject& so, const rt::Value& v) { scriptsOwn(so, "data").data = v; });
    b.readOnly("__localPath", &PxSharedObject::__localPath);
    b.readOnly("__name", &PxSharedObject::__name);
    b.rawMethod("flush", [](PxSharedObject& so, rt::Args) { return rt::Value(scriptsOwn(so, "flush").flush()); });
    b.rawMethod("clear", [](PxSharedObject& so, rt::Args) {
        scriptsOwn(so, "clear").clear();
        return rt::Value();
    });
    b.staticMethod("getLocal", &PxSharedObject::getScriptLocal, {rt::Value()});
    b.rawStaticMethod("getPath", [](rt::Args a) {
        const std::string folder = a.size() > 0 && !a[0].isNull() ? a[0].toString() : std::string();
        const std::string name = a.size() > 1 ? a[1].toString() : std::string();
        return rt::Value(PxSharedObject::getScriptPathFor(folder, name, currentWriter()));
    });
    b.staticMethod("getDefaultLocalPath", &PxSharedObject::getDefaultLocalPath);
    b.rawStaticMethod("getData", [](rt::Args a) {
        for (const std::string& path : scriptFiles(a))
            if (!path.empty() && rt::Files::isFile(path))
                return rt::Value(rt::Files::readText(path, PxSharedObject::MAX_SCRIPT_SAVE_BYTES));
        return rt::Value();
    });
    b.staticMethod("getLegacyPath", &PxSharedObject::getScriptLegacyPath);
    b.rawStaticMethod("newExists", [](rt::Args a) { return rt::Value(rt::Files::isFile(scriptFiles(a)[0])); });
    b.rawStaticMethod("legacyExists", [](rt::Args a) {
        const std::string legacy = scriptFiles(a)[1];
        return rt::Value(!legacy.empty() && rt::Files::isFile(legacy));
    });
    b.rawStaticMethod("exists", [](rt::Args a) {
        for (const std::string& path : scriptFiles(a))
            if (!path.empty() && rt::Files::isFile(path)) return rt::Value(true);
        return rt::Value(false);
    });
    b.staticMethod("init", &PxSharedObject::init);
    b.rawStaticMethod("onExit", [](rt::Args) {
        for (auto& so : PxSharedObject::opened())
            if (so->_forScripts) so->flush();
        return rt::Value();
    });
}

}  // namespace px
