// ScriptFiles: where scripts may touch files, and how much they may write. They write and delete
// only under mods/, and read, list and test only under mods/ and assets/ (paths relative to the
// game's working folder). Absolute paths, ".." segments and links leading out of those folders are
// refused, judged when the file is opened (rt::FilePolicy, which the game's roots are installed in).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace game {

class ScriptFiles {
public:
    // What scripts' writes may make the disk hold, measured as file sizes after each write (a file
    // rewritten again and again counts once, at its size; a file deleted counts no more): one file
    // at most kMaxFileBytes, all the files scripts wrote together kMaxHeldBytes, and at most
    // kMaxHeldFiles such files. The files are those under mods/ that scripts wrote in this run or
    // an earlier one (kept in a record in the save folder) and the scripts' save slots (every file
    // under the save folder's mods/, which flushSaveData writes), measured from the disk on first
    // use. Past a bound a write fails as a full disk would, so no script can fill the disk over
    // one run or many, and a log rewritten each beat of a long song goes on.
    static constexpr uint64_t kMaxFileBytes = uint64_t(64) << 20;
    static constexpr uint64_t kMaxHeldBytes = uint64_t(256) << 20;
    static constexpr size_t kMaxHeldFiles = 4096;
    // What the standard output and error (which are no files of the mods) take from one script in
    // all.
    static constexpr uint64_t kMaxOutputBytes = uint64_t(256) << 20;

    // The path as given (cleaned of "." segments and backslashes) when a script may read it.
    static std::optional<std::string> readable(std::string_view path);
    // The same for writing, renaming and deleting.
    static std::optional<std::string> writable(std::string_view path);
    // Why a path was refused ("refused: scripts ..."; for a file with a second hard link, that),
    // for the script's debug output.
    static std::string reason(bool write, bool hardLink = false);
    // The debug line of a refusal: "<function>: '<path>' refused: scripts ...".
    static std::string refusal(std::string_view function, std::string_view path, bool write, bool hardLink = false);
    // Why a write that leaves the file open at `fd` (or at `path`, which may not exist yet) `size`
    // bytes long is refused; empty when it may go ahead. Then written() notes the size it left (and
    // an opening for writing notes the size the file has then).
    static std::string writeRefusal(int fd, uint64_t size);
    static std::string writeRefusal(const std::string& path, uint64_t size);
    static void written(int fd, uint64_t size);
    static void written(const std::string& path);
    // Before a script's deletion of `path`: it holds nothing any more.
    static void deleting(const std::string& path);
    // What the files scripts wrote hold now, as last seen.
    static uint64_t heldBytes();
    // Forgets the tally: the next use measures it from the disk again, as a new run does.
    static void measureAgain();
    // Why a write was cut off: "refused: a file a script writes holds at most 64 MiB" or "refused:
    // the files scripts write hold at most 256 MiB in all" (or, for the standard output, "refused:
    // a script writes at most 256 MiB to the standard output").
    static std::string boundReason(bool oneFile);
    static std::string outputReason();
    // Why a seek was refused: past the end of a file lies what a sparse giant is made of.
    static std::string seekReason();
};

}  // namespace game
