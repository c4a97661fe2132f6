/*
 * Walks a display tree depth first and turns it into draws on the batch renderer. renderObject
 * combines a node's placement, alpha, colour and blend with its parent's, then picks a path:
 * renderTree draws content and children to the current target, while renderFiltered has renderTree
 * draw into a pooled target and runs the shader passes on the result. Children come back to
 * renderObject, so filtered nodes can nest. Targets and snapshots are kept between calls for
 * reuse.
 */
#include "platform/display/DisplayRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/display/DisplayObjectContainer.h"
#include "runtime/Number.h"

namespace display {

void DisplayRenderer::render(DisplayObject& root, const gfx::Matrix& base) {
    // Snapshots are handed out again from the first. Within one render no two passes share one, so
    // a later capture leaves earlier values alone.
    snapshotsUsed_ = 0;
    renderObject(root, base, 1.0, gfx::ColorTransform(), gfx::BlendMode::NORMAL);
}

// Null stands for no colour change. alphaMultiplier is not tested because the walk carries it in
// alpha. The result points at the argument, which must outlive the draw call.
static const gfx::ColorTransform* colourOrNull(const gfx::ColorTransform& c) {
    bool plain = c.redMultiplier == 1 && c.greenMultiplier == 1 && c.blueMultiplier == 1 && c.redOffset == 0 &&
                 c.greenOffset == 0 && c.blueOffset == 0 && c.alphaOffset == 0;
    return plain ? nullptr : &c;
}

void DisplayRenderer::renderObject(DisplayObject& o, const gfx::Matrix& parent, double parentAlpha,
                                   const gfx::ColorTransform& parentColor, gfx::BlendMode parentBlend) {
    if (!o.get_visible()) return;
    // Alpha multiplies down the tree: 0.5 under a parent at 0.5 draws at 0.25. At zero the whole
    // subtree is skipped.
    double alpha = parentAlpha * o.get_alpha() * o.colorTransform().alphaMultiplier;
    if (alpha <= 0) return;
    gfx::Matrix world;
    // Local placement first, then the parent's; reversed, a rotated parent would leave the child's
    // offset unrotated.
    world.copyFrom(o.localMatrix());
    world.concat(parent);
    gfx::ColorTransform color = parentColor;
    gfx::ColorTransform own = o.colorTransform();
    own.alphaMultiplier = 1;  // carried in alpha
    color.concat(own);
    // NORMAL means inherit, so such a node takes the blend passed down to it.
    gfx::BlendMode blend = o.get_blendMode() == gfx::BlendMode::NORMAL ? parentBlend : o.get_blendMode();

    bool filtered = false;
    for (auto& f : o.filterList())
        if (auto* sf = dynamic_cast<ShaderFilter*>(f.get()); sf && sf->shader) filtered = true;
    if (filtered) {
        renderFiltered(o, world, alpha, color, blend);
        return;
    }
    renderTree(o, world, alpha, color, blend);
}

void DisplayRenderer::renderTree(DisplayObject& o, const gfx::Matrix& world, double alpha,
                                 const gfx::ColorTransform& color, gfx::BlendMode blend) {
    gfx::Matrix inner;
    inner.copyFrom(world);
    bool clipped = o.hasScrollRect();
    // The clip stays at the node's origin while the content slides under it: with sr.x at 30,
    // content at x 30 lands at 0. Hence the clip uses the unshifted matrix.
    if (clipped) {
        const gfx::Rectangle& sr = o.scrollRectRef();
        renderer_.pushClip(gfx::Rectangle(0, 0, sr.width, sr.height), world);
        gfx::Matrix shift(1, 0, 0, 1, -sr.x, -sr.y);
        shift.concat(world);
        inner.copyFrom(shift);
    }
    o.renderContent(*this, inner, float(alpha), colourOrNull(color), blend);
    // The size is read again each round, so a list that shrinks ends the loop early.
    if (auto* c = dynamic_cast<DisplayObjectContainer*>(&o)) {
        // Children are held for the walk: a listener may change the list while drawing.
        for (size_t i = 0; i < c->children().size(); ++i) {
            rt::Ref<DisplayObject> child = c->children()[i];
            renderObject(*child, inner, alpha, color, blend);
        }
    }
    if (clipped) renderer_.popClip();
}

// Reuses a free target of exactly this size or adds one, marked busy either way. The caller frees
// it by `slot`, an index, since growing the vector can move its entries.
gfx::RenderTarget* DisplayRenderer::acquire(int w, int h, size_t& slot) {
    for (size_t i = 0; i < pool_.size(); ++i)
        if (!pool_[i].busy && pool_[i].target->get_width() == w && pool_[i].target->get_height() == h) {
            pool_[i].busy = true;
            slot = i;
            return pool_[i].target.get();
        }
    pool_.push_back({renderer_.createTarget(w, h), true});
    slot = pool_.size() - 1;
    return pool_.back().target.get();
}

void DisplayRenderer::renderFiltered(DisplayObject& o, const gfx::Matrix& world, double alpha,
                                     const gfx::ColorTransform& color, gfx::BlendMode blend) {
    gfx::Rectangle b(0, 0, -1, -1);
    o.boundsThrough(b, world);
    if (b.width <= 0 || b.height <= 0) return;
    // Extensions add up because each pass can spread the previous result: two filters reaching 4
    // pixels left need 8.
    int ext[4] = {0, 0, 0, 0};
    for (auto& f : o.filterList())
        if (auto* sf = dynamic_cast<ShaderFilter*>(f.get())) {
            ext[0] += std::max(0, sf->leftExtension);
            ext[1] += std::max(0, sf->topExtension);
            ext[2] += std::max(0, sf->rightExtension);
            ext[3] += std::max(0, sf->bottomExtension);
        }
    int tw = renderer_.targetWidth(), th = renderer_.targetHeight();
    // The 1e8 limits keep the conversion within int. The box rounds outwards and is cut to the
    // target: 10.6 to 50.2 with 4 extra each side becomes 6 to 55, so w is 49.
    int x0 = std::max(0, rt::floorToInt(std::max(b.x, -1e8)) - ext[0]);
    int y0 = std::max(0, rt::floorToInt(std::max(b.y, -1e8)) - ext[1]);
    int x1 = std::min(tw, rt::ceilToInt(std::min(b.right(), 1e8)) + ext[2]);
    int y1 = std::min(th, rt::ceilToInt(std::min(b.bottom(), 1e8)) + ext[3]);
    if (x1 <= x0 || y1 <= y0) return;
    int w = x1 - x0, h = y1 - y0;

    size_t srcSlot, dstSlot;
    gfx::RenderTarget* src = acquire(w, h, srcSlot);
    renderer_.pushTarget(*src, 0u);
    gfx::Matrix shifted;
    shifted.copyFrom(world);
    shifted.translate(-x0, -y0);
    // Drawn with neutral alpha, colour and blend, as the final draw applies the node's own once to
    // the finished picture.
    renderTree(o, shifted, 1.0, gfx::ColorTransform(), gfx::BlendMode::NORMAL);
    renderer_.popTarget();

    // Each pass reads the previous result and writes to another target. The source stays busy
    // until its pass is done, so acquire cannot return it as the destination.
    for (auto& f : o.filterList()) {
        auto* sf = dynamic_cast<ShaderFilter*>(f.get());
        if (!sf || !sf->shader) continue;
        gfx::RenderTarget* dst = acquire(w, h, dstSlot);
        renderer_.pushTarget(*dst, 0u);
        if (snapshotsUsed_ == snapshots_.size()) snapshots_.push_back(std::make_unique<gfx::ShaderSnapshot>());
        gfx::ShaderSnapshot& snap = *snapshots_[snapshotsUsed_++];
        snap.capture(*sf->shader);
        gfx::DrawParams p;
        p.shader = sf->shader.get();
        p.snapshot = &snap;
        p.texture = src->texture();
        p.textureWidth = w;
        p.textureHeight = h;
        p.filter = snap.filter;
        p.wrap = snap.wrap;
        renderer_.drawRect(p, 0, 0, w, h);
        renderer_.popTarget();
        pool_[srcSlot].busy = false;
        src = dst;
        srcSlot = dstSlot;
    }
    gfx::DrawParams p;
    p.world.setTo(1, 0, 0, 1, x0, y0);
    p.alpha = float(alpha);
    p.colorTransform = colourOrNull(color);
    p.blend = blend;
    p.texture = src->texture();
    p.textureWidth = w;
    p.textureHeight = h;
    renderer_.drawRect(p, 0, 0, w, h);
    // The draw still reads this texture, so it is flushed before the target is freed for reuse.
    renderer_.flush();
    pool_[srcSlot].busy = false;
}

}  // namespace display
