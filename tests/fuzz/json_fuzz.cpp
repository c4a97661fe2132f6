// The JSON reader on any text; what it accepts is written and read again, and the second writing
// gives the same text as the first.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "runtime/Exception.h"
#include "runtime/Json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    rt::Value value;
    try {
        value = rt::Json::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const rt::Exception&) {
        return 0;
    }
    std::string text = rt::Json::stringify(value, "");
    std::string again;
    try {
        again = rt::Json::stringify(rt::Json::parse(text), "");
    } catch (const rt::Exception& e) {
        std::fprintf(stderr, "JSON written could not be read back: %s\n%s\n", e.what(), text.c_str());
        std::abort();
    }
    if (again != text) {
        std::fprintf(stderr, "JSON changed on the second round:\n%s\n%s\n", text.c_str(), again.c_str());
        std::abort();
    }
    return 0;
}
