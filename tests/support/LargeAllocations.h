// Counts the heap blocks of at least a given size asked for while one of these lives, for tests of
// code that must not allocate large blocks over and over (a steady frame). The sanitizer's
// allocator calls back on every allocation; without it there is nothing to count by and
// `available()` is false.
#pragma once

#include <atomic>
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*));
#endif

namespace testsupport {

class LargeAllocations {
public:
    explicit LargeAllocations(size_t atLeast) {
        installHooks();
        threshold().store(atLeast);
        counted().store(0);
    }
    ~LargeAllocations() { threshold().store(0); }
    LargeAllocations(const LargeAllocations&) = delete;
    LargeAllocations& operator=(const LargeAllocations&) = delete;

    static bool available() {
#if defined(__SANITIZE_ADDRESS__)
        return true;
#else
        return false;
#endif
    }
    size_t count() const {
        return counted().load();
    }

private:
    // 0: nobody counts.
    static std::atomic<size_t>& threshold() {
        static std::atomic<size_t> bytes{0};
        return bytes;
    }
    static std::atomic<size_t>& counted() {
        static std::atomic<size_t> blocks{0};
        return blocks;
    }
    // The hooks cannot be taken out again: they are put in once and count only while one lives.
    static void installHooks() {
#if defined(__SANITIZE_ADDRESS__)
        static const bool installed = [] {
            __sanitizer_install_malloc_and_free_hooks(
                [](const volatile void*, size_t size) {
                    const size_t atLeast = threshold().load(std::memory_order_relaxed);
                    if (atLeast != 0 && size >= atLeast) counted().fetch_add(1, std::memory_order_relaxed);
                },
                [](const volatile void*) {});
            return true;
        }();
        (void)installed;
#endif
    }
};

}  // namespace testsupport
