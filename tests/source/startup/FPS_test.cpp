// The frame-rate overlay: its count of the last second, the cap, when the text changes and the
// byte figures.
#include "source/startup/FPS.h"

#include <gtest/gtest.h>

#include "runtime/Containers.h"
#include "runtime/Path.h"
#include "source/data/ClientPrefs.h"

namespace game {
namespace {

// The overlay's memory source is replaced by one that returns a chosen figure and counts how often
// it is asked, so the text is predictable and needless reads can be noticed.
class FPSTest : public ::testing::Test {
protected:
    void SetUp() override {
        fps = rt::make<FPS>(10, 3, 0xFFFFFF);
        // The lambda reads the fixture's field at the time of the call, so a test can change the
        // figure after SetUp.
        fps->memoryBytes = [this] {
            ++memoryReads;
            return std::optional<uint64_t>(bytes);
        };
    }
    // The frame rate is a static setting shared with other tests, so it goes back to 60.
    void TearDown() override { ClientPrefs::framerate = 60; }

    rt::Ref<FPS> fps;
    uint64_t bytes = 257288192;  // 245.37 mb
    int memoryReads = 0;
};

TEST_F(FPSTest, TextShowsTheSmoothedCountAndTheMemory) {
    EXPECT_EQ(fps->get_text(), "");
    fps->enterFrame(16);
    EXPECT_EQ(fps->currentFPS, 1);
    EXPECT_EQ(fps->get_text(), "fps:  1\nmemory:  245.37mb");

    // A steady 60 per second settles at 60 or 61, capped by the chosen rate.
    for (int i = 0; i < 300; ++i) fps->enterFrame(i % 3 == 0 ? 16 : 17);
    // Deltas of 16, 17 and 17 ms make 50 ms for three frames, which is 60 per second. The 300
    // frames span five seconds, so the very first frame has long left the count.
    EXPECT_GE(fps->currentFPS, 59);
    EXPECT_LE(fps->currentFPS, 60);

    ClientPrefs::framerate = 60;
    // These frames cover 2.1 seconds, enough to push the slower ones out of the one-second window,
    // and the cap then holds the figure at 60.
    for (int i = 0; i < 300; ++i) fps->enterFrame(7);  // ~144 per second
    EXPECT_EQ(fps->currentFPS, 60);
    EXPECT_EQ(fps->get_text().rfind("fps:  60\nmemory:  ", 0), 0u);

    // A count that stays the same leaves the text and does not ask the system again.
    const int reads = memoryReads;
    const std::string text = fps->get_text();
    // Had the overlay read the memory again, this figure would change its text, so both
    // expectations below would fail.
    bytes = 1;
    fps->enterFrame(7);
    fps->enterFrame(7);
    EXPECT_EQ(fps->get_text(), text);
    EXPECT_EQ(memoryReads, reads);
}

TEST_F(FPSTest, FramesExactlyOneSecondOldStillCount) {
    fps->enterFrame(0);
    fps->enterFrame(1000);
    EXPECT_EQ(fps->times.size(), 2u);
    // The clock is now at 1001. The frame at 0 is 1001 ms old and drops out, leaving 1000 and
    // 1001.
    fps->enterFrame(1);
    EXPECT_EQ(fps->times.size(), 2u);
    fps->enterFrame(0);  // a zero delta is a frame like any other
    EXPECT_EQ(fps->times.size(), 3u);
}

TEST_F(FPSTest, FormatBytesPicksTheUnitAndRounds) {
    struct Case {
        double bytes;
        bool onlyValue;
        int precision;
        const char* text;
    };
    // A unit is left only when the value exceeds 1024 of it: 1024 stays in bytes and 1048576 is
    // still 1024kb, but one byte more gives 1mb after rounding. Precision 0 turns 1.5 into 2, and
    // tb, the largest unit, simply keeps growing.
    const Case cases[] = {{1024, false, 2, "1024bytes"}, {1536, false, 2, "1.5kb"},      {1048576, false, 2, "1024kb"},
                          {1048577, false, 2, "1mb"},    {268435456, false, 2, "256mb"}, {1536, true, 2, "1.5"},
                          {1536, false, 0, "2kb"},       {0, false, 2, "0bytes"},        {5e15, false, 2, "4547.47tb"}};
    for (auto& c : cases) EXPECT_EQ(fps->formatBytes(c.bytes, c.onlyValue, c.precision), c.text) << c.bytes;
}

TEST_F(FPSTest, MissingMemoryFigureIsShownAsUnknown) {
    fps->memoryBytes = [] { return std::optional<uint64_t>(); };
    fps->enterFrame(16);
    EXPECT_EQ(fps->get_text(), "fps:  1\nmemory:  ?");
    // The real source reads the resident size of this process.
    fps = rt::make<FPS>();
    // This new overlay does not have the fixture's replacement, so its figure comes from the
    // system.
    fps->enterFrame(16);
    EXPECT_EQ(fps->get_text().find("memory:  ?"), std::string::npos);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

TEST(FPSByName, AScriptMakesTheOverlayReadsItsFieldsAndCallsItsOperations) {
    const rt::ClassInfo* cls = rt::ClassInfo::find("openfl.display.FPS");
    ASSERT_TRUE(cls);
    rt::Value fps = cls->construct(std::vector<rt::Value>{rt::Value(10), rt::Value(3), rt::Value(0xFFFFFF)});
    fps.as<FPS>()->memoryBytes = [] { return std::optional<uint64_t>(1536); };
    EXPECT_EQ(rt::getField(fps, "x").asFloat(), 10);
    EXPECT_EQ(rt::getField(fps, "currentFPS").asInt(), 0);

    // The argument is the time since the last frame, not a clock reading: 16 and then 20 put the
    // frames at 16 and 36, as currentTime and times show below.
    rt::callMethod(fps, "__enterFrame", std::vector<rt::Value>{rt::Value(16)});
    rt::callMethod(fps, "__enterFrame", std::vector<rt::Value>{rt::Value(20)});
    EXPECT_EQ(rt::getField(fps, "currentFPS").asInt(), 2);
    EXPECT_EQ(rt::getField(fps, "cacheCount").asInt(), 2);
    EXPECT_EQ(rt::getField(fps, "currentTime").asFloat(), 36);
    EXPECT_EQ(rt::getField(fps, "times").toString(), "[16,36]");
    rt::Value units = rt::getField(fps, "byte_formats");
    ASSERT_TRUE(units.isArray());
    // Each entry pairs a unit's text with its size in bytes, rising by a factor of 1024.
    EXPECT_EQ(units.toString(),
              "[[$bytesbytes,1],[$byteskb,1024],[$bytesmb,1048576],[$bytesgb,1073741824],"
              "[$bytestb,1099511627776]]");
    EXPECT_EQ(rt::callMethod(fps, "formatBytes", std::vector<rt::Value>{rt::Value(1536)}).asString(), "1.5kb");
    EXPECT_EQ(rt::callMethod(fps, "formatBytes", std::vector<rt::Value>{rt::Value(1536), rt::Value(true)}).asString(),
              "1.5");
    // A write by name must reach the C++ member itself, not a copy kept for scripts.
    rt::setField(fps, "currentFPS", rt::Value(7));
    EXPECT_EQ(fps.as<FPS>()->currentFPS, 7);
}

}  // namespace
}  // namespace game
