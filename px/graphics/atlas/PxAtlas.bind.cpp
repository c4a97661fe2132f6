// PxAtlas: access by name. Queue records from scripts are any objects with the fields "bmd" and
// "keyStr".
#include "px/graphics/atlas/PxAtlas.h"
#include "runtime/Bind.h"
#include "runtime/Containers.h"
#include "runtime/Path.h"

namespace px {

namespace {

// Lets the lambdas below read arguments by position without checking the count: with one argument
// passed, position 1 reads as null.
rt::Value arg(rt::Args a, size_t i) {
    return i < a.size() ? a[i] : rt::Value();
}

// Null stays "no key", which differs from an empty key; a value that is not a string is converted
// with toString().
std::optional<std::string> keyArg(const rt::Value& v) {
    if (v.isNull()) return std::nullopt;
    return v.isString() ? v.asString() : v.toString();
}

rt::Ref<gfx::BitmapData> bitmapArg(const rt::Value& v) {
    return rt::Ref<gfx::BitmapData>(v.as<gfx::BitmapData>());
}

PxPoint::Ref atlasPointArg(rt::Args a, size_t i) {
    return PxPoint::Ref(arg(a, i).as<PxPoint>());
}

PxNode::Ref nodeArg(rt::Args a, size_t i) {
    return PxNode::Ref(arg(a, i).as<PxNode>());
}

// The record is a snapshot: it shares the bitmap but copies the key, so later changes to the
// script object's fields do not reach it.
PxAtlas::QueueRecord recordOf(const rt::Value& v) {
    return {bitmapArg(rt::getField(v, "bmd", rt::NullMode::Lenient)),
            keyArg(rt::getField(v, "keyStr", rt::NullMode::Lenient))};
}

// The reverse of recordOf(): an absent key goes out as null, which keyArg() reads back as absent.
rt::Value recordValue(const PxAtlas::QueueRecord& r) {
    return rt::Value(
        rt::newRecord({{"bmd", rt::Value(r.bmd)}, {"keyStr", r.keyStr ? rt::Value(*r.keyStr) : rt::Value()}}));
}

// Wraps the raw pointer that the queue methods return in a counted reference, so a script can
// chain calls on the atlas.
rt::Value self(PxAtlas* atlas) {
    return rt::Value(PxAtlas::Ref(atlas));
}

}  // namespace

// Members whose arguments may be absent or need converting go through rawMethod and the helpers
// above; the others are bound directly.
RT_REGISTER_CLASS(PxAtlas, "px.graphics.atlas.PxAtlas", rt::Object) {
    b.rawConstructor([](rt::Args a) -> rt::Ref<rt::Object> {
        // A null border means 1, while an explicit 0 stays 0. Null sizes are passed on, and the
        // constructor puts the defaults in their place.
        rt::Value border = arg(a, 2);
        return rt::make<PxAtlas>(arg(a, 0).toString(), arg(a, 1).asBool(), border.isNull() ? 1 : border.asInt(),
                                 arg(a, 3).asBool(), atlasPointArg(a, 4), atlasPointArg(a, 5));
    });
    b.emptyConstructor([] { return rt::Ref<rt::Object>(rt::make<PxAtlas>()); });
    b.staticProperty("defaultMinSize", [] { return rt::Value(PxAtlas::get_defaultMinSize()); });
    b.staticProperty("defaultMaxSize", [] { return rt::Value(PxAtlas::get_defaultMaxSize()); });

    b.field("root", &PxAtlas::root);
    b.field("name", &PxAtlas::name);
    // A new map is built on each read. It shares the nodes, but adding or removing entries in it
    // does not change the atlas.
    b.rawField("nodes", [](PxAtlas& at) {
        auto map = rt::make<rt::Map>();
        for (const auto& [key, node] : at.nodes) map->set(rt::Value(key), rt::Value(node));
        return rt::Value(map);
    });
    // Setters are registered beside the fields because a write does more than store:
    // set_bitmapData() also hands the bitmap to the graphic, and set_minWidth() may grow the root.
    b.property("bitmapData", &PxAtlas::bitmapData, &PxAtlas::get_bitmapData, &PxAtlas::set_bitmapData);
    b.property("graphic", &PxAtlas::get_graphic);
    b.property("persist", &PxAtlas::persist, &PxAtlas::get_persist, &PxAtlas::set_persist);
    // The border must stay as it was when images were placed, since addNodeToAtlasFrames()
    // subtracts it from the leaf size: a leaf 33 wide with border 1 gives a frame 32 wide.
    b.readOnly("border", &PxAtlas::border);
    b.property("width", &PxAtlas::get_width, &PxAtlas::set_width);
    b.property("height", &PxAtlas::get_height, &PxAtlas::set_height);
    b.property("minWidth", &PxAtlas::minWidth, &PxAtlas::get_minWidth, &PxAtlas::set_minWidth);
    b.property("minHeight", &PxAtlas::minHeight, &PxAtlas::get_minHeight, &PxAtlas::set_minHeight);
    b.property("maxWidth", &PxAtlas::maxWidth, &PxAtlas::get_maxWidth, &PxAtlas::set_maxWidth);
    b.property("maxHeight", &PxAtlas::maxHeight, &PxAtlas::get_maxHeight, &PxAtlas::set_maxHeight);
    b.readOnly("allowRotation", &PxAtlas::allowRotation);
    b.property("powerOfTwo", &PxAtlas::powerOfTwo, &PxAtlas::get_powerOfTwo, &PxAtlas::set_powerOfTwo);
    b.field("_graphic", &PxAtlas::_graphic);
    b.rawField("_tempStorage", [](PxAtlas& at) {
        // No queue reads as null, an empty queue as an empty array. The array is a copy, so
        // pushing to it queues nothing.
        if (!at._tempStorage) return rt::Value();
        auto list = rt::make<rt::Array>();
        for (const auto& r : *at._tempStorage) list->push(recordValue(r));
        return rt::Value(list);
    });

    b.method("clear", &PxAtlas::clear);
    b.method("destroy", &PxAtlas::destroy);
    // The signal passes the new state, which is not read.
    b.rawMethod("onClear", [](PxAtlas& at, rt::Args) {
        at.onClear();
        return rt::Value();
    });
    // The source is passed on untyped because addNode() resolves it to a bitmap itself; the
    // placement steps below need a bitmap already.
    b.rawMethod("addNode", [](PxAtlas& at, rt::Args a) { return rt::Value(at.addNode(arg(a, 0), keyArg(arg(a, 1)))); });
    b.method("hasNodeWithName", &PxAtlas::hasNodeWithName);
    b.method("getNode", &PxAtlas::getNode);

    b.method("initRoot", &PxAtlas::initRoot);
    b.rawMethod("insertFirstNodeInRoot", [](PxAtlas& at, rt::Args a) {
        return rt::Value(at.insertFirstNodeInRoot(bitmapArg(arg(a, 0)), keyArg(arg(a, 1))));
    });
    b.rawMethod("tryInsert", [](PxAtlas& at, rt::Args a) {
        return rt::Value(at.tryInsert(bitmapArg(arg(a, 0)), keyArg(arg(a, 1))));
    });
    b.method("findNodeToInsert", &PxAtlas::findNodeToInsert);
    b.rawMethod("needToDivideHorizontally", [](PxAtlas& at, rt::Args a) {
        PxNode::Ref node = nodeArg(a, 0);
        // The method takes the node by reference, so null has to be stopped before it is
        // dereferenced.
        if (!node) rt::throwError(rt::kNullObjectReference);
        return rt::Value(at.needToDivideHorizontally(*node, arg(a, 1).asInt(), arg(a, 2).asInt()));
    });
    // Without a bitmap or a key the node is divided, but nothing is drawn or entered in `nodes`.
    b.rawMethod("divideNode", [](PxAtlas& at, rt::Args a) {
        return rt::Value(at.divideNode(nodeArg(a, 0), arg(a, 1).asInt(), arg(a, 2).asInt(), arg(a, 3).asBool(),
                                       bitmapArg(arg(a, 4)), keyArg(arg(a, 5)), arg(a, 6).asBool()));
    });
    b.method("wrapRoot", &PxAtlas::wrapRoot);
    b.rawMethod("expand",
                [](PxAtlas& at, rt::Args a) { return rt::Value(at.expand(bitmapArg(arg(a, 0)), keyArg(arg(a, 1)))); });
    // When the fourth argument is true, expandRoot() chooses the direction itself and the third
    // argument has no effect.
    b.rawMethod("expandRoot", [](PxAtlas& at, rt::Args a) {
        at.expandRoot(arg(a, 0).asFloat(), arg(a, 1).asFloat(), arg(a, 2).asBool(), arg(a, 3).asBool());
        return rt::Value();
    });
    b.method("expandBitmapData", &PxAtlas::expandBitmapData);
    b.staticMethod("getNextPowerOfTwo", &PxAtlas::getNextPowerOfTwo);
    b.method("addNodeToAtlasFrames", &PxAtlas::addNodeToAtlasFrames);
    b.method("deleteSubtree", &PxAtlas::deleteSubtree);

    b.rawMethod("createQueue", [](PxAtlas& at, rt::Args) { return self(at.createQueue()); });
    b.rawMethod("addToQueue",
                [](PxAtlas& at, rt::Args a) { return self(at.addToQueue(bitmapArg(arg(a, 0)), keyArg(arg(a, 1)))); });
    b.rawMethod("generateFromQueue", [](PxAtlas& at, rt::Args) { return self(at.generateFromQueue()); });
    b.rawMethod("addNodes", [](PxAtlas& at, rt::Args a) {
        std::vector<rt::Ref<gfx::BitmapData>> bitmaps;
        std::vector<std::optional<std::string>> keys;
        // If array() gives nothing, the list stays empty and no error is thrown, unlike in
        // addFromAtlasObjects below.
        if (auto list = arg(a, 0).array())
            for (const auto& v : list->items) bitmaps.push_back(bitmapArg(v));
        if (auto list = arg(a, 1).array())
            for (const auto& v : list->items) keys.push_back(keyArg(v));
        PxAtlas* result = at.addNodes(bitmaps, keys);
        // A null result from addNodes() goes to the script as null instead of the atlas.
        return result ? self(result) : rt::Value();
    });
    b.rawMethod("addFromAtlasObjects", [](PxAtlas& at, rt::Args a) {
        rt::Array* list = arg(a, 0).array();
        if (!list) rt::throwError(rt::kNullObjectReference);
        // Sorted in the caller's array too, as the records are placed.
        std::vector<std::pair<rt::Value, PxAtlas::QueueRecord>> entries;
        // Each script value stays beside its record, so one sort orders both the caller's array
        // and the records to be placed.
        for (const auto& v : list->items) entries.emplace_back(v, recordOf(v));
        // The sort is stable: records that bitmapSorter() finds equal keep the caller's order.
        std::stable_sort(entries.begin(), entries.end(),
                         [&at](const auto& x, const auto& y) { return at.bitmapSorter(x.second, y.second) < 0; });
        std::vector<PxAtlas::QueueRecord> records;
        for (size_t i = 0; i < entries.size(); ++i) {
            // The original values are written back, not copies of the records, so the caller's
            // array keeps its own objects. This happens before placement and holds even if placing
            // an image fails.
            list->items[i] = entries[i].first;
            records.push_back(entries[i].second);
        }
        at.addFromAtlasObjects(records);
        return rt::Value();
    });
    b.rawMethod("bitmapSorter", [](PxAtlas& at, rt::Args a) {
        // Both arguments are converted to records first, so the result is the order that
        // addFromAtlasObjects sorts by.
        return rt::Value(at.bitmapSorter(recordOf(arg(a, 0)), recordOf(arg(a, 1))));
    });
    b.rawMethod("addNodeWithSpacesAndBorders", [](PxAtlas& at, rt::Args a) {
        return rt::Value(at.addNodeWithSpacesAndBorders(arg(a, 0), keyArg(arg(a, 1)), atlasPointArg(a, 2),
                                                        atlasPointArg(a, 3), atlasPointArg(a, 4),
                                                        PxRect::Ref(arg(a, 5).as<PxRect>())));
    });
    b.method("getAtlasFrames", &PxAtlas::getAtlasFrames);
    b.method("getLibGdxData", &PxAtlas::getLibGdxData);
    b.staticMethod("get_defaultMinSize", &PxAtlas::get_defaultMinSize);
    b.staticMethod("get_defaultMaxSize", &PxAtlas::get_defaultMaxSize);
}

}  // namespace px
