/*
 * Decides how memory for frames is charged and applies that to a hold. chargeNow picks the charge
 * from the open scope, the running script and the picture; grow and tryGrow then book it. admit
 * asks beforehand whether a refusing charge would fit.
 */
#include "px/graphics/frames/PxModInput.h"

#include "platform/gfx/BitmapData.h"
#include "px/graphics/PxGraphic.h"
#include "runtime/WorkOwner.h"

namespace px {

bool PxModInput::refusing() noexcept {
    if (innermost_) return innermost_->kind_ == Kind::Refusing;
    // An open charge decides (one charging nothing is the game's own scratch, its debug lines).
    if (gfx::BitmapData::ModCharge::anyOpen()) return gfx::BitmapData::ModCharge::current() != nullptr;
    return gfx::BitmapData::ModCharge::current() || rt::WorkOwner::running();
}

PxModInput::Charge PxModInput::chargeNow(bool modsPicture) noexcept {
    // Refusing is asked first, so a script cutting a charged picture can still be refused; only
    // other code goes past the bound.
    if (refusing()) return Charge::Refusing;
    if (modsPicture || (innermost_ && innermost_->kind_ == Kind::ModsData)) return Charge::PastTheBound;
    return Charge::None;
}

std::string PxModInput::framesName(const PxGraphic* graphic) {
    if (innermost_) return std::string(innermost_->what_);
    return "Frames of " + (graphic && graphic->key ? *graphic->key : std::string("a script's picture"));
}

bool PxModInput::modsPicture(const PxGraphic* graphic) noexcept {
    return graphic && graphic->bitmap && graphic->bitmap->modCharge() > 0;
}

void PxModInput::grow(rt::ModMemory::Hold& hold, int64_t bytes, Charge charge, std::string_view what) {
    if (!tryGrow(hold, bytes, charge)) throw rt::ModMemory::Refused(what, bytes);
}

bool PxModInput::tryGrow(rt::ModMemory::Hold& hold, int64_t bytes, Charge charge) noexcept {
    if (charge == Charge::None || bytes <= 0) return true;
    if (charge == Charge::PastTheBound) {
        // The guard must stay alive through trySet, which takes the new total and not the
        // increase: a hold of 100 growing by 64 asks for 164.
        rt::ModMemory::NeverRefused past;
        return hold.trySet(hold.bytes() + bytes);
    }
    return hold.trySet(hold.bytes() + bytes);
}

std::string PxModInput::fullText() {
    return "mods' data would hold more than " + rt::ModMemory::describe(rt::ModMemory::limit());
}

void PxModInput::admit(int64_t bytes, Charge charge, std::string_view what) {
    // Nothing is reserved here, so the later grow can still be refused.
    if (charge != Charge::Refusing || rt::ModMemory::GameOwn::open()) return;
    if (bytes > rt::ModMemory::left()) throw rt::ModMemory::Refused(what, bytes);
}

}  // namespace px
