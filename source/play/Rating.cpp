// Hit grades.
#include "source/play/Rating.h"

#include "runtime/Bind.h"
#include "runtime/Number.h"
#include "runtime/Path.h"
#include "source/play/PlayStateAccess.h"
#include "source/data/SettingsAccess.h"

namespace game {

Rating::Rating(const std::string& name) : name(name), image(name), counter(name + "s"), hitWindow(0) {
    rt::Value window = SettingsAccess::setting(name + "Window");
    hitWindow = window.isNull() ? std::optional<double>(0) : std::optional<double>(window.asFloat());
}

void Rating::increase(int32_t count) {
    if (!PlayStateAccess::instance) return;
    rt::Value state(PlayStateAccess::instance.get());
    rt::Value current = rt::getField(state, counter, rt::NullMode::Lenient);
    if (!current.isNumber()) return;
    rt::setField(state, counter, rt::Value(rt::wrapAdd(current.asInt(), count)));
}

RT_REGISTER_CLASS(Rating, "Rating", rt::Object) {
    b.field("name", &Rating::name);
    b.field("image", &Rating::image);
    b.field("counter", &Rating::counter);
    b.field("hitWindow", &Rating::hitWindow);
    b.field("ratingMod", &Rating::ratingMod);
    b.field("score", &Rating::score);
    b.field("noteSplash", &Rating::noteSplash);
    b.constructor<std::string>();
    b.method("increase", &Rating::increase, {rt::Value(1)});
}

}  // namespace game
