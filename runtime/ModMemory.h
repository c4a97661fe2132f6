// The one account of what mod input makes the game hold: decoded images and every other bitmap
// made for mods and scripts, text sprites' bitmaps and the glyph caches, decoded sound of mods'
// files, mod documents while they are parsed (an atlas export's while it lives). The layer that
// allocates such memory charges it here before asking for it and gives it back when it lets go, so
// every route to a cost passes the same bound, whichever caller it came from. The game's own files
// are not charged (GameOwn), and the game's own writes into what a script changed are never
// refused (NeverRefused). Safe to use from any thread; the two scopes are per thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/Exception.h"

namespace rt {

class ModMemory {
public:
    // 1.5 GiB: the largest stages players run (about 1 GB of sheets) with room for their songs,
    // texts and data, well below what a 24 GiB machine can give one game.
    static constexpr int64_t kMaxBytes = int64_t(3) << 29;

    // The bound in force: kMaxBytes unless a test sets another (LimitScope).
    static int64_t limit() noexcept { return limit_.load(std::memory_order_relaxed); }
    // Bytes charged and not yet given back.
    static int64_t used() noexcept { return used_.load(std::memory_order_relaxed); }
    static int64_t left() noexcept;

    // The refusal; its text names what asked: "<what> refused: mods' data would hold more than
    // 1536 MiB".
    class Refused : public Exception {
    public:
        Refused(std::string_view what, int64_t bytes);
        // The bytes the refused call would have added.
        int64_t bytes() const noexcept { return bytes_; }

    private:
        int64_t bytes_;
    };

    // Charges `bytes` for `what` (a file's path, a call's name), or raises Refused naming it and
    // charges nothing; answers what it charged, for the caller to give back (0 while GameOwn is
    // open). Zero and negative amounts are no-ops. NeverRefused charges past the bound.
    static int64_t charge(int64_t bytes, std::string_view what);
    // Charges when it fits and answers true; else charges nothing and answers false. The scopes
    // below do not apply: this is the account itself.
    static bool tryCharge(int64_t bytes) noexcept;
    static void release(int64_t bytes) noexcept;

    class NeverRefused;
    // While one is open on a thread, what that thread makes is the game's own (a file of its assets
    // tree or a library, a sound it plays itself): holds do not grow and charge() charges nothing, so
    // mods filling the account can never refuse it, and the account holds mods' input only.
    class GameOwn {
    public:
        GameOwn() noexcept : outer_(mode_) { mode_ = Mode::GameOwn; }
        ~GameOwn() { mode_ = outer_; }
        GameOwn(const GameOwn&) = delete;
        GameOwn& operator=(const GameOwn&) = delete;
        static bool open() noexcept { return mode_ == Mode::GameOwn; }

    private:
        friend class ModMemory;
        friend class ModMemory::NeverRefused;
        enum class Mode : uint8_t { Mods, GameOwn, NeverRefused };
        Mode outer_;
        static thread_local Mode mode_;
    };
    // While one is open on a thread, growth is charged but never refused, even past the bound: the
    // game's own writes into something a script has changed (the score text after a script set its
    // size), which the game must show and whose memory a script caused. The script's own changes
    // are refused as usual, so what passes the bound this way stays small.
    class NeverRefused {
    public:
        NeverRefused() noexcept : outer_(GameOwn::mode_) {
            if (outer_ == GameOwn::Mode::Mods) GameOwn::mode_ = GameOwn::Mode::NeverRefused;
        }
        ~NeverRefused() { GameOwn::mode_ = outer_; }
        NeverRefused(const NeverRefused&) = delete;
        NeverRefused& operator=(const NeverRefused&) = delete;
        static bool open() noexcept { return GameOwn::mode_ == GameOwn::Mode::NeverRefused; }

    private:
        GameOwn::Mode outer_;
    };

    // What one holder keeps charged, given back when the hold is destroyed or cleared. Move-only.
    class Hold {
    public:
        Hold() = default;
        ~Hold() { clear(); }
        Hold(Hold&& other) noexcept : bytes_(other.bytes_) { other.bytes_ = 0; }
        Hold& operator=(Hold&& other) noexcept;
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

        // The holder now keeps `bytes` in all: growth is charged (raising Refused naming `what`,
        // the hold unchanged), shrinkage given back. Under GameOwn growth is neither charged nor
        // kept; under NeverRefused it is charged past the bound.
        void set(int64_t bytes, std::string_view what);
        // As set, answering false instead of raising.
        bool trySet(int64_t bytes) noexcept;
        // Adds to what is held.
        void grow(int64_t bytes, std::string_view what) { set(bytes_ + bytes, what); }
        void clear() noexcept;
        int64_t bytes() const noexcept { return bytes_; }

    private:
        int64_t bytes_ = 0;
    };

    // Another bound while alive, for tests; the former one comes back after.
    class LimitScope {
    public:
        explicit LimitScope(int64_t bytes) noexcept : saved_(limit()) { limit_.store(bytes); }
        ~LimitScope() { limit_.store(saved_); }
        LimitScope(const LimitScope&) = delete;
        LimitScope& operator=(const LimitScope&) = delete;

    private:
        int64_t saved_;
    };

    // "1536 MiB": how refusals and traces write a byte count.
    static std::string describe(int64_t bytes);

private:
    static std::atomic<int64_t> limit_;
    static std::atomic<int64_t> used_;
};

}  // namespace rt
