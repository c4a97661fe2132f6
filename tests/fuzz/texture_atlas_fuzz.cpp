// A texture-atlas export as a mod ships it (mods/<mod>/images/<key>/Animation.json, then after a form
// feed its spritemap.json, over a small spritemap.png), baked by the game's texture-atlas player as a
// character or a script sprite loads it, then animated: every label the bake gave becomes an
// animation, and each is played and drawn over a few frames.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

#include "GameFuzz.h"
#include "px/PxSprite.h"
#include "px/animation/PxAnimationController.h"
#include "px/graphics/frames/PxFramesCollection.h"
#include "source/animateatlas/AtlasFrameMaker.h"

namespace {

// A baked frame is named label + index: the label.
std::string labelOf(const std::string& name) {
    size_t end = name.size();
    while (end > 0 && name[end - 1] >= '0' && name[end - 1] <= '9') --end;
    return name.substr(0, end);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string folder = std::string(fuzz::kModPath) + "images/fuzzatlas/";
    static const bool sheet = [&] {
        fuzz::writePng(folder + "spritemap.png", 128, 128);
        return true;
    }();
    (void)sheet;
    const auto files = fuzz::parts(data, size, 2);
    fuzz::writeFile(folder + "Animation.json", files[0]);
    fuzz::writeFile(folder + "spritemap.json", files[1]);
    {
        fuzz::Game game;
        rt::Ref<px::PxFramesCollection> frames = game::AtlasFrameMaker::construct("fuzzatlas");
        if (frames) {
            auto sprite = rt::make<px::PxSprite>(100, 100);
            sprite->set_frames(frames);
            std::set<std::string> labels;
            for (const auto& frame : frames->frames)
                if (frame && labels.size() < 32) labels.insert(labelOf(frame->name.value_or("")));
            for (const std::string& label : labels) sprite->animation->addByPrefix(label, label, 24, false);
            game.add(sprite.get());
            for (const std::string& label : labels) {
                sprite->animation->play(label, true);
                game.frame(40);
                game.frame(40);
            }
        }
    }
    fuzz::endInput();
    return 0;
}
