// Field access on the editors' JSON records.
#include "source/editors/EditorRecord.h"

#include "runtime/Exception.h"
#include "runtime/Json.h"

namespace game {

// Gives typed access to untyped JSON values. The text, number and list readers share one lookup in
// which a value that is not a record and an absent field both end as null, and each reader then
// applies its own fallback to that null. The writer changes the record behind the value it is
// given, even though that parameter is const, so other holders of the same record see the change.
rt::Value EditorRecord::field(const rt::Value& record, std::string_view name) {
    const rt::Record* r = record.record();
    return r ? r->get(name) : rt::Value();
}

std::string EditorRecord::text(const rt::Value& record, std::string_view name) {
    rt::Value v = field(record, name);
    return v.isNull() ? "" : v.isString() ? v.asString() : v.toString();
}

double EditorRecord::number(const rt::Value& record, std::string_view name, double fallback) {
    rt::Value v = field(record, name);
    if (v.isNumber()) return v.asFloat();
    if (v.isBool()) return v.asBool() ? 1 : 0;
    return fallback;
}

rt::Array* EditorRecord::list(const rt::Value& record, std::string_view name) {
    return field(record, name).array();
}

double EditorRecord::element(const rt::Value& record, std::string_view name, size_t i) {
    const rt::Array* a = list(record, name);
    // The tests run left to right, so the element is touched only once the list and index are
    // known to exist. For a one-entry list and i = 1, the test 1 < 1 fails and the result is 0.
    return a && i < a->items.size() && a->items[i].isNumber() ? a->items[i].asFloat() : 0;
}

void EditorRecord::set(const rt::Value& record, std::string_view name, rt::Value value) {
    if (rt::Record* r = record.record()) r->set(name, std::move(value));
}

std::string EditorRecord::compact(const rt::Value& value) {
    try {
        return rt::Json::stringify(value, "");
    } catch (const rt::Exception&) {
        return "null";  // a list that holds itself cannot be written
    }
}

}  // namespace game
