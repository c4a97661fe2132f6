// HandedFunction: a function value the engine keeps to call later (a completion, a listener, an
// animation's callback, an ease), with the script that handed it over: the one whose run stored it
// (WorkOwner::current() at the store). A call from the game is then the function's own script's,
// or for a function that names none (a class's static function) the hander's; what the game
// stores outside every script's run carries no hander.
#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>

#include "runtime/Function.h"
#include "runtime/WorkOwner.h"

namespace rt {

class HandedFunction {
public:
    HandedFunction() noexcept = default;
    HandedFunction(std::nullptr_t) noexcept {}
    // The store: the script running now hands `fn` over.
    HandedFunction(Ref<Function> fn) : fn_(std::move(fn)), by_(fn_ ? WorkOwner::current() : nullptr) {}
    template <class F, std::enable_if_t<std::is_base_of_v<Function, F>, int> = 0>
    HandedFunction(Ref<F> fn) : HandedFunction(Ref<Function>(std::move(fn))) {}
    HandedFunction(Function* fn) : HandedFunction(Ref<Function>(fn)) {}

    Function* get() const noexcept { return fn_.get(); }
    Function* operator->() const noexcept { return fn_.get(); }
    Function& operator*() const noexcept { return *fn_; }
    explicit operator bool() const noexcept { return bool(fn_); }
    const Ref<Function>& function() const noexcept { return fn_; }
    operator const Ref<Function>&() const noexcept { return fn_; }

    // The script whose run stored the function, or null.
    WorkOwner* handedBy() const noexcept { return by_.get(); }
    // Whose a call from the game is: the function's own script, else the hander; null for the
    // game's own.
    WorkOwner* owner() const noexcept {
        WorkOwner* own = fn_ ? fn_->workOwner() : nullptr;
        return own ? own : by_.get();
    }

    // The door's guarded call (Function::tryCall) as handed over; false for no function. The call
    // may clear or replace this very value: what it needs is held meanwhile.
    bool tryCall(Args args, Value* result = nullptr) const {
        if (!fn_) return false;
        Ref<Function> fn = fn_;
        Ref<WorkOwner> by = by_;
        return fn->tryCall(args, result, by.get());
    }

    friend bool operator==(const HandedFunction& a, std::nullptr_t) noexcept { return !a.fn_; }

private:
    Ref<Function> fn_;
    Ref<WorkOwner> by_;
};

}  // namespace rt
