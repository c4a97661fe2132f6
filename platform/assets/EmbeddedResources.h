// Resources compiled into the program by name (files under assets/embedded/, see
// cmake/EmbedResources.cmake). Registered before main() runs; read-only afterwards.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace assets {

class EmbeddedResources {
public:
    // Adds (or replaces) a resource; the bytes must live as long as the program.
    static void add(const std::string& name, const uint8_t* data, size_t size);
    static std::optional<std::span<const uint8_t>> get(const std::string& name);
    static bool exists(const std::string& name) { return get(name).has_value(); }
    // Names in sorted order.
    static std::vector<std::string> names();
};

}  // namespace assets
