// The playable face of one symbol of a texture-atlas export: a Sprite whose only child is the
// symbol, forwarding its timeline properties and turning elapsed milliseconds into frame steps.
//
// Ownership: the clip holds its symbol for its whole life (never returned to a pool) and the library
// that made it, which the symbol tree needs for nested symbols and sheet regions.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/display/Sprite.h"
#include "source/animateatlas/displayobject/SpriteAnimationLibrary.h"
#include "source/animateatlas/displayobject/SpriteSymbol.h"

namespace game {

class SpriteMovieClip : public display::Sprite {
    RT_CLASS(SpriteMovieClip)
public:
    // Most frames one update may step; a longer pause drops the rest of its time instead of
    // replaying every frame (a huge time or a huge frame rate must not hang the game).
    static constexpr int32_t kMaxStepsPerUpdate = 10000;

    rt::Ref<SpriteSymbol> symbol;
    std::optional<double> _framerate;
    // Milliseconds gathered toward the next step; negative while playing backward.
    double frameElapsed = 0;

    explicit SpriteMovieClip(rt::Ref<SpriteSymbol> symbol, rt::Ref<SpriteAnimationLibrary> library = nullptr);
    ~SpriteMovieClip() override;

    // Steps forward (or back, for a negative time) by whole frame durations; a rate that is not
    // a positive number steps nothing.
    void update(int32_t dt);
    int32_t getFrame(const std::string& label) const { return symbol->getFrame(label); }
    std::vector<std::string> getFrameLabels() const { return symbol->getFrameLabels(); }

    // ---- Properties forwarded to the symbol
    double get_framerate() const;
    double set_framerate(double value);
    int32_t get_currentFrame() const { return symbol->get_currentFrame(); }
    int32_t set_currentFrame(int32_t value) { return symbol->set_currentFrame(value); }
    std::optional<std::string> get_currentLabel() const { return symbol->get_currentLabel(); }
    // An unknown label gives frame -1, which the symbol shows as its last frame.
    std::optional<std::string> set_currentLabel(const std::optional<std::string>& value);
    const std::string& get_type() const { return symbol->get_type(); }
    std::string set_type(const std::optional<std::string>& value) { return symbol->set_type(value); }
    const std::string& get_loopMode() const { return symbol->get_loopMode(); }
    std::string set_loopMode(const std::optional<std::string>& value) { return symbol->set_loopMode(value); }
    const std::string& get_symbolName() const { return symbol->get_symbolName(); }
    int32_t get_numLayers() const { return symbol->get_numLayers(); }
    int32_t get_numFrames() const { return symbol->get_numFrames(); }
    std::vector<rt::Ref<display::DisplayObjectContainer>> get_layers() const;

private:
    rt::Ref<SpriteAnimationLibrary> _library;
};

}  // namespace game
