/*
 * Turns the records read from a frame list into a collection of named frames filed with a graphic,
 * and joins or re-borders such collections. The readers share one path: the source becomes a
 * graphic, a zero-border collection it already holds is handed back, and otherwise the description
 * is parsed to its end before the frames are weighed against mods' memory, made and filled.
 * Joining keeps one use count on each foreign graphic, which release gives back, so the list of
 * graphics and their counts must change together. The last part installs a lookup hook on the
 * graphic class and exposes the operations to scripts by name.
 */
#include "px/graphics/frames/PxAtlasFrames.h"

#include <algorithm>
#include <cmath>

#include "platform/assets/Assets.h"
#include "px/graphics/PxGraphic.h"
#include "px/graphics/frames/PxModInput.h"
#include "px/math/PxMath.h"
#include "px/system/frontEnds/BitmapFrontEnd.h"
#include "runtime/Bind.h"
#include "runtime/Exception.h"
#include "runtime/Json.h"
#include "runtime/Xml.h"

namespace px {

// ---- Construction and lookup

PxAtlasFrames::PxAtlasFrames(PxGraphic* parent, PxPoint::Ref border)
    : PxFramesCollection(parent, PxFrameCollectionType::ATLAS(), std::move(border)) {}

PxAtlasFrames::~PxAtlasFrames() = default;

// A linear search where the first match wins. The loop breaks instead of returning, so that a weak
// border goes back to its pool on each way out, also for a null graphic; callers must not read a
// weak border after this call.
PxAtlasFrames::Ref PxAtlasFrames::findFrame(PxGraphic* graphic, const PxPoint::Ref& border) {
    double bx = border ? border->x : 0;
    double by = border ? border->y : 0;
    Ref found;
    if (graphic) {
        for (auto& c : graphic->getFramesCollections(PxFrameCollectionType::ATLAS())) {
            auto* atlas = dynamic_cast<PxAtlasFrames*>(c.get());
            // An entry of another class, or one whose border is gone, is passed over.
            if (!atlas || !atlas->border) continue;
            if (std::fabs(atlas->border->x - bx) <= PxMath::EPSILON &&
                std::fabs(atlas->border->y - by) <= PxMath::EPSILON) {
                found = Ref(atlas);
                break;
            }
        }
    }
    // Compared by hand rather than with equals, which would put a weak border back after the first test.
    if (border) border->putWeak();
    return found;
}

namespace {

// A graphic for the source, its existing zero-border collection, or neither.
struct Preamble {
    PxGraphic::Ref graphic;
    PxAtlasFrames::Ref cached;
};

// The lookup passes no border, so just a collection of border (0, 0) counts as cached. One that
// addBorder made does not stop a list from being read.
Preamble begin(const rt::Value& source) {
    Preamble p;
    p.graphic = BitmapFrontEnd::instance().add(source, false);
    if (p.graphic) p.cached = PxAtlasFrames::findFrame(p.graphic.get());
    return p;
}

// A text description: the text of the asset of that id when one exists, else the text itself.
std::string resolveText(const std::string& description) {
    if (assets::Assets::exists(description)) {
        return assets::Assets::getText(description);
    }
    return description;
}

// Null has been turned away by readWith before this runs; any other value that is not a text
// raises here.
rt::Xml::Document parseXml(const rt::Value& description) {
    if (!description.isString()) rt::throwError("Atlas XML description must be a text or an asset id");
    return rt::Xml::parse(resolveText(description.asString()));
}

// A value that is not a text is taken as JSON data already parsed and passed on as it is.
rt::Value parseJson(const rt::Value& description) {
    if (description.isString()) return rt::Json::parse(resolveText(description.asString()));
    return description;
}

// The text form of a value that is not a string goes through the same asset lookup as a string
// would.
std::string textOf(const rt::Value& description) {
    return resolveText(description.isString() ? description.asString() : description.toString());
}

// Whether the description is a text of the game's own libraries, named by its asset id.
bool fromLibraries(const rt::Value& description) {
    return description.isString() && assets::Assets::exists(description.asString());
}

PxAtlasFrames::Ref build(const PxGraphic::Ref& graphic, const PxAtlasFrameList::Records& records,
                         const std::string& what) {
    // A list past what mods' memory has left is refused before any frame is made.
    int64_t bytes = 0;
    // The whole list is weighed in one sum: a fixed size for each frame plus what its entry under
    // its name takes. Each PxFrame still charges its own kHeldBytes when it is constructed.
    for (const auto& r : records) bytes += PxFrame::kHeldBytes + PxFramesCollection::entryBytes(r.name);
    PxModInput::admit(bytes, PxModInput::chargeNow(PxModInput::modsPicture(graphic.get())),
                      what + " (" + std::to_string(records.size()) + " frames)");
    // Made only after the whole description was read: a failed read leaves nothing cached.
    return PxFramesCollection::filledOrDiscarded(rt::make<PxAtlasFrames>(graphic.get()),
                                                 [&](PxAtlasFrames& frames) { frames.addRecords(records); });
}

// Common path of the readers. The read callable runs only when there is a graphic, no cached
// collection and a description, and it must return the complete records or throw.
template <class Read>
PxAtlasFrames::Ref readWith(const rt::Value& source, const rt::Value& description, Read read) {
    Preamble p = begin(source);
    if (!p.graphic) return nullptr;
    // Tested before the description, so a null description still finds an existing collection, and
    // a new description for a graphic that has one is ignored.
    if (p.cached) return p.cached;
    if (description.isNull()) return nullptr;
    // A list of the game's own libraries is the game's; any other (a mod's file read as text, a
    // script's) is mods' input: its frames are charged, and refused past the account.
    const std::string what = "Frames of " + p.graphic->key.value_or(std::string("a picture"));
    // Declared outside the if so that, once set, it lives until the function returns and spans
    // both the read and the making of the frames. A local inside the if would end before either
    // began.
    std::optional<PxModInput> mods;
    if (!fromLibraries(description)) mods.emplace(what);
    // The read is an argument, so it finishes or throws before build is entered.
    return build(p.graphic, read(description), what);
}

}  // namespace

// ---- Readers

PxAtlasFrames::Ref PxAtlasFrames::fromSparrow(const rt::Value& source, const rt::Value& xml) {
    // The document is a temporary that lives to the end of this full expression, which covers the
    // whole read; the records keep strings of their own.
    return readWith(source, xml, [](const rt::Value& d) { return PxAtlasFrameList::readSparrow(*parseXml(d)); });
}

PxAtlasFrames::Ref PxAtlasFrames::fromTexturePackerXml(const rt::Value& source, const rt::Value& xml) {
    return readWith(source, xml,
                    [](const rt::Value& d) { return PxAtlasFrameList::readTexturePackerXml(*parseXml(d)); });
}

// The duration flag matters only when the list is really read: a cached collection comes back with
// the durations it was made with.
PxAtlasFrames::Ref PxAtlasFrames::fromTexturePackerJson(const rt::Value& source, const rt::Value& description,
                                                        bool useFrameDuration) {
    return readWith(source, description, [&](const rt::Value& d) {
        return PxAtlasFrameList::readTexturePackerJson(parseJson(d), useFrameDuration);
    });
}

// The same JSON read with the frames' own durations switched on.
PxAtlasFrames::Ref PxAtlasFrames::fromAseprite(const rt::Value& source, const rt::Value& description) {
    return fromTexturePackerJson(source, description, true);
}

PxAtlasFrames::Ref PxAtlasFrames::fromSpriteSheetPacker(const rt::Value& source, const rt::Value& description) {
    return readWith(source, description,
                    [](const rt::Value& d) { return PxAtlasFrameList::readSpriteSheetPacker(textOf(d)); });
}

PxAtlasFrames::Ref PxAtlasFrames::fromLibGdx(const rt::Value& source, const rt::Value& description) {
    return readWith(source, description, [](const rt::Value& d) { return PxAtlasFrameList::readLibGdx(textOf(d)); });
}

// Reading comes first, so frame data of the wrong shape raises before the collection is touched.
void PxAtlasFrames::texturePackerHelper(const std::optional<std::string>& frameName, const rt::Value& frameData,
                                        PxAtlasFrames& frames, bool useFrameDuration) {
    frames.addRecord(PxAtlasFrameList::readTexturePackerFrame(frameName, frameData, useFrameDuration));
}

// The step at which a record becomes a frame, for whole lists and for texturePackerHelper alike.
void PxAtlasFrames::addRecord(const PxAtlasFrameRecord& r) {
    addAtlasFrame(PxRect::get(r.x, r.y, r.width, r.height), PxPoint::get(r.sourceWidth, r.sourceHeight),
                  PxPoint::get(r.offsetX, r.offsetY), r.name, r.angle, r.flipX, r.flipY, r.duration);
}

void PxAtlasFrames::addRecords(const PxAtlasFrameList::Records& records) {
    // Room for the most frames this can add: with 10 present and 40 records, 50, so the vector is
    // moved at most once.
    frames.reserve(frames.size() + records.size());
    for (const auto& r : records) addRecord(r);
}

// ---- Joining and borders

PxAtlasFrames* PxAtlasFrames::addAtlas(const PxFramesCollection::Ref& collection, bool overwriteHash) {
    if (!collection) rt::throwError(rt::kNullObjectReference);
    // A copy of the list: the other collection may be this one.
    std::vector<PxFrame::Ref> others = collection->frames;
    for (const auto& frame : others) pushFrame(frame, overwriteHash);
    PxGraphic* graphic = collection->get_parent();
    if (!graphic) rt::throwError(rt::kNullObjectReference);
    // Graphics are compared by identity, not by key or content.
    bool listed = std::any_of(usedGraphics.begin(), usedGraphics.end(),
                              [&](const rt::WeakRef<PxGraphic>& g) { return g.get() == graphic; });
    // The list entry and the count are made together, because destroy gives back one count for
    // each entry. Joining two collections of the same graphic therefore counts it once.
    if (!listed) {
        usedGraphics.emplace_back(graphic);
        graphic->incrementUseCount();
    }
    return this;
}

// The new collection has a zero border and belongs to this one's graphic. Both parts go through
// addAtlas, so this graphic is listed and counted there too. The flag applies only to the second
// part, where it settles which frame a name found in both leads to.
PxAtlasFrames::Ref PxAtlasFrames::concat(const PxFramesCollection::Ref& collection, bool overwriteHash) {
    auto atlas = rt::make<PxAtlasFrames>(get_parent());
    atlas->addAtlas(Ref(this), false);
    atlas->addAtlas(collection, overwriteHash);
    return atlas;
}

PxFramesCollection::Ref PxAtlasFrames::addBorder(const PxPoint::Ref& border) {
    double bx = border ? border->x : 0;
    double by = border ? border->y : 0;
    // Borders add up: adding (1, 1) to a collection of border (2, 2) looks for (3, 3). The sum is
    // what findFrame matches on, while the frames are cut by the added part alone, since they
    // already lack the earlier border.
    double sumX = (this->border ? this->border->x : 0) + bx;
    double sumY = (this->border ? this->border->y : 0) + by;
    if (Ref found = findFrame(get_parent(), PxPoint::get(sumX, sumY))) {
        if (border) border->putWeak();
        return found;
    }
    std::vector<PxFrame::Ref> mine = frames;
    // The frames keep the weak border alive through every cut; it goes back after the last.
    const bool weak = border && border->isWeak();
    if (weak) border->setWeak(false);
    auto cut = [&](PxAtlasFrames& atlas) {
        for (const auto& frame : mine)
            if (frame) atlas.pushFrame(frame->setBorderTo(border ? border : PxPoint::get(0, 0)), false);
    };
    // The weak flag has to return before putWeak, which is meant for weak points.
    auto putBack = [&] {
        if (weak) border->setWeak(true);
        if (border) border->putWeak();
    };
    // Both ways out run putBack once. Without the catch, a frame refused halfway would leave the
    // caller's border no longer weak and not put back.
    try {
        auto atlas = filledOrDiscarded(rt::make<PxAtlasFrames>(get_parent(), PxPoint::get(sumX, sumY)), cut);
        putBack();
        return atlas;
    } catch (...) {
        putBack();
        throw;
    }
}

// ---- Release

void PxAtlasFrames::destroy() {
    // An entry leaves the list before its count is given back, so a destroy entered again from
    // decrementUseCount would not give back the same count twice. A graphic that is already gone
    // is skipped.
    while (!usedGraphics.empty()) {
        rt::WeakRef<PxGraphic> first = usedGraphics.front();
        usedGraphics.erase(usedGraphics.begin());
        if (PxGraphic* g = first.get()) g->decrementUseCount();
    }
    PxFramesCollection::destroy();
}

// ---- Access by name

namespace {

// The constant exists so that its initializer runs at program start and sets the hook. Through it
// the graphic class reaches its zero-border atlas collection without depending on this class.
const bool kFinderInstalled = [] {
    PxGraphic::atlasFramesFinder = [](PxGraphic& g) -> PxFramesCollection::Ref { return PxAtlasFrames::findFrame(&g); };
    return true;
}();

}  // namespace

RT_REGISTER_CLASS(PxAtlasFrames, "px.graphics.frames.PxAtlasFrames", PxFramesCollection) {
    b.rawConstructor([](rt::Args a) -> rt::Ref<rt::Object> {
        return rt::make<PxAtlasFrames>(rt::argAt(a, 0).as<PxGraphic>(), PxPoint::Ref(rt::argAt(a, 1).as<PxPoint>()));
    });
    // Scripts get a new array at each read, so changing it leaves the collection as it was.
    // Graphics that are gone are left out, which can make it shorter than the list.
    b.rawField("usedGraphics", [](PxAtlasFrames& f) {
        auto list = rt::make<rt::Array>();
        for (auto& g : f.usedGraphics)
            if (g) list->push(rt::Value(PxGraphic::Ref(g.get())));
        return rt::Value(list);
    });
    b.rawStaticMethod("findFrame", [](rt::Args a) {
        return rt::Value(PxAtlasFrames::findFrame(rt::argAt(a, 0).as<PxGraphic>(), PxPoint::Ref(rt::argAt(a, 1).as<PxPoint>())));
    });
    b.rawStaticMethod("fromSparrow",
                      [](rt::Args a) { return rt::Value(PxAtlasFrames::fromSparrow(rt::argAt(a, 0), rt::argAt(a, 1))); });
    b.rawStaticMethod("fromTexturePackerXml",
                      [](rt::Args a) { return rt::Value(PxAtlasFrames::fromTexturePackerXml(rt::argAt(a, 0), rt::argAt(a, 1))); });
    b.rawStaticMethod("fromTexturePackerJson", [](rt::Args a) {
        return rt::Value(PxAtlasFrames::fromTexturePackerJson(rt::argAt(a, 0), rt::argAt(a, 1), rt::argAt(a, 2).asBool()));
    });
    b.rawStaticMethod("fromAseprite",
                      [](rt::Args a) { return rt::Value(PxAtlasFrames::fromAseprite(rt::argAt(a, 0), rt::argAt(a, 1))); });
    b.rawStaticMethod("fromSpriteSheetPacker",
                      [](rt::Args a) { return rt::Value(PxAtlasFrames::fromSpriteSheetPacker(rt::argAt(a, 0), rt::argAt(a, 1))); });
    b.rawStaticMethod("fromLibGdx",
                      [](rt::Args a) { return rt::Value(PxAtlasFrames::fromLibGdx(rt::argAt(a, 0), rt::argAt(a, 1))); });
    b.rawStaticMethod("texturePackerHelper", [](rt::Args a) {
        auto* frames = rt::argAt(a, 2).as<PxAtlasFrames>();
        // The helper takes the collection by reference, so null has to be caught here.
        if (!frames) rt::throwError(rt::kNullObjectReference);
        std::optional<std::string> name;
        // A null name stays absent instead of turning into a text.
        if (!rt::argAt(a, 0).isNull()) name = rt::Conv<std::string>::from(rt::argAt(a, 0));
        PxAtlasFrames::texturePackerHelper(name, rt::argAt(a, 1), *frames, rt::argAt(a, 3).asBool());
        return rt::Value();
    });
    b.rawStaticMethod("getDimensions", [](rt::Args a) {
        PxAtlasLineDimensions d = PxAtlasFrameList::getDimensions(rt::argAt(a, 0).asString());
        auto r = rt::make<rt::Record>();
        // A missing part becomes null, which a script can tell from a 0 that was read.
        r->set("x", d.x ? rt::Value(*d.x) : rt::Value());
        r->set("y", d.y ? rt::Value(*d.y) : rt::Value());
        return rt::Value(r);
    });
    b.rawMethod("addAtlas", [](PxAtlasFrames& f, rt::Args a) {
        return rt::Value(PxAtlasFrames::Ref(
            f.addAtlas(PxFramesCollection::Ref(rt::argAt(a, 0).as<PxFramesCollection>()), rt::argAt(a, 1).asBool())));
    });
    b.rawMethod("concat", [](PxAtlasFrames& f, rt::Args a) {
        return rt::Value(f.concat(PxFramesCollection::Ref(rt::argAt(a, 0).as<PxFramesCollection>()), rt::argAt(a, 1).asBool()));
    });
    b.rawMethod("addBorder", [](PxAtlasFrames& f, rt::Args a) {
        return rt::Value(f.addBorder(PxPoint::Ref(rt::argAt(a, 0).as<PxPoint>())));
    });
    b.method("destroy", &PxAtlasFrames::destroy);
}

}  // namespace px
