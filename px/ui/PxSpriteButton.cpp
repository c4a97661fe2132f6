// PxSpriteButton: label offsets and the caption rendered into a picture.
#include "px/ui/PxSpriteButton.h"

#include "px/PxG.h"
#include "px/graphics/frames/PxImageFrame.h"
#include "px/system/frontEnds/BitmapFrontEnd.h"
#include "px/text/PxText.h"
#include "runtime/Bind.h"

namespace px {

// Builds a button around a sprite label and can turn a caption into that label's picture. The
// constructor shifts the inherited offsets first, to (-1, 4) at rest and (-1, 5) pressed, because
// set_label places the label by them. createTextLabel draws a temporary text, copies its pixels
// and gives the label one frame of the copy.
PxSpriteButton::PxSpriteButton(double x, double y, rt::Ref<PxSprite> label, std::function<void()> onClick)
    : PxTypedButton(x, y, std::move(onClick)) {
    for (auto& p : labelOffsets) p->set(p->x - 1, p->y + 4);
    set_label(std::move(label));
}

PxSpriteButton* PxSpriteButton::createTextLabel(const std::optional<std::string>& text,
                                                const std::optional<std::string>& font, int32_t size, int32_t color,
                                                const std::optional<std::string>& align) {
    if (!text) return this;
    auto caption = rt::make<PxText>(0, 0, frameWidth, *text);
    caption->setFormat(font, size, color, align);
    caption->drawFrame(true);
    // Copied before the caption is destroyed, so the label's picture does not depend on the
    // caption's bitmap.
    rt::Ref<gfx::BitmapData> picture = caption->get_pixels() ? caption->get_pixels()->clone() : nullptr;
    std::optional<std::string> key = caption->graphic ? caption->graphic->key : std::nullopt;
    caption->destroy();
    if (!picture) return this;
    if (!label) set_label(rt::make<PxSprite>());
    auto* cache = dynamic_cast<BitmapFrontEnd*>(PxG::bitmap.get());
    // Without a bitmap cache the label keeps the frames it had.
    rt::Ref<PxGraphic> graphic = cache ? cache->add(rt::Value(picture), false, key) : nullptr;
    if (graphic) label->set_frames(PxImageFrame::fromGraphic(graphic.get()));
    return this;
}

RT_REGISTER_CLASS(PxSpriteButton, "px.ui.PxSpriteButton", PxTypedButton) {
    b.constructor<double, double, rt::Ref<PxSprite>, std::function<void()>>({0, 0, rt::Value(), rt::Value()});
    // These defaults repeat the header's, which a method pointer does not carry, so change both
    // together.
    b.method("createTextLabel", &PxSpriteButton::createTextLabel,
             {rt::Value(), rt::Value(), 8, 0x333333, rt::Value("center")});
}

}  // namespace px
