// One symbol of a texture-atlas export shown at one frame of its timeline: a Sprite holding one
// container per layer (or, with a single layer, its element symbols directly), each holding a child
// SpriteSymbol per element of the keyframe shown; the bitmap pseudo-symbol holds a Bitmap cut from
// the sheet instead.
//
// Ownership: the record is shared by every symbol of that name (the library owns it); children are
// owned through the display list and go back to the library's pools when a composition drops them.
// The library is reached through a weak pointer (see SpriteAnimationLibrary).
//
// Sections: construction and structure; labels; playback; composition; applying an instance;
// registration.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/display/Bitmap.h"
#include "platform/display/Sprite.h"
#include "platform/gfx/BitmapData.h"
#include "platform/gfx/Point.h"
#include "platform/gfx/Rectangle.h"
#include "runtime/Containers.h"

namespace game {

class SpriteAnimationLibrary;

class SpriteSymbol : public display::Sprite {
    RT_CLASS(SpriteSymbol)
public:
    // A named frame of the timeline.
    struct FrameLabel {
        std::string name;
        int32_t frame = 0;
    };

    rt::Value _data;
    rt::WeakRef<SpriteAnimationLibrary> _library;
    rt::Ref<gfx::BitmapData> _texture;
    std::string _symbolName;
    std::string _type = "graphic";
    std::string _loopMode = "loop";
    int32_t _currentFrame = 0;
    int32_t _composedFrame = -1;
    int32_t _numLayers = 0;
    int32_t _numFrames = 1;
    std::vector<FrameLabel> _frameLabels;
    // Filled by createLayers; with fewer than two layers the symbol is its own container.
    std::optional<std::vector<rt::Ref<display::Sprite>>> _layers;
    rt::Ref<display::Bitmap> _bitmap;
    gfx::Rectangle _tempRect;
    gfx::Point _zeroPoint;
    bool smoothing = true;

    // Only the library makes symbols. A null record gives an empty symbol of one frame.
    SpriteSymbol(const rt::Value& data, SpriteAnimationLibrary* library, rt::Ref<gfx::BitmapData> texture);
    ~SpriteSymbol() override;

    // ---- Construction and structure
    // Raises "You must not call this twice" on a second call.
    void createLayers();
    display::DisplayObjectContainer* getLayer(int32_t index);
    const rt::Record* getLayerData(int32_t index) const;
    // The layer's keyframe covering the frame, from the record's frame map; null when none.
    const rt::Record* getFrameData(int32_t layerIndex, int32_t frameIndex) const;
    int32_t getNumFrames() const;
    rt::Ref<gfx::BitmapData> getTexture() const { return _texture; }

    // ---- Labels
    std::vector<FrameLabel> _getFrameLabels() const;
    static int32_t sortLabels(const FrameLabel& a, const FrameLabel& b);
    std::vector<std::string> getFrameLabels() const;
    int32_t getFrame(const std::string& label) const;
    std::optional<std::string> get_currentLabel() const;
    std::optional<std::string> getNextLabel(const std::optional<std::string>& afterLabel = std::nullopt) const;

    // ---- Playback
    int32_t get_currentFrame() const { return _currentFrame; }
    // Negative values wrap from the end; returns the value after that lift.
    int32_t set_currentFrame(int32_t value);
    void nextFrame();
    void prevFrame();
    void moveMovieclip_MovieClips(int32_t direction = 1);
    const std::string& get_type() const { return _type; }
    // Validated: raise "Invalid symbol type: ..." / "Invalid loop mode: ..." and keep the old value.
    std::string set_type(const std::optional<std::string>& value);
    const std::string& get_loopMode() const { return _loopMode; }
    std::string set_loopMode(const std::optional<std::string>& value);
    // Unvalidated, as composition applies them from the records.
    void setLoop(const rt::Value& value);
    void setType(const rt::Value& value);
    const std::string& get_symbolName() const { return _symbolName; }
    int32_t get_numLayers() const { return _numLayers; }
    int32_t get_numFrames() const { return _numFrames; }

    // ---- Composition
    void update();
    void updateLayer(int32_t layerIndex);
    // Prepares the symbol for its pool: identity matrix, alpha 1, frame 0 not yet composed.
    void reset();

    // ---- Applying an instance
    void setTransformationMatrix(const rt::Value& m);
    void setBitmap(const rt::Value& placement);
    void setColor(const rt::Value& color);
    void setFilterData(const rt::Value& filters) {}

private:
    SpriteAnimationLibrary* library() const;
};

}  // namespace game
