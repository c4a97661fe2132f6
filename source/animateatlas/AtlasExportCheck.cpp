// Sections: reading helpers; sprite map; symbols and instances; symbol tree limits.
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

constexpr const char* kBitmapSymbol = "___atlas_sprite___";

// ---- reading helpers

struct Reader {
    const char* file;

    [[noreturn]] void fail(const std::string& path, const std::string& what) const {
        rt::throwError(std::string(file) + ": " + path + " " + what);
    }
    const rt::Record& record(const rt::Value& v, const std::string& path) const {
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
        if (v.isNull()) return 0;
        if (!v.isNumber() && !v.isBool()) fail(path, "must be a number");
        return v.asFloat();
    }
    const rt::Record* optRecord(const rt::Value& v, const std::string& path) const {
        if (v.isNull()) return nullptr;
        if (!v.isRecord()) fail(path, "must be an object");
        return v.record();
    }
};

std::string at(const std::string& path, int32_t i) {
    return path + "[" + std::to_string(i) + "]";
}

// ---- symbols and instances

class AnimationChecker {
public:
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

    void check(const rt::Value& animation) {
        const rt::Record& root = r_.record(animation, "the root");
        if (auto* meta = r_.optRecord(root.get("metadata"), "metadata"))
            r_.optNumber(meta->get("framerate"), "metadata.framerate");
        const rt::Record& dict = r_.record(root.get("SYMBOL_DICTIONARY"), "SYMBOL_DICTIONARY");
        const rt::Array& symbols = r_.array(dict.get("Symbols"), "SYMBOL_DICTIONARY.Symbols");
        for (int32_t i = 0; i < symbols.length(); ++i) {
            std::string path = at("SYMBOL_DICTIONARY.Symbols", i);
            const rt::Record& s = r_.record(symbols.items[size_t(i)], path);
            symbols_[checkSymbol(s, path)] = &s;
        }
        const rt::Record& main = r_.record(root.get("ANIMATION"), "ANIMATION");
        std::string mainName = checkSymbol(main, "ANIMATION");
        symbols_[mainName] = &main;
        // The library enters its own empty bitmap symbol under the reserved name.
        symbols_.erase(kBitmapSymbol);
        // Any symbol can become a clip of its own, so every one is walked, the main timeline first.
        if (symbols_.count(mainName)) measure(mainName);
        for (auto& [name, record] : symbols_) measure(name);
    }

private:
    Reader r_{"Animation.json"};
    std::unordered_set<std::string> regions_;
    std::unordered_map<std::string, const rt::Record*> symbols_;
    // What the walk found per symbol: objects one frame can need, and levels of nesting below it.
    struct Size {
        double instances;
        int32_t depth;
    };
    std::unordered_map<std::string, Size> sizes_;
    std::vector<std::string> stack_;
    int64_t frameSlots_ = 0;

    std::string checkSymbol(const rt::Record& s, const std::string& path) {
        std::string name = r_.text(s.get("SYMBOL_name"), path + ".SYMBOL_name");
        const rt::Record& timeline = r_.record(s.get("TIMELINE"), path + ".TIMELINE");
        const rt::Array& layers = r_.array(timeline.get("LAYERS"), path + ".TIMELINE.LAYERS");
        for (int32_t l = 0; l < layers.length(); ++l) {
            std::string lp = at(path + ".TIMELINE.LAYERS", l);
            const rt::Record& layer = r_.record(layers.items[size_t(l)], lp);
            const rt::Array& frames = r_.array(layer.get("Frames"), lp + ".Frames");
            int64_t length = 0;
            for (int32_t k = 0; k < frames.length(); ++k) {
                std::string kp = at(lp + ".Frames", k);
                const rt::Record& key = r_.record(frames.items[size_t(k)], kp);
                double index = r_.optNumber(key.get("index"), kp + ".index");
                double duration = r_.optNumber(key.get("duration"), kp + ".duration");
                if (std::abs(index) > AtlasExportCheck::kMaxFrames)
                    r_.fail(kp + ".index", "is beyond the longest timeline allowed");
                if (duration > AtlasExportCheck::kMaxFrames)
                    r_.fail(kp + ".duration", "is beyond the longest timeline allowed");
                if (duration > 0) frameSlots_ += rt::toInt(duration);
                if (frameSlots_ > AtlasExportCheck::kMaxFrameSlots)
                    r_.fail(kp + ".duration", "makes the timelines longer than allowed in all");
                length += k == 0 ? rt::toInt(index) : 0;
                length += rt::toInt(duration);
                if (length > AtlasExportCheck::kMaxFrames) r_.fail(lp, "is longer than the longest timeline allowed");
                r_.optText(key.get("name"), kp + ".name");
                const rt::Array& elements = r_.array(key.get("elements"), kp + ".elements");
                for (int32_t e = 0; e < elements.length(); ++e) {
                    std::string ep = at(kp + ".elements", e);
                    const rt::Record& element = r_.record(elements.items[size_t(e)], ep);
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

    void checkInstance(const rt::Record& inst, const std::string& path) {
        r_.text(inst.get("SYMBOL_name"), path + ".SYMBOL_name");
        r_.optText(inst.get("symbolType"), path + ".symbolType");
        r_.optText(inst.get("loop"), path + ".loop");
        r_.optNumber(inst.get("firstFrame"), path + ".firstFrame");
        const rt::Record& m = r_.record(inst.get("Matrix3D"), path + ".Matrix3D");
        for (const char* cell : {"m00", "m01", "m10", "m11", "m30", "m31"})
            r_.optNumber(m.get(cell), path + ".Matrix3D." + cell);
        if (auto* c = r_.optRecord(inst.get("color"), path + ".color")) {
            for (const char* key : {"RedMultiplier", "greenMultiplier", "blueMultiplier", "alphaMultiplier",
                                    "redOffset", "greenOffset", "blueOffset", "AlphaOffset"})
                r_.optNumber(c->get(key), path + ".color." + key);
        }
        if (auto* p = r_.optRecord(inst.get("bitmap"), path + ".bitmap")) checkPlacement(*p, path + ".bitmap");
    }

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
        if (auto known = sizes_.find(name); known != sizes_.end()) return known->second;
        if (auto from = std::find(stack_.begin(), stack_.end(), name); from != stack_.end()) {
            std::string chain;
            for (auto it = from; it != stack_.end(); ++it) chain += *it + " > ";
            r_.fail("symbol \"" + name + "\"", "contains itself: " + chain + name);
        }
        // Checked on the way down too, so a long chain cannot exhaust the stack before it is measured.
        if (int32_t(stack_.size()) >= AtlasExportCheck::kMaxDepth) tooDeep(name);
        stack_.push_back(name);
        Size size{1, 1};
        const rt::Array* layers = symbols_.at(name)->get("TIMELINE").record()->get("LAYERS").array();
        for (auto& layer : layers->items) {
            double widest = 0;
            for (auto& key : layer.record()->get("Frames").array()->items) {
                double sum = 0;
                for (auto& element : key.record()->get("elements").array()->items) {
                    const rt::Record* inst = element.record()->get("SYMBOL_Instance").record();
                    auto child = inst ? symbols_.find(inst->get("SYMBOL_name").asString()) : symbols_.end();
                    // Unknown names show the empty bitmap symbol: one object, one level.
                    Size below = child == symbols_.end() ? Size{1, 1} : measure(child->first);
                    sum += below.instances;
                    size.depth = std::max(size.depth, below.depth + 1);
                }
                widest = std::max(widest, sum);
            }
            size.instances += widest;
        }
        if (size.depth > AtlasExportCheck::kMaxDepth) tooDeep(name);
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
    const rt::Record* a = r.optRecord(root.get("ATLAS"), "ATLAS");
    if (!a) return;
    const rt::Value& list = a->get("SPRITES");
    if (list.isNull()) return;
    const rt::Array& sprites = r.array(list, "ATLAS.SPRITES");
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
            if (!(v >= 0 && v <= gfx::BitmapData::kMaxSide)) r.fail(path + ".SPRITE." + side, "is not a usable size");
            area *= rt::toInt(v);
        }
        if (area > double(gfx::BitmapData::kMaxPixels)) r.fail(path + ".SPRITE", "is larger than a bitmap can be");
        if (!s.get("rotated").isNull() && !s.get("rotated").isBool())
            r.fail(path + ".SPRITE.rotated", "must be a Boolean");
    }
}

void AtlasExportCheck::checkAnimation(const rt::Value& animation, const rt::Value& atlas) {
    AnimationChecker(atlas).check(animation);
}

}  // namespace game
