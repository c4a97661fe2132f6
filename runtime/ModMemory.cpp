/*
 * Keeps one process-wide byte count and tests it against a bound before memory is taken. Growth
 * goes through tryCharge, which refuses what does not fit, unless a scope open on the calling
 * thread skips the charge or takes it past the bound. Hold remembers what it added, so shrinking
 * or clearing gives back exactly that.
 */
#include "runtime/ModMemory.h"

#include <algorithm>

namespace rt {

std::atomic<int64_t> ModMemory::limit_{kMaxBytes};
std::atomic<int64_t> ModMemory::used_{0};
thread_local ModMemory::GameOwn::Mode ModMemory::GameOwn::mode_ = ModMemory::GameOwn::Mode::Mods;

int64_t ModMemory::left() noexcept {
    // Clamped because NeverRefused or a lowered limit can leave used() above the bound.
    return std::max<int64_t>(0, limit() - used());
}

std::string ModMemory::describe(int64_t bytes) {
    if (bytes >= (int64_t(1) << 20) && bytes % (int64_t(1) << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    if (bytes >= (int64_t(1) << 20)) return std::to_string((bytes + (int64_t(1) << 19)) >> 20) + " MiB";
    return std::to_string(bytes) + " bytes";
}

ModMemory::Refused::Refused(std::string_view what, int64_t bytes)
    : Exception(Value(std::string(what) + " refused: mods' data would hold more than " + describe(limit()))),
      bytes_(bytes) {}

bool ModMemory::tryCharge(int64_t bytes) noexcept {
    if (bytes <= 0) return true;
    int64_t now = used_.load(std::memory_order_relaxed);
    // A compare-and-swap loop, so two threads cannot both take the last room.
    do {
        // Subtracting avoids overflow in now + bytes, and past the bound the room is negative, so
        // every request fails. A failed exchange reloads now.
        if (bytes > limit() - now) return false;
    } while (!used_.compare_exchange_weak(now, now + bytes, std::memory_order_relaxed));
    return true;
}

int64_t ModMemory::charge(int64_t bytes, std::string_view what) {
    if (bytes <= 0 || GameOwn::open()) return 0;
    if (NeverRefused::open()) {
        used_.fetch_add(bytes, std::memory_order_relaxed);
    } else if (!tryCharge(bytes)) {
        throw Refused(what, bytes);
    }
    return bytes;
}

void ModMemory::release(int64_t bytes) noexcept {
    if (bytes > 0) used_.fetch_sub(bytes, std::memory_order_relaxed);
}

ModMemory::Hold& ModMemory::Hold::operator=(Hold&& other) noexcept {
    if (this != &other) {
        clear();
        // The charge changes hands without touching used_; zeroing other keeps its destructor from
        // releasing it again.
        bytes_ = other.bytes_;
        other.bytes_ = 0;
    }
    return *this;
}

void ModMemory::Hold::set(int64_t bytes, std::string_view what) {
    if (!trySet(bytes)) throw Refused(what, bytes - bytes_);
}

bool ModMemory::Hold::trySet(int64_t bytes) noexcept {
    bytes = std::max<int64_t>(0, bytes);
    if (bytes > bytes_) {
        // bytes_ must match what used_ counts for this hold: at 100, set(300) here leaves 100, and
        // clear() later releases 100.
        if (GameOwn::open()) return true;
        if (NeverRefused::open()) {
            used_.fetch_add(bytes - bytes_, std::memory_order_relaxed);
        } else if (!tryCharge(bytes - bytes_)) {
            return false;
        }
    } else {
        release(bytes_ - bytes);
    }
    bytes_ = bytes;
    return true;
}

void ModMemory::Hold::clear() noexcept {
    release(bytes_);
    bytes_ = 0;
}

}  // namespace rt
