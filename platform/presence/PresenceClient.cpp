// The presence thread, the frame format and the socket (or named pipe) under it.
//
// Sections: transport; frames and JSON; the thread; public calls.
#include "platform/presence/PresenceClient.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdlib>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace presence {

using json = nlohmann::json;

// -- transport: open, write all, wait for readable, read some, close

namespace {

#ifdef _WIN32
intptr_t openPipe(const std::string& name) {
    HANDLE h = CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    return h == INVALID_HANDLE_VALUE ? -1 : intptr_t(h);
}
// Succeeds only when the whole buffer went out; a shorter count is treated as a failure.
bool writeAll(intptr_t h, const char* data, size_t n) {
    DWORD done = 0;
    return WriteFile(HANDLE(h), data, DWORD(n), &done, nullptr) && done == n;
}
// 1 readable, 0 timed out, -1 broken.
int waitReadable(intptr_t h, int timeoutMs) {
    // Peeks every 10 ms and counts only the sleeps. A timeout of 25 peeks at 0, 10, 20 and 30,
    // then gives up; a timeout of 0 peeks once.
    for (int waited = 0;; waited += 10) {
        DWORD avail = 0;
        if (!PeekNamedPipe(HANDLE(h), nullptr, 0, nullptr, &avail, nullptr)) return -1;
        if (avail > 0) return 1;
        if (waited >= timeoutMs) return 0;
        Sleep(10);
    }
}
long readSome(intptr_t h, char* buf, size_t n) {
    DWORD got = 0;
    if (!ReadFile(HANDLE(h), buf, DWORD(n), &got, nullptr)) return -1;
    return long(got);
}
void closeHandle(intptr_t h) {
    CloseHandle(HANDLE(h));
}
long processId() {
    return long(GetCurrentProcessId());
}
#else
intptr_t openPipe(const std::string& path) {
    sockaddr_un addr{};
    // The path must leave room for its closing NUL: on Linux sun_path holds 108 bytes, so 107
    // characters is the longest path accepted.
    if (path.size() >= sizeof(addr.sun_path)) return -1;
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return -1;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}
// A stream socket may take only part of the data, so the loop moves past what went out and waits
// up to 1 s whenever the buffer is full. MSG_NOSIGNAL turns a write to a closed peer into an error
// instead of a SIGPIPE, which by default ends the process.
bool writeAll(intptr_t fd, const char* data, size_t n) {
    while (n > 0) {
        ssize_t w = send(int(fd), data, n, MSG_NOSIGNAL);
        if (w > 0) {
            data += w;
            n -= size_t(w);
            continue;
        }
        if (w < 0 && (errno == EAGAIN || errno == EINTR)) {
            pollfd p{int(fd), POLLOUT, 0};
            if (poll(&p, 1, 1000) <= 0) return false;
            continue;
        }
        return false;
    }
    return true;
}
int waitReadable(intptr_t fd, int timeoutMs) {
    pollfd p{int(fd), POLLIN, 0};
    int r = poll(&p, 1, timeoutMs);
    if (r < 0) return errno == EINTR ? 0 : -1;
    if (r == 0) return 0;
    // A hang-up counts as readable, so the readSome that follows meets the end of the stream and
    // reports it.
    return (p.revents & (POLLIN | POLLHUP | POLLERR)) ? 1 : 0;
}
long readSome(intptr_t fd, char* buf, size_t n) {
    ssize_t r = recv(int(fd), buf, n, 0);
    // 0 means nothing yet, try again; the end of the stream, which recv reports as 0, becomes -1
    // below.
    if (r < 0 && (errno == EAGAIN || errno == EINTR)) return 0;
    return r == 0 ? -1 : long(r);
}
void closeHandle(intptr_t fd) {
    ::close(int(fd));
}
long processId() {
    return long(getpid());
}
#endif

// Reads exactly n bytes, each wait bounded; false on timeout, end or error.
bool readExact(intptr_t h, char* buf, size_t n, int timeoutMs) {
    while (n > 0) {
        if (waitReadable(h, timeoutMs) != 1) return false;
        long got = readSome(h, buf, n);
        if (got < 0) return false;
        buf += got;
        n -= size_t(got);
    }
    return true;
}

// Lowest byte first whatever the machine's own order: 258 (0x0102) goes out as 02 01 00 00.
void putLE(std::string& out, int32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(char((uint32_t(v) >> (8 * i)) & 0xFF));
}

int32_t getLE(const char* p) {
    uint32_t v = 0;
    // Through uint8_t first: where char is signed, a byte such as 0xFF would widen to -1 and set
    // every higher bit.
    for (int i = 0; i < 4; ++i) v |= uint32_t(uint8_t(p[i])) << (8 * i);
    return int32_t(v);
}

}  // namespace

// -- frames and JSON

std::string PresenceClient::encodeFrame(int32_t opcode, const std::string& body) {
    // Opcode 1 with the body "{}" gives ten bytes: 01 00 00 00, 02 00 00 00, then 7B 7D. The
    // length counts the body alone, not the header.
    std::string out;
    out.reserve(8 + body.size());
    putLE(out, opcode);
    putLE(out, int32_t(body.size()));
    out += body;
    return out;
}

// Without an activity the "activity" member is sent as null, which clears what is shown. Otherwise
// empty texts and zero times are left out, and so are "assets" and "timestamps" when nothing is in
// them.
std::string PresenceClient::activityJson(const std::optional<Activity>& a, int64_t pid, const std::string& nonce) {
    json args = {{"pid", pid}};
    if (!a) {
        args["activity"] = nullptr;
    } else {
        json act = json::object();
        if (!a->details.empty()) act["details"] = a->details;
        if (a->state && !a->state->empty()) act["state"] = *a->state;
        json assets = json::object();
        if (!a->largeImageKey.empty()) assets["large_image"] = a->largeImageKey;
        if (!a->largeImageText.empty()) assets["large_text"] = a->largeImageText;
        if (a->smallImageKey && !a->smallImageKey->empty()) assets["small_image"] = *a->smallImageKey;
        if (!assets.empty()) act["assets"] = assets;
        json times = json::object();
        if (a->startTimestamp != 0) times["start"] = a->startTimestamp;
        if (a->endTimestamp != 0) times["end"] = a->endTimestamp;
        if (!times.empty()) act["timestamps"] = times;
        args["activity"] = act;
    }
    json msg = {{"cmd", "SET_ACTIVITY"}, {"args", args}, {"nonce", nonce}};
    // Texts come from the caller and may not be valid UTF-8; replace puts U+FFFD in place of bad
    // bytes, where the default handler would throw on the presence thread.
    return msg.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::vector<std::string> PresenceClient::candidatePaths() {
    std::vector<std::string> out;
#ifdef _WIN32
    for (int i = 0; i < 10; ++i) out.push_back("\\\\?\\pipe\\discord-ipc-" + std::to_string(i));
#else
    std::vector<std::string> dirs;
    for (const char* var : {"XDG_RUNTIME_DIR", "TMPDIR", "TMP", "TEMP"}) {
        const char* v = std::getenv(var);
        if (v && *v) dirs.emplace_back(v);
    }
    dirs.emplace_back("/tmp");
    // All ten numbers of one folder come before the next folder. With only XDG_RUNTIME_DIR set
    // there are 20 paths, ten in that folder and then ten in /tmp.
    for (const auto& d : dirs) {
        for (int i = 0; i < 10; ++i) out.push_back(d + "/discord-ipc-" + std::to_string(i));
    }
#endif
    return out;
}

// -- the thread

bool PresenceClient::connect() {
    // The first path that opens is the only one tried for the handshake; if that fails, run()
    // starts again from the top of the list after its wait.
    for (const auto& path : candidatePaths()) {
        handle_ = openPipe(path);
        if (handle_ >= 0) break;
    }
    if (handle_ < 0) return false;
    json hello = {{"v", 1}, {"client_id", appId_}};
    if (!sendFrame(HANDSHAKE, hello.dump(-1, ' ', false, json::error_handler_t::replace))) return false;
    // The service answers the handshake with a READY dispatch (or a CLOSE with its reason).
    for (int waited = 0; waited < 2000 && handle_ >= 0; waited += 100) {
        {
            std::lock_guard lock(mu_);
            if (stop_) break;
        }
        int32_t op = 0;
        std::string body;
        if (!readFrame(op, body, 100)) continue;
        if (op == FRAME) {
            json j = json::parse(body, nullptr, false);
            // The value is compared as json, not as a string, so an "evt" that is missing or of
            // another type is simply unequal instead of throwing.
            if (!j.is_discarded() && j.is_object() && j.value("evt", json()) == "READY") {
                {
                    std::lock_guard lock(mu_);
                    connected_ = true;
                    sentVersion_ = 0;  // send the current activity again on this connection
                }
                // Called after mu_ is released, so the callback may call setActivity or
                // isConnected, which lock it.
                if (onReady) onReady();
                return true;
            }
        }
        handle(op, body);
    }
    // Does nothing when a failed read or a CLOSE has already closed the handle.
    disconnect(0, "no READY from the presence service");
    return false;
}

// Safe to repeat: handle_ is -1 after the first call. Only the presence thread touches handle_, so
// it needs no lock, unlike connected_. onDisconnected runs only for a connection that had reached
// READY, so failed attempts stay silent.
void PresenceClient::disconnect(int code, const std::string& why) {
    if (handle_ < 0) return;
    closeHandle(handle_);
    handle_ = -1;
    bool was;
    {
        std::lock_guard lock(mu_);
        was = connected_;
        connected_ = false;
    }
    if (was && onDisconnected) onDisconnected(code, why);
}

// A failed write ends the connection, because part of a frame may have gone out and the service
// could no longer tell where the next one begins.
bool PresenceClient::sendFrame(int32_t opcode, const std::string& body) {
    if (handle_ < 0) return false;
    std::string frame = encodeFrame(opcode, body);
    if (writeAll(handle_, frame.data(), frame.size())) return true;
    disconnect(0, "write failed");
    return false;
}

bool PresenceClient::readFrame(int32_t& opcode, std::string& body, int timeoutMs) {
    if (handle_ < 0) return false;
    int ready = waitReadable(handle_, timeoutMs);
    if (ready == 0) return false;
    char header[8];
    // timeoutMs covers only the wait for a frame to begin. Once it has begun, each further wait
    // may take 1 s, and running out of time drops the connection, since the position in the stream
    // is lost.
    if (ready < 0 || !readExact(handle_, header, 8, 1000)) {
        disconnect(0, "connection closed");
        return false;
    }
    opcode = getLE(header);
    int32_t len = getLE(header + 4);
    if (len < 0 || uint32_t(len) > kMaxFrame) {
        disconnect(0, "oversized frame");
        return false;
    }
    body.assign(size_t(len), '\0');
    if (len > 0 && !readExact(handle_, body.data(), size_t(len), 1000)) {
        disconnect(0, "connection closed");
        return false;
    }
    return true;
}

void PresenceClient::handle(int32_t opcode, const std::string& body) {
    json j = json::parse(body, nullptr, false);
    // A body that is not a JSON object becomes an empty one, so the lookups below fall back to
    // code 0 and an empty message.
    if (j.is_discarded() || !j.is_object()) j = json::object();
    auto code = [&] { return j.contains("code") && j["code"].is_number_integer() ? j["code"].get<int>() : 0; };
    auto message = [&] {
        return j.contains("message") && j["message"].is_string() ? j["message"].get<std::string>() : std::string();
    };
    switch (opcode) {
        case PING:
            sendFrame(PONG, body);
            break;
        case CLOSE:
            disconnect(code(), message());
            break;
        case FRAME:
            if (j.value("evt", json()) == "ERROR" && onError) {
                // The details are normally under "data"; without such an object they are looked
                // for at the top level.
                const json& d = j.contains("data") && j["data"].is_object() ? j["data"] : j;
                int c = d.contains("code") && d["code"].is_number_integer() ? d["code"].get<int>() : 0;
                std::string m =
                    d.contains("message") && d["message"].is_string() ? d["message"].get<std::string>() : "";
                onError(c, m);
            }
            break;
        default:
            break;
    }
}

void PresenceClient::run() {
    for (;;) {
        {
            std::lock_guard lock(mu_);
            if (stop_) break;
        }
        if (handle_ < 0) connect();
        if (handle_ >= 0) {
            std::optional<Activity> a;
            uint64_t version = 0;
            {
                std::lock_guard lock(mu_);
                // The activity and its version are copied together under the lock and sent after
                // it is released, so setActivity does not wait for the socket. Version 0 means
                // nothing to send: the counter is at least 1 after the first change.
                if (activityVersion_ != sentVersion_) {
                    a = activity_;
                    version = activityVersion_;
                }
            }
            if (version != 0) {
                std::string nonce = std::to_string(++nonce_);
                if (sendFrame(FRAME, activityJson(a, processId(), nonce))) {
                    std::lock_guard lock(mu_);
                    // Records the version that was sent, not the current one. If setActivity moved
                    // the counter from 3 to 4 during the send, 3 is stored and the next round
                    // sends 4.
                    sentVersion_ = version;
                }
            }
            // Takes every frame already waiting without blocking; a CLOSE or a broken read sets
            // handle_ to -1 and ends the loop.
            int32_t op = 0;
            std::string body;
            while (handle_ >= 0 && readFrame(op, body, 0)) handle(op, body);
        }
        std::unique_lock lock(mu_);
        bool live = connected_;
        // While connected, the wait ends after 250 ms at most so that incoming pings are answered.
        // While not connected, a new activity does not cut the retry wait short; only stop_ does.
        wake_.wait_for(lock, std::chrono::milliseconds(live ? 250 : kRetryMs),
                       [&] { return stop_ || (connected_ && activityVersion_ != sentVersion_); });
    }
    disconnect(0, "shut down");
}

// -- public calls

PresenceClient::PresenceClient(std::string applicationId) : appId_(std::move(applicationId)) {}

PresenceClient::~PresenceClient() {
    shutdown();
}

void PresenceClient::start() {
    std::lock_guard lock(mu_);
    // stop_ is never set back to false, so a client that was shut down cannot start again.
    if (started_ || stop_) return;
    started_ = true;
    thread_ = std::thread([this] { run(); });
}

void PresenceClient::setActivity(const Activity& activity) {
    {
        std::lock_guard lock(mu_);
        activity_ = activity;
        // Counts every call, even one with an equal activity. Several calls before the thread
        // wakes lead to one send, with the last activity.
        ++activityVersion_;
    }
    wake_.notify_all();
}

void PresenceClient::clearActivity() {
    {
        std::lock_guard lock(mu_);
        activity_.reset();
        ++activityVersion_;
    }
    wake_.notify_all();
}

// Waits for the thread to finish, so it must not be called from a callback, which runs on that
// same thread. A second call finds nothing to join.
void PresenceClient::shutdown() {
    {
        std::lock_guard lock(mu_);
        stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

bool PresenceClient::isConnected() const {
    std::lock_guard lock(mu_);
    return connected_;
}

}  // namespace presence
