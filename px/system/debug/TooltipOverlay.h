// One debugger tooltip: a dark box with a line of text, shown below and right of the pointer while
// the mouse is over its owner, kept inside the stage. It owns its parts; the owner's listeners go
// with destroy. Made and registered by Tooltip (or held by a tool that shows it itself).
#pragma once

#include <string>

#include "platform/app/Event.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Sprite.h"
#include "platform/gfx/Point.h"
#include "platform/text/TextField.h"
#include "px/util/PxColor.h"

namespace px {

class TooltipOverlay : public display::Sprite {
    RT_CLASS(TooltipOverlay)
public:
    static const PxColor BG_COLOR;
    static constexpr double TEXT_ALPHA = 0.8;
    static constexpr int MARGIN_X = 10;
    static constexpr double MARGIN_Y = 10;

    // Starts hidden. width and height fix the content size (0: follow the text).
    TooltipOverlay(const rt::Ref<display::Sprite>& target, const std::string& text, double width = 0,
                   double height = 0);

    rt::Ref<text::TextField> textField;
    // The object whose mouse-over shows the tooltip; null for one shown by hand.
    rt::Ref<display::Sprite> owner;
    // Fixed content size; 0 or less follows the text. The box adds 8 pixels each way.
    rt::Ref<gfx::Point> maxSize;

    void setText(const std::string& text);
    void resize(double width, double height);
    void reposition(double x, double y);
    // Showing also puts the box on top of its parent's children and keeps it on screen.
    void setVisible(bool value);
    void toggleVisible();
    void putOnTop();
    void update() {}
    void updateSize();
    // Moves the box back inside the stage (left and top first, so a box larger than the stage
    // ends at a negative position).
    void ensureOnScreen();
    // The owner's "mouseOver" (show at the pointer) and "mouseOut" (hide).
    void handleMouseEvents(app::Event& event);
    void destroy();

    int get_boxWidth() const { return _width; }
    int get_boxHeight() const { return _height; }

private:
    int _width = 0;
    int _height = 0;
    rt::Ref<display::Bitmap> _background;
    rt::Ref<display::Bitmap> _shadow;
    app::ListenerId overId_ = 0, outId_ = 0;
};

}  // namespace px
