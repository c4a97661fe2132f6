// Read, write, read: whatever the reader accepts, the writer writes as text that the reader
// accepts again and that writes back to the very same text. A save read at start-up and flushed
// at exit must never turn into a file that the next run refuses.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "SerialFuzz.h"
#include "runtime/Exception.h"
#include "runtime/Serializer.h"
#include "runtime/Unserializer.h"

namespace {

[[noreturn]] void fail(const char* what, const std::string& a, const std::string& b) {
    std::fprintf(stderr, "round trip: %s\nfirst:  %s\nsecond: %s\n", what, a.c_str(), b.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    rt::Value first;
    try {
        first = rt::Unserializer::run(std::string(reinterpret_cast<const char*>(data), size));
    } catch (const rt::Exception&) {
        return 0;
    }
    std::string text;
    try {
        text = rt::Serializer::run(first);
    } catch (const rt::Exception& e) {
        // The writer may refuse a value (it then reports the failure); it must not write garbage.
        return 0;
    }
    std::string again;
    try {
        again = rt::Serializer::run(rt::Unserializer::run(text));
    } catch (const rt::Exception& e) {
        fail(e.what(), text, "");
    }
    if (again != text) fail("text changed", text, again);
    return 0;
}
