/*
 * Plays small timelines on single symbols and checks which children, frames, labels, transforms
 * and pixels result. Setting or stepping the frame composes it: for each layer the keyframe
 * covering that frame is found, and its elements become child symbols taken from the library's
 * pools. Children that still fit are kept and surplus ones go back, so object identity and pool
 * sizes are part of what is tested. Loop mode and symbol type decide how a frame number wraps and
 * which children advance by themselves.
 */
#include "source/animateatlas/displayobject/SpriteSymbol.h"

#include <gtest/gtest.h>

#include <climits>

#include "runtime/Exception.h"
#include "runtime/Path.h"
#include "source/animateatlas/AtlasTestExports.h"

using namespace atlas_test;
using game::SpriteSymbol;

namespace {

// Gives null when the child is not a symbol, for example a layer container, so pass the layer
// itself when a timeline has two or more layers.
SpriteSymbol* childAt(display::DisplayObjectContainer* layer, int i) {
    return dynamic_cast<SpriteSymbol*>(layer->getChildAt(i));
}

}  // namespace

TEST(SpriteSymbol, LayerContainersOnlyForTwoLayersOrMore) {
    auto lib = library(animation(plainTimeline("One", 1),
                                 {symbol("Two", {layer("front", {}), layer("back", {})}), symbol("None", {})}));
    auto one = lib->getSymbol("One");
    EXPECT_EQ(one->get_numChildren(), 0);
    // With a single layer the symbol serves as its own layer container, which saves one display
    // object per symbol. Callers should go through getLayer and not assume that a child is a
    // layer.
    EXPECT_EQ(one->getLayer(0), one.get());
    EXPECT_EQ(one->getLayer(1), nullptr);
    auto two = lib->getSymbol("Two");
    ASSERT_EQ(two->get_numChildren(), 2);
    // Drawing order: the layer listed last in the file is at the bottom.
    EXPECT_EQ(two->getChildAt(0)->name, "back");
    EXPECT_EQ(two->getChildAt(1)->name, "front");
    EXPECT_EQ(two->getLayer(1), two->getChildAt(1));
    auto none = lib->getSymbol("None");
    EXPECT_EQ(none->get_numLayers(), 0);
    // Layer 0 is the symbol even when the timeline has no layers at all, although get_numLayers
    // gives 0.
    EXPECT_EQ(none->getLayer(0), none.get());
    // The layers were already created when the library built the symbol, so any later call is the
    // second one.
    EXPECT_EQ(errorOf([&] { two->createLayers(); }), "You must not call this twice");
}

TEST(SpriteSymbol, TimelineLengthAndFrameMaps) {
    auto lib =
        library(animation(symbol("Main", {layer("first", {key(0, 3, {sprite("red")}), key(3, 2, {sprite("green")})}),
                                          layer("second", {key(2, 1, {sprite("blue"), sprite("blue")})})}),
                          {symbol("Empty", {layer("a", {}), layer("b", {})}), symbol("Bare", {})}));
    auto main = lib->getSymbol("Main");
    // The length is where the last layer ends: "first" runs to 3 + 2 = 5, "second" only to 2 + 1 =
    // 3. A timeline without keyframes still counts as one frame, which keeps wrapping by the
    // length possible.
    EXPECT_EQ(main->get_numFrames(), 5);
    EXPECT_EQ(lib->getSymbol("Empty")->get_numFrames(), 1);
    EXPECT_EQ(lib->getSymbol("Bare")->get_numFrames(), 1);

    // After loading, "second" is layer 0 and "first" layer 1.
    const int firstKeyAt[] = {0, 0, 0, 3, 3};
    for (int f = 0; f < 5; ++f) {
        const rt::Record* k = main->getFrameData(1, f);
        ASSERT_NE(k, nullptr) << f;
        EXPECT_EQ(k->get("index").asInt(), firstKeyAt[f]);
        // The only keyframe of "second" starts at 2 and lasts one frame, so the frames before and
        // after it have no data.
        EXPECT_EQ(main->getFrameData(0, f) != nullptr, f == 2) << f;
    }
    // A frame one past the end and a layer that does not exist both give null.
    EXPECT_EQ(main->getFrameData(1, 5), nullptr);
    EXPECT_EQ(main->getFrameData(7, 0), nullptr);

    // Children follow the frame maps; a layer with no keyframe gives its children back to the pool.
    main->set_currentFrame(2);
    EXPECT_EQ(main->getLayer(0)->get_numChildren(), 2);
    EXPECT_EQ(main->getLayer(1)->get_numChildren(), 1);
    // Counted while frame 2 is shown, because earlier composing may already have left symbols in
    // this pool. At frame 3 the two blue sprites go back, while the red one's symbol stays in
    // place and shows green, hence exactly two more.
    size_t pooled = lib->getSymbolPool(game::SpriteAnimationLibrary::BITMAP_SYMBOL_NAME).size();
    main->set_currentFrame(3);
    EXPECT_EQ(main->getLayer(0)->get_numChildren(), 0);
    EXPECT_EQ(lib->getSymbolPool(game::SpriteAnimationLibrary::BITMAP_SYMBOL_NAME).size(), pooled + 2);
}

// Negative values wrap in every mode listed here, and the wrapped frame is returned. Values past
// the end are returned as given, though the stored frame is wrapped or, for "playonce", clamped to
// 9. INT_MIN has remainder -8 by 10, which becomes frame 2; negating it first would overflow.
TEST(SpriteSymbol, SettingTheFrameWrapsOrClampsByLoopMode) {
    struct Case {
        const char* mode;
        int32_t value;
        int32_t frame;
        int32_t returned;
    } cases[] = {
        {"loop", -1, 9, 9},
        {"playonce", -1, 9, 9},
        {"singleframe", -1, 9, 9},
        {"loop", 12, 2, 12},
        {"playonce", 12, 9, 12},
        {"singleframe", 12, 2, 12},
        {"loop", INT_MIN, 2, 2},
        {"playonce", INT_MIN, 2, 2},
        {"loop", INT_MAX, 7, INT_MAX},
        {"playonce", INT_MAX, 9, INT_MAX},
        {"loop", -25, 5, 5},
    };
    auto lib = library(animation(plainTimeline("Main", 10)));
    for (auto& c : cases) {
        auto s = lib->getSymbol("Main");
        // The mode has to be set before the frame, since it decides whether 12 becomes 2 or 9.
        // Pooled symbols are reused from case to case, so each case sets its own.
        s->set_loopMode(std::string(c.mode));
        EXPECT_EQ(s->set_currentFrame(c.value), c.returned) << c.mode << " " << c.value;
        EXPECT_EQ(s->get_currentFrame(), c.frame) << c.mode << " " << c.value;
        lib->putSymbol(s);
    }
}

// A movie clip stepped directly moves twice, once as the symbol being stepped and once as a movie
// clip, so 0 becomes 2. "singleframe" holds back one of the two, which gives 1.
TEST(SpriteSymbol, SteppingByLoopModeAndType) {
    struct Case {
        const char* mode;
        const char* type;
        int32_t from;
        int32_t afterNext;
    } cases[] = {
        {"loop", "graphic", 9, 0}, {"playonce", "graphic", 9, 9}, {"singleframe", "graphic", 9, 9},
        {"loop", "graphic", 3, 4}, {"loop", "movieclip", 0, 2},   {"singleframe", "movieclip", 0, 1},
        {"loop", "button", 4, 5},
    };
    auto lib = library(animation(plainTimeline("Main", 10)));
    for (auto& c : cases) {
        auto s = lib->getSymbol("Main");
        s->set_loopMode(std::string(c.mode));
        s->set_type(std::string(c.type));
        s->set_currentFrame(c.from);
        s->nextFrame();
        EXPECT_EQ(s->get_currentFrame(), c.afterNext) << c.mode << " " << c.type << " " << c.from;
        lib->putSymbol(s);
    }
}

TEST(SpriteSymbol, Labels) {
    auto lib = library(
        animation(symbol("Main", {layer("marks", {key(0, 10, {}, "a"), key(10, 10, {}, "b"), key(20, 10, {}, "c")}),
                                  layer("more", {key(5, 1, {}, "z")})}),
                  {symbol("Late", {layer("L", {key(0, 8, {}), key(8, 2, {}, "a")})}), plainTimeline("None", 3)}));
    auto main = lib->getSymbol("Main");
    // Labels from all layers are merged by frame: a at 0, z at 5, b at 10, c at 20.
    EXPECT_EQ(main->getFrameLabels(), (std::vector<std::string>{"a", "z", "b", "c"}));
    main->set_currentFrame(15);
    // The current label is the last one at or before the frame: at 15 that is b, set at 10.
    EXPECT_EQ(main->get_currentLabel(), "b");
    EXPECT_EQ(main->getNextLabel(), "c");
    // After the last label the search starts over at the first.
    EXPECT_EQ(main->getNextLabel(std::string("c")), "a");
    EXPECT_EQ(main->getFrame("c"), 20);
    EXPECT_EQ(main->getFrame("x"), -1);
    auto late = lib->getSymbol("Late");
    late->set_currentFrame(5);
    // Frame 5 lies before the only label, at 8. The first label is given then, so no value means
    // that the timeline has no labels at all.
    EXPECT_EQ(late->get_currentLabel(), "a");
    auto none = lib->getSymbol("None");
    EXPECT_FALSE(none->get_currentLabel().has_value());
    EXPECT_FALSE(none->getNextLabel().has_value());
}

// The parent is at 7 and the keyframe starts at 5, so the child is 2 frames in; with firstFrame 2
// that makes 4. C10 shows 4, C3 loops to 4 % 3 = 1 or stops at its last frame, 2, and
// "singleframe" stays on firstFrame.
TEST(SpriteSymbol, GraphicChildrenFollowTheParentFromTheirFirstFrame) {
    struct Case {
        const char* child;
        const char* loop;
        int32_t frame;
    } cases[] = {{"C10", "loop", 4}, {"C3", "loop", 1}, {"C10", "singleframe", 2}, {"C3", "playonce", 2}};
    for (auto& c : cases) {
        std::string extra = std::string(R"(, "firstFrame": 2, "loop": ")") + c.loop + "\"";
        auto lib = library(animation(symbol("P", {layer("L", {key(0, 5, {}), key(5, 5, {inst(c.child, extra)})})}),
                                     {plainTimeline("C10", 10), plainTimeline("C3", 3)}));
        auto parent = lib->getSymbol("P");
        parent->set_currentFrame(7);
        SpriteSymbol* child = childAt(parent.get(), 0);
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->get_symbolName(), c.child);
        EXPECT_EQ(child->get_currentFrame(), c.frame) << c.child << " " << c.loop;
    }
}

TEST(SpriteSymbol, MovieClipChildrenStepWithTheRootAndButtonsStay) {
    auto lib = library(
        animation(symbol("Root", {layer("L", {key(0, 10,
                                                  {inst("Graphic"), inst("Clip", R"(, "symbolType": "movieclip")"),
                                                   inst("Button", R"(, "symbolType": "button")")})})}),
                  {plainTimeline("Graphic", 10), plainTimeline("Clip", 4), plainTimeline("Button", 4)}));
    auto root = lib->getSymbol("Root");
    root->set_currentFrame(0);
    SpriteSymbol* graphic = childAt(root.get(), 0);
    SpriteSymbol* clip = childAt(root.get(), 1);
    SpriteSymbol* button = childAt(root.get(), 2);
    // Placed fresh, a movie clip is not composed until it steps.
    EXPECT_EQ(clip->_composedFrame, -1);
    for (int step = 1; step <= 5; ++step) {
        root->nextFrame();
        EXPECT_EQ(graphic->get_currentFrame(), step);
        // The clip has 4 frames against the root's 10, so it wraps by its own length: 1, 2, 3, 0,
        // 1.
        EXPECT_EQ(clip->get_currentFrame(), step % 4);
        EXPECT_EQ(button->get_currentFrame(), 0);
    }
    root->prevFrame();
    // Stepping the root back also takes the clip back, from 1 to 0.
    EXPECT_EQ(clip->get_currentFrame(), 0);
}

TEST(SpriteSymbol, SheetRegionsArePlacedAndCutOnlyWhenTheyChange) {
    auto lib = library(
        animation(symbol("Main", {layer("L", {key(0, 1, {sprite("blue", 10, 20)}), key(1, 1, {sprite("blue", 0, 0)}),
                                              key(2, 1, {sprite("green", 1, 2)})})})));
    auto main = lib->getSymbol("Main");
    main->set_currentFrame(0);
    SpriteSymbol* bitmapSymbol = childAt(main.get(), 0);
    ASSERT_NE(bitmapSymbol, nullptr);
    display::Bitmap* bitmap = bitmapSymbol->_bitmap.get();
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmapSymbol->getChildAt(0), bitmap);
    // The blue region is stored turned in the sheet. Turning it back by -90 about its top left
    // corner swings it above that corner, which is why y needs the shift checked below.
    EXPECT_EQ(bitmap->get_rotation(), -90);
    EXPECT_EQ(bitmap->get_x(), 10);
    EXPECT_EQ(bitmap->get_y(), 24);  // moved down by the region's width (4)

    // Turned back, the stored rows become columns: blue on the left half, yellow on the right.
    gfx::BitmapData target(24, 28, true, 0);
    target.draw(*main);
    struct Pixel {
        int x, y;
        uint32_t argb;
    } pixels[] = {{10, 20, 0xFF0000FF}, {13, 23, 0xFF0000FF}, {14, 20, 0xFFFFFF00},
                  {17, 23, 0xFFFFFF00}, {18, 20, 0},          {10, 24, 0}};
    // The turned region covers x 10 to 17 and y 20 to 23. The last two points lie just outside it,
    // to the right and below, and must stay transparent.
    for (auto& p : pixels) EXPECT_EQ(target.getPixel32(p.x, p.y), p.argb) << p.x << "," << p.y;

    gfx::BitmapData* cut = bitmap->bitmapData.get();
    main->set_currentFrame(1);
    EXPECT_EQ(childAt(main.get(), 0), bitmapSymbol);
    // Only the position differs between the two keyframes, so the pixels cut for the first one are
    // kept.
    EXPECT_EQ(bitmap->bitmapData.get(), cut);
    EXPECT_EQ(bitmap->get_y(), 4);
    main->set_currentFrame(2);
    EXPECT_NE(bitmap->bitmapData.get(), cut);
    // The bitmap object was turned for blue, so the rotation has to be set back for a region
    // stored upright.
    EXPECT_EQ(bitmap->get_rotation(), 0);
    EXPECT_EQ(bitmap->bitmapData->get_width(), 8);
    EXPECT_EQ(bitmap->bitmapData->getPixel32(7, 3), 0xFF00FF00u);
}

TEST(SpriteSymbol, InstanceMatrixAndColour) {
    auto lib = library(animation(plainTimeline("Main", 1)));
    auto s = lib->getSymbol("Main");
    // Entries left out count as 0, not as the identity's value, and a boolean true reads as 1.
    s->setTransformationMatrix(rt::Json::parse(R"({"m00": 2, "m11": 3, "m01": true})"));
    const gfx::Matrix& m = s->localMatrix();
    EXPECT_EQ(std::vector<double>({m.a, m.b, m.c, m.d, m.tx, m.ty}), (std::vector<double>{2, 1, 0, 3, 0, 0}));

    struct Case {
        const char* color;
        double mul[4];
        double off[4];
    } cases[] = {
        {R"({"AlphaOffset": 20})", {1, 1, 1, 1}, {0, 0, 0, 20}},
        {R"({"alphaOffset": 20})", {1, 1, 1, 1}, {0, 0, 0, 0}},
        {R"({"alphaMultiplier": 0.5})", {1, 1, 1, 0.5}, {0, 0, 0, 0}},
        {R"({"RedMultiplier": 0, "redMultiplier": 5, "blueOffset": 255})", {0, 1, 1, 1}, {0, 0, 255, 0}},
        {"null", {1, 1, 1, 1}, {0, 0, 0, 0}},
    };
    for (auto& c : cases) {
        // Leaves a red multiplier of 7 behind, which would show in the next result if setColor
        // only changed the fields it is given.
        s->setColor(rt::Json::parse(R"({"RedMultiplier": 7})"));
        // The capitalised key wins even when its value is 0, so the lower-case 5 is ignored.
        // "alphaOffset" has no effect, whereas "AlphaOffset" is read.
        s->setColor(rt::Json::parse(c.color));
        const gfx::ColorTransform& ct = s->colorTransform();
        EXPECT_EQ(std::vector<double>({ct.redMultiplier, ct.greenMultiplier, ct.blueMultiplier, ct.alphaMultiplier}),
                  std::vector<double>(c.mul, c.mul + 4))
            << c.color;
        EXPECT_EQ(std::vector<double>({ct.redOffset, ct.greenOffset, ct.blueOffset, ct.alphaOffset}),
                  std::vector<double>(c.off, c.off + 4))
            << c.color;
    }
}

TEST(SpriteSymbol, LoopModeAndTypeAreValidatedOnlyThroughTheirProperties) {
    auto lib = library(animation(plainTimeline("Main", 10)));
    auto s = lib->getSymbol("Main");
    EXPECT_EQ(errorOf([&] { s->set_loopMode(std::string("LOOP")); }), "Invalid loop mode: LOOP");
    EXPECT_EQ(errorOf([&] { s->set_loopMode(std::nullopt); }), "Invalid loop mode: null");
    EXPECT_EQ(errorOf([&] { s->set_type(std::string("Graphic")); }), "Invalid symbol type: Graphic");
    // Setting the property by name goes through the same check as the setter.
    EXPECT_EQ(errorOf([&] { rt::setField(rt::Value(s), "loopMode", rt::Value("once")); }), "Invalid loop mode: once");
    // The refused values above must leave the earlier mode and type in place.
    EXPECT_EQ(s->get_loopMode(), "loop");
    EXPECT_EQ(s->get_type(), "graphic");
    rt::setField(rt::Value(s), "loopMode", rt::Value("playonce"));
    EXPECT_EQ(s->get_loopMode(), "playonce");
    // Composition's setters take any text; an unknown loop mode wraps like "loop".
    s->setLoop(rt::Value("LOOP"));
    EXPECT_EQ(s->get_loopMode(), "LOOP");
    s->set_currentFrame(12);
    EXPECT_EQ(s->get_currentFrame(), 2);
    // A null value stands for the default, "loop" here and "graphic" for the type.
    s->setLoop(rt::Value());
    EXPECT_EQ(s->get_loopMode(), "loop");
    s->setType(rt::Value());
    EXPECT_EQ(s->get_type(), "graphic");
}

TEST(SpriteSymbol, SurplusChildrenGoBackToThePools) {
    auto lib = library(animation(symbol("Main", {layer("L", {key(0, 1, {inst("A"), inst("A"), inst("B")}),
                                                             key(1, 1, {inst("A")}), key(2, 1, {})})}),
                                 {plainTimeline("A", 1), plainTimeline("B", 1)}));
    auto main = lib->getSymbol("Main");
    main->set_currentFrame(0);
    ASSERT_EQ(main->get_numChildren(), 3);
    SpriteSymbol* first = childAt(main.get(), 0);
    main->set_currentFrame(1);
    ASSERT_EQ(main->get_numChildren(), 1);
    EXPECT_EQ(childAt(main.get(), 0), first);  // the same symbol at the same place stays
    // Frame 0 showed A, A and B. Frame 1 keeps the first A, so the second A and B each go back to
    // the pool of their own name.
    EXPECT_EQ(lib->getSymbolPool("A").size(), 1u);
    EXPECT_EQ(lib->getSymbolPool("B").size(), 1u);
    main->set_currentFrame(2);
    EXPECT_EQ(main->get_numChildren(), 0);
    EXPECT_EQ(lib->getSymbolPool("A").size(), 2u);
    // Taken again, the pooled symbol is reused.
    main->set_currentFrame(1);
    EXPECT_EQ(lib->getSymbolPool("A").size(), 1u);
}

TEST(SpriteSymbol, TheComposedFrameIsNotComposedAgain) {
    auto lib = library(animation(
        symbol("Main", {layer("L", {key(0, 2, {inst("A", R"(, "Matrix3D": {"m00": 1, "m11": 1, "m30": 5})")})})}),
        {plainTimeline("A", 1)}));
    auto main = lib->getSymbol("Main");
    main->set_currentFrame(0);
    SpriteSymbol* child = childAt(main.get(), 0);
    EXPECT_EQ(child->get_x(), 5);
    // Moving the child by hand marks it, so that a new composition shows up as x going back to 5.
    child->set_x(40);
    main->set_currentFrame(0);
    EXPECT_EQ(child->get_x(), 40);
    // Frame 1 lies under the same keyframe, but it is a different frame, so it is composed again
    // and the matrix is applied anew. Changes made directly to a child last only until then.
    main->set_currentFrame(1);
    EXPECT_EQ(child->get_x(), 5);
}

TEST(SpriteSymbol, UnknownSymbolsShowTheEmptyBitmapSymbol) {
    auto lib =
        library(animation(symbol("Main", {layer("L", {key(0, 1, {inst("Ghost"), R"({"other": 1})", inst("A")})})}),
                          {plainTimeline("A", 1)}));
    auto main = lib->getSymbol("Main");
    main->set_currentFrame(0);
    // Three elements give two children: one that holds neither a symbol nor a sprite is skipped
    // without leaving a gap, so A sits at index 1, not 2.
    ASSERT_EQ(main->get_numChildren(), 2);
    EXPECT_EQ(childAt(main.get(), 0)->get_symbolName(), game::SpriteAnimationLibrary::BITMAP_SYMBOL_NAME);
    EXPECT_EQ(childAt(main.get(), 0)->_bitmap, nullptr);
    EXPECT_EQ(childAt(main.get(), 1)->get_symbolName(), "A");
}
