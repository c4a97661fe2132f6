/*
 * Checks how log styles turn a list of values into plain and HTML lines, and that a log call has
 * an effect only when its style throws. The thrown text stands in for the logged line, so the
 * tests catch it and compare it. The predefined styles are shared objects, so a flag set on one
 * has to be cleared again.
 */
#include <gtest/gtest.h>

#include "px/system/debug/log/LogStyle.h"
#include "px/system/frontEnds/LogFrontEnd.h"
#include "runtime/Containers.h"
#include "runtime/Exception.h"
#include "runtime/Trace.h"

using px::LogFrontEnd;
using px::LogStyle;
using rt::Value;

namespace {

// Gives the text carried by the exception, or a marker when fn returns normally, so a missing
// throw shows up as a failed comparison. Exceptions of other types pass through.
std::string thrown(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const rt::Exception& e) {
        return e.value().asString();
    }
    return "<nothing>";
}

}  // namespace

TEST(LogStyle, LogAndHtmlLines) {
    auto data = rt::newArray({Value("a<b&c"), Value(1.5), Value()});
    EXPECT_EQ(LogStyle::NORMAL->toLogString(*data), "a&lt;b&amp;c 1.5 null");
    EXPECT_EQ(LogStyle::ERROR->toLogString(*rt::newArray()), "[ERROR] ");
    // Text that is already escaped is escaped once more: the ampersand of the input becomes an
    // entity itself.
    EXPECT_EQ(LogStyle::WARNING->toLogString(*rt::newArray({Value("&lt;")})), "[WARNING] &amp;lt;");
    EXPECT_EQ(LogStyle::CONSOLE->toHtmlString(*rt::newArray({Value("<x>")})),
              "<font size='12' color='#5A96FA'>> &lt;x&gt;</font>");
    // Null prefix and colour fall back to no prefix and FFFFFF.
    LogStyle bu(Value(), Value(), 12, true, false, true);
    EXPECT_EQ(bu.color, "FFFFFF");
    EXPECT_EQ(bu.toHtmlString(*rt::newArray({Value("x")})), "<u><b><font size='12' color='#FFFFFF'>x</font></b></u>");
    EXPECT_EQ(LogStyle::WARNING->color, "D9F85C");
    EXPECT_EQ(LogStyle::ERROR->errorSound, Value("px/sounds/beep"));
}

TEST(LogFrontEnd, OnlyThrowingStylesHaveAnEffect) {
    LogFrontEnd log;
    log.warn(Value("w"));
    log.error(Value("e"));
    log.advanced(Value("n"), nullptr);
    log.clear();

    auto loud = rt::make<LogStyle>(Value("! "));
    loud->throwException = true;
    EXPECT_EQ(thrown([&] { log.advanced(Value(3), loud); }), "! 3");
    // A one-item list gives the same line as the bare value, "! 3"; further items are joined by
    // spaces.
    EXPECT_EQ(thrown([&] { log.advanced(Value(rt::newArray({Value(3)})), loud); }), "! 3");
    EXPECT_EQ(thrown([&] { log.advanced(Value(rt::newArray({Value("a"), Value(2)})), loud); }), "! a 2");

    // Trace redirection goes through the same path and restores the original output after.
    LogStyle::NORMAL->throwException = true;
    {
        // The capture comes first, so it is the output that redirection replaces and later gives
        // back. "hello" is thrown instead of captured, which leaves "back" as the only line.
        rt::TraceCapture capture;
        LogFrontEnd redirected;
        redirected.set_redirectTraces(true);
        EXPECT_EQ(thrown([] { RT_TRACE("hello"); }).find("hello") != std::string::npos, true);
        redirected.set_redirectTraces(false);
        LogStyle::NORMAL->throwException = false;
        RT_TRACE("back");
        ASSERT_EQ(capture.lines().size(), 1u);
        EXPECT_NE(capture.lines()[0].find("back"), std::string::npos);
    }
    LogStyle::NORMAL->throwException = false;
}
