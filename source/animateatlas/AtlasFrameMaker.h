// Bakes a texture-atlas export (images/<key>/ with Animation.json, spritemap.json and
// spritemap.png) into an ordinary frame collection: every frame of every label of the main timeline
// drawn into a bitmap of its own and named label + index ("idle0", "idle1", ...), so engine sprites
// animate it like any sheet. Never instantiated: two static operations plus the lookups they use.
//
// Ownership: the returned collection is filed with the sheet's cached graphic; each baked frame has a
// cached graphic of its own. The library and the clip used while baking are dropped at the end.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/assets/AssetLibrary.h"
#include "px/graphics/PxGraphic.h"
#include "px/graphics/frames/PxFramesCollection.h"
#include "runtime/ModMemory.h"

namespace game {

class SpriteMovieClip;

class AtlasFrameMaker : public px::PxFramesCollection {
    RT_CLASS(AtlasFrameMaker)
public:
    // Shown for exports split over several sheets, which the baker cannot compose.
    static constexpr const char* SEVERAL_SHEETS = "Only Spritemaps made with Adobe Animate 2018 are supported";
    static constexpr uint32_t ERROR_COLOR = 0xFFFF0000;
    // Most pixels one bake may draw (all frames together): an export is mod data, and a long
    // timeline of huge frames must fail with a message rather than exhaust memory.
    static constexpr int64_t kMaxBakedPixels = int64_t(1) << 28;

    // Where a refusal is shown besides the trace output: the running play state sets it to its
    // on-screen debug text; unset, nothing is shown.
    static std::function<void(const std::string& text, uint32_t color)> debugText;

    AtlasFrameMaker() = delete;

    // Null when the export is refused (several sheets), missing or broken: the reason goes to the
    // trace output and the debug line, so callers simply have no frames.
    static rt::Ref<px::PxFramesCollection> construct(
        const std::string& key, const std::optional<std::vector<std::string>>& excludeArray = std::nullopt,
        std::optional<bool> noAntialiasing = std::nullopt);
    // The baking over the two texts and the sheet's graphic; raises rt::Exception naming the fault
    // when the export is broken.
    static rt::Ref<px::PxFramesCollection> bake(const std::string& animationText, const std::string& spritemapText,
                                                const px::PxGraphic::Ref& sheet,
                                                std::optional<std::vector<std::string>> excludeArray,
                                                bool noAntialiasing);
    // The run of one label, each frame drawn into its own bitmap; leaves the clip where the run ended.
    static std::vector<px::PxFrame::Ref> getFramesArray(SpriteMovieClip& t, const std::string& animation);

private:
    // The two texts parsed and checked (sizes of the bake included), ready to bake; their trees
    // stay charged to the account of mods' data while the export is kept.
    struct Export {
        rt::Value animation;
        rt::Value atlas;
        rt::ModMemory::Hold animationCharge;
        rt::ModMemory::Hold atlasCharge;
    };
    // `folder` ("images/<key>/") names the files in refusals.
    static Export parse(const std::string& animationText, const std::string& spritemapText,
                        const std::optional<std::vector<std::string>>& labels, const std::string& folder = {});
    static rt::Ref<px::PxFramesCollection> bakeParsed(const Export& parsed, const px::PxGraphic::Ref& sheet,
                                                      const std::optional<std::vector<std::string>>& excludeArray,
                                                      bool noAntialiasing);
    // getFramesArray drawing at most `budget` more pixels (counted down); raises beyond it.
    static std::vector<px::PxFrame::Ref> bakeRun(SpriteMovieClip& t, const std::string& animation, int64_t& budget);
    // Whether the export file `path` ("images/<key>/...") is found the way the game finds every
    // asset: the mod folders (the current mod, the global mods, mods/), then the base assets and
    // the level libraries.
    static bool hasFile(const std::string& path, assets::AssetType type = assets::AssetType::TEXT);
};

}  // namespace game
