// Packing-tree nodes: their sizes and fit test, release, and the frame collections cut from the
// image a node holds in its atlas. Also the key-value view of untyped objects kept beside them.
#include "px/graphics/atlas/PxNode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../GraphicsTestFixture.h"
#include "px/graphics/atlas/Hash.h"
#include "px/graphics/atlas/PxAtlas.h"
#include "runtime/Containers.h"
#include "runtime/Exception.h"
#include "runtime/Path.h"

using px::PxAtlas;
using px::PxNode;
using px::PxPoint;
using px::PxRect;

namespace {

// Tries packing nodes built by hand, then a node that a real atlas hands out, then the key
// iterator. The hand-made nodes have a rectangle and no atlas, which is enough for sizes, the fit
// test and release. Frames need the atlas: the node's area is cut from the atlas bitmap, which
// enters the shared cache on the way.
class PxNodeTest : public px::test::GraphicsTest {};

TEST_F(PxNodeTest, SizesAreWholeNumbersAndTheFitTestLooksOnlyAtTheRectangle) {
    struct Case {
        double w, h;
        bool filled;
        bool fits10x10;
    };
    const Case cases[] = {
        {10, 10, false, true}, {9.5, 10, false, false}, {20, 20, true, true}, {10, 9.99, false, false}};
    for (const Case& c : cases) {
        // The 20 x 20 row is filled and still fits, so code that looks for a free place must check
        // that flag itself.
        PxNode node(rt::make<PxRect>(0, 0, c.w, c.h), nullptr, c.filled);
        EXPECT_EQ(node.canPlace(10, 10), c.fits10x10) << c.w << " x " << c.h;
    }

    // Fractions are cut toward zero, not floored: -3.7 reads as -3, where a floor would give -4.
    PxNode node(rt::make<PxRect>(-3.7, 2.9, 10.9, 4), nullptr);
    EXPECT_EQ(node.get_x(), -3);
    EXPECT_EQ(node.get_y(), 2);
    EXPECT_EQ(node.get_width(), 10);
    EXPECT_EQ(node.key, "");
    EXPECT_EQ(node.set_width(12), 12);
    // The setter writes through to the rectangle, so node and rectangle agree.
    EXPECT_EQ(node.rect->width, 12);
    EXPECT_TRUE(node.get_isEmpty());
    // One child is enough to end emptiness, though this node was never marked filled.
    node.right = rt::make<PxNode>(rt::make<PxRect>(), nullptr);
    EXPECT_FALSE(node.get_isEmpty());

    PxNode filled(rt::make<PxRect>(0, 0, 4, 4), nullptr, true, "k", true);
    // Release drops the key and the rectangle but leaves both flags standing. Reading a size or a
    // frame afterwards raises an exception.
    filled.destroy();
    EXPECT_TRUE(filled.filled);
    EXPECT_TRUE(filled.rotated);
    EXPECT_FALSE(filled.key);
    EXPECT_FALSE(filled.rect);
    EXPECT_THROW(filled.get_width(), rt::Exception);
    EXPECT_THROW(filled.getImageFrame(), rt::Exception);
}

TEST_F(PxNodeTest, FramesAreCutFromTheImageTheNodeHolds) {
    auto atlas = rt::make<PxAtlas>("nodes");
    atlas->addNode(rt::Value(coordBitmap(10, 6)), "first");
    auto node = atlas->addNode(rt::Value(coordBitmap(8, 4)), "tiles");
    ASSERT_TRUE(node);

    auto image = node->getImageFrame();
    ASSERT_TRUE(image);
    auto frame = image->get_frame();
    // Compared with the node's own x, since the bitmap added first may have pushed this one away
    // from the origin.
    EXPECT_EQ(frame->frame->x, node->get_x());
    EXPECT_EQ(frame->frame->width, 8);
    EXPECT_EQ(frame->frame->height, 4);
    // Reading the frames put the atlas bitmap into the cache under its name.
    EXPECT_EQ(cache().get("nodes")->bitmap.get(), atlas->bitmapData.get());

    auto tiles = node->getTileFrames(rt::make<PxPoint>(4, 4));
    ASSERT_TRUE(tiles);
    // 8 x 4 cut into 4 x 4 gives two tiles in one row, the second 4 to the right.
    ASSERT_EQ(tiles->frames.size(), 2u);
    EXPECT_EQ(tiles->frames[1]->frame->x, node->get_x() + 4);
    auto bordered = node->getTileFrames(rt::make<PxPoint>(4, 4), nullptr, rt::make<PxPoint>(1, 1));
    ASSERT_TRUE(bordered);
    EXPECT_NE(bordered.get(), tiles.get());
    // The border comes off both sides: 4 - 2 * 1 = 2.
    EXPECT_EQ(bordered->frames[0]->frame->width, 2);

    // A node whose key names no frame gives nothing.
    auto free = atlas->findNodeToInsert(1, 1);
    ASSERT_TRUE(free);
    EXPECT_FALSE(free->getImageFrame());
    EXPECT_FALSE(free->getTileFrames(rt::make<PxPoint>(1, 1)));
    atlas->destroy();
}

TEST_F(PxNodeTest, HashWalksTheFieldsListedWhenTheWalkBegan) {
    auto object = rt::newRecord({{"a", rt::Value(1)}, {"b", rt::Value("two")}});
    px::Hash hash{rt::Value(object)};
    auto it = hash.keyValueIterator();
    // Values are read at each step, so the new 10 is seen; the names were listed earlier, so c is
    // not.
    object->set("a", rt::Value(10));
    object->set("c", rt::Value(3));
    std::vector<std::pair<std::string, std::string>> seen;
    while (it->hasNext()) {
        rt::Value entry = it->next();
        seen.emplace_back(rt::getField(entry, "key").asString(), rt::getField(entry, "value").toString());
    }
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, std::string>>{{"a", "10"}, {"b", "two"}}));
    EXPECT_FALSE(px::Hash().keyValueIterator()->hasNext());
}

}  // namespace
