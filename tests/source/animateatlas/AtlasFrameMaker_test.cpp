/*
 * Bakes small texture-atlas exports into frame collections and checks the names, sizes, pixels and
 * refusals that come out. The plain tests hand JSON text and a sheet straight to bake(), while the
 * fixture tests lay exports out in a temporary folder and go through construct(), which finds the
 * files, bakes them and reports a failure as a null result plus a message. Those fixture tests
 * share process-wide state: the working directory, the asset libraries, the mod paths, the graphic
 * cache and the debugText hook, which SetUp sets and TearDown puts back. Files that belong to the
 * asset libraries have to be written before scan(), and scan() has to run before construct().
 */
#include "source/animateatlas/AtlasFrameMaker.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/assets/AssetLibrary.h"
#include "platform/assets/Assets.h"
#include "px/system/frontEnds/BitmapFrontEnd.h"
#include "runtime/Containers.h"
#include "runtime/Exception.h"
#include "runtime/Files.h"
#include "runtime/Json.h"
#include "runtime/Trace.h"
#include "source/animateatlas/AtlasExportCheck.h"
#include "source/animateatlas/AtlasTestExports.h"
#include "source/data/Paths.h"

using namespace atlas_test;
using game::AtlasFrameMaker;

namespace {

namespace fs = std::filesystem;

const std::string kCharacter = kFixtureDir + "/character";

// Bakes the given timeline over the three regions of kSpritemap. Leaving labels at nullopt bakes
// every label, which differs from passing an empty list: that bakes none.
rt::Ref<px::PxFramesCollection> bakeText(const std::string& animationText,
                                         std::optional<std::vector<std::string>> labels = std::nullopt) {
    auto sheetGraphic = px::PxGraphic::fromBitmapData(sheet());
    return AtlasFrameMaker::bake(animationText, kSpritemap, sheetGraphic, labels, false);
}

rt::Ref<px::PxFramesCollection> bakeCharacter(std::optional<std::vector<std::string>> labels = std::nullopt) {
    auto sheetGraphic = px::PxGraphic::fromBitmapData(sheet());
    return AtlasFrameMaker::bake(rt::Files::readText(kCharacter + "/Animation.json"),
                                 rt::Files::readText(kCharacter + "/spritemap.json"), sheetGraphic, labels, false);
}

// Keeps the collection's own order, so the tests can check the order of the runs as well as their
// names. A frame without a name shows up as "?".
std::vector<std::string> namesOf(const px::PxFramesCollection& c) {
    std::vector<std::string> names;
    for (auto& f : c.frames) names.push_back(f->name.value_or("?"));
    return names;
}

// Reads from the frame's own bitmap, not from the sheet, so x and y count from the top left of the
// baked frame. The frame must exist, as the lookup is dereferenced unchecked.
uint32_t pixel(const px::PxFramesCollection& c, const std::string& frame, int x, int y) {
    return c.getByName(frame)->parent.get()->bitmap->getPixel32(x, y);
}

}  // namespace

TEST(AtlasFrameMaker, BakesEveryLabelOfTheCharacterExport) {
    rt::TraceCapture trace;
    auto frames = bakeCharacter();
    ASSERT_NE(frames, nullptr);
    // One bake writes one trace line that lists its labels. This is an ASSERT because the next
    // line indexes the list.
    ASSERT_EQ(trace.lines().size(), 1u);
    EXPECT_NE(trace.lines()[0].find("Creating: [idle,sing]"), std::string::npos);
    // A frame is named by its label plus its position within that label's run, so the numbers
    // start again from 0 at "sing".
    EXPECT_EQ(namesOf(*frames), (std::vector<std::string>{"idle0", "idle1", "idle2", "sing0", "sing1"}));
    EXPECT_TRUE(px::PxFrameCollectionType::same(frames->type.get(), px::PxFrameCollectionType::IMAGE().get()));

    // Bitmap sizes reach the right and bottom edges of the content; the first of a run sets the
    // source size of all of it. Idle blinks (the eye is 2 pixels narrower out), sing is drawn at twice the size.
    struct Size {
        const char* name;
        // w and h are the size of the frame's own bitmap, sourceW and sourceH the size shared by
        // its run. In idle0 the green eye covers x 12 to 19, so the frame is 20 wide; in idle1 the
        // eye is out and the red head ends at x 17, so the bitmap is 18 wide while the source
        // width stays 20.
        double w, h, sourceW, sourceH;
    } sizes[] = {{"idle0", 20, 12, 20, 12},
                 {"idle1", 18, 12, 20, 12},
                 {"idle2", 20, 12, 20, 12},
                 {"sing0", 30, 20, 30, 20},
                 {"sing1", 26, 20, 30, 20}};
    for (auto& s : sizes) {
        auto f = frames->getByName(s.name);
        ASSERT_NE(f, nullptr) << s.name;
        EXPECT_EQ(f->frame->x, 0);
        EXPECT_EQ(f->frame->width, s.w) << s.name;
        EXPECT_EQ(f->frame->height, s.h) << s.name;
        EXPECT_EQ(f->sourceSize->x, s.sourceW) << s.name;
        EXPECT_EQ(f->sourceSize->y, s.sourceH) << s.name;
        EXPECT_EQ(f->offset->x, 0);
        EXPECT_EQ(f->angle, 0);
        EXPECT_EQ(f->parent.get()->bitmap->get_width(), s.w) << s.name;
        // The collection's parent is the sheet's graphic, but a baked frame has a bitmap of its
        // own.
        EXPECT_NE(f->parent.get(), frames->parent.get());
    }

    // The turned sprite lies half left of x 0 (its blue half is cut off, its yellow half shows from
    // row 1); the head is red with a green eye, and in "sing" its colour effect turns red into blue
    // and green into cyan. The movie clip placed in "sing" is never stepped while baking, so it
    // shows nothing.
    struct Pixel {
        const char* frame;
        int x, y;
        // Alpha is the top byte, so 0 is a fully transparent pixel. The eye shows the blink: (12,
        // 6) is green in idle0, red in idle1 where the head shows instead, and green again in
        // idle2.
        uint32_t argb;
    } pixels[] = {
        {"idle0", 0, 1, 0xFFFFFF00},  {"idle0", 3, 4, 0xFFFFFF00},   {"idle0", 0, 0, 0},
        {"idle0", 4, 1, 0},           {"idle0", 10, 4, 0xFFFF0000},  {"idle0", 11, 5, 0xFFFF0000},
        {"idle0", 12, 6, 0xFF00FF00}, {"idle0", 19, 9, 0xFF00FF00},  {"idle0", 18, 10, 0},
        {"idle1", 12, 6, 0xFFFF0000}, {"idle2", 12, 6, 0xFF00FF00},  {"sing0", 0, 1, 0xFFFFFF00},
        {"sing0", 11, 5, 0xFF0000FF}, {"sing0", 16, 18, 0xFF0000FF}, {"sing0", 20, 12, 0xFF00FFFF},
        {"sing0", 2, 14, 0},          {"sing1", 20, 12, 0xFF0000FF},
    };
    for (auto& p : pixels) EXPECT_EQ(pixel(*frames, p.frame, p.x, p.y), p.argb) << p.frame << " " << p.x << "," << p.y;
}

// Runs come out in the order of the list. A label the timeline lacks ("ghost") is skipped without
// failing the rest, and a repeated label adds no second set of frames, since its names are already
// taken.
TEST(AtlasFrameMaker, TheLabelListChoosesAndOrdersTheRuns) {
    struct Case {
        std::vector<std::string> labels;
        std::vector<std::string> names;
    } cases[] = {
        {{"sing"}, {"sing0", "sing1"}},
        {{"sing", "idle"}, {"sing0", "sing1", "idle0", "idle1", "idle2"}},
        {{"idle", "idle"}, {"idle0", "idle1", "idle2"}},
        {{"ghost", "sing"}, {"sing0", "sing1"}},
        {{}, {}},
    };
    for (auto& c : cases) {
        // The list becomes a set optional even when it is empty, so the last case asks for no
        // labels rather than for all of them.
        auto frames = bakeCharacter(c.labels);
        EXPECT_EQ(namesOf(*frames), c.names) << c.labels.size();
    }
}

TEST(AtlasFrameMaker, AFrameNameAlreadyTakenKeepsItsFirstFrame) {
    // "a" has twelve frames (red, 8 high) and "a1" two (green, 4 high): both make "a10" and "a11".
    std::string text = animation(
        symbol("Main", {layer("L", {key(0, 12, {sprite("red")}, "a"), key(12, 2, {sprite("green")}, "a1")})}));
    struct Case {
        std::optional<std::vector<std::string>> labels;
        // The height of "a10" tells which run was baked first: 8 is red, the eleventh frame of
        // "a", and 4 is green, the first frame of "a1".
        double a10Height;
    } cases[] = {{std::nullopt, 8}, {std::vector<std::string>{"a1", "a"}, 4}};
    for (auto& c : cases) {
        auto frames = bakeText(text, c.labels);
        // Twelve in either order: 12 + 2 frames are made, and the two clashing names are kept only
        // from the run that came first.
        EXPECT_EQ(frames->get_numFrames(), 12);
        EXPECT_EQ(frames->getByName("a10")->frame->height, c.a10Height);
    }
}

TEST(AtlasFrameMaker, ContentLeftOrAboveTheOriginIsCut) {
    std::string text =
        animation(symbol("Main", {layer("L", {key(0, 1, {sprite("green", -3, 5)}, "moved"), key(1, 1, {}, "empty")})}));
    auto frames = bakeText(text);
    auto moved = frames->getByName("moved0");
    // The green region is 8 x 4 and placed at (-3, 5), so it covers x -3 to 4 and y 5 to 8.
    // Columns 0 to 4 remain, which makes 5, and the height counts from y 0 down to row 8, which
    // makes 9.
    EXPECT_EQ(moved->frame->width, 5);
    EXPECT_EQ(moved->frame->height, 9);
    auto* bitmap = moved->parent.get()->bitmap.get();
    EXPECT_EQ(bitmap->getPixel32(0, 5), 0xFF00FF00u);
    EXPECT_EQ(bitmap->getPixel32(4, 8), 0xFF00FF00u);
    // The space between the origin and the content stays in the bitmap as transparent rows, so the
    // sprite keeps its place.
    EXPECT_EQ(bitmap->getPixel32(0, 4), 0u);
    // A labelled keyframe with no elements still yields a frame, of size zero, so the numbering of
    // a run has no gaps.
    auto empty = frames->getByName("empty0");
    EXPECT_EQ(empty->frame->width, 0);
    EXPECT_EQ(empty->sourceSize->x, 0);
}

// Exports looked up the way the game finds them: under mods/<mod>/images, mods/images and assets.
class AtlasFrameMakerFiles : public ::testing::Test {
protected:
    void SetUp() override {
        oldDir_ = fs::current_path();
        game::Paths::reset();
        // The process id keeps test processes that run at the same time apart. Tests within one
        // process get the same path, which is why the folder is emptied before use.
        dir_ = fs::temp_directory_path() / ("atlas_frame_maker_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        copyExport("assets/images/char");
        fs::create_directories(dir_ / "mods");
        // The exports are looked up by relative paths such as "mods/images", and scan() roots its
        // libraries at ".", so the move into the folder has to come before either is used.
        fs::current_path(dir_);
        assets::Assets::setFileRoots({"assets", "mods"});
        // The hook is static and captures this fixture, so TearDown has to clear it before the
        // fixture is gone.
        AtlasFrameMaker::debugText = [this](const std::string& text, uint32_t color) {
            shown_.push_back(text);
            colors_.push_back(color);
        };
    }
    void TearDown() override {
        AtlasFrameMaker::debugText = nullptr;
        game::Paths::reset();
        assets::Assets::reset();
        // Sheets are cached under relative paths that repeat from test to test. A graphic left
        // over from one test would be found by the next, though the file behind it had changed.
        px::BitmapFrontEnd::instance().reset();
        // The working directory moves out first, because some platforms refuse to delete the
        // folder a process is standing in.
        fs::current_path(oldDir_);
        assets::Assets::setFileRoots({"assets", "mods"});
        fs::remove_all(dir_);
    }
    // Replaces the three files of an export and leaves whatever else is in the folder, so a
    // spritemap1.json written earlier survives the copy.
    void copyExport(const std::string& to) {
        fs::create_directories(dir_ / to);
        for (auto* f : {"Animation.json", "spritemap.json", "spritemap.png"})
            fs::copy_file(kCharacter + "/" + f, dir_ / to / f, fs::copy_options::overwrite_existing);
    }
    // The asset libraries as the game registers them at start: the base assets, and the "shared"
    // level library when the tree has one. Call again after writing files into them.
    void scan() {
        // "shared" is left out of the default library, so an export there can be found only
        // through the level library.
        assets::Assets::registerLibrary("default", assets::AssetLibrary::fromManifestText(
                                                       R"({"name": "default", "rootPath": "assets",
                               "scan": {"prefix": "assets/", "exclude": ["shared"]}})",
                                                       "."));
        if (fs::exists("assets/shared"))
            assets::Assets::registerLibrary(
                "shared",
                assets::AssetLibrary::fromManifestText(
                    R"({"name": "shared", "rootPath": "assets/shared", "scan": {"prefix": "assets/shared/"}})", "."));
    }
    void write(const std::string& file, const std::string& text) {
        fs::create_directories((dir_ / file).parent_path());
        rt::Files::writeText((dir_ / file).string(), text);
    }

    fs::path oldDir_, dir_;
    // Grows in step with colors_, one entry for each message. Nothing empties them during a test,
    // so a test that counts messages clears them before the call it checks.
    std::vector<std::string> shown_;
    std::vector<uint32_t> colors_;
};

TEST_F(AtlasFrameMakerFiles, ConstructFindsTheExportAndSharesTheSheet) {
    scan();
    auto frames = AtlasFrameMaker::construct("char");
    ASSERT_NE(frames, nullptr);
    // Three frames of "idle" and two of "sing".
    EXPECT_EQ(frames->get_numFrames(), 5);
    auto sheet = px::BitmapFrontEnd::instance().get(std::string("assets/images/char/spritemap.png"));
    ASSERT_NE(sheet, nullptr);
    // The collection points at the cached sheet graphic itself, so a second construct() with other
    // labels gets the same object and not a second copy.
    EXPECT_EQ(frames->parent.get(), sheet.get());
    EXPECT_EQ(AtlasFrameMaker::construct("char", std::vector<std::string>{"sing"})->parent.get(), sheet.get());
    // The current mod folder comes first.
    copyExport("mods/mine/images/char");
    // This copy's timeline has no labels, so it bakes to 0 frames where the one under assets gives
    // 5. The count therefore shows which folder was read.
    write("mods/mine/images/char/Animation.json", animation(plainTimeline("Main", 1)));
    game::Paths::currentModDirectory = "mine";
    EXPECT_EQ(AtlasFrameMaker::construct("char")->get_numFrames(), 0);
    // An export without labels is not an error: the result is an empty collection, not null, and
    // no message is shown.
    EXPECT_TRUE(shown_.empty());
}

TEST_F(AtlasFrameMakerFiles, SeveralSheetsMissingFilesAndBrokenExportsGiveNoFrames) {
    game::Paths::currentModDirectory = "mine";
    copyExport("assets/images/split");
    // The mere presence of spritemap1.json marks an export as split: the file is an empty object,
    // and a complete single-sheet export lies beside it.
    write("assets/images/split/spritemap1.json", "{}");
    copyExport("assets/images/modsplit");
    // The marker counts even when it lies in another folder than the export: here in mods/images,
    // and below in the current mod's folder, with the export itself under assets.
    write("mods/images/modsplit/spritemap1.json", "{}");
    copyExport("assets/images/minesplit");
    write("mods/mine/images/minesplit/spritemap1.json", "{}");
    copyExport("assets/images/broken");
    // JSON cut off in the middle. The parse error has to end as a message and a null result, not
    // as an exception out of construct().
    write("assets/images/broken/Animation.json", "{\"ANIMATION\": ");
    copyExport("assets/images/nosheet");
    fs::remove(dir_ / "assets/images/nosheet/spritemap.png");
    scan();
    struct Case {
        const char* key;
        // A part of the expected message, matched anywhere in the text shown.
        std::string message;
    } cases[] = {
        {"split", AtlasFrameMaker::SEVERAL_SHEETS},
        {"modsplit", AtlasFrameMaker::SEVERAL_SHEETS},
        {"minesplit", AtlasFrameMaker::SEVERAL_SHEETS},
        {"nothing", "Texture atlas \"nothing\" not loaded: images/nothing/Animation.json not found"},
        {"../assets/images/char", "not found"},
        {"nosheet", "images/nosheet/spritemap.png not found"},
        {"broken", "Texture atlas \"broken\" not loaded:"},
    };
    for (auto& c : cases) {
        shown_.clear();
        colors_.clear();
        rt::TraceCapture trace;
        EXPECT_EQ(AtlasFrameMaker::construct(c.key), nullptr) << c.key;
        // Each failure is told exactly once on the screen, in red, and once in the trace with the
        // same text.
        ASSERT_EQ(shown_.size(), 1u) << c.key;
        EXPECT_NE(shown_[0].find(c.message), std::string::npos) << shown_[0];
        EXPECT_EQ(colors_[0], 0xFFFF0000u);
        ASSERT_EQ(trace.lines().size(), 1u) << c.key;
        EXPECT_NE(trace.lines()[0].find(shown_[0]), std::string::npos) << trace.lines()[0];
    }
}

// An export is found wherever the game finds any other asset: a global mod's folder (the character
// loader sees it there) and the level's libraries, each read whole: texts and sheet from the same place.
TEST_F(AtlasFrameMakerFiles, GlobalModsAndLevelLibrariesHoldExportsToo) {
    copyExport("mods/globalOne/images/inglobal");
    copyExport("assets/shared/images/inlevel");
    // Written before the copy, which leaves it in place, so this folder holds both the split
    // marker and a whole export.
    write("assets/shared/images/levelsplit/spritemap1.json", "{}");
    copyExport("assets/shared/images/levelsplit");
    scan();
    game::Paths::globalMods = rt::newArray({rt::Value("globalOne")});

    auto global = AtlasFrameMaker::construct("inglobal");
    ASSERT_NE(global, nullptr);
    EXPECT_EQ(global->get_numFrames(), 5);
    // The cache key is the sheet's path, so this shows that the sheet came from the global mod's
    // folder.
    EXPECT_EQ(px::BitmapFrontEnd::instance().get(std::string("mods/globalOne/images/inglobal/spritemap.png")).get(),
              global->parent.get());

    EXPECT_EQ(AtlasFrameMaker::construct("inlevel"), nullptr);  // no level chosen: not looked for
    game::Paths::setCurrentLevel("shared");
    auto level = AtlasFrameMaker::construct("inlevel");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->get_numFrames(), 5);
    // Drops the message left by the failed lookup of "inlevel", so the count below covers only the
    // split export.
    shown_.clear();
    EXPECT_EQ(AtlasFrameMaker::construct("levelsplit"), nullptr);
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0], AtlasFrameMaker::SEVERAL_SHEETS);
}

TEST(AtlasFrameMaker, BakesThatWouldExhaustMemoryAreRefused) {
    // One 8x8 sprite drawn 5000 times larger, on 100 frames: far beyond any sheet a character needs.
    std::string text = animation(
        symbol("Main",
               {layer("L", {key(0, 100, {inst("Big", R"(, "Matrix3D": {"m00": 5000, "m11": 5000})")}, "huge")})}),
        {plainTimeline("Big", 1)});
    // bake() called directly reports by throwing; it is construct() that turns a failure into a
    // shown message. At this scale one frame is 8 * 5000 = 40000 pixels on a side.
    EXPECT_NE(errorOf([&] { bakeText(text); }).find("pixels"), std::string::npos);
}

// Exports too large to bake are refused from the sizes they declare, before the sheet is decoded
// and before a frame is drawn (frames of 8000 x 8000 took 16 s and 1 GB to be refused).
TEST_F(AtlasFrameMakerFiles, ExportsTooLargeAreRefusedFromTheirDeclaredSizes) {
    auto region = [](const std::string& name, int x, int w, int h) {
        return R"({"SPRITE": {"name": ")" + name + R"(", "x": )" + std::to_string(x) + R"(, "y": 0, "w": )" +
               std::to_string(w) + R"(, "h": )" + std::to_string(h) + "}}";
    };
    auto spritemap = [](const std::vector<std::string>& regions, const std::string& meta = "") {
        return R"({"ATLAS": {"SPRITES": [)" + joined(regions) + "]}" + (meta.empty() ? "" : ", \"meta\": " + meta) +
               "}";
    };
    // Five frames of 64 million pixels each, 320 million in all. The case with twenty frames comes
    // to the same total: 8 * 500 = 4000 on a side, 16 million pixels a frame.
    const std::string bigFrames = animation(symbol("Main", {layer("L", {key(0, 5, {sprite("huge")}, "idle")})}));
    struct Case {
        const char* name;
        std::string animation, spritemap;
        // A part of the message that tells which check refused the export, so a case cannot pass
        // by being refused for another reason.
        const char* reason;
    } cases[] = {
        {"five frames of 8000 x 8000", bigFrames, spritemap({region("huge", 0, 8000, 8000)}), "pixels"},
        {"a frame wider than a bitmap",
         animation(symbol("Main", {layer("L", {key(0, 1, {sprite("red", 16380)}, "a")})})), kSpritemap,
         "larger than a bitmap"},
        {"twenty frames of a symbol scaled 500 times",
         animation(symbol("Main", {layer("L", {key(0, 20, {inst("Big", R"(, "Matrix3D": {"m00": 500, "m11": 500})")},
                                                   "huge")})}),
                   {plainTimeline("Big", 3)}),
         kSpritemap, "pixels"},
        {"a nested symbol moved far off",
         animation(symbol("Main", {layer("L", {key(0, 1, {inst("Far")}, "a")})}),
                   {symbol("Far", {layer("L", {key(0, 1, {sprite("red", 1e9)})})})}),
         kSpritemap, "larger than a bitmap"},
        {"a sheet declared larger than a bitmap", animation(plainTimeline("Main", 1)),
         spritemap({region("red", 0, 8, 8)}, R"({"size": {"w": 20000, "h": 20000}})"), "meta.size"},
        {"regions covering more than a sheet", animation(plainTimeline("Main", 1)),
         spritemap({region("red", 0, 8, 8), region("a", 0, 8000, 8000), region("b", 0, 8000, 8000),
                    region("c", 0, 8000, 8000)}),
         "cover more than a sheet"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the two texts change from case to case. The sheet on disk stays the character's
        // own, so what is refused is the declared numbers and not the image.
        copyExport("assets/images/big");
        write("assets/images/big/Animation.json", c.animation);
        write("assets/images/big/spritemap.json", c.spritemap);
        scan();
        shown_.clear();
        EXPECT_EQ(AtlasFrameMaker::construct("big"), nullptr);
        ASSERT_EQ(shown_.size(), 1u);
        EXPECT_NE(shown_[0].find(c.reason), std::string::npos) << shown_[0];
        // Refused before the sheet was read: no graphic was made for it.
        EXPECT_EQ(px::BitmapFrontEnd::instance().get(std::string("assets/images/big/spritemap.png")), nullptr);
    }
    // A run listed many times is baked as often, and counted so.
    copyExport("assets/images/big");
    write("assets/images/big/Animation.json",
          animation(symbol("Main", {layer("L", {key(0, 1, {sprite("huge")}, "idle")})})));
    write("assets/images/big/spritemap.json", spritemap({region("huge", 0, 4000, 4000)}));
    scan();
    shown_.clear();
    // One frame of 4000 x 4000 is 16 million pixels, and twenty listings make 320 million. The
    // repeats would add no frames to the collection, but the work of drawing them is what counts
    // here.
    EXPECT_EQ(AtlasFrameMaker::construct("big", std::vector<std::string>(20, "idle")), nullptr);
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_NE(shown_[0].find("pixels"), std::string::npos) << shown_[0];
}

// The declared figure is never below what the bake draws (else a bake could still run out of
// its budget after drawing), and not far above it for exports as characters ship them.
TEST(AtlasFrameMaker, TheDeclaredBakeSizeCoversWhatTheBakeDraws) {
    // Sums the frames the collection kept, so a run that was listed twice is counted once. The sum
    // is 64-bit because pixel totals can outgrow 32 bits.
    auto drawn = [](const px::PxFramesCollection& c) {
        int64_t pixels = 0;
        for (auto& f : c.frames) pixels += int64_t(f->frame->width) * int64_t(f->frame->height);
        return pixels;
    };
    // Runs the check alone, without a sheet. A null label list stands for all labels, as nullopt
    // does for bake().
    auto declared = [](const std::string& animationText, const std::string& spritemapText,
                       const std::vector<std::string>* labels) {
        return game::AtlasExportCheck::checkBake(rt::Json::parse(animationText), rt::Json::parse(spritemapText), labels,
                                                 AtlasFrameMaker::kMaxBakedPixels);
    };
    std::string characterAnimation = rt::Files::readText(kCharacter + "/Animation.json");
    std::string characterSpritemap = rt::Files::readText(kCharacter + "/spritemap.json");
    // The text goes straight to the JSON parser here, past the step in bake() that drops byte
    // order marks, so a leading one is removed by hand.
    for (auto& bom : {std::string("\xEF\xBB\xBF")})
        if (characterSpritemap.rfind(bom, 0) == 0) characterSpritemap.erase(0, bom.size());
    int64_t character = declared(characterAnimation, characterSpritemap, nullptr);
    int64_t baked = drawn(*bakeCharacter());
    EXPECT_GE(character, baked);
    // The character draws 240 + 216 + 240 + 600 + 520 = 1816 pixels, so its declared figure has to
    // lie between 1816 and 3632. A looser estimate would refuse exports that fit.
    EXPECT_LE(character, 2 * baked);

    // Moved, turned and scaled placements, a nested timeline, labels sharing frames.
    std::string text = animation(
        symbol("Main",
               {layer("A", {key(0, 2, {sprite("green", 3, 2), sprite("blue", 1, 1)}, "one"), key(2, 2, {}, "two")}),
                layer("B", {key(0, 4, {inst("Walk", R"(, "Matrix3D": {"m00": 2, "m11": 3, "m30": 4, "m31": 1})")})})}),
        {symbol("Walk", {layer("L", {key(0, 1, {sprite("red")}), key(1, 1, {sprite("red", 2, 0)})})})});
    for (const std::vector<std::string>& labels :
         {std::vector<std::string>{"one", "two"}, std::vector<std::string>{"two", "two", "one"}}) {
        // In the second list "two" is declared twice but its frames are kept once, so the declared
        // figure may exceed the drawn one; it must not fall below it.
        EXPECT_GE(declared(text, kSpritemap, &labels), drawn(*bakeText(text, labels)));
    }
}

TEST(AtlasFrameMaker, ByteOrderMarksAnywhereInTheSpriteMapAreDropped) {
    const std::string bom = "\xEF\xBB\xBF";
    std::string spritemap =
        bom + R"({"ATLAS": {"SPRITES": [{"SPRITE": {"name": "re)" + bom + R"(d", "x": 0, "y": 0, "w": 8, "h": 8}}]}})";
    auto frames = AtlasFrameMaker::bake(animation(symbol("Main", {layer("L", {key(0, 1, {sprite("red")}, "a")})})),
                                        spritemap, px::PxGraphic::fromBitmapData(sheet()), std::nullopt, false);
    // The sprite map's name has a mark between "re" and "d", while the timeline asks for "red".
    // The two match only once the inner mark is dropped, and the width of 8 shows that the region
    // was found.
    EXPECT_EQ(frames->getByName("a0")->frame->width, 8);
}
