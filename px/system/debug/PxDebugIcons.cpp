// The debugger icons' resource keys and registrations: each class is known by its full dotted path,
// and its key is "__ASSET__:bitmap_" and that path with "." as "_" (a file-private class carries its
// file's name with a leading underscore as a further package).
#include "px/system/debug/PxDebugIcons.h"

#include "runtime/Bind.h"

namespace px {

// Defines what the header's macro of the same name only declares: the static key, and the class's
// registration. The key is joined to its prefix as adjacent string literals, so it must be a
// literal itself; GraphicLog ends up with "__ASSET__:bitmap_px_system_debug_GraphicLog". The
// preprocessor cannot turn dots into underscores, so path and key are both written out and must be
// changed together. The four registered defaults repeat those of the C++ constructor and must stay
// equal to them. The keys are filled during static initialisation and the constructors read them,
// so icons are to be made after that.
#define PX_DEBUG_ICON(Name, path, key)                                              \
    std::string Name::resourceName = "__ASSET__:bitmap_" key;                       \
    RT_REGISTER_CLASS(Name, path, PxEmbeddedBitmap) {                               \
        b.constructor<int, int, bool, uint32_t>(                                    \
            {rt::Value(0), rt::Value(0), rt::Value(true), rt::Value(0xFFFFFFFFu)}); \
        b.staticField("resourceName", &Name::resourceName);                         \
    }

// A new icon needs a line here and one in the header: with the header's line alone, code that
// makes the icon fails to link for want of resourceName. The header undefines its macro at its
// end, which leaves the name free for the definition above. Where a package already starts with an
// underscore, the key shows two in a row: "debug._PxDebugger" becomes "debug__PxDebugger". The C++
// classes carry none of these packages and share the namespace px, so their short names must
// differ from one another even when their paths already do.
PX_DEBUG_ICON(GraphicPx, "px.system.debug._PxDebugger.GraphicPx", "px_system_debug__PxDebugger_GraphicPx")
PX_DEBUG_ICON(GraphicDrawDebug, "px.system.debug._PxDebugger.GraphicDrawDebug",
              "px_system_debug__PxDebugger_GraphicDrawDebug")
PX_DEBUG_ICON(GraphicLog, "px.system.debug.GraphicLog", "px_system_debug_GraphicLog")
PX_DEBUG_ICON(GraphicStats, "px.system.debug.GraphicStats", "px_system_debug_GraphicStats")
PX_DEBUG_ICON(GraphicWatch, "px.system.debug.GraphicWatch", "px_system_debug_GraphicWatch")
PX_DEBUG_ICON(GraphicBitmapLog, "px.system.debug.GraphicBitmapLog", "px_system_debug_GraphicBitmapLog")
PX_DEBUG_ICON(GraphicConsole, "px.system.debug.GraphicConsole", "px_system_debug_GraphicConsole")
PX_DEBUG_ICON(GraphicArrowLeft, "px.system.debug.GraphicArrowLeft", "px_system_debug_GraphicArrowLeft")
PX_DEBUG_ICON(GraphicArrowRight, "px.system.debug.GraphicArrowRight", "px_system_debug_GraphicArrowRight")
PX_DEBUG_ICON(GraphicCloseButton, "px.system.debug.GraphicCloseButton", "px_system_debug_GraphicCloseButton")
PX_DEBUG_ICON(GraphicInteractive, "px.system.debug.GraphicInteractive", "px_system_debug_GraphicInteractive")
PX_DEBUG_ICON(GraphicWindowHandle, "px.system.debug._Window.GraphicWindowHandle",
              "px_system_debug__Window_GraphicWindowHandle")
PX_DEBUG_ICON(GraphicMinimizeButton, "px.system.debug.stats._Stats.GraphicMinimizeButton",
              "px_system_debug_stats__Stats_GraphicMinimizeButton")
PX_DEBUG_ICON(GraphicMaximizeButton, "px.system.debug.stats._Stats.GraphicMaximizeButton",
              "px_system_debug_stats__Stats_GraphicMaximizeButton")
PX_DEBUG_ICON(GraphicCursorCross, "px.system.debug.interaction.tools.GraphicCursorCross",
              "px_system_debug_interaction_tools_GraphicCursorCross")
PX_DEBUG_ICON(GraphicMoverTool, "px.system.debug.interaction.tools._Mover.GraphicMoverTool",
              "px_system_debug_interaction_tools__Mover_GraphicMoverTool")
PX_DEBUG_ICON(GraphicEraserTool, "px.system.debug.interaction.tools._Eraser.GraphicEraserTool",
              "px_system_debug_interaction_tools__Eraser_GraphicEraserTool")
PX_DEBUG_ICON(GraphicTransformTool, "px.system.debug.interaction.tools._Transform.GraphicTransformTool",
              "px_system_debug_interaction_tools__Transform_GraphicTransformTool")
PX_DEBUG_ICON(GraphicTransformCursorDefault,
              "px.system.debug.interaction.tools._Transform.GraphicTransformCursorDefault",
              "px_system_debug_interaction_tools__Transform_GraphicTransformCursorDefault")
PX_DEBUG_ICON(GraphicTransformCursorScaleX, "px.system.debug.interaction.tools._Transform.GraphicTransformCursorScaleX",
              "px_system_debug_interaction_tools__Transform_GraphicTransformCursorScaleX")
PX_DEBUG_ICON(GraphicTransformCursorScaleY, "px.system.debug.interaction.tools._Transform.GraphicTransformCursorScaleY",
              "px_system_debug_interaction_tools__Transform_GraphicTransformCursorScaleY")
PX_DEBUG_ICON(GraphicTransformCursorScaleXY,
              "px.system.debug.interaction.tools._Transform.GraphicTransformCursorScaleXY",
              "px_system_debug_interaction_tools__Transform_GraphicTransformCursorScaleXY")
PX_DEBUG_ICON(GraphicTransformCursorRotate, "px.system.debug.interaction.tools._Transform.GraphicTransformCursorRotate",
              "px_system_debug_interaction_tools__Transform_GraphicTransformCursorRotate")

#undef PX_DEBUG_ICON

}  // namespace px
