// Sections: construction and structure; labels; playback; composition; applying an instance;
// registration.
#include "source/animateatlas/displayobject/SpriteSymbol.h"

#include <algorithm>

#include "platform/gfx/ColorTransform.h"
#include "runtime/Bind.h"
#include "runtime/Exception.h"
#include "runtime/Number.h"
#include "source/animateatlas/HelperEnums.h"
#include "source/animateatlas/displayobject/SpriteAnimationLibrary.h"

namespace game {

namespace {

// Record numbers: Booleans count as 1 and 0, anything else that is not a number as 0.
double numberOf(const rt::Value& v) {
    return v.isNumber() || v.isBool() ? v.asFloat() : 0;
}
int32_t intOf(const rt::Value& v) {
    return rt::toInt(numberOf(v));
}
double numberOr(const rt::Record& r, std::string_view key, double fallback) {
    const rt::Value* v = r.find(key);
    return v && !v->isNull() ? numberOf(*v) : fallback;
}
const rt::Array* arrayAt(const rt::Record* r, std::string_view key) {
    return r ? r->get(key).array() : nullptr;
}
// Floor modulo: the non-negative remainder for a positive divisor.
int64_t wrap(int64_t value, int64_t n) {
    int64_t m = value % n;
    return m < 0 ? m + n : m;
}

}  // namespace

// ---- construction and structure

SpriteSymbol::SpriteSymbol(const rt::Value& data, SpriteAnimationLibrary* library, rt::Ref<gfx::BitmapData> texture)
    : _data(data), _library(library), _texture(std::move(texture)) {
    const rt::Record* layers = nullptr;
    if (const rt::Record* d = _data.record()) {
        _symbolName = d->get("SYMBOL_name").asString();
        layers = d->get("TIMELINE").record();
    }
    const rt::Array* list = arrayAt(layers, "LAYERS");
    _numLayers = list ? list->length() : 0;
    _numFrames = getNumFrames();
    _frameLabels = _getFrameLabels();
    createLayers();
    if (!list) return;
    // The first symbol over a record builds the frame maps every later one shares.
    for (auto& layerValue : list->items) {
        rt::Record* layer = layerValue.record();
        if (!layer || layer->has("FrameMap")) break;
        auto map = rt::make<rt::Map>(rt::Map::KeyKind::Int);
        if (const rt::Array* frames = arrayAt(layer, "Frames")) {
            for (auto& key : frames->items) {
                const rt::Record* k = key.record();
                if (!k) continue;
                int32_t index = intOf(k->get("index")), duration = intOf(k->get("duration"));
                for (int32_t d = 0; d < duration; ++d) map->set(rt::Value(rt::wrapAdd(index, d)), key);
            }
        }
        layer->set("FrameMap", rt::Value(map));
    }
}

SpriteSymbol::~SpriteSymbol() = default;

SpriteAnimationLibrary* SpriteSymbol::library() const {
    return _library.get();
}

void SpriteSymbol::createLayers() {
    if (_layers) rt::throwError("You must not call this twice");
    _layers.emplace();
    if (_numLayers <= 1) return;
    for (int32_t i = 0; i < _numLayers; ++i) {
        auto layer = rt::make<display::Sprite>();
        if (const rt::Record* data = getLayerData(i)) layer->name = data->get("Layer_name").toString();
        addChild(layer);
        _layers->push_back(layer);
    }
}

display::DisplayObjectContainer* SpriteSymbol::getLayer(int32_t index) {
    if (_numLayers <= 1) return index == 0 ? this : nullptr;
    if (!_layers || index < 0 || index >= int32_t(_layers->size())) return nullptr;
    return (*_layers)[size_t(index)].get();
}

const rt::Record* SpriteSymbol::getLayerData(int32_t index) const {
    const rt::Record* d = _data.record();
    const rt::Array* layers = arrayAt(d ? d->get("TIMELINE").record() : nullptr, "LAYERS");
    return layers ? layers->get(index).record() : nullptr;
}

const rt::Record* SpriteSymbol::getFrameData(int32_t layerIndex, int32_t frameIndex) const {
    const rt::Record* layer = getLayerData(layerIndex);
    const rt::Map* map = layer ? layer->get("FrameMap").map() : nullptr;
    return map ? map->get(rt::Value(frameIndex)).record() : nullptr;
}

int32_t SpriteSymbol::getNumFrames() const {
    int32_t longest = 0;
    for (int32_t i = 0; i < _numLayers; ++i) {
        const rt::Array* frames = arrayAt(getLayerData(i), "Frames");
        if (!frames || frames->items.empty()) continue;
        const rt::Record* first = frames->items.front().record();
        int32_t length = first ? intOf(first->get("index")) : 0;
        for (auto& key : frames->items)
            if (const rt::Record* k = key.record()) length = rt::toInt(length + numberOf(k->get("duration")));
        longest = std::max(longest, length);
    }
    return longest < 1 ? 1 : longest;
}

// ---- labels

std::vector<SpriteSymbol::FrameLabel> SpriteSymbol::_getFrameLabels() const {
    std::vector<FrameLabel> labels;
    for (int32_t i = 0; i < _numLayers; ++i) {
        const rt::Array* frames = arrayAt(getLayerData(i), "Frames");
        if (!frames) continue;
        for (auto& key : frames->items) {
            const rt::Record* k = key.record();
            if (k && !k->get("name").isNull()) labels.push_back({k->get("name").toString(), intOf(k->get("index"))});
        }
    }
    // Stable, so labels sharing a frame keep the layer order.
    std::stable_sort(labels.begin(), labels.end(),
                     [](const FrameLabel& a, const FrameLabel& b) { return sortLabels(a, b) < 0; });
    return labels;
}

int32_t SpriteSymbol::sortLabels(const FrameLabel& a, const FrameLabel& b) {
    return a.frame < b.frame ? -1 : a.frame > b.frame ? 1 : 0;
}

std::vector<std::string> SpriteSymbol::getFrameLabels() const {
    std::vector<std::string> names;
    names.reserve(_frameLabels.size());
    for (auto& l : _frameLabels) names.push_back(l.name);
    return names;
}

int32_t SpriteSymbol::getFrame(const std::string& label) const {
    for (auto& l : _frameLabels)
        if (l.name == label) return l.frame;
    return -1;
}

std::optional<std::string> SpriteSymbol::get_currentLabel() const {
    if (_frameLabels.empty()) return std::nullopt;
    // The first label counts even before its frame.
    const FrameLabel* taken = &_frameLabels.front();
    for (size_t i = 1; i < _frameLabels.size() && _frameLabels[i].frame <= _currentFrame; ++i) taken = &_frameLabels[i];
    return taken->name;
}

std::optional<std::string> SpriteSymbol::getNextLabel(const std::optional<std::string>& afterLabel) const {
    if (_frameLabels.empty()) return std::nullopt;
    std::optional<std::string> from = afterLabel ? afterLabel : get_currentLabel();
    int32_t start = getFrame(*from);
    for (auto& l : _frameLabels)
        if (l.frame > start) return l.name;
    return _frameLabels.front().name;
}

// ---- playback

int32_t SpriteSymbol::set_currentFrame(int32_t value) {
    // Wrapped arithmetically: a huge negative frame must not cost a loop per timeline length.
    int64_t lifted = value < 0 ? wrap(value, _numFrames) : value;
    int64_t frame =
        _loopMode == LoopMode::PLAY_ONCE ? std::clamp<int64_t>(lifted, 0, _numFrames - 1) : wrap(lifted, _numFrames);
    _currentFrame = int32_t(frame);
    if (_currentFrame != _composedFrame) update();
    return int32_t(lifted);
}

void SpriteSymbol::nextFrame() {
    if (_loopMode != LoopMode::SINGLE_FRAME) set_currentFrame(rt::wrapAdd(_currentFrame, 1));
    moveMovieclip_MovieClips(1);
}

void SpriteSymbol::prevFrame() {
    if (_loopMode != LoopMode::SINGLE_FRAME) set_currentFrame(rt::wrapSub(_currentFrame, 1));
    moveMovieclip_MovieClips(-1);
}

void SpriteSymbol::moveMovieclip_MovieClips(int32_t direction) {
    if (_type == SymbolType::MOVIE_CLIP) set_currentFrame(rt::wrapAdd(_currentFrame, direction));
    for (int32_t i = 0; i < _numLayers; ++i) {
        display::DisplayObjectContainer* layer = getLayer(i);
        if (!layer) continue;
        int32_t count = layer->get_numChildren();
        for (int32_t j = 0; j < count; ++j) {
            // Held: a child's step may recompose and drop it from this layer.
            rt::Ref<SpriteSymbol> child(dynamic_cast<SpriteSymbol*>(layer->getChildAt(j)));
            if (child) child->moveMovieclip_MovieClips(direction);
        }
    }
}

std::string SpriteSymbol::set_type(const std::optional<std::string>& value) {
    if (!SymbolType::isValid(value)) rt::throwError("Invalid symbol type: " + value.value_or("null"));
    _type = *value;
    return _type;
}

std::string SpriteSymbol::set_loopMode(const std::optional<std::string>& value) {
    if (!LoopMode::isValid(value)) rt::throwError("Invalid loop mode: " + value.value_or("null"));
    _loopMode = *value;
    return _loopMode;
}

void SpriteSymbol::setLoop(const rt::Value& value) {
    _loopMode = value.isNull() ? std::string(LoopMode::LOOP) : value.toString();
}

void SpriteSymbol::setType(const rt::Value& value) {
    if (!value.isNull()) _type = value.toString();
}

// ---- composition

void SpriteSymbol::update() {
    for (int32_t i = 0; i < _numLayers; ++i) updateLayer(i);
    _composedFrame = _currentFrame;
}

void SpriteSymbol::updateLayer(int32_t layerIndex) {
    SpriteAnimationLibrary* lib = library();
    display::DisplayObjectContainer* layer = getLayer(layerIndex);
    if (!lib || !layer) return;
    const rt::Record* keyframe = getFrameData(layerIndex, _currentFrame);
    const rt::Array* elements = arrayAt(keyframe, "elements");
    int32_t n = elements ? elements->length() : 0;
    for (int32_t i = 0; i < n; ++i) {
        const rt::Record* element = elements->items[size_t(i)].record();
        const rt::Record* inst = element ? element->get("SYMBOL_Instance").record() : nullptr;
        if (!inst) continue;
        rt::Ref<SpriteSymbol> old(dynamic_cast<SpriteSymbol*>(layer->getChildAt(i)));
        std::string name = inst->get("SYMBOL_name").toString();
        if (!lib->hasSymbol(name)) name = SpriteAnimationLibrary::BITMAP_SYMBOL_NAME;
        rt::Ref<SpriteSymbol> child = old;
        if (!old || old->_symbolName != name) {
            if (old) {
                layer->removeChild(old);
                lib->putSymbol(old);
            }
            child = lib->getSymbol(name);
            // A skipped element before this one can leave the layer shorter than i.
            layer->addChildAt(child, std::min(i, layer->get_numChildren()));
        }
        child->setTransformationMatrix(inst->get("Matrix3D"));
        child->setBitmap(inst->get("bitmap"));
        child->setFilterData(inst->get("filters"));
        child->setColor(inst->get("color"));
        child->setLoop(inst->get("loop"));
        child->setType(inst->get("symbolType"));
        if (child->_type == SymbolType::GRAPHIC) {
            int32_t first = intOf(inst->get("firstFrame"));
            int32_t age = rt::wrapSub(_currentFrame, intOf(keyframe->get("index")));
            if (child->_loopMode == LoopMode::SINGLE_FRAME)
                child->set_currentFrame(first);
            else if (child->_loopMode == LoopMode::LOOP)
                child->set_currentFrame(int32_t((int64_t(first) + age) % child->_numFrames));
            else
                child->set_currentFrame(rt::wrapAdd(first, age));
        }
    }
    int32_t surplus = layer->get_numChildren() - n;
    for (int32_t k = 0; k < surplus && n < layer->get_numChildren(); ++k) {
        rt::Ref<display::DisplayObject> gone(layer->getChildAt(n));
        layer->removeChildAt(n);
        if (auto* s = dynamic_cast<SpriteSymbol*>(gone.get())) lib->putSymbol(rt::Ref<SpriteSymbol>(s));
    }
}

void SpriteSymbol::reset() {
    setLocalMatrix(gfx::Matrix());
    set_alpha(1);
    _currentFrame = 0;
    _composedFrame = -1;
}

// ---- applying an instance

void SpriteSymbol::setTransformationMatrix(const rt::Value& m) {
    gfx::Matrix placed;
    if (const rt::Record* r = m.record()) {
        placed.setTo(numberOf(r->get("m00")), numberOf(r->get("m01")), numberOf(r->get("m10")), numberOf(r->get("m11")),
                     numberOf(r->get("m30")), numberOf(r->get("m31")));
    } else {
        // Without a matrix the instance keeps no placement of its own.
        placed.identity();
    }
    // Written only when it changes: setting a matrix re-derives the placement properties.
    if (!localMatrix().equals(placed)) setLocalMatrix(placed);
}

void SpriteSymbol::setBitmap(const rt::Value& placement) {
    const rt::Record* p = placement.record();
    const rt::Record* region = nullptr;
    SpriteAnimationLibrary* lib = library();
    if (p && lib) region = lib->getSpriteData(p->get("name").toString()).record();
    if (!region) {
        // No placement, or one naming no region: nothing of the sheet is shown.
        if (_bitmap && _bitmap->get_parent()) _bitmap->get_parent()->removeChild(_bitmap);
        return;
    }
    if (!_bitmap) {
        _bitmap = rt::make<display::Bitmap>(rt::make<gfx::BitmapData>(1, 1, true, 0), display::PixelSnapping::AUTO,
                                            smoothing);
        addChild(_bitmap);
    }
    double x = numberOf(region->get("x")), y = numberOf(region->get("y"));
    int32_t w = intOf(region->get("w")), h = intOf(region->get("h"));
    if (_tempRect.x != x || _tempRect.y != y || _tempRect.width != w || _tempRect.height != h) {
        _tempRect.setTo(x, y, w, h);
        // One cut per region for the whole library: placements only read it.
        _bitmap->bitmapData = lib->regionPixels(p->get("name").toString(), _tempRect);
        _bitmap->smoothing = smoothing;
    }
    const rt::Record* position = p->get("Position").record();
    double px = position ? numberOf(position->get("x")) : 0, py = position ? numberOf(position->get("y")) : 0;
    if (region->get("rotated").asBool()) {
        // Stored turned in the sheet: turned back by a quarter about its corner, moved down by its width.
        _bitmap->set_rotation(-90);
        _bitmap->set_x(px);
        _bitmap->set_y(py + w);
    } else {
        _bitmap->set_rotation(0);
        _bitmap->set_x(px);
        _bitmap->set_y(py);
    }
    addChildAt(_bitmap, 0);
}

void SpriteSymbol::setColor(const rt::Value& color) {
    gfx::ColorTransform ct;
    if (const rt::Record* c = color.record()) {
        ct.redOffset = numberOr(*c, "redOffset", 0);
        ct.greenOffset = numberOr(*c, "greenOffset", 0);
        ct.blueOffset = numberOr(*c, "blueOffset", 0);
        ct.alphaOffset = numberOr(*c, "AlphaOffset", 0);
        ct.redMultiplier = numberOr(*c, "RedMultiplier", 1);
        ct.greenMultiplier = numberOr(*c, "greenMultiplier", 1);
        ct.blueMultiplier = numberOr(*c, "blueMultiplier", 1);
        ct.alphaMultiplier = numberOr(*c, "alphaMultiplier", 1);
    }
    setColorTransform(ct);
}

// ---- registration

RT_REGISTER_CLASS(SpriteSymbol, "animateatlas.displayobject.SpriteSymbol", display::Sprite) {
    b.readOnly("_data", &SpriteSymbol::_data);
    b.readOnly("_texture", &SpriteSymbol::_texture);
    b.readOnly("_symbolName", &SpriteSymbol::_symbolName);
    b.field("_type", &SpriteSymbol::_type);
    b.field("_loopMode", &SpriteSymbol::_loopMode);
    b.field("_currentFrame", &SpriteSymbol::_currentFrame);
    b.field("_composedFrame", &SpriteSymbol::_composedFrame);
    b.readOnly("_numLayers", &SpriteSymbol::_numLayers);
    b.readOnly("_numFrames", &SpriteSymbol::_numFrames);
    b.readOnly("_bitmap", &SpriteSymbol::_bitmap);
    b.field("smoothing", &SpriteSymbol::smoothing);
    b.rawField("_library", [](SpriteSymbol& s) { return rt::Value(static_cast<rt::Object*>(s._library.get())); });
    b.property("currentFrame", &SpriteSymbol::get_currentFrame, &SpriteSymbol::set_currentFrame);
    b.property("currentLabel", &SpriteSymbol::get_currentLabel);
    b.property("type", &SpriteSymbol::get_type, &SpriteSymbol::set_type);
    b.property("loopMode", &SpriteSymbol::get_loopMode, &SpriteSymbol::set_loopMode);
    b.property("symbolName", &SpriteSymbol::get_symbolName);
    b.property("numLayers", &SpriteSymbol::get_numLayers);
    b.property("numFrames", &SpriteSymbol::get_numFrames);
    b.method("nextFrame", &SpriteSymbol::nextFrame);
    b.method("prevFrame", &SpriteSymbol::prevFrame);
    b.method("moveMovieclip_MovieClips", &SpriteSymbol::moveMovieclip_MovieClips, {rt::Value(1)});
    b.method("getFrame", &SpriteSymbol::getFrame);
    b.method("getFrameLabels", &SpriteSymbol::getFrameLabels);
    b.method("getNextLabel", &SpriteSymbol::getNextLabel, {rt::Value()});
    b.method("getNumFrames", &SpriteSymbol::getNumFrames);
    b.method("getTexture", &SpriteSymbol::getTexture);
    b.method("update", &SpriteSymbol::update);
    b.method("updateLayer", &SpriteSymbol::updateLayer);
    b.method("reset", &SpriteSymbol::reset);
    b.method("setLoop", &SpriteSymbol::setLoop);
    b.method("setType", &SpriteSymbol::setType);
    b.method("setTransformationMatrix", &SpriteSymbol::setTransformationMatrix);
    b.method("setBitmap", &SpriteSymbol::setBitmap);
    b.method("setColor", &SpriteSymbol::setColor);
    b.method("setFilterData", &SpriteSymbol::setFilterData);
}

}  // namespace game
