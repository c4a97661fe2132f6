// Asset libraries from manifests: lookups by id and type, library prefixes, caches, the embedded
// "videos" library and the guard that keeps ids and file names inside the game's folders.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include <unistd.h>

#include "../media/OggFixture.h"
#include "platform/assets/Assets.h"
#include "platform/assets/EmbeddedResources.h"
#include "platform/text/FontFace.h"
#include "runtime/Exception.h"
#include "runtime/ModMemory.h"
#include "runtime/ScriptMemory.h"

using namespace assets;
namespace fs = std::filesystem;

namespace {

void write(const fs::path& p, const std::string& s) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << s;
}

void writeBytes(const fs::path& p, const std::vector<uint8_t>& b) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), long(b.size()));
}

// A game folder with three manifests: default (explicit list), shared (scanned) and songs.
struct GameFolder : testing::Test {
    // One folder per process: ctest runs the cases of this fixture side by side.
    fs::path root = fs::path(testing::TempDir()) / ("assets_game_" + std::to_string(::getpid()));
    void SetUp() override {
        fs::remove_all(root);
        Assets::reset();
        write(root / "assets/data/intro.txt", "hello");
        write(root / "assets/data/notes.json", "{}");
        write(root / "assets/images/bad.png", "not a png");
        gfx::BitmapData img(3, 2, true, 0xFF00FF00);
        writeBytes(root / "assets/images/ok.png", img.encodePNG());
        writeBytes(root / "assets/sounds/beep.ogg", media_test::makeOgg(0.2, 8000, 1));
        std::ifstream font("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", std::ios::binary);
        writeBytes(root / "assets/fonts/vcr.ttf", {std::istreambuf_iterator<char>(font), {}});
        write(root / "assets/shared/images/b.png", "x");
        write(root / "assets/shared/images/a.png", "x");
        write(root / "assets/shared/music/tea.ogg", "x");
        write(root / "assets/shared/secret/skip.txt", "x");
        write(root / "manifest/default.json", R"({"name": "default", "rootPath": "assets", "assets": [
            {"id": "assets/data/intro.txt", "path": "data/intro.txt", "type": "TEXT"},
            {"id": "assets/data/notes.json", "path": "data/notes.json"},
            {"id": "assets/images/ok.png", "path": "images/ok.png", "type": "IMAGE"},
            {"id": "assets/images/bad.png", "path": "images/bad.png", "type": "IMAGE"},
            {"id": "assets/sounds/beep.ogg", "path": "sounds/beep.ogg", "type": "SOUND"},
            {"id": "assets/fonts/vcr.ttf", "path": "fonts/vcr.ttf", "type": "FONT"}]})");
        write(root / "manifest/shared.json", R"({"name": "shared", "rootPath": "assets/shared",
            "scan": {"prefix": "assets/shared/", "exclude": ["secret"]}})");
        write(root / "manifest/songs.json", R"({"name": "songs", "rootPath": "assets/songs", "assets": []})");
        EXPECT_TRUE(Assets::init(root.string()).empty());
    }
    void TearDown() override {
        Assets::reset();
        // A font loaded here stays registered under the game's font names ("vcr.ttf").
        text::FontRegistry::reset();
        fs::remove_all(root);
    }
};

TEST_F(GameFolder, LibrariesAreRegisteredInStartUpOrder) {
    EXPECT_EQ(Assets::libraryNames(), (std::vector<std::string>{"videos", "songs", "shared", "default"}));
    EXPECT_TRUE(Assets::getLibrary("videos")->isEmbedded());
    EXPECT_TRUE(Assets::getLibrary("videos")->list().empty());
    EXPECT_TRUE(EmbeddedResources::exists("manifest/videos.json"));
}

TEST_F(GameFolder, ExistsByIdAndType) {
    struct Case {
        const char* id;
        std::optional<AssetType> type;
        bool exists;
    } cases[] = {
        {"assets/data/intro.txt", std::nullopt, true},
        {"assets/data/intro.txt", AssetType::TEXT, true},
        {"assets/data/intro.txt", AssetType::BINARY, true},
        {"assets/data/intro.txt", AssetType::IMAGE, false},
        {"assets/data/notes.json", AssetType::TEXT, true},   // type taken from the extension
        {"assets/sounds/beep.ogg", AssetType::MUSIC, true},  // sound and music match each other
        {"default:assets/data/intro.txt", AssetType::TEXT, true},
        {"shared:assets/shared/images/a.png", AssetType::IMAGE, true},
        {"shared:assets/shared/music/tea.ogg", AssetType::SOUND, true},
        {"shared:assets/shared/secret/skip.txt", std::nullopt, false},  // excluded from the scan
        {"assets/shared/images/a.png", std::nullopt, false},            // lives in "shared", not "default"
        {"nolib:assets/data/intro.txt", std::nullopt, false},
        {"assets/data/missing.txt", std::nullopt, false},
        {"../x", std::nullopt, false},
        {"assets/../manifest/default.json", std::nullopt, false},
        {"shared:../default.json", std::nullopt, false},
        {"/etc/passwd", std::nullopt, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Assets::exists(c.id, c.type), c.exists) << c.id;
    }
}

TEST_F(GameFolder, ListKeepsAStableOrder) {
    EXPECT_EQ(Assets::list(AssetType::IMAGE),
              (std::vector<std::string>{"shared:assets/shared/images/a.png", "shared:assets/shared/images/b.png",
                                        "assets/images/ok.png", "assets/images/bad.png"}));
    EXPECT_EQ(Assets::list(AssetType::MUSIC), (std::vector<std::string>{"shared:assets/shared/music/tea.ogg"}));
    EXPECT_EQ(Assets::list().size(), 9u);
}

TEST_F(GameFolder, GettersAndTheirMisses) {
    EXPECT_EQ(Assets::getText("assets/data/intro.txt"), "hello");
    EXPECT_EQ(Assets::getPath("shared:assets/shared/images/a.png"), (root / "assets/shared/images/a.png").string());
    for (const char* id : {"assets/data/none.txt", "../x", "videos:anything"}) {
        try {
            Assets::getText(id);
            ADD_FAILURE() << id;
        } catch (const rt::Exception& e) {
            EXPECT_NE(std::string(e.what()).find(id), std::string::npos);
        }
    }
    EXPECT_EQ(Assets::getBytes("assets/data/intro.txt")->size(), 5u);
    EXPECT_EQ(Assets::getBytes("../x"), nullptr);

    auto bmp = Assets::getBitmapData("assets/images/ok.png");
    ASSERT_TRUE(bmp);
    EXPECT_EQ(bmp->getPixel32(2, 1), 0xFF00FF00u);
    EXPECT_FALSE(Assets::getBitmapData("assets/images/bad.png"));  // not an image
    EXPECT_FALSE(Assets::getBitmapData("assets/data/intro.txt"));  // not of type IMAGE

    auto snd = Assets::getSound("assets/sounds/beep.ogg");
    ASSERT_TRUE(snd);
    EXPECT_EQ(snd->get_length(), 200);
    EXPECT_FALSE(Assets::getSound("assets/sounds/none.ogg"));
    EXPECT_FALSE(Assets::getSound("shared:assets/shared/music/tea.ogg"));  // not Ogg data

    auto font = Assets::getFont("assets/fonts/vcr.ttf");
    ASSERT_TRUE(font);
    EXPECT_EQ(font->fontName, "DejaVu Sans Mono");
    EXPECT_FALSE(Assets::getFont("assets/data/intro.txt"));
}

// The watcher hears each load, found or missing (a cache hit too), the stand-ins the game tells
// it about, and nothing once removed or after a reset; exists stays a silent probe.
TEST_F(GameFolder, TheWatcherHearsEveryLoadAndEveryStandIn) {
    std::vector<std::pair<std::string, Assets::Lookup>> heard;
    Assets::setWatcher([&](const std::string& name, Assets::Lookup outcome) { heard.emplace_back(name, outcome); });
    using L = Assets::Lookup;
    EXPECT_TRUE(Assets::exists("assets/data/none.txt") == false);
    EXPECT_TRUE(heard.empty());
    Assets::getText("assets/data/intro.txt");
    EXPECT_THROW(Assets::getText("assets/data/none.txt"), rt::Exception);
    Assets::getBitmapData("assets/images/ok.png");
    Assets::getBitmapData("assets/images/ok.png");   // from the cache
    Assets::getBitmapData("assets/images/bad.png");  // there, but not an image
    Assets::getSound("assets/sounds/none.ogg");
    Assets::getFont("assets/fonts/vcr.ttf");
    // Loose files, named relative to the working folder as the game names them.
    const fs::path cwd = fs::current_path();
    fs::current_path(root);
    Assets::setFileRoots({"assets"});
    Assets::readFileText("assets/data/intro.txt", 1024);
    EXPECT_THROW(Assets::readFileText("assets/data/gone.txt", 1024), std::exception);
    EXPECT_THROW(Assets::readFileText("../x", 1024), rt::Exception);  // refused: heard as missing
    fs::current_path(cwd);
    Assets::note("characters/nobody.json", L::Fallback);
    const std::vector<std::pair<std::string, L>> expected = {
        {"assets/data/intro.txt", L::Found},     {"assets/data/none.txt", L::Missing},
        {"assets/images/ok.png", L::Found},      {"assets/images/ok.png", L::Found},
        {"assets/images/bad.png", L::Missing},   {"assets/sounds/none.ogg", L::Missing},
        {"assets/fonts/vcr.ttf", L::Found},      {"assets/data/intro.txt", L::Found},
        {"assets/data/gone.txt", L::Missing},    {"../x", L::Missing},
        {"characters/nobody.json", L::Fallback},
    };
    EXPECT_EQ(heard, expected);

    heard.clear();
    Assets::setWatcher(nullptr);
    Assets::getText("assets/data/intro.txt");
    Assets::note("x", L::Missing);
    Assets::setWatcher([&](const std::string& name, Assets::Lookup outcome) { heard.emplace_back(name, outcome); });
    Assets::reset();
    Assets::note("y", L::Missing);
    EXPECT_TRUE(heard.empty());
}

TEST_F(GameFolder, CachesHoldUntilRemoved) {
    auto a = Assets::getBitmapData("assets/images/ok.png");
    EXPECT_EQ(Assets::getBitmapData("assets/images/ok.png"), a);
    EXPECT_NE(Assets::getBitmapData("assets/images/ok.png", false), a);
    EXPECT_TRUE(Assets::hasCachedBitmapData("assets/images/ok.png"));
    Assets::removeBitmapData("assets/images/ok.png");
    EXPECT_NE(Assets::getBitmapData("assets/images/ok.png"), a);

    auto s = Assets::getSound("assets/sounds/beep.ogg");
    EXPECT_EQ(Assets::getSound("assets/sounds/beep.ogg"), s);
    Assets::clearCache("assets/sounds/");
    EXPECT_FALSE(Assets::hasCachedSound("assets/sounds/beep.ogg"));
    EXPECT_TRUE(Assets::hasCachedBitmapData("assets/images/ok.png"));
    Assets::cacheEnabled = false;
    EXPECT_NE(Assets::getSound("assets/sounds/beep.ogg"), Assets::getSound("assets/sounds/beep.ogg"));
}

TEST(AssetManifest, BrokenManifestsGiveClearErrors) {
    struct Case {
        const char* json;
        const char* message;
    } cases[] = {
        {"{", "not a JSON object"},
        {"[]", "not a JSON object"},
        {R"({"assets": 3})", "not a list"},
        {R"({"assets": [{"path": "a.txt"}]})", "no id"},
        {R"({"assets": [{"id": "a", "path": "../../etc/passwd"}]})", "path not allowed"},
        {R"({"assets": [{"id": "a", "path": "/etc/passwd"}]})", "path not allowed"},
        {R"({"rootPath": "../up", "assets": []})", "path not allowed"},
        {R"({"assets": [{"id": "a", "path": "a.txt", "type": "VIDEO"}]})", "unknown type"},
    };
    for (const auto& c : cases) {
        try {
            AssetLibrary::fromManifestText(c.json, ".");
            ADD_FAILURE() << c.json;
        } catch (const rt::Exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(AssetLibrary::fromManifestFile("/nonexistent/manifest.json", "."), rt::Exception);
}

TEST(AssetFiles, LooseFilesStayInsideTheRoots) {
    fs::path base = fs::path(testing::TempDir()) / "assets_roots";
    fs::remove_all(base);
    write(base / "assets/data/a.txt", "in assets");
    write(base / "mods/modA/data/b.txt", "in mods");
    write(base / "secret.txt", "outside");
    fs::create_directories(base / "mods/link");
    fs::create_symlink(base / "secret.txt", base / "mods/link/out.txt");
    // Names are relative to the working folder, like the game's "assets/..." paths.
    auto cwd = fs::current_path();
    fs::current_path(base);
    Assets::setFileRoots({"assets", "mods"});
    struct Case {
        std::string name;
        bool allowed;
    } cases[] = {
        {"assets/data/a.txt", true},
        {"mods/modA/data/b.txt", true},
        {"./assets/data/a.txt", true},
        {"secret.txt", false},
        {"../x", false},
        {"assets/../secret.txt", false},
        {"mods/link/out.txt", false},                    // a link that leads out
        {(base / "assets/data/a.txt").string(), false},  // absolute names are refused outright
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Assets::safeFilePath(c.name).has_value(), c.allowed) << c.name;
    }
    EXPECT_EQ(Assets::readFileText("assets/data/a.txt", 1024), "in assets");
    EXPECT_TRUE(Assets::fileExists("mods/modA/data/b.txt"));
    EXPECT_FALSE(Assets::fileExists("secret.txt"));
    EXPECT_FALSE(Assets::fileExists("assets/../secret.txt"));
    EXPECT_THROW(Assets::readFileText("../x", 1024), rt::Exception);
    EXPECT_THROW(Assets::soundFromFile("assets/../secret.txt"), rt::Exception);
    fs::current_path(cwd);
    Assets::reset();
    fs::remove_all(base);
}

// The front of a PNG file: its signature and a header naming the size, nothing after.
std::vector<uint8_t> pngHeaderOnly(uint32_t w, uint32_t h) {
    std::vector<uint8_t> b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (uint32_t v : {w, h})
        for (int s = 24; s >= 0; s -= 8) b.push_back(uint8_t(v >> s));
    for (uint8_t v : {8, 6, 0, 0, 0, 0, 0, 0, 0}) b.push_back(v);
    return b;
}

// Images are checked by their header before they are read whole, from a library and from a loose
// file alike: one the header refuses (too large for a bitmap, or past the account of mods' data for
// a mod's image) never reaches the decoder, and a loose one is refused for what it is.
// What a script keeps is charged to it whichever file it came from: expression code (an
// rt::MemoryBudget is current) loading the game's own song, a sound of it or a library's sound pays
// for each copy and is refused once the account is full, naming the file. The game's own loads of
// the same files are charged nothing and load however full the account is; a mod's file is
// charged whoever loads it.
TEST_F(GameFolder, AScriptPaysForTheGameOwnSoundsItKeeps) {
    writeBytes(root / "assets/songs/zororev/Inst.ogg", media_test::makeOgg(30, 8000, 1));
    writeBytes(root / "mods/sounds/hit.ogg", media_test::makeOgg(0.2, 8000, 1));
    struct Back {
        fs::path cwd = fs::current_path();
        ~Back() { fs::current_path(cwd); }
    } back;
    fs::current_path(root);
    Assets::setFileRoots({"assets", "mods"});
    const rt::Ref<rt::MemoryBudget> budget = rt::make<rt::MemoryBudget>();
    const struct Route {
        const char* name;
        std::function<rt::Ref<media::Sound>()> load;
        bool gameCharged;  // the game's own load is charged too
    } routes[] = {
        {"assets/songs/zororev/Inst.ogg",
         [] { return Assets::soundFromFile("assets/songs/zororev/Inst.ogg", media::SoundLoad::Stream); }, false},
        {"assets/sounds/beep.ogg", [] { return Assets::soundFromFile("assets/sounds/beep.ogg"); }, false},
        {"assets/sounds/beep.ogg", [] { return Assets::getSound("assets/sounds/beep.ogg", false); }, false},
        {"assets/sounds/beep.ogg", [] { return Assets::getMusic("assets/sounds/beep.ogg", false); }, false},
        {"mods/sounds/hit.ogg", [] { return Assets::soundFromFile("mods/sounds/hit.ogg"); }, true},
    };
    for (const Route& route : routes) {
        SCOPED_TRACE(route.name);
        int64_t held = 0;
        {
            SCOPED_TRACE("a script");
            rt::MemoryBudget::Scope script(budget.get());
            const int64_t before = rt::ModMemory::used();
            rt::Ref<media::Sound> s = route.load();
            ASSERT_TRUE(s);
            held = s->modCharge();
            EXPECT_GT(held, 0);
            EXPECT_EQ(rt::ModMemory::used() - before, held);
        }
        {
            SCOPED_TRACE("a script with the account full");
            rt::MemoryBudget::Scope script(budget.get());
            rt::ModMemory::LimitScope full(rt::ModMemory::used());
            try {
                route.load();
                ADD_FAILURE() << "loaded";
            } catch (const rt::ModMemory::Refused& e) {
                EXPECT_NE(std::string(e.what()).find(std::string("Sound \"") + route.name + "\" refused"),
                          std::string::npos)
                    << e.what();
            }
        }
        if (!route.gameCharged) {
            SCOPED_TRACE("the game with the account full");
            rt::ModMemory::LimitScope full(rt::ModMemory::used());
            rt::Ref<media::Sound> s = route.load();
            ASSERT_TRUE(s);
            EXPECT_EQ(s->modCharge(), 0);
        } else {
            rt::Ref<media::Sound> s = route.load();
            ASSERT_TRUE(s);
            EXPECT_EQ(s->modCharge(), held);
        }
    }
    // Copies kept in a list, as `for (i in 0...12000) l.push(...)` keeps them: the account holds
    // every one, and the one past its bound is refused.
    {
        rt::MemoryBudget::Scope script(budget.get());
        const int64_t one = [] {
            return Assets::soundFromFile("assets/songs/zororev/Inst.ogg", media::SoundLoad::Stream)->modCharge();
        }();
        ASSERT_GT(one, 0);
        const int64_t base = rt::ModMemory::used();
        rt::ModMemory::LimitScope bound(base + 10 * one);
        std::vector<rt::Ref<media::Sound>> kept;
        bool refused = false;
        for (int i = 0; i < 100 && !refused; ++i) {
            try {
                kept.push_back(Assets::soundFromFile("assets/songs/zororev/Inst.ogg", media::SoundLoad::Stream));
            } catch (const rt::ModMemory::Refused&) {
                refused = true;
            }
        }
        EXPECT_TRUE(refused);
        EXPECT_EQ(kept.size(), 10u);
        EXPECT_EQ(rt::ModMemory::used() - base, 10 * one);
        kept.clear();
        EXPECT_EQ(rt::ModMemory::used(), base);
    }
    // A look-up in the game's cache shares the game's copy, costing nothing more; a copy made for a
    // script stays out of it.
    {
        rt::MemoryBudget::Scope script(budget.get());
        rt::Ref<media::Sound> mine = Assets::getSound("assets/sounds/beep.ogg");
        ASSERT_TRUE(mine);
        EXPECT_GT(mine->modCharge(), 0);
        EXPECT_FALSE(Assets::hasCachedSound("assets/sounds/beep.ogg"));
    }
    rt::Ref<media::Sound> own = Assets::getSound("assets/sounds/beep.ogg");
    ASSERT_TRUE(own);
    EXPECT_EQ(own->modCharge(), 0);
    {
        rt::MemoryBudget::Scope script(budget.get());
        rt::ModMemory::LimitScope full(rt::ModMemory::used());
        EXPECT_EQ(Assets::getSound("assets/sounds/beep.ogg"), own);
    }
}

TEST_F(GameFolder, ImagesAreCheckedByTheirHeaderBeforeTheyAreReadWhole) {
    writeBytes(root / "assets/shared/images/huge.png", pngHeaderOnly(20000, 20000));
    writeBytes(root / "assets/images/huge.png", pngHeaderOnly(20000, 20000));
    writeBytes(root / "mods/images/m.png", pngHeaderOnly(100, 100));
    ASSERT_TRUE(Assets::init(root.string()).empty());
    int decoded = 0;
    gfx::BitmapData::decoder = [&](const uint8_t* data, size_t size, bool transparent) {
        ++decoded;
        return gfx::BitmapData::decode(data, size, transparent);
    };
    const fs::path cwd = fs::current_path();
    fs::current_path(root);
    Assets::setFileRoots({"assets", "mods"});
    rt::ModMemory::LimitScope limit(rt::ModMemory::used() + 100);
    auto loose = [](const std::string& name) {
        try {
            Assets::bitmapFromFile(name);
            return std::string("loaded");
        } catch (const rt::Exception& e) {
            return std::string(e.what());
        }
    };
    const struct Case {
        const char* name;
        std::function<std::string()> load;
        std::string seen;  // the start of what it gave
        int decodes;
    } cases[] = {
        {"a library's image",
         [] { return std::string(Assets::getBitmapData("assets/shared/images/huge.png") ? "an image" : "none"); },
         "none", 0},
        {"a loose image", [&] { return loose("assets/images/huge.png"); },
         "Cannot decode image: size 20000x20000 is too large (assets/images/huge.png)", 0},
        {"a mod's image past the account", [&] { return loose("mods/images/m.png"); },
         "Image mods/images/m.png (100 x 100) refused", 0},
        {"an ordinary library image",
         [] { return std::string(Assets::getBitmapData("assets/images/ok.png", false) ? "an image" : "none"); },
         "an image", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        decoded = 0;
        const std::string seen = c.load();
        EXPECT_EQ(seen.substr(0, c.seen.size()), c.seen) << seen;
        EXPECT_EQ(decoded, c.decodes);
    }
    gfx::BitmapData::decoder = nullptr;
    fs::current_path(cwd);
}

}  // namespace
