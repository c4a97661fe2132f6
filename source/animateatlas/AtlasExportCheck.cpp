// Sections: reading helpers; sprite map; symbols and instances; symbol tree limits; declared
// bake size.
#include "source/animateatlas/AtlasExportCheck.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/gfx/BitmapData.h"
#include "runtime/Containers.h"
#include "runtime/Exception.h"
#include "runtime/Number.h"

namespace game {

namespace {

// Instances may name this symbol without the export defining it. check() drops any definition
// under the name, so measure() counts such an instance as one object and one level.
constexpr const char* kBitmapSymbol = "___atlas_sprite___";

// ---- reading helpers

struct Reader {
    // Starts every message, so one reader type serves both texts.
    const char* file;

    // Raises rather than returns, which lets the readers below hand back references. A message
    // reads like "Animation.json: ANIMATION.TIMELINE is missing".
    [[noreturn]] void fail(const std::string& path, const std::string& what) const {
        rt::throwError(std::string(file) + ": " + path + " " + what);
    }
    const rt::Record& record(const rt::Value& v, const std::string& path) const {
        // Null is tested before the kind so that an absent value is reported as missing and not as
        // the wrong kind.
        if (v.isNull()) fail(path, "is missing");
        if (!v.isRecord()) fail(path, "must be an object");
        return *v.record();
    }
    const rt::Array& array(const rt::Value& v, const std::string& path) const {
        if (v.isNull()) fail(path, "is missing");
        if (!v.isArray()) fail(path, "must be an array");
        return *v.array();
    }
    const std::string& text(const rt::Value& v, const std::string& path) const {
        if (v.isNull()) fail(path, "is missing");
        if (!v.isString()) fail(path, "must be a string");
        return v.asString();
    }
    // Optional values: absent or null is fine, another kind is not.
    void optText(const rt::Value& v, const std::string& path) const {
        if (!v.isNull() && !v.isString()) fail(path, "must be a string");
    }
    // Numbers read as numbers; Booleans count as 1 and 0.
    double optNumber(const rt::Value& v, const std::string& path) const {
        // An absent number is 0, so callers can use the result in sums and comparisons without a
        // test of their own.
        if (v.isNull()) return 0;
        if (!v.isNumber() && !v.isBool()) fail(path, "must be a number");
        return v.asFloat();
    }
    // Null stands for an absent object and can be tested in the caller's if; a value of another
    // kind raises instead of passing for absent.
    const rt::Record* optRecord(const rt::Value& v, const std::string& path) const {
        if (v.isNull()) return nullptr;
        if (!v.isRecord()) fail(path, "must be an object");
        return v.record();
    }
};

// Extends a path by an array position: "SYMBOL_DICTIONARY.Symbols" and 3 give
// "SYMBOL_DICTIONARY.Symbols[3]".
std::string at(const std::string& path, int32_t i) {
    return path + "[" + std::to_string(i) + "]";
}

// ---- symbols and instances

class AnimationChecker {
public:
    // Collects the region names that placements may use. Entries are followed without tests, so
    // the atlas must have passed checkAtlas. An atlas without ATLAS or SPRITES leaves the set
    // empty, and then any sprite placement that is checked is refused.
    AnimationChecker(const rt::Value& atlas) {
        if (auto* a = atlas.record()) {
            if (auto* root = a->get("ATLAS").record()) {
                if (auto* sprites = root->get("SPRITES").array()) {
                    for (auto& e : sprites->items)
                        regions_.insert(e.record()->get("SPRITE").record()->get("name").asString());
                }
            }
        }
    }

    // Works in two passes. checkSymbol() first proves the shape of every symbol and files it by
    // name; measure() then walks the nesting. The order matters because measure() follows records
    // and arrays without testing them.
    void check(const rt::Value& animation) {
        const rt::Record& root = r_.record(animation, "the root");
        if (auto* meta = r_.optRecord(root.get("metadata"), "metadata"))
            r_.optNumber(meta->get("framerate"), "metadata.framerate");
        const rt::Record& dict = r_.record(root.get("SYMBOL_DICTIONARY"), "SYMBOL_DICTIONARY");
        const rt::Array& symbols = r_.array(dict.get("Symbols"), "SYMBOL_DICTIONARY.Symbols");
        for (int32_t i = 0; i < symbols.length(); ++i) {
            std::string path = at("SYMBOL_DICTIONARY.Symbols", i);
            const rt::Record& s = r_.record(symbols.items[size_t(i)], path);
            // Of two library symbols with one name the later is kept for measuring, though both
            // have had their shape checked.
            symbols_[checkSymbol(s, path)] = &s;
        }
        const rt::Record& main = r_.record(root.get("ANIMATION"), "ANIMATION");
        std::string mainName = checkSymbol(main, "ANIMATION");
        // Entered after the library, so the main timeline wins over a library symbol of the same
        // name, and an instance that leads back to it is found as a cycle. If it carries the
        // reserved name itself, the erase below removes it, hence the count test before it is
        // measured.
        symbols_[mainName] = &main;
        // The library enters its own empty bitmap symbol under the reserved name.
        symbols_.erase(kBitmapSymbol);
        // Any symbol can become a clip of its own, so every one is walked, the main timeline first.
        if (symbols_.count(mainName)) measure(mainName);
        // Symbols already reached from the main timeline return their stored size at once.
        // measure() does not change symbols_, so it can be called while looping over the map.
        for (auto& [name, record] : symbols_) measure(name);
    }

private:
    Reader r_{"Animation.json"};
    std::unordered_set<std::string> regions_;
    // The pointers lead into the value given to check() and hold only as long as it does.
    std::unordered_map<std::string, const rt::Record*> symbols_;
    // What the walk found per symbol: objects one frame can need, and levels of nesting below it.
    struct Size {
        // A double, like kMaxInstances, so that adding up very wide keyframes cannot wrap round
        // before the limit is tested.
        double instances;
        int32_t depth;
    };
    // Finished symbols only; one still being walked is on stack_ instead.
    std::unordered_map<std::string, Size> sizes_;
    // The names from the outermost symbol down to the one being walked. It serves both the cycle
    // search and the depth test.
    std::vector<std::string> stack_;
    // Runs on over all layers of all symbols and is never reset, since kMaxFrameSlots limits the
    // export as a whole.
    int64_t frameSlots_ = 0;

    // Checks one symbol, or the main timeline, down to its elements and returns its name. Whether
    // the symbols its instances name exist is not asked here: an unknown name is allowed and
    // measured as the empty bitmap symbol.
    std::string checkSymbol(const rt::Record& s, const std::string& path) {
        std::string name = r_.text(s.get("SYMBOL_name"), path + ".SYMBOL_name");
        const rt::Record& timeline = r_.record(s.get("TIMELINE"), path + ".TIMELINE");
        const rt::Array& layers = r_.array(timeline.get("LAYERS"), path + ".TIMELINE.LAYERS");
        for (int32_t l = 0; l < layers.length(); ++l) {
            std::string lp = at(path + ".TIMELINE.LAYERS", l);
            const rt::Record& layer = r_.record(layers.items[size_t(l)], lp);
            const rt::Array& frames = r_.array(layer.get("Frames"), lp + ".Frames");
            // The layer's length as BakeMeasure::total() also builds it: the first keyframe's
            // index plus all durations. A first index of 5 with durations 10 and 20 gives 35.
            int64_t length = 0;
            for (int32_t k = 0; k < frames.length(); ++k) {
                std::string kp = at(lp + ".Frames", k);
                const rt::Record& key = r_.record(frames.items[size_t(k)], kp);
                double index = r_.optNumber(key.get("index"), kp + ".index");
                double duration = r_.optNumber(key.get("duration"), kp + ".duration");
                // Index and duration are held against the limit as doubles, before they become
                // ints, so a duration of 1e12 is refused by its real size. An index may be
                // negative, so its absolute value is tested.
                if (std::abs(index) > AtlasExportCheck::kMaxFrames)
                    r_.fail(kp + ".index", "is beyond the longest timeline allowed");
                if (duration > AtlasExportCheck::kMaxFrames)
                    r_.fail(kp + ".duration", "is beyond the longest timeline allowed");
                // Only positive durations are added, so a negative one cannot make room for
                // others. Thirty layers of 70000 frames each pass the limit per layer, but
                // together make 2100000 and are refused.
                if (duration > 0) frameSlots_ += rt::toInt(duration);
                if (frameSlots_ > AtlasExportCheck::kMaxFrameSlots)
                    r_.fail(kp + ".duration", "makes the timelines longer than allowed in all");
                // Later keyframes' indices do not lengthen the layer, even when they leave gaps.
                length += k == 0 ? rt::toInt(index) : 0;
                length += rt::toInt(duration);
                if (length > AtlasExportCheck::kMaxFrames) r_.fail(lp, "is longer than the longest timeline allowed");
                r_.optText(key.get("name"), kp + ".name");
                const rt::Array& elements = r_.array(key.get("elements"), kp + ".elements");
                for (int32_t e = 0; e < elements.length(); ++e) {
                    std::string ep = at(kp + ".elements", e);
                    const rt::Record& element = r_.record(elements.items[size_t(e)], ep);
                    // An instance takes precedence over a sprite in the same element, as in
                    // keyframeBox(). An element with neither is accepted and places nothing.
                    if (auto* inst = r_.optRecord(element.get("SYMBOL_Instance"), ep + ".SYMBOL_Instance"))
                        checkInstance(*inst, ep + ".SYMBOL_Instance");
                    else if (auto* sprite =
                                 r_.optRecord(element.get("ATLAS_SPRITE_instance"), ep + ".ATLAS_SPRITE_instance"))
                        checkPlacement(*sprite, ep + ".ATLAS_SPRITE_instance");
                }
            }
        }
        return name;
    }

    // An instance must have a symbol name and a matrix; the other values may be absent. Most reads
    // here drop their result, because only the kind matters at this point.
    void checkInstance(const rt::Record& inst, const std::string& path) {
        r_.text(inst.get("SYMBOL_name"), path + ".SYMBOL_name");
        r_.optText(inst.get("symbolType"), path + ".symbolType");
        r_.optText(inst.get("loop"), path + ".loop");
        r_.optNumber(inst.get("firstFrame"), path + ".firstFrame");
        const rt::Record& m = r_.record(inst.get("Matrix3D"), path + ".Matrix3D");
        // These are the six cells transformed() works with: m00, m01, m10 and m11 scale and turn,
        // m30 and m31 move. A missing cell passes and later counts as 0, even on the diagonal,
        // where an identity matrix would have 1.
        for (const char* cell : {"m00", "m01", "m10", "m11", "m30", "m31"})
            r_.optNumber(m.get(cell), path + ".Matrix3D." + cell);
        if (auto* c = r_.optRecord(inst.get("color"), path + ".color")) {
            for (const char* key : {"RedMultiplier", "greenMultiplier", "blueMultiplier", "alphaMultiplier",
                                    "redOffset", "greenOffset", "blueOffset", "AlphaOffset"})
                r_.optNumber(c->get(key), path + ".color." + key);
        }
        if (auto* p = r_.optRecord(inst.get("bitmap"), path + ".bitmap")) checkPlacement(*p, path + ".bitmap");
    }

    // Serves both sprites placed directly and the bitmap of an instance. The name must be a region
    // of the sheet and Position must exist, though its x and y may be left out and then count as
    // 0.
    void checkPlacement(const rt::Record& p, const std::string& path) {
        const std::string& name = r_.text(p.get("name"), path + ".name");
        if (!regions_.count(name))
            r_.fail(path + ".name", "names the sprite \"" + name + "\", which spritemap.json lacks");
        const rt::Record& pos = r_.record(p.get("Position"), path + ".Position");
        r_.optNumber(pos.get("x"), path + ".Position.x");
        r_.optNumber(pos.get("y"), path + ".Position.y");
    }

    // ---- symbol tree limits

    [[noreturn]] void tooDeep(const std::string& name) const {
        r_.fail("symbol \"" + name + "\"",
                "is nested deeper than " + std::to_string(AtlasExportCheck::kMaxDepth) + " levels");
    }

    // How many symbol objects one frame of the symbol can need at most and how deep its tree goes;
    // walks the tree once per symbol, refusing cycles and chains deeper than kMaxDepth on the way.
    Size measure(const std::string& name) {
        // A stored size ends the walk here. Without it a shared symbol would be walked once per
        // path to it: thirty levels that each place the next one twice would need about a billion
        // walks.
        if (auto known = sizes_.find(name); known != sizes_.end()) return known->second;
        // A name still on the stack is its own ancestor. If "scene" holds "arm" and "arm" holds
        // "scene", the stack is scene, arm, and the message ends in "scene > arm > scene".
        if (auto from = std::find(stack_.begin(), stack_.end(), name); from != stack_.end()) {
            std::string chain;
            for (auto it = from; it != stack_.end(); ++it) chain += *it + " > ";
            r_.fail("symbol \"" + name + "\"", "contains itself: " + chain + name);
        }
        // Checked on the way down too, so a long chain cannot exhaust the stack before it is measured.
        if (int32_t(stack_.size()) >= AtlasExportCheck::kMaxDepth) tooDeep(name);
        // Pushed after both tests, so the stack never holds more than kMaxDepth names, and popped
        // only when the walk succeeds. A failure raises out of checkAnimation(), which drops the
        // whole checker with it.
        stack_.push_back(name);
        // The symbol itself is one object on one level, even when its timeline is empty.
        Size size{1, 1};
        const rt::Array* layers = symbols_.at(name)->get("TIMELINE").record()->get("LAYERS").array();
        for (auto& layer : layers->items) {
            // A layer shows one keyframe at a time, so its widest one counts, while layers show
            // together and are added. Two layers whose widest keyframes need 5 and 2 objects make
            // 5 + 2 + 1 = 8 with the symbol itself.
            double widest = 0;
            for (auto& key : layer.record()->get("Frames").array()->items) {
                double sum = 0;
                for (auto& element : key.record()->get("elements").array()->items) {
                    const rt::Record* inst = element.record()->get("SYMBOL_Instance").record();
                    // An element without an instance, such as a sprite placement, takes the same
                    // way as an unknown name and counts as one object.
                    auto child = inst ? symbols_.find(inst->get("SYMBOL_name").asString()) : symbols_.end();
                    // Unknown names show the empty bitmap symbol: one object, one level.
                    Size below = child == symbols_.end() ? Size{1, 1} : measure(child->first);
                    sum += below.instances;
                    // A placed sprite is a level of its own, so a symbol holding just one has
                    // depth 2. With sprites at the bottom, a chain can therefore have 63 symbols
                    // within the limit of 64.
                    size.depth = std::max(size.depth, below.depth + 1);
                }
                widest = std::max(widest, sum);
            }
            size.instances += widest;
        }
        // The stack test alone can miss depth, because a child with a stored size is not walked
        // again. A symbol 30 levels down that places a known child of depth 40 passes it; the sum
        // is caught here as the sizes come back up.
        if (size.depth > AtlasExportCheck::kMaxDepth) tooDeep(name);
        // Growth by nesting is stopped early. If each symbol places the one below it twice, the
        // counts run 1, 3, 7 and so on, reaching 131071 at the 17th level and 262143 at the 18th,
        // which is refused.
        if (size.instances > AtlasExportCheck::kMaxInstances)
            r_.fail("symbol \"" + name + "\"", "needs too many nested instances");
        stack_.pop_back();
        sizes_[name] = size;
        return size;
    }
};

}  // namespace

// ---- sprite map

void AtlasExportCheck::checkAtlas(const rt::Value& atlas) {
    Reader r{"spritemap.json"};
    const rt::Record& root = r.record(atlas, "the root");
    // The sheet's own declared size, so an image too large to hold is refused before it is read.
    if (auto* meta = r.optRecord(root.get("meta"), "meta")) {
        if (auto* size = r.optRecord(meta->get("size"), "meta.size")) {
            double w = r.optNumber(size->get("w"), "meta.size.w"), h = r.optNumber(size->get("h"), "meta.size.h");
            // Written as a negated range so that a value that is not a number fails as well: every
            // comparison with it is false. The product is taken in double and cannot overflow.
            // Absent sizes read as 0 and pass.
            if (!(w >= 0 && w <= gfx::BitmapData::kMaxSide && h >= 0 && h <= gfx::BitmapData::kMaxSide) ||
                w * h > double(gfx::BitmapData::kMaxPixels))
                r.fail("meta.size", "is larger than a bitmap can be");
        }
    }
    const rt::Record* a = r.optRecord(root.get("ATLAS"), "ATLAS");
    // No ATLAS, or an ATLAS without SPRITES, is accepted as a sheet without regions. Placements
    // then fail in checkAnimation(), where a region is first needed.
    if (!a) return;
    const rt::Value& list = a->get("SPRITES");
    if (list.isNull()) return;
    const rt::Array& sprites = r.array(list, "ATLAS.SPRITES");
    double covered = 0;
    for (int32_t i = 0; i < sprites.length(); ++i) {
        std::string path = at("ATLAS.SPRITES", i);
        const rt::Record& entry = r.record(sprites.items[size_t(i)], path);
        const rt::Record& s = r.record(entry.get("SPRITE"), path + ".SPRITE");
        r.text(s.get("name"), path + ".SPRITE.name");
        r.optNumber(s.get("x"), path + ".SPRITE.x");
        r.optNumber(s.get("y"), path + ".SPRITE.y");
        double area = 1;
        for (const char* side : {"w", "h"}) {
            double v = r.optNumber(s.get(side), path + ".SPRITE." + side);
            // The side is tested before toInt(), and again as a negated range, so neither a
            // negative size nor one that is not a number reaches the area.
            if (!(v >= 0 && v <= gfx::BitmapData::kMaxSide)) r.fail(path + ".SPRITE." + side, "is not a usable size");
            area *= rt::toInt(v);
        }
        if (area > double(gfx::BitmapData::kMaxPixels)) r.fail(path + ".SPRITE", "is larger than a bitmap can be");
        covered += area;
        // Single regions may each be fine and still add up to too much. The limit of 2^27 pixels
        // equals 128 regions of 1024 by 1024; reaching it exactly passes.
        if (covered > double(kMaxRegionPixels))
            r.fail(path + ".SPRITE", "makes the regions cover more than a sheet can hold");
        // Stricter than the numbers, where Booleans and numbers mix: placementBox() reads this as
        // a Boolean to decide whether to swap the sides. Absent means not rotated.
        if (!s.get("rotated").isNull() && !s.get("rotated").isBool())
            r.fail(path + ".SPRITE.rotated", "must be a Boolean");
    }
}

void AtlasExportCheck::checkAnimation(const rt::Value& animation, const rt::Value& atlas) {
    // The checker lives for this call alone, so its pointers into the animation cannot outlast it.
    AnimationChecker(atlas).check(animation);
}

// ---- declared bake size

namespace {

// Record numbers as the player reads them: Booleans count as 1 and 0, anything else as 0.
double recordNumber(const rt::Value& v) {
    return v.isNumber() || v.isBool() ? v.asFloat() : 0;
}

// An axis-aligned box; empty until something is added.
struct Box {
    double left = 0, top = 0, right = 0, bottom = 0;
    // Keeps the origin out of the box. With the first point at 50, 60 the box starts there;
    // without the flag, the zeros above would stretch it back to 0, 0.
    bool empty = true;
    void add(double x, double y) {
        if (empty) {
            left = right = x;
            top = bottom = y;
            empty = false;
            return;
        }
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
    }
    void add(const Box& b) {
        // An empty box still holds zeros in its sides, and adding those would pull the union to
        // the origin.
        if (b.empty) return;
        add(b.left, b.top);
        add(b.right, b.bottom);
    }
};

// Estimates the bake from the declared sizes without drawing. Boxes grow from sheet regions
// through keyframes and symbols to the frames of the main timeline; each frame's box becomes a
// pixel count, and the counts are summed over the label runs. Records are followed without tests,
// so both texts must have passed their checks.
class BakeMeasure {
public:
    BakeMeasure(const rt::Value& animation, const rt::Value& atlas) {
        // ATLAS and SPRITES may both be absent in a checked atlas, so these two are tested while
        // the entries below are not.
        if (auto* sprites = atlas.record()->get("ATLAS").record()
                                ? atlas.record()->get("ATLAS").record()->get("SPRITES").array()
                                : nullptr) {
            for (auto& e : sprites->items) {
                const rt::Record* s = e.record()->get("SPRITE").record();
                regions_[s->get("name").asString()] = s;
            }
        }
        const rt::Record& root = *animation.record();
        for (auto& s : root.get("SYMBOL_DICTIONARY").record()->get("Symbols").array()->items)
            symbols_[s.record()->get("SYMBOL_name").asString()] = s.record();
        // Kept apart from the library because it is measured frame by frame, while a library
        // symbol gets one box for all its frames.
        main_ = root.get("ANIMATION").record();
    }

    // Returns the pixels of all chosen runs together. A label listed twice is counted twice, since
    // bakeParsed() bakes a run for every entry in its list.
    int64_t total(const std::vector<std::string>* chosen, int64_t maxPixels) {
        // The main timeline's labels as the clip reads them: by frame, ties in layer order.
        struct Label {
            std::string name;
            int32_t frame;
        };
        std::vector<Label> labels;
        // At least one frame, even when every layer is empty.
        int32_t numFrames = 1;
        const rt::Array& layers = *main_->get("TIMELINE").record()->get("LAYERS").array();
        for (auto& layer : layers.items) {
            const rt::Array& keys = *layer.record()->get("Frames").array();
            int32_t length = keys.items.empty() ? 0 : rt::toInt(recordNumber(keys.items[0].record()->get("index")));
            for (auto& key : keys.items) {
                const rt::Record& k = *key.record();
                if (!k.get("name").isNull())
                    labels.push_back({k.get("name").toString(), rt::toInt(recordNumber(k.get("index")))});
                length = rt::toInt(length + recordNumber(k.get("duration")));
            }
            numFrames = std::max(numFrames, length);
        }
        // Stability matters for labels on one frame: they stay in layer order, and the last of
        // them is the one in force. With "a" on the first layer and "b" on the second, both at
        // frame 10, "b" is in force.
        std::stable_sort(labels.begin(), labels.end(),
                         [](const Label& a, const Label& b) { return a.frame < b.frame; });
        std::vector<std::string> names;
        for (auto& l : labels) names.push_back(l.name);
        if (!chosen) chosen = &names;

        // Pixels of each frame, summed from the start; a frame too large for a bitmap is counted
        // apart and refused only when a run bakes it.
        std::vector<Box> boxes = frameBoxes(layers, numFrames);
        // Running sums with one extra entry in front, so a run costs one subtraction. Frames of
        // 100, 200 and 300 pixels give 0, 100, 300, 600, and the run from 1 up to 3 takes 600 -
        // 100 = 500.
        std::vector<int64_t> sum(size_t(numFrames) + 1, 0), oversized(size_t(numFrames) + 1, 0);
        int64_t largest = 0;
        for (int32_t f = 0; f < numFrames; ++f) {
            int64_t a = area(boxes[size_t(f)]);
            sum[size_t(f) + 1] = sum[size_t(f)] + std::max<int64_t>(a, 0);
            oversized[size_t(f) + 1] = oversized[size_t(f)] + (a < 0 ? 1 : 0);
            // An oversized frame counts as the largest bitmap there can be. No later frame can
            // lower that, as area() returns no more than kMaxPixels.
            largest = a < 0 ? int64_t(gfx::BitmapData::kMaxPixels) : std::max(largest, a);
        }

        // A label's run, as the bake walks it: from its first frame while the label in force
        // (the last one at or before the frame) is still it. Per label entry: where the run of
        // the label in force there ends (the next frame whose label in force differs).
        std::unordered_map<std::string, size_t> firstEntry;
        // Goes backwards so that the earliest entry is written last and stays when a name occurs
        // more than once.
        for (size_t i = labels.size(); i-- > 0;) firstEntry[labels[i].name] = i;
        // A run with no different label after it lasts to the end of the timeline.
        std::vector<int32_t> runEnd(labels.size(), numFrames);
        std::vector<size_t> inForce(labels.size());
        for (size_t i = labels.size(); i-- > 0;) {
            // Entries a at 0, b at 0 and c at 5 get 1, 1 and 2: both labels of frame 0 point to b,
            // the last entry there.
            bool lastOfFrame = i + 1 == labels.size() || labels[i + 1].frame != labels[i].frame;
            inForce[i] = lastOfFrame ? i : inForce[i + 1];
        }
        // Backwards, because an entry may take over the end already found for the next one. With a
        // at 0, a at 5, b at 12 and 20 frames, b ends at 20, the second a at 12, and the first a
        // takes over that 12.
        for (size_t i = labels.size(); i-- > 0;) {
            size_t next = inForce[i] + 1;  // the first entry of the next frame holding labels
            if (next >= labels.size()) continue;
            size_t nextInForce = inForce[next];
            runEnd[i] = labels[nextInForce].name != labels[inForce[i]].name ? labels[next].frame : runEnd[next];
        }

        int64_t pixels = 0;
        for (const std::string& name : *chosen) {
            auto entry = firstEntry.find(name);
            // A chosen name the main timeline does not have adds nothing and is no error.
            if (entry == firstEntry.end()) continue;
            const Label& label = labels[entry->second];
            if (labels[inForce[entry->second]].name != name) continue;  // another label shares its frame
            // The clamps keep both indices inside the running sums and in order. A label at frame
            // 30 of a 20-frame timeline gives 20 to 20, an empty run.
            int32_t from = std::clamp(label.frame, 0, numFrames),
                    to = std::clamp(runEnd[entry->second], from, numFrames);
            // Any difference means at least one oversized frame lies inside this run. Oversized
            // frames outside the chosen runs do no harm, because they are not baked.
            if (oversized[size_t(to)] != oversized[size_t(from)])
                fail("a frame of \"" + name + "\" is larger than a bitmap can be (" +
                     std::to_string(gfx::BitmapData::kMaxSide) + " a side, " +
                     std::to_string(gfx::BitmapData::kMaxPixels) + " pixels)");
            pixels += sum[size_t(to)] - sum[size_t(from)];
            // Frames before 0 wrap round to the timeline's end: counted at the largest frame.
            if (label.frame < 0) pixels += int64_t(-int64_t(label.frame)) * largest;
            // Tested after every label, so the sum stops at the first excess. Exactly maxPixels
            // passes, as it does against the budget in bakeRun().
            if (pixels > maxPixels)
                fail("the baked frames would need more than " + std::to_string(maxPixels) + " pixels");
        }
        return pixels;
    }

private:
    std::unordered_map<std::string, const rt::Record*> regions_, symbols_;
    // One box per library symbol, in its own coordinates, so it can be reused under any matrix.
    std::unordered_map<std::string, Box> measured_;
    const rt::Record* main_ = nullptr;

    [[noreturn]] static void fail(const std::string& what) { rt::throwError("Animation.json: " + what); }

    // The pixels of the bitmap one baked frame gets (from the origin to the box's far corner);
    // -1 for a frame larger than a bitmap can be.
    static int64_t area(const Box& b) {
        if (b.empty) return 0;
        // Only the far corner counts, as in bakeRun(), which cuts off what lies left of or above
        // 0. A box from -20 to 100 across and from 10 to 50 down needs 100 by 50, so 5000 pixels.
        double w = std::max(b.right, 0.0), h = std::max(b.bottom, 0.0);
        // Negated so that a side that is not a number also counts as too large.
        if (!(w <= gfx::BitmapData::kMaxSide && h <= gfx::BitmapData::kMaxSide) ||
            w * h > double(gfx::BitmapData::kMaxPixels))
            return -1;
        return int64_t(std::max(rt::toInt(w), 0)) * std::max(rt::toInt(h), 0);
    }

    // The box of each frame of the main timeline: per layer, the keyframe covering the frame.
    std::vector<Box> frameBoxes(const rt::Array& layers, int32_t numFrames) {
        std::vector<Box> frames(size_t(numFrames), Box{});
        std::vector<const rt::Record*> covering(size_t(numFrames), nullptr);
        for (auto& layer : layers.items) {
            // Coverage belongs to one layer. Clearing it lets the layers add to each other's boxes
            // while keyframes within a layer replace one another.
            std::fill(covering.begin(), covering.end(), nullptr);
            std::vector<Box> keyBoxes;
            const rt::Array& keys = *layer.record()->get("Frames").array();
            for (auto& key : keys.items) {
                const rt::Record& k = *key.record();
                // The keyframe covers frames from its index for its duration, cut to the timeline.
                // Index -5 with duration 10 covers frames 0 to 4; a duration of 0 covers none.
                int32_t index = rt::toInt(recordNumber(k.get("index"))),
                        duration = rt::toInt(recordNumber(k.get("duration")));
                // A later keyframe over the same frames replaces an earlier one, as the frame map does.
                for (int32_t f = std::max(index, 0); f < numFrames && f - index < duration; ++f)
                    covering[size_t(f)] = &k;
            }
            // A keyframe held over many frames is measured once per layer. One that later
            // keyframes hide completely is not measured here at all.
            std::unordered_map<const rt::Record*, Box> boxes;
            for (int32_t f = 0; f < numFrames; ++f) {
                const rt::Record* k = covering[size_t(f)];
                if (!k) continue;
                auto it = boxes.find(k);
                if (it == boxes.end()) it = boxes.emplace(k, keyframeBox(*k)).first;
                frames[size_t(f)].add(it->second);
            }
        }
        return frames;
    }

    Box keyframeBox(const rt::Record& key) {
        Box box;
        for (auto& element : key.get("elements").array()->items) {
            const rt::Record& e = *element.record();
            if (const rt::Record* inst = e.get("SYMBOL_Instance").record()) {
                // The instance's own bitmap and the nested symbol share the instance's
                // coordinates, so they are joined first and then moved by the matrix together. A
                // symbol name not in the library adds nothing.
                Box child = placementBox(inst->get("bitmap"));
                auto found = symbols_.find(inst->get("SYMBOL_name").asString());
                if (found != symbols_.end()) child.add(symbolBox(found->first));
                box.add(transformed(child, inst->get("Matrix3D")));
            } else {
                // A sprite placed directly has no matrix here; its position alone places it.
                box.add(placementBox(e.get("ATLAS_SPRITE_instance")));
            }
        }
        return box;
    }

    // Every frame of a symbol together (a nested symbol may show any of them).
    Box symbolBox(const std::string& name) {
        // Besides saving work, this relies on checkAnimation() having refused cycles: nothing in
        // this walk would notice one.
        if (auto it = measured_.find(name); it != measured_.end()) return it->second;
        Box box;
        // The union can be larger than any single frame. One keyframe spanning 0 to 10 and another
        // 90 to 100 make a box from 0 to 100, so the estimate errs upwards.
        for (auto& layer : symbols_.at(name)->get("TIMELINE").record()->get("LAYERS").array()->items)
            for (auto& key : layer.record()->get("Frames").array()->items) box.add(keyframeBox(*key.record()));
        measured_[name] = box;
        return box;
    }

    // A sheet region where a placement puts it (a region stored turned is shown turned back).
    Box placementBox(const rt::Value& placement) {
        Box box;
        const rt::Record* p = placement.record();
        if (!p) return box;
        auto it = regions_.find(p->get("name").toString());
        if (it == regions_.end()) return box;
        double w = recordNumber(it->second->get("w")), h = recordNumber(it->second->get("h"));
        // A rotated region stored 30 wide and 80 high is shown 80 wide and 30 high.
        if (it->second->get("rotated").asBool()) std::swap(w, h);
        const rt::Record* pos = p->get("Position").record();
        double x = pos ? recordNumber(pos->get("x")) : 0, y = pos ? recordNumber(pos->get("y")) : 0;
        box.add(x, y);
        box.add(x + w, y + h);
        return box;
    }

    static Box transformed(const Box& b, const rt::Value& matrix) {
        if (b.empty) return b;
        const rt::Record* m = matrix.record();
        // No matrix at all means identity, but a matrix that lacks a cell has 0 there.
        double a = m ? recordNumber(m->get("m00")) : 1, bb = m ? recordNumber(m->get("m01")) : 0;
        double c = m ? recordNumber(m->get("m10")) : 0, d = m ? recordNumber(m->get("m11")) : 1;
        double tx = m ? recordNumber(m->get("m30")) : 0, ty = m ? recordNumber(m->get("m31")) : 0;
        Box out;
        // All four corners are needed, since turning or mirroring changes which of them is
        // outermost. With m00 0, m01 1, m10 -1 and m11 0, a box of 0 to 10 by 0 to 20 becomes -20
        // to 0 by 0 to 10.
        for (double x : {b.left, b.right})
            for (double y : {b.top, b.bottom}) out.add(a * x + c * y + tx, bb * x + d * y + ty);
        // A scale that is not a number puts the content nowhere the bake can measure: refused.
        if (!std::isfinite(out.left) || !std::isfinite(out.right) || !std::isfinite(out.top) ||
            !std::isfinite(out.bottom))
            fail("a symbol instance has a matrix that is not a number");
        return out;
    }
};

}  // namespace

int64_t AtlasExportCheck::checkBake(const rt::Value& animation, const rt::Value& atlas,
                                    const std::vector<std::string>* labels, int64_t maxPixels) {
    // The measure and its stored boxes last for this one call, and a breach of a limit leaves it
    // as an exception.
    return BakeMeasure(animation, atlas).total(labels, maxPixels);
}

}  // namespace game
