/*
 * Builds and recognises save slot states through one shared enum description, which info() creates
 * on its first call.
 */
#include "px/util/PxSaveStatus.h"

namespace px {

const rt::EnumInfo& PxSaveStatus::info() {
    // The numbers count arguments, not positions: BOUND takes two but has index 1. The list order
    // must match Index.
    static const rt::EnumInfo e("px.util.PxSaveStatus", {{"EMPTY", 0}, {"BOUND", 2}, {"ERROR", 1}});
    return e;
}

namespace {
// Runs info() at static initialisation, before any status is needed.
[[maybe_unused]] const rt::EnumInfo& registrar = PxSaveStatus::info();
}

rt::Value PxSaveStatus::EMPTY() {
    return rt::Value(info().simple(EMPTY_INDEX));
}

rt::Value PxSaveStatus::BOUND(const std::string& name, const rt::Value& path) {
    rt::Value args[] = {rt::Value(name), path};
    return info().createByIndex(BOUND_INDEX, args);
}

rt::Value PxSaveStatus::ERROR(const std::string& message) {
    rt::Value args[] = {rt::Value(message)};
    return info().createByIndex(ERROR_INDEX, args);
}

int32_t PxSaveStatus::indexOf(const rt::Value& status) {
    auto* e = status.enumValue();
    // Comparing addresses is enough, since info() returns the same static object each time.
    return e && e->type == &info() ? e->index : -1;
}

}  // namespace px
