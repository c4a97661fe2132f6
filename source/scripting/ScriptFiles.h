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
    // at most kMaxFileBytes; what one mod's scripts wrote kMaxHeldBytes in at most kMaxHeldFiles
    // files; what all of them wrote kMaxAllHeldBytes in kMaxAllHeldFiles files. A mod is the mod
    // folder the writing script lies in (mods/<mod>/...); the scripts of mods/ itself and the base
    // game's scripts (assets/) are one each. A file is held by the one whose script last wrote it.
    // The files are those under mods/ that scripts wrote in this run or an earlier one and the
    // scripts' save slots, kept with their holders in a record in the save folder and measured
    // from the disk on first use. Past a bound a write fails as a full disk would, so no script
    // can fill the disk over one run or many, no mod's files take another mod's room, and a log
    // rewritten each beat of a long song goes on.
    static constexpr uint64_t kMaxFileBytes = uint64_t(64) << 20;
    static constexpr uint64_t kMaxHeldBytes = uint64_t(256) << 20;
    static constexpr size_t kMaxHeldFiles = 4096;
    static constexpr uint64_t kMaxAllHeldBytes = uint64_t(2048) << 20;
    static constexpr size_t kMaxAllHeldFiles = 8 * kMaxHeldFiles;
    // Entries of the save folder's mods/ looked at, once, for slots that earlier runs left without
    // a record line (before the record listed slots): as deep as a slot lies (its folder, the
    // folders of its name, the file), and as many entries as the slots an earlier run could keep
    // (kMaxHeldFiles, each with folders of its own) make. What is found is held by no mod, and
    // what the look does not reach is charged to no mod.
    static constexpr size_t kMaxScannedDepth = 2 + 8;
    static constexpr size_t kMaxScannedEntries = kMaxScannedDepth * kMaxHeldFiles;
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
    // Who writes now: the holder of the script running (set while a script runs, through
    // Writer), "" when none runs. The holder of a script's path: "mods/<mod>" for a script in a mod
    // folder, "mods" for one of mods/ itself, "assets" for the base game's.
    static const std::string& writer();
    static std::string holderOf(std::string_view scriptPath);
    // The holder a script file the game starts writes as: the one whose script wrote the file (in
    // this run or an earlier one, as the record says), else holderOf its path. So a script one mod
    // wrote into another mod's folder takes its writer's room whenever it runs, never the room of
    // the mod it lies in, and a mod that writes its own scripts or files in its own folder is
    // itself either way.
    static std::string scriptHolder(const std::string& scriptPath);
    // Who holds the file at `path` as the tally counts it ("" for a file no script wrote, or one
    // an earlier run left with no holder known).
    static std::string fileHolder(const std::string& path);
    // Sets the writer while it lives, as each call into a script does: the holder of `scriptPath`,
    // or a holder worked out before (a script keeps its own, so a call costs no text work), which
    // must outlive the Writer.
    class Writer {
    public:
        explicit Writer(std::string_view scriptPath);
        explicit Writer(const std::string* holder) noexcept : previous_(current_) { current_ = holder; }
        ~Writer() { current_ = previous_; }
        Writer(const Writer&) = delete;
        Writer& operator=(const Writer&) = delete;
        // The holder in force, or null when no script runs.
        static const std::string* current() noexcept { return current_; }

    private:
        std::string own_;
        const std::string* previous_;
        static inline thread_local const std::string* current_ = nullptr;
    };
    // "mod <mod>", "the scripts of mods/ itself", "the base game's scripts" (for a red line).
    static std::string holderName(const std::string& holder);

    // Why a write that leaves the file open at `fd` (or at `path`, which may not exist yet) `size`
    // bytes long is refused; empty when it may go ahead. Then written() notes the size it left (and
    // an opening for writing notes the size the file has then). The writer is `holder`, else the
    // script running, else the file's holder so far.
    static std::string writeRefusal(int fd, uint64_t size);
    static std::string writeRefusal(const std::string& path, uint64_t size, const std::string& holder = "");
    static void written(int fd, uint64_t size);
    static void written(const std::string& path, const std::string& holder = "");
    // Before a script's deletion of `path`: it holds nothing any more.
    static void deleting(const std::string& path);
    // What the files scripts wrote hold now, as last seen: all of them, and those of one holder.
    static uint64_t heldBytes();
    static uint64_t heldBytes(const std::string& holder);
    // Forgets the tally: the next use measures it from the disk again, as a new run does.
    static void measureAgain();
    // Why a write was cut off: "refused: a file a script writes holds at most 64 MiB", or "refused:
    // mod <mod> holds <n> MiB in <n> files; a mod's scripts may hold at most 256 MiB in all (4096
    // files)", or the same for all mods together (or, for the standard output, "refused: a script
    // writes at most 256 MiB to the standard output").
    static std::string fileBoundReason();
    static std::string roomReason(const std::string& holder, uint64_t bytes, size_t files);
    static std::string allReason(uint64_t bytes, size_t files);
    static std::string outputReason();
    // Why a seek was refused: past the end of a file lies what a sparse giant is made of.
    static std::string seekReason();
};

}  // namespace game
