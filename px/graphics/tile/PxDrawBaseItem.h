// One batch of a camera's draw stack: textured geometry sharing one graphic and one render state.
// Items are never freed in play: a camera links the items it starts this frame (`next`, in start
// order; `nextTyped`, newest first per kind) and hands them back to class-wide pools (linked
// through `nextTyped`) when it clears its stack.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/gfx/BlendMode.h"
#include "platform/gfx/ColorTransform.h"
#include "platform/gfx/Matrix.h"
#include "platform/gfx/NumberList.h"
#include "platform/gfx/RenderBackend.h"
#include "platform/gfx/Shader.h"
#include "runtime/ClassInfo.h"
#include "runtime/Containers.h"
#include "runtime/EnumInfo.h"
#include "runtime/Object.h"

namespace px {

class PxCamera;
class PxFrame;
class PxGraphic;

enum class PxDrawItemType : int32_t { TILES = 0, TRIANGLES = 1 };

class PxDrawBaseItem : public rt::Object {
    RT_CLASS(PxDrawBaseItem)
public:
    // Items that drew in the current frame; the camera front end zeroes it at the start of a draw.
    static int32_t drawCalls;
    // Blend modes are never told apart by this code (the quad key compares `blend` itself).
    static int32_t blendToInt(std::optional<gfx::BlendMode> blend) { return 0; }

    PxDrawBaseItem() = default;
    ~PxDrawBaseItem() override;

    rt::Ref<PxDrawBaseItem> nextTyped;
    rt::Ref<PxDrawBaseItem> next;
    rt::Ref<PxGraphic> graphics;
    bool antialiasing = false;
    bool colored = false;
    bool hasColorOffsets = false;
    int32_t blending = 0;
    // Null: the default (normal) mode.
    std::optional<gfx::BlendMode> blend;
    std::optional<PxDrawItemType> type;

    virtual void reset();
    virtual void dispose();
    // The base counts one draw call.
    virtual void render(PxCamera& camera);
    virtual void addQuad(const PxFrame& frame, const gfx::Matrix& matrix, const gfx::ColorTransform* transform) {}
    virtual int32_t get_numVertices() const { return 0; }
    virtual int32_t get_numTriangles() const { return 0; }

    // A copy of one of an item's number lists for scripts.
    template <class List>
    static rt::Value listValue(const List& list) {
        auto a = rt::make<rt::Array>();
        a->items.reserve(list.size());
        for (auto n : list) a->items.emplace_back(n);
        return rt::Value(a);
    }

    // Element 0 of a boolean parameter (the list is made or grown as needed).
    static void setParameterValue(gfx::ShaderParameter* parameter, bool value);

protected:
    // Four colour multipliers (red, green, blue, 1) and four offsets per vertex, from the transform
    // or neutral without one.
    static void appendColors(gfx::NumberList& multipliers, gfx::NumberList& offsets,
                             const gfx::ColorTransform* transform, size_t vertices);
    // The batch's shader (its own, else the graphic's) reading the graphic's bitmap with the
    // camera's or the batch's smoothing and the given wrap.
    gfx::Shader& batchShader(PxCamera& camera, gfx::Shader* own, gfx::TextureWrap wrap);
    // Hands the per-vertex lists to the shader's alpha and colour parameters (as lent lists for the
    // fill, written into `lent`; returns how many) and sets its two switches. Without colour, the
    // colour parameters are emptied: earlier lists would be streamed for nothing.
    static size_t shaderValues(gfx::Shader& s, bool useColor, const gfx::NumberList& alphas,
                               const gfx::NumberList& multipliers, const gfx::NumberList& offsets,
                               gfx::ShaderSnapshot::Lent (&lent)[3]);
};

}  // namespace px

RT_DECLARE_ENUM(px::PxDrawItemType);
