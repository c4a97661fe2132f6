// Joining completions: ids, order, the final callback, logging and handed-out functions that
// outlive the caller's reference.
#include "source/menus/MultiCallback.h"

#include <gtest/gtest.h>

#include "runtime/Trace.h"

namespace game {
namespace {

TEST(MultiCallbackTest, FinalCallbackRunsOnceWhenEveryFunctionFired) {
    int done = 0;
    auto multi = rt::make<MultiCallback>([&] { ++done; });
    rt::TraceCapture trace;
    auto a = multi->add();
    auto b = multi->add();
    b();
    EXPECT_EQ(done, 0);
    EXPECT_EQ(multi->getUnfired(), std::vector<std::string>{"0:untitled"});
    a();
    EXPECT_EQ(done, 1);
    EXPECT_EQ(multi->getFired(), (std::vector<std::string>{"1:untitled", "0:untitled"}));
    a();  // a second call changes nothing
    b();
    EXPECT_EQ(done, 1);
    EXPECT_EQ(multi->numRemaining, 0);
    EXPECT_TRUE(trace.lines().empty());  // no log id, no output

    auto copy = multi->getFired();
    copy.clear();
    EXPECT_EQ(multi->fired.size(), 2u);

    // Functions added after the end count again.
    auto c = multi->add("late");
    c();
    EXPECT_EQ(done, 2);
}

TEST(MultiCallbackTest, LogsProgressUnderItsId) {
    bool done = false;
    auto multi = rt::make<MultiCallback>([&] { done = true; }, "song");
    rt::TraceCapture trace;
    auto inst = multi->add("inst");
    inst();
    inst();
    ASSERT_EQ(trace.lines().size(), 3u);
    EXPECT_NE(trace.lines()[0].find("song: fired 0:inst, 0 remaining"), std::string::npos);
    EXPECT_NE(trace.lines()[1].find("song: all callbacks fired"), std::string::npos);
    EXPECT_NE(trace.lines()[2].find("song: already fired 0:inst"), std::string::npos);
    EXPECT_TRUE(done);
}

TEST(MultiCallbackTest, HandedOutFunctionsKeepTheObjectAlive) {
    int done = 0;
    std::function<void()> pending;
    {
        auto multi = rt::make<MultiCallback>([&] { ++done; });
        pending = multi->add("load");
    }
    pending();
    EXPECT_EQ(done, 1);
}

}  // namespace
}  // namespace game
