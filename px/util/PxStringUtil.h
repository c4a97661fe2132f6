// String helpers of the engine, and the debug text that engine objects' toString returns
// (LabelValuePair carries one "label: value" item of it and lives in its own pool).
#pragma once

#include <string>
#include <vector>

#include "px/util/IPxDestroyable.h"
#include "px/util/PxPool.h"
#include "runtime/ClassInfo.h"
#include "runtime/Value.h"

namespace px {

// One label and value of a debug text; taken with weak() and given back by getDebugString.
class LabelValuePair : public rt::Object, public IPxDestroyable {
    RT_CLASS(LabelValuePair)
public:
    LabelValuePair() = default;

    std::string label;  // empty after destroy
    rt::Value value;    // null after destroy

    static PxPool<LabelValuePair>& pool();
    // A pair from the pool with both fields set.
    static rt::Ref<LabelValuePair> weak(const std::string& label, const rt::Value& value);

    LabelValuePair* create(const std::string& l, const rt::Value& v);
    void put();
    void destroy() override;
};

class PxStringUtil : public rt::Object {
    RT_CLASS(PxStringUtil)
public:
    // Decimal places that debug texts keep for numbers.
    static constexpr int DEBUG_PRECISION = 3;

    // "(a: 1 | b: 2.346)": numbers rounded half up to `precision` decimals; every pair goes
    // back to its pool.
    static std::string getDebugString(const std::vector<rt::Ref<LabelValuePair>>& pairs,
                                      int precision = DEBUG_PRECISION);
};

}  // namespace px
