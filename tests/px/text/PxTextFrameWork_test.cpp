// What a frame's draw does for scripts' texts: their renders take from one allowance a frame
// (PxText::kMaxFrameWork), a text past it keeps its last drawn bitmap and waits, the oldest
// waiting first, and each render's time is charged to the script the text renders for. A script
// here is a work owner made current (rt::WorkOwner::Scope) while "its" code changes a text; a
// frame is a PxText::FrameDraw held around the texts' draws, as PxGame::draw holds one.
// Uses Debian's DejaVu fonts, which the font registry finds by family name.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "../FreshBitmapCache.h"
#include "platform/gfx/BitmapData.h"
#include "px/PxG.h"
#include "px/text/PxText.h"
#include "runtime/Function.h"
#include "runtime/WorkOwner.h"

using px::PxText;

namespace {

// What the charger a test installs was given.
struct ChargesGot {
    static inline std::vector<std::pair<rt::WorkOwner*, int64_t>> got;
    static void record(rt::WorkOwner* owner, int64_t nanoseconds) { got.emplace_back(owner, nanoseconds); }
    static int64_t of(const rt::WorkOwner* owner) {
        int64_t sum = 0;
        for (const auto& [o, ns] : got)
            if (o == owner) sum += ns;
        return sum;
    }
};

std::string lyricsText(size_t chars, int variant = 0) {
    std::string s = "Line " + std::to_string(variant) + " ";
    while (s.size() < chars) s += "Score 12345 misses 7 rating 98.5% lorem ipsum dolor sit amet ";
    s.resize(chars);
    return s;
}

std::string scoreLineAt(int frame) {
    return "Score: " + std::to_string(10 * frame) + " | Misses: " + std::to_string(frame % 7) + " | Rating: 98.5%";
}

std::vector<uint32_t> shownPixels(const PxText& t) {
    const gfx::BitmapData& b = *t.graphic->bitmap;
    std::vector<uint32_t> out{uint32_t(b.get_width()), uint32_t(b.get_height())};
    for (int y = 0; y < b.get_height(); ++y)
        for (int x = 0; x < b.get_width(); ++x) out.push_back(b.getPixel32(x, y));
    return out;
}

class PxTextFrameWorkTest : public ::testing::Test {
protected:
    pxtest::FreshBitmapCache bitmaps_;
    rt::Ref<rt::WorkOwner> script_ = rt::make<rt::WorkOwner>();
    // Another script, for what one script's texts do to another's.
    rt::Ref<rt::WorkOwner> other_ = rt::make<rt::WorkOwner>();
    rt::ScriptWorkCharger formerCharger_ = nullptr;

    void SetUp() override {
        px::PxG::renderTile = true;
        px::PxG::renderBlit = false;
        ChargesGot::got.clear();
        formerCharger_ = rt::setScriptWorkCharger(&ChargesGot::record);
        settleFrames();
    }
    void TearDown() override {
        // The frames' account as a test found it: nothing waiting, nothing owed.
        settleFrames();
        rt::setScriptWorkCharger(formerCharger_);
        ChargesGot::got.clear();
        px::PxG::renderTile = false;
    }
    static void settleFrames() {
        for (int i = 0; i < 1000 && (PxText::frameAllowance() < PxText::kMaxFrameWork || PxText::waitingTexts() > 0);
             ++i) {
            PxText::FrameDraw frame;
        }
        ASSERT_EQ(PxText::waitingTexts(), 0u);
        ASSERT_EQ(PxText::frameAllowance(), PxText::kMaxFrameWork);
    }

    // An outlined text, made by the script when `byScript`, else by the game.
    rt::Ref<PxText> outlined(const std::string& s, int size, double fieldWidth, double border, bool byScript) {
        return outlinedBy(byScript ? script_.get() : nullptr, s, size, fieldWidth, border);
    }
    // An outlined text made by `script` (none: the game).
    static rt::Ref<PxText> outlinedBy(rt::WorkOwner* script, const std::string& s, int size, double fieldWidth,
                                      double border) {
        rt::WorkOwner::Scope run(script);
        auto t = rt::make<PxText>(0, 0, fieldWidth, s, size);
        t->setFormat(std::string("DejaVu Sans"), size, int32_t(0xFFFFFFFF), std::string("left"),
                     px::PxTextBorderStyle::OUTLINE, int32_t(0xFF000000));
        t->set_borderSize(border);
        return t;
    }
    // The script's code changing a text, as a Lua setter does: the change, then its settle.
    void scriptSets(PxText& t, const std::string& s) { setsAs(script_.get(), t, s); }
    static void setsAs(rt::WorkOwner* script, PxText& t, const std::string& s) {
        rt::WorkOwner::Scope run(script);
        t.set_text(s);
        t.settle();
    }
    // One frame: the texts drawn in order, and what the frame spent on script texts.
    static uint64_t frame(const std::vector<PxText*>& texts) {
        PxText::FrameDraw frame;
        for (PxText* t : texts) t->draw();
        return PxText::frameWork();
    }
};

// A long text with a wide outline, changed by its script every frame: it renders only as often as
// the allowance pays for, so the frames' work stays within the bound (one render's overshoot paid
// by the frames after it); it still renders now and then, and once the changes stop it shows the
// last text. Every render outside the script's run is timed and charged to that script.
TEST_F(PxTextFrameWorkTest, AHugeScriptTextChangedEveryFrameIsHeldToTheAllowance) {
    constexpr int kFrames = 16;
    auto t = outlined(lyricsText(600), 24, 1280, 28, true);
    ASSERT_EQ(t->workOwner(), script_.get());
    ASSERT_TRUE(t->madeByScript());
    uint64_t total = 0, dearest = 0;
    const int rendersBefore = t->renderCount();
    for (int f = 0; f < kFrames; ++f) {
        scriptSets(*t, lyricsText(600, f));
        total += frame({t.get()});
        dearest = std::max(dearest, t->renderWork());
    }
    const int renders = t->renderCount() - rendersBefore;
    // The case is hostile at all: one render costs more than two frames' allowance.
    ASSERT_GT(dearest, 2 * uint64_t(PxText::kMaxFrameWork));
    EXPECT_LE(total, kFrames * uint64_t(PxText::kMaxFrameWork) + dearest);
    EXPECT_LE(renders, kFrames / 2);
    EXPECT_GE(renders, 2);
    EXPECT_LT(PxText::frameAllowance(), PxText::kMaxFrameWork);

    // The changes stop: within the frames that pay back the last render it shows the last text,
    // the very pixels the game's own text gives at once.
    int waited = 0;
    while (t->_regen && waited < 20) {
        frame({t.get()});
        ++waited;
    }
    EXPECT_FALSE(t->_regen);
    EXPECT_LE(waited, 8);
    auto reference = outlined(lyricsText(600, kFrames - 1), 24, 1280, 28, false);
    reference->regenGraphic();
    EXPECT_EQ(shownPixels(*t), shownPixels(*reference));

    // Each render happened outside the script's run, so each was charged to it, and only to it.
    EXPECT_EQ(ChargesGot::got.size(), size_t(t->renderCount() - rendersBefore));
    EXPECT_GT(ChargesGot::of(script_.get()), 0);
    for (const auto& [owner, nanoseconds] : ChargesGot::got) {
        EXPECT_EQ(owner, script_.get());
        EXPECT_GT(nanoseconds, 0);
    }
    t->destroy();
    reference->destroy();
}

// Ordinary content renders every frame it changes, waiting for nothing: the game's score text a
// script changes (outline 2), a script's own score text, and four dozen script texts of a
// modchart with 2-px outlines, all changed every frame for a fifth of a second at 60 frames a
// second.
TEST_F(PxTextFrameWorkTest, OrdinaryTextsChangedEveryFrameRenderEveryFrame) {
    auto gameScore = outlined(scoreLineAt(0), 20, 0, 2, false);
    auto scriptScore = outlined(scoreLineAt(0), 20, 0, 2, true);
    std::vector<rt::Ref<PxText>> modchart;
    for (int i = 0; i < 48; ++i) modchart.push_back(outlined("Lyric line " + std::to_string(i), 24, 0, 2, true));
    std::vector<PxText*> all{gameScore.get(), scriptScore.get()};
    for (auto& t : modchart) all.push_back(t.get());
    frame(all);
    std::vector<int> before;
    for (PxText* t : all) before.push_back(t->renderCount());

    constexpr int kFrames = 12;
    for (int f = 1; f <= kFrames; ++f) {
        scriptSets(*gameScore, scoreLineAt(f));
        scriptSets(*scriptScore, scoreLineAt(f));
        for (size_t i = 0; i < modchart.size(); ++i)
            scriptSets(*modchart[i], "Lyric line " + std::to_string(i) + " at " + std::to_string(f));
        frame(all);
        EXPECT_EQ(PxText::waitingTexts(), 0u) << "frame " << f;
    }
    for (size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i]->renderCount() - before[i], kFrames) << "text " << i;
    // The game's text renders for the script that changed it, which pays for it, but stays the game's.
    EXPECT_EQ(gameScore->workOwner(), script_.get());
    EXPECT_FALSE(gameScore->madeByScript());
    auto reference = outlined(scoreLineAt(kFrames), 20, 0, 2, false);
    reference->regenGraphic();
    EXPECT_EQ(shownPixels(*scriptScore), shownPixels(*reference));
    EXPECT_EQ(shownPixels(*gameScore), shownPixels(*reference));
    for (PxText* t : all) t->destroy();
    reference->destroy();
}

// Past the allowance a script text waits, keeping the bitmap it last showed (even when its new
// text needs another size), while the game's own texts, the score text a script changed included,
// render in that very frame.
TEST_F(PxTextFrameWorkTest, PastTheAllowanceScriptTextsWaitAndTheGamesDoNot) {
    auto heavy = outlined(lyricsText(600), 24, 1280, 28, true);
    auto small = outlined("Combo 1", 24, 0, 2, true);
    auto score = outlined(scoreLineAt(0), 20, 0, 2, false);
    auto asked = outlined("Asked", 24, 0, 2, true);
    frame({small.get(), score.get(), asked.get()});
    const std::vector<uint32_t> shown = shownPixels(*small);
    settleFrames();

    scriptSets(*heavy, lyricsText(600, 1));
    scriptSets(*small, "Combo 12345");  // wider: a new bitmap, shown once drawn
    scriptSets(*score, scoreLineAt(1));
    const int smallRenders = small->renderCount(), scoreRenders = score->renderCount();
    frame({heavy.get(), small.get(), score.get()});
    EXPECT_LE(PxText::frameAllowance(), 0);
    EXPECT_EQ(small->renderCount(), smallRenders);
    EXPECT_TRUE(small->_regen);
    EXPECT_EQ(shownPixels(*small), shown);
    EXPECT_EQ(PxText::waitingTexts(), 1u);
    EXPECT_EQ(score->renderCount(), scoreRenders + 1);
    EXPECT_FALSE(score->_regen);

    // Inside its own run a script gets the pixels it asks for drawn (its own clock counts that),
    // even in a frame whose allowance is spent: nothing is charged for it besides.
    {
        PxText::FrameDraw spent;
        ASSERT_LE(PxText::frameAllowance(), 0);
        const size_t charges = ChargesGot::got.size();
        rt::WorkOwner::Scope run(script_.get());
        scriptSets(*asked, "Asked 12345");
        asked->get_pixels();
        EXPECT_FALSE(asked->_regen);
        EXPECT_EQ(ChargesGot::got.size(), charges);
    }

    // Once the frames have paid for the heavy render, the small text is drawn at its new size.
    for (int i = 0; i < 20 && small->_regen; ++i) frame({heavy.get(), small.get(), score.get()});
    EXPECT_FALSE(small->_regen);
    auto reference = outlined("Combo 12345", 24, 0, 2, false);
    reference->regenGraphic();
    EXPECT_EQ(shownPixels(*small), shownPixels(*reference));
    for (auto* t : {heavy.get(), small.get(), score.get(), asked.get(), reference.get()}) t->destroy();
}

// Three script texts that together cost more than a frame's allowance, changed every frame and
// drawn in the same order: each still renders in turn (the oldest waiting first), where the
// first ones drawn would otherwise take every frame's allowance and the last would never render.
TEST_F(PxTextFrameWorkTest, WaitingTextsRenderTheOldestFirst) {
    std::vector<rt::Ref<PxText>> texts;
    for (int i = 0; i < 3; ++i) texts.push_back(outlined(lyricsText(300, i), 24, 1280, 10, true));
    std::vector<PxText*> order{texts[0].get(), texts[1].get(), texts[2].get()};
    frame(order);
    settleFrames();
    for (PxText* t : order) {
        ASSERT_GT(t->renderWork(), uint64_t(PxText::kMaxFrameWork) / 3);
        ASSERT_LT(t->renderWork(), uint64_t(PxText::kMaxFrameWork));
    }
    constexpr int kFrames = 12;
    std::vector<int> renders(3, 0), longestWait(3, 0), wait(3, 0);
    for (int f = 1; f <= kFrames; ++f) {
        std::vector<int> before;
        for (size_t i = 0; i < 3; ++i) {
            before.push_back(order[i]->renderCount());
            scriptSets(*order[i], lyricsText(300, 10 * f + int(i)));
        }
        frame(order);
        for (size_t i = 0; i < 3; ++i) {
            const bool rendered = order[i]->renderCount() > before[i];
            renders[i] += rendered;
            wait[i] = rendered ? 0 : wait[i] + 1;
            longestWait[i] = std::max(longestWait[i], wait[i]);
        }
    }
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_GE(renders[i], kFrames / 3);
        EXPECT_LE(longestWait[i], 2);
    }
    for (PxText* t : order) t->destroy();
}

// A change that needs a bitmap of another size, settled in the script's call as the Lua setters
// do, is drawn by the next draw into the new bitmap, which is shown from then on (the settle once
// left the text marked drawn, showing a blank bitmap).
TEST_F(PxTextFrameWorkTest, ASettledChangeOfSizeIsDrawnByTheNextDraw) {
    for (bool byScript : {false, true}) {
        SCOPED_TRACE(byScript ? "a script's text" : "the game's text");
        auto t = outlined("ab", 16, 0, 1, byScript);
        frame({t.get()});
        const int width = t->graphic->width;
        scriptSets(*t, "abcdefgh");
        frame({t.get()});
        EXPECT_GT(t->graphic->width, width);
        auto reference = outlined("abcdefgh", 16, 0, 1, false);
        reference->regenGraphic();
        EXPECT_EQ(shownPixels(*t), shownPixels(*reference));
        t->destroy();
        reference->destroy();
    }
}

// A script reads the size of its changed text: the new size at once, nothing rendered. In a frame
// whose work is spent the text then waits, showing the pixels it last drew in the corner of its
// new bitmap and nothing else (not a blank bitmap); its turn renders it once, as a text made
// with that look.
TEST_F(PxTextFrameWorkTest, AWaitingTextWhoseSizeWasReadShowsItsLastDrawnPixels) {
    auto heavy = outlined(lyricsText(600), 24, 1280, 28, true);
    auto t = outlined("Combo 1", 24, 0, 2, true);
    frame({t.get()});
    const std::vector<uint32_t> drawn = shownPixels(*t);
    settleFrames();
    auto reference = outlined("Combo 12345", 24, 0, 2, false);
    reference->regenGraphic();
    const int renders = t->renderCount();
    double width = 0;
    {
        rt::WorkOwner::Scope run(script_.get());
        t->set_text("Combo 12345");
        t->settle();
        width = t->get_width();
    }
    EXPECT_EQ(width, reference->get_width());
    EXPECT_EQ(t->frameWidth, reference->frameWidth);
    EXPECT_EQ(t->renderCount(), renders);

    scriptSets(*heavy, lyricsText(600, 1));
    frame({heavy.get(), t.get()});
    ASSERT_TRUE(t->_regen);
    EXPECT_EQ(t->renderCount(), renders);
    const std::vector<uint32_t> waiting = shownPixels(*t);
    ASSERT_EQ(waiting[0], uint32_t(reference->frameWidth));
    ASSERT_GT(waiting[0], drawn[0]);
    ASSERT_EQ(waiting[1], drawn[1]);
    int inked = 0;
    for (uint32_t y = 0; y < waiting[1]; ++y) {
        for (uint32_t x = 0; x < waiting[0]; ++x) {
            const uint32_t expected = x < drawn[0] ? drawn[2 + y * drawn[0] + x] : 0;
            ASSERT_EQ(waiting[2 + y * waiting[0] + x], expected) << x << "," << y;
            inked += expected != 0;
        }
    }
    EXPECT_GT(inked, 0);

    for (int i = 0; i < 20 && t->_regen; ++i) frame({heavy.get(), t.get()});
    EXPECT_EQ(t->renderCount(), renders + 1);
    EXPECT_EQ(shownPixels(*t), shownPixels(*reference));
    for (auto* x : {heavy.get(), t.get(), reference.get()}) x->destroy();
}

// A text let go of while it waits leaves the waiting texts; the next frame renders the others.
TEST_F(PxTextFrameWorkTest, ATextDestroyedWhileWaitingLeavesTheList) {
    auto heavy = outlined(lyricsText(600), 24, 1280, 28, true);
    auto gone = outlined("Gone", 24, 0, 2, true);
    auto kept = outlined("Kept", 24, 0, 2, true);
    frame({heavy.get()});
    scriptSets(*gone, "Gone soon");
    scriptSets(*kept, "Kept on");
    frame({gone.get(), kept.get()});
    ASSERT_EQ(PxText::waitingTexts(), 2u);
    gone->destroy();
    gone = nullptr;
    EXPECT_EQ(PxText::waitingTexts(), 1u);
    for (int i = 0; i < 20 && kept->_regen; ++i) frame({});
    EXPECT_FALSE(kept->_regen);
    EXPECT_EQ(PxText::waitingTexts(), 0u);
    heavy->destroy();
    kept->destroy();
}

// One script's texts never hold another's: a script with six long outlined texts, each dearer
// than a frame's whole allowance, changed every frame and drawn before the other script's one
// small text, which it changes every frame too. The small text shows each change by the next
// frame at the latest (it once waited behind every heavy text), while the heavy script still
// renders in turn and all frames together stay within the bound.
TEST_F(PxTextFrameWorkTest, OneScriptsHeavyTextsDoNotHoldAnothersText) {
    std::vector<rt::Ref<PxText>> heavy;
    for (int i = 0; i < 6; ++i) heavy.push_back(outlinedBy(other_.get(), lyricsText(400, i), 24, 1280, 20));
    auto small = outlined("Combo 0", 24, 0, 2, true);
    std::vector<PxText*> order;
    for (auto& t : heavy) order.push_back(t.get());
    order.push_back(small.get());
    frame(order);
    settleFrames();
    ASSERT_GT(heavy[0]->renderWork(), uint64_t(PxText::kMaxFrameWork));

    constexpr int kFrames = 16;
    int heavyRenders = 0, wait = 0, longestWait = 0;
    uint64_t total = 0, dearest = 0;
    for (int f = 1; f <= kFrames; ++f) {
        for (size_t i = 0; i < heavy.size(); ++i) setsAs(other_.get(), *heavy[i], lyricsText(400, 10 * f + int(i)));
        scriptSets(*small, "Combo " + std::to_string(f * 37));
        const int smallBefore = small->renderCount();
        int heavyBefore = 0;
        for (auto& t : heavy) heavyBefore += t->renderCount();
        total += frame(order);
        for (auto& t : heavy) {
            heavyRenders += t->renderCount();
            dearest = std::max(dearest, t->renderWork());
        }
        heavyRenders -= heavyBefore;
        // Waiting: a change not yet drawn; a render at the next frame's opening shows the last one.
        wait = small->_regen ? wait + 1 : 0;
        longestWait = std::max(longestWait, wait);
        EXPECT_LE(small->renderCount() - smallBefore, 2) << "frame " << f;
    }
    EXPECT_LE(longestWait, 1);
    EXPECT_GE(heavyRenders, kFrames / 4);
    EXPECT_LE(total, kFrames * uint64_t(PxText::kMaxFrameWork) + dearest);
    // The heavy script pays for its own renders: the small one's script owes next to nothing.
    EXPECT_LT(PxText::frameAllowance(other_.get()), PxText::kMaxFrameWork / 2);
    EXPECT_GT(PxText::frameAllowance(script_.get()), PxText::kMaxFrameWork / 2);
    frame(order);
    EXPECT_FALSE(small->_regen);
    auto reference = outlined("Combo " + std::to_string(kFrames * 37), 24, 0, 2, false);
    reference->regenGraphic();
    EXPECT_EQ(shownPixels(*small), shownPixels(*reference));
    for (PxText* t : order) t->destroy();
    reference->destroy();
}

// The order in which waiting texts render. Within one script, the oldest first, whatever order
// the frame draws them in. Between scripts, the script with the most of its allowance left first,
// though another's text has waited longer; at equal allowances the one waiting longest. Each text
// here costs more than a frame's allowance, so each frame's opening renders one and the order shows.
TEST_F(PxTextFrameWorkTest, WaitingTextsRenderInTurn) {
    auto third = rt::make<rt::WorkOwner>();
    // Which of `texts` a frame that draws them in this order renders; -1: none, -2: more than one.
    auto rendered = [](const std::vector<PxText*>& texts) {
        std::vector<int> before;
        for (PxText* t : texts) before.push_back(t->renderCount());
        frame(texts);
        int which = -1;
        for (size_t i = 0; i < texts.size(); ++i)
            if (texts[i]->renderCount() > before[i]) which = which == -1 ? int(i) : -2;
        return which;
    };
    struct Case {
        const char* what;
        // Texts 0, 1 and 2, each made by one of the scripts: 0 this test's, 1 another, 2 a third
        // (the one that spends the frame before they wait).
        int owners[3];
        // Before they wait, the first script spends more than half its allowance.
        bool firstScriptHalfSpent;
        // The order the texts render in, one a frame.
        int expected[3];
    } cases[] = {
        {"one script: the oldest first", {0, 0, 0}, false, {0, 1, 2}},
        {"equal allowances: the one waiting longest", {0, 1, 2}, false, {0, 1, 2}},
        {"the script with the most left first", {0, 1, 1}, true, {1, 0, 2}},
    };
    rt::WorkOwner* scripts[] = {script_.get(), other_.get(), third.get()};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        settleFrames();
        std::vector<rt::Ref<PxText>> texts;
        for (int i = 0; i < 3; ++i) texts.push_back(outlinedBy(scripts[c.owners[i]], lyricsText(300, i), 24, 1280, 28));
        auto half = outlinedBy(script_.get(), lyricsText(400, 9), 24, 1280, 10);
        auto spender = outlinedBy(third.get(), lyricsText(600, 9), 24, 1280, 28);
        frame({texts[0].get(), texts[1].get(), texts[2].get(), half.get(), spender.get()});
        settleFrames();
        ASSERT_GT(texts[0]->renderWork(), uint64_t(PxText::kMaxFrameWork));
        ASSERT_GT(half->renderWork(), uint64_t(PxText::kMaxFrameWork) / 2);
        ASSERT_LT(half->renderWork(), uint64_t(PxText::kMaxFrameWork));

        // A frame spent by a script none of the texts is of, after (in the last case) the first
        // script spent more than half its allowance; then the three wait, in the order 0, 1, 2.
        std::vector<PxText*> spend;
        if (c.firstScriptHalfSpent) {
            setsAs(script_.get(), *half, lyricsText(400, 10));
            spend.push_back(half.get());
        }
        setsAs(third.get(), *spender, lyricsText(600, 10));
        spend.push_back(spender.get());
        for (int i = 0; i < 3; ++i) setsAs(scripts[c.owners[i]], *texts[size_t(i)], lyricsText(300, 10 + i));
        PxText* const a = texts[0].get();
        PxText* const b = texts[1].get();
        PxText* const d = texts[2].get();
        {
            PxText::FrameDraw first;
            for (PxText* t : spend) t->draw();
            ASSERT_GE(PxText::frameWork(), uint64_t(PxText::kMaxFrameWork));
            for (PxText* t : {a, b, d}) t->draw();
        }
        ASSERT_EQ(PxText::waitingTexts(), 3u);
        // Drawn from now on in the other order: the turn is the waiting list's, not the draw's.
        std::vector<PxText*> reversed{d, b, a};
        std::vector<int> order;
        for (int f = 0; f < 20 && order.size() < 3; ++f) {
            const int which = rendered(reversed);
            ASSERT_NE(which, -2) << "frame " << f;
            if (which >= 0) order.push_back(2 - which);
        }
        EXPECT_EQ(order, std::vector<int>(c.expected, c.expected + 3));
        for (PxText* t : {a, b, d, half.get(), spender.get()}) t->destroy();
    }
}

}  // namespace
