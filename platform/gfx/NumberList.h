// NumberList: a list of numbers refilled in place every frame (per-quad and per-vertex draw data).
// Growing it leaves the new room unset, since its writer fills it right away: a zero fill first
// would double the stores and cost a call per append.
#pragma once

#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace gfx {

template <class T>
struct UnsetOnGrowAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = UnsetOnGrowAllocator<U>;
    };
    UnsetOnGrowAllocator() noexcept = default;
    template <class U>
    UnsetOnGrowAllocator(const UnsetOnGrowAllocator<U>&) noexcept {}

    // Growth without a value: default-initialised, which for numbers means left as it is.
    template <class U>
    void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... A>
    void construct(U* p, A&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<A>(args)...);
    }
};

using NumberList = std::vector<double, UnsetOnGrowAllocator<double>>;

}  // namespace gfx
