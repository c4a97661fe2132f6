// The save-file reader on any text: values are read one after the other (sharing one string table
// and object cache) until the text ends or a reading error stops it. Only rt::Exception may leave it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "SerialFuzz.h"
#include "runtime/Exception.h"
#include "runtime/Unserializer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    rt::Unserializer reader(std::string(reinterpret_cast<const char*>(data), size));
    try {
        for (int i = 0; i < 8 && reader.position() < size; ++i) reader.unserialize();
    } catch (const rt::Exception&) {
    }
    return 0;
}
