// The JSON atlas reader (packer and Aseprite forms) on any text, its frames built on a small
// graphic. The first byte chooses whether frame durations are read.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "AtlasFuzz.h"
#include "runtime/Exception.h"
#include "runtime/Json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    bool useFrameDuration = data[0] & 1;
    try {
        rt::Value json = rt::Json::parse(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
        fuzz::buildFrames(px::PxAtlasFrameList::readTexturePackerJson(json, useFrameDuration));
    } catch (const rt::Exception&) {
    }
    return 0;
}
