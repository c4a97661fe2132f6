// The leak check runs while a thread holds the block of a run-time library's thread-local. With the
// sanitizer options of the suite it ends normally; GCC 12's AddressSanitizer, left to follow the block
// through __tls_get_addr, takes a block that starts 16 bytes into a page (as a thread's first small
// allocation does) for an old glibc's, with a header in front of it, and its tracer faults on the
// range it reads there ("Tracer caught signal 11").
#include <dlfcn.h>
#include <pthread.h>
#include <sanitizer/lsan_interface.h>

#include <cstdint>
#include <cstdio>

namespace {

using Slot = long* (*)();
Slot slot = nullptr;
pthread_barrier_t barrier;
uintptr_t blockAt = 0;

void* holdBlock(void*) {
    blockAt = reinterpret_cast<uintptr_t>(slot());
    pthread_barrier_wait(&barrier);  // the block exists
    pthread_barrier_wait(&barrier);  // the leak check is over
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    void* lib = dlopen(argv[1], RTLD_NOW);
    if (!lib) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 2;
    }
    slot = reinterpret_cast<Slot>(dlsym(lib, "px_thread_local_slot"));
    if (!slot) return 2;
    pthread_barrier_init(&barrier, nullptr, 2);
    pthread_t thread;
    pthread_create(&thread, nullptr, holdBlock, nullptr);
    pthread_barrier_wait(&barrier);
    std::printf("thread-local block at page offset %u\n", unsigned(blockAt % 4096));
    __lsan_do_leak_check();
    std::printf("leak check done\n");
    pthread_barrier_wait(&barrier);
    pthread_join(thread, nullptr);
    return 0;
}
