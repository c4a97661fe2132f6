// The engine's logging entry point. In this program a log call shows, keeps and plays nothing:
// it only raises the style's log line when the style has `throwException` set. It can also take
// over the runtime's trace output (which then disappears the same way).
#pragma once

#include "px/system/debug/log/LogStyle.h"
#include "runtime/ClassInfo.h"
#include "runtime/Trace.h"
#include "runtime/Value.h"

namespace px {

class LogFrontEnd : public rt::Object {
    RT_CLASS(LogFrontEnd)
public:
    LogFrontEnd();
    ~LogFrontEnd() override;

    bool redirectTraces = false;
    // The trace output as it was when this front end was made; restored when redirection ends.
    rt::TraceSink _standardTraceFunction;

    void add(const rt::Value& data) { advanced(data, LogStyle::NORMAL, false); }
    void warn(const rt::Value& data) { advanced(data, LogStyle::WARNING, true); }
    void error(const rt::Value& data) { advanced(data, LogStyle::ERROR, true); }
    void notice(const rt::Value& data) { advanced(data, LogStyle::NOTICE, false); }
    // A null style is NORMAL. Raises rt::Exception with the style's log line of the data (as a
    // one-element array unless it is one already) when the style throws; otherwise nothing.
    void advanced(const rt::Value& data, rt::Ref<LogStyle> style = nullptr, bool onceOnly = false);
    void clear() {}

    bool get_redirectTraces() const { return redirectTraces; }
    bool set_redirectTraces(bool value);
    // The trace output while redirection is on: the value and the trace call's extra arguments
    // (`posInfos.customParams`) as one array, logged in the NORMAL style.
    void processTraceData(const rt::Value& data, const rt::Value& posInfos = {});

    // The engine's one log front end, made on first use. PxG's `log` hands out this object.
    static LogFrontEnd& instance();
};

}  // namespace px
