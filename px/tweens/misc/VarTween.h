// VarTween: moves numeric fields of any object, named by text ("x", "alpha", "scale.x"), from the
// values they hold when the run begins to target values. Paths are resolved once, when the tween
// is set up, into the object that holds the last field and that field's accessor, so a frame
// costs one property write per field and no lookup by name. The tween holds its targets weakly:
// when one is gone it stops without calling back.
#pragma once

#include <string>
#include <vector>

#include "px/tweens/PxTween.h"

namespace rt {
struct FieldInfo;
struct StaticInfo;
}  // namespace rt

namespace px {

// A value a tween points at without keeping it: objects weakly, classes by their description.
class PxTweenTarget {
public:
    PxTweenTarget() = default;
    explicit PxTweenTarget(const rt::Value& v);
    // The value again; null once an object is gone (or when none was set).
    rt::Value get() const;
    rt::Object* object() const noexcept { return weak_.get(); }
    const rt::ClassInfo* classValue() const noexcept { return class_; }
    bool isSet() const noexcept { return kind_ != rt::Type::Null; }
    bool gone() const noexcept { return isSet() && !class_ && !weak_; }
    rt::Type kind() const noexcept { return kind_; }

private:
    rt::Type kind_ = rt::Type::Null;
    rt::WeakRef<rt::Object> weak_;
    const rt::ClassInfo* class_ = nullptr;
};

class VarTween : public PxTween {
    RT_CLASS(VarTween)
public:
    // One tweened field: its holder, its name, where it started and how far it goes.
    struct PropertyInfo {
        // What a frame reads comes first.
        PxTweenTarget object;
        double startValue;    // NaN until the start values are read
        double range;         // the target value until then, target minus start after
        double endValue = 0;  // the target value, finite (what `range` ends on, exactly)
        // The accessor, resolved once: a registered field of an instance, a class static, or
        // neither (records and maps are written by name).
        const rt::FieldInfo* info = nullptr;
        const rt::StaticInfo* staticInfo = nullptr;
        std::string field;
    };

    explicit VarTween(const TweenOptions& options = {}, PxTweenManager* manager = nullptr);

    PxTweenTarget _object;
    rt::Value _properties;
    std::vector<PropertyInfo> _propertyInfos;

    // Tweens the fields of `object` named by the fields of `properties` (a record, or any object)
    // toward their values over `duration` seconds and starts the tween. Raises when `properties`
    // is not an object, when a path leads through something that is not an object, or when a
    // field is missing or read-only.
    VarTween* tween(const rt::Value& object, const rt::Value& properties, double duration);
    void initializeVars();
    // Reads every start value; on a failure none is kept, the tween stops and the error goes on.
    void setStartValues();
    void update(double elapsed) override;
    bool isTweenOf(const rt::Value& object, const std::string* field = nullptr) override;
    void destroy() override;

    // The records as scripts see them: { object, field, startValue, range }.
    rt::Value propertyInfosValue() const;

private:
    void write(double scale);
    bool startsRead_ = false;
};

// Stops a tween whose target is gone: inactive, out of its manager, destroyed; no callback runs.
void stopTweenQuietly(PxTween& tween);

}  // namespace px
