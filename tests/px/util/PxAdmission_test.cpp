// The engine asks its admission hook before it keeps an object alive on its own: a tween joining
// a manager, a timer starting, a sound taken from the front end's list, a runtime shader built;
// and it is told of every engine object made.
// Told, the hook hears each object once with its kind; refusing (it raises), nothing is kept and
// the error reaches whoever asked.
#include "px/util/PxAdmission.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../sound/SoundFixture.h"
#include "px/PxSprite.h"
#include "px/addons/display/PxRuntimeShader.h"
#include "px/sound/PxSound.h"
#include "px/tweens/PxTween.h"
#include "px/tweens/misc/NumTween.h"
#include "px/tweens/misc/VarTween.h"
#include "px/util/PxTimer.h"
#include "runtime/Exception.h"

using px::PxAdmission;

namespace {

struct Told {
    PxAdmission::Kind kind;
    const rt::Object* object;
};
std::vector<Told> told;
bool refusing = false;
// Engine objects are made on most routes (a sound is one); heard only where a test asks.
bool hearObjects = false;

void hook(PxAdmission::Kind kind, rt::Object& object) {
    if (kind == PxAdmission::Kind::Object && !hearObjects) return;
    if (refusing) rt::throwError("Refused: no more");
    told.push_back(Told{kind, &object});
}

class PxAdmissionTest : public px_sound_test::SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        told.clear();
        refusing = false;
        hearObjects = false;
        PxAdmission::hook = &hook;
    }
    void TearDown() override {
        PxAdmission::hook = nullptr;
        hearObjects = false;
        timers->destroy();
        SoundTest::TearDown();
    }
    rt::Ref<px::PxTimerManager> timers = rt::make<px::PxTimerManager>();
};

struct Route {
    const char* what;
    PxAdmission::Kind kind;
    // Makes one object by the route and answers it.
    std::function<rt::Ref<rt::Object>()> make;
    // How many the engine keeps (listed, playing, built).
    std::function<size_t()> kept;
};

TEST_F(PxAdmissionTest, EveryRouteAsksOnceAndKeepsNothingRefused) {
    auto sound = px_sound_test::makeSound(1);
    rt::Ref<px::PxRuntimeShader> lastShader;
    const Route routes[] = {
        {"a tween joining its manager", PxAdmission::Kind::Tween,
         [this] { return rt::Ref<rt::Object>(static_cast<rt::Object*>(tweens->num(0, 1, 1))); },
         [this] { return tweens->_tweens.size(); }},
        {"a tween made by name on the global manager", PxAdmission::Kind::Tween,
         [] {
             auto target = rt::newRecord({{"x", rt::Value(0)}});
             rt::Value values(rt::newRecord({{"x", rt::Value(5)}}));
             return rt::Ref<rt::Object>(static_cast<rt::Object*>(px::PxTween::tween(rt::Value(target), values, 1)));
         },
         [this] { return tweens->_tweens.size(); }},
        {"a timer starting", PxAdmission::Kind::Timer,
         [this] {
             auto timer = rt::make<px::PxTimer>(timers.get());
             timer->start(1);
             return rt::Ref<rt::Object>(timer.get());
         },
         [this] { return timers->_timers.size(); }},
        {"a sound the front end plays", PxAdmission::Kind::Sound,
         [this, &sound] {
             return rt::Ref<rt::Object>(
                 static_cast<rt::Object*>(fe().play(rt::Value(rt::Ref<rt::Object>(sound.get())))));
         },
         [this] {
             size_t n = 0;
             for (const rt::Value& v : fe().list->members->items)
                 if (auto* s = v.as<px::PxSound>(); s && s->exists) ++n;
             return n;
         }},
        {"a sound the front end loads", PxAdmission::Kind::Sound,
         [this, &sound] {
             return rt::Ref<rt::Object>(
                 static_cast<rt::Object*>(fe().load(rt::Value(rt::Ref<rt::Object>(sound.get())))));
         },
         [this] {
             size_t n = 0;
             for (const rt::Value& v : fe().list->members->items)
                 if (auto* s = v.as<px::PxSound>(); s && s->exists) ++n;
             return n;
         }},
        {"a runtime shader built", PxAdmission::Kind::Shader,
         [&lastShader] {
             lastShader = rt::make<px::PxRuntimeShader>();
             return rt::Ref<rt::Object>(lastShader.get());
         },
         [&lastShader] { return size_t(lastShader ? 1 : 0); }},
    };
    for (const Route& route : routes) {
        SCOPED_TRACE(route.what);
        told.clear();
        lastShader = nullptr;
        const size_t before = route.kept();
        rt::Ref<rt::Object> made = route.make();
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].kind, route.kind);
        EXPECT_EQ(told[0].object, made.get());
        EXPECT_EQ(route.kept(), before + 1);

        refusing = true;
        lastShader = nullptr;
        const size_t held = route.kept();
        EXPECT_THROW(route.make(), rt::Exception);
        EXPECT_EQ(route.kept(), held);
        refusing = false;
    }
    // A refused sound is left free: the next play takes it again rather than growing the list.
    const size_t listed = fe().list->members->items.size();
    refusing = true;
    EXPECT_THROW(fe().play(rt::Value(rt::Ref<rt::Object>(sound.get()))), rt::Exception);
    refusing = false;
    fe().play(rt::Value(rt::Ref<rt::Object>(sound.get())));
    EXPECT_EQ(fe().list->members->items.size(), listed);
}

TEST_F(PxAdmissionTest, AnEngineObjectIsToldFromItsConstructorAndRefusedUnmade) {
    hearObjects = true;
    auto sprite = rt::make<px::PxSprite>();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].kind, PxAdmission::Kind::Object);
    EXPECT_EQ(told[0].object, static_cast<rt::Object*>(sprite.get()));
    refusing = true;
    rt::Ref<px::PxSprite> refused;
    EXPECT_THROW(refused = rt::make<px::PxSprite>(), rt::Exception);
    EXPECT_FALSE(refused);
}

}  // namespace
