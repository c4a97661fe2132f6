// Sections: lookups; construct; baking; registration.
#include "source/animateatlas/AtlasFrameMaker.h"

#include "platform/assets/Assets.h"
#include "px/graphics/frames/PxFrameCollectionType.h"
#include "px/graphics/frames/PxModInput.h"
#include "runtime/Bind.h"
#include "runtime/Exception.h"
#include "runtime/Files.h"
#include "runtime/Json.h"
#include "runtime/Number.h"
#include "runtime/Trace.h"
#include "source/animateatlas/AtlasExportCheck.h"
#include "source/animateatlas/displayobject/SpriteAnimationLibrary.h"
#include "source/animateatlas/displayobject/SpriteMovieClip.h"
#include "source/data/AssetName.h"
#include "source/data/Paths.h"

namespace game {

// ---- lookups

std::function<void(const std::string&, uint32_t)> AtlasFrameMaker::debugText;

bool AtlasFrameMaker::hasFile(const std::string& path, assets::AssetType type) {
    // Refuses anything but a relative path before a single folder is looked at.
    if (!AssetName::isRelative(path)) return false;
    // The mod folders (the current mod, the global mods, then mods/ itself), then the base assets
    // and the level libraries, as every other asset is found.
    if (rt::Files::exists(Paths::modFolders(path))) return true;
    if (rt::Files::exists(Paths::getPreloadPath(path))) return true;
    const std::string id = Paths::getPath(path, type);
    return !id.empty() && assets::Assets::exists(id, type);
}

// ---- construct

rt::Ref<px::PxFramesCollection> AtlasFrameMaker::construct(const std::string& key,
                                                           const std::optional<std::vector<std::string>>& excludeArray,
                                                           std::optional<bool> noAntialiasing) {
    // The on-screen hook is optional, so each message is also traced and none is lost when no hook
    // is set.
    auto report = [](const std::string& text) {
        if (debugText) debugText(text, ERROR_COLOR);
        RT_TRACE(text);
    };
    std::string folder = "images/" + key + "/";
    // A numbered sprite map marks an export split over several sheets. Only the single
    // spritemap.json is read below, so this is reported and refused up front.
    if (hasFile(folder + "spritemap1.json")) {
        report(SEVERAL_SHEETS);
        return nullptr;
    }
    // Everything raised below, from a missing file to a refused bake, ends as one report and a
    // null result, so callers must test what they get. bake() has no such net and lets the
    // exception through.
    try {
        // Each text is refused by its size before it is read, from whichever folder it comes.
        auto text = [&](const std::string& name, uint64_t limit) {
            if (!hasFile(folder + name)) rt::throwError(folder + name + " not found");
            return Paths::getTextFromFile(folder + name, false, limit);
        };
        std::string animation = text("Animation.json", AtlasExportCheck::kMaxAnimationBytes);
        std::string spritemap = text("spritemap.json", AtlasExportCheck::kMaxSpritemapBytes);
        if (!hasFile(folder + "spritemap.png", assets::AssetType::IMAGE))
            rt::throwError(folder + "spritemap.png not found");
        // Everything the texts declare is checked, the bake's size included, before the sheet is
        // decoded and before anything is drawn.
        Export parsed = parse(animation, spritemap, excludeArray, folder);
        // The texts are let go of before the sheet is decoded; the trees stay.
        std::string().swap(animation);
        // Swapping with an empty temporary gives the buffer back, where clear() could keep it
        // allocated.
        std::string().swap(spritemap);
        // Takes the key without the "images/" and ".png" used for the file tests above. If no
        // sheet comes back, bakeParsed() raises and the handler below reports it.
        px::PxGraphic::Ref sheet = Paths::returnGraphic(key + "/spritemap");
        return bakeParsed(parsed, sheet, excludeArray, noAntialiasing.value_or(false));
    } catch (const std::exception& e) {
        report("Texture atlas \"" + key + "\" not loaded: " + e.what());
        return nullptr;
    }
}

// ---- baking

rt::Ref<px::PxFramesCollection> AtlasFrameMaker::bake(const std::string& animationText,
                                                      const std::string& spritemapText, const px::PxGraphic::Ref& sheet,
                                                      std::optional<std::vector<std::string>> excludeArray,
                                                      bool noAntialiasing) {
    Export parsed = parse(animationText, spritemapText, excludeArray);
    return bakeParsed(parsed, sheet, excludeArray, noAntialiasing);
}

// Turns the two texts into trees that may be baked. The order of the checks is fixed:
// checkAnimation() follows the atlas entries untested, and checkBake() follows both trees
// untested.
AtlasFrameMaker::Export AtlasFrameMaker::parse(const std::string& animationText, const std::string& spritemapText,
                                               const std::optional<std::vector<std::string>>& labels,
                                               const std::string& folder) {
    Export parsed;
    parsed.animation = rt::Json::parse(animationText, folder + "Animation.json", parsed.animationCharge);
    // Byte-order marks (U+FEFF, EF BB BF in UTF-8) are dropped wherever they stand.
    std::string cleaned = spritemapText;
    // The search goes on from the place of the erased mark, so two marks in a row are both
    // dropped.
    for (size_t at = cleaned.find("\xEF\xBB\xBF"); at != std::string::npos; at = cleaned.find("\xEF\xBB\xBF", at))
        cleaned.erase(at, 3);
    parsed.atlas = rt::Json::parse(cleaned, folder + "spritemap.json", parsed.atlasCharge);
    AtlasExportCheck::checkAtlas(parsed.atlas);
    AtlasExportCheck::checkAnimation(parsed.animation, parsed.atlas);
    // Gets the same label list as the bake, null for every label, so the estimate covers the runs
    // that will be drawn. Its result is not needed: going over the limit raises.
    AtlasExportCheck::checkBake(parsed.animation, parsed.atlas, labels ? &*labels : nullptr, kMaxBakedPixels);
    return parsed;
}

rt::Ref<px::PxFramesCollection> AtlasFrameMaker::bakeParsed(const Export& parsed, const px::PxGraphic::Ref& sheet,
                                                            const std::optional<std::vector<std::string>>& excludeArray,
                                                            bool noAntialiasing) {
    if (!sheet || !sheet->bitmap) rt::throwError("spritemap.png is missing");
    // Frames baked from a mod's sheet count with it in the pixels mods' images hold.
    const std::string sheetName = sheet->key.value_or("spritemap.png");
    gfx::BitmapData::ModCharge charge(sheet->bitmap.get(), sheetName);
    auto library = rt::make<SpriteAnimationLibrary>(parsed.animation, parsed.atlas, sheet->bitmap);
    rt::Ref<SpriteMovieClip> clip = library->createAnimation(noAntialiasing);
    // Despite its name, excludeArray holds the labels to bake, not those to leave out. Without it
    // every label of the clip is baked.
    std::vector<std::string> labels = excludeArray ? *excludeArray : clip->getFrameLabels();
    std::string list;
    for (auto& l : labels) list += (list.empty() ? "" : ",") + l;
    RT_TRACE("Creating: [" + list + "]");

    // So do its frames, in mods' memory: past the account the bake is refused and nothing is kept.
    const std::string framesName = "Frames of " + sheetName;
    std::optional<px::PxModInput> mods;
    if (px::PxModInput::modsPicture(sheet.get())) mods.emplace(framesName);
    auto collection = rt::make<px::PxFramesCollection>(sheet.get(), px::PxFrameCollectionType::IMAGE());
    return px::PxFramesCollection::filledOrDiscarded(collection, [&](px::PxFramesCollection& into) {
        // All runs are drawn before the first frame is pushed, so a label that fails late leaves
        // no frames of earlier labels in the collection.
        std::vector<std::vector<px::PxFrame::Ref>> runs;
        // One budget for all labels: bakeRun() takes it by reference and lowers it, so many modest
        // runs are refused once they add up to too much.
        int64_t budget = kMaxBakedPixels;
        for (auto& label : labels) runs.push_back(bakeRun(*clip, label, budget));
        // A name already held keeps its first frame (a label listed twice, or "a" 10 against "a1" 0).
        for (auto& run : runs)
            for (auto& frame : run) into.pushFrame(frame);
    });
}

std::vector<px::PxFrame::Ref> AtlasFrameMaker::getFramesArray(SpriteMovieClip& t, const std::string& animation) {
    // A single run asked for directly starts with a full budget of its own.
    int64_t budget = kMaxBakedPixels;
    return bakeRun(t, animation, budget);
}

std::vector<px::PxFrame::Ref> AtlasFrameMaker::bakeRun(SpriteMovieClip& t, const std::string& animation,
                                                       int64_t& budget) {
    t.set_currentLabel(animation);
    std::vector<rt::Ref<gfx::BitmapData>> bitmaps;
    double sourceWidth = 0, sourceHeight = 0;
    int32_t start = t.getFrame(animation);
    int32_t end = t.get_numFrames();
    for (int32_t i = start; i < end; ++i) {
        t.set_currentFrame(i);
        // The run ends at the first frame where another label is current, even if the same label
        // returns later. checkBake() finds the end of a run by the same rule.
        if (t.get_currentLabel() != animation) break;
        gfx::Rectangle bounds = t.getBounds(&t);
        // The clip's own coordinates are the bitmap's pixels: content left of 0 or above 0 is cut.
        int32_t w = std::max(rt::toInt(bounds.width + bounds.x), 0);
        // Size plus offset is the far edge: a height of 120 starting at -20 gives 100 rows, while
        // 100 starting at 15 gives 115 with the top 15 empty. Content wholly above 0 gives 0.
        int32_t h = std::max(rt::toInt(bounds.height + bounds.y), 0);
        // Charged before the bitmap is made, so the frame that breaks the budget is never
        // allocated. The product is widened first to keep it from overflowing an int.
        budget -= int64_t(w) * h;
        if (budget < 0)
            rt::throwError("the baked frames would need more than " + std::to_string(kMaxBakedPixels) + " pixels");
        // Starts fully transparent, so whatever the clip does not cover stays clear.
        auto bitmap = rt::make<gfx::BitmapData>(w, h, true, 0);
        bitmap->draw(t, nullptr, nullptr, gfx::BlendMode::NORMAL, nullptr, true);
        // The first frame's size becomes the source size of the whole run, even when later frames
        // are larger or smaller.
        if (bitmaps.empty()) {
            sourceWidth = w;
            sourceHeight = h;
        }
        bitmaps.push_back(bitmap);
    }
    std::vector<px::PxFrame::Ref> frames;
    for (size_t j = 0; j < bitmaps.size(); ++j) {
        auto graphic = px::PxGraphic::fromBitmapData(bitmaps[j]);
        auto frame = rt::make<px::PxFrame>(graphic.get());
        // Numbered from the start of the run, not by timeline frame: a run "idle" beginning at
        // frame 40 gives idle0, idle1 and so on.
        frame->name = animation + std::to_string(j);
        frame->sourceSize->set(sourceWidth, sourceHeight);
        // Each frame has a graphic of its own, so its rectangle is the whole bitmap.
        frame->set_frame(px::PxRect::get(0, 0, bitmaps[j]->get_width(), bitmaps[j]->get_height()));
        frames.push_back(frame);
    }
    return frames;
}

// ---- registration

RT_REGISTER_CLASS(AtlasFrameMaker, "animateatlas.AtlasFrameMaker", px::PxFramesCollection) {
    b.rawStaticMethod("construct", [](rt::Args a) {
        std::optional<std::vector<std::string>> labels;
        // A missing or null list stays unset, which means every label; an empty list is kept as
        // given and bakes none.
        if (a.size() > 1 && !a[1].isNull()) labels = rt::Conv<std::vector<std::string>>::from(a[1]);
        std::optional<bool> noAntialiasing;
        if (a.size() > 2 && !a[2].isNull()) noAntialiasing = a[2].asBool();
        return rt::Value(
            AtlasFrameMaker::construct(a.empty() ? std::string() : a[0].toString(), labels, noAntialiasing));
    });
    b.rawStaticMethod("getFramesArray", [](rt::Args a) {
        auto* clip = a.empty() ? nullptr : a[0].as<SpriteMovieClip>();
        // A missing clip, or a value that is not one, raises the usual null reference error before
        // anything is dereferenced.
        if (!clip) rt::throwError(rt::kNullObjectReference);
        return rt::Conv<std::vector<px::PxFrame::Ref>>::to(
            AtlasFrameMaker::getFramesArray(*clip, a.size() > 1 ? a[1].toString() : std::string()));
    });
}

}  // namespace game
