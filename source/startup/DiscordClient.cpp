// Presence: the start-up, the record each call sends and the handlers' lines.
#include "source/startup/DiscordClient.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <mutex>

#include "runtime/Trace.h"
#include "source/data/ClientPrefs.h"

namespace game {

namespace {

// Lines from the client's thread, written by the main thread.
std::mutex logMutex;
std::deque<std::string> pendingLines;

void queueLine(std::string line) {
    std::lock_guard lock(logMutex);
    // A service that reports errors in a loop must not grow the queue without bound.
    if (pendingLines.size() < 64) pendingLines.push_back(std::move(line));
}

// An application id is a number the presence service gave out: decimal digits only.
bool usableId(const std::string& id) {
    if (id.empty() || id.size() > 32) return false;
    for (char c : id)
        if (c < '0' || c > '9') return false;
    return true;
}

// Milliseconds to whole seconds, truncated; a time a script made out of range counts as none.
int64_t seconds(double ms) {
    if (!std::isfinite(ms) || std::fabs(ms) >= 9.0e18) return 0;
    return int64_t(std::trunc(ms / 1000));
}

}  // namespace

bool DiscordClient::isInitialized = false;
std::optional<presence::Activity> DiscordClient::lastPresence;
std::unique_ptr<presence::PresenceClient> DiscordClient::client_;

void DiscordClient::initialize() {
    // Once per run: a second call (a title screen made again) neither starts nor logs again.
    if (isInitialized) return;
    if (!client_) {
        std::string id = ClientPrefs::presenceApplicationId;
        if (id.empty())
            if (const char* fromEnvironment = std::getenv(kApplicationIdVariable)) id = fromEnvironment;
        if (usableId(id)) {
            RT_TRACE("Discord Client starting...");
            client_ = std::make_unique<presence::PresenceClient>(id);
            client_->onReady = [] { onReady(); };
            client_->onError = [](int code, const std::string& message) { onError(code, message); };
            client_->onDisconnected = [](int code, const std::string& message) { onDisconnected(code, message); };
            client_->start();
            RT_TRACE("Discord Client started.");
        } else if (!id.empty()) {
            RT_TRACE("Presence stays off: the application id must be a decimal number");
        }
    }
    RT_TRACE("Discord Client initialized");
    isInitialized = true;
}

void DiscordClient::shutdown() {
    if (client_) client_->shutdown();
    flushLog();
}

bool DiscordClient::isRunning() {
    return client_ != nullptr;
}

presence::Activity DiscordClient::activityFor(const std::string& details, const std::optional<std::string>& state,
                                              const std::optional<std::string>& smallImageKey, bool hasStartTimestamp,
                                              double endTimestamp, int64_t nowMs) {
    const double start = hasStartTimestamp ? double(nowMs) : 0;
    const double end = endTimestamp > 0 ? start + endTimestamp : endTimestamp;
    presence::Activity activity;
    activity.details = details;
    activity.state = state;
    activity.largeImageKey = kLargeImageKey;
    activity.largeImageText = kLargeImageText;
    activity.smallImageKey = smallImageKey;
    activity.startTimestamp = seconds(start);
    activity.endTimestamp = seconds(end);
    return activity;
}

void DiscordClient::changePresence(const std::string& details, const std::optional<std::string>& state,
                                   const std::optional<std::string>& smallImageKey, bool hasStartTimestamp,
                                   double endTimestamp) {
    flushLog();
    const int64_t now =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    lastPresence = activityFor(details, state, smallImageKey, hasStartTimestamp, endTimestamp, now);
    if (client_) client_->setActivity(*lastPresence);
}

void DiscordClient::onReady() {
    presence::Activity ready;
    ready.details = "In the Menus";
    ready.largeImageKey = kLargeImageKey;
    ready.largeImageText = kLargeImageText;
    if (client_) client_->setActivity(ready);
}

void DiscordClient::onError(int32_t code, const std::string& message) {
    queueLine("Error! " + std::to_string(code) + " : " + message);
}

void DiscordClient::onDisconnected(int32_t code, const std::string& message) {
    queueLine("Disconnected! " + std::to_string(code) + " : " + message);
}

void DiscordClient::flushLog() {
    std::deque<std::string> lines;
    {
        std::lock_guard lock(logMutex);
        lines.swap(pendingLines);
    }
    for (const std::string& line : lines) RT_TRACE(line);
}

void DiscordClient::reset() {
    // The thread ends first: its handlers read client_.
    if (client_) client_->shutdown();
    client_.reset();
    isInitialized = false;
    lastPresence.reset();
    std::lock_guard lock(logMutex);
    pendingLines.clear();
}

}  // namespace game
