// Client of the local presence pipe: tells a presence service running on this machine what the
// player is doing. Frames are an opcode (int32 LE), a length (int32 LE) and that many bytes of
// JSON, over the Unix socket "discord-ipc-N" (N = 0..9) in $XDG_RUNTIME_DIR, $TMPDIR, $TMP,
// $TEMP or /tmp, or the named pipe of the same name on Windows.
//
// One background thread connects, sends the handshake with the application id, and then sends
// the latest activity whenever it changes; without a service it tries again every 2 s. Every call
// is safe and returns at once whether or not a service runs. onReady, onError and onDisconnected
// run on that thread.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace presence {

struct Activity {
    std::string details;
    std::optional<std::string> state;
    std::string largeImageKey;
    std::string largeImageText;
    std::optional<std::string> smallImageKey;
    int64_t startTimestamp = 0;  // seconds since 1970; 0 sends none
    int64_t endTimestamp = 0;
};

class PresenceClient {
public:
    enum Opcode : int32_t { HANDSHAKE = 0, FRAME = 1, CLOSE = 2, PING = 3, PONG = 4 };
    // Frames larger than this from the service end the connection (nothing is allocated for them).
    static constexpr uint32_t kMaxFrame = 64 * 1024;
    static constexpr int kRetryMs = 2000;

    explicit PresenceClient(std::string applicationId);
    ~PresenceClient();
    PresenceClient(const PresenceClient&) = delete;
    PresenceClient& operator=(const PresenceClient&) = delete;

    // Starts the background thread (once; later calls do nothing, also after shutdown).
    void start();
    // The latest activity wins; it is sent as soon as a connection is ready, and again after a
    // reconnect.
    void setActivity(const Activity& activity);
    void clearActivity();
    // Closes the connection and ends the thread. Further calls do nothing.
    void shutdown();
    bool isConnected() const;

    std::function<void()> onReady;
    std::function<void(int code, const std::string& message)> onError;
    std::function<void(int code, const std::string& message)> onDisconnected;

    // The wire format, for tests and tools.
    static std::string encodeFrame(int32_t opcode, const std::string& json);
    static std::string activityJson(const std::optional<Activity>& activity, int64_t pid, const std::string& nonce);
    // Socket paths tried, in order.
    static std::vector<std::string> candidatePaths();

private:
    void run();
    bool connect();
    void disconnect(int code, const std::string& why);
    bool sendFrame(int32_t opcode, const std::string& json);
    // Reads one frame within timeoutMs; false on timeout, error or a bad frame (then disconnected).
    bool readFrame(int32_t& opcode, std::string& json, int timeoutMs);
    void handle(int32_t opcode, const std::string& json);

    std::string appId_;
    mutable std::mutex mu_;
    std::condition_variable wake_;
    std::thread thread_;
    bool started_ = false;
    bool stop_ = false;
    bool connected_ = false;
    std::optional<Activity> activity_;
    uint64_t activityVersion_ = 0;
    uint64_t sentVersion_ = 0;
    uint64_t nonce_ = 0;
    intptr_t handle_ = -1;  // socket descriptor (or pipe handle on Windows)
};

}  // namespace presence
