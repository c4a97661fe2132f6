// Files and folders for the runtime (whole-file reads, atomic writes, listings) and PathGuard,
// which keeps file names that come from data files and scripts inside the game's own folders.
// Failures raise rt::Exception with the path in the message.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

class Files {
public:
    // Reads larger than this are refused rather than tried (a broken or hostile file).
    static constexpr uint64_t kMaxReadBytes = uint64_t(1) << 30;

    // True for an existing file or folder.
    static bool exists(const std::string& path);
    static bool isDirectory(const std::string& path);
    static bool isFile(const std::string& path);

    static std::string readText(const std::string& path);
    static std::vector<uint8_t> readBytes(const std::string& path);

    // Atomic: the data goes to a temporary file in the same folder, is flushed to disk and then
    // renamed over `path`, so a failure at any step leaves the old file as it was.
    static void writeText(const std::string& path, std::string_view text);
    static void writeBytes(const std::string& path, std::span<const uint8_t> bytes);

    // Names in the folder (no "." or ".."), sorted bytewise.
    static std::vector<std::string> listDirectory(const std::string& path);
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
class PathGuard {
public:
    explicit PathGuard(std::vector<std::filesystem::path> roots);

    // The name inside root `rootIndex`, existing or not (for writes).
    std::optional<std::filesystem::path> resolve(std::string_view name, size_t rootIndex = 0) const;
    // The name inside the first root where it exists.
    std::optional<std::filesystem::path> find(std::string_view name) const;
    // As resolve, raising rt::Exception "Path not allowed: <name>" when refused.
    std::filesystem::path require(std::string_view name, size_t rootIndex = 0) const;
    // True when an absolute or relative path (after resolving links) lies inside one of the roots.
    bool contains(const std::filesystem::path& path) const;

    // The lexical checks alone: the name with '/' separators and no "." segments, or nullopt.
    static std::optional<std::string> cleanName(std::string_view name);

    const std::vector<std::filesystem::path>& roots() const noexcept { return roots_; }

private:
    std::vector<std::filesystem::path> roots_;  // resolved once, when the guard is made
};

}  // namespace rt
