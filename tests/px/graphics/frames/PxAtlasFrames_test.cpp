// Frame-list readers and atlas collections over small atlases made for these tests
// (tests/fixtures/atlas/) and a 64 x 64 bitmap made here.
#include "px/graphics/frames/PxAtlasFrames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "px/graphics/PxGraphic.h"
#include "px/system/frontEnds/BitmapFrontEnd.h"
#include "runtime/Exception.h"
#include "runtime/Files.h"
#include "runtime/Json.h"

using px::BitmapFrontEnd;
using px::PxAtlasFrames;
using px::PxFrame;
using px::PxGraphic;

namespace {

// Feeds small frame lists in several formats to the readers and checks the collections that come
// out. The usual path is that the fixture empties the shared bitmap cache, graphic() puts a bitmap
// into it under a key, a reader attaches a collection to that graphic, and names() and
// expectFrame() compare the result. A graphic keeps the first list read into it, so a case that
// needs a fresh read takes a new key or relies on the earlier read having failed. The later tests
// clip, find, join and border finished collections.
std::string fixture(const std::string& name) {
    return rt::Files::readText(std::string(PX_FIXTURES_DIR) + "/atlas/" + name);
}

struct AtlasFixture : ::testing::Test {
    // The cache is one instance for the whole process. Without a reset, a graphic left under
    // "hero" could hand its frames to the next test that uses the key.
    void SetUp() override { BitmapFrontEnd::instance().reset(); }
    void TearDown() override { BitmapFrontEnd::instance().reset(); }

    // A cached 64 x 64 graphic under its own key.
    PxGraphic::Ref graphic(const std::string& key = "hero") {
        // The size matters to the expected values: readers clip regions to the bitmap.
        auto bitmap = rt::make<gfx::BitmapData>(64, 64, true, 0xFF336699);
        return BitmapFrontEnd::instance().addBitmap(bitmap, false, key);
    }

    // Walks the list rather than the name map, so order, repeated names and frames without a name
    // all show in the comparison.
    static std::vector<std::string> names(const PxAtlasFrames& atlas) {
        std::vector<std::string> out;
        for (auto& f : atlas.frames) out.push_back(f->name.value_or("<none>"));
        return out;
    }
};

// What one frame should hold after reading.
struct Expected {
    const char* name;
    double x, y, w, h;
    // The size before trimming, which may differ from the region's own size, as with a 12 x 14
    // region of a 50 x 60 image.
    double sourceW, sourceH;
    double offsetX, offsetY;
    // Degrees; a turned region is -90 or 90, depending on the format.
    int angle;
    // A case that leaves these out still has them checked, as not mirrored and lasting 0.
    bool flipX = false, flipY = false;
    double duration = 0;
};

// Must return void, because ASSERT_NE leaves the function with a bare return. A missing name
// therefore ends this helper only, and the calling test goes on to its next frame.
void expectFrame(const PxAtlasFrames& atlas, const Expected& e) {
    SCOPED_TRACE(e.name);
    auto it = atlas.framesByName.find(e.name);
    ASSERT_NE(it, atlas.framesByName.end());
    const PxFrame& f = *it->second;
    EXPECT_EQ(f.frame->x, e.x);
    EXPECT_EQ(f.frame->y, e.y);
    EXPECT_EQ(f.frame->width, e.w);
    EXPECT_EQ(f.frame->height, e.h);
    EXPECT_EQ(f.sourceSize->x, e.sourceW);
    EXPECT_EQ(f.sourceSize->y, e.sourceH);
    EXPECT_EQ(f.offset->x, e.offsetX);
    EXPECT_EQ(f.offset->y, e.offsetY);
    EXPECT_EQ(f.angle, e.angle);
    EXPECT_EQ(f.flipX, e.flipX);
    EXPECT_EQ(f.flipY, e.flipY);
    // Durations may come from a multiplication by 0.001, so they are compared within rounding, not
    // bit for bit.
    EXPECT_DOUBLE_EQ(f.duration, e.duration);
}

TEST_F(AtlasFixture, SparrowReadsFramesInDocumentOrderWithTrimsTurnsAndFlips) {
    auto g = graphic();
    auto atlas = PxAtlasFrames::fromSparrow(g, fixture("hero.xml"));
    ASSERT_TRUE(atlas);
    // Document order; the non-SubTexture child is skipped; the repeated name keeps its first frame.
    EXPECT_EQ(names(*atlas), (std::vector<std::string>{"hero idle0002", "hero idle0000", "hero idle0001", "turned",
                                                       "trimmed", "trimmed turned", "capital True", "frameY alone"}));
    const Expected cases[] = {
        {"hero idle0000", 0, 0, 16, 16, 16, 16, 0, 0, 0},
        // Untrimmed and turned: the region is the image on its side.
        {"turned", 0, 16, 10, 20, 20, 10, 0, 0, -90},
        {"trimmed", 16, 16, 12, 14, 50, 60, 3, 4, 0},
        // Trimmed sizes are taken as given, turned or not.
        {"trimmed turned", 32, 16, 12, 14, 50, 60, 3, 4, -90},
        // Only "true" counts: "True" does not turn, "1" does not mirror.
        {"capital True", 0, 40, 8, 8, 8, 8, 0, 0, 0, true, false},
        // frameY without frameX is no trim.
        {"frameY alone", 8, 40, 8, 8, 8, 8, 0, 0, 0},
    };
    for (auto& e : cases) expectFrame(*atlas, e);
    // EXPECT_EQ takes -0.0 and 0.0 as equal, so only the sign bit shows an offset of minus zero,
    // such as negating a zero would give.
    EXPECT_TRUE(std::signbit(atlas->framesByName["hero idle0000"]->offset->x) == false);
}

TEST_F(AtlasFixture, SparrowMissingAttributeNamesTheFirstMissingOneAndCachesNothing) {
    struct Case {
        const char* attributes;
        const char* message;
    };
    // frameX by itself switches trimming on, and then the other three trim values are required.
    // The fourth row lacks x as well as frameY, and the message names x because the rectangle is
    // read first.
    const Case cases[] = {
        {R"(x="0" y="0" width="4" height="4")", "SubTexture is missing attribute name"},
        {R"(name="a" y="0" width="4" height="4")", "SubTexture is missing attribute x"},
        {R"(name="a" x="0" y="0" width="4")", "SubTexture is missing attribute height"},
        // Reading order: the rectangle before the trim values.
        {R"(name="a" frameX="0" frameWidth="4")", "SubTexture is missing attribute x"},
        {R"(name="a" x="0" y="0" width="4" height="4" frameX="0" frameWidth="4" frameHeight="4")",
         "SubTexture is missing attribute frameY"},
        {R"(name="a" x="0" y="0" width="4" height="4" frameX="0" frameY="0" frameHeight="4")",
         "SubTexture is missing attribute frameWidth"},
    };
    // All cases share this graphic. If a failed read left its collection behind, the next call
    // would return that one instead of raising.
    auto g = graphic();
    for (auto& c : cases) {
        SCOPED_TRACE(c.attributes);
        // A sound frame comes before the faulty one, so each failure happens with one frame
        // already read. That is what gives the check for leftovers its meaning.
        std::string xml = std::string(
                              "<TextureAtlas><SubTexture name=\"ok\" x=\"0\" y=\"0\" width=\"2\" "
                              "height=\"2\"/><SubTexture ") +
                          c.attributes + "/></TextureAtlas>";
        try {
            PxAtlasFrames::fromSparrow(g, xml);
            ADD_FAILURE() << "no error";
        } catch (const rt::Exception& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        // Nothing half-read stays with the graphic.
        EXPECT_FALSE(PxAtlasFrames::findFrame(g.get()));
    }
    // So a later load of a sound list still reads it.
    auto atlas = PxAtlasFrames::fromSparrow(g, fixture("hero.xml"));
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->frames.size(), 8u);
}

TEST_F(AtlasFixture, BrokenDescriptionsRaiseAndLeaveTheGraphicFreeForALaterLoad) {
    struct Case {
        const char* what;
        // Each row brings its own call, since the broken texts go to different readers.
        std::function<void(const PxGraphic::Ref&)> load;
    };
    const Case cases[] = {
        {"xml syntax", [](auto& g) { PxAtlasFrames::fromSparrow(g, "<TextureAtlas><SubTexture"); }},
        {"xml without element", [](auto& g) { PxAtlasFrames::fromSparrow(g, "<!-- nothing -->"); }},
        {"json syntax", [](auto& g) { PxAtlasFrames::fromTexturePackerJson(g, "{\"frames\": [1,"); }},
        {"json null element", [](auto& g) { PxAtlasFrames::fromTexturePackerJson(g, R"({"frames": [null]})"); }},
        {"json frame without sourceSize",
         [](auto& g) {
             // The whole sourceSize object is absent, which raises; a single number absent inside
             // such an object just reads as 0.
             PxAtlasFrames::fromAseprite(
                 g, R"({"frames": {"a": {"frame": {"x":0,"y":0,"w":1,"h":1}, "spriteSourceSize": {"x":0,"y":0}}}})");
         }},
        {"json null spriteSourceSize",
         [](auto& g) {
             // The empty objects for frame and sourceSize are acceptable, their numbers reading as
             // 0, so it is the null that raises here.
             PxAtlasFrames::fromTexturePackerJson(
                 g, R"({"frames": [{"frame": {}, "sourceSize": {}, "spriteSourceSize": null}]})");
         }},
    };
    auto g = graphic();
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(c.load(g), rt::Exception);
        EXPECT_FALSE(PxAtlasFrames::findFrame(g.get()));
    }
    // A good list on the same graphic is really parsed now, which it would not be if one of the
    // six failures had left a collection.
    EXPECT_EQ(PxAtlasFrames::fromTexturePackerJson(g, fixture("hero.json"))->frames.size(), 3u);
}

TEST_F(AtlasFixture, AGraphicReadsItsFrameListOnce) {
    auto g = graphic();
    // No collection yet and no description: nothing.
    EXPECT_FALSE(PxAtlasFrames::fromSparrow(g, rt::Value()));
    auto first = PxAtlasFrames::fromSparrow(g, fixture("hero.xml"));
    ASSERT_TRUE(first);
    // The second list is valid but different, so parsing it would show up as a frame named
    // "other".
    auto other = PxAtlasFrames::fromSparrow(
        g, R"(<TextureAtlas><SubTexture name="other" x="0" y="0" width="1" height="1"/></TextureAtlas>)");
    EXPECT_EQ(other.get(), first.get());
    // The same null description gave nothing a moment ago. Now it gives the collection, because a
    // finished one is looked for before the description matters.
    EXPECT_EQ(PxAtlasFrames::fromSparrow(g, rt::Value()).get(), first.get());
    // Any reader, and the graphic looked up by key, finds the same collection.
    EXPECT_EQ(PxAtlasFrames::fromSpriteSheetPacker("hero", "x = 1 2 3 4").get(), first.get());
    EXPECT_EQ(g->get_atlasFrames().get(), first.get());
    EXPECT_FALSE(first->framesByName.count("other"));
}

TEST_F(AtlasFixture, NoGraphicForTheSourceGivesNull) {
    // The descriptions are the ones that load elsewhere, so the null result comes from the source
    // alone: an unknown key or a null value is answered with null, not with an exception.
    EXPECT_FALSE(PxAtlasFrames::fromSparrow("no such image", fixture("hero.xml")));
    EXPECT_FALSE(PxAtlasFrames::fromLibGdx(rt::Value(), fixture("hero.atlas")));
}

TEST_F(AtlasFixture, TexturePackerXmlReadsEveryChildWithoutSwappingTurnedRegions) {
    auto g = graphic();
    // Width and height stay as written here even when turned: "up" keeps a source size of 10 x 20,
    // whereas the Sparrow reader turns an untrimmed 10 x 20 region into a 20 x 10 source.
    auto atlas = PxAtlasFrames::fromTexturePackerXml(g, R"(<TextureAtlas>
        <sprite n="up" x="1" y="2" w="10" h="20" r="y"/>
        <sprite n="true is not y" x="1" y="2" w="10" h="20" r="true"/>
        <other n="trim" x="0" y="0" w="8" h="8" oX="2" oY="3" oW="12" oH="13"/>
        <sprite n="half trim" x="0" y="0" w="8" h="8" oX="2"/>
        <sprite x="0x10" y="junk" w="4" h="4"/>
    </TextureAtlas>)");
    ASSERT_TRUE(atlas);
    // Five frames from five children: the element called "other" counts too, unlike in the Sparrow
    // reader, which skips children of another name.
    ASSERT_EQ(atlas->frames.size(), 5u);
    const Expected cases[] = {
        {"up", 1, 2, 10, 20, 10, 20, 0, 0, -90},
        {"true is not y", 1, 2, 10, 20, 10, 20, 0, 0, 0},
        {"trim", 0, 0, 8, 8, 12, 13, 2, 3, 0},
        // A trim reads all four values; those absent are 0.
        {"half trim", 0, 0, 8, 8, 0, 0, 2, 0, 0},
    };
    for (auto& e : cases) expectFrame(*atlas, e);
    // No "n": no name; integer parse reads hex and takes junk as 0.
    const PxFrame& unnamed = *atlas->frames[4];
    // Without a name the frame can be reached only by its position in the list.
    EXPECT_FALSE(unnamed.name);
    EXPECT_EQ(unnamed.frame->x, 16);
    EXPECT_EQ(unnamed.frame->y, 0);
}

TEST_F(AtlasFixture, TexturePackerJsonObjectFormKeepsKeyOrderAndReadsDurationsOnlyWhenAsked) {
    struct Case {
        const char* key;
        bool durations;
    };
    for (auto c : {Case{"plain", false}, Case{"aseprite", true}}) {
        SCOPED_TRACE(c.key);
        // Each reader needs a graphic of its own. On a shared one the second reader would get back
        // the collection of the first, which has no durations.
        auto g = graphic(c.key);
        auto atlas = c.durations ? PxAtlasFrames::fromAseprite(g, fixture("hero.json"))
                                 : PxAtlasFrames::fromTexturePackerJson(g, fixture("hero.json"));
        ASSERT_TRUE(atlas);
        // Key order of the file, not name order.
        EXPECT_EQ(names(*atlas), (std::vector<std::string>{"walk2", "walk10", "walk1"}));
        // The file counts in milliseconds and a frame in seconds, so 100 becomes 0.1 in the
        // Aseprite case. The plain reader leaves 0.
        double ms = c.durations ? 0.001 : 0;
        // A turned region has width and height exchanged in the file.
        expectFrame(*atlas, {"walk2", 0, 0, 20, 10, 20, 10, 0, 0, -90, false, false, 100 * ms});
        expectFrame(*atlas, {"walk10", 10, 0, 8, 8, 12, 14, 2, 3, 0, false, false, 250 * ms});
        // Expects a duration of 0 in both cases, so the scale does not appear here.
        expectFrame(*atlas, {"walk1", 20, 0, 8, 8, 8, 8, 0, 0, 0});
    }
}

TEST_F(AtlasFixture, TexturePackerJsonArrayFormNamesFramesByFilename) {
    auto g = graphic();
    auto atlas = PxAtlasFrames::fromTexturePackerJson(g, R"({"frames": [
        {"filename": "a", "frame": {"x": 1, "y": 1, "w": 2, "h": 2}, "sourceSize": {"w": 2, "h": 2},
         "spriteSourceSize": {"x": 0, "y": 0}},
        {"frame": {"x": true, "y": "3", "w": 2, "h": 2}, "sourceSize": {"w": 2}, "spriteSourceSize": {}},
        {"filename": 7, "frame": {"x": 1.5, "w": 2, "h": 2}, "sourceSize": {}, "spriteSourceSize": {}}
    ]})");
    ASSERT_TRUE(atlas);
    ASSERT_EQ(atlas->frames.size(), 3u);
    EXPECT_EQ(atlas->frames[0]->name, "a");
    // A missing filename is no error; the frame is kept without a name.
    EXPECT_FALSE(atlas->frames[1]->name);
    // true reads 1, text 0, a missing member 0.
    EXPECT_EQ(atlas->frames[1]->frame->x, 1);
    EXPECT_EQ(atlas->frames[1]->frame->y, 0);
    EXPECT_EQ(atlas->frames[1]->sourceSize->y, 0);
    // A number given as the filename is turned into text.
    EXPECT_EQ(atlas->frames[2]->name, "7");
    // Fractions survive in JSON, while the XML attributes above go through an integer parse.
    EXPECT_EQ(atlas->frames[2]->frame->x, 1.5);
}

TEST_F(AtlasFixture, JsonWithoutFramesGivesAnEmptyCollection) {
    auto g = graphic();
    auto atlas = PxAtlasFrames::fromTexturePackerJson(g, R"({"meta": {}, "frames": null})");
    // An absent list is not a broken one: the result is a real collection with nothing in it,
    // neither null nor an exception.
    ASSERT_TRUE(atlas);
    EXPECT_TRUE(atlas->frames.empty());
}

TEST_F(AtlasFixture, PackerTextReadsOneFramePerLine) {
    auto g = graphic();
    auto atlas = PxAtlasFrames::fromSpriteSheetPacker(g, fixture("hero.txt"));
    ASSERT_TRUE(atlas);
    // The trailing blank line of the file makes no frame.
    EXPECT_EQ(names(*atlas), (std::vector<std::string>{"idle0001", "idle0000", "shifted", "no values"}));
    // The four numbers are x, y, width and height. This format carries no trim, so the source size
    // repeats the region and the offset is 0.
    expectFrame(*atlas, {"idle0001", 10, 20, 30, 40, 30, 40, 0, 0, 0});
    // A double space is an empty value (0) and shifts the rest.
    expectFrame(*atlas, {"shifted", 1, 0, 2, 3, 2, 3, 0, 0, 0});
    // A line with a name but no numbers still makes a frame, of size 0 x 0, and keeps its place in
    // the list.
    expectFrame(*atlas, {"no values", 0, 0, 0, 0, 0, 0, 0, 0, 0});
}

TEST_F(AtlasFixture, LibGdxDropsTheHeaderAndReadsGroupsOfSeven) {
    auto g = graphic();
    auto atlas = PxAtlasFrames::fromLibGdx(g, fixture("hero.atlas"));
    ASSERT_TRUE(atlas);
    // Index 3 names the frame apart; -1 leaves the name.
    EXPECT_EQ(names(*atlas), (std::vector<std::string>{"walk_3", "walk"}));
    // The offset counts from the bottom: 50 - 5 - 40 = 5, and 50 - 0 - 40 = 10.
    expectFrame(*atlas, {"walk_3", 2, 4, 30, 40, 40, 50, 2, 5, 0});
    // A turned region gets +90 from this reader, where the Sparrow and TexturePacker readers give
    // -90.
    expectFrame(*atlas, {"walk", 34, 4, 30, 40, 40, 50, 2, 10, 90});
}

TEST_F(AtlasFixture, LibGdxHeaderLengthFollowsTheRepeatLine) {
    // One group is seven lines, the name and six attributes. The reader counts lines in sevens, so
    // a line more or less here would shift every group after it.
    auto group = [](const std::string& name) {
        return name + "\n rotate: false\n xy: 0, 0\n size: 4, 4\n orig: 4, 4\n offset: 0, 0\n index: -1\n";
    };
    const std::string frames = group("a") + group("b");
    struct Case {
        std::string text;
        std::vector<std::string> names;
    };
    // The header has four lines, or five when a filter line is present. Dropping a fixed number
    // would leave the groups one line off in one of the two forms, and an attribute line would be
    // taken for a name.
    const Case cases[] = {
        {"page.png\nsize: 8, 8\nformat: RGBA8888\nrepeat: none\n" + frames, {"a", "b"}},
        {"page.png\nsize: 8, 8\nformat: RGBA8888\nfilter: Linear, Linear\nrepeat: none\n" + frames, {"a", "b"}},
        // A last incomplete group is ignored.
        {"page.png\nsize: 8, 8\nformat: RGBA8888\nrepeat: none\n" + group("a") + "b\n rotate: false\n", {"a"}},
        // Too few lines for a header: no frames.
        {"a\nb", {}},
    };
    int n = 0;
    for (auto& c : cases) {
        SCOPED_TRACE(n);
        // The counter gives every case a new key; under one key all cases would get the frames of
        // the first.
        auto g = graphic("page" + std::to_string(n++));
        auto atlas = PxAtlasFrames::fromLibGdx(g, c.text);
        ASSERT_TRUE(atlas);
        EXPECT_EQ(names(*atlas), c.names);
    }
}

TEST_F(AtlasFixture, GetDimensionsReadsTwoIntegersAfterTheColon) {
    struct Case {
        const char* line;
        // Optional, so that a number that could not be read stays distinct from a real 0.
        std::optional<int32_t> x, y;
    };
    // The space after the comma may be missing. A line with a single number gives neither value:
    // "index: 5" does not yield x = 5.
    const Case cases[] = {
        {"  xy: 2, 4", 2, 4},
        {"size: -3,7", -3, 7},
        {"offset: a, b", std::nullopt, std::nullopt},
        {"index: 5", std::nullopt, std::nullopt},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.line);
        auto d = PxAtlasFrames::getDimensions(c.line);
        EXPECT_EQ(d.x, c.x);
        EXPECT_EQ(d.y, c.y);
    }
}

TEST_F(AtlasFixture, FramesOutsideTheBitmapAreClippedToIt) {
    auto g = graphic();
    auto atlas = PxAtlasFrames::fromSpriteSheetPacker(g, "edge = 60 60 10 10\noutside = 100 100 4 4");
    ASSERT_TRUE(atlas);
    // The region would run from 60 to 70, and the bitmap ends at 64, so 4 are left.
    EXPECT_EQ(atlas->framesByName["edge"]->frame->width, 4);
    // A region wholly outside is kept as a frame of width 0 instead of being dropped, so its name
    // can still be looked up.
    EXPECT_EQ(atlas->framesByName["outside"]->frame->width, 0);
    // The untrimmed size stays as the list gave it.
    EXPECT_EQ(atlas->framesByName["edge"]->sourceSize->x, 10);
}

TEST_F(AtlasFixture, FindFrameComparesBordersWithinTheTolerance) {
    auto g = graphic();
    EXPECT_FALSE(PxAtlasFrames::findFrame(g.get()));
    auto atlas = PxAtlasFrames::fromSparrow(g, fixture("hero.xml"));
    // A difference of 0.00000005 still counts as the same border, while 0.001 in the next check
    // does not.
    EXPECT_EQ(PxAtlasFrames::findFrame(g.get(), px::PxPoint::weak(0.00000005, 0)).get(), atlas.get());
    EXPECT_FALSE(PxAtlasFrames::findFrame(g.get(), px::PxPoint::weak(0.001, 0)));
    // The older of two zero-border collections wins.
    auto joined = atlas->concat(atlas);
    // The joined collection hangs on the same graphic with the same zero border, so both match and
    // their age decides.
    EXPECT_EQ(PxAtlasFrames::findFrame(g.get()).get(), atlas.get());
    joined->destroy();
}

TEST_F(AtlasFixture, AddAtlasSharesFramesAndCountsEachGraphicOnce) {
    auto g = graphic("a");
    auto other = graphic("b");
    auto mine = PxAtlasFrames::fromSpriteSheetPacker(g, "x = 0 0 4 4\nshared = 4 4 4 4");
    auto theirs = PxAtlasFrames::fromSpriteSheetPacker(other, "shared = 8 8 4 4\ny = 0 0 2 2");
    // A second collection on the same graphic, so that the two addAtlas calls below bring in one
    // graphic twice.
    auto more = rt::make<PxAtlasFrames>(other.get());
    more->addAtlasFrame(px::PxRect::get(0, 0, 1, 1), px::PxPoint::get(1, 1), px::PxPoint::get(0, 0), "z");
    // Taken after both collections on this graphic exist, so that only what addAtlas does can
    // change the count from here on.
    int32_t before = other->useCount;

    mine->addAtlas(theirs);
    mine->addAtlas(more);
    EXPECT_EQ(other->useCount, before + 1);
    // "shared" appears once: without overwriting, a name already present keeps the newcomer out of
    // the list as well as out of the map.
    EXPECT_EQ(names(*mine), (std::vector<std::string>{"x", "shared", "y", "z"}));
    EXPECT_EQ(mine->framesByName["shared"]->frame->x, 4);  // the present frame keeps the name
    EXPECT_EQ(mine->framesByName["y"].get(), theirs->framesByName["y"].get());

    mine->addAtlas(theirs, true);  // overwriting: appended again, the name maps to the new one
    // Four frames plus the two appended again. The old "shared" at x = 4 stays in the list; only
    // the name moves to the one at x = 8.
    EXPECT_EQ(mine->frames.size(), 6u);
    EXPECT_EQ(mine->framesByName["shared"]->frame->x, 8);

    other->persist = true;  // keeps the graphic cached while its count drops
    mine->destroy();
    // Three addAtlas calls took one use of this graphic, and destroy gives back exactly one.
    EXPECT_EQ(other->useCount, before);
    // Shared frames stay whole in the collection that still holds them.
    ASSERT_TRUE(theirs->framesByName["y"]->frame);
    EXPECT_EQ(theirs->framesByName["y"]->frame->width, 2);
}

TEST_F(AtlasFixture, ConcatJoinsThisCollectionsFramesThenTheOthers) {
    auto g = graphic();
    auto a = PxAtlasFrames::fromSpriteSheetPacker(g, "p = 0 0 4 4\nq = 4 0 4 4");
    // Built directly, because a reader would return the first collection again for this graphic.
    auto b = rt::make<PxAtlasFrames>(g.get(), px::PxPoint::get(1, 1));
    b->addAtlasFrame(px::PxRect::get(0, 8, 4, 4), px::PxPoint::get(4, 4), px::PxPoint::get(0, 0), "q");
    b->addAtlasFrame(px::PxRect::get(8, 8, 4, 4), px::PxPoint::get(4, 4), px::PxPoint::get(0, 0), "r");
    for (bool overwrite : {false, true}) {
        auto joined = a->concat(b, overwrite);
        EXPECT_NE(joined.get(), a.get());
        EXPECT_EQ(names(*joined), overwrite ? (std::vector<std::string>{"p", "q", "q", "r"})
                                            : (std::vector<std::string>{"p", "q", "r"}));
        // The two frames named "q" lie at y = 0 and y = 8, so y tells which one the name leads to.
        EXPECT_EQ(joined->framesByName["q"]->frame->y, overwrite ? 8 : 0);
        // Joining fills a new collection; the one it was called on keeps its two frames in both
        // rounds.
        EXPECT_EQ(a->frames.size(), 2u);
    }
}

TEST_F(AtlasFixture, AddBorderCutsEveryFrameAndIsFoundAgain) {
    auto g = graphic();
    auto atlas = PxAtlasFrames::fromSpriteSheetPacker(g, "p = 0 0 16 16\nq = 16 0 8 8");
    // A zero border changes nothing, so the collection itself comes back instead of a copy.
    EXPECT_EQ(atlas->addBorder(px::PxPoint::weak(0, 0)).get(), atlas.get());
    auto bordered = atlas->addBorder(px::PxPoint::weak(2, 2));
    ASSERT_NE(bordered.get(), atlas.get());
    EXPECT_EQ(bordered->border->x, 2);
    ASSERT_EQ(bordered->frames.size(), 2u);
    EXPECT_EQ(bordered->frames[0]->frame->x, 2);
    // The border is cut from both sides: 16 - 2 * 2 = 12 here, and 8 - 2 * 2 = 4 for the next
    // frame.
    EXPECT_EQ(bordered->frames[0]->frame->width, 12);
    EXPECT_EQ(bordered->frames[1]->frame->width, 4);
    EXPECT_EQ(bordered->frames[1]->name, "q");
    // Asking again for the same border finds the finished collection instead of cutting the frames
    // anew.
    EXPECT_EQ(atlas->addBorder(px::PxPoint::weak(2, 2)).get(), bordered.get());
}

}  // namespace
