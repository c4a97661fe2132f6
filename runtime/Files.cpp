// Files, the guard that keeps names inside their roots, and the policy over the game's folders.
//
// Sections: errors and handles; reading; atomic writes; the guarded walk; Files; PathGuard;
// FilePolicy.
#include "runtime/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <deque>
#include <random>

#include "runtime/Exception.h"

namespace fs = std::filesystem;

namespace rt {

// ---- errors and handles -----------------------------------------------------------------------

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.release();
    }
    return *this;
}

FileHandle::~FileHandle() {
    if (fd_ >= 0) ::close(fd_);
}

int FileHandle::release() noexcept {
    int fd = fd_;
    fd_ = -1;
    return fd;
}

std::string PathGuard::errorText(int error) {
    if (error == kOutside) return "leads outside the folders it may use";
    if (error == kNotRegular) return "not a regular file";
    return std::strerror(error);
}

namespace {

Files::FaultHook& faultHook() {
    static Files::FaultHook hook;
    return hook;
}

// True when the test hook asks this step to fail; sets errno like a refused system call.
bool injectedFault(std::string_view step) {
    auto& hook = faultHook();
    if (hook && hook(step)) {
        errno = EIO;
        return true;
    }
    return false;
}

[[noreturn]] void fail(std::string_view what, const std::string& path, int err) {
    throwError(std::string(what) + " " + path + ": " + PathGuard::errorText(err));
}

// The guarded walk (below): a name opened inside a root, or the folder that holds its last segment.
PathGuard::Opened openIn(const fs::path& root, std::string_view name, int flags);
PathGuard::Parent parentIn(const fs::path& root, std::string_view name);

// ---- reading ----------------------------------------------------------------------------------

// Opens an existing regular file by its plain path. O_NONBLOCK keeps the open itself from waiting
// on a named pipe that has no writer; the check below then refuses the pipe.
FileHandle openPlainRegular(const std::string& path) {
    FileHandle f(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!f) fail("Cannot read", path, errno);
    struct stat st {};
    if (::fstat(f.get(), &st) != 0) fail("Cannot read", path, errno);
    if (S_ISDIR(st.st_mode)) fail("Cannot read", path, EISDIR);
    if (!S_ISREG(st.st_mode)) fail("Cannot read", path, PathGuard::kNotRegular);
    int flags = ::fcntl(f.get(), F_GETFL);
    if (flags >= 0) ::fcntl(f.get(), F_SETFL, flags & ~O_NONBLOCK);
    return f;
}

// Reads into data[got, size) until it is full or the file ends; answers how far it got.
size_t fill(int fd, const std::string& path, void* data, size_t got, size_t size) {
    auto* bytes = static_cast<char*>(data);
    while (got < size) {
        ssize_t n = ::read(fd, bytes + got, size - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail("Cannot read", path, errno);
        }
        if (n == 0) break;
        got += size_t(n);
    }
    return got;
}

template <class Out>
void readOpen(int fd, const std::string& path, uint64_t limit, Out& out) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) fail("Cannot read", path, errno);
    if (S_ISDIR(st.st_mode)) fail("Cannot read", path, EISDIR);
    if (!S_ISREG(st.st_mode)) fail("Cannot read", path, PathGuard::kNotRegular);
    if (uint64_t(st.st_size) > limit) fail("Cannot read", path, EFBIG);
    // Exactly the size fstat gives: what the caller keeps is what it is charged for, not a buffer
    // grown past the file.
    out.resize(size_t(st.st_size));
    size_t got = 0;
    for (;;) {
        got = fill(fd, path, out.data(), got, out.size());
        if (got < out.size()) break;  // the end of the file
        // Full: usually the end, which a one-byte read tells before the buffer grows. The file may
        // have grown since fstat (or report size 0): then read on, within the cap.
        char probe;
        ssize_t more;
        do {
            more = ::read(fd, &probe, 1);
        } while (more < 0 && errno == EINTR);
        if (more == 0) break;
        if (more < 0) fail("Cannot read", path, errno);
        if (out.size() >= limit) fail("Cannot read", path, EFBIG);
        out.resize(size_t(std::min<uint64_t>(limit, std::max<uint64_t>(4096, out.size() * 2))));
        out[got++] = static_cast<typename Out::value_type>(probe);
    }
    out.resize(got);
    // Only a file that grew while read leaves room behind.
    if (out.capacity() > out.size()) out.shrink_to_fit();
}

FileHandle openForRead(const std::string& path) {
    if (auto place = FilePolicy::guardedPlace(path)) {
        PathGuard::Opened o = openIn(place->root, place->name, O_RDONLY);
        if (!o) fail("Cannot read", path, o.error);
        return std::move(o.file);
    }
    return openPlainRegular(path);
}

template <class Out>
void readWhole(const std::string& path, uint64_t limit, Out& out) {
    FileHandle f = openForRead(path);
    readOpen(f.get(), path, limit, out);
}

// ---- atomic writes ----------------------------------------------------------------------------

// A temporary file next to `leaf` in `folder` that no one else has: created exclusively, never
// through a link.
FileHandle makeTemporary(int folder, const std::string& leaf, std::string& name) {
    static std::mt19937_64 random{std::random_device{}()};
    static const char digits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = "." + leaf + ".tmp-";
        for (int i = 0; i < 8; ++i) name += digits[random() % (sizeof digits - 1)];
        int fd = ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST) return FileHandle(fd);
    }
    errno = EEXIST;
    return FileHandle();
}

// Writes `leaf` in `folder` by way of a temporary file renamed over it; `path` names it in messages.
void writeAtomicAt(int folder, const std::string& leaf, const std::string& path, const char* data, size_t size) {
    if (leaf.empty() || leaf == "." || leaf == "..") fail("Cannot write", path, EISDIR);
    std::string tmp;
    FileHandle f = makeTemporary(folder, leaf, tmp);
    if (!f) fail("Cannot write", path, errno);
    auto abandon = [&](int err) {
        f = FileHandle();
        ::unlinkat(folder, tmp.c_str(), 0);
        fail("Cannot write", path, err);
    };
    // The temporary file is private; keep the mode of the file being replaced, or the usual one.
    struct stat old {};
    bool replacing = ::fstatat(folder, leaf.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(old.st_mode);
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(f.get(), replacing ? (old.st_mode & 07777) : (0666 & ~mask));

    for (size_t done = 0; done < size;) {
        if (injectedFault("write")) abandon(errno);
        ssize_t n = ::write(f.get(), data + done, size - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            abandon(errno);
        }
        done += size_t(n);
    }
    if (injectedFault("sync") || ::fsync(f.get()) != 0) abandon(errno);
    if (::close(f.release()) != 0) abandon(errno);
    if (injectedFault("rename") || ::renameat(folder, tmp.c_str(), folder, leaf.c_str()) != 0) abandon(errno);
    // Makes the rename itself durable; failure here leaves a complete file either way.
    ::fsync(folder);
}

void writeAtomic(const std::string& path, const char* data, size_t size) {
    if (auto place = FilePolicy::guardedPlace(path)) {
        PathGuard::Parent p = parentIn(place->root, place->name);
        if (!p.folder) fail("Cannot write", path, p.error);
        writeAtomicAt(p.folder.get(), p.leaf, path, data, size);
        return;
    }
    fs::path target(path);
    std::string leaf = target.filename().string();
    fs::path dir = target.parent_path();
    FileHandle folder(::open((dir.empty() ? fs::path(".") : dir).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder) fail("Cannot write", path, errno);
    writeAtomicAt(folder.get(), leaf, path, data, size);
}

// ---- the guarded walk -------------------------------------------------------------------------

// True when `inner` is `root` or lies below it (both absolute and lexically normal); `rest` gets the
// part below the root.
bool isWithin(const fs::path& root, const fs::path& inner, fs::path* rest = nullptr) {
    auto r = root.begin(), re = root.end();
    auto i = inner.begin(), ie = inner.end();
    for (; r != re; ++r, ++i) {
        if (r->empty() && std::next(r) == re) break;  // root given with a trailing '/'
        if (i == ie || *r != *i) return false;
    }
    if (rest) {
        fs::path below;
        for (; i != ie; ++i)
            if (!i->empty()) below /= *i;
        *rest = below;
    }
    return true;
}

bool writes(int flags) {
    return (flags & O_ACCMODE) != O_RDONLY || (flags & (O_CREAT | O_TRUNC | O_APPEND)) != 0;
}

// One name followed from a root folder, one segment at a time. Every folder is opened without
// following links; a link met on the way is read and its target put in its place, as long as the
// target stays inside the root. The root itself is the caller's and opened as it stands.
class Walk {
public:
    Walk(fs::path root, std::string_view name) : root_(std::move(root)) { push(name); }

    int error = 0;

    // Opens the root.
    bool start() {
        FileHandle f(::open(root_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!f) return failWith(errno);
        folders_.push_back(std::move(f));
        return true;
    }

    // The next segment that names an entry of the current folder, after climbing for ".." segments
    // and dropping empty and "." ones; nothing when the name has ended (or on an error).
    std::optional<std::string> next() {
        while (!todo_.empty()) {
            std::string s = std::move(todo_.front());
            todo_.pop_front();
            if (s.empty() || s == ".") continue;
            if (s == "..") {
                if (folders_.size() == 1) {
                    failWith(PathGuard::kOutside);
                    return std::nullopt;
                }
                folders_.pop_back();
                continue;
            }
            return s;
        }
        return std::nullopt;
    }

    // True when only empty and "." segments are left: the segment just taken is the last.
    bool atLast() const {
        return std::all_of(todo_.begin(), todo_.end(), [](const std::string& s) { return s.empty() || s == "."; });
    }
    // True when a ".." is still to come (a missing folder then cannot be judged).
    bool climbsLater() const { return std::find(todo_.begin(), todo_.end(), "..") != todo_.end(); }

    int folder() const { return folders_.back().get(); }
    FileHandle takeFolder() {
        FileHandle f = std::move(folders_.back());
        folders_.pop_back();
        return f;
    }

    // Enters `segment` as a folder. False: an error, or the segment is a link, which has been put
    // in its place (`followed`).
    bool enter(const std::string& segment, bool& followed) {
        followed = false;
        int fd = ::openat(folder(), segment.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0) {
            folders_.emplace_back(fd);
            return true;
        }
        int err = errno;
        if ((err == ELOOP || err == ENOTDIR) && follow(segment, followed) && followed) return false;
        if (!followed && error == 0) failWith(err);
        return false;
    }

    // Reads `segment` of the current folder as a link and puts its target in its place. False on an
    // error (error set); `followed` false when the segment is no link.
    bool follow(const std::string& segment, bool& followed) {
        followed = false;
        char text[PATH_MAX];
        ssize_t n = ::readlinkat(folder(), segment.c_str(), text, sizeof text);
        if (n < 0) return errno == EINVAL;  // no link: the caller's own error stands
        if (size_t(n) >= sizeof text) return failWith(ENAMETOOLONG);
        if (++links_ > PathGuard::kMaxLinks) return failWith(ELOOP);
        std::string_view target(text, size_t(n));
        if (!target.empty() && target.front() == '/') {
            fs::path rest;
            if (!isWithin(canonicalRoot(), fs::path(target).lexically_normal(), &rest))
                return failWith(PathGuard::kOutside);
            folders_.resize(1);
            push(rest.generic_string());
        } else {
            push(target);
        }
        followed = true;
        return true;
    }

private:
    bool failWith(int err) {
        if (error == 0) error = err;
        return false;
    }

    void push(std::string_view text) {
        std::deque<std::string> segments;
        size_t start = 0;
        while (start <= text.size()) {
            size_t end = text.find('/', start);
            if (end == std::string_view::npos) end = text.size();
            segments.emplace_back(text.substr(start, end - start));
            start = end + 1;
        }
        todo_.insert(todo_.begin(), segments.begin(), segments.end());
    }

    // Absolute link targets are judged against the root's real place, found when first needed.
    const fs::path& canonicalRoot() {
        if (!canonical_) {
            std::error_code ec;
            fs::path abs = fs::absolute(root_, ec);
            fs::path real = ec ? fs::path() : fs::weakly_canonical(abs, ec);
            canonical_ = ec ? abs.lexically_normal() : real;
        }
        return *canonical_;
    }

    fs::path root_;
    std::optional<fs::path> canonical_;
    std::vector<FileHandle> folders_;
    std::deque<std::string> todo_;
    int links_ = 0;
};

// True when `root`, the folder a walk starts from, lies in a writable root of the policy (mods/):
// what lies there came with a mod, not with the game.
bool inWritableRoot(const fs::path& root);

// Checks what `open` opened; gives the handle back ready, or the error.
PathGuard::Opened checked(FileHandle f, int flags, const fs::path& root) {
    PathGuard::Opened out;
    struct stat st {};
    if (::fstat(f.get(), &st) != 0) {
        out.error = errno;
        return out;
    }
    if (!(flags & (O_PATH | O_DIRECTORY))) {
        if (S_ISDIR(st.st_mode)) {
            out.error = EISDIR;
            return out;
        }
        if (!S_ISREG(st.st_mode)) {
            out.error = PathGuard::kNotRegular;
            return out;
        }
        // Another name for the same file may live anywhere on the disk: no write reaches it, and a
        // mod's folder does not hand out what it names (an archive can carry such a link).
        if (st.st_nlink > 1 && (writes(flags) || inWritableRoot(root))) {
            out.error = PathGuard::kOutside;
            out.hardLink = true;
            return out;
        }
        if ((flags & O_TRUNC) && ::ftruncate(f.get(), 0) != 0) {
            out.error = errno;
            return out;
        }
        int fl = ::fcntl(f.get(), F_GETFL);
        if (fl >= 0) ::fcntl(f.get(), F_SETFL, fl & ~O_NONBLOCK);
    }
    out.file = std::move(f);
    return out;
}

PathGuard::Opened openIn(const fs::path& root, std::string_view name, int flags) {
    PathGuard::Opened out;
    Walk w(root, name);
    if (!w.start()) {
        out.error = w.error;
        return out;
    }
    const int finalFlags = (flags & O_PATH) ? (O_PATH | O_NOFOLLOW | O_CLOEXEC | (flags & O_DIRECTORY))
                                            : ((flags & ~O_TRUNC) | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    for (;;) {
        std::optional<std::string> segment = w.next();
        if (!segment) {
            if (w.error) break;
            // The name ends at a folder (the root, or after ".."): only a folder or entry will do.
            if (!(flags & (O_PATH | O_DIRECTORY))) {
                out.error = EISDIR;
                return out;
            }
            return checked(w.takeFolder(), flags, root);
        }
        bool followed = false;
        if (!w.atLast()) {
            if (w.enter(*segment, followed) || followed) continue;
            break;
        }
        FileHandle f(::openat(w.folder(), segment->c_str(), finalFlags, 0666));
        int err = errno;
        if (f && (flags & O_PATH)) {
            struct stat st {};
            // O_PATH with O_NOFOLLOW opens a link itself: follow it by hand like the others.
            if (::fstat(f.get(), &st) == 0 && S_ISLNK(st.st_mode)) {
                f = FileHandle();
                err = ELOOP;
            }
        }
        if (f) return checked(std::move(f), flags, root);
        if ((err == ELOOP || err == ENOTDIR || err == EMLINK) && w.follow(*segment, followed) && followed) continue;
        if (w.error == 0) out.error = err == ENXIO ? PathGuard::kNotRegular : err;
        break;
    }
    if (out.error == 0) out.error = w.error;
    return out;
}

// True when a name ends in a separator or in "/.": it names a folder, as the system reads it, so
// "a.txt/" is no file.
bool endsAtFolder(std::string_view name) {
    const size_t separator = name.find_last_of("/\\");
    if (separator == std::string_view::npos) return false;
    const std::string_view last = name.substr(separator + 1);
    return last.empty() || last == ".";
}

// Opens `name` as openIn does, for a name that ends at a folder (see endsAtFolder): a file there is
// ENOTDIR, as the system answers, and nothing is made there.
PathGuard::Opened openFolderName(const fs::path& root, std::string_view name, int flags) {
    PathGuard::Opened there = openIn(root, name, O_PATH);
    if (!there) {
        if (there.error == ENOENT && (flags & O_CREAT)) there.error = EISDIR;
        return there;
    }
    struct stat st {};
    if (::fstat(there.file.get(), &st) != 0) return PathGuard::Opened{FileHandle(), errno};
    if (!S_ISDIR(st.st_mode)) return PathGuard::Opened{FileHandle(), ENOTDIR};
    if (flags & O_PATH) return there;
    return openIn(root, name, flags);
}

PathGuard::Parent parentIn(const fs::path& root, std::string_view name) {
    PathGuard::Parent out;
    Walk w(root, name);
    if (!w.start()) {
        out.error = w.error;
        return out;
    }
    for (;;) {
        std::optional<std::string> segment = w.next();
        if (!segment) {
            out.error = w.error ? w.error : EISDIR;
            return out;
        }
        if (w.atLast()) {
            out.folder = w.takeFolder();
            out.leaf = *segment;
            return out;
        }
        bool followed = false;
        if (w.enter(*segment, followed) || followed) continue;
        out.error = w.error;
        return out;
    }
}

// True when `name` lies inside `root` as things stand: every existing part checked, a missing part
// (a file not made yet, or a dangling link's target) counting where it would be made.
bool insideRoot(const fs::path& root, std::string_view name) {
    if (name.empty()) return true;  // the root itself, whatever it is
    Walk w(root, name);
    // No root folder yet: nothing below it exists, and what is made there is made inside it.
    if (!w.start()) return w.error == ENOENT && !w.climbsLater();
    for (;;) {
        std::optional<std::string> segment = w.next();
        if (!segment) return w.error == 0;
        bool followed = false;
        if (!w.atLast()) {
            if (w.enter(*segment, followed) || followed) continue;
            // A folder not made yet: what follows is plain names below it, unless it climbs.
            return w.error == ENOENT && !w.climbsLater();
        }
        struct stat st {};
        if (::fstatat(w.folder(), segment->c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
        if (!S_ISLNK(st.st_mode)) return true;
        if (!w.follow(*segment, followed) || !followed) return false;
    }
}

}  // namespace

// ---- Files ------------------------------------------------------------------------------------

namespace {

// The mode of an existing entry, links followed inside a guarded root only.
std::optional<mode_t> modeOf(const std::string& path) {
    struct stat st {};
    if (auto place = FilePolicy::guardedPlace(path)) {
        PathGuard::Opened o = openIn(place->root, place->name, O_PATH);
        if (!o || ::fstat(o.file.get(), &st) != 0) return std::nullopt;
        return st.st_mode;
    }
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return st.st_mode;
}

}  // namespace

bool Files::exists(const std::string& path) {
    return modeOf(path).has_value();
}

bool Files::isDirectory(const std::string& path) {
    auto mode = modeOf(path);
    return mode && S_ISDIR(*mode);
}

bool Files::isFile(const std::string& path) {
    auto mode = modeOf(path);
    return mode && S_ISREG(*mode);
}

std::string Files::readText(const std::string& path, uint64_t limit) {
    std::string s;
    readWhole(path, limit, s);
    return s;
}

std::vector<uint8_t> Files::readBytes(const std::string& path, uint64_t limit) {
    std::vector<uint8_t> b;
    readWhole(path, limit, b);
    return b;
}

std::string Files::readText(const FileHandle& file, const std::string& path, uint64_t limit) {
    std::string s;
    readOpen(file.get(), path, limit, s);
    return s;
}

std::vector<uint8_t> Files::readBytes(const FileHandle& file, const std::string& path, uint64_t limit) {
    std::vector<uint8_t> b;
    readOpen(file.get(), path, limit, b);
    return b;
}

void Files::writeText(const std::string& path, std::string_view text) {
    writeAtomic(path, text.data(), text.size());
}

void Files::writeBytes(const std::string& path, std::span<const uint8_t> bytes) {
    writeAtomic(path, reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

std::vector<std::string> Files::listDirectory(const FileHandle& folder, const std::string& path) {
    // A second descriptor: the listing closes its own.
    int fd = ::fcntl(folder.get(), F_DUPFD_CLOEXEC, 0);
    if (fd < 0) fail("Cannot list", path, errno);
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        int err = errno;
        ::close(fd);
        fail("Cannot list", path, err);
    }
    ::rewinddir(dir);
    std::vector<std::string> names;
    for (;;) {
        errno = 0;
        dirent* entry = ::readdir(dir);
        if (!entry) break;
        std::string_view name(entry->d_name);
        if (name != "." && name != "..") names.emplace_back(name);
    }
    int err = errno;
    ::closedir(dir);
    if (err != 0) fail("Cannot list", path, err);
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> Files::listDirectory(const std::string& path) {
    if (auto place = FilePolicy::guardedPlace(path)) {
        PathGuard::Opened o = openIn(place->root, place->name, O_RDONLY | O_DIRECTORY);
        if (!o) fail("Cannot list", path, o.error);
        return listDirectory(o.file, path);
    }
    FileHandle folder(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder) fail("Cannot list", path, errno);
    return listDirectory(folder, path);
}

void Files::createDirectory(const std::string& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    if (ec) fail("Cannot create folder", path, ec.value());
    if (!isDirectory(path)) fail("Cannot create folder", path, EEXIST);
}

void Files::deleteFile(const std::string& path) {
    if (auto place = FilePolicy::guardedPlace(path)) {
        // The entry itself goes, link or file; a link's target stays where it is.
        PathGuard::Parent p = parentIn(place->root, place->name);
        if (!p.folder) fail("Cannot delete", path, p.error);
        struct stat st {};
        if (::fstatat(p.folder.get(), p.leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            fail("Cannot delete", path, errno);
        if (S_ISDIR(st.st_mode)) fail("Cannot delete", path, EISDIR);
        if (::unlinkat(p.folder.get(), p.leaf.c_str(), 0) != 0) fail("Cannot delete", path, errno);
        return;
    }
    if (isDirectory(path)) fail("Cannot delete", path, EISDIR);
    if (::unlink(path.c_str()) != 0) fail("Cannot delete", path, errno);
}

void Files::deleteDirectory(const std::string& path, bool recursive) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) fail("Cannot delete folder", path, errno);
    if (!S_ISDIR(st.st_mode)) fail("Cannot delete folder", path, ENOTDIR);
    if (!recursive) {
        if (::rmdir(path.c_str()) != 0) fail("Cannot delete folder", path, errno);
        return;
    }
    std::error_code ec;
    fs::remove_all(path, ec);  // does not follow links inside the folder
    if (ec) fail("Cannot delete folder", path, ec.value());
}

std::string Files::fullPath(const std::string& path) {
    std::error_code ec;
    fs::path abs = fs::absolute(path, ec);
    if (ec) fail("Cannot resolve", path, ec.value());
    return abs.lexically_normal().generic_string();
}

std::string Files::normalise(std::string_view path) {
    return fs::path(path).lexically_normal().generic_string();
}

double Files::modificationTime(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) fail("Cannot stat", path, errno);
    return double(st.st_mtim.tv_sec) + double(st.st_mtim.tv_nsec) / 1e9;
}

std::vector<uint8_t> Files::readPrefix(const std::string& path, size_t maxBytes, uint64_t* fileSize) {
    // Opened as every read is (the guard under mods/, never waiting on a pipe), then only the start.
    FileHandle f = openForRead(path);
    struct stat st {};
    if (::fstat(f.get(), &st) != 0) fail("Cannot read", path, errno);
    if (fileSize) *fileSize = uint64_t(st.st_size);
    std::vector<uint8_t> out(std::min<uint64_t>(maxBytes, uint64_t(st.st_size)));
    out.resize(fill(f.get(), path, out.data(), 0, out.size()));
    return out;
}

void Files::setFaultHookForTests(FaultHook hook) {
    faultHook() = std::move(hook);
}

// ---- PathGuard --------------------------------------------------------------------------------

PathGuard::PathGuard(std::vector<fs::path> roots) {
    for (auto& r : roots) {
        std::error_code ec;
        fs::path abs = fs::absolute(r, ec);
        fs::path canon = ec ? fs::path() : fs::weakly_canonical(abs, ec);
        roots_.push_back(ec ? abs.lexically_normal() : canon);
        given_.push_back(abs.lexically_normal());
    }
}

std::optional<std::string> PathGuard::cleanName(std::string_view name) {
    if (name.empty() || name.find('\0') != std::string_view::npos) return std::nullopt;
    std::string n(name);
    std::replace(n.begin(), n.end(), '\\', '/');
    if (n.front() == '/') return std::nullopt;
    bool drive = n.size() >= 2 && n[1] == ':' && ((n[0] >= 'A' && n[0] <= 'Z') || (n[0] >= 'a' && n[0] <= 'z'));
    if (drive) return std::nullopt;
    std::string out;
    size_t start = 0;
    while (start <= n.size()) {
        size_t end = n.find('/', start);
        if (end == std::string::npos) end = n.size();
        std::string_view seg(n.data() + start, end - start);
        if (seg == "..") return std::nullopt;
        if (!seg.empty() && seg != ".") {
            if (!out.empty()) out += '/';
            out += seg;
        }
        start = end + 1;
    }
    if (out.empty()) return std::nullopt;
    return out;
}

PathGuard::Opened PathGuard::open(std::string_view name, int flags, size_t rootIndex) const {
    Opened out;
    std::optional<std::string> clean = name.empty() ? std::optional<std::string>("") : cleanName(name);
    if (rootIndex >= roots_.size() || !clean) {
        out.error = kOutside;
        return out;
    }
    if (endsAtFolder(name)) return openFolderName(roots_[rootIndex], *clean, flags);
    return openIn(roots_[rootIndex], *clean, flags);
}

PathGuard::Parent PathGuard::openParent(std::string_view name, size_t rootIndex) const {
    Parent out;
    std::optional<std::string> clean = cleanName(name);
    if (rootIndex >= roots_.size() || !clean) {
        out.error = kOutside;
        return out;
    }
    return parentIn(roots_[rootIndex], *clean);
}

std::optional<fs::path> PathGuard::resolve(std::string_view name, size_t rootIndex) const {
    if (rootIndex >= roots_.size()) return std::nullopt;
    auto clean = cleanName(name);
    if (!clean || !insideRoot(roots_[rootIndex], *clean)) return std::nullopt;
    return roots_[rootIndex] / *clean;
}

std::optional<fs::path> PathGuard::find(std::string_view name) const {
    for (size_t i = 0; i < roots_.size(); ++i) {
        if (!resolve(name, i)) continue;
        if (open(name, O_PATH, i)) return roots_[i] / *cleanName(name);
    }
    return std::nullopt;
}

fs::path PathGuard::require(std::string_view name, size_t rootIndex) const {
    auto p = resolve(name, rootIndex);
    if (!p) throwError("Path not allowed: " + std::string(name));
    return *p;
}

PathGuard::Opened PathGuard::openPath(const fs::path& path, int flags) const {
    std::error_code ec;
    fs::path abs = fs::absolute(path, ec).lexically_normal();
    fs::path rest;
    for (size_t i = 0; !ec && i < roots_.size(); ++i) {
        if (isWithin(given_[i], abs, &rest) || isWithin(roots_[i], abs, &rest))
            return openIn(roots_[i], rest.generic_string(), flags);
    }
    return Opened{FileHandle(), kOutside};
}

bool PathGuard::contains(const fs::path& path) const {
    std::error_code ec;
    fs::path abs = fs::absolute(path, ec);
    if (ec) return false;
    abs = abs.lexically_normal();
    fs::path rest;
    for (size_t i = 0; i < roots_.size(); ++i) {
        if (isWithin(given_[i], abs, &rest) || isWithin(roots_[i], abs, &rest))
            return insideRoot(roots_[i], rest.generic_string());
    }
    // Reached through some other way in (a link to the root from outside): judged where it leads.
    fs::path real = fs::weakly_canonical(abs, ec);
    if (ec) return false;
    for (auto& r : roots_)
        if (isWithin(r, real, &rest)) return insideRoot(r, rest.generic_string());
    return false;
}

// ---- FilePolicy -------------------------------------------------------------------------------

namespace {

std::vector<FilePolicy::Root>& installedRoots() {
    static std::vector<FilePolicy::Root> roots;
    return roots;
}

// The root of `path` (lexically normal) and the rest below it, among roots that pass `fits`.
template <class Fits>
std::optional<FilePolicy::Place> placeOf(std::string_view path, Fits fits) {
    if (path.empty()) return std::nullopt;
    fs::path p = fs::path(path).lexically_normal();
    for (const FilePolicy::Root& root : installedRoots()) {
        if (!fits(root)) continue;
        fs::path r = fs::path(root.path).lexically_normal();
        if (r.is_absolute() != p.is_absolute()) continue;
        fs::path rest;
        if (isWithin(r, p, &rest)) return FilePolicy::Place{root.path, rest.generic_string()};
    }
    return std::nullopt;
}

// The same for a name a script gave: cleaned first, so only plain relative names get that far.
std::optional<FilePolicy::Place> scriptPlace(std::string_view path, bool write, std::string* clean) {
    std::optional<std::string> c = PathGuard::cleanName(path);
    if (!c) return std::nullopt;
    if (clean) *clean = *c;
    return placeOf(*c, [write](const FilePolicy::Root& r) { return !write || r.writable; });
}

bool inWritableRoot(const fs::path& root) {
    std::error_code ec;
    const fs::path at = fs::absolute(root, ec).lexically_normal();
    if (ec) return false;
    for (const FilePolicy::Root& r : installedRoots()) {
        if (!r.writable) continue;
        const fs::path given = fs::absolute(r.path, ec).lexically_normal();
        if (ec) continue;
        if (isWithin(given, at)) return true;
        // A guard's roots are resolved when it is made: compare with the root's real place too.
        const fs::path real = fs::weakly_canonical(given, ec);
        if (!ec && isWithin(real, at)) return true;
    }
    return false;
}

}  // namespace

void FilePolicy::install(std::vector<Root> roots) {
    installedRoots() = std::move(roots);
}

const std::vector<FilePolicy::Root>& FilePolicy::roots() {
    return installedRoots();
}

std::optional<std::string> FilePolicy::readable(std::string_view path) {
    std::string clean;
    auto place = scriptPlace(path, false, &clean);
    if (!place || !insideRoot(place->root, place->name)) return std::nullopt;
    return clean;
}

std::optional<std::string> FilePolicy::writable(std::string_view path) {
    std::string clean;
    auto place = scriptPlace(path, true, &clean);
    if (!place || !insideRoot(place->root, place->name)) return std::nullopt;
    return clean;
}

PathGuard::Opened FilePolicy::open(std::string_view path, int flags) {
    auto place = scriptPlace(path, writes(flags), nullptr);
    if (!place) return PathGuard::Opened{FileHandle(), PathGuard::kOutside};
    if (endsAtFolder(path)) return openFolderName(place->root, place->name, flags);
    return openIn(place->root, place->name, flags);
}

PathGuard::Parent FilePolicy::openParent(std::string_view path) {
    auto place = scriptPlace(path, true, nullptr);
    if (!place) return PathGuard::Parent{FileHandle(), std::string(), PathGuard::kOutside};
    return parentIn(place->root, place->name);
}

std::vector<uint8_t> FilePolicy::readBytes(std::string_view path, uint64_t limit) {
    PathGuard::Opened file = open(path, O_RDONLY);
    std::string name(path);
    if (!file) fail("Cannot read", name, file.error == PathGuard::kOutside ? ENOENT : file.error);
    return Files::readBytes(file.file, name, limit);
}

std::optional<FilePolicy::Place> FilePolicy::guardedPlace(std::string_view path) {
    return placeOf(path, [](const Root& r) { return r.writable; });
}

}  // namespace rt
