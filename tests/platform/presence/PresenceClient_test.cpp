// The presence client against a fake local service on a Unix socket in a temporary folder
// (found through XDG_RUNTIME_DIR), and with no service at all.
#include <gtest/gtest.h>

#include <unistd.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>

#include "platform/presence/PresenceClient.h"
#include "tests/platform/presence/FakePresenceService.h"

using namespace presence;
using json = nlohmann::json;

using presencetest::FakeService;
using presencetest::RuntimeDir;

TEST(PresenceClient, HandshakeThenActivityThenClear) {
    RuntimeDir rd("presence_ok");
    FakeService svc(rd.dir / "discord-ipc-0");
    std::atomic<int> ready{0};
    PresenceClient client("123456789");
    client.onReady = [&] { ++ready; };
    Activity a;
    a.details = "In the Menus";
    a.largeImageKey = "logo";
    a.largeImageText = "Vs Gloam Pelwick VURE";
    a.startTimestamp = 1700000000;
    client.setActivity(a);  // before the connection: sent once it is ready
    client.start();

    ASSERT_TRUE(svc.accept());
    auto [op, hello] = svc.next();
    EXPECT_EQ(op, PresenceClient::HANDSHAKE);
    EXPECT_EQ(hello["v"], 1);
    EXPECT_EQ(hello["client_id"], "123456789");
    svc.sendReady();

    auto [op2, set] = svc.next();
    EXPECT_EQ(op2, PresenceClient::FRAME);
    EXPECT_EQ(set["cmd"], "SET_ACTIVITY");
    EXPECT_TRUE(set["nonce"].is_string());
    EXPECT_EQ(set["args"]["pid"], getpid());
    const json& act = set["args"]["activity"];
    EXPECT_EQ(act["details"], "In the Menus");
    EXPECT_FALSE(act.contains("state"));  // an unset state is left out
    EXPECT_EQ(act["assets"]["large_image"], "logo");
    EXPECT_EQ(act["timestamps"]["start"], 1700000000);
    EXPECT_FALSE(act["timestamps"].contains("end"));
    EXPECT_TRUE(client.isConnected());
    EXPECT_EQ(ready, 1);

    svc.send(3, R"({"ping":1})");  // a ping gets its pong
    auto [op3, pong] = svc.next();
    EXPECT_EQ(op3, PresenceClient::PONG);
    EXPECT_EQ(pong["ping"], 1);

    client.clearActivity();
    auto [op4, cleared] = svc.next();
    EXPECT_EQ(op4, PresenceClient::FRAME);
    EXPECT_TRUE(cleared["args"]["activity"].is_null());
    EXPECT_NE(cleared["nonce"], set["nonce"]);

    client.shutdown();
    EXPECT_EQ(svc.next().first, -1);  // the connection closes
    EXPECT_FALSE(client.isConnected());
    client.setActivity(a);  // after shutdown: nothing happens
    client.shutdown();
}

namespace {

// A count raised from the client's thread (its callbacks) and awaited by the test, every wait
// bounded.
class Raised {
public:
    void raise() {
        {
            std::lock_guard lock(mu_);
            ++count_;
        }
        wake_.notify_all();
    }
    // True once raised `times` times in all (within 5 s).
    bool waitFor(int times) {
        std::unique_lock lock(mu_);
        return wake_.wait_for(lock, std::chrono::seconds(5), [&] { return count_ >= times; });
    }
    int count() {
        std::lock_guard lock(mu_);
        return count_;
    }

private:
    std::mutex mu_;
    std::condition_variable wake_;
    int count_ = 0;
};

}  // namespace

TEST(PresenceClient, NoServiceIsHarmless) {
    RuntimeDir rd("presence_none");
    setenv("TMPDIR", rd.dir.c_str(), 1);
    PresenceClient client("1");
    client.setActivity(Activity{"details", std::string("state"), "logo", "", std::nullopt, 0, 0});
    client.start();
    client.clearActivity();
    EXPECT_FALSE(client.isConnected());
    client.shutdown();
    EXPECT_FALSE(client.isConnected());
    unsetenv("TMPDIR");
    PresenceClient never("1");  // never started: every call still returns
    never.setActivity(Activity{});
    never.shutdown();
}

// A service that hangs up on the handshake leaves the client waiting to try again, as no service
// does; shutting down then ends that wait at once instead of waiting out the retry.
TEST(PresenceClient, ShutdownDoesNotWaitOutARetry) {
    RuntimeDir rd("presence_hangup");
    auto svc = std::make_unique<FakeService>(rd.dir / "discord-ipc-0");
    PresenceClient client("1");
    client.start();
    ASSERT_TRUE(svc->accept());
    EXPECT_EQ(svc->next().first, PresenceClient::HANDSHAKE);
    // Hung up, and the socket gone: the client's next step is the wait before it tries again.
    svc.reset();
    std::filesystem::remove(rd.dir / "discord-ipc-0");
    const auto t0 = std::chrono::steady_clock::now();
    client.shutdown();
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(PresenceClient::kRetryMs));
    EXPECT_FALSE(client.isConnected());
}

TEST(PresenceClient, BadServiceFramesEndTheConnection) {
    RuntimeDir rd("presence_bad");
    FakeService svc(rd.dir / "discord-ipc-0");
    Raised ready, disconnected;
    PresenceClient client("42");
    client.onReady = [&] { ready.raise(); };
    client.onDisconnected = [&](int, const std::string&) { disconnected.raise(); };
    client.start();
    ASSERT_TRUE(svc.accept());
    svc.next();
    svc.sendReady();
    ASSERT_TRUE(ready.waitFor(1));
    EXPECT_TRUE(client.isConnected());
    // A header announcing a gigabyte: the client drops the connection instead of reading it.
    std::string huge;
    for (int32_t v : {1, 1 << 30}) huge.append(reinterpret_cast<const char*>(&v), 4);
    ASSERT_EQ(write(svc.fd, huge.data(), huge.size()), 8);
    EXPECT_EQ(svc.next().first, -1);
    ASSERT_TRUE(disconnected.waitFor(1));
    EXPECT_FALSE(client.isConnected());
    client.shutdown();
    EXPECT_EQ(disconnected.count(), 1);
}

TEST(PresenceClient, FramesAreLittleEndianOpcodeAndLength) {
    std::string f = PresenceClient::encodeFrame(1, "{}");
    ASSERT_EQ(f.size(), 10u);
    EXPECT_EQ(f.substr(0, 8), std::string("\x01\0\0\0\x02\0\0\0", 8));
    EXPECT_EQ(f.substr(8), "{}");
    // Text from scripts is escaped, never spliced into the JSON.
    Activity a;
    a.details = "quote \" and \\ and\nnewline";
    json j = json::parse(PresenceClient::activityJson(a, 7, "n"));
    EXPECT_EQ(j["args"]["activity"]["details"], a.details);
}
