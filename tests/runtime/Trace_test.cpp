/*
 * Checks two debugging aids of the runtime: trace lines, collected by a capture object while it is
 * in scope, and stack traces returned as text. The trace tests compare whole lines in the form
 * file:line: message. The stack tests recurse to a known depth and look for numbered frames.
 */
#include <gtest/gtest.h>

#include "runtime/StackTrace.h"
#include "runtime/Trace.h"

TEST(Trace, LinesReadFileLineMessage) {
    rt::TraceCapture capture;
    rt::trace("source/play/PlayState.cpp", 42, "hello");
    rt::trace("a.cpp", 1, rt::Value(2.5));
    // RT_TRACE must stay on the very next line, since the expected text is built from this number.
    int line = __LINE__ + 1;
    RT_TRACE(std::string("from the macro"));
    ASSERT_EQ(capture.lines().size(), 3u);
    EXPECT_EQ(capture.lines()[0], "source/play/PlayState.cpp:42: hello");
    EXPECT_EQ(capture.lines()[1], "a.cpp:1: 2.5");
    // Paths inside the source tree are shown relative to it.
    EXPECT_EQ(capture.lines()[2], "tests/runtime/Trace_test.cpp:" + std::to_string(line) + ": from the macro");
}

TEST(Trace, CapturesNestAndRestore) {
    rt::TraceCapture outer;
    {
        rt::TraceCapture inner;
        rt::trace("f", 1, "inner");
        EXPECT_EQ(inner.lines().size(), 1u);
    }
    // The inner capture has ended, so this line must land in the outer one, which has seen nothing
    // so far.
    rt::trace("f", 2, "outer");
    ASSERT_EQ(outer.lines().size(), 1u);
    EXPECT_EQ(outer.lines()[0], "f:2: outer");
}

namespace {
[[gnu::noinline]] std::string deepFrame(int n) {
    if (n == 0) return rt::captureStackTrace();
    std::string s = deepFrame(n - 1);
    asm volatile("");  // keeps the call from becoming a jump
    return s;
}
}  // namespace

TEST(StackTrace, ListsFramesDemangled) {
    std::string trace = deepFrame(3);
    EXPECT_NE(trace.find("#0 "), std::string::npos) << trace;
    // deepFrame(3) nests four calls (n = 3, 2, 1, 0); the test body makes a fifth frame, hence #4.
    EXPECT_NE(trace.find("#4 "), std::string::npos) << trace;
    // The test body is an exported C++ symbol; its name comes back demangled.
    EXPECT_NE(trace.find("StackTrace_ListsFramesDemangled_Test::TestBody()"), std::string::npos) << trace;
    EXPECT_EQ(rt::captureStackTrace(0, 0), "");
    std::string two = rt::captureStackTrace(0, 2);
    EXPECT_EQ(std::count(two.begin(), two.end(), '\n'), 2);
}
