// The post-process stand-in: made by name, reports itself unsupported without raising, and every
// operation does nothing.
#include "px/effects/postprocess/PostProcess.h"

#include <gtest/gtest.h>

#include "px/system/debug/log/LogStyle.h"
#include "runtime/Exception.h"
#include "runtime/Path.h"

TEST(PostProcess, MadeByNameAndDoesNothing) {
    const rt::ClassInfo* cls = rt::ClassInfo::find("px.effects.postprocess.PostProcess");
    ASSERT_NE(cls, nullptr);
    rt::Value shader(std::string("anything"));
    rt::Ref<rt::Object> made;
    EXPECT_NO_THROW(made = cls->construct(rt::Args(&shader, 1)));
    EXPECT_NO_THROW(made = cls->construct(rt::Args(&shader, 1)));  // twice is fine
    auto* post = dynamic_cast<px::PostProcess*>(made.get());
    ASSERT_NE(post, nullptr);
    rt::Value args[] = {rt::Value(std::string("uTime")), rt::Value(1.5)};
    for (const char* name : {"enable", "capture", "rebuild", "update", "render", "setUniform", "set_to"})
        EXPECT_NO_THROW(rt::callMethod(rt::Value(made), name, rt::Args(args, 2), rt::NullMode::Strict)) << name;
    EXPECT_NO_THROW(rt::setField(rt::Value(made), "to", rt::Value(made), rt::NullMode::Strict));
}

TEST(PostProcess, MakingOneReportsTheUnsupportedErrorThroughTheLog) {
    // The error style shows nothing in this program; made to throw, it hands back the line the
    // log was given, so the report and its style can be read.
    const rt::ClassInfo* cls = rt::ClassInfo::find("px.effects.postprocess.PostProcess");
    ASSERT_NE(cls, nullptr);
    struct Restore {
        ~Restore() { px::LogStyle::ERROR->throwException = false; }
    } restore;
    px::LogStyle::ERROR->throwException = true;
    for (int made = 0; made < 2; ++made) {
        SCOPED_TRACE(made);
        std::string line;
        try {
            cls->construct({});
        } catch (const rt::Exception& e) {
            line = e.what();
        }
        EXPECT_EQ(line, px::LogStyle::ERROR->prefix + px::PostProcess::UNSUPPORTED) << "reported on every creation";
    }
    // The other operations report nothing.
    px::LogStyle::ERROR->throwException = false;
    rt::Ref<rt::Object> post = cls->construct({});
    px::LogStyle::ERROR->throwException = true;
    for (const char* name : {"enable", "capture", "rebuild", "update", "render", "setUniform"})
        EXPECT_NO_THROW(rt::callMethod(rt::Value(post), name, {})) << name;
}
