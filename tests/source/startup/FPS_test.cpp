// The frame-rate overlay: its count of the last second, the cap, when the text changes and the
// byte figures.
#include "source/startup/FPS.h"

#include <gtest/gtest.h>

#include "source/data/ClientPrefs.h"

namespace game {
namespace {

class FPSTest : public ::testing::Test {
protected:
    void SetUp() override {
        fps = rt::make<FPS>(10, 3, 0xFFFFFF);
        fps->memoryBytes = [this] {
            ++memoryReads;
            return std::optional<uint64_t>(bytes);
        };
    }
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
    EXPECT_GE(fps->currentFPS, 59);
    EXPECT_LE(fps->currentFPS, 60);

    ClientPrefs::framerate = 60;
    for (int i = 0; i < 300; ++i) fps->enterFrame(7);  // ~144 per second
    EXPECT_EQ(fps->currentFPS, 60);
    EXPECT_EQ(fps->get_text().rfind("fps:  60\nmemory:  ", 0), 0u);

    // A count that stays the same leaves the text and does not ask the system again.
    const int reads = memoryReads;
    const std::string text = fps->get_text();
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
    fps->enterFrame(16);
    EXPECT_EQ(fps->get_text().find("memory:  ?"), std::string::npos);
}

}  // namespace
}  // namespace game
