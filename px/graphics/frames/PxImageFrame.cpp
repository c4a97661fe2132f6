/*
 * Gives out collections of one frame, sharing them where it can. The factories bring their input
 * down to a graphic plus a rectangle or size and search that graphic's IMAGE list; when nothing
 * matches they make a collection, which files itself in the list and is then filled. That list is
 * the state the calls share, so later requests find what earlier ones made. The end of the code
 * makes the same calls reachable by name and through PxGraphic's factory hook.
 */
#include "px/graphics/frames/PxImageFrame.h"

#include <algorithm>
#include <cmath>

#include "px/graphics/PxGraphic.h"
#include "px/math/PxMath.h"
#include "px/system/frontEnds/BitmapFrontEnd.h"
#include "runtime/Bind.h"
#include "runtime/Number.h"

namespace px {

namespace {

// Positions and sizes are doubles, so values that differ only by rounding must count as the same
// frame; an exact comparison could miss a stored one and file a duplicate.
bool nearlyEqual(double a, double b) {
    return std::fabs(a - b) <= PxMath::EPSILON;
}

// A new bitmap holding the region (the whole bitmap when none) with a border around it, the
// border pixels repeating the region's edge pixels.
rt::Ref<gfx::BitmapData> addBorderPixels(const gfx::BitmapData& source, const PxPoint& border, const PxRect* region) {
    int32_t rx = region ? rt::toInt(region->x) : 0;
    int32_t ry = region ? rt::toInt(region->y) : 0;
    int32_t rw = region ? rt::toInt(region->width) : source.get_width();
    int32_t rh = region ? rt::toInt(region->height) : source.get_height();
    int32_t bx = rt::toInt(border.x);
    int32_t by = rt::toInt(border.y);
    // The size is kept at 1 by 1 or more, so a region without any size still yields a bitmap. A 4
    // by 3 region with a border of (2, 1) gives 8 by 5.
    auto out = rt::make<gfx::BitmapData>(std::max(rw + 2 * bx, 1), std::max(rh + 2 * by, 1), true, 0);
    // With no pixels to repeat, the bitmap stays blank. Leaving here also keeps std::clamp below
    // from getting an upper bound under its lower bound of 0, which is undefined behaviour.
    if (rw <= 0 || rh <= 0) return out;
    for (int32_t y = 0; y < out->get_height(); ++y) {
        int32_t sy = ry + std::clamp(y - by, 0, rh - 1);
        for (int32_t x = 0; x < out->get_width(); ++x) {
            // With rw 4 and bx 2, x from 0 to 7 reads region columns 0, 0, 0, 1, 2, 3, 3, 3: the
            // clamp repeats the edge columns over the border. Rows work the same way, so corners
            // repeat the corner pixel.
            int32_t sx = rx + std::clamp(x - bx, 0, rw - 1);
            out->setPixel32(x, y, source.getPixel32(sx, sy));
        }
    }
    return out;
}

}  // namespace

PxImageFrame::PxImageFrame(PxGraphic* parent, PxPoint::Ref border)
    : PxFramesCollection(parent, PxFrameCollectionType::IMAGE(), std::move(border)) {}

PxImageFrame::~PxImageFrame() = default;

PxImageFrame::Ref PxImageFrame::fromImage(const rt::Value& source) {
    return fromRectangle(source, nullptr);
}

PxImageFrame::Ref PxImageFrame::fromRectangle(const rt::Value& source, const PxRect::Ref& region) {
    PxGraphic::Ref graphic = BitmapFrontEnd::instance().add(source, false);
    return fromGraphic(graphic.get(), region);
}

PxImageFrame::Ref PxImageFrame::fromGraphic(PxGraphic* graphic, const PxRect::Ref& region) {
    if (!graphic) return nullptr;
    // Without a region the sought rectangle is the whole graphic, taken from the pool; it is put
    // back on a hit and otherwise becomes the new frame's own.
    PxRect::Ref sought = region ? region : PxRect::get(0, 0, graphic->width, graphic->height);
    if (Ref found = findFrame(graphic, sought)) {
        if (!region) sought->put();
        return found;
    }
    // The constructor files the collection before it has a frame; until then get_frame is null and
    // the searches pass over it.
    auto image = rt::make<PxImageFrame>(graphic);
    if (region) {
        // With a graphic 100 wide, a region at x 30 with width 0 becomes 70 wide.
        if (region->width == 0) region->width = graphic->width - region->x;
        if (region->height == 0) region->height = graphic->height - region->y;
    }
    // The frame gets a rectangle of its own: sharing the caller's would let the frame put it
    // back into the pool while the caller still uses it.
    PxRect::Ref own = region ? PxRect::get(region->x, region->y, region->width, region->height) : sought;
    return filledOrDiscarded(image, [&](PxImageFrame& i) { i.addSpriteSheetFrame(own); });
}

PxImageFrame::Ref PxImageFrame::fromFrame(const PxFrame::Ref& frame) {
    if (!frame || !frame->frame) return nullptr;
    PxGraphic* graphic = frame->get_parent();
    const PxRect& rect = *frame->frame;
    // The search uses the rectangle alone with a border of (0, 0), so frames that share a
    // rectangle but differ in name or angle get the same collection.
    if (Ref found = findFrame(graphic, frame->frame)) return found;
    auto image = rt::make<PxImageFrame>(graphic);
    PxRect::Ref own = PxRect::get(rect.x, rect.y, rect.width, rect.height);
    return filledOrDiscarded(image, [&](PxImageFrame& i) { i.addSpriteSheetFrame(own); });
}

PxImageFrame::Ref PxImageFrame::fromEmptyFrame(PxGraphic* graphic, const PxRect::Ref& frameRect) {
    if (!graphic || !frameRect) return nullptr;
    if (Ref found = findEmptyFrame(graphic, frameRect)) return found;
    return filledOrDiscarded(rt::make<PxImageFrame>(graphic), [&](PxImageFrame& i) { i.addEmptyFrame(frameRect); });
}

PxImageFrame::Ref PxImageFrame::fromBitmapAddSpacesAndBorders(const rt::Value& source, const PxPoint::Ref& border,
                                                              const PxRect::Ref& region) {
    BitmapFrontEnd& cache = BitmapFrontEnd::instance();
    PxGraphic::Ref graphic = cache.add(source, false);
    if (!graphic || !border) return nullptr;
    // The key is built from the source's key, the border and the region, so the bordered copy is
    // cached apart from the plain picture and an equal request reuses its pixels.
    std::string key =
        BitmapFrontEnd::getKeyWithSpacesAndBorders(graphic->key.value_or("null"), nullptr, nullptr, border, region);
    PxGraphic::Ref bordered = cache.get(key);
    if (!bordered && graphic->bitmap) {
        // The region is already cut out in these pixels, so fromGraphic below takes the bordered
        // bitmap whole.
        bordered = cache.add(rt::Value(addBorderPixels(*graphic->bitmap, *border, region.get())), false, key);
    }
    Ref whole = fromGraphic(bordered.get());
    if (!whole) return nullptr;
    return Ref(dynamic_cast<PxImageFrame*>(whole->addBorder(border).get()));
}

PxImageFrame::Ref PxImageFrame::fromFrameAddSpacesAndBorders(const PxFrame::Ref& frame, const PxPoint::Ref& border) {
    if (!frame) return nullptr;
    // Painting first makes the frame's own picture the source, so the repeated edge pixels come
    // from it and not from the sheet around it.
    rt::Ref<gfx::BitmapData> pixels = frame->paint();
    return fromBitmapAddSpacesAndBorders(rt::Value(pixels), border);
}

PxImageFrame::Ref PxImageFrame::findFrame(PxGraphic* graphic, const PxRect::Ref& frameRect,
                                          const PxPoint::Ref& border) {
    if (!graphic || !frameRect) return nullptr;
    PxPoint::Ref sought = border ? border : PxPoint::get(0, 0);
    Ref found;
    for (auto& c : graphic->getFramesCollections(PxFrameCollectionType::IMAGE())) {
        auto* image = dynamic_cast<PxImageFrame*>(c.get());
        if (!image) continue;
        PxFrame::Ref f = image->get_frame();
        // Empty frames are left to findEmptyFrame: a matching rectangle must not hand back a frame
        // without pixels.
        if (f && f->type != PxFrame::EMPTY && image->equals(frameRect, sought)) {
            found = Ref(image);
            break;
        }
    }
    // Only the point taken here goes back to the pool; a border passed in still belongs to the
    // caller. The loop breaks instead of returning so that this line is reached.
    if (!border) sought->put();
    return found;
}

// Matches by size alone, compared exactly; the position in frameRect and the collection's border
// play no part.
PxImageFrame::Ref PxImageFrame::findEmptyFrame(PxGraphic* graphic, const PxRect::Ref& frameRect) {
    if (!graphic || !frameRect) return nullptr;
    for (auto& c : graphic->getFramesCollections(PxFrameCollectionType::IMAGE())) {
        auto* image = dynamic_cast<PxImageFrame*>(c.get());
        if (!image) continue;
        PxFrame::Ref f = image->get_frame();
        if (f && f->type == PxFrame::EMPTY && f->sourceSize && f->sourceSize->x == frameRect->width &&
            f->sourceSize->y == frameRect->height)
            return Ref(image);
    }
    return nullptr;
}

bool PxImageFrame::equals(const PxRect::Ref& rect, const PxPoint::Ref& border) const {
    PxFrame::Ref f = get_frame();
    if (!f || !f->frame || !rect) return false;
    const PxRect& r = *f->frame;
    if (!nearlyEqual(r.x, rect->x) || !nearlyEqual(r.y, rect->y) || !nearlyEqual(r.width, rect->width) || !nearlyEqual(r.height, rect->height))
        return false;
    double bx = border ? border->x : 0, by = border ? border->y : 0;
    return this->border && nearlyEqual(this->border->x, bx) && nearlyEqual(this->border->y, by);
}

// Borders add up: a collection with (1, 1) given (2, 2) asks for (3, 3). Without a frame the
// search is skipped and the new collection stays empty.
PxFramesCollection::Ref PxImageFrame::addBorder(const PxPoint::Ref& border) {
    PxFrame::Ref f = get_frame();
    double bx = border ? border->x : 0, by = border ? border->y : 0;
    PxPoint::Ref sum =
        PxPoint::get((this->border ? this->border->x : 0) + bx, (this->border ? this->border->y : 0) + by);
    PxGraphic* graphic = get_parent();
    if (f && f->frame) {
        if (Ref found = findFrame(graphic, f->frame, sum)) {
            // Here the sum served only the search. On the other path the new collection takes it
            // as its border, so it must not be put back there.
            sum->put();
            return found;
        }
    }
    return filledOrDiscarded(rt::make<PxImageFrame>(graphic, sum), [&](PxImageFrame& i) {
        if (f) i.pushFrame(f->setBorderTo(border ? border : PxPoint::get(0, 0)));
    });
}

void PxImageFrame::destroy() {
    PxFramesCollection::destroy();
}

// ---- Access by name

namespace {

// The constant exists for its initialiser, which sets the hook during static initialisation.
const bool kFactoryInstalled = [] {
    PxGraphic::imageFrameFactory = [](PxGraphic& g, const PxRect::Ref& region) -> PxFramesCollection::Ref {
        return PxImageFrame::fromGraphic(&g, region);
    };
    return true;
}();

// Wraps the argument itself without copying, so a region stretched by fromGraphic changes the
// script's own rectangle.
PxRect::Ref imageRectArg(rt::Args a, size_t i) {
    return PxRect::Ref(rt::argAt(a, i).as<PxRect>());
}
PxPoint::Ref imagePointArg(rt::Args a, size_t i) {
    return PxPoint::Ref(rt::argAt(a, i).as<PxPoint>());
}

}  // namespace

// Members without arguments are bound directly; the others unpack theirs by position in a lambda.
RT_REGISTER_CLASS(PxImageFrame, "px.graphics.frames.PxImageFrame", PxFramesCollection) {
    b.rawConstructor([](rt::Args a) -> rt::Ref<rt::Object> {
        return rt::make<PxImageFrame>(rt::argAt(a, 0).as<PxGraphic>(), imagePointArg(a, 1));
    });
    b.property("frame", &PxImageFrame::get_frame);
    b.method("get_frame", &PxImageFrame::get_frame);
    b.rawMethod("equals",
                [](PxImageFrame& f, rt::Args a) { return rt::Value(f.equals(imageRectArg(a, 0), imagePointArg(a, 1))); });
    b.rawMethod("addBorder", [](PxImageFrame& f, rt::Args a) { return rt::Value(f.addBorder(imagePointArg(a, 0))); });
    b.method("destroy", &PxImageFrame::destroy);
    b.rawStaticMethod("fromImage", [](rt::Args a) { return rt::Value(PxImageFrame::fromImage(rt::argAt(a, 0))); });
    b.rawStaticMethod("fromRectangle",
                      [](rt::Args a) { return rt::Value(PxImageFrame::fromRectangle(rt::argAt(a, 0), imageRectArg(a, 1))); });
    b.rawStaticMethod("fromGraphic", [](rt::Args a) {
        return rt::Value(PxImageFrame::fromGraphic(rt::argAt(a, 0).as<PxGraphic>(), imageRectArg(a, 1)));
    });
    b.rawStaticMethod("fromFrame", [](rt::Args a) {
        return rt::Value(PxImageFrame::fromFrame(PxFrame::Ref(rt::argAt(a, 0).as<PxFrame>())));
    });
    b.rawStaticMethod("fromEmptyFrame", [](rt::Args a) {
        return rt::Value(PxImageFrame::fromEmptyFrame(rt::argAt(a, 0).as<PxGraphic>(), imageRectArg(a, 1)));
    });
    b.rawStaticMethod("fromBitmapAddSpacesAndBorders", [](rt::Args a) {
        return rt::Value(PxImageFrame::fromBitmapAddSpacesAndBorders(rt::argAt(a, 0), imagePointArg(a, 1), imageRectArg(a, 2)));
    });
    b.rawStaticMethod("fromFrameAddSpacesAndBorders", [](rt::Args a) {
        return rt::Value(
            PxImageFrame::fromFrameAddSpacesAndBorders(PxFrame::Ref(rt::argAt(a, 0).as<PxFrame>()), imagePointArg(a, 1)));
    });
    b.rawStaticMethod("findFrame", [](rt::Args a) {
        return rt::Value(PxImageFrame::findFrame(rt::argAt(a, 0).as<PxGraphic>(), imageRectArg(a, 1), imagePointArg(a, 2)));
    });
    b.rawStaticMethod("findEmptyFrame", [](rt::Args a) {
        return rt::Value(PxImageFrame::findEmptyFrame(rt::argAt(a, 0).as<PxGraphic>(), imageRectArg(a, 1)));
    });
}

}  // namespace px
