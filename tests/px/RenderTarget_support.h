// What the engine's GL tests share: rendering a display tree into a target and comparing colours
// with the tolerance of a GPU's rounding.
#pragma once

#include <cstdint>

#include "platform/display/DisplayObject.h"
#include "platform/gfx/BitmapData.h"
#include "platform/gfx/Renderer.h"

namespace pxtest {

// One GL renderer for the whole test process (needs a current context), as in the game: a second
// backend in the same context starts from GL state the first one left behind.
gfx::Renderer& sharedRenderer();
// Renders `root` into a width x height target cleared to transparent black and reads it back.
rt::Ref<gfx::BitmapData> renderIntoTarget(gfx::Renderer& renderer, display::DisplayObject& root, int width = 200,
                                          int height = 200);
// Expects every channel of an ARGB colour within 4 of the wanted one.
void expectNearColor(uint32_t got, uint32_t want, const char* what);

}  // namespace pxtest
