// A node of the display list: position, scale, rotation, alpha, visibility, blend mode, colour
// transform, scroll rectangle and filters; measured size and bounds. Containers own their children
// (Ref); a child points back at its parent weakly. Also an event target whose events travel
// through its parents (capture, target, bubbling) and something BitmapData::draw can render.
// Objects that can be the target of mouse events (containers and text fields, while their
// `mouseEnabled` is set) say so through isMouseTarget; the stage finds the target (Stage.h).
//
// Sections: Transform; DisplayObject.
#pragma once

#include <string>
#include <vector>

#include "platform/app/EventDispatcher.h"
#include "platform/display/BitmapFilter.h"
#include "platform/gfx/BlendMode.h"
#include "platform/gfx/ColorTransform.h"
#include "platform/gfx/IBitmapDrawable.h"
#include "platform/gfx/Matrix.h"
#include "platform/gfx/Point.h"
#include "platform/gfx/Rectangle.h"

namespace display {

class DisplayObject;
class DisplayObjectContainer;
class Stage;
class DisplayRenderer;

// The `transform` of a display object: reading gives copies, assigning applies them.
class Transform : public rt::Object {
    RT_CLASS(Transform)
public:
    explicit Transform(DisplayObject* owner = nullptr);
    rt::Ref<gfx::Matrix> get_matrix() const;
    void set_matrix(const rt::Ref<gfx::Matrix>& m);
    rt::Ref<gfx::ColorTransform> get_colorTransform() const;
    void set_colorTransform(const rt::Ref<gfx::ColorTransform>& ct);
    // The matrix from the owner's space to the stage (or its top-most ancestor).
    rt::Ref<gfx::Matrix> get_concatenatedMatrix() const;

private:
    rt::WeakRef<rt::Object> owner_;
    DisplayObject* owner() const;
};

class DisplayObject : public app::EventDispatcher, public gfx::IBitmapDrawable {
    RT_CLASS(DisplayObject)
public:
    DisplayObject();
    ~DisplayObject() override;

    std::string name;

    // -- placement (rotation in degrees)
    double get_x() const { return x_; }
    double get_y() const { return y_; }
    double get_scaleX() const { return scaleX_; }
    double get_scaleY() const { return scaleY_; }
    double get_rotation() const { return rotation_; }
    void set_x(double v);
    void set_y(double v);
    void set_scaleX(double v);
    void set_scaleY(double v);
    void set_rotation(double v);
    // Parent-space size of the bounds; setting scales to reach it (no effect on empty content).
    double get_width();
    double get_height();
    void set_width(double v);
    void set_height(double v);

    // -- appearance
    double get_alpha() const { return alpha_; }
    void set_alpha(double v);
    bool get_visible() const { return visible_; }
    void set_visible(bool v) { visible_ = v; }
    gfx::BlendMode get_blendMode() const { return blendMode_; }
    void set_blendMode(gfx::BlendMode m) { blendMode_ = m; }
    // Copies; changes take effect when assigned back.
    rt::Ref<gfx::Rectangle> get_scrollRect() const;
    void set_scrollRect(const rt::Ref<gfx::Rectangle>& r);
    std::vector<rt::Ref<BitmapFilter>> get_filters() const;
    void set_filters(std::vector<rt::Ref<BitmapFilter>> filters);
    rt::Ref<Transform> get_transform();

    // Direct access for the renderers and the engine (no copies).
    const gfx::Matrix& localMatrix() const;
    void setLocalMatrix(const gfx::Matrix& m);
    const gfx::ColorTransform& colorTransform() const { return colorTransform_; }
    void setColorTransform(const gfx::ColorTransform& ct) { colorTransform_ = ct; }
    bool hasScrollRect() const { return hasScrollRect_; }
    const gfx::Rectangle& scrollRectRef() const { return scrollRect_; }
    const std::vector<rt::Ref<BitmapFilter>>& filterList() const { return filters_; }

    // -- tree
    DisplayObjectContainer* get_parent() const;
    Stage* get_stage() const;
    DisplayObject* get_root() const;
    // Matrix from this object's space to its top-most ancestor's.
    gfx::Matrix concatenatedMatrix() const;

    // -- mouse
    // The stage's last pointer position in this object's space; 0 off the stage.
    double get_mouseX() const;
    double get_mouseY() const;
    // Whether the bounds in stage space (content and children) hold the stage point. Only boxes
    // are tested, so a shape's transparent corners count as inside.
    bool hitTestPoint(double x, double y, bool shapeFlag = false) const;
    // True for an interactive object that currently takes mouse events itself. Bitmaps and shapes
    // never do: a press on them goes to the nearest container that does.
    virtual bool isMouseTarget() const { return false; }
    // True for the kinds that can take mouse events at all (containers, text fields). A disabled
    // one without enabled children lets the pointer through to what lies below it.
    virtual bool isInteractive() const { return false; }
    // Points between stage space (the top-most ancestor's) and this object's space.
    rt::Ref<gfx::Point> globalToLocal(const gfx::Point& p) const;
    rt::Ref<gfx::Point> localToGlobal(const gfx::Point& p) const;

    // -- bounds: this object's content and children in targetSpace (null: the stage / top ancestor).
    gfx::Rectangle getBounds(const DisplayObject* targetSpace) const;
    // Grows `out` by the content (not children) seen through m. Empty content leaves it alone.
    virtual void contentBounds(gfx::Rectangle& out, const gfx::Matrix& m) const {}
    // Content and children through m.
    void boundsThrough(gfx::Rectangle& out, const gfx::Matrix& m) const;

    // -- drawing
    // Renders this object (not its placement) on the GPU through the display renderer.
    virtual void renderContent(DisplayRenderer& r, const gfx::Matrix& world, float alpha, const gfx::ColorTransform* ct,
                               gfx::BlendMode blend) {}
    // Renders this object's own content into a bitmap on the CPU.
    virtual void drawContent(gfx::BitmapData& target, const gfx::DrawContext& ctx) {}
    // BitmapData::draw of this object: its content and children, ignoring its own placement.
    void drawInto(gfx::BitmapData& target, const gfx::DrawContext& ctx) override;

    // Events go through the parents: capture from the top, the target, then bubbling.
    bool dispatchEvent(app::Event& event) override;

    // What the window shows the program through (the game, its cameras' container): a script's call
    // cannot take one, or what holds it, out of its container, as the window shows only what is on
    // the stage. Held weakly; each stays kept for as long as it lives.
    static void keepInTree(DisplayObject* object);
    // Whether taking `object` out of its container takes the kept display with it.
    static bool holdsKept(const DisplayObject* object);

    // Used by containers.
    void setParent(DisplayObjectContainer* p);
    virtual void onStageChanged(Stage* stage);

protected:
    void invalidate() { matrixDirty_ = true; }
    // Sets the stage without events (the stage itself, while it is being built).
    void setStageQuietly(Stage* s) { stage_ = s; }

private:
    double x_ = 0, y_ = 0, scaleX_ = 1, scaleY_ = 1, rotation_ = 0;
    double alpha_ = 1;
    bool visible_ = true;
    gfx::BlendMode blendMode_ = gfx::BlendMode::NORMAL;
    gfx::ColorTransform colorTransform_;
    bool hasScrollRect_ = false;
    gfx::Rectangle scrollRect_;
    std::vector<rt::Ref<BitmapFilter>> filters_;
    mutable gfx::Matrix matrix_;
    mutable bool matrixDirty_ = false;
    // A matrix set directly keeps its skew; x/y/scale/rotation are derived from it.
    rt::WeakRef<rt::Object> parent_;
    Stage* stage_ = nullptr;
    rt::Ref<Transform> transform_;
};

// Grows `out` (a width below 0: empty so far) by the box of `rect` seen through m.
void growByRect(gfx::Rectangle& out, const gfx::Rectangle& rect, const gfx::Matrix& m);

}  // namespace display
