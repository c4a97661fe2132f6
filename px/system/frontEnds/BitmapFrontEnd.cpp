// The bitmap cache: keys, lookups, removal and the hooks the game loop calls.
#include "px/system/frontEnds/BitmapFrontEnd.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include "platform/assets/Assets.h"
#include "px/PxG.h"
#include "px/graphics/frames/PxFrame.h"
#include "px/graphics/frames/PxFramesCollection.h"
#include "runtime/Bind.h"
#include "runtime/Number.h"

namespace px {

BitmapFrontEnd::BitmapFrontEnd() {
    // Nothing is cached yet, so this destroys nothing and only leaves the white pixel unset.
    reset();
}

BitmapFrontEnd& BitmapFrontEnd::instance() {
    // The cast also gives null when nothing is installed, so the next test tells an empty slot
    // from a front end of another type.
    if (auto* own = dynamic_cast<BitmapFrontEnd*>(PxG::bitmap.get())) return *own;
    if (!PxG::bitmap) {
        PxG::bitmap = rt::make<BitmapFrontEnd>();
        return static_cast<BitmapFrontEnd&>(*PxG::bitmap);
    }
    // Another kind of front end is installed (a test double): graphics still need a real cache.
    static rt::Ref<BitmapFrontEnd> standIn = rt::make<BitmapFrontEnd>();
    return *standIn;
}

// ---- Adding

PxGraphic::Ref BitmapFrontEnd::add(const rt::Value& graphic, bool unique, const Key& key) {
    // The order of the tests decides the source: a ready graphic first, then raw pixels, and
    // whatever is left is taken as an asset id by its text.
    if (auto* g = graphic.as<PxGraphic>()) return PxGraphic::fromGraphic(PxGraphic::Ref(g), unique, key);
    if (auto* b = graphic.as<gfx::BitmapData>()) return addBitmap(rt::Ref<gfx::BitmapData>(b), unique, key);
    return PxGraphic::fromAssetKey(graphic.isString() ? graphic.asString() : graphic.toString(), unique, key, true);
}

PxGraphic::Ref BitmapFrontEnd::addBitmap(const rt::Ref<gfx::BitmapData>& bitmap, bool unique, const Key& key) {
    return PxGraphic::fromBitmapData(bitmap, unique, key, true);
}

PxGraphic::Ref BitmapFrontEnd::create(int32_t width, int32_t height, uint32_t color, bool unique, const Key& key) {
    return PxGraphic::fromRectangle(width, height, color, unique, key);
}

PxGraphic::Ref BitmapFrontEnd::addGraphic(const PxGraphic::Ref& graphic) {
    // A graphic without a key is not a cache entry; there is nothing to store it under.
    if (graphic && graphic->key) _cache[*graphic->key] = graphic;
    return graphic;
}

PxGraphic::Ref BitmapFrontEnd::get(const Key& key) const {
    if (!key) return nullptr;
    auto it = _cache.find(*key);
    return it == _cache.end() ? nullptr : it->second;
}

// ---- Keys

std::string BitmapFrontEnd::generateKey(const Key& systemKey, const Key& userKey, bool unique) {
    // The user's key wins over the system key. Without unique the key is returned even when it is
    // already cached, so a caller can find and share that entry; with unique, or with no key at
    // all, a free one is made.
    Key k = userKey ? userKey : systemKey;
    if (unique || !k) return getUniqueKey(k);
    return *k;
}

// Returns the base itself while it is free, otherwise appends numbers until a free key turns up.
// With "pixels" and "pixels5" cached and the counter at 4, it tries "pixels5", then returns
// "pixels6" and stores 6; a taken "a" would next try "a7". The key is not reserved: until a
// graphic is stored under it, a second call can return the same base.
std::string BitmapFrontEnd::getUniqueKey(const Key& baseKey) {
    std::string base = baseKey ? *baseKey : "pixels";
    if (!checkCache(base)) return base;
    int32_t i = _lastUniqueKeyIndex;
    std::string k;
    do {
        i = rt::wrapAdd(i, 1);
        k = base + std::to_string(i);
    } while (checkCache(k));
    _lastUniqueKeyIndex = i;
    return k;
}

// Builds the key from the base and the parts given, in a fixed order, so equal layouts of the same
// image share one key. A null part adds nothing, so null spacing and a spacing of 0 by 0 give
// different keys.
std::string BitmapFrontEnd::getKeyWithSpacesAndBorders(const std::string& baseKey, const PxPoint::Ref& frameSize,
                                                       const PxPoint::Ref& frameSpacing,
                                                       const PxPoint::Ref& frameBorder, const PxRect::Ref& region) {
    std::string k = baseKey;
    auto num = [&k](double v) { rt::appendNumber(k, v); };
    if (region) {
        k += "_Region:";
        num(region->x), k += "_", num(region->y), k += "_", num(region->width), k += "_", num(region->height);
    }
    // The comma operators keep the whole chain inside the one if and run it from left to right;
    // splitting it into statements needs braces.
    if (frameSize) k += "_FrameSize:", num(frameSize->x), k += "_", num(frameSize->y);
    if (frameSpacing) k += "_Spaces:", num(frameSpacing->x), k += "_", num(frameSpacing->y);
    if (frameBorder) k += "_Border:", num(frameBorder->x), k += "_", num(frameBorder->y);
    return k;
}

// Walks the whole cache and compares bitmaps by identity, not by pixels. If several keys lead to
// the same bitmap, the first in text order is returned.
BitmapFrontEnd::Key BitmapFrontEnd::findKeyForBitmap(const gfx::BitmapData* bitmap) const {
    for (auto& [k, g] : _cache) {
        if (g && g->bitmap.get() == bitmap) return k;
    }
    return std::nullopt;
}

// ---- Removal

std::vector<std::pair<std::string, PxGraphic::Ref>> BitmapFrontEnd::snapshot() const {
    // The copied references also keep each graphic alive during the walk, even after its cache
    // entry is erased.
    return {_cache.begin(), _cache.end()};
}

// Works on whatever is stored under the key, without checking which graphic that is; callers that
// mean a particular graphic compare it with get() first.
void BitmapFrontEnd::removeKey(const Key& key) {
    if (!key) return;
    assets::Assets::removeBitmapData(*key);
    _cache.erase(*key);
}

void BitmapFrontEnd::remove(const PxGraphic::Ref& graphic) {
    if (!graphic) return;
    // Only the entry that is this graphic: a newer graphic stored under the same key stays.
    if (graphic->key && get(graphic->key) == graphic) removeKey(graphic->key);
    // Runs even when the graphic had no key or was replaced in the cache. The entry is already
    // gone here, so a lookup during destroy does not find the dying graphic.
    graphic->destroy();
}

void BitmapFrontEnd::removeByKey(const Key& key) {
    if (!key) return;
    // Taken before the key is removed: erasing the entry may drop the last other reference, and
    // the graphic must still be there to be destroyed.
    PxGraphic::Ref g = get(key);
    removeKey(key);
    if (g) g->destroy();
}

void BitmapFrontEnd::removeIfNoUse(const PxGraphic::Ref& graphic) {
    // destroyOnNoUse is not looked at here; a caller that wants it respected must test it first,
    // as clearUnused does.
    if (graphic && graphic->useCount == 0 && !graphic->persist) remove(graphic);
}

void BitmapFrontEnd::clearCache() {
    for (auto& [k, g] : snapshot()) {
        if (!g || g->persist || g->useCount > 0) continue;
        // A graphic destroyed earlier in this walk may have taken others along; only the stored
        // entry is forgotten.
        if (get(k) == g) removeKey(k);
        // Outside the test above on purpose of the walk: a graphic whose key now belongs to
        // another one is still destroyed, and the newer entry stays.
        g->destroy();
    }
}

void BitmapFrontEnd::clearUnused() {
    for (auto& [k, g] : snapshot()) {
        // removeByKey destroys whatever the key holds at that moment, so the entry must still be
        // this graphic. Unlike in clearCache, a graphic that has been replaced or removed
        // meanwhile is skipped altogether.
        if (g && g->useCount <= 0 && !g->persist && g->destroyOnNoUse && get(k) == g) removeByKey(k);
    }
}

// Ignores use counts and the persist flag, so frames and sprites that still refer to a cached
// graphic are left with a destroyed one. A graphic added while the walk runs is not in the
// snapshot and stays.
void BitmapFrontEnd::reset() {
    for (auto& [k, g] : snapshot()) {
        if (get(k) == g) removeKey(k);
        if (g) g->destroy();
    }
    // The white pixel's graphic is gone with the rest; the next read makes a new one.
    _whitePixel = nullptr;
}

void BitmapFrontEnd::dumpCache() {
    for (auto& [k, g] : snapshot()) {
        if (g && g->get_canBeDumped()) g->dump();
    }
}

void BitmapFrontEnd::undumpCache() {
    for (auto& [k, g] : snapshot()) {
        // Only graphics that were dumped are restored, so calling this twice does no extra work
        // for those already restored.
        if (g && g->isDumped) g->undump();
    }
}

void BitmapFrontEnd::onContext() {
    for (auto& [k, g] : snapshot()) {
        // Graphics that are not dumped are passed over here.
        if (g && g->isDumped) g->onContext();
    }
}

void BitmapFrontEnd::onAssetsReload() {
    for (auto& [k, g] : snapshot()) {
        if (g && g->get_canBeDumped()) g->onAssetsReload();
    }
}

// ---- White pixel and texture size

rt::Ref<PxFrame> BitmapFrontEnd::get_whitePixel() {
    if (_whitePixel) {
        PxGraphic* owner = _whitePixel->parent.get();
        // The graphic can be destroyed behind this frame's back, for example by remove(), so each
        // read checks the owner before handing the frame out.
        if (!owner || owner->isDestroyed()) _whitePixel = nullptr;
    }
    if (!_whitePixel) {
        // The engine's own, whoever asks first (a script's call included): never charged, and
        // never refused for what mods' images hold.
        gfx::BitmapData::ModCharge own{gfx::BitmapData::ModCharge::Nothing{}};
        auto bd = rt::make<gfx::BitmapData>(10, 10, true, 0xFFFFFFFF);
        // The graphic goes through the normal cache path, so reset() finds and destroys it like
        // any other entry.
        PxGraphic::Ref g = addBitmap(bd, true, std::string("whitePixels"));
        // Keeps clearCache, clearUnused and removeIfNoUse from destroying it; reset and an
        // explicit remove still do.
        g->persist = true;
        auto images = g->get_imageFrame();
        // If no frame could be made, the field stays null, the caller gets null and the next read
        // tries again.
        if (images && !images->frames.empty()) _whitePixel = images->frames[0];
    }
    return _whitePixel;
}

int32_t BitmapFrontEnd::get_maxTextureSize() const {
    // The GL query below needs a current context, so callers must be ready for 0 before the
    // window's context exists.
    if (!SDL_GL_GetCurrentContext()) return 0;
    GLint size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    return int32_t(size);
}

// ---- Access by name

namespace {
// A missing or null argument means no key, while an empty string still counts as one. Values that
// are not strings are turned into their text.
BitmapFrontEnd::Key optText(rt::Args a, size_t i) {
    if (i >= a.size() || a[i].isNull()) return std::nullopt;
    return a[i].isString() ? a[i].asString() : a[i].toString();
}
// A missing argument counts as false, which matches the C++ defaults of the unique flags.
bool boolArg(rt::Args a, size_t i) {
    return i < a.size() && a[i].asBool();
}
// Gives a null reference when the argument is missing or is not a T, which the callers treat as an
// omitted part.
template <class T>
rt::Ref<T> refArg(rt::Args a, size_t i) {
    return rt::Ref<T>(i < a.size() ? a[i].as<T>() : nullptr);
}
}  // namespace

RT_REGISTER_CLASS(BitmapFrontEnd, "px.system.frontEnds.BitmapFrontEnd", rt::Object) {
    b.emptyConstructor([] { return rt::Ref<rt::Object>(rt::make<BitmapFrontEnd>()); });
    // Builds a new map on each read. Changing that map does not change the cache, but the graphics
    // in it are the cached objects themselves.
    b.rawField("_cache", [](BitmapFrontEnd& f) {
        auto m = rt::make<rt::Map>(rt::Map::KeyKind::String);
        for (auto& [k, g] : f._cache) m->set(rt::Value(k), rt::Value(g));
        return rt::Value(m);
    });
    b.field("_whitePixel", &BitmapFrontEnd::_whitePixel);
    b.field("_lastUniqueKeyIndex", &BitmapFrontEnd::_lastUniqueKeyIndex);
    b.property("whitePixel", &BitmapFrontEnd::get_whitePixel);
    b.property("maxTextureSize", &BitmapFrontEnd::get_maxTextureSize);
    b.rawMethod("add", [](BitmapFrontEnd& f, rt::Args a) {
        return rt::Value(f.add(a.empty() ? rt::Value() : a[0], boolArg(a, 1), optText(a, 2)));
    });
    b.rawMethod("create", [](BitmapFrontEnd& f, rt::Args a) {
        // Missing numbers become 0. The colour keeps its bits when made unsigned, so -1 becomes
        // 0xFFFFFFFF, opaque white.
        auto num = [&](size_t i) { return i < a.size() ? a[i].asInt() : 0; };
        return rt::Value(f.create(num(0), num(1), uint32_t(num(2)), boolArg(a, 3), optText(a, 4)));
    });
    b.method("addGraphic", &BitmapFrontEnd::addGraphic);
    b.rawMethod("get", [](BitmapFrontEnd& f, rt::Args a) { return rt::Value(f.get(optText(a, 0))); });
    b.rawMethod("checkCache", [](BitmapFrontEnd& f, rt::Args a) { return rt::Value(f.checkCache(optText(a, 0))); });
    b.rawMethod("generateKey", [](BitmapFrontEnd& f, rt::Args a) {
        return rt::Value(f.generateKey(optText(a, 0), optText(a, 1), boolArg(a, 2)));
    });
    b.rawMethod("getUniqueKey", [](BitmapFrontEnd& f, rt::Args a) { return rt::Value(f.getUniqueKey(optText(a, 0))); });
    b.rawMethod("getKeyWithSpacesAndBorders", [](BitmapFrontEnd&, rt::Args a) {
        // The C++ method needs a real string, so a missing or null base key is written as the text
        // "null".
        return rt::Value(BitmapFrontEnd::getKeyWithSpacesAndBorders(optText(a, 0).value_or("null"),
                                                                    refArg<PxPoint>(a, 1), refArg<PxPoint>(a, 2),
                                                                    refArg<PxPoint>(a, 3), refArg<PxRect>(a, 4)));
    });
    b.rawMethod("findKeyForBitmap", [](BitmapFrontEnd& f, rt::Args a) {
        auto k = f.findKeyForBitmap(a.empty() ? nullptr : a[0].as<gfx::BitmapData>());
        return k ? rt::Value(*k) : rt::Value();
    });
    // Returns null instead of a name when the argument is not a class.
    b.rawStaticMethod("getKeyForClass", [](rt::Args a) {
        auto* c = a.empty() ? nullptr : a[0].classValue();
        return c ? rt::Value(BitmapFrontEnd::getKeyForClass(*c)) : rt::Value();
    });
    b.rawMethod("removeKey", [](BitmapFrontEnd& f, rt::Args a) {
        f.removeKey(optText(a, 0));
        return rt::Value();
    });
    b.method("remove", &BitmapFrontEnd::remove);
    b.rawMethod("removeByKey", [](BitmapFrontEnd& f, rt::Args a) {
        f.removeByKey(optText(a, 0));
        return rt::Value();
    });
    b.method("removeIfNoUse", &BitmapFrontEnd::removeIfNoUse);
    b.method("clearCache", &BitmapFrontEnd::clearCache);
    b.method("clearUnused", &BitmapFrontEnd::clearUnused);
    b.method("reset", &BitmapFrontEnd::reset);
    b.method("dumpCache", &BitmapFrontEnd::dumpCache).method("undumpCache", &BitmapFrontEnd::undumpCache);
    b.method("onContext", &BitmapFrontEnd::onContext);
    b.rawMethod("onAssetsReload", [](BitmapFrontEnd& f, rt::Args) {
        f.onAssetsReload();
        return rt::Value();
    });
}

}  // namespace px
