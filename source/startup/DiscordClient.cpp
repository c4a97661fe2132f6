// Presence: started only when a local service can answer, so that without one it costs nothing.
#include "source/startup/DiscordClient.h"

#include <chrono>
#include <filesystem>

#include "runtime/Number.h"
#include "runtime/Trace.h"
#include "source/data/ClientPrefs.h"
#include "source/startup/ProgramEntry.h"

namespace game {

bool DiscordClient::isInitialized = false;
std::unique_ptr<presence::PresenceClient> DiscordClient::client_;

bool DiscordClient::initialize() {
    isInitialized = true;
    if (client_) return true;
    if (ClientPrefs::presenceApplicationId.empty()) return false;
    bool servicePresent = false;
    std::error_code ec;
    for (auto& path : presence::PresenceClient::candidatePaths())
        if (std::filesystem::exists(path, ec)) servicePresent = true;
    if (!servicePresent) {
        RT_TRACE("Presence: no local service; presence stays off");
        return false;
    }
    client_ = std::make_unique<presence::PresenceClient>(ClientPrefs::presenceApplicationId);
    client_->onReady = [] { RT_TRACE("Presence: ready"); };
    client_->start();
    changePresence("In the Menus", std::nullopt);
    return true;
}

void DiscordClient::shutdown() {
    if (client_) client_->shutdown();
}

bool DiscordClient::isRunning() {
    return client_ != nullptr;
}

void DiscordClient::changePresence(const std::string& details, const std::optional<std::string>& state,
                                   const std::optional<std::string>& smallImageKey, bool hasStartTimestamp,
                                   double endTimestamp) {
    if (!client_) return;
    presence::Activity activity;
    activity.details = details;
    activity.state = state;
    activity.largeImageKey = "icon";
    activity.largeImageText = std::string("Engine Version: ") + ProgramEntry::version;
    activity.smallImageKey = smallImageKey;
    if (hasStartTimestamp) {
        const int64_t now =
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
                .count();
        activity.startTimestamp = now;
        if (endTimestamp > 0) activity.endTimestamp = now + rt::toInt(endTimestamp / 1000);
    }
    client_->setActivity(activity);
}

}  // namespace game
