// Every sheet the art tools write, read back from assets/ and mods/ as the game cuts it into frames:
// sprite atlases, packer lists, the timeline export's sprite map, the health icons (two square
// faces side by side) and the grids the game cuts by size. A drawing that ran past its frame was
// cut at the frame's edge, so no frame has ink in its outermost column or row on a side unless it
// is meant to run to that side (listed below with the reason).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "GameAssets_support.h"
#include "platform/gfx/BitmapData.h"
#include "px/graphics/frames/PxAtlasFrameList.h"
#include "runtime/Containers.h"
#include "runtime/Files.h"
#include "runtime/Json.h"
#include "runtime/Xml.h"

namespace game {
namespace sheetcontent {

namespace fs = std::filesystem;

// Ink: alpha above this (of 255); fainter pixels are the soft fringe of a shape that stops short.
constexpr uint32_t kInkAlpha = 24;

enum Side : unsigned { Left = 1, Top = 2, Right = 4, Bottom = 8, AllSides = 15 };

struct FrameRect {
    std::string name;
    int x = 0, y = 0, width = 0, height = 0;
    unsigned sides = AllSides;  // the sides where the frame's own edge is (a trimmed frame has fewer)
};

struct Sheet {
    std::string image;  // path under the repository root
    std::vector<FrameRect> frames;
};

// A frame meant to run to some of its sides: the sheet (path under the repository root, without
// ".png"), the start of the frame's name ("" for every frame), the sides and why.
struct MeantCut {
    const char* sheet;
    const char* frame;
    unsigned sides;
    const char* why;
};

const MeantCut kMeantCuts[] = {
    {"assets/images/NOTE_assets", "purple hold piece", Top | Bottom, "hold pieces are stacked along the hold"},
    {"assets/images/NOTE_assets", "blue hold piece", Top | Bottom, "hold pieces are stacked along the hold"},
    {"assets/images/NOTE_assets", "green hold piece", Top | Bottom, "hold pieces are stacked along the hold"},
    {"assets/images/NOTE_assets", "red hold piece", Top | Bottom, "hold pieces are stacked along the hold"},
    {"assets/images/NOTE_assets", "purple hold end", Top, "a hold's end meets its last piece"},
    {"assets/images/NOTE_assets", "blue hold end", Top, "a hold's end meets its last piece"},
    {"assets/images/NOTE_assets", "green hold end", Top, "a hold's end meets its last piece"},
    {"assets/images/NOTE_assets", "red hold end", Top, "a hold's end meets its last piece"},
    {"assets/images/HURTNOTE_assets", "purple hold piece", Top | Bottom, "hold pieces are stacked along the hold"},
    {"assets/images/HURTNOTE_assets", "blue hold piece", Top | Bottom, "hold pieces are stacked along the hold"},
    {"assets/images/HURTNOTE_assets", "green hold piece", Top | Bottom, "hold pieces are stacked along the hold"},
    {"assets/images/HURTNOTE_assets", "red hold piece", Top | Bottom, "hold pieces are stacked along the hold"},
    {"assets/images/HURTNOTE_assets", "purple hold end", Top, "a hold's end meets its last piece"},
    {"assets/images/HURTNOTE_assets", "blue hold end", Top, "a hold's end meets its last piece"},
    {"assets/images/HURTNOTE_assets", "green hold end", Top, "a hold's end meets its last piece"},
    {"assets/images/HURTNOTE_assets", "red hold end", Top, "a hold's end meets its last piece"},
    {"assets/images/pixelUI/NOTE_assetsENDS", "hold piece", Top | Bottom, "hold pieces are stacked along the hold"},
    {"assets/images/pixelUI/NOTE_assetsENDS", "hold end", Top, "a hold's end meets its last piece"},
    {"assets/images/pixelUI/HURTNOTE_assetsENDS", "hold piece", Top | Bottom, "hold pieces are stacked along the hold"},
    {"assets/images/pixelUI/HURTNOTE_assetsENDS", "hold end", Top, "a hold's end meets its last piece"},
    {"assets/images/dialogue/bfDialogue", "", Bottom, "a bust: the frame's bottom cuts the shoulders"},
    {"assets/images/dialogue/dadDialogue", "", Bottom, "a bust: the frame's bottom cuts the shoulders"},
    {"assets/images/dialogue/gfDialogue", "", Bottom, "a bust: the frame's bottom cuts the shoulders"},
    {"assets/images/checkboxanim", "checkbox0000", Left,
     "the box's outline ends on the frame's edge, where the look's draw offset puts the box"},
    {"assets/images/halloween_bg", "", AllSides, "the stage's backdrop fills its frame"},
    {"assets/images/weeb/animatedEvilSchool", "", AllSides, "the stage's backdrop fills its frame"},
    {"assets/images/weeb/petals", "", AllSides, "petals scattered over the whole view, some on its edges"},
    {"assets/images/weeb/weebTrees", "", Bottom, "the trunks run into the ground"},
    {"assets/images/tankWatchtower", "", Bottom, "the tower's legs stand on the ground"},
    {"assets/embedded/classes/px_system_GraphicVirtualInput", "", AllSides,
     "the on-screen buttons and stick are drawn to fill their frames"},
    {"assets/embedded/px/images/ui/button", "", AllSides, "a button's face fills its cell"},
    {"assets/embedded/classes/px_addons_transition_GraphicTransTileDiamond", "", AllSides,
     "a transition tile grows until it fills its cell"},
    {"assets/embedded/classes/px_addons_transition_GraphicTransTileSquare", "", AllSides,
     "a transition tile grows until it fills its cell"},
    {"assets/embedded/classes/px_addons_transition_GraphicTransTileCircle", "", AllSides,
     "a transition tile grows until it fills its cell"},
};

std::string repositoryRoot() {
    return testing::GameAssetsTest::assetsDir() + "../";
}

std::string underRoot(const fs::path& p) {
    return fs::relative(p, repositoryRoot()).generic_string();
}

FrameRect fromRecord(const px::PxAtlasFrameRecord& r) {
    FrameRect f;
    f.name = r.name.value_or("");
    f.x = int(r.x), f.y = int(r.y), f.width = int(r.width), f.height = int(r.height);
    // A trimmed frame's region meets its frame's edge only where nothing was trimmed.
    f.sides = 0;
    if (r.offsetX <= 0) f.sides |= Left;
    if (r.offsetY <= 0) f.sides |= Top;
    if (r.offsetX + r.width >= r.sourceWidth) f.sides |= Right;
    if (r.offsetY + r.height >= r.sourceHeight) f.sides |= Bottom;
    return f;
}

// A sheet the game cuts by size: cell (row, column) is named "<row's name> <column>".
std::vector<FrameRect> grid(const std::string& image, int columns, const std::vector<std::string>& rows) {
    auto bitmap = gfx::BitmapData::fromFile(repositoryRoot() + image);
    const int w = bitmap->get_width() / columns, h = bitmap->get_height() / int(rows.size());
    std::vector<FrameRect> out;
    for (int row = 0; row < int(rows.size()); ++row)
        for (int column = 0; column < columns; ++column)
            out.push_back({rows[size_t(row)] + " " + std::to_string(column), column * w, row * h, w, h});
    return out;
}

// Every generated sheet: the frame lists found in the trees, the icons, and the grids the game
// and the engine cut by size.
std::vector<Sheet> generatedSheets() {
    std::vector<Sheet> sheets;
    const std::string root = repositoryRoot();
    for (const char* tree : {"assets", "mods"}) {
        for (const auto& entry : fs::recursive_directory_iterator(root + tree)) {
            if (!entry.is_regular_file()) continue;
            const fs::path& p = entry.path();
            const std::string ext = p.extension().string();
            fs::path png = fs::path(p).replace_extension(".png");
            if (ext == ".xml") {
                auto doc = rt::Xml::parseFile(p.string());
                pugi::xml_node atlas = rt::Xml::root(*doc);
                if (std::string(atlas.name()) != "TextureAtlas") continue;
                Sheet s{underRoot(p.parent_path() / atlas.attribute("imagePath").value()), {}};
                for (const auto& r : px::PxAtlasFrameList::readSparrow(*doc)) {
                    EXPECT_EQ(r.angle, 0) << s.image << ": " << r.name.value_or("") << " is stored turned";
                    s.frames.push_back(fromRecord(r));
                }
                sheets.push_back(std::move(s));
            } else if (ext == ".txt" && fs::exists(png)) {
                Sheet s{underRoot(png), {}};
                for (const auto& r : px::PxAtlasFrameList::readSpriteSheetPacker(rt::Files::readText(p.string())))
                    s.frames.push_back(fromRecord(r));
                sheets.push_back(std::move(s));
            } else if (p.filename() == "spritemap.json") {
                rt::Value map = rt::Json::parseFile(p.string());
                Sheet s{underRoot(png), {}};
                for (const rt::Value& sprite : map.record()->get("ATLAS").record()->get("SPRITES").array()->items) {
                    rt::Record* r = sprite.record()->get("SPRITE").record();
                    s.frames.push_back({r->get("name").toString(), r->get("x").asInt(), r->get("y").asInt(),
                                        r->get("w").asInt(), r->get("h").asInt()});
                }
                sheets.push_back(std::move(s));
            } else if (ext == ".png" && p.parent_path().filename() == "icons" &&
                       p.filename().string().rfind("icon-", 0) == 0) {
                sheets.push_back({underRoot(p), grid(underRoot(p), 2, {"face"})});
            }
        }
    }
    // The packer list of the on-screen buttons and sticks has a name of its own.
    {
        Sheet s{"assets/embedded/classes/px_system_GraphicVirtualInput.png", {}};
        for (const auto& r : px::PxAtlasFrameList::readSpriteSheetPacker(
                 rt::Files::readText(root + "assets/embedded/classes/px_system_VirtualInputData.txt")))
            s.frames.push_back(fromRecord(r));
        sheets.push_back(std::move(s));
    }
    struct Grid {
        const char* image;
        int columns;
        std::vector<std::string> rows;
    };
    const std::vector<std::string> arrows = {"static", "note", "pressed", "confirm", "confirm"};
    const Grid grids[] = {
        {"assets/images/pixelUI/NOTE_assets.png", 4, arrows},
        {"assets/images/pixelUI/NOTE_assetsENDS.png", 4, {"hold piece", "hold end"}},
        {"assets/images/pixelUI/HURTNOTE_assets.png", 4, arrows},
        {"assets/images/pixelUI/HURTNOTE_assetsENDS.png", 4, {"hold piece", "hold end"}},
        {"assets/embedded/px/images/ui/button.png", 1, {"normal", "highlight", "pressed"}},
        {"assets/embedded/classes/px_addons_transition_GraphicTransTileDiamond.png", 17, {"tile"}},
        {"assets/embedded/classes/px_addons_transition_GraphicTransTileSquare.png", 17, {"tile"}},
        {"assets/embedded/classes/px_addons_transition_GraphicTransTileCircle.png", 17, {"tile"}},
    };
    for (const Grid& g : grids) sheets.push_back({g.image, grid(g.image, g.columns, g.rows)});
    return sheets;
}

// The sides where the frame has ink in its outermost column or row.
unsigned inkedSides(const gfx::BitmapData& bitmap, const FrameRect& f) {
    auto inked = [&](int x, int y) { return (bitmap.getPixel32(x, y) >> 24) > kInkAlpha; };
    unsigned sides = 0;
    for (int y = f.y; y < f.y + f.height; ++y) {
        if (inked(f.x, y)) sides |= Left;
        if (inked(f.x + f.width - 1, y)) sides |= Right;
    }
    for (int x = f.x; x < f.x + f.width; ++x) {
        if (inked(x, f.y)) sides |= Top;
        if (inked(x, f.y + f.height - 1)) sides |= Bottom;
    }
    return sides;
}

std::string sideNames(unsigned sides) {
    std::string out;
    for (auto [side, name] : {std::pair{Left, "left"}, {Top, "top"}, {Right, "right"}, {Bottom, "bottom"}})
        if (sides & side) out += (out.empty() ? "" : ", ") + std::string(name);
    return out;
}

unsigned meantCut(const std::string& image, const std::string& frame) {
    const std::string sheet = image.substr(0, image.size() - 4);
    unsigned sides = 0;
    for (const MeantCut& m : kMeantCuts)
        if (sheet == m.sheet && frame.rfind(m.frame, 0) == 0) sides |= m.sides;
    return sides;
}

TEST(SheetContent, NoGeneratedFrameIsCutAtItsEdges) {
    const std::vector<Sheet> sheets = generatedSheets();
    ASSERT_FALSE(sheets.empty());
    std::string cutFrames;
    for (const Sheet& s : sheets) {
        auto bitmap = gfx::BitmapData::fromFile(repositoryRoot() + s.image);
        // Aliases show the same pixels under another name: each region is looked at once.
        std::set<std::tuple<int, int, int, int>> seen;
        for (const FrameRect& f : s.frames) {
            if (f.width <= 0 || f.height <= 0 || !seen.insert({f.x, f.y, f.width, f.height}).second) continue;
            ASSERT_LE(f.x + f.width, bitmap->get_width()) << s.image << ": " << f.name;
            ASSERT_LE(f.y + f.height, bitmap->get_height()) << s.image << ": " << f.name;
            const unsigned cut = inkedSides(*bitmap, f) & f.sides & ~meantCut(s.image, f.name);
            if (cut) cutFrames += s.image + ": " + f.name + ": " + sideNames(cut) + "\n";
        }
    }
    EXPECT_TRUE(cutFrames.empty()) << "frames with ink on their edges:\n" << cutFrames;
}

// The pixel dialogue boxes: whatever a box shows over its top (the angry one's spikes) stays within
// the box's own width, the columns its bottom edge spans.
TEST(SheetContent, PixelTextBoxesKeepTheirInkOverTheBox) {
    for (const char* box : {"dialogueBox-pixel", "dialogueBox-senpaiMad", "dialogueBox-evil"}) {
        const std::string dir = "assets/images/weeb/pixelUI/";
        SCOPED_TRACE(box);
        auto doc = rt::Xml::parseFile(repositoryRoot() + dir + box + ".xml");
        auto bitmap = gfx::BitmapData::fromFile(repositoryRoot() + dir + box + ".png");
        for (const auto& r : px::PxAtlasFrameList::readSparrow(*doc)) {
            const FrameRect f = fromRecord(r);
            auto inked = [&](int x, int y) { return (bitmap->getPixel32(f.x + x, f.y + y) >> 24) > kInkAlpha; };
            // The columns inked anywhere, and those of the lowest inked row: the box's bottom edge.
            int left = f.width, right = -1, bottom = -1, boxLeft = f.width, boxRight = -1;
            for (int y = 0; y < f.height; ++y)
                for (int x = 0; x < f.width; ++x)
                    if (inked(x, y)) left = std::min(left, x), right = std::max(right, x), bottom = y;
            ASSERT_GE(bottom, 0) << f.name << " is empty";
            for (int x = 0; x < f.width; ++x)
                if (inked(x, bottom)) boxLeft = std::min(boxLeft, x), boxRight = std::max(boxRight, x);
            EXPECT_GE(left, boxLeft) << f.name;
            EXPECT_LE(right, boxRight) << f.name;
        }
    }
}

}  // namespace sheetcontent
}  // namespace game
