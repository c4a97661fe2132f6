// Path drawing settings.
#include "px/path/PxPathDrawData.h"

#include "runtime/Bind.h"

namespace px {

PxPathDrawData::PxPathDrawData(std::optional<int32_t> lineColor, std::optional<int32_t> nodeColor,
                               std::optional<int32_t> startColor, std::optional<int32_t> endColor,
                               std::optional<int32_t> lineSize, std::optional<int32_t> nodeSize,
                               std::optional<int32_t> startSize, std::optional<int32_t> endSize) {
    // Each argument is tested for being given, not for its value, so a 0 passed for a colour or a
    // size is stored as 0. An argument left out keeps the member's initial value: giving nodeSize
    // alone as 7 leaves lineSize at 1 and both end sizes at 5.
    if (lineColor) this->lineColor = *lineColor;
    if (nodeColor) this->nodeColor = *nodeColor;
    if (startColor) this->startColor = *startColor;
    if (endColor) this->endColor = *endColor;
    if (lineSize) this->lineSize = *lineSize;
    if (nodeSize) this->nodeSize = *nodeSize;
    if (startSize) this->startSize = *startSize;
    if (endSize) this->endSize = *endSize;
}

RT_REGISTER_CLASS(PxPathDrawData, "px.path.PxPathDrawData", rt::Object) {
    using D = PxPathDrawData;
    using O = std::optional<int32_t>;
    // One default-constructed value per constructor parameter, eight in all, fills in for
    // arguments a script leaves out. The count has to follow the parameter list if a setting is
    // added or dropped.
    b.constructor<O, O, O, O, O, O, O, O>(std::vector<rt::Value>(8));
    b.field("lineColor", &D::lineColor);
    b.field("nodeColor", &D::nodeColor);
    b.field("startColor", &D::startColor);
    b.field("endColor", &D::endColor);
    b.field("lineSize", &D::lineSize);
    b.field("nodeSize", &D::nodeSize);
    b.field("startSize", &D::startSize);
    b.field("endSize", &D::endSize);
}

}  // namespace px
