// The game's presence against a fake presence service on the local pipe: the application id it
// shakes hands with, the ready presence, the record each call sends, and the handlers' lines.
#include "source/startup/DiscordClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>

#include "runtime/Trace.h"
#include "source/data/ClientPrefs.h"
#include "tests/platform/presence/FakePresenceService.h"

namespace {

using game::ClientPrefs;
using game::DiscordClient;
using nlohmann::json;
using presencetest::FakeService;
using presencetest::RuntimeDir;

// Presence off and forgotten before and after each test; the id setting as it was.
class DiscordClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        DiscordClient::reset();
        unsetenv(DiscordClient::kApplicationIdVariable);
    }
    void TearDown() override {
        DiscordClient::reset();
        ClientPrefs::presenceApplicationId = "";
        unsetenv(DiscordClient::kApplicationIdVariable);
    }
    // The lines the trace output got, after the handlers' queued lines were written.
    static bool traced(const rt::TraceCapture& trace, const std::string& text) {
        for (const auto& line : trace.lines())
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
};

int64_t nowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

TEST_F(DiscordClientTest, ReadyPresenceReplacesEarlierOnesThenEachCallIsSentAsGiven) {
    RuntimeDir rd("discord_client_ready");
    FakeService service(rd.dir / "discord-ipc-0");
    ClientPrefs::presenceApplicationId = "987654321";
    rt::TraceCapture trace;
    DiscordClient::initialize();
    EXPECT_TRUE(DiscordClient::isInitialized);
    EXPECT_TRUE(traced(trace, "Discord Client initialized"));

    ASSERT_TRUE(service.accept());
    auto [op, hello] = service.next();
    EXPECT_EQ(op, presence::PresenceClient::HANDSHAKE);
    EXPECT_EQ(hello["client_id"], "987654321");
    // A screen's presence set before the service is ready gives way to the ready one.
    DiscordClient::changePresence("In the Freeplay Menu", std::nullopt);
    service.sendReady();
    auto [op2, ready] = service.next();
    ASSERT_EQ(op2, presence::PresenceClient::FRAME);
    const json& menus = ready["args"]["activity"];
    EXPECT_EQ(menus["details"], "In the Menus");
    EXPECT_FALSE(menus.contains("state"));
    EXPECT_EQ(menus["assets"]["large_image"], "logo");
    EXPECT_EQ(menus["assets"]["large_text"], "Vs Gloam Pelwick VURE");
    EXPECT_FALSE(menus["assets"].contains("small_image"));
    EXPECT_FALSE(menus.contains("timestamps"));

    DiscordClient::changePresence("Story Mode: Week 1", std::string("Bopeebo (Hard)"), std::string("dad"), true, 90000);
    const int64_t sent = nowSeconds();
    auto [op3, song] = service.next();
    ASSERT_EQ(op3, presence::PresenceClient::FRAME);
    const json& playing = song["args"]["activity"];
    EXPECT_EQ(playing["details"], "Story Mode: Week 1");
    EXPECT_EQ(playing["state"], "Bopeebo (Hard)");
    EXPECT_EQ(playing["assets"]["small_image"], "dad");
    EXPECT_EQ(playing["assets"]["large_image"], "logo");
    const int64_t start = playing["timestamps"]["start"];
    EXPECT_LE(std::abs(start - sent), 2);
    EXPECT_EQ(playing["timestamps"]["end"].get<int64_t>() - start, 90);
    DiscordClient::shutdown();
}

// The time rule: a start only with the flag; a positive offset counts from the start (from 1970
// without one); zero or a negative offset is the end as it stands. Both in whole seconds.
TEST_F(DiscordClientTest, StartAndEndTimesFollowTheFlagAndTheOffset) {
    const int64_t now = 1700000000123;
    struct Case {
        bool flag;
        double offset;
        int64_t start, end;
    } cases[] = {
        {false, 0, 0, 0},
        {true, 0, 1700000000, 0},
        {true, -2500, 1700000000, -2},
        {true, 1500, 1700000000, 1700000001},
        {true, 900, 1700000000, 1700000001},
        {false, 1700000090999, 0, 1700000090},
        {false, -1, 0, 0},
        {true, std::nan(""), 1700000000, 0},
        {false, 1e300, 0, 0},
    };
    for (const Case& c : cases) {
        presence::Activity a = DiscordClient::activityFor("d", std::nullopt, std::nullopt, c.flag, c.offset, now);
        EXPECT_EQ(a.startTimestamp, c.start) << c.flag << " " << c.offset;
        EXPECT_EQ(a.endTimestamp, c.end) << c.flag << " " << c.offset;
        EXPECT_EQ(a.largeImageKey, "logo");
        EXPECT_FALSE(a.state.has_value());
    }
}

TEST_F(DiscordClientTest, ErrorsAndDisconnectsAreLoggedOnTheMainThread) {
    RuntimeDir rd("discord_client_errors");
    FakeService service(rd.dir / "discord-ipc-0");
    setenv(DiscordClient::kApplicationIdVariable, "42", 1);
    DiscordClient::initialize();
    ASSERT_TRUE(service.accept());
    EXPECT_EQ(service.next().second["client_id"], "42");
    service.sendReady();
    EXPECT_EQ(service.next().second["args"]["activity"]["details"], "In the Menus");

    service.send(presence::PresenceClient::FRAME,
                 R"({"cmd":"SET_ACTIVITY","evt":"ERROR","data":{"code":4000,"message":"bad activity"}})");
    service.send(presence::PresenceClient::CLOSE, R"({"code":1000,"message":"bye"})");
    EXPECT_EQ(service.next().first, -1);  // the client hangs up
    // The lines wait for the main thread (a screen's frame writes them).
    rt::TraceCapture trace;
    for (int i = 0; i < 500 && !traced(trace, "Disconnected!"); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        DiscordClient::flushLog();
    }
    EXPECT_TRUE(traced(trace, "Error! 4000 : bad activity"));
    EXPECT_TRUE(traced(trace, "Disconnected! 1000 : bye"));
}

TEST_F(DiscordClientTest, StartsOncePerRunHoweverOftenItIsAskedTo) {
    // The start-up and the title screen both ask; the second ask must not start or log again.
    RuntimeDir rd("discord_client_once");
    ClientPrefs::presenceApplicationId = "7";
    rt::TraceCapture trace;
    DiscordClient::initialize();
    DiscordClient::initialize();
    auto count = [&](const std::string& text) {
        int n = 0;
        for (const auto& line : trace.lines()) n += line.find(text) != std::string::npos;
        return n;
    };
    EXPECT_EQ(count("Discord Client starting..."), 1);
    EXPECT_EQ(count("Discord Client initialized"), 1);
    EXPECT_TRUE(DiscordClient::isRunning());
}

TEST_F(DiscordClientTest, WithoutAUsableIdOrAServiceNothingIsSent) {
    // Shutting down before the start does nothing.
    DiscordClient::shutdown();
    EXPECT_FALSE(DiscordClient::isInitialized);
    const char* ids[] = {"", "12a4", "1; rm -rf /"};
    for (const char* id : ids) {
        DiscordClient::reset();
        ClientPrefs::presenceApplicationId = id;
        DiscordClient::initialize();
        EXPECT_TRUE(DiscordClient::isInitialized) << id;
        EXPECT_FALSE(DiscordClient::isRunning()) << id;
        DiscordClient::changePresence("In the Menus", std::nullopt);
    }
    // A usable id with no service: the client waits for one, and every call returns at once.
    RuntimeDir rd("discord_client_none");
    ClientPrefs::presenceApplicationId = "7";
    DiscordClient::reset();
    const auto before = std::chrono::steady_clock::now();
    DiscordClient::initialize();
    EXPECT_TRUE(DiscordClient::isRunning());
    DiscordClient::changePresence("Freeplay", std::string("Tutorial (Normal)"), std::string("gf"), true, 1000);
    DiscordClient::shutdown();
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(2));
}

}  // namespace
