/*
 * Keeps a map from names to spans that only point at the caller's bytes, so a lookup returns a
 * view and copies no resource data.
 */
#include "platform/assets/EmbeddedResources.h"

#include <map>

namespace assets {

// Built on the first call, so static initialisers that register resources find it ready in
// whatever order they run.
static std::map<std::string, std::span<const uint8_t>>& table() {
    static std::map<std::string, std::span<const uint8_t>> t;
    return t;
}

void EmbeddedResources::add(const std::string& name, const uint8_t* data, size_t size) {
    table()[name] = std::span<const uint8_t>(data, size);
}

std::optional<std::span<const uint8_t>> EmbeddedResources::get(const std::string& name) {
    auto it = table().find(name);
    if (it == table().end()) return std::nullopt;
    return it->second;
}

std::vector<std::string> EmbeddedResources::names() {
    std::vector<std::string> out;
    for (auto& [k, v] : table()) out.push_back(k);
    return out;
}

}  // namespace assets
