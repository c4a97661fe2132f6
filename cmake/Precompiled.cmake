# Precompiled headers per layer. Nearly every file of every layer includes the runtime's value and
# reflection headers and, above the platform, the engine's object headers; parsing them (with the
# standard library under them) was most of each file's compile time. Each layer precompiles what its
# files share; a layer's list extends the one below it. Files still include what they use, so every
# file compiles on its own: configure with -DPX_PCH=OFF to check that.
option(PX_PCH "Precompile each layer's common headers" ON)

set(PX_PCH_runtime
    <algorithm> <array> <cmath> <cstdint> <functional> <limits> <map> <memory> <optional> <span>
    <stdexcept> <string> <string_view> <unordered_map> <unordered_set> <utility> <vector>
    ${CMAKE_SOURCE_DIR}/runtime/Object.h ${CMAKE_SOURCE_DIR}/runtime/Value.h
    ${CMAKE_SOURCE_DIR}/runtime/Containers.h ${CMAKE_SOURCE_DIR}/runtime/ClassInfo.h
    ${CMAKE_SOURCE_DIR}/runtime/EnumInfo.h ${CMAKE_SOURCE_DIR}/runtime/Function.h
    ${CMAKE_SOURCE_DIR}/runtime/Exception.h ${CMAKE_SOURCE_DIR}/runtime/Number.h
    ${CMAKE_SOURCE_DIR}/runtime/Bind.h)
set(PX_PCH_xscript ${PX_PCH_runtime})
set(PX_PCH_platform ${PX_PCH_runtime}
    ${CMAKE_SOURCE_DIR}/platform/gfx/Point.h ${CMAKE_SOURCE_DIR}/platform/gfx/Rectangle.h
    ${CMAKE_SOURCE_DIR}/platform/gfx/Matrix.h ${CMAKE_SOURCE_DIR}/platform/gfx/ColorTransform.h
    ${CMAKE_SOURCE_DIR}/platform/gfx/BitmapData.h ${CMAKE_SOURCE_DIR}/platform/app/EventDispatcher.h)
set(PX_PCH_px ${PX_PCH_platform}
    ${CMAKE_SOURCE_DIR}/px/util/PxPool.h ${CMAKE_SOURCE_DIR}/px/math/PxPoint.h
    ${CMAKE_SOURCE_DIR}/px/math/PxRect.h ${CMAKE_SOURCE_DIR}/px/util/PxColor.h
    ${CMAKE_SOURCE_DIR}/px/PxBasic.h ${CMAKE_SOURCE_DIR}/px/PxObject.h)
set(PX_PCH_game ${PX_PCH_px}
    ${CMAKE_SOURCE_DIR}/px/PxSprite.h ${CMAKE_SOURCE_DIR}/px/group/PxGroup.h
    ${CMAKE_SOURCE_DIR}/px/PxState.h ${CMAKE_SOURCE_DIR}/px/text/PxText.h
    ${CMAKE_SOURCE_DIR}/px/PxG.h)

# Precompiles the headers of <layer>'s list for <target>, plus any headers given after it.
function(px_precompile target layer)
    if(PX_PCH)
        target_precompile_headers(${target} PRIVATE ${PX_PCH_${layer}} ${ARGN})
    endif()
endfunction()

# Unity builds: a layer's files are compiled a batch at a time as one unit, so the headers and the
# inline code they share are parsed and generated once per batch instead of once per file. Helpers in
# a file's anonymous namespace must therefore not clash with another file's; -DPX_UNITY=OFF builds
# file by file.
option(PX_UNITY "Compile each layer's files in batches" ON)
set(PX_UNITY_BATCH 8 CACHE STRING "Files per unit of a unity build")

function(px_unity target)
    if(PX_UNITY)
        set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${PX_UNITY_BATCH})
    endif()
endfunction()

# The loops that touch every pixel of a frame or a picture (blits, colour transforms, text
# plotting, decoding, reading a frame back) and every sample of a sound. Unoptimised and sanitized
# they were most of the test suite's time, so a Debug build optimises them too; the sanitizers still
# check them. They compile apart (their own flags cannot share a batch or a precompiled header).
# Optimised, they take the optimised builds' leave for the warnings that follow inlining
# (PX_FLOW_WARNINGS). -DPX_DEBUG_HOT_LOOPS=OFF leaves them unoptimised for stepping through them in a
# debugger.
option(PX_DEBUG_HOT_LOOPS "Optimise the per-pixel and per-sample loops in Debug builds too" ON)

function(px_hot_loops)
    if(PX_DEBUG_HOT_LOOPS)
        set(optimised -O2 ${PX_FLOW_WARNINGS})
        set_source_files_properties(${ARGN} DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} PROPERTIES
            COMPILE_OPTIONS "$<$<CONFIG:Debug>:${optimised}>" SKIP_UNITY_BUILD_INCLUSION ON SKIP_PRECOMPILE_HEADERS ON)
    endif()
endfunction()
