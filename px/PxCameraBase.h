// What the engine core reads of a camera: its scroll, its view test and its rounding. PxCamera
// derives from this; the core takes cameras through it so it builds before the camera module.
#pragma once

#include "px/PxBasic.h"

namespace px {

class PxCameraBase : public PxBasic {
public:
    virtual double get_scrollX() const = 0;
    virtual double get_scrollY() const = 0;
    // Whether a box at this screen position overlaps the view inside its margins (strict tests).
    virtual bool containsPoint(double x, double y, double width, double height) const = 0;
    // Whether drawing on this camera rounds positions to whole pixels.
    virtual bool get_pixelPerfectRender() const = 0;
};

}  // namespace px
