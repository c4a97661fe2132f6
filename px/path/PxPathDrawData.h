// PxPathDrawData: the settings for showing a path on screen (colours as 0xAARRGGBB, sizes in
// pixels). Nothing in the engine draws paths; the record only fixes the names and defaults.
#pragma once

#include <cstdint>
#include <optional>

#include "runtime/ClassInfo.h"

namespace px {

class PxPathDrawData : public rt::Object {
    RT_CLASS(PxPathDrawData)
public:
    // An argument not given keeps its default.
    explicit PxPathDrawData(
        std::optional<int32_t> lineColor = std::nullopt, std::optional<int32_t> nodeColor = std::nullopt,
        std::optional<int32_t> startColor = std::nullopt, std::optional<int32_t> endColor = std::nullopt,
        std::optional<int32_t> lineSize = std::nullopt, std::optional<int32_t> nodeSize = std::nullopt,
        std::optional<int32_t> startSize = std::nullopt, std::optional<int32_t> endSize = std::nullopt);

    int32_t lineColor = int32_t(0xFFFFFFFFu);
    int32_t nodeColor = int32_t(0xFFFFFFFFu);
    int32_t startColor = int32_t(0xFF008000u);
    int32_t endColor = int32_t(0xFFFF0000u);
    int32_t lineSize = 1;
    int32_t nodeSize = 3;
    int32_t startSize = 5;
    int32_t endSize = 5;
};

}  // namespace px
