// Who pays for the frames and animations made now: whether they are mods' input, charged to
// rt::ModMemory (the one account of what mod input makes the game hold), and whether a charge past
// that account is refused by raising (the call that asked hears why) or is taken anyway. The game's
// own sheets and animations are never charged, so mods filling the account never refuse them.
//
// - Refusing: while a refusing scope is open on the thread (a reader given a mod's frame list, a
//   bake of a mod's export, a script's definition by name or through a Lua callback), while bitmaps
//   made now are charged (gfx::BitmapData::ModCharge: a script's makeGraphic), or while script code
//   runs (rt::WorkOwner::running: a Lua callback, expression code, a script's function the engine
//   calls): what is made in a script's run is that script's, whatever route made it and whoever's
//   picture it cuts. A refusal raises rt::ModMemory::Refused.
// - Charged, never refused: frames of a graphic whose pixels are charged (a mod's picture the
//   game's code cuts, which must not fail halfway), and what the game's code makes from a mod's
//   data (a ModsData scope: a mod's character file); past the account an animation is then left
//   out with a warning.
// - Neither: the game's own (a GamesOwn scope: the game's code at work, even in a script's run,
//   as a character of the game's own file; its cuts of a mod's picture are still charged), what is
//   made while bitmaps are charged to nobody (the game's debug lines), and everything under
//   rt::ModMemory::GameOwn.
// The innermost scope decides; without one, an open ModCharge decides (one charging nothing, as
// the game's debug lines open, refuses nothing), and without either a script's run refuses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/ModMemory.h"

namespace px {

class PxGraphic;

class PxModInput {
public:
    enum class Charge : uint8_t { None, PastTheBound, Refusing };
    // What a scope says of what is made while it is open (see above).
    enum class Kind : uint8_t { Refusing, ModsData, GamesOwn };

    // Opens a scope, refusing unless said otherwise; `what` names what is made in refusals and
    // warnings (a file's path, a call's name) and must outlive the scope. Scopes nest; the
    // innermost decides and names.
    explicit PxModInput(std::string_view what, Kind kind = Kind::Refusing) noexcept
        : what_(what), kind_(kind), outer_(innermost_) {
        innermost_ = this;
    }
    ~PxModInput() { innermost_ = outer_; }
    PxModInput(const PxModInput&) = delete;
    PxModInput& operator=(const PxModInput&) = delete;

    // The name of the innermost open scope, or null.
    static const std::string_view* current() noexcept { return innermost_ ? &innermost_->what_ : nullptr; }
    // Whether a charge now is refused past the account (and the refusal raised).
    static bool refusing() noexcept;
    // How what is made now is charged; `modsPicture`: it belongs to a picture or sheet that is
    // charged already.
    static Charge chargeNow(bool modsPicture) noexcept;
    // The name a refusal of frames of `graphic` made now gives: the open scope's, else "Frames of"
    // and the graphic's key.
    static std::string framesName(const PxGraphic* graphic);
    // Whether the graphic's pixels are charged to the account (a mod's picture, a script's bitmap).
    static bool modsPicture(const PxGraphic* graphic) noexcept;

    // Adds `bytes` to `hold` as `charge` says: Refusing raises Refused naming `what` past the
    // account (the hold unchanged); PastTheBound charges past it; None adds nothing.
    static void grow(rt::ModMemory::Hold& hold, int64_t bytes, Charge charge, std::string_view what);
    // As grow, answering false instead of raising.
    static bool tryGrow(rt::ModMemory::Hold& hold, int64_t bytes, Charge charge) noexcept;
    // Raises Refused naming `what` when `bytes` charged as `charge` says would be refused now, so
    // a maker of many frames is refused before it makes the first. Charges nothing.
    static void admit(int64_t bytes, Charge charge, std::string_view what);

    // Why a refused charge was refused: "mods' data would hold more than 1536 MiB".
    static std::string fullText();

    // What the heap takes for one block asked for `bytes`: its header word, rounded up to the
    // allocator's 16-byte steps, at least 32 (what glibc's allocator gives on 64-bit machines).
    static constexpr int64_t heapBlock(size_t bytes) noexcept {
        const size_t block = (bytes + sizeof(size_t) + 15) & ~size_t(15);
        return int64_t(block < 32 ? 32 : block);
    }
    // The heap a std::string of that length keeps outside itself (none within its inline room).
    static constexpr int64_t textBytes(size_t length) noexcept { return length < 16 ? 0 : heapBlock(length + 1); }

private:
    std::string_view what_;
    Kind kind_;
    PxModInput* outer_;
    static inline thread_local PxModInput* innermost_ = nullptr;
};

}  // namespace px
