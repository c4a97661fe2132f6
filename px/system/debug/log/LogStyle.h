// One kind of log message: its prefix, its look as HTML, a sound name, a console flag, a
// callback and whether logging with it throws. Five shared styles live for the whole run.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/ClassInfo.h"
#include "runtime/Containers.h"
#include "runtime/Function.h"

namespace px {

class LogStyle : public rt::Object {
    RT_CLASS(LogStyle)
public:
    // Null texts take the defaults ("" and "FFFFFF"); sound and callback are kept as given.
    explicit LogStyle(const rt::Value& prefix = {}, const rt::Value& color = {}, int32_t size = 12, bool bold = false,
                      bool italic = false, bool underlined = false, const rt::Value& errorSound = {},
                      bool openConsole = false, const rt::Value& callbackFunction = {}, bool throwException = false);

    std::string prefix;
    std::string color = "FFFFFF";
    int32_t size = 12;
    bool bold = false;
    bool italic = false;
    bool underlined = false;
    rt::Value errorSound;  // a string or null
    bool openConsole = false;
    rt::Value callbackFunction;  // a function or null
    bool throwException = false;

    // The prefix, then each value's text HTML-escaped, joined by single spaces.
    std::string toLogString(const rt::Array& data) const;
    // The log line inside the font tag, wrapped in <b>, <i>, <u> as set (underline outermost).
    std::string toHtmlString(const rt::Array& data) const;

    // The shared styles. Being inline, they are made before the statics of any file that
    // includes this header, so start-up code can log with them.
    static rt::Ref<LogStyle> NORMAL;
    static rt::Ref<LogStyle> WARNING;
    static rt::Ref<LogStyle> ERROR;
    static rt::Ref<LogStyle> NOTICE;
    static rt::Ref<LogStyle> CONSOLE;
};

inline rt::Ref<LogStyle> LogStyle::NORMAL = rt::make<LogStyle>();
inline rt::Ref<LogStyle> LogStyle::WARNING =
    rt::make<LogStyle>("[WARNING] ", "D9F85C", 12, false, false, false, "px/sounds/beep", true);
inline rt::Ref<LogStyle> LogStyle::ERROR =
    rt::make<LogStyle>("[ERROR] ", "FF8888", 12, false, false, false, "px/sounds/beep", true);
inline rt::Ref<LogStyle> LogStyle::NOTICE = rt::make<LogStyle>("[NOTICE] ", "5CF878");
inline rt::Ref<LogStyle> LogStyle::CONSOLE = rt::make<LogStyle>("> ", "5A96FA");

}  // namespace px
