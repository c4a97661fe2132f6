// A library opened at run time with a thread-local of its own, as the GL driver's are: each thread's
// first use of it has the C library allocate the thread's block (through __tls_get_addr).
extern "C" long* px_thread_local_slot() {
    static thread_local long slot = 0;
    return &slot;
}
