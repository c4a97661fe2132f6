// Type-writer text driven by hand-fed elapsed times: characters per frame, erasing, the wait of
// auto-erase, skipping, the cursor, callbacks, an empty message, and pre-broken lines.
#include <gtest/gtest.h>

#include <string>

#include "px/PxG.h"
#include "px/addons/text/PxTypeText.h"
#include "px/math/PxRandom.h"
#include "px/system/frontEnds/BitmapFrontEnd.h"
#include "runtime/Function.h"

using px::PxTypeText;

namespace {

class PxTypeTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedBitmap_ = px::PxG::bitmap;
        savedTile_ = px::PxG::renderTile;
        px::PxG::bitmap = rt::make<px::BitmapFrontEnd>();
        px::PxG::renderTile = true;
    }
    void TearDown() override {
        px::BitmapFrontEnd::instance().reset();
        px::PxG::bitmap = savedBitmap_;
        px::PxG::renderTile = savedTile_;
    }
    static rt::Ref<PxTypeText> make(const std::string& message, int width = 0) {
        auto t = rt::make<PxTypeText>(0, 0, width, message, 16);
        t->set_font(std::string("DejaVu Sans Mono"));
        return t;
    }
    static rt::Ref<rt::Function> counter(int& n) {
        return rt::makeFunction([&n](rt::Args) {
            ++n;
            return rt::Value();
        });
    }

private:
    rt::Ref<px::PxBitmapFrontEndBase> savedBitmap_;
    bool savedTile_ = false;
};

TEST_F(PxTypeTextTest, TypesWaitsAndErasesOnTheClock) {
    auto t = make("Hello");
    int completed = 0, erased = 0;
    t->start(std::nullopt, true, true, nullptr, counter(completed));
    t->waitTime = 0.5;

    struct Step {
        double elapsed;
        const char* shown;
        int completed, erased;
    };
    const Step steps[] = {
        {0.01, "", 0, 0},        // under one delay: nothing
        {0.115, "He", 0, 0},     // 0.125 gathered: two characters, 0.025 kept
        {0.03, "Hel", 0, 0},     // one more
        {1.0, "Hello", 1, 0},    // capped at the message; completes when first shown
        {0.49, "Hello", 1, 0},   // waiting
        {0.015, "Hello", 1, 0},  // the wait ends and erasing gathers this frame's time
        {0.01, "Hell", 1, 0},    // one erase delay passed, 0.005 kept
        {0.05, "He", 1, 0},      // 0.055 at 0.02 each: two removed
        {1.0, "", 1, 0},         // floored at 0
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        t->update(steps[i].elapsed);
        EXPECT_EQ(t->text, steps[i].shown);
        EXPECT_EQ(completed, steps[i].completed);
    }
    EXPECT_FALSE(t->_erasing);
    EXPECT_NEAR(t->_timer, 0.0, 1e-12);

    // erase without a callback clears the previous one; start without one keeps it.
    t->erase(0.02, true, nullptr, counter(erased));
    t->erase(0.02, true);
    t->update(1);
    EXPECT_EQ(erased, 0);
    t->start(std::nullopt, true);
    t->update(1);
    EXPECT_EQ(completed, 2);
}

TEST_F(PxTypeTextTest, SkipPrefixCursorVariationAndEmptyMessage) {
    auto t = make("abc");
    t->prefix = "> ";
    t->start(0.1, true);
    t->update(0.1);
    EXPECT_EQ(t->text, "> a");
    t->paused = true;
    t->skip();  // works while paused
    t->update(0.01);
    EXPECT_EQ(t->text, "> abc");
    EXPECT_FALSE(t->_typing);

    // The cursor: hidden for the first half of its cycle, shown in the second, held back
    // before a line feed.
    auto c = make("a\nb");
    c->showCursor = true;
    c->start(1.0, true);
    c->update(0.1);
    EXPECT_EQ(c->text, "");
    c->update(0.2);
    EXPECT_EQ(c->text, "|");
    c->update(0.7);  // types 'a'; the next character is the line feed
    EXPECT_EQ(c->text, "a");

    t->setTypingVariation(3);
    EXPECT_EQ(t->_typeVarPercent, 1.0);
    t->setTypingVariation(-1);
    EXPECT_EQ(t->_typeVarPercent, 0.0);
    auto savedRandom = px::PxG::random;
    px::PxG::random = rt::make<px::PxRandom>(7);
    auto v = make("abcdefgh");
    v->setTypingVariation(0.5);
    v->start(0.04, true);
    for (int i = 0; i < 5; ++i) {
        v->update(0.05);
        EXPECT_LE(std::abs(v->_timer), 0.01 + 1e-12);
    }
    px::PxG::random = savedRandom;

    // An empty message completes on its first update.
    int completed = 0;
    auto e = make("");
    e->start(std::nullopt, true, false, nullptr, counter(completed));
    e->update(0.016);
    e->update(0.016);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(e->_typing);
}

TEST_F(PxTypeTextTest, WrappedSpacesBecomeLineFeedsBeforeTyping) {
    // A monospaced 16 px field about ten characters wide wraps "aaaa bbbb cccc" after "bbbb".
    auto t = make("aaaa bbbb cccc", 110);
    t->start(0.01, true);
    EXPECT_EQ(t->_finalText, "aaaa bbbb\ncccc");
    auto wide = make("aaaa bbbb", 0);  // no wrapping: spaces stay
    wide->start(0.01, true);
    EXPECT_EQ(wide->_finalText, "aaaa bbbb");
}

}  // namespace
