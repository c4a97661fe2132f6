// DiscordClient: the game's presence (what the player is doing) sent to a presence service on this
// machine through presence::PresenceClient. Statics only; owns the one client. Off, with no thread,
// when the application id setting is empty or no local service's pipe exists at start.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/presence/PresenceClient.h"

namespace game {

class DiscordClient {
public:
    static bool isInitialized;

    // Starts the client with ClientPrefs::presenceApplicationId; true when it runs.
    static bool initialize();
    static void shutdown();
    // The details and state texts; a start time now when hasStartTimestamp, and an end time that
    // many milliseconds later when endTimestamp > 0.
    static void changePresence(const std::string& details, const std::optional<std::string>& state,
                               const std::optional<std::string>& smallImageKey = std::nullopt,
                               bool hasStartTimestamp = false, double endTimestamp = 0);
    static bool isRunning();

private:
    static std::unique_ptr<presence::PresenceClient> client_;
};

}  // namespace game
