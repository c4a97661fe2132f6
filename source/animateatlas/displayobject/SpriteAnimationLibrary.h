// One loaded texture-atlas export: the symbol records of Animation.json, the sheet regions of
// spritemap.json, the sheet bitmap and the frame rate; hands out symbol display objects from
// per-symbol pools and makes playable clips.
//
// Ownership: the library holds the parsed records (changed in place once: layers reversed into
// drawing order, placed sprites turned into instances of the bitmap symbol), the sheet and the pooled
// symbols. Symbols point back at the library weakly (the pools hold them, so a strong pointer would
// keep both alive forever); a clip holds its library strongly.
#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/gfx/BitmapData.h"
#include "runtime/ClassInfo.h"
#include "runtime/Containers.h"
#include "source/animateatlas/displayobject/SpriteSymbol.h"

namespace game {

class SpriteMovieClip;

class SpriteAnimationLibrary : public rt::Object {
    RT_CLASS(SpriteAnimationLibrary)
public:
    // The name of the pseudo-symbol that shows one sheet region.
    static constexpr const char* BITMAP_SYMBOL_NAME = "___atlas_sprite___";
    // The identity Matrix3D record, shared by every converted sprite placement.
    static const rt::Value& STD_MATRIX3D_DATA();

    double frameRate = 24;
    bool smoothing = true;
    std::unordered_map<std::string, rt::Value> _atlas;
    std::unordered_map<std::string, rt::Value> _symbolData;
    std::unordered_map<std::string, std::vector<rt::Ref<SpriteSymbol>>> _symbolPool;
    std::unordered_map<std::string, rt::Ref<gfx::BitmapData>> _regionPixels;
    std::string _defaultSymbolName;
    rt::Ref<gfx::BitmapData> _texture;

    // Checks both parsed texts first and raises rt::Exception naming the file and the faulty value
    // when the export is not usable, or when the sheet is missing.
    SpriteAnimationLibrary(const rt::Value& animationData, const rt::Value& atlasData,
                           rt::Ref<gfx::BitmapData> texture);
    ~SpriteAnimationLibrary() override;

    void parseAnimationData(const rt::Value& data);
    void parseAtlasData(const rt::Value& atlas);
    // Reverses the layers into drawing order (once) and turns placed sprites into instances.
    static rt::Value preprocessSymbolData(const rt::Value& symbolRecord);

    bool hasSymbol(const std::string& name) const { return _symbolData.count(name) != 0; }
    bool hasAnimation(const std::string& name) const { return hasSymbol(name); }
    rt::Value getSymbolData(const std::string& name) const;
    rt::Value getSpriteData(const std::string& name) const;
    std::vector<rt::Ref<SpriteSymbol>>& getSymbolPool(const std::string& name) { return _symbolPool[name]; }
    // The pixels of a sheet region (`rect` in the sheet), cut once and shared by every placement.
    rt::Ref<gfx::BitmapData> regionPixels(const std::string& name, const gfx::Rectangle& rect);
    rt::Ref<SpriteSymbol> getSymbol(const std::string& name);
    void putSymbol(const rt::Ref<SpriteSymbol>& symbol);
    // Symbol names starting with the prefix, sorted by their lower-case forms; never the bitmap symbol.
    std::vector<std::string> getAnimationNames(const std::string& prefix = "") const;

    // A clip over a symbol (null: the main timeline); raises "Symbol not found: <name>".
    rt::Ref<SpriteMovieClip> createAnimation(bool noAntialiasing = false,
                                             const std::optional<std::string>& symbol = std::nullopt);
};

}  // namespace game
