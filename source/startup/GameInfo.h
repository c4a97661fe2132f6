// The game's identity: the metadata the platform and the engine read (names, version, save folder).
#pragma once

namespace game {

struct GameInfo {
    static constexpr const char* build = "14";
    static constexpr const char* company = "GloamWorks";  // names the per-user storage folder; a configuration value
    static constexpr const char* file = "Gloam Pelwick";
    static constexpr const char* name = "Morvel Klast Tavrin': Gloam Pelwick";
    static constexpr const char* packageName = "org.gloamworks.gloampelwick";
    static constexpr const char* version = "0.2.8";
};

}  // namespace game
