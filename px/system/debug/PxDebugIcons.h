// The debugger's icon pictures: small bitmaps compiled into the program (white on transparent unless
// drawn otherwise), each decoded from its embedded PNG whatever size it is asked for. The character
// editor also shows the cross-hair as its camera pointer. The pictures are drawn by
// tools/assets/make_debug_icons into assets/embedded/classes/.
#pragma once

#include <cstdint>
#include <string>

#include "px/system/PxEmbeddedAssets.h"

namespace px {

// One icon class: its resource key and the constructor every caller uses (the size is ignored).
#define PX_DEBUG_ICON(Name)                                                                           \
    class Name : public PxEmbeddedBitmap {                                                            \
        RT_CLASS(Name)                                                                                \
    public:                                                                                           \
        static std::string resourceName;                                                              \
        Name(int width = 0, int height = 0, bool transparent = true, uint32_t fillColor = 0xFFFFFFFF) \
            : PxEmbeddedBitmap(resourceName, transparent, fillColor) {}                               \
    };

PX_DEBUG_ICON(GraphicPx)
PX_DEBUG_ICON(GraphicDrawDebug)
PX_DEBUG_ICON(GraphicLog)
PX_DEBUG_ICON(GraphicStats)
PX_DEBUG_ICON(GraphicWatch)
PX_DEBUG_ICON(GraphicBitmapLog)
PX_DEBUG_ICON(GraphicConsole)
PX_DEBUG_ICON(GraphicArrowLeft)
PX_DEBUG_ICON(GraphicArrowRight)
PX_DEBUG_ICON(GraphicCloseButton)
PX_DEBUG_ICON(GraphicInteractive)
PX_DEBUG_ICON(GraphicWindowHandle)
PX_DEBUG_ICON(GraphicMinimizeButton)
PX_DEBUG_ICON(GraphicMaximizeButton)
PX_DEBUG_ICON(GraphicCursorCross)
PX_DEBUG_ICON(GraphicMoverTool)
PX_DEBUG_ICON(GraphicEraserTool)
PX_DEBUG_ICON(GraphicTransformTool)
PX_DEBUG_ICON(GraphicTransformCursorDefault)
PX_DEBUG_ICON(GraphicTransformCursorScaleX)
PX_DEBUG_ICON(GraphicTransformCursorScaleY)
PX_DEBUG_ICON(GraphicTransformCursorScaleXY)
PX_DEBUG_ICON(GraphicTransformCursorRotate)

#undef PX_DEBUG_ICON

}  // namespace px
