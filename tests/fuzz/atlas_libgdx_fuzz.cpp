// The libgdx atlas text reader on any text, its frames built on a small graphic.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "AtlasFuzz.h"
#include "runtime/Exception.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        fuzz::buildFrames(
            px::PxAtlasFrameList::readLibGdx(std::string_view(reinterpret_cast<const char*>(data), size)));
    } catch (const rt::Exception&) {
    }
    return 0;
}
