// The post-process stand-in: made by name, reports itself unsupported without raising, and every
// operation does nothing.
#include "px/effects/postprocess/PostProcess.h"

#include <gtest/gtest.h>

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
