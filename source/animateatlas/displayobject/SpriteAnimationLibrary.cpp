// Sections: loading; symbols and pools; clips; registration.
#include "source/animateatlas/displayobject/SpriteAnimationLibrary.h"

#include <algorithm>

#include "runtime/Bind.h"
#include "runtime/Exception.h"
#include "runtime/Number.h"
#include "source/animateatlas/AtlasExportCheck.h"
#include "source/animateatlas/displayobject/SpriteMovieClip.h"
#include "source/animateatlas/displayobject/SpriteSymbol.h"

namespace game {

namespace {

// Changes only the bytes A to Z, whatever the locale; digits, punctuation and the bytes of
// multi-byte characters pass through unchanged. Used for sort keys only, never for looking names
// up.
std::string lowerCase(const std::string& s) {
    std::string out = s;
    for (auto& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

}  // namespace

// Built on the first call and kept for the life of the program. Keys are "m", row, column: m22 is
// 1, m23 is 0. Each caller gets the same record, so writing to it would move every converted
// sprite at once.
const rt::Value& SpriteAnimationLibrary::STD_MATRIX3D_DATA() {
    static const rt::Value identity = [] {
        auto m = rt::make<rt::Record>();
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 4; ++col)
                m->set("m" + std::to_string(row) + std::to_string(col), rt::Value(row == col ? 1 : 0));
        return rt::Value(m);
    }();
    return identity;
}

// ---- loading

SpriteAnimationLibrary::SpriteAnimationLibrary(const rt::Value& animationData, const rt::Value& atlasData,
                                               rt::Ref<gfx::BitmapData> texture) {
    // Both checks run before any parsing, because parsing edits the animation records in place; a
    // refused export is left as it came.
    AtlasExportCheck::checkAtlas(atlasData);
    AtlasExportCheck::checkAnimation(animationData, atlasData);
    if (!texture) rt::throwError("spritemap.png is missing");
    smoothing = true;
    parseAnimationData(animationData);
    parseAtlasData(atlasData);
    _texture = std::move(texture);
}

SpriteAnimationLibrary::~SpriteAnimationLibrary() = default;

// Fills the symbol table in a fixed order: dictionary symbols, then the main timeline, then the
// bitmap symbol. A later entry replaces an earlier one of the same name, so the main timeline wins
// over a dictionary symbol that shares its name.
void SpriteAnimationLibrary::parseAnimationData(const rt::Value& data) {
    const rt::Record* root = data.record();
    const rt::Record* meta = root ? root->get("metadata").record() : nullptr;
    rt::Value rate = meta ? meta->get("framerate") : rt::Value();
    // A strict test: 0, negative and absent rates all fall back to 24.
    frameRate = !rate.isNull() && rate.asFloat() > 0 ? rate.asFloat() : 24;
    _symbolData.clear();
    if (!root) return;
    if (const rt::Record* dict = root->get("SYMBOL_DICTIONARY").record()) {
        if (const rt::Array* symbols = dict->get("Symbols").array()) {
            for (auto& entry : symbols->items) {
                std::string name = entry.record() ? entry.record()->get("SYMBOL_name").asString() : std::string();
                _symbolData[name] = preprocessSymbolData(entry);
            }
        }
    }
    rt::Value main = preprocessSymbolData(root->get("ANIMATION"));
    _defaultSymbolName = main.record() ? main.record()->get("SYMBOL_name").asString() : std::string();
    _symbolData[_defaultSymbolName] = main;
    auto timeline = rt::newRecord({{"LAYERS", rt::Value(rt::newArray())}});
    // The bitmap symbol gets an empty layer list, so looking it up works as for any other symbol.
    // What it shows comes from the "bitmap" entry of the placing instance, not from this record.
    _symbolData[BITMAP_SYMBOL_NAME] =
        rt::Value(rt::newRecord({{"SYMBOL_name", rt::Value(BITMAP_SYMBOL_NAME)}, {"TIMELINE", rt::Value(timeline)}}));
}

// Indexes the sheet regions by name, unwrapping the SPRITE record around each one. Entries without
// such a record are skipped, and of two regions with one name the later stays.
void SpriteAnimationLibrary::parseAtlasData(const rt::Value& atlas) {
    _atlas.clear();
    const rt::Record* root = atlas.record();
    const rt::Record* a = root ? root->get("ATLAS").record() : nullptr;
    const rt::Array* sprites = a ? a->get("SPRITES").array() : nullptr;
    if (!sprites) return;
    for (auto& entry : sprites->items) {
        rt::Value sprite = entry.record() ? entry.record()->get("SPRITE") : rt::Value();
        if (const rt::Record* s = sprite.record()) _atlas[s->get("name").asString()] = sprite;
    }
}

// Edits the record in place and returns the same value, so the caller's parsed tree changes too. A
// record without a timeline or layers comes back untouched. Running it again on the same record
// changes nothing: the flag stops a second reversal, and converted elements no longer carry a
// sprite instance.
rt::Value SpriteAnimationLibrary::preprocessSymbolData(const rt::Value& symbolRecord) {
    const rt::Record* s = symbolRecord.record();
    rt::Record* timeline = s ? s->get("TIMELINE").record() : nullptr;
    rt::Array* layers = timeline ? timeline->get("LAYERS").array() : nullptr;
    if (!layers) return symbolRecord;
    // The flag is stored in the record itself, so it also holds when another library is built from
    // the same tree. Layers A, B, C become C, B, A once; without the flag a second pass would turn
    // them back.
    if (!timeline->get("sortedForRender").asBool()) {
        timeline->set("sortedForRender", rt::Value(true));
        std::reverse(layers->items.begin(), layers->items.end());
    }
    for (auto& layer : layers->items) {
        const rt::Record* l = layer.record();
        const rt::Array* frames = l ? l->get("Frames").array() : nullptr;
        if (!frames) continue;
        for (auto& keyframe : frames->items) {
            const rt::Record* k = keyframe.record();
            rt::Array* elements = k ? k->get("elements").array() : nullptr;
            if (!elements) continue;
            for (auto& element : elements->items) {
                const rt::Record* e = element.record();
                rt::Value sprite = e ? e->get("ATLAS_SPRITE_instance") : rt::Value();
                if (sprite.isNull()) continue;
                // Wraps the placed sprite as an ordinary symbol instance, so that an element is
                // handled one way whether it was a sprite or a symbol. The original sprite record
                // lives on under "bitmap"; the other entries are neutral: frame 0, no offset,
                // identity matrix.
                auto instance = rt::newRecord({
                    {"SYMBOL_name", rt::Value(BITMAP_SYMBOL_NAME)},
                    {"Instance_Name", rt::Value("InstName")},
                    {"bitmap", sprite},
                    {"symbolType", rt::Value("graphic")},
                    {"firstFrame", rt::Value(0)},
                    {"loop", rt::Value("loop")},
                    {"transformationPoint", rt::Value(rt::newRecord({{"x", rt::Value(0)}, {"y", rt::Value(0)}}))},
                    {"Matrix3D", STD_MATRIX3D_DATA()},
                });
                element = rt::Value(rt::newRecord({{"SYMBOL_Instance", rt::Value(instance)}}));
            }
        }
    }
    return symbolRecord;
}

// ---- symbols and pools

rt::Value SpriteAnimationLibrary::getSymbolData(const std::string& name) const {
    // Uses find rather than the index operator, which would add an empty entry and make hasSymbol
    // true for an unknown name. Unknown names give null.
    auto it = _symbolData.find(name);
    return it == _symbolData.end() ? rt::Value() : it->second;
}

rt::Value SpriteAnimationLibrary::getSpriteData(const std::string& name) const {
    auto it = _atlas.find(name);
    return it == _atlas.end() ? rt::Value() : it->second;
}

rt::Ref<gfx::BitmapData> SpriteAnimationLibrary::regionPixels(const std::string& name, const gfx::Rectangle& rect) {
    // A reference into the map, so the assignment below also fills the cache. On the first request
    // for a name it is null.
    rt::Ref<gfx::BitmapData>& cut = _regionPixels[name];
    const int32_t w = std::max(rt::toInt(rect.width), 0), h = std::max(rt::toInt(rect.height), 0);
    // Reused while the whole-pixel size is unchanged: a second 32x32 request gets the same bitmap,
    // a 32x16 one makes a new cut. Negative sizes count as 0.
    if (!cut || cut->get_width() != w || cut->get_height() != h) {
        cut = rt::make<gfx::BitmapData>(w, h, true, 0);
        if (_texture) cut->copyPixels(*_texture, rect, gfx::Point());
    }
    return cut;
}

// Takes the most recently returned symbol of that name, or makes one when the pool is empty. A
// symbol taken out leaves the pool, so no two placements share it. The name is not checked here:
// an unknown one yields a symbol built over a null record.
rt::Ref<SpriteSymbol> SpriteAnimationLibrary::getSymbol(const std::string& name) {
    auto& pool = getSymbolPool(name);
    if (pool.empty()) {
        auto symbol = rt::make<SpriteSymbol>(getSymbolData(name), this, _texture);
        symbol->smoothing = smoothing;
        return symbol;
    }
    rt::Ref<SpriteSymbol> symbol = pool.back();
    pool.pop_back();
    return symbol;
}

// Files the symbol under its own name, where getSymbol will look for it; null is ignored. Return a
// symbol once only, and stop using it afterwards: a second entry in the pool would give the same
// object to two holders.
void SpriteAnimationLibrary::putSymbol(const rt::Ref<SpriteSymbol>& symbol) {
    if (!symbol) return;
    symbol->reset();
    getSymbolPool(symbol->get_symbolName()).push_back(symbol);
    // Rewound so that the next holder finds it at frame 0, wherever the last one stopped.
    symbol->set_currentFrame(0);
}

// The prefix match is case-sensitive, unlike the sort: "id" finds "idle" but not "Idle". An empty
// prefix matches every name. Sorting is needed because the map has no defined order.
std::vector<std::string> SpriteAnimationLibrary::getAnimationNames(const std::string& prefix) const {
    std::vector<std::string> names;
    for (auto& [name, record] : _symbolData)
        if (name != BITMAP_SYMBOL_NAME && name.compare(0, prefix.size(), prefix) == 0) names.push_back(name);
    // Names equal but for case keep one order between runs.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        std::string la = lowerCase(a), lb = lowerCase(b);
        // With "jump", "idle" and "Idle", the lower-case forms put both idles first, and the byte
        // order then puts "Idle" before "idle".
        return la != lb ? la < lb : a < b;
    });
    return names;
}

// ---- clips

rt::Ref<SpriteMovieClip> SpriteAnimationLibrary::createAnimation(bool noAntialiasing,
                                                                 const std::optional<std::string>& symbol) {
    // Set before getSymbol below, which copies the flag onto each symbol it makes.
    smoothing = !noAntialiasing;
    std::string name = symbol ? *symbol : _defaultSymbolName;
    // Checked here because getSymbol would accept an unknown name and the clip would play an empty
    // symbol.
    if (!hasSymbol(name)) rt::throwError("Symbol not found: " + name);
    return rt::make<SpriteMovieClip>(getSymbol(name), this);
}

// ---- registration

RT_REGISTER_CLASS(SpriteAnimationLibrary, "animateatlas.displayobject.SpriteAnimationLibrary", rt::Object) {
    b.staticProperty("BITMAP_SYMBOL_NAME", [] { return rt::Value(SpriteAnimationLibrary::BITMAP_SYMBOL_NAME); });
    b.staticProperty("STD_MATRIX3D_DATA", [] { return SpriteAnimationLibrary::STD_MATRIX3D_DATA(); });
    b.field("frameRate", &SpriteAnimationLibrary::frameRate);
    b.field("smoothing", &SpriteAnimationLibrary::smoothing);
    b.readOnly("_defaultSymbolName", &SpriteAnimationLibrary::_defaultSymbolName);
    b.readOnly("_texture", &SpriteAnimationLibrary::_texture);
    b.method("hasSymbol", &SpriteAnimationLibrary::hasSymbol);
    b.method("hasAnimation", &SpriteAnimationLibrary::hasAnimation);
    b.method("getSymbolData", &SpriteAnimationLibrary::getSymbolData);
    b.method("getSpriteData", &SpriteAnimationLibrary::getSpriteData);
    b.method("getSymbol", &SpriteAnimationLibrary::getSymbol);
    b.method("putSymbol", &SpriteAnimationLibrary::putSymbol);
    // The listed values stand in for arguments a script leaves out, matching the C++ defaults; for
    // createAnimation, a null symbol means the main timeline.
    b.method("getAnimationNames", &SpriteAnimationLibrary::getAnimationNames, {rt::Value("")});
    b.method("createAnimation", &SpriteAnimationLibrary::createAnimation, {rt::Value(false), rt::Value()});
}

}  // namespace game
