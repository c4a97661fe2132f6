// The packer xml atlas reader on any text, its frames built on a small graphic.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "AtlasFuzz.h"
#include "runtime/Exception.h"
#include "runtime/Xml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        auto doc = rt::Xml::parse(std::string_view(reinterpret_cast<const char*>(data), size));
        fuzz::buildFrames(px::PxAtlasFrameList::readTexturePackerXml(*doc));
    } catch (const rt::Exception&) {
    }
    return 0;
}
