/*
 * Checks how asset ids, classes and raw values turn into bitmaps, sounds, fonts, XML and JSON.
 * Each fixture case starts from an emptied global registry; some then add a "default" library
 * built from a small JSON manifest, the engine's own assets, or both. When both hold an id, the
 * library registered first stands for the game and must win. Lookups then go through PxAssets or
 * the small wrapper classes, and the results are told apart by picture size, object identity or
 * thrown exceptions.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/assets/Assets.h"
#include "platform/media/AudioSystem.h"
#include "platform/text/FontFace.h"
#include "px/PxG.h"
#include "px/graphics/frames/PxAtlasFrames.h"
#include "px/system/PxAssets.h"
#include "px/system/PxEmbeddedAssets.h"
#include "px/system/PxPreloader.h"
#include "px/system/PxVersion.h"
#include "px/system/debug/log/LogStyle.h"
#include "px/system/frontEnds/BitmapFrontEnd.h"
#include "runtime/Containers.h"
#include "runtime/Exception.h"

using px::PxAssets;

namespace {

// Engine assets over an empty asset registry, plus a test library registered as "default" when
// a case needs its own ids.
class PxAssetsTest : public ::testing::Test {
protected:
    // The registry is global, so libraries from an earlier test would otherwise still answer
    // lookups here.
    void SetUp() override { assets::Assets::reset(); }
    void TearDown() override {
        // One case turns this global switch on. Turning it off here works even when that case ends
        // early.
        px::LogStyle::ERROR->throwException = false;
        assets::Assets::reset();
    }
    // An embedded "default" library whose ids all read the given engine resource.
    void defaultLibrary(std::initializer_list<std::pair<const char*, const char*>> entries) {
        // Ids and paths are pasted in without escaping, so entries must not contain quotes or
        // backslashes.
        std::string json = R"({"name": "default", "assets": [)";
        bool first = true;
        for (auto [id, path] : entries) {
            // The comma goes before each entry but the first, as JSON allows none at the end of a
            // list.
            json += std::string(first ? "" : ",") + R"({"id": ")" + id + R"(", "path": ")" + path + R"("})";
            first = false;
        }
        json += "]}";
        assets::Assets::registerLibrary("default", assets::AssetLibrary::fromManifestText(json, "", true));
    }
};

TEST_F(PxAssetsTest, EngineAssetsAreEmbeddedAndDecode) {
    PxAssets::registerEngineAssets();
    struct Image {
        const char* id;
        int w, h;
    } images[] = {{"px/images/logo/default.png", 16, 16}, {"px/images/ui/cursor.png", 13, 20}};
    for (const auto& i : images) {
        EXPECT_TRUE(assets::Assets::exists(i.id, assets::AssetType::IMAGE)) << i.id;
        auto bmp = PxAssets::getBitmapData(i.id);
        ASSERT_NE(bmp, nullptr) << i.id;
        EXPECT_EQ(bmp->get_width(), i.w);
        EXPECT_EQ(bmp->get_height(), i.h);
    }
    // The cursor's tip is its top-left pixel, outlined in black.
    EXPECT_EQ(PxAssets::getBitmapData("px/images/ui/cursor.png")->getPixel32(0, 0), 0xFF000000u);

    // The ids carry no extension, so this also goes through the default one. The wide length
    // bounds show that the data decoded without fixing an exact duration.
    for (const char* id : {"px/sounds/beep", "px/sounds/px"}) {
        auto sound = PxAssets::getSound(id);
        ASSERT_NE(sound, nullptr) << id;
        EXPECT_GT(sound->get_length(), 50) << id;
        EXPECT_LT(sound->get_length(), 2000) << id;
    }
    // The sound tray lists engine sounds among the game's.
    EXPECT_NE(std::find(assets::Assets::list(assets::AssetType::SOUND).begin(),
                        assets::Assets::list(assets::AssetType::SOUND).end(), "px/sounds/beep.ogg"),
              assets::Assets::list(assets::AssetType::SOUND).end());
}

TEST_F(PxAssetsTest, TheGamesOwnAssetsWinOverTheEngines) {
    // The game's id equals an engine id but leads to a picture 100 pixels wide, while the engine's
    // is 16 wide. The width read below therefore tells which of the two answered.
    defaultLibrary({{"px/images/logo/default.png", "classes/px_system_GraphicLogo.png"}});
    PxAssets::registerEngineAssets();
    PxAssets::registerEngineAssets();  // again: nothing changes
    auto logo = PxAssets::getBitmapData("px/images/logo/default.png");
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->get_width(), 100);
    EXPECT_TRUE(assets::Assets::exists("px/sounds/beep.ogg"));
    auto ids = assets::Assets::list(assets::AssetType::IMAGE);
    // Two libraries hold this id and the engine was registered twice, yet the list must show it
    // once.
    EXPECT_EQ(std::count(ids.begin(), ids.end(), "px/images/logo/default.png"), 1);
}

TEST_F(PxAssetsTest, DefaultFontsResolveByFamilyName) {
    for (const std::string& family : {PxAssets::FONT_DEFAULT, PxAssets::FONT_DEBUGGER}) {
        EXPECT_NE(text::FontRegistry::find(family, false, false).face, nullptr) << family;
    }
    EXPECT_EQ(PxAssets::FONT_DEFAULT, "Nokia Cellphone FC Small");
    EXPECT_EQ(PxAssets::FONT_DEBUGGER, "Monsterrat");
}

TEST_F(PxAssetsTest, EmbeddedClassesHoldTheirPictures) {
    // The constructors are given 10 x 10 or 1 x 1 on purpose: the size of the embedded picture
    // replaces whatever size was asked for.
    struct Case {
        rt::Ref<gfx::BitmapData> bitmap;
        int w, h;
    } cases[] = {
        {rt::make<px::GraphicLogo>(10, 10), 100, 100},
        {rt::make<px::GraphicVirtualInput>(10, 10), 399, 183},
        {rt::make<px::GraphicLogoLight>(), 64, 64},
        {rt::make<px::GraphicLogoCorners>(1, 1, false), 64, 64},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.bitmap->get_width(), c.w) << c.bitmap->classInfo()->name();
        EXPECT_EQ(c.bitmap->get_height(), c.h) << c.bitmap->classInfo()->name();
    }
    // The glow: one colour, opaque in the middle, clear at the border.
    auto& light = *cases[2].bitmap;
    // getPixel leaves out the alpha byte, so the colour is compared alone; the next two checks
    // shift getPixel32 right by 24 to read the alpha.
    EXPECT_EQ(light.getPixel(32, 32), 0x006EA1u);
    EXPECT_GT(light.getPixel32(32, 32) >> 24, 240u);
    EXPECT_EQ(light.getPixel32(0, 32) >> 24, 0u);
    // The vignette: dark corners, clear middle (opaque when asked for an opaque bitmap).
    auto corners = rt::make<px::GraphicLogoCorners>();
    // An alpha of 0.75 is about 191 of 255, and the tolerance of 0.02 allows roughly five steps
    // either way.
    EXPECT_NEAR(double(corners->getPixel32(0, 0) >> 24) / 255, 0.75, 0.02);
    EXPECT_EQ(corners->getPixel32(32, 32) >> 24, 0u);
    // Same pixel as above, but this instance was made with transparency off, so its alpha is 255
    // instead of 0.
    EXPECT_EQ(cases[3].bitmap->getPixel32(32, 32) >> 24, 255u);

    auto data = rt::make<px::VirtualInputData>();
    EXPECT_EQ(data->data.size(), 206u);
}

TEST_F(PxAssetsTest, VirtualInputFramesFollowTheFrameList) {
    auto frames = PxAssets::getVirtualInputFrames();
    ASSERT_NE(frames, nullptr);
    const char* names[] = {"base", "thumb", "a", "b", "c", "down", "left", "right", "up", "x", "y"};
    ASSERT_EQ(frames->get_numFrames(), 11);
    // Position matters as well as name: the checks below rely on index 1 being "thumb".
    for (int i = 0; i < 11; ++i) EXPECT_EQ(frames->frames[size_t(i)]->name.value_or(""), names[i]);
    EXPECT_EQ(frames->frames[1]->frame->y, 131);
    EXPECT_EQ(frames->frames[1]->frame->width, 52);
    // Building the frames put their graphic into the global bitmap cache, which the fixture does
    // not clear.
    px::BitmapFrontEnd::instance().clearCache();
}

TEST_F(PxAssetsTest, SoundIdsGetTheDefaultExtension) {
    defaultLibrary({{"music/song.ogg", "px/sounds/beep.ogg"},
                    {"music/song.mp3", "px/sounds/beep.ogg"},
                    {"a.wav", "px/sounds/beep.ogg"},
                    {"A.OGG.ogg", "px/sounds/beep.ogg"}});
    // The bare "a" fails because it is tried as "a.ogg", and "a.wav" is not searched for. "A.OGG"
    // is found through the entry "A.OGG.ogg", so an upper-case extension does not count as one and
    // ".ogg" is added.
    struct Case {
        const char* id;
        bool found;
    } cases[] = {
        {"music/song", true}, {"music/song.ogg", true}, {"music/song.mp3", true},
        {"a.wav", true},      {"A.OGG", true},          {"a", false},
    };
    for (const auto& c : cases) EXPECT_EQ(PxAssets::getSound(c.id) != nullptr, c.found) << c.id;
}

TEST_F(PxAssetsTest, KeysAndBitmapsResolveBySourceKind) {
    defaultLibrary({{"images/x.png", "px/images/logo/default.png"}});
    auto bitmap = rt::make<gfx::BitmapData>(2, 2);
    rt::Value bitmapValue(static_cast<rt::Object*>(bitmap.get()));
    rt::Value logoClass = rt::Value::ofClass(&px::GraphicLogo::staticClassInfo());
    // A given key wins; otherwise an id is its own key, a class uses its qualified name, and a
    // bitmap has none. A class that is no bitmap, such as PxVersion, still gets a key but resolves
    // to a null bitmap.
    struct Case {
        rt::Value graphic;
        std::optional<std::string> key;
        std::optional<std::string> resolvedKey;
        int bitmapWidth;  // -1: null
    } cases[] = {
        {bitmapValue, "k", "k", 2},
        {bitmapValue, std::nullopt, std::nullopt, 2},
        {rt::Value(std::string("images/x.png")), std::nullopt, "images/x.png", 16},
        {logoClass, std::nullopt, "px.system.GraphicLogo", 100},
        {rt::Value(), std::nullopt, std::nullopt, -1},
        {rt::Value(3), std::nullopt, std::nullopt, -1},
        {rt::Value::ofClass(&px::PxVersion::staticClassInfo()), std::nullopt, "px.system.PxVersion", -1},
    };
    for (const auto& c : cases) {
        // Names the source value in a failure message, since the cases share the same checks.
        SCOPED_TRACE(c.graphic.toString());
        EXPECT_EQ(PxAssets::resolveKey(c.graphic, c.key), c.resolvedKey);
        auto b = PxAssets::resolveBitmapData(c.graphic);
        EXPECT_EQ(b ? b->get_width() : -1, c.bitmapWidth);
    }
    // A bitmap passed in comes back as the same object, so changes to the result reach the source.
    EXPECT_EQ(PxAssets::resolveBitmapData(bitmapValue).get(), bitmap.get());
}

TEST_F(PxAssetsTest, AMissingBitmapIsLoggedAsAnError) {
    // Turns the logged error into an exception, which lets the test read its message.
    px::LogStyle::ERROR->throwException = true;
    try {
        PxAssets::getBitmapData("nope");
        FAIL() << "no error logged";
    } catch (const rt::Exception& e) {
        EXPECT_NE(std::string(e.what()).find("Could not find a BitmapData asset with ID 'nope'."), std::string::npos)
            << e.what();
    }
    // Nothing is logged for sources that are no id.
    EXPECT_EQ(PxAssets::resolveBitmapData(rt::Value()), nullptr);
}

TEST_F(PxAssetsTest, XmlAndJsonWrappersTakeIdsTextsOrParsedData) {
    defaultLibrary({{"data/list.xml", "classes/px_system_VirtualInputData.txt"}});
    // A text that is no asset id is the document itself.
    auto doc = px::PxXmlAsset("<a><b n='1'/></a>").getXml();
    EXPECT_STREQ(doc->first_child().name(), "a");
    px::PxXmlAsset::Document parsed = px::PxXmlAsset::fromXmlString("<root/>");
    // A document that is already parsed is handed back as it is, not copied or parsed again.
    EXPECT_EQ(px::PxXmlAsset(parsed).getXml(), parsed);
    // An asset id reads the asset (not XML here, so it fails to parse).
    EXPECT_THROW(px::PxXmlAsset("data/list.xml").getXml(), rt::Exception);

    auto record = rt::make<rt::Record>();
    rt::Value data(static_cast<rt::Object*>(record.get()));
    // Identity again: the wrapper returns the very record it was given.
    EXPECT_EQ(px::PxJsonAsset(data).getData().object(), record.get());
    EXPECT_EQ(px::PxJsonAsset("[1,2]").getData().toString(), "[1,2]");
    // This text is no asset id either, so it is parsed as JSON and the syntax error surfaces as an
    // exception.
    EXPECT_THROW(px::PxJsonAsset("{broken").getData(), rt::Exception);
}

TEST(PxVersionTest, TextShowsTheShortRevision) {
    struct Case {
        const char* sha;
        const char* text;
    } cases[] = {{"", "Px 5.4.1"}, {"abcdefghij", "Px 5.4.1@abcdefg"}, {"abc", "Px 5.4.1@abc"}};
    // The revision is cut to seven characters, so "abcdefghij" shows as "abcdefg" while "abc"
    // stays whole. An empty one drops the "@" too.
    for (const auto& c : cases) {
        px::PxVersion::sha = c.sha;
        EXPECT_EQ(px::PxG::VERSION->toString(), c.text);
    }
    // The revision is static and would otherwise show up in the version text of later tests.
    px::PxVersion::sha.clear();
    EXPECT_EQ(px::PxVersion(1, 2, 3).toString(), "Px 1.2.3");
}

}  // namespace
