// DiscordClient: the game's presence (what the player is doing) sent to a presence service on this
// machine through presence::PresenceClient. Statics only; owns the one client. Off when the
// application id setting is empty or not a decimal number; otherwise the client keeps trying to
// reach a local service every 2 s for the rest of the run, so a service started later still
// shows the game.
//
// The client's ready, error and disconnect handlers run on its own thread. The ready presence is
// handed to the client from there (the client serialises its state); the error and disconnect
// lines wait in a queue until the main thread writes them (`flushLog`, run by every screen's
// frame), since the trace output and whatever it is redirected to belong to the main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/presence/PresenceClient.h"

namespace game {

class DiscordClient {
public:
    static bool isInitialized;
    // The latest presence a screen asked for, whether or not a client sent it (main thread).
    static std::optional<presence::Activity> lastPresence;
    // The large picture of every presence: its key in the presence application and its caption.
    static constexpr const char* kLargeImageKey = "logo";
    static constexpr const char* kLargeImageText = "Vs Gloam Pelwick VURE";
    // Where the application id comes from when ClientPrefs::presenceApplicationId is empty.
    static constexpr const char* kApplicationIdVariable = "GLOAM_PELWICK_PRESENCE_ID";

    // Starts the client with the application id setting (or its environment variable), logs
    // "Discord Client initialized" and sets isInitialized; without a usable id presence stays off.
    static void initialize();
    // Closes the connection; later presences go nowhere.
    static void shutdown();
    // Sends the presence: details and state, the opponent's icon as the small picture. The start
    // time is now when hasStartTimestamp, else none. A positive endTimestamp is added to the start
    // (so without a start it is itself the end, in milliseconds since 1970); any other value is
    // the end as it stands. Both go out in whole seconds.
    static void changePresence(const std::string& details, const std::optional<std::string>& state,
                               const std::optional<std::string>& smallImageKey = std::nullopt,
                               bool hasStartTimestamp = false, double endTimestamp = 0);
    // The client's handlers: the ready presence ("In the Menus"), and the error and disconnect
    // lines ("Error! " / "Disconnected! " + code + " : " + message).
    static void onReady();
    static void onError(int32_t code, const std::string& message);
    static void onDisconnected(int32_t code, const std::string& message);
    // Writes the lines the client's thread queued; main thread only.
    static void flushLog();
    static bool isRunning();
    // The presence record as sent (seconds since 1970 for the two times), without a client.
    static presence::Activity activityFor(const std::string& details, const std::optional<std::string>& state,
                                          const std::optional<std::string>& smallImageKey, bool hasStartTimestamp,
                                          double endTimestamp, int64_t nowMs);
    // Ends and forgets the client and clears isInitialized (tests).
    static void reset();

private:
    static std::unique_ptr<presence::PresenceClient> client_;
};

}  // namespace game
