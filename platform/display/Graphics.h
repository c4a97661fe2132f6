// The vector drawing of a Shape or Sprite: an ordered list of commands (fills, lines, paths,
// shapes, quads and triangles) replayed by the renderers. On the GPU, rectangles, quads and
// triangles under solid, bitmap or shader fills go straight into the batcher; anything else
// (curves, circles, gradients, lines) is drawn with Cairo into a cached bitmap. On the CPU
// (BitmapData::draw) everything is drawn with Cairo. beginShaderFill takes the shader's inputs and
// values as they are at the call. Long per-quad lists can be lent instead of copied: the drawing
// reads them where their owner keeps them until clear() or until the owner takes them back.
//
// Sections: enums; Graphics (building, reading, drawing).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/gfx/BitmapData.h"
#include "platform/gfx/NumberList.h"
#include "platform/gfx/Renderer.h"
#include "platform/gfx/Shader.h"

namespace display {

enum class GradientType : uint8_t { LINEAR, RADIAL };
enum class SpreadMethod : uint8_t { PAD, REFLECT, REPEAT };
enum class InterpolationMethod : uint8_t { LINEAR_RGB, RGB };
enum class CapsStyle : uint8_t { NONE, ROUND, SQUARE };
enum class JointStyle : uint8_t { MITER, ROUND, BEVEL };
// How a stroke's thickness follows the drawing's scale: NORMAL with it, NONE never (device pixels),
// VERTICAL only with the horizontal scale (a vertical stretch keeps it), HORIZONTAL only with the
// vertical scale. Names: "normal", "none", "vertical", "horizontal".
enum class LineScaleMode : uint8_t { NORMAL, NONE, VERTICAL, HORIZONTAL };
// The mode of a name; any other name is NORMAL.
LineScaleMode lineScaleModeFromString(const std::string& name);

class Graphics : public rt::Object {
    RT_CLASS(Graphics)
public:
    enum class Op : uint8_t {
        BeginFill,
        BeginBitmapFill,
        BeginGradientFill,
        BeginShaderFill,
        EndFill,
        LineStyle,
        MoveTo,
        LineTo,
        CurveTo,
        CubicCurveTo,
        DrawRect,
        DrawRoundRect,
        DrawRoundRectComplex,
        DrawCircle,
        DrawEllipse,
        DrawQuads,
        DrawTriangles,
        OverrideBlendMode,
    };
    // One command; numbers, integers and objects live in shared pools (ranges below).
    struct Command {
        Op op;
        uint8_t flags = 0;                          // repeat/smooth bits, culling, blend mode, gradient type...
        uint32_t obj = 0;                           // index into objects (bitmap, shader snapshot)
        uint32_t n0 = 0, nc0 = 0, n1 = 0, nc1 = 0;  // two number ranges
        uint32_t i0 = 0, ic = 0;                    // integer range
        bool hasInts = false;
        // The number ranges are lent lists (n0 and n1 index them; see rangeOf).
        bool lent = false;
    };

    Graphics();
    ~Graphics() override;

    // -- building
    void clear();
    void beginFill(uint32_t color = 0, double alpha = 1);
    void beginBitmapFill(const rt::Ref<gfx::BitmapData>& bitmap, const gfx::Matrix* matrix = nullptr,
                         bool repeat = true, bool smooth = false);
    void beginGradientFill(GradientType type, const std::vector<uint32_t>& colors, const std::vector<double>& alphas,
                           const std::vector<double>& ratios, const gfx::Matrix* matrix = nullptr,
                           SpreadMethod spread = SpreadMethod::PAD,
                           InterpolationMethod interpolation = InterpolationMethod::RGB, double focalPointRatio = 0);
    // Takes the shader's bitmap input, its filter and wrap, its uniform values and attribute lists now.
    // A parameter named in `lent` takes that list instead of its value; a list lent to this drawing
    // (see lend) is read in place, any other is copied.
    void beginShaderFill(gfx::Shader& shader, const gfx::Matrix* matrix = nullptr,
                         const gfx::ShaderSnapshot::Lent* lent = nullptr, size_t lentCount = 0);
    void endFill();
    // No thickness: no line. Pixel hinting puts the path's points on whole device pixels (pixel
    // centres for an odd whole width) and rounds the width, so thin lines stay crisp.
    void lineStyle(std::optional<double> thickness = std::nullopt, uint32_t color = 0, double alpha = 1,
                   bool pixelHinting = false, LineScaleMode scaleMode = LineScaleMode::NORMAL,
                   CapsStyle caps = CapsStyle::ROUND, JointStyle joints = JointStyle::ROUND, double miterLimit = 3);
    void moveTo(double x, double y);
    void lineTo(double x, double y);
    void curveTo(double controlX, double controlY, double anchorX, double anchorY);
    void cubicCurveTo(double c1x, double c1y, double c2x, double c2y, double ax, double ay);
    void drawRect(double x, double y, double width, double height);
    // Without an ellipseHeight the corners are round with ellipseWidth.
    void drawRoundRect(double x, double y, double width, double height, double ellipseWidth,
                       std::optional<double> ellipseHeight = std::nullopt);
    // Four circular corners of their own radius (each kept within half the width and height).
    void drawRoundRectComplex(double x, double y, double width, double height, double topLeftRadius,
                              double topRightRadius, double bottomLeftRadius, double bottomRightRadius);
    void drawCircle(double x, double y, double radius);
    void drawEllipse(double x, double y, double width, double height);
    // Quads textured from the current bitmap or shader fill (see gfx::Renderer::drawQuads).
    void drawQuads(const double* rects, size_t rectNumbers, const int32_t* indices, size_t indexCount,
                   const double* transforms, size_t transformNumbers);
    void drawQuads(const std::vector<double>& rects, const std::vector<int32_t>* indices = nullptr,
                   const std::vector<double>* transforms = nullptr);
    void drawTriangles(const double* vertices, size_t vertexNumbers, const int32_t* indices, size_t indexCount,
                       const double* uvt, size_t uvtNumbers, gfx::TriangleCulling culling = gfx::TriangleCulling::NONE);
    void drawTriangles(const std::vector<double>& vertices, const std::vector<int32_t>* indices = nullptr,
                       const std::vector<double>* uvtData = nullptr,
                       gfx::TriangleCulling culling = gfx::TriangleCulling::NONE);
    // Fills that follow compose with this mode instead of the object's.
    void overrideBlendMode(gfx::BlendMode mode);

    // -- lending: per-quad lists read where their owner keeps them
    // Lets this drawing read `list` in place (lend each list once). Until clear(), the owner must
    // neither write to nor free a lent list's storage (emptying it with clear() is fine) without
    // first calling reclaim(owner), which moves the lists' storage here and leaves the owner
    // lists with the same contents in other storage (spare capacity kept from earlier frames).
    // After clear() the lists are the owner's again and reclaim does nothing.
    void lend(const void* owner, gfx::NumberList& list);
    void reclaim(const void* owner);
    bool isLent(const gfx::NumberList& list) const;
    // drawQuads over whole lists without indices; lent lists are read in place, others copied.
    void drawQuads(const gfx::NumberList& rects, const gfx::NumberList& transforms, bool readInPlace);

    // -- reading
    const std::vector<Command>& commands() const { return commands_; }
    const double* numbers(uint32_t at) const { return numbers_.data() + at; }
    // A command's first (0) or second (1) number range, wherever it lies.
    const double* rangeOf(const Command& c, int which) const {
        uint32_t at = which ? c.n1 : c.n0;
        return c.lent ? lentRanges_[at] : numbers_.data() + at;
    }
    const int32_t* ints(uint32_t at) const { return ints_.data() + at; }
    // Bumped by every change (renderers cache what they derive).
    uint64_t version() const { return version_; }
    // Local bounds of everything drawn (lines included); false when nothing is.
    bool bounds(gfx::Rectangle& out) const;
    // True when every command can go straight to the batcher.
    bool batchable() const { return !needsRaster_; }

    // -- drawing
    void render(gfx::Renderer& r, const gfx::Matrix& world, float alpha, const gfx::ColorTransform* ct,
                gfx::BlendMode blend, bool smoothing);
    void drawCPU(gfx::BitmapData& target, const gfx::DrawContext& ctx);

private:
    struct Fill;
    uint32_t pushNumbers(std::initializer_list<double> v);
    uint32_t pushNumbers(const double* v, size_t n);
    void add(const Command& c);
    void include(double x, double y);
    void includeBox(double x0, double y0, double x1, double y1);
    void penTo(double x, double y);

    std::vector<Command> commands_;
    std::vector<double> numbers_;
    std::vector<int32_t> ints_;
    std::vector<rt::Ref<gfx::BitmapData>> bitmaps_;
    std::vector<std::unique_ptr<gfx::ShaderSnapshot>> snapshots_;  // reused across clear()
    size_t snapshotsUsed_ = 0;
    struct Loan {
        const void* owner;
        gfx::NumberList* list;
    };
    std::vector<Loan> loans_;
    std::vector<const double*> lentRanges_;
    // Contents of reclaimed lists (read until clear()), and emptied ones handed back to owners.
    std::vector<gfx::NumberList> held_, spare_;
    size_t spareNext_ = 0;
    uint64_t version_ = 1;
    bool needsRaster_ = false;
    bool hasBounds_ = false;
    double bx0_ = 0, by0_ = 0, bx1_ = 0, by1_ = 0;
    double qx0_ = 0, qy0_ = 0, qx1_ = 0, qy1_ = 0;  // quads and triangles, measured lazily
    bool qHas_ = false;
    uint64_t measuredVersion_ = 0;
    double lineHalf_ = 0;  // half the current line thickness, for bounds
    double penX_ = 0, penY_ = 0;
    // Cairo picture of the whole drawing for the GPU when it is not batchable.
    rt::Ref<gfx::BitmapData> raster_;
    uint64_t rasterVersion_ = 0;
    double rasterX_ = 0, rasterY_ = 0;
};

}  // namespace display

RT_DECLARE_ENUM(display::GradientType);
RT_DECLARE_ENUM(display::SpreadMethod);
