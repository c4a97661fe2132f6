// Files and folders for the runtime (whole-file reads, atomic writes, listings); PathGuard, which
// keeps file names that come from data files and scripts inside the game's own folders, checked at
// the moment a file is opened; and FilePolicy, the folders the game lets mods and scripts reach.
// Failures raise rt::Exception with the path in the message.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

// An open file descriptor, closed when the handle goes.
class FileHandle {
public:
    FileHandle() = default;
    explicit FileHandle(int fd) noexcept : fd_(fd) {}
    FileHandle(FileHandle&& other) noexcept : fd_(other.release()) {}
    FileHandle& operator=(FileHandle&& other) noexcept;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle();

    int get() const noexcept { return fd_; }
    // Gives the descriptor away: the handle no longer closes it.
    int release() noexcept;
    explicit operator bool() const noexcept { return fd_ >= 0; }

private:
    int fd_ = -1;
};

class Files {
public:
    // Reads larger than this are refused rather than tried (a broken or hostile file).
    static constexpr uint64_t kMaxReadBytes = uint64_t(1) << 30;

    // True for an existing file or folder.
    static bool exists(const std::string& path);
    static bool isDirectory(const std::string& path);
    static bool isFile(const std::string& path);

    // Only regular files are read: a named pipe, a device or a socket is refused before anything
    // waits on it, so a file shipped as a pipe cannot hold the game. Larger than `limit`: refused.
    static std::string readText(const std::string& path, uint64_t limit = kMaxReadBytes);
    static std::vector<uint8_t> readBytes(const std::string& path, uint64_t limit = kMaxReadBytes);
    // The same for a file already open (from PathGuard or FilePolicy); `path` names it in messages.
    static std::string readText(const FileHandle& file, const std::string& path, uint64_t limit = kMaxReadBytes);
    static std::vector<uint8_t> readBytes(const FileHandle& file, const std::string& path,
                                          uint64_t limit = kMaxReadBytes);

    // Atomic: the data goes to a temporary file in the same folder, is flushed to disk and then
    // renamed over `path`, so a failure at any step leaves the old file as it was.
    static void writeText(const std::string& path, std::string_view text);
    static void writeBytes(const std::string& path, std::span<const uint8_t> bytes);

    // Names in the folder (no "." or ".."), sorted bytewise.
    static std::vector<std::string> listDirectory(const std::string& path);
    static std::vector<std::string> listDirectory(const FileHandle& folder, const std::string& path);
    // Creates the folder and any missing parents; an existing folder is fine.
    static void createDirectory(const std::string& path);
    static void deleteFile(const std::string& path);
    // Removes an empty folder, or the folder and everything in it when `recursive`.
    static void deleteDirectory(const std::string& path, bool recursive = false);

    // Absolute, lexically normal form ("a/./b/../c" -> "<cwd>/a/c").
    static std::string fullPath(const std::string& path);
    // Lexically normal form with forward slashes; keeps a relative path relative.
    static std::string normalise(std::string_view path);
    // Last modification time in seconds since the Unix epoch.
    static double modificationTime(const std::string& path);

    // The first `maxBytes` bytes of a regular file (all of a shorter one), for formats whose size
    // is read from their header before the whole file is; FIFOs, devices and folders are refused
    // without waiting on them. `fileSize` receives the size of the whole file.
    static std::vector<uint8_t> readPrefix(const std::string& path, size_t maxBytes, uint64_t* fileSize = nullptr);

    // Test hook: called before each step of an atomic write ("write", "sync", "rename"); returning
    // true makes that step fail as if the system had refused it.
    using FaultHook = std::function<bool(std::string_view step)>;
    static void setFaultHookForTests(FaultHook hook);
};

// Resolves names from data and scripts ("images/a.png") to paths inside one or more root
// folders. Refused: empty names, absolute paths, drive letters, NUL bytes, ".." segments and
// anything that leaves its root through a symbolic link. Backslashes count as separators, so
// "..\\x" is refused like "../x". Refusals give std::nullopt; `require` raises instead.
//
// Links are followed by the guard itself, one folder at a time, never by the system: a link is
// taken only while its target stays inside the root it was met in, a link whose target does not
// exist yet counts where it points, and `open` opens every folder on the way and the file itself
// without following links, so a link swapped in between a check and the opening changes nothing.
class PathGuard {
public:
    explicit PathGuard(std::vector<std::filesystem::path> roots);

    // Links followed for one name at most, as the system does.
    static constexpr int kMaxLinks = 40;
    // Errors of `open` besides the system's errno values.
    static constexpr int kOutside = -1;     // the name leads out of its root (or is a hard link, see open)
    static constexpr int kNotRegular = -2;  // a pipe, device or socket where a file is wanted
    static std::string errorText(int error);

    // What `open` gave: the handle, or the error (errno or one of the two above).
    struct Opened {
        FileHandle file;
        int error = 0;
        // kOutside because the file has a second name (a hard link), not because of where it lies.
        bool hardLink = false;
        explicit operator bool() const noexcept { return bool(file); }
    };
    // Opens `name` inside root `rootIndex` ("" for the root itself). `flags`: O_RDONLY, O_WRONLY or
    // O_RDWR, with O_CREAT, O_TRUNC, O_APPEND; O_DIRECTORY for a folder; O_PATH for anything that is
    // there (existence tests). Without O_DIRECTORY or O_PATH only a regular file is given, and one
    // opened for writing, or for reading in a writable root of FilePolicy (mods/), must have no other
    // hard link; O_TRUNC applies only after those checks. A name that ends in "/" or "/." names a
    // folder, as for the system: a file there is ENOTDIR. The descriptor is blocking, as usual.
    Opened open(std::string_view name, int flags, size_t rootIndex = 0) const;
    // The folder that holds the last segment of `name`, opened as `open` opens folders, and that
    // segment (not looked at): for entries made, replaced or removed in place.
    struct Parent {
        FileHandle folder;
        std::string leaf;
        int error = 0;
    };
    Parent openParent(std::string_view name, size_t rootIndex = 0) const;
    // As `open`, for a path (absolute, or relative to the working folder) in whichever root it lies
    // in by its text; kOutside for a path in none.
    Opened openPath(const std::filesystem::path& path, int flags) const;

    // The name inside root `rootIndex`, existing or not (for writes).
    std::optional<std::filesystem::path> resolve(std::string_view name, size_t rootIndex = 0) const;
    // The name inside the first root where it exists.
    std::optional<std::filesystem::path> find(std::string_view name) const;
    // As resolve, raising rt::Exception "Path not allowed: <name>" when refused.
    std::filesystem::path require(std::string_view name, size_t rootIndex = 0) const;
    // True when an absolute or relative path lies inside one of the roots, links counted where they
    // lead (a dangling link where it would create its target).
    bool contains(const std::filesystem::path& path) const;

    // The lexical checks alone: the name with '/' separators and no "." segments, or nullopt.
    static std::optional<std::string> cleanName(std::string_view name);

    const std::vector<std::filesystem::path>& roots() const noexcept { return roots_; }

private:
    std::vector<std::filesystem::path> roots_;  // resolved once, when the guard is made
    std::vector<std::filesystem::path> given_;  // the same, absolute as given (links not resolved)
};

// The folders mods and scripts may reach, paths relative to the working folder: the game installs
// "mods" (writable) and "assets" (read only) at start; before that nothing is reachable. Scripts
// read, list and test under every root and write and delete only under writable ones, each name
// opened through a PathGuard over its root. rt::Files itself opens every path that lies in a
// writable root the same way, so whatever a mod ships there (a link, a hard link, a pipe) is judged
// when the game opens it, whoever named it. A writable root holds what mods brought: a file there
// with a second hard link is read by nobody (its other name may lie anywhere on the disk).
class FilePolicy {
public:
    struct Root {
        std::string path;  // "mods", or an absolute folder
        bool writable = false;
    };
    static void install(std::vector<Root> roots);
    static const std::vector<Root>& roots();

    // The path cleaned (as PathGuard::cleanName) when a script may read, list or test it: it lies in
    // a root and leads nowhere else, as things stand now.
    static std::optional<std::string> readable(std::string_view path);
    // The same for writing and deleting: in a writable root.
    static std::optional<std::string> writable(std::string_view path);
    // Opens a path a script named: kOutside unless it lies in a root (a writable one when `flags`
    // write or create). Flags and checks as PathGuard::open.
    static PathGuard::Opened open(std::string_view path, int flags);
    // The folder and last segment of a path in a writable root, as PathGuard::openParent.
    static PathGuard::Parent openParent(std::string_view path);
    // The whole of a file a script named, opened as `open` opens it; raises "Cannot read <path>:
    // <why>" (a refused path reads as one that is not there).
    static std::vector<uint8_t> readBytes(std::string_view path, uint64_t limit = Files::kMaxReadBytes);

    // For rt::Files: the writable root a path lies in by its text, and the name inside it ("" for the
    // root itself). Nothing for paths elsewhere, and for all paths while no policy is installed.
    struct Place {
        std::string root;
        std::string name;
    };
    static std::optional<Place> guardedPlace(std::string_view path);
};

}  // namespace rt
