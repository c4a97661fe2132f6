// A small sprite for animation tests: it holds a frame collection, shows what the controller asks
// for and counts redraw requests.
#pragma once

#include <string>
#include <vector>

#include "px/animation/IPxAnimatedSprite.h"
#include "px/animation/PxAnimation.h"
#include "px/animation/PxAnimationController.h"
#include "px/graphics/PxGraphic.h"
#include "px/graphics/frames/PxAtlasFrames.h"
#include "px/system/debug/log/LogStyle.h"
#include "px/system/frontEnds/BitmapFrontEnd.h"
#include "runtime/Exception.h"

namespace pxtest {

class FakeSprite : public rt::Object, public px::IPxAnimatedSprite {
public:
    rt::Ref<px::PxFramesCollection> frames;
    rt::Ref<px::PxFrame> frame;
    double angle = 0;
    double baked = 0;
    int dirty = 0;
    int shown = 0;
    rt::Ref<px::PxAnimationController> animation;

    FakeSprite() { animation = rt::make<px::PxAnimationController>(this); }
    ~FakeSprite() override {
        if (animation) animation->destroy();
    }

    px::PxFramesCollection* animatedFrames() const override { return frames.get(); }
    px::PxFrame* animatedFrame() const override { return frame.get(); }
    void showAnimatedFrame(const rt::Ref<px::PxFrame>& f) override {
        frame = f;
        ++shown;
    }
    double animatedAngle() const override { return angle; }
    double animatedBakedRotationAngle() const override { return baked; }
    void markAnimatedDirty() override { ++dirty; }

    // Index of the frame shown in the collection, -1 for none.
    int shownIndex() const {
        if (!frame || !frames) return -1;
        for (size_t i = 0; i < frames->frames.size(); ++i)
            if (frames->frames[i] == frame) return int(i);
        return -1;
    }
};

// A cached graphic cut by a packer text ("name = x y w h" lines).
inline rt::Ref<px::PxAtlasFrames> packerFrames(const std::string& key, const std::string& text) {
    auto bitmap = rt::make<gfx::BitmapData>(64, 64, true, 0xFFFFFFFF);
    auto g = px::BitmapFrontEnd::instance().addBitmap(bitmap, false, key);
    return px::PxAtlasFrames::fromSpriteSheetPacker(g, text);
}

// "name = 0 0 1 1" lines for the names given.
inline std::string packerLines(const std::vector<std::string>& names) {
    std::string out;
    int i = 0;
    for (auto& n : names) out += n + " = " + std::to_string(i++) + " 0 1 1\n";
    return out;
}

// The warning a call logs (empty when none): warnings raise while this runs.
template <class F>
std::string warningOf(F&& fn) {
    px::LogStyle::WARNING->throwException = true;
    std::string text;
    try {
        fn();
    } catch (const rt::Exception& e) {
        text = e.what();
    }
    px::LogStyle::WARNING->throwException = false;
    return text;
}

inline std::vector<int> intsOf(const rt::Ref<rt::Array>& a) {
    std::vector<int> out;
    if (a)
        for (auto& v : a->items) out.push_back(v.asInt());
    return out;
}

}  // namespace pxtest
