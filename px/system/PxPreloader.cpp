// PxPreloader: building and animating the start-up screen.
#include "px/system/PxPreloader.h"

#include "platform/display/Stage.h"
#include "platform/text/TextFormat.h"
#include "px/PxG.h"
#include "px/math/PxRandom.h"
#include "px/system/PxAssets.h"
#include "px/system/PxVersion.h"
#include "runtime/Bind.h"
#include "runtime/Number.h"

namespace px {

const std::string GraphicLogoLight::resourceName = "__ASSET__:bitmap_px_system__PxPreloader_GraphicLogoLight";
const std::string GraphicLogoCorners::resourceName = "__ASSET__:bitmap_px_system__PxPreloader_GraphicLogoCorners";

// The order of the addChild calls is the stacking order, from the background up to the scanlines.
// Positions are in buffer units, which the scale of 2 doubles on the stage: a 640 x 480 stage
// gives _width 320 and _height 240.
void PxPreloader::create() {
    _buffer = rt::make<display::Sprite>();
    _buffer->set_scaleX(2);
    _buffer->set_scaleY(2);
    addChild(_buffer);
    auto* stage = get_stage();
    // Without a stage both sizes fall back to 0 instead of dereferencing null.
    int32_t stageW = stage ? stage->get_stageWidth() : 0, stageH = stage ? stage->get_stageHeight() : 0;
    _width = rt::toInt(stageW / _buffer->get_scaleX());
    _height = rt::toInt(stageH / _buffer->get_scaleY());

    _buffer->addChild(rt::make<display::Bitmap>(rt::make<gfx::BitmapData>(_width, _height, false, 0x00345E)));

    // The light is a square as high as the screen, centred across it: at 320 x 240 it is 240 wide
    // and starts at x 40. The width is set before x, which is worked out from it.
    auto light = createBitmap(&GraphicLogoLight::staticClassInfo(), [this](display::Bitmap& b) {
        b.set_width(_height);
        b.set_height(_height);
        b.set_x((_width - b.get_width()) / 2);
    });
    light->smoothing = true;
    _buffer->addChild(light);

    // The bar is one pixel wide so that its scaleX is its length in buffer units, which update()
    // sets. At height 240 it sits at y 229 and ends at 236, leaving the same margin of 4 below as
    // at the left.
    _bmpBar = rt::make<display::Bitmap>(rt::make<gfx::BitmapData>(1, 7, false, 0x5F6AFF));
    _bmpBar->set_x(4);
    _bmpBar->set_y(_height - 11);
    _buffer->addChild(_bmpBar);

    _text = rt::make<text::TextField>();
    auto& field = *_text;
    field.set_defaultTextFormat(rt::make<text::TextFormat>(PxAssets::FONT_DEFAULT, 8.0, 0x5F6AFFu));
    field.embedFonts = true;
    field.selectable = false;
    field.multiline = false;
    field.set_x(2);
    // Placed relative to the bar, so the text moves with it.
    field.set_y(_bmpBar->get_y() - 11);
    field.set_width(200);
    _buffer->addChild(_text);

    // The scale makes the 100-unit logo about half the screen height: 240 / 8 * 0.04 is 1.2, or
    // 120 units. Drawing and scaling must come before centring, which reads the resulting width
    // and height. The glow is a second copy laid exactly over the first and blended with SCREEN,
    // so it can only brighten it.
    auto makeLogo = [this](bool glow) {
        auto logo = rt::make<display::Sprite>();
        PxAssets::drawLogo(*logo->get_graphics());
        if (glow) logo->set_blendMode(gfx::BlendMode::SCREEN);
        logo->set_scaleX(_height / 8.0 * 0.04);
        logo->set_scaleY(_height / 8.0 * 0.04);
        logo->set_x((_width - logo->get_width()) / 2);
        logo->set_y((_height - logo->get_height()) / 2);
        _buffer->addChild(logo);
        return logo;
    };
    _logo = makeLogo(false);
    _logoGlow = makeLogo(true);

    auto corners = createBitmap(&GraphicLogoCorners::staticClassInfo(), [this](display::Bitmap& b) {
        b.set_width(_width);
        b.set_height(_height);
    });
    corners->smoothing = true;
    _buffer->addChild(corners);

    // Dark every other row, laid over the screen.
    auto lines = rt::make<gfx::BitmapData>(_width, _height, false, 0xFFFFFF);
    // Rows 0, 2, 4 and so on turn black and the others stay white. OVERLAY then darkens under the
    // black rows and lightens under the white ones, softened by the alpha of 0.25.
    for (int32_t y = 0; y < _height; y += 2) {
        for (int32_t x = 0; x < _width; ++x) lines->setPixel(x, y, 0x000000);
    }
    auto scanlines = rt::make<display::Bitmap>(lines);
    scanlines->set_blendMode(gfx::BlendMode::OVERLAY);
    scanlines->set_alpha(0.25);
    _buffer->addChild(scanlines);

    PxBasePreloader::create();
}

// Removing the buffer takes the whole screen off the display at once, since everything drawn is
// its child. Clearing _buffer also turns any later update() into a no-op.
void PxPreloader::destroy() {
    if (_buffer) removeChild(_buffer);
    _buffer = nullptr;
    _bmpBar = nullptr;
    _text = nullptr;
    _logo = nullptr;
    _logoGlow = nullptr;
    PxBasePreloader::destroy();
}

void PxPreloader::update(double percent) {
    if (!_buffer) return;
    // The 8 units taken off are the margins of 4 on each side: at width 320 and progress 0.5 the
    // bar is 156 long.
    _bmpBar->set_scaleX(percent * (_width - 8));
    _text->set_text(PxG::VERSION->toString() + " " + std::to_string(rt::toInt(percent * 100)) + "%");
    auto random = [] { return PxG::random->float_(0, 1); };
    // The logo's animation is a sequence of progress ranges. Both copies start hidden, the glow
    // flickers alone up to 0.15, both hide again up to 0.2, and the logo flickers alone up to
    // 0.25. The random alpha is drawn anew on each call, which makes the flicker.
    if (percent < 0.1) {
        _logoGlow->set_alpha(0);
        _logo->set_alpha(0);
    } else if (percent < 0.15) {
        _logoGlow->set_alpha(random());
        _logo->set_alpha(0);
    } else if (percent < 0.2) {
        _logoGlow->set_alpha(0);
        _logo->set_alpha(0);
    } else if (percent < 0.25) {
        _logoGlow->set_alpha(0);
        _logo->set_alpha(random());
    } else if (percent < 0.7) {
        _logoGlow->set_alpha((percent - 0.45) / 0.45);
        _logo->set_alpha(1);
    } else if (percent > 0.8 && percent < 0.9) {
        _logoGlow->set_alpha(1 - (percent - 0.8) / 0.1);
        _logo->set_alpha(0);
    } else if (percent > 0.9) {
        _buffer->set_alpha(1 - (percent - 0.9) / 0.1);
    }
}

// createBitmap() builds the picture through the class info with two zeros, so the constructor
// registered here is what makes it available; the defaults supply the other two arguments.
RT_REGISTER_CLASS(GraphicLogoLight, "px.system._PxPreloader.GraphicLogoLight", PxEmbeddedBitmap) {
    b.constructor<int, int, bool, uint32_t>({rt::Value(0), rt::Value(0), rt::Value(true), rt::Value(0xFFFFFFFFu)});
    b.staticProperty("resourceName", [] { return rt::Value(GraphicLogoLight::resourceName); });
}

RT_REGISTER_CLASS(GraphicLogoCorners, "px.system._PxPreloader.GraphicLogoCorners", PxEmbeddedBitmap) {
    b.constructor<int, int, bool, uint32_t>({rt::Value(0), rt::Value(0), rt::Value(true), rt::Value(0xFFFFFFFFu)});
    b.staticProperty("resourceName", [] { return rt::Value(GraphicLogoCorners::resourceName); });
}

RT_REGISTER_CLASS(PxPreloader, "px.system.PxPreloader", PxBasePreloader) {
    b.constructor<double>({rt::Value(0)});
    b.field("_buffer", &PxPreloader::_buffer);
    b.field("_bmpBar", &PxPreloader::_bmpBar);
    b.field("_logo", &PxPreloader::_logo);
    b.field("_logoGlow", &PxPreloader::_logoGlow);
}

}  // namespace px
