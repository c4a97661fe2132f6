// PostProcess: the full-screen post-process effect in name only. Full-screen effects are camera
// shader filters here (PxRuntimeShader in a camera's `filters`), so this class keeps its interface
// for code written against it, reports once that it is unsupported, and otherwise does nothing.
#pragma once

#include <string>

#include "platform/gfx/Rectangle.h"
#include "runtime/ClassInfo.h"
#include "runtime/Object.h"

namespace px {

class PostProcess : public rt::Object {
    RT_CLASS(PostProcess)
public:
    static constexpr const char* UNSUPPORTED =
        "Post processing is supported only on the legacy display platform's native targets; use shader filters "
        "(a camera's filters) instead.";

    explicit PostProcess(const std::string& shader = "");

    void enable(PostProcess* to = nullptr) {}
    void capture() {}
    void rebuild() {}
    void update(double elapsed) {}
    void render(const gfx::Rectangle& rect) {}
    void setUniform(const std::string& uniform, double value) {}
    PostProcess* set_to(PostProcess* value) { return value; }
};

}  // namespace px
