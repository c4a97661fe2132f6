/*
 * Turns log calls into either nothing or a raised exception, depending on the style's
 * `throwException` flag. A redirected trace line takes the same path: the sink hands it to
 * processTraceData, which packs it into an array and passes it to `advanced` in the NORMAL style.
 * The trace sink is shared by the whole runtime, so the constructor saves the current one, and
 * switching redirection off or destroying the object puts that saved sink back.
 */
#include "px/system/frontEnds/LogFrontEnd.h"

#include "runtime/Bind.h"
#include "runtime/Exception.h"
#include "runtime/Path.h"

namespace px {

LogFrontEnd::LogFrontEnd() {
    // Reading the sink means swapping it out and back.
    _standardTraceFunction = rt::setTraceSink({});
    rt::setTraceSink(_standardTraceFunction);
}

LogFrontEnd::~LogFrontEnd() {
    // The redirecting sink captures a bare `this`, so it must not stay installed once this object
    // is gone.
    if (redirectTraces) rt::setTraceSink(_standardTraceFunction);
}

void LogFrontEnd::advanced(const rt::Value& data, rt::Ref<LogStyle> style, bool /*onceOnly*/) {
    if (!style) style = LogStyle::NORMAL;
    // NORMAL itself may still be null here, hence the second test.
    if (!style || !style->throwException) return;
    rt::Ref<rt::Array> list = data.isArray() ? rt::Ref<rt::Array>(data.array()) : rt::newArray({data});
    throw rt::Exception(rt::Value(style->toLogString(*list)));
}

bool LogFrontEnd::set_redirectTraces(bool value) {
    if (value) {
        rt::setTraceSink([this](std::string_view line) { processTraceData(rt::Value(line)); });
    } else {
        rt::setTraceSink(_standardTraceFunction);
    }
    redirectTraces = value;
    return value;
}

// With data "x" and customParams [1, 2] the logged array is ["x", 1, 2]; without a record or that
// array it is just ["x"].
void LogFrontEnd::processTraceData(const rt::Value& data, const rt::Value& posInfos) {
    auto list = rt::newArray({data});
    if (posInfos.isRecord()) {
        if (auto* extra = posInfos.record()->get("customParams").array())
            for (auto& v : extra->items) list->push(v);
    }
    advanced(rt::Value(list), LogStyle::NORMAL);
}

LogFrontEnd& LogFrontEnd::instance() {
    static rt::Ref<LogFrontEnd> log = rt::make<LogFrontEnd>();
    return *log;
}

RT_REGISTER_CLASS(LogFrontEnd, "px.system.frontEnds.LogFrontEnd", rt::Object) {
    b.constructor<>();
    b.property("redirectTraces", &LogFrontEnd::redirectTraces, &LogFrontEnd::get_redirectTraces,
               &LogFrontEnd::set_redirectTraces);
    b.rawField("_standardTraceFunction", [](LogFrontEnd& log) {
        // The sink is copied when the field is read, so the returned function does not depend on
        // this front end staying alive.
        rt::TraceSink sink = log._standardTraceFunction;
        return rt::Value(rt::makeFunction([sink](rt::Args a) {
            std::string line = a.empty() ? std::string("null") : a[0].toString();
            if (sink) {
                sink(line);
            } else {
                rt::trace("", 0, line);
            }
            return rt::Value();
        }));
    });
    b.method("add", &LogFrontEnd::add);
    b.method("warn", &LogFrontEnd::warn);
    b.method("error", &LogFrontEnd::error);
    b.method("notice", &LogFrontEnd::notice);
    b.method("advanced", &LogFrontEnd::advanced, {rt::Value(), false});
    b.method("clear", &LogFrontEnd::clear);
    b.method("set_redirectTraces", &LogFrontEnd::set_redirectTraces);
    b.method("processTraceData", &LogFrontEnd::processTraceData, {rt::Value()});
}

}  // namespace px
