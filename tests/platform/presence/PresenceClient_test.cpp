// The presence client against a fake local service on a Unix socket in a temporary folder
// (found through XDG_RUNTIME_DIR), and with no service at all.
#include <gtest/gtest.h>

#include <unistd.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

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

TEST(PresenceClient, NoServiceIsHarmless) {
    RuntimeDir rd("presence_none");
    setenv("TMPDIR", rd.dir.c_str(), 1);
    PresenceClient client("1");
    auto t0 = std::chrono::steady_clock::now();
    client.setActivity(Activity{"details", std::string("state"), "logo", "", std::nullopt, 0, 0});
    client.start();
    client.clearActivity();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(client.isConnected());
    client.shutdown();
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(2));  // shutdown does not wait out a retry
    unsetenv("TMPDIR");
    PresenceClient never("1");  // never started: every call still returns
    never.setActivity(Activity{});
    never.shutdown();
}

TEST(PresenceClient, BadServiceFramesEndTheConnection) {
    RuntimeDir rd("presence_bad");
    FakeService svc(rd.dir / "discord-ipc-0");
    std::atomic<int> disconnected{0};
    PresenceClient client("42");
    client.onDisconnected = [&](int, const std::string&) { ++disconnected; };
    client.start();
    ASSERT_TRUE(svc.accept());
    svc.next();
    svc.sendReady();
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!client.isConnected() && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(client.isConnected());
    // A header announcing a gigabyte: the client drops the connection instead of reading it.
    std::string huge;
    for (int32_t v : {1, 1 << 30}) huge.append(reinterpret_cast<const char*>(&v), 4);
    ASSERT_EQ(write(svc.fd, huge.data(), huge.size()), 8);
    EXPECT_EQ(svc.next().first, -1);
    while (client.isConnected() && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(client.isConnected());
    EXPECT_EQ(disconnected, 1);
    client.shutdown();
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
