// Frame collections: names, clipping to the bitmap, empty frames, lookups, prefixes, release.
#include "px/graphics/frames/PxFramesCollection.h"

#include <gtest/gtest.h>

#include "GraphicsTestFixture.h"
#include "px/graphics/frames/PxTileFrames.h"
#include "px/system/debug/log/LogStyle.h"
#include "runtime/Exception.h"
#include "runtime/Function.h"
#include "runtime/Path.h"

namespace px::test {
namespace {

// Runs each test on a fresh ATLAS collection over a 100x50 bitmap, so expected rectangles are
// clipped against those two numbers. Frames enter through the add methods or pushFrame and are
// then read back by name, index, identity or prefix. The list of frames and the name map are
// separate records, and several tests check that they may disagree. The last tests destroy
// collections, once alone and once while another collection still shows the same frames.
class PxFramesCollectionTest : public GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        graphic = PxGraphic::createGraphic(rt::make<gfx::BitmapData>(100, 50), std::string("sheet"));
        frames = rt::make<PxFramesCollection>(graphic.get(), PxFrameCollectionType::ATLAS());
    }
    // A null name adds an unnamed frame, which gets a place in the list but cannot be found by
    // name.
    PxFrame::Ref atlas(const char* name, double x = 0, double y = 0) {
        return frames->addAtlasFrame(PxRect::get(x, y, 10, 10), PxPoint::get(10, 10), PxPoint::get(0, 0),
                                     name ? std::optional<std::string>(name) : std::nullopt);
    }
    PxGraphic::Ref graphic;
    PxFramesCollection::Ref frames;
};

TEST_F(PxFramesCollectionTest, NamesStayUniqueUnlessOverwritten) {
    auto first = atlas("idle0");
    auto size = PxPoint::get(1, 1);
    // The name is already taken, so the first frame comes back and the new region at x 50 is
    // dropped without a second entry.
    auto again = frames->addAtlasFrame(PxRect::get(50, 0, 10, 10), size, PxPoint::get(0, 0), std::string("idle0"));
    EXPECT_EQ(again, first);
    EXPECT_EQ(frames->get_numFrames(), 1);
    EXPECT_FALSE(size->isInPool());  // left with the caller

    auto pushed = rt::make<PxFrame>(graphic.get());
    pushed->name = "idle0";
    EXPECT_EQ(frames->pushFrame(pushed), first);
    EXPECT_EQ(frames->get_numFrames(), 1);
    // With the flag set, only the name is handed over. The old frame stays in the list, so the
    // count rises to 2 and the name lookup gives the new frame, while the index lookup still stops
    // at the first frame called idle0, at 0.
    EXPECT_EQ(frames->pushFrame(pushed, true), pushed);
    EXPECT_EQ(frames->get_numFrames(), 2);
    EXPECT_EQ(frames->getByName("idle0"), pushed);
    EXPECT_EQ(frames->getIndexByName(std::string("idle0")), 0);
    EXPECT_EQ(frames->getFrameIndex(pushed.get()), 1);
}

TEST_F(PxFramesCollectionTest, RectanglesAreClippedToTheBitmap) {
    // Each row holds the input and then the expected result. For x -5 and width 10 the left edge
    // moves to 0 and the 5 lost units come off the width. For x 200 the edge stops at the bitmap's
    // right side, 100, with width 0.
    struct Case {
        double x, y, w, h;
        double ex, ey, ew, eh;
    } cases[] = {
        {90, 0, 20, 10, 90, 0, 10, 10},  {-5, 0, 10, 10, 0, 0, 5, 10},   {10, 45, 10, 10, 10, 45, 10, 5},
        {200, 0, 10, 10, 100, 0, 0, 10}, {0, 0, 100, 50, 0, 0, 100, 50},
    };
    for (auto& c : cases) {
        auto r = PxRect::get(c.x, c.y, c.w, c.h);
        // The rectangle is clipped in place and handed back, so the caller sees its own object
        // change.
        EXPECT_EQ(frames->checkFrame(r), r);
        EXPECT_TRUE(r->equals(PxRect::weak(c.ex, c.ey, c.ew, c.eh))) << r->toString();
    }
    // Nothing left: a warning naming the frame (or null), the rectangle kept as clipped.
    LogStyle::WARNING->throwException = true;
    for (auto [name, text] :
         {std::pair<std::optional<std::string>, std::string>{std::nullopt, "null"}, {"far", "far"}}) {
        try {
            frames->checkFrame(PxRect::get(300, 0, 5, 5), name);
            ADD_FAILURE() << "expected the warning";
        } catch (const rt::Exception& e) {
            EXPECT_NE(std::string(e.what()).find("The frame " + text +
                                                 " has incorrect data and results in an image with the size of (0, 0)"),
                      std::string::npos)
                << e.what();
        }
    }
    // The flag belongs to the shared warning style, so it has to go back before the test
    // continues. Left on, any later warning would surface as an exception.
    LogStyle::WARNING->throwException = false;
    // A sprite-sheet frame's source size is the clipped size; the caller's rectangle is changed.
    auto region = PxRect::get(95, 40, 10, 20);
    // The region reaches 105 across and 60 down, so 5 of its 10 columns and 10 of its 20 rows
    // remain inside 100x50.
    auto f = frames->addSpriteSheetFrame(region);
    EXPECT_EQ(f->sourceSize->x, 5);
    EXPECT_EQ(f->sourceSize->y, 10);
    EXPECT_EQ(region->width, 5);
    EXPECT_EQ(f->name, std::nullopt);
    EXPECT_EQ(f->tileMatrix[4], 0);
    // The shift of -95 brings the frame's left edge on the sheet to 0 when its pixels are drawn
    // out.
    EXPECT_EQ(f->blitMatrix[4], -95);  // cached when pushed
}

TEST_F(PxFramesCollectionTest, EmptyFramesAreCountedButNotNamed) {
    auto e = frames->addEmptyFrame(PxRect::get(0, 0, 12, 7));
    EXPECT_EQ(e->type, PxFrame::EMPTY);
    EXPECT_TRUE(e->frame->equals(PxRect::weak(0, 0, 0, 0)));
    // The requested 12x7 survives only as the source size; the frame's own rectangle is empty
    // because it covers no pixels.
    EXPECT_EQ(e->sourceSize->x, 12);
    EXPECT_EQ(frames->get_numFrames(), 1);
    EXPECT_TRUE(frames->framesByName.empty());
    EXPECT_EQ(frames->getIndexByName(std::nullopt), 0);  // the first unnamed frame
}

TEST_F(PxFramesCollectionTest, LookupsOutOfRangeGiveNothing) {
    atlas("a");
    EXPECT_EQ(frames->getByIndex(-1), nullptr);
    // Valid indexes run from 0 to the count minus one, so the count itself is the first one past
    // the end.
    EXPECT_EQ(frames->getByIndex(frames->get_numFrames()), nullptr);
    EXPECT_EQ(frames->getByName("b"), nullptr);
    EXPECT_EQ(frames->getIndexByName(std::string("b")), -1);
    // Building a frame for the same graphic does not put it into the collection; that takes a push
    // or an add.
    auto stranger = rt::make<PxFrame>(graphic.get());
    EXPECT_EQ(frames->getFrameIndex(stranger.get()), -1);
}

TEST_F(PxFramesCollectionTest, PrefixOperationsReachNamedFramesOnly) {
    atlas("run1", 0);
    atlas("run2", 10);
    atlas("idle", 20);
    atlas(nullptr, 30);
    EXPECT_EQ(frames->getAllByPrefix("run").size(), 2u);
    // An empty prefix matches each named frame, and still passes over the unnamed one.
    EXPECT_EQ(frames->getAllByPrefix("").size(), 3u);
    frames->addFramesOffsetByPrefix("run", 1, 2);
    // Adding accumulates, so two calls with 2 give a vertical offset of 4.
    frames->addFramesOffsetByPrefix("run", 1, 2);
    EXPECT_EQ(frames->getByName("run2")->offset->y, 4);
    frames->setFramesOffsetByPrefix("idle", -3, 0);
    EXPECT_EQ(frames->getByName("idle")->offset->x, -3);
    // Setting replaces the (2, 4) collected above, so the add that follows gives 7 + 1 = 8 across.
    frames->setFrameOffset("run1", 7, 8);
    frames->addFrameOffset("run1", 1, 1);
    EXPECT_EQ(frames->getByName("run1")->offset->x, 8);
    frames->setFrameDuration("run1", 0.25);
    EXPECT_EQ(frames->getByName("run1")->duration, 0.25);
    frames->setFrameOffset("missing", 1, 1);  // only warns
    int visited = 0;
    frames->forEachByPrefix(
        "zzz", [&](const PxFrame::Ref&) { ++visited; }, false);
    EXPECT_EQ(visited, 0);
}

// A walk a script asks for by name stops calling its function once the function failed: the
// failure is told once, not once more for every frame left in the sheet.
TEST_F(PxFramesCollectionTest, AWalkByNameCallsAFailingFunctionNoMore) {
    for (int i = 0; i < 4; ++i) atlas(("run" + std::to_string(i)).c_str(), 10 * i);
    atlas("idle", 50);
    struct Case {
        const char* what;
        bool fails;
        int calls;
    };
    const Case cases[] = {{"a function that fails", true, 1}, {"a function that works", false, 4}};
    for (const auto& c : cases) {
        int calls = 0;
        auto fn = rt::makeFunction([&](rt::Args) -> rt::Value {
            ++calls;
            if (c.fails) throw rt::Exception(rt::Value("walk failed"));
            return rt::Value();
        });
        const rt::Value args[] = {rt::Value("run"), rt::Value(fn)};
        // The call goes through the runtime by method name. The exception thrown by the function
        // must not come out here, or the test would end before the count is compared.
        rt::callMethod(rt::Value(frames), "forEachByPrefix", args);
        EXPECT_EQ(calls, c.calls) << c.what;
    }
}

TEST_F(PxFramesCollectionTest, BaseCollectionsCannotAddBorders) {
    try {
        // The base class has no way to shrink its frames, so it throws; tile grids override this
        // method.
        frames->addBorder(PxPoint::get(1, 1));
        FAIL() << "expected an error";
    } catch (const rt::Exception& e) {
        EXPECT_EQ(e.value().toString(), "To be overriden in subclasses");
    }
}

TEST_F(PxFramesCollectionTest, DestroyReleasesFramesAndBorder) {
    auto f = atlas("a");
    // The border is held here because destroying the collection lets go of it, and the test still
    // has to see it returned to the pool.
    PxPoint::Ref border = frames->border;
    frames->destroy();
    EXPECT_EQ(f->frame, nullptr);
    EXPECT_EQ(f->name, std::nullopt);
    EXPECT_TRUE(border->isInPool());
    EXPECT_EQ(frames->get_parent(), nullptr);
    EXPECT_EQ(frames->type, nullptr);
    frames->destroy();  // nothing left to release
    // A destroyed collection stays filed with its graphic.
    EXPECT_EQ(graphic->getFramesCollections(PxFrameCollectionType::ATLAS()).size(), 1u);
}

TEST_F(PxFramesCollectionTest, FramesSharedBetweenCollectionsAreDestroyedByTheLastOne) {
    auto a = atlas("walk1", 0);
    auto b = atlas("walk2", 10);
    // The row takes over the same frame objects instead of copying them, so both collections now
    // depend on them.
    auto row = PxTileFrames::fromFrames({a, b});
    ASSERT_TRUE(row);
    EXPECT_EQ(row->frames[0], a);

    frames->destroy();
    EXPECT_NE(a->frame, nullptr);  // the row still shows them
    EXPECT_EQ(row->getByName("walk2"), b);
    // With the row gone no collection shows the frames any more, and only now are their rectangle
    // and source size released.
    row->destroy();
    EXPECT_EQ(a->frame, nullptr);
    EXPECT_EQ(b->sourceSize, nullptr);
}

TEST_F(PxFramesCollectionTest, TextListsFramesAndKind) {
    atlas("a");
    EXPECT_EQ(frames->toString(), "(frames: [(name: a)] | type: ATLAS)");
}

}  // namespace
}  // namespace px::test
