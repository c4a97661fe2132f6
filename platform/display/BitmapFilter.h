// Filters a display object can carry. ShaderFilter runs its shader over the object's rendered
// picture (the picture is the shader's `bitmap` input), one pass per filter, in list order.
#pragma once

#include "platform/gfx/Shader.h"
#include "runtime/Object.h"

namespace display {

class BitmapFilter : public rt::Object {
    RT_CLASS(BitmapFilter)
public:
    ~BitmapFilter() override = default;
    virtual rt::Ref<BitmapFilter> clone() const { return rt::make<BitmapFilter>(); }
};

class ShaderFilter : public BitmapFilter {
    RT_CLASS(ShaderFilter)
public:
    explicit ShaderFilter(rt::Ref<gfx::Shader> shader = nullptr) : shader(std::move(shader)) {}
    rt::Ref<gfx::Shader> shader;
    // Extra pixels the pass may draw outside the object's bounds.
    int leftExtension = 0, rightExtension = 0, topExtension = 0, bottomExtension = 0;
    rt::Ref<BitmapFilter> clone() const override {
        auto f = rt::make<ShaderFilter>(shader);
        f->leftExtension = leftExtension;
        f->rightExtension = rightExtension;
        f->topExtension = topExtension;
        f->bottomExtension = bottomExtension;
        return f;
    }
};

}  // namespace display
