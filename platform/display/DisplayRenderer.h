// Draws a display tree through the batch renderer: concatenates placement, alpha, colour
// transforms and blend modes; clips scroll rectangles (stencil when rotated); runs shader filters
// as passes between render targets it keeps in a pool.
#pragma once

#include <memory>
#include <vector>

#include "platform/display/DisplayObject.h"
#include "platform/gfx/Renderer.h"

namespace display {

class DisplayRenderer {
public:
    explicit DisplayRenderer(gfx::Renderer& renderer) : renderer_(renderer) {}
    gfx::Renderer& renderer() { return renderer_; }

    // Draws `root` with its own placement, `base` mapping its parent's space to the target.
    void render(DisplayObject& root, const gfx::Matrix& base = gfx::Matrix());
    // One node: `parent` maps the parent's space to the target.
    void renderObject(DisplayObject& o, const gfx::Matrix& parent, double parentAlpha,
                      const gfx::ColorTransform& parentColor, gfx::BlendMode parentBlend);
    // Drops pooled render targets.
    void releaseTargets() { pool_.clear(); }

private:
    struct Pooled {
        rt::Ref<gfx::RenderTarget> target;
        bool busy = false;
    };
    gfx::RenderTarget* acquire(int w, int h, size_t& slot);
    void renderFiltered(DisplayObject& o, const gfx::Matrix& world, double alpha, const gfx::ColorTransform& color,
                        gfx::BlendMode blend);
    void renderTree(DisplayObject& o, const gfx::Matrix& world, double alpha, const gfx::ColorTransform& color,
                    gfx::BlendMode blend);

    gfx::Renderer& renderer_;
    std::vector<Pooled> pool_;
    std::vector<std::unique_ptr<gfx::ShaderSnapshot>> snapshots_;
    size_t snapshotsUsed_ = 0;
};

}  // namespace display
