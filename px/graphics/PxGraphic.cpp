// Bitmap cache entries: factories and their keys, use counting, reloading, collections by kind.
#include "px/graphics/PxGraphic.h"

#include <unordered_map>

#include "platform/assets/Assets.h"
#include "px/PxG.h"
#include "px/graphics/frames/PxFrame.h"
#include "px/graphics/frames/PxFramesCollection.h"
#include "px/system/frontEnds/BitmapFrontEnd.h"
#include "px/util/PxStringUtil.h"
#include "runtime/Bind.h"
#include "runtime/Number.h"

namespace px {

// Makes the entries of the bitmap cache and decides when their pixels are freed. A cached factory
// such as fromAssetKey builds a key, returns the entry already under it, or else obtains a bitmap
// and lets createGraphic wrap and file it. Two counts run side by side: set_bitmap moves the
// graphic's share in a process-wide table of bitmap holders, which destroy consults before
// disposing, while useCount tells checkUseCount when to ask the cache to drop the graphic. Frame
// collections are filed by kind on demand and destroyed with the graphic. The registration at the
// end exposes all this to scripts.
bool PxGraphic::defaultPersist = false;
rt::Ref<PxFramesCollection> (*PxGraphic::imageFrameFactory)(PxGraphic&, const PxRect::Ref&) = nullptr;
rt::Ref<PxFramesCollection> (*PxGraphic::atlasFramesFinder)(PxGraphic&) = nullptr;
rt::Ref<rt::Object> (*PxGraphic::shaderFactory)() = nullptr;

namespace {

// How many live graphics hold each bitmap. A bitmap is disposed only when the last of them lets
// go, so a graphic sharing another's bitmap (a second key for a cached bitmap) cannot free the
// other's pixels.
std::unordered_map<const gfx::BitmapData*, int32_t>& shares() {
    // Never destroyed: graphics held by other statics are freed after this would be.
    static auto* s = new std::unordered_map<const gfx::BitmapData*, int32_t>();
    return *s;
}

BitmapFrontEnd& cache() {
    return BitmapFrontEnd::instance();
}

// Gives null when the class cannot be constructed or when what it constructs is not a bitmap. `o`
// keeps the new object alive across the cast until the returned reference holds it.
rt::Ref<gfx::BitmapData> newInstanceOf(const rt::ClassInfo* cls) {
    if (!cls || !cls->canConstruct()) return nullptr;
    rt::Ref<rt::Object> o = cls->construct({});
    return rt::Ref<gfx::BitmapData>(dynamic_cast<gfx::BitmapData*>(o.get()));
}

std::string missingAsset(const std::string& id) {
    return "Could not find a BitmapData asset with ID '" + id + "'.";
}

}  // namespace

int32_t PxGraphic::bitmapHolders(const gfx::BitmapData* b) {
    // Looks up with find, not with [], so that asking about an unknown bitmap adds no entry to the
    // table.
    auto it = shares().find(b);
    return it == shares().end() ? 0 : it->second;
}

void PxGraphic::takeShare(const rt::Ref<gfx::BitmapData>& b) {
    // Setting the same bitmap again must not count twice: a graphic holds at most one share,
    // however often set_bitmap runs.
    if (!b || b.get() == _sharedBitmap) return;
    dropShare();
    _sharedBitmap = b.get();
    ++shares()[_sharedBitmap];
}

// Only lowers the count and never touches the pixels. Callers that want them freed check
// bitmapHolders afterwards and dispose of the bitmap themselves, as destroy and undump do.
void PxGraphic::dropShare() {
    if (!_sharedBitmap) return;
    auto it = shares().find(_sharedBitmap);
    // The table is keyed by bare address and keeps nothing alive, so an entry must go at zero; a
    // later bitmap at the same address would otherwise inherit its count.
    if (it != shares().end() && --it->second <= 0) shares().erase(it);
    _sharedBitmap = nullptr;
}

// An omitted persist takes the value defaultPersist has at this moment; later changes to the
// default do not reach existing graphics. A null bitmap leaves the size at 0 x 0 and takes no
// share. Without a registered shaderFactory the shader stays null.
PxGraphic::PxGraphic(std::optional<std::string> k, rt::Ref<gfx::BitmapData> b, std::optional<bool> p)
    : key(std::move(k)), persist(p.value_or(defaultPersist)), frameCollections(std::make_unique<CollectionMap>()) {
    set_bitmap(b);
    if (shaderFactory) shader = shaderFactory();
}

// Covers a graphic released without destroy: its share must leave the table before the bitmap's
// address can be reused. After destroy there is no share left and this does nothing.
PxGraphic::~PxGraphic() {
    dropShare();
}

// ---- Factories

rt::Ref<gfx::BitmapData> PxGraphic::loadAsset(const std::string& id) {
    if (!assets::Assets::exists(id)) {
        PxG::error(missingAsset(id));
        return nullptr;
    }
    // The library's own cache is bypassed: every load is a new bitmap this graphic owns.
    return assets::Assets::getBitmapData(id, false);
}

PxGraphic::Ref PxGraphic::createGraphic(const rt::Ref<gfx::BitmapData>& bitmap, const std::optional<std::string>& key,
                                        bool unique, bool cacheIt) {
    rt::Ref<gfx::BitmapData> b = getBitmap(bitmap, unique);
    // The key is dropped here even if the caller passed one, since an uncached graphic has none.
    if (!cacheIt) return rt::make<PxGraphic>(std::nullopt, b);
    auto g = rt::make<PxGraphic>(key, b);
    // Remembered for reloading: getBitmapFromSystem clones again for a unique graphic.
    g->unique = unique;
    cache().addGraphic(g);
    return g;
}

rt::Ref<gfx::BitmapData> PxGraphic::getBitmap(const rt::Ref<gfx::BitmapData>& bitmap, bool unique) {
    return unique && bitmap ? bitmap->clone() : bitmap;
}

PxGraphic::Ref PxGraphic::fromAssetKey(const std::string& source, bool unique, const std::optional<std::string>& key,
                                       bool cacheIt) {
    // An uncached graphic records no assetsKey, so get_canBeDumped is false for it and
    // onAssetsReload passes it by.
    if (!cacheIt) {
        rt::Ref<gfx::BitmapData> b = loadAsset(source);
        return b ? createGraphic(b, key, unique, false) : nullptr;
    }
    BitmapFrontEnd& c = cache();
    std::string k = c.generateKey(source, key, unique);
    // The lookup comes before the load, so a hit costs no decoding and returns the existing
    // graphic, shared with its other users.
    if (auto g = c.get(k)) return g;
    rt::Ref<gfx::BitmapData> b = loadAsset(source);
    if (!b) return nullptr;
    auto g = createGraphic(b, k, unique, true);
    // Stores the asset id, not the cache key: the two may differ when the caller names a key, and
    // reloading needs the id.
    g->assetsKey = source;
    return g;
}

// Unlike fromAssetKey this does not stop when no bitmap comes out: the graphic is then made with a
// null bitmap and zero size, and get_isLoaded answers false.
PxGraphic::Ref PxGraphic::fromClass(const rt::ClassInfo* source, bool unique, const std::optional<std::string>& key,
                                    bool cacheIt) {
    if (!cacheIt) return createGraphic(newInstanceOf(source), key, unique, false);
    BitmapFrontEnd& c = cache();
    std::string k = c.generateKey(source ? std::optional<std::string>(source->name()) : std::nullopt, key, unique);
    if (auto g = c.get(k)) return g;
    auto g = createGraphic(newInstanceOf(source), k, unique, true);
    g->assetsClass = source;
    return g;
}

PxGraphic::Ref PxGraphic::fromBitmapData(const rt::Ref<gfx::BitmapData>& source, bool unique,
                                         const std::optional<std::string>& key, bool cacheIt) {
    if (!cacheIt) return createGraphic(source, key, unique, false);
    BitmapFrontEnd& c = cache();
    std::optional<std::string> assetsKey;
    const rt::ClassInfo* assetsClass = nullptr;
    // The bitmap may already be cached under another key. That entry's origin is copied, so the
    // new graphic can be reloaded too, and its key serves as the base of the new one. Without
    // unique both graphics then hold the same bitmap, which is why disposal goes by the share
    // count.
    std::optional<std::string> found = c.findKeyForBitmap(source.get());
    if (found) {
        if (auto holder = c.get(found)) {
            assetsKey = holder->assetsKey;
            assetsClass = holder->assetsClass;
        }
    }
    std::string k = c.generateKey(found, key, unique);
    if (auto g = c.get(k)) return g;
    auto g = createGraphic(source, k, unique, true);
    g->assetsKey = assetsKey;
    g->assetsClass = assetsClass;
    return g;
}

PxGraphic::Ref PxGraphic::fromFrame(const rt::Ref<PxFrame>& source, bool unique, const std::optional<std::string>& key,
                                    bool cacheIt) {
    if (!source) return nullptr;
    BitmapFrontEnd& c = cache();
    PxGraphic* parent = source->parent.get();
    std::string name;
    // The base of the key is parent key, colon, frame name: frame "walk1" of graphic "sheet" gives
    // "sheet:walk1". An unnamed frame is told apart by its region instead, and a missing parent or
    // key reads "null".
    if (source->name) {
        name = *source->name;
    } else {
        const PxRect* r = source->frame.get();
        name = PxStringUtil::getDebugString({LabelValuePair::weak("x", rt::Value(r ? r->x : 0.0)),
                                             LabelValuePair::weak("y", rt::Value(r ? r->y : 0.0)),
                                             LabelValuePair::weak("w", rt::Value(r ? r->width : 0.0)),
                                             LabelValuePair::weak("h", rt::Value(r ? r->height : 0.0))});
    }
    std::string parentKey = parent && parent->key ? *parent->key : "null";
    std::string k = c.generateKey(parentKey + ":" + name, key, unique);
    // This lookup runs whatever cacheIt says, so an uncached request can still return a cached
    // graphic. Painting waits until it has missed.
    if (auto g = c.get(k)) return g;
    rt::Ref<gfx::BitmapData> painted = source->paint();
    auto g = createGraphic(painted, k, unique, cacheIt);
    // Reading the image frame builds its collection at once, so that the source's name can be
    // carried over to the first frame. The painted graphic gets no asset id or class, so it cannot
    // be reloaded.
    if (auto images = g->get_imageFrame()) {
        if (!images->frames.empty()) images->frames[0]->name = source->name;
    }
    return g;
}

PxGraphic::Ref PxGraphic::fromFrames(const rt::Ref<PxFramesCollection>& source, bool unique,
                                     const std::optional<std::string>& key) {
    if (!source) return nullptr;
    // Works on the whole bitmap of the collection's parent, not on the frames; a null parent comes
    // back as null.
    return fromGraphic(Ref(source->parent.get()), unique, key);
}

// Without unique this returns the very graphic passed in, ignoring key. With unique it clones the
// bitmap through createGraphic without first looking for an existing entry, and copies the origin
// so the clone can be reloaded.
PxGraphic::Ref PxGraphic::fromGraphic(const Ref& source, bool unique, const std::optional<std::string>& key) {
    if (!unique || !source) return source;
    BitmapFrontEnd& c = cache();
    std::string k = c.generateKey(source->key, key, true);
    auto g = createGraphic(source->bitmap, k, true, true);
    g->unique = true;
    g->assetsClass = source->assetsClass;
    g->assetsKey = source->assetsKey;
    c.addGraphic(g);
    return g;
}

PxGraphic::Ref PxGraphic::fromRectangle(int32_t width, int32_t height, uint32_t color, bool unique,
                                        const std::optional<std::string>& key) {
    BitmapFrontEnd& c = cache();
    // The colour enters the key as a signed number: 10 x 20 in 0xFFFF0000 gives "10x20:-65536".
    // Equal size and colour therefore lead to the same base key.
    std::string system = std::to_string(width) + "x" + std::to_string(height) + ":" + std::to_string(int32_t(color));
    std::string k = c.generateKey(system, key, unique);
    if (auto g = c.get(k)) return g;
    // unique shapes only the key here: the bitmap is brand new, so there is nothing to clone it
    // from.
    return createGraphic(rt::make<gfx::BitmapData>(width, height, true, color), k);
}

// ---- Use counting

void PxGraphic::decrementUseCount() {
    // Scripts may write any count by name: it stops at the end of the range instead of wrapping.
    if (useCount > std::numeric_limits<int32_t>::min()) --useCount;
    checkUseCount();
}

// Tests for zero or below because counts can go negative. A new graphic also has count 0 but stays
// until something calls this. The Ref holds the graphic while the cache removes it; once it is let
// go the object may be gone, so callers must not touch members after this call.
void PxGraphic::checkUseCount() {
    if (useCount <= 0 && destroyOnNoUse && !persist) cache().remove(Ref(this));
}

bool PxGraphic::set_destroyOnNoUse(bool value) {
    destroyOnNoUse = value;
    // Can remove the graphic at once: switching to true with useCount 0 and persist false is
    // enough. The argument is returned, not the field, which may no longer exist.
    checkUseCount();
    return value;
}

// ---- Bitmap and reloading

rt::Ref<gfx::BitmapData> PxGraphic::set_bitmap(const rt::Ref<gfx::BitmapData>& value) {
    if (value) {
        // A destroyed graphic holds no share of anything (its bitmap stays readable).
        if (!_destroyed) takeShare(value);
        bitmap = value;
        // width and height are copies taken here, so writing `bitmap` directly would leave both
        // them and the share count behind.
        width = value->get_width();
        height = value->get_height();
    }
    return value;
}

bool PxGraphic::get_isLoaded() const {
    return bitmap && bitmap->get_width() > 0 && bitmap->get_height() > 0;
}

rt::Ref<gfx::BitmapData> PxGraphic::getBitmapFromSystem() {
    rt::Ref<gfx::BitmapData> b;
    // The class wins when both origins are set. With neither, the result is null and undump keeps
    // the present pixels.
    if (assetsClass) {
        b = newInstanceOf(assetsClass);
    } else if (assetsKey) {
        b = loadAsset(*assetsKey);
    }
    if (!b) return nullptr;
    return unique ? b->clone() : b;
}

void PxGraphic::undump() {
    rt::Ref<gfx::BitmapData> fresh = getBitmapFromSystem();
    if (fresh) {
        // Holds the old bitmap past set_bitmap, which may release the last other reference and
        // gives up this graphic's share; only then does the holder count tell whether anyone else
        // needs it. If two graphics share a bitmap, each reload loads its own copy: the first
        // takes the count from 2 to 1, the second to 0 and disposes of it.
        rt::Ref<gfx::BitmapData> old = bitmap;
        set_bitmap(fresh);
        // The replaced pixels go with their last graphic instead of lingering with their texture.
        if (old && old != fresh && bitmapHolders(old.get()) == 0) old->dispose();
    }
    isDumped = false;
}

void PxGraphic::onContext() {
    if (!isDumped) return;
    undump();
    dump();
}

void PxGraphic::onAssetsReload() {
    if (!get_canBeDumped()) return;
    // Read before undump, which always clears isDumped.
    bool wasDumped = isDumped;
    undump();
    if (wasDumped) dump();
}

// ---- Frame collections

rt::Ref<PxFramesCollection> PxGraphic::get_imageFrame() {
    // After destroy nothing new is built, so a destroyed graphic does not gain a collection that
    // no one would destroy.
    if (!imageFrame && !_destroyed) {
        PxRect::Ref region = PxRect::get(0, 0, width, height);
        if (imageFrameFactory) {
            imageFrame = imageFrameFactory(*this, region);
        } else {
            // Until the single-image collection class is linked in: a plain IMAGE collection of
            // one frame, filed with this graphic like the real one.
            CollectionList& images = getFramesCollections(PxFrameCollectionType::IMAGE());
            // A collection may already be filed although imageFrame is null, for instance after a
            // script cleared the field. It is reused, and the unused region goes back to the pool.
            if (!images.empty()) {
                imageFrame = images.front();
                region->put();
            } else {
                imageFrame = rt::make<PxFramesCollection>(this, PxFrameCollectionType::IMAGE());
                imageFrame->addSpriteSheetFrame(region);
            }
        }
    }
    return imageFrame;
}

rt::Ref<PxFramesCollection> PxGraphic::get_atlasFrames() {
    if (atlasFramesFinder) return atlasFramesFinder(*this);
    if (!frameCollections) return nullptr;
    // Asking for the list creates it, so a plain read without a finder also records the ATLAS kind
    // in frameCollectionTypes.
    for (auto& c : getFramesCollections(PxFrameCollectionType::ATLAS())) {
        if (c && c->border && c->border->x == 0 && c->border->y == 0) return c;
    }
    return nullptr;
}

PxGraphic::CollectionList& PxGraphic::getFramesCollections(const PxFrameCollectionKind& type) {
    // A destroyed graphic answers with an empty list nobody keeps.
    static CollectionList none;
    if (!frameCollections || !type) {
        // The list is shared by all such calls, so it is emptied each time in case an earlier
        // caller added to it.
        none.clear();
        return none;
    }
    auto it = frameCollections->find(type);
    if (it == frameCollections->end()) {
        // The map entry and the recorded kind must be added together, because destroy walks
        // frameCollectionTypes to find the lists. The returned reference stays valid when other
        // kinds are added, as map insertion does not move entries.
        it = frameCollections->emplace(type, CollectionList{}).first;
        frameCollectionTypes.push_back(type);
    }
    return it->second;
}

void PxGraphic::addFrameCollection(const rt::Ref<PxFramesCollection>& collection) {
    // Without this check a collection added after destroy would land in the throwaway list.
    // Duplicates are not looked for.
    if (!collection || !collection->type || !frameCollections) return;
    getFramesCollections(collection->type).push_back(collection);
}

rt::Ref<PxFrame> PxGraphic::getEmptyFrame(const PxPoint::Ref& size) {
    auto f = rt::make<PxFrame>(this);
    f->type = PxFrame::EMPTY;
    f->set_frame(PxRect::get(0, 0, 0, 0));
    if (size) {
        // The values are copied before putWeak, since a weak point may be reused once it is back
        // in the pool.
        f->sourceSize->set(size->x, size->y);
        size->putWeak();
    }
    return f;
}

// ---- Release

void PxGraphic::destroy() {
    if (!_destroyed) {
        // Set first, so a nested or repeated destroy skips the release and set_bitmap takes no new
        // share.
        _destroyed = true;
        // Kept aside because dropShare clears the field. With two holders the first destroy leaves
        // a count of 1 and the pixels stay; the second reaches 0 and disposes of them.
        gfx::BitmapData* held = _sharedBitmap;
        dropShare();
        if (held && bitmapHolders(held) == 0 && bitmap) bitmap->dispose();
    }
    shader = nullptr;
    key.reset();
    assetsKey.reset();
    assetsClass = nullptr;
    imageFrame = nullptr;
    if (!frameCollections) return;
    // Taken out first: a collection's destroy may reach back into this graphic.
    std::unique_ptr<CollectionMap> collections = std::move(frameCollections);
    std::vector<PxFrameCollectionKind> kinds = std::move(frameCollectionTypes);
    // A moved-from vector has no guaranteed content, so it is cleared to be surely empty.
    frameCollectionTypes.clear();
    for (auto& kind : kinds) {
        auto it = collections->find(kind);
        if (it == collections->end()) continue;
        CollectionList list = std::move(it->second);
        for (auto& c : list) {
            if (c) c->destroy();
        }
    }
}

// ---- Access by name

namespace {
std::optional<std::string> optText(rt::Args a, size_t i) {
    if (i >= a.size() || a[i].isNull()) return std::nullopt;
    return a[i].isString() ? a[i].asString() : a[i].toString();
}
// A null argument counts as omitted, so scripts can skip a middle parameter and still get its
// default.
bool boolArg(rt::Args a, size_t i, bool dflt) {
    return i < a.size() && !a[i].isNull() ? a[i].asBool() : dflt;
}

// Accepts a class value or a class name; anything else gives null.
const rt::ClassInfo* classArg(const rt::Value& v) {
    if (auto* ci = v.classValue()) return ci;
    if (v.isString()) return rt::ClassInfo::find(v.asString());
    return nullptr;
}
}  // namespace

RT_REGISTER_CLASS(PxGraphic, "px.graphics.PxGraphic", rt::Object) {
    b.rawConstructor([](rt::Args a) -> rt::Ref<rt::Object> {
        std::optional<bool> persist;
        if (a.size() > 2 && !a[2].isNull()) persist = a[2].asBool();
        return rt::make<PxGraphic>(
            optText(a, 0), rt::Ref<gfx::BitmapData>(a.size() > 1 ? a[1].as<gfx::BitmapData>() : nullptr), persist);
    });
    b.field("key", &PxGraphic::key);
    b.property("bitmap", &PxGraphic::bitmap, &PxGraphic::get_bitmap, &PxGraphic::set_bitmap);
    b.readOnly("width", &PxGraphic::width).readOnly("height", &PxGraphic::height);
    b.field("assetsKey", &PxGraphic::assetsKey);
    b.rawField(
        "assetsClass", [](PxGraphic& g) { return g.assetsClass ? rt::Value::ofClass(g.assetsClass) : rt::Value(); },
        [](PxGraphic& g, const rt::Value& v) { g.assetsClass = classArg(v); });
    b.field("persist", &PxGraphic::persist);
    b.property("destroyOnNoUse", &PxGraphic::destroyOnNoUse, &PxGraphic::get_destroyOnNoUse,
               &PxGraphic::set_destroyOnNoUse);
    b.field("isDumped", &PxGraphic::isDumped).field("shader", &PxGraphic::shader);
    b.field("useCount", &PxGraphic::useCount).field("unique", &PxGraphic::unique);
    // Reading builds the collection if needed. Writing something that is not a collection stores
    // null, and the next read fetches or builds one again.
    b.rawField(
        "imageFrame", [](PxGraphic& g) { return rt::Value(g.get_imageFrame()); },
        [](PxGraphic& g, const rt::Value& v) {
            g.imageFrame = rt::Ref<PxFramesCollection>(v.as<PxFramesCollection>());
        });
    // Scripts get a fresh array, so editing it does not change the graphic's own list.
    b.rawField("frameCollectionTypes", [](PxGraphic& g) {
        auto arr = rt::make<rt::Array>();
        for (auto& k : g.frameCollectionTypes) arr->push(rt::Value(k));
        return rt::Value(arr);
    });
    b.property("isLoaded", &PxGraphic::get_isLoaded);
    b.property("canBeDumped", &PxGraphic::get_canBeDumped);
    b.property("atlasFrames", &PxGraphic::get_atlasFrames);
    b.rawField(
        "_imageFrame", [](PxGraphic& g) { return rt::Value(g.get_imageFrame()); },
        [](PxGraphic& g, const rt::Value& v) {
            g.imageFrame = rt::Ref<PxFramesCollection>(v.as<PxFramesCollection>());
        });
    // Writes the count without checking it, so a zero written here removes nothing until the next
    // checkUseCount. Writing _destroyOnNoUse below goes through the setter and can remove the
    // graphic at once.
    b.rawField(
        "_useCount", [](PxGraphic& g) { return rt::Value(g.useCount); },
        [](PxGraphic& g, const rt::Value& v) { g.useCount = v.asInt(); });
    b.rawField(
        "_destroyOnNoUse", [](PxGraphic& g) { return rt::Value(g.destroyOnNoUse); },
        [](PxGraphic& g, const rt::Value& v) { g.set_destroyOnNoUse(v.asBool()); });
    b.staticField("defaultPersist", &PxGraphic::defaultPersist);

    b.rawStaticMethod("fromAssetKey", [](rt::Args a) {
        return rt::Value(PxGraphic::fromAssetKey(a.empty() ? std::string() : a[0].toString(), boolArg(a, 1, false),
                                                 optText(a, 2), boolArg(a, 3, true)));
    });
    b.rawStaticMethod("fromClass", [](rt::Args a) {
        return rt::Value(PxGraphic::fromClass(a.empty() ? nullptr : classArg(a[0]), boolArg(a, 1, false), optText(a, 2),
                                              boolArg(a, 3, true)));
    });
    b.rawStaticMethod("fromBitmapData", [](rt::Args a) {
        return rt::Value(
            PxGraphic::fromBitmapData(rt::Ref<gfx::BitmapData>(a.empty() ? nullptr : a[0].as<gfx::BitmapData>()),
                                      boolArg(a, 1, false), optText(a, 2), boolArg(a, 3, true)));
    });
    b.rawStaticMethod("fromFrame", [](rt::Args a) {
        return rt::Value(PxGraphic::fromFrame(rt::Ref<PxFrame>(a.empty() ? nullptr : a[0].as<PxFrame>()),
                                              boolArg(a, 1, false), optText(a, 2), boolArg(a, 3, true)));
    });
    b.rawStaticMethod("fromFrames", [](rt::Args a) {
        return rt::Value(
            PxGraphic::fromFrames(rt::Ref<PxFramesCollection>(a.empty() ? nullptr : a[0].as<PxFramesCollection>()),
                                  boolArg(a, 1, false), optText(a, 2)));
    });
    b.rawStaticMethod("fromGraphic", [](rt::Args a) {
        return rt::Value(PxGraphic::fromGraphic(PxGraphic::Ref(a.empty() ? nullptr : a[0].as<PxGraphic>()),
                                                boolArg(a, 1, false), optText(a, 2)));
    });
    b.rawStaticMethod("fromRectangle", [](rt::Args a) {
        // Missing numbers become 0. The colour arrives as a signed integer and the cast keeps its
        // bits: -65536 becomes 0xFFFF0000.
        auto num = [&](size_t i) { return i < a.size() ? a[i].asInt() : 0; };
        return rt::Value(
            PxGraphic::fromRectangle(num(0), num(1), uint32_t(num(2)), boolArg(a, 3, false), optText(a, 4)));
    });
    b.rawStaticMethod("createGraphic", [](rt::Args a) {
        return rt::Value(
            PxGraphic::createGraphic(rt::Ref<gfx::BitmapData>(a.empty() ? nullptr : a[0].as<gfx::BitmapData>()),
                                     optText(a, 1), boolArg(a, 2, false), boolArg(a, 3, true)));
    });
    b.rawStaticMethod("getBitmap", [](rt::Args a) {
        return rt::Value(PxGraphic::getBitmap(
            rt::Ref<gfx::BitmapData>(a.empty() ? nullptr : a[0].as<gfx::BitmapData>()), boolArg(a, 1, false)));
    });
    b.method("incrementUseCount", &PxGraphic::incrementUseCount);
    b.method("decrementUseCount", &PxGraphic::decrementUseCount);
    b.method("checkUseCount", &PxGraphic::checkUseCount);
    b.method("set_destroyOnNoUse", &PxGraphic::set_destroyOnNoUse);
    b.method("set_bitmap", &PxGraphic::set_bitmap);
    b.method("get_isLoaded", &PxGraphic::get_isLoaded).method("get_canBeDumped", &PxGraphic::get_canBeDumped);
    b.method("get_imageFrame", &PxGraphic::get_imageFrame).method("get_atlasFrames", &PxGraphic::get_atlasFrames);
    b.rawMethod("getFramesCollections", [](PxGraphic& g, rt::Args a) {
        auto* kind = a.empty() ? nullptr : a[0].enumValue();
        // A copy again: pushing to this array files nothing, which is what addFrameCollection is
        // for.
        auto arr = rt::make<rt::Array>();
        for (auto& c : g.getFramesCollections(PxFrameCollectionKind(kind))) arr->push(rt::Value(c));
        return rt::Value(arr);
    });
    b.method("addFrameCollection", &PxGraphic::addFrameCollection);
    b.method("getEmptyFrame", &PxGraphic::getEmptyFrame);
    b.method("getBitmapFromSystem", &PxGraphic::getBitmapFromSystem);
    b.method("dump", &PxGraphic::dump).method("undump", &PxGraphic::undump);
    b.method("onContext", &PxGraphic::onContext).method("onAssetsReload", &PxGraphic::onAssetsReload);
    b.method("destroy", &PxGraphic::destroy);
}

}  // namespace px
