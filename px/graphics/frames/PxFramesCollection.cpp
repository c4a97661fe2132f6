// Frame collections: adding, naming, clipping, lookups by name and prefix, registration, release.
#include "px/graphics/frames/PxFramesCollection.h"

#include <algorithm>

#include "px/PxG.h"
#include "px/graphics/PxGraphic.h"
#include "px/graphics/frames/PxModInput.h"
#include "px/util/PxStringUtil.h"
#include "runtime/Bind.h"
#include "runtime/Exception.h"
#include "runtime/Text.h"

namespace px {

// Takes over `border`: destroy puts it back in the pool, and a null one is replaced by a pooled
// (0, 0) point, so the field is set until then. With a null graphic or kind, or a graphic without
// `frameCollections`, the object is built but not filed, and whoever made it holds the only
// reference.
PxFramesCollection::PxFramesCollection(PxGraphic* p, PxFrameCollectionKind t, PxPoint::Ref b)
    : parent(p), type(std::move(t)), border(b ? std::move(b) : PxPoint::get(0, 0)) {
    // Filed directly in the graphic's list: the list's reference is the first one this object
    // gets, so no temporary reference can drop it while it is being built.
    if (p && type && p->frameCollections) p->getFramesCollections(type).push_back(Ref(this));
}

PxFramesCollection::~PxFramesCollection() = default;

// Estimates the heap one held frame costs this collection: its slot in `frames`, its node in the
// position index and, when it has a name, its node in the name map. The name's text is counted
// twice, once for the frame's own copy and once for the map key. The position node is counted for
// every frame, although that index is only built on the first getFrameIndex call.
int64_t PxFramesCollection::entryBytes(const std::optional<std::string>& name) noexcept {
    using Node = std::pair<const std::string, PxFrame::Ref>;
    constexpr int64_t kSlot = int64_t(sizeof(PxFrame::Ref));
    constexpr int64_t kBucket = int64_t(sizeof(void*));
    // A map node holds its link and the key's hash besides the pair.
    constexpr int64_t kNameNode = PxModInput::heapBlock(sizeof(void*) + sizeof(Node) + sizeof(size_t)) + kBucket;
    // Counted without a stored hash, unlike the name node, as the key here is a plain pointer.
    constexpr int64_t kPositionNode =
        PxModInput::heapBlock(sizeof(void*) + sizeof(std::pair<const PxFrame* const, int32_t>)) + kBucket;
    if (!name) return kSlot + kPositionNode;
    return kSlot + kNameNode + 2 * PxModInput::textBytes(name->size()) + kPositionNode;
}

// Once anything has been charged this stays true until destroy clears the hold. One charged frame
// therefore makes the later frames of the same collection count as mods' frames too, even when the
// graphic's picture is not a mod's.
bool PxFramesCollection::modsFrames() const noexcept {
    return memory_.bytes() > 0 || PxModInput::modsPicture(parent.get());
}

// Both ways of adding a frame, pushFrame and addEmptyFrame, end here. The charge is tried before
// anything is changed, so a refusal leaves the holder count, the list and the position index as
// they were.
void PxFramesCollection::holdFrame(const PxFrame::Ref& frame) {
    const PxModInput::Charge charge = PxModInput::chargeNow(modsFrames() || frame->modCharge() > 0);
    const int64_t bytes = entryBytes(frame->name);
    if (!PxModInput::tryGrow(memory_, bytes, charge))
        throw rt::ModMemory::Refused(PxModInput::framesName(parent.get()), bytes);
    // Counted per list entry, not per collection: a frame pushed twice here gets 2, and destroy
    // takes one off for each entry it walks, so the two must stay in step.
    ++frame->_holders;
    frames.push_back(frame);
    // The index is extended only if it was complete before this push. With 3 frames indexed, the
    // fourth makes `frames.size() - 1` equal 3 and gets position 3. Otherwise it is left alone,
    // and getFrameIndex rebuilds it when next asked.
    if (positionsBuilt_ && positionsCount_ == frames.size() - 1) {
        // try_emplace keeps the first position of a frame already listed; the failed insertion is
        // what sets `repeats_`.
        repeats_ = !positions_.try_emplace(frame.get(), int32_t(frames.size() - 1)).second || repeats_;
        positionsCount_ = frames.size();
    }
}

// ---- Adding frames

PxFrame::Ref PxFramesCollection::addAtlasFrame(const PxRect::Ref& rect, const PxPoint::Ref& sourceSize,
                                               const PxPoint::Ref& offset, const std::optional<std::string>& name,
                                               int32_t angle, bool flipX, bool flipY, double duration) {
    // A name already in the map wins: the frame held under it is returned as it is, and the new
    // region, size and offset are not applied to it.
    if (name) {
        auto it = framesByName.find(*name);
        if (it != framesByName.end()) return it->second;
    }
    auto f = rt::make<PxFrame>(parent.get(), angle, flipX, flipY, duration);
    // Must be set before pushFrame, which reads it for both the map key and the size of the
    // charge.
    f->name = name;
    if (sourceSize) f->sourceSize->set(sourceSize->x, sourceSize->y);
    if (offset) f->offset->set(offset->x, offset->y);
    f->set_frame(checkFrame(rect, name));
    // The values were copied into the frame's own points above, so the arguments can go back to
    // the pool. The caller must not use them after this call.
    if (sourceSize) sourceSize->put();
    if (offset) offset->put();
    return pushFrame(f);
}

// The untrimmed size is read after checkFrame has clamped `region` in place, so it is the part
// that lies inside the graphic. In a graphic 100 wide, a region with x 90 and width 20 gives a
// frame and a source size 10 wide. `region` must not be null.
PxFrame::Ref PxFramesCollection::addSpriteSheetFrame(const PxRect::Ref& region) {
    auto f = rt::make<PxFrame>(parent.get());
    f->set_frame(checkFrame(region));
    f->sourceSize->set(region->width, region->height);
    f->offset->set(0, 0);
    return pushFrame(f);
}

// The frame has a source size but no pixels. It has no name, so it goes straight to holdFrame and
// is found by index only, never through the name map.
PxFrame::Ref PxFramesCollection::addEmptyFrame(const PxRect::Ref& size) {
    auto f = rt::make<PxFrame>(parent.get());
    f->type = PxFrame::EMPTY;
    f->set_frame(PxRect::get(0, 0, 0, 0));
    if (size) f->sourceSize->set(size->width, size->height);
    holdFrame(f);
    return f;
}

// Returns the frame that ends up under the name, which need not be the one given: without
// `overwriteName`, a taken name returns the earlier frame and the new one is not added. With it,
// the map entry moves to the new frame while the old one stays in `frames`, so getByName finds the
// new frame and getIndexByName still finds the old one.
PxFrame::Ref PxFramesCollection::pushFrame(const PxFrame::Ref& given, bool overwriteName) {
    // Held here: `given` may be one of `frames`, which the push below can move.
    PxFrame::Ref frame = given;
    if (!frame) return nullptr;
    const std::optional<std::string> name = frame->name;
    if (name && !overwriteName) {
        auto it = framesByName.find(*name);
        if (it != framesByName.end()) return it->second;
    }
    // Comes first because it can throw: a refused frame must not be left in the name map.
    holdFrame(frame);
    frame->cacheFrameMatrix();
    if (name) framesByName[*name] = frame;
    return frame;
}

// Clamps the rectangle in place and returns the same object. A region without area only brings a
// warning, and the callers still add the frame. Without a parent the limits are 0, so every region
// collapses to nothing.
PxRect::Ref PxFramesCollection::checkFrame(const PxRect::Ref& frame, const std::optional<std::string>& name) {
    if (!frame) return frame;
    PxGraphic* g = parent.get();
    double w = g ? g->width : 0, h = g ? g->height : 0;
    auto clamp = [](double v, double m) { return v < 0 ? 0 : (v > m ? m : v); };
    double x = clamp(frame->x, w), y = clamp(frame->y, h);
    // Both edges are clamped separately and the size is taken from them. In a graphic 100 wide, x
    // -10 with width 30 becomes x 0 and width 20, while x 120 with width 10 becomes x 100 and
    // width 0, which warns.
    double right = clamp(frame->x + frame->width, w), bottom = clamp(frame->y + frame->height, h);
    frame->set(x, y, right - x, bottom - y);
    if (frame->width <= 0 || frame->height <= 0) {
        PxG::warn("The frame " + name.value_or("null") +
                  " has incorrect data and results in an image with the size of (0, 0)");
    }
    return frame;
}

// ---- Finding frames

PxFrame::Ref PxFramesCollection::getByName(const std::string& name) const {
    auto it = framesByName.find(name);
    return it == framesByName.end() ? nullptr : it->second;
}

PxFrame::Ref PxFramesCollection::getByIndex(int32_t index) const {
    if (index < 0 || index >= get_numFrames()) return nullptr;
    return frames[size_t(index)];
}

// Walks the list and compares the frames' own names, not the map's keys, so the first of several
// equal names is returned. A missing name matches the first unnamed frame.
int32_t PxFramesCollection::getIndexByName(const std::optional<std::string>& name) const {
    for (size_t i = 0; i < frames.size(); ++i) {
        if (frames[i] && frames[i]->name == name) return int32_t(i);
    }
    return -1;
}

// Gives the first position of the frame, or -1. The index is built on first use and then reused,
// so repeated lookups need no walk through the list.
int32_t PxFramesCollection::getFrameIndex(const PxFrame* frame) const {
    auto found = [&] {
        auto it = positions_.find(frame);
        return it == positions_.end() ? -1 : it->second;
    };
    int32_t at = positionsBuilt_ ? found() : -1;
    // A list changed behind holdFrame's back is indexed anew rather than answered wrongly.
    bool stale = !positionsBuilt_ || positionsCount_ != frames.size() ||
                 (at >= 0 && (size_t(at) >= frames.size() || frames[size_t(at)].get() != frame));
    if (!stale) return at;
    positions_.clear();
    positions_.reserve(frames.size());
    repeats_ = false;
    // Filled from the front, so a frame listed twice keeps its lowest position.
    for (size_t i = 0; i < frames.size(); ++i)
        repeats_ = !positions_.try_emplace(frames[i].get(), int32_t(i)).second || repeats_;
    positionsBuilt_ = true;
    positionsCount_ = frames.size();
    return found();
}

// The hint is a shortcut that must not change the answer. It is refused when any frame is listed
// twice: for A, B, A and hint 2 the slot does hold A, but the answer has to be 0.
int32_t PxFramesCollection::getFrameIndex(const PxFrame* frame, int32_t hint) const {
    bool fresh = positionsBuilt_ && positionsCount_ == frames.size();
    if (fresh && !repeats_ && hint >= 0 && size_t(hint) < frames.size() && frames[size_t(hint)].get() == frame)
        return hint;
    return getFrameIndex(frame);
}

// Searches the name map, so unnamed frames and frames whose name was taken over by another are not
// found. The result follows the map's order, not that of `frames`.
std::vector<PxFrame::Ref> PxFramesCollection::getAllByPrefix(const std::string& prefix) const {
    std::vector<PxFrame::Ref> out;
    for (auto& [name, f] : framesByName) {
        if (rt::startsWith(name, prefix)) out.push_back(f);
    }
    return out;
}

namespace {
std::string noPrefixMatch(const std::string& prefix) {
    return "no frames found with the prefix \"" + prefix + "\"";
}
}  // namespace

void PxFramesCollection::forEachByPrefix(const std::string& prefix, const std::function<void(const PxFrame::Ref&)>& fn,
                                         bool warnIfNone, const std::optional<std::string>& warningText) {
    // Matches are taken first, so a callback that changes the map cannot upset the walk.
    std::vector<PxFrame::Ref> matches = getAllByPrefix(prefix);
    // An empty `fn` is accepted; the call then only serves to warn when nothing matches.
    for (auto& f : matches) {
        if (fn) fn(f);
    }
    if (matches.empty() && warnIfNone) PxG::warn(warningText.value_or(noPrefixMatch(prefix)));
}

// ---- Adjusting frames

void PxFramesCollection::setFrameOffset(const std::string& name, double offsetX, double offsetY) {
    // Writes into the frame's own point, so other collections sharing the frame see the new offset
    // as well.
    if (auto f = getByName(name)) {
        f->offset->set(offsetX, offsetY);
    } else {
        PxG::warn("No frame called " + name);
    }
}

void PxFramesCollection::addFrameOffset(const std::string& name, double offsetX, double offsetY) {
    // Adds to the current offset, so calls accumulate: 5 given twice moves the frame by 10.
    if (auto f = getByName(name)) {
        f->offset->add(offsetX, offsetY);
    } else {
        PxG::warn("No frame called " + name);
    }
}

void PxFramesCollection::setFramesOffsetByPrefix(const std::string& prefix, double offsetX, double offsetY,
                                                 bool warnIfNone) {
    forEachByPrefix(
        prefix, [&](const PxFrame::Ref& f) { f->offset->set(offsetX, offsetY); }, warnIfNone);
}

void PxFramesCollection::addFramesOffsetByPrefix(const std::string& prefix, double offsetX, double offsetY,
                                                 bool warnIfNone) {
    forEachByPrefix(
        prefix, [&](const PxFrame::Ref& f) { f->offset->add(offsetX, offsetY); }, warnIfNone);
}

void PxFramesCollection::setFrameDuration(const std::string& name, double duration) {
    if (auto f = getByName(name)) {
        f->duration = duration;
    } else {
        PxG::warn("No frame called " + name);
    }
}

// ---- Borders and release

PxFramesCollection::Ref PxFramesCollection::addBorder(const PxPoint::Ref&) {
    // On this class each call raises, including one from a script, since the method is also bound
    // by name below.
    throw rt::Exception(rt::Value("To be overriden in subclasses"));
}

// Leaves the object filed in its graphic's list; discard is the call that also removes it there. A
// second call finds an empty list and a null border, so nothing is given back twice.
void PxFramesCollection::destroy() {
    // Each frame is given up once; the last collection holding a frame destroys it.
    std::vector<PxFrame::Ref> held = std::move(frames);
    frames.clear();
    positions_.clear();
    positionsBuilt_ = false;
    for (auto& f : held) {
        if (!f) continue;
        // A frame held by two collections has a count of 2: the first destroy lowers it to 1 and
        // leaves the frame usable, the second destroys it.
        if (--f->_holders <= 0) {
            f->_holders = 0;
            f->destroy();
        }
    }
    if (border) border->put();
    border = nullptr;
    framesByName.clear();
    parent = nullptr;
    type = nullptr;
    memory_.clear();
}

// The unfiling has to come before destroy, which clears the `parent` and `type` needed to find the
// list. `keep` holds the object through both steps, as the list's reference may be the last one.
void PxFramesCollection::discard() {
    Ref keep(this);
    if (PxGraphic* g = parent.get(); g && type) {
        PxGraphic::CollectionList& filed = g->getFramesCollections(type);
        filed.erase(std::remove(filed.begin(), filed.end(), keep), filed.end());
    }
    destroy();
}

std::string PxFramesCollection::toString() const {
    auto arr = rt::make<rt::Array>();
    for (auto& f : frames) arr->push(rt::Value(f));
    return PxStringUtil::getDebugString(
        {LabelValuePair::weak("frames", rt::Value(arr)), LabelValuePair::weak("type", rt::Value(type))});
}

// ---- Access by name

namespace {
std::optional<std::string> optText(rt::Args a, size_t i) {
    if (i >= a.size() || a[i].isNull()) return std::nullopt;
    return a[i].isString() ? a[i].asString() : a[i].toString();
}
// Builds a new map on each read, so a script that changes the result changes nothing here until it
// assigns the map back.
rt::Value framesMap(const PxFramesCollection& c) {
    auto m = rt::make<rt::Map>(rt::Map::KeyKind::String);
    for (auto& [k, f] : c.framesByName) m->set(rt::Value(k), rt::Value(f));
    return rt::Value(m);
}
// Replaces the whole name map; a value that is not a map just empties it, and entries that are not
// frames are skipped. `frames`, the holder counts and the charge are not touched.
void setFramesMap(PxFramesCollection& c, const rt::Value& v) {
    c.framesByName.clear();
    auto* m = v.map();
    if (!m) return;
    for (auto& [k, f] : m->entries()) {
        if (auto* frame = f.as<PxFrame>()) c.framesByName[k.toString()] = PxFrame::Ref(frame);
    }
}
rt::Value framesArray(const std::vector<PxFrame::Ref>& frames) {
    auto arr = rt::make<rt::Array>();
    for (auto& f : frames) arr->push(rt::Value(f));
    return rt::Value(arr);
}
}  // namespace

RT_REGISTER_CLASS(PxFramesCollection, "px.graphics.frames.PxFramesCollection", rt::Object) {
    b.rawConstructor([](rt::Args a) -> rt::Ref<rt::Object> {
        auto* g = a.empty() ? nullptr : a[0].as<PxGraphic>();
        auto* kind = a.size() > 1 ? a[1].enumValue() : nullptr;
        auto* border = a.size() > 2 ? a[2].as<PxPoint>() : nullptr;
        return rt::make<PxFramesCollection>(g, PxFrameCollectionKind(kind), PxPoint::Ref(border));
    });
    b.rawField("frames", [](PxFramesCollection& c) { return framesArray(c.frames); });
    b.rawField("framesByName", framesMap, setFramesMap);
    // A second script name for the same map, with the same getter and setter.
    b.rawField("framesHash", framesMap, setFramesMap);
    // Assigning this changes the back-pointer only; the collection is not moved between the
    // graphics' lists.
    b.rawField(
        "parent", [](PxFramesCollection& c) { return rt::Value(c.parent.get()); },
        [](PxFramesCollection& c, const rt::Value& v) { c.parent = v.as<PxGraphic>(); });
    b.field("type", &PxFramesCollection::type).field("border", &PxFramesCollection::border);
    b.property("numFrames", &PxFramesCollection::get_numFrames);
    b.rawMethod("addAtlasFrame", [](PxFramesCollection& c, rt::Args a) {
        auto arg = [&](size_t i) { return i < a.size() ? a[i] : rt::Value(); };
        return rt::Value(c.addAtlasFrame(PxRect::Ref(arg(0).as<PxRect>()), PxPoint::Ref(arg(1).as<PxPoint>()),
                                         PxPoint::Ref(arg(2).as<PxPoint>()), optText(a, 3), arg(4).asInt(),
                                         arg(5).asBool(), arg(6).asBool(), arg(7).asFloat()));
    });
    b.method("addSpriteSheetFrame", &PxFramesCollection::addSpriteSheetFrame);
    b.method("addEmptyFrame", &PxFramesCollection::addEmptyFrame);
    b.method("pushFrame", &PxFramesCollection::pushFrame, {false});
    b.rawMethod("checkFrame", [](PxFramesCollection& c, rt::Args a) {
        return rt::Value(c.checkFrame(PxRect::Ref(a.empty() ? nullptr : a[0].as<PxRect>()), optText(a, 1)));
    });
    b.method("getByName", &PxFramesCollection::getByName);
    b.method("exists", &PxFramesCollection::exists);
    b.method("getByIndex", &PxFramesCollection::getByIndex);
    b.rawMethod("getIndexByName",
                [](PxFramesCollection& c, rt::Args a) { return rt::Value(c.getIndexByName(optText(a, 0))); });
    b.rawMethod("getFrameIndex", [](PxFramesCollection& c, rt::Args a) {
        return rt::Value(c.getFrameIndex(a.empty() ? nullptr : a[0].as<PxFrame>()));
    });
    b.rawMethod("getAllByPrefix", [](PxFramesCollection& c, rt::Args a) {
        return framesArray(c.getAllByPrefix(a.empty() ? std::string() : a[0].toString()));
    });
    b.rawMethod("forEachByPrefix", [](PxFramesCollection& c, rt::Args a) {
        rt::Value fn = a.size() > 1 ? a[1] : rt::Value();
        bool failed = false;  // a failing function is called no more
        c.forEachByPrefix(
            a.empty() ? std::string() : a[0].toString(),
            [&](const PxFrame::Ref& f) {
                if (auto* func = fn.function(); func && !failed) {
                    rt::Value args[] = {rt::Value(f)};
                    // A failure does not end the walk: the remaining matches are still visited,
                    // but the function is skipped for them.
                    failed = !rt::callGuarded(*func, args, rt::WorkOwner::current());
                }
            },
            a.size() < 3 || a[2].isNull() || a[2].asBool(), optText(a, 3));
        return rt::Value();
    });
    b.method("setFrameOffset", &PxFramesCollection::setFrameOffset);
    b.method("addFrameOffset", &PxFramesCollection::addFrameOffset);
    b.method("setFramesOffsetByPrefix", &PxFramesCollection::setFramesOffsetByPrefix, {true});
    b.method("addFramesOffsetByPrefix", &PxFramesCollection::addFramesOffsetByPrefix, {true});
    b.method("setFrameDuration", &PxFramesCollection::setFrameDuration);
    b.method("addBorder", &PxFramesCollection::addBorder);
    b.method("destroy", &PxFramesCollection::destroy);
    b.method("toString", &PxFramesCollection::toString);
    b.method("get_parent", &PxFramesCollection::get_parent);
}

}  // namespace px
