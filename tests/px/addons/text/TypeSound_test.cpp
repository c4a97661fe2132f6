// The typing text's built-in click: made by name from the clip compiled into the program, and
// the sound a typing text loads when it uses its default sound.
#include "px/addons/text/TypeSound.h"

#include <gtest/gtest.h>

#include "../../sound/SoundFixture.h"
#include "px/addons/text/PxTypeText.h"
#include "px/sound/PxSound.h"
#include "runtime/Path.h"

namespace {

using TypeSoundTest = px_sound_test::SoundTest;

TEST_F(TypeSoundTest, TheBuiltInClickIsMadeByNameAndLoadedByTheTypingText) {
    const rt::ClassInfo* cls = rt::ClassInfo::find("px.addons.text.TypeSound");
    ASSERT_TRUE(cls);
    const rt::Value clsValue = rt::Value::ofClass(cls);
    EXPECT_EQ(rt::getField(clsValue, "resourceName").asString(), "__ASSET__:sound_px_addons_text_TypeSound");
    rt::Ref<rt::Object> made = cls->construct({});
    auto* click = dynamic_cast<media::Sound*>(made.get());
    ASSERT_TRUE(click);
    EXPECT_GT(click->get_length(), 10) << "a short clip, decoded whole";
    EXPECT_LT(click->get_length(), 200);
    EXPECT_FALSE(click->isStreamed());

    // A typing text with its default sound loads a new click each time.
    auto text = rt::make<px::PxTypeText>(0, 0, 0, "abc", 16);
    rt::Value t{rt::Ref<rt::Object>(text)};
    rt::setField(t, "useDefaultSound", rt::Value(true));
    rt::callMethod(t, "loadDefaultSound", {});
    rt::Value sound = rt::getField(t, "_sound");
    ASSERT_TRUE(sound.as<px::PxSound>());
    auto* first = dynamic_cast<px::TypeSound*>(sound.as<px::PxSound>()->_sound.get());
    ASSERT_TRUE(first) << "the front end's load of a TypeSound";
    EXPECT_EQ(first->get_length(), click->get_length());
    rt::callMethod(t, "loadDefaultSound", {});
    EXPECT_NE(rt::getField(t, "_sound").as<px::PxSound>()->_sound.get(), first);
    text->destroy();
}

}  // namespace
