// The memory a script host's scripts may hold. Each host has a MemoryBudget; while one of its
// scripts runs, that budget is the thread's current one, and every string, list, record and map
// made meanwhile is charged to it for as long as it lives, whoever holds it later. Strings are
// charged once (they never change); lists, records and maps are charged again wherever a script
// makes them grow (the interpreter after each library call and each write of its own), and
// library functions that build results larger than their inputs ask first (`reserve`). Outside
// scripts, and on other threads, no budget is current and nothing is charged or refused.
#pragma once

#include <cstddef>

#include "runtime/Object.h"

namespace rt {

class MemoryBudget final : public Object {
public:
    // What one host's scripts may hold unless the host says otherwise.
    static constexpr size_t kDefaultLimit = size_t(256) << 20;
    static constexpr const char* kOutOfMemory = "Out of memory";

    explicit MemoryBudget(size_t limit = kDefaultLimit) : limit(limit) {}

    size_t limit;
    // Bytes charged by the values made under this budget that are still alive.
    size_t used = 0;

    bool exceeded() const noexcept { return used > limit; }

    // The budget of the script running on this thread, or null.
    static MemoryBudget* current() noexcept { return current_; }
    // Raises kOutOfMemory when the current budget cannot take `bytes` more (nothing when no
    // script runs). Called before a result is built, so the memory is never asked for.
    static void reserve(size_t bytes) {
        if (MemoryBudget* b = current_; b && (b->used > b->limit || bytes > b->limit - b->used)) outOfMemory();
    }
    [[noreturn]] static void outOfMemory();

    // Makes a budget current for as long as it lives and puts the former one back.
    class Scope {
    public:
        explicit Scope(MemoryBudget* b) noexcept : saved_(current_) { current_ = b; }
        ~Scope() { current_ = saved_; }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        MemoryBudget* saved_;
    };

private:
    static inline thread_local MemoryBudget* current_ = nullptr;
};

// The charge of one value that can change size: the budget current when the value was made
// (none outside scripts) and the bytes charged to it so far. A copy is a new value, charged to
// the budget current when it is made.
class MemoryCharge {
public:
    MemoryCharge() noexcept : budget_(MemoryBudget::current()) {}
    MemoryCharge(const MemoryCharge&) noexcept : MemoryCharge() {}
    MemoryCharge& operator=(const MemoryCharge&) noexcept { return *this; }
    ~MemoryCharge() {
        if (budget_) budget_->used -= bytes_;
    }

    bool charged() const noexcept { return bool(budget_); }
    MemoryBudget* budget() const noexcept { return budget_.get(); }
    // The value now holds `bytes` in all.
    void set(size_t bytes) noexcept {
        if (!budget_) return;
        budget_->used = budget_->used - bytes_ + bytes;
        bytes_ = bytes;
    }

private:
    Ref<MemoryBudget> budget_;
    size_t bytes_ = 0;
};

// Charges a list, record or map again for the size it has now (other values: nothing).
void recharge(const Object* o) noexcept;

}  // namespace rt
