// TransitionData: defaults and access by name.
#include "px/addons/transition/TransitionData.h"

#include "px/PxG.h"
#include "runtime/Bind.h"

namespace px {

// Gathers a transition's settings and fills in what the caller left out, so direction,
// tweenOptions and region are non-null after construction. The default region is measured here,
// once, and doesn't follow a later change of the game's size. Construction by name applies the
// same defaults before it calls this constructor.
TransitionData::TransitionData(const std::string& type, PxColor color, double duration, rt::Ref<PxPoint> direction,
                               rt::Value tileData, rt::Ref<PxRect> region)
    : type(type.empty() ? "fade" : type),
      tileData(std::move(tileData)),
      color(color),
      duration(duration),
      direction(direction ? direction : rt::make<PxPoint>(0, 0)),
      tweenOptions(rt::make<rt::Record>()),
      region(region ? region : rt::make<PxRect>(0, 0, PxG::width, PxG::height)) {
    tweenOptions->set("onComplete", rt::Value());
}

// The options record is emptied before it is released, because someone else may still hold it and
// would keep the completion callback and whatever that captured alive. The test on tweenOptions
// makes a second call harmless.
void TransitionData::destroy() {
    if (tweenOptions) {
        tweenOptions->set("onComplete", rt::Value());
        tweenOptions->set("ease", rt::Value());
    }
    tileData = rt::Value();
    direction = nullptr;
    tweenOptions = nullptr;
    region = nullptr;
}

RT_REGISTER_CLASS(TransitionData, "px.addons.transition.TransitionData", rt::Object) {
    b.rawConstructor([](rt::Args a) -> rt::Ref<rt::Object> {
        // Reads past the end give null, so an omitted argument and an explicit null both take the
        // default.
        auto at = [&](size_t i) { return i < a.size() ? a[i] : rt::Value(); };
        std::string type = at(0).isNull() ? "fade" : at(0).toString();
        PxColor color = at(1).isNull() ? PxColor(int32_t(0xFFFFFFFF)) : PxColor(at(1).asInt());
        double duration = at(2).isNull() ? 1.0 : at(2).asFloat();
        return rt::make<TransitionData>(type, color, duration, rt::Ref<PxPoint>(at(3).as<PxPoint>()), at(4),
                                        rt::Ref<PxRect>(at(5).as<PxRect>()));
    });
    b.emptyConstructor([] { return rt::Ref<rt::Object>(rt::make<TransitionData>()); });
    b.field("type", &TransitionData::type);
    b.field("tileData", &TransitionData::tileData);
    // The colour crosses the by-name interface as a signed 32-bit integer and is converted in both
    // directions here.
    b.rawField(
        "color", [](TransitionData& d) { return rt::Value(int32_t(d.color)); },
        [](TransitionData& d, const rt::Value& v) { d.color = PxColor(v.asInt()); });
    b.field("duration", &TransitionData::duration);
    b.field("direction", &TransitionData::direction);
    b.field("tweenOptions", &TransitionData::tweenOptions);
    b.field("region", &TransitionData::region);
    b.method("destroy", &TransitionData::destroy);
}

}  // namespace px
