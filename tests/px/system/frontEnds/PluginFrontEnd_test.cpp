#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/app/Clock.h"
#include "px/PxG.h"
#include "px/PxGame.h"
#include "px/input/mouse/PxMouseEventManager.h"
#include "px/system/frontEnds/PluginFrontEnd.h"
#include "px/system/frontEnds/SignalFrontEnd.h"
#include "px/tweens/PxTween.h"
#include "px/tweens/PxTweenManager.h"
#include "px/tweens/misc/NumTween.h"
#include "px/util/PxTimer.h"
#include "runtime/Bind.h"
#include "runtime/Exception.h"
#include "runtime/Path.h"

using px::PluginFrontEnd;
using px::PxBasic;
using px::PxG;

namespace {

// Plugins that log their calls; the second and third share the first's class name.
std::vector<std::string>* gCalls = nullptr;

class LoggingPlugin : public PxBasic {
    RT_CLASS(LoggingPlugin)
public:
    std::string name;
    explicit LoggingPlugin(std::string n = "p") : name(std::move(n)) {}
    void update(double) override { gCalls->push_back("update " + name); }
    void draw() override { gCalls->push_back("draw " + name); }
};
class OtherPackagePlugin : public LoggingPlugin {
    RT_CLASS(OtherPackagePlugin)
};
class SubPlugin : public LoggingPlugin {
    RT_CLASS(SubPlugin)
};

RT_REGISTER_CLASS(LoggingPlugin, "tests.a.LoggingPlugin", PxBasic) {}
RT_REGISTER_CLASS(OtherPackagePlugin, "tests.b.LoggingPlugin", LoggingPlugin) {}
RT_REGISTER_CLASS(SubPlugin, "tests.a.SubPlugin", LoggingPlugin) {}

class Plugins : public ::testing::Test {
protected:
    std::vector<std::string> calls;
    void SetUp() override {
        gCalls = &calls;
        PxG::clearAll();
        PxG::signals = rt::make<px::SignalFrontEnd>();
    }
    void TearDown() override {
        PxG::clearAll();
        gCalls = nullptr;
    }
};

TEST_F(Plugins, StartsWithTheTimerTweenAndMouseEventManagersPublished) {
    auto f = rt::make<PluginFrontEnd>();
    ASSERT_EQ(f->list.size(), 3u);
    EXPECT_EQ(f->list[0].get(), px::PxTimer::globalManager.get());
    EXPECT_EQ(f->list[1].get(), px::PxTween::globalManager.get());
    EXPECT_EQ(f->list[2].get(), px::PxMouseEvent::globalManager.get());
    EXPECT_FALSE(f->list[1]->visible);
    // A second manager of a listed kind is handed back and not listed.
    auto another = rt::make<px::PxTimerManager>();
    EXPECT_EQ(f->add(another.get()), another.get());
    EXPECT_EQ(f->list.size(), 3u);
}

TEST_F(Plugins, ClassNamesWithoutPackageDecideWhatIsListed) {
    auto f = rt::make<PluginFrontEnd>();
    f->list.clear();
    auto a = rt::make<LoggingPlugin>("a");
    auto b = rt::make<OtherPackagePlugin>();
    auto sub = rt::make<SubPlugin>();
    f->add(a.get());
    f->add(b.get());    // same simple name in another package: refused
    f->add(sub.get());  // a subclass with its own name: accepted
    ASSERT_EQ(f->list.size(), 2u);
    EXPECT_EQ(f->get(LoggingPlugin::staticClassInfo()), a.get());
    EXPECT_EQ(f->get<SubPlugin>(), sub.get());
    EXPECT_EQ(f->remove(b.get()), b.get());  // not listed: nothing changes
    EXPECT_EQ(f->list.size(), 2u);
    EXPECT_TRUE(f->removeType(LoggingPlugin::staticClassInfo()));
    EXPECT_TRUE(f->list.empty());
    EXPECT_FALSE(f->removeType(LoggingPlugin::staticClassInfo()));
}

TEST_F(Plugins, UpdateNeedsActiveAndDrawNeedsVisible) {
    auto f = rt::make<PluginFrontEnd>();
    f->list.clear();
    auto a = rt::make<LoggingPlugin>("a");
    auto s = rt::make<SubPlugin>();
    s->name = "s";
    f->add(a.get());
    f->add(s.get());
    a->active = false;
    s->visible = false;
    f->update(0.1);
    f->draw();
    EXPECT_EQ(calls, (std::vector<std::string>{"update s", "draw a"}));
    calls.clear();
    a->exists = false;
    f->update(0.1);
    f->draw();
    EXPECT_EQ(calls, (std::vector<std::string>{"update s"}));
}

// The game's own managers, as scripts reach them by name: read and called, never replaced nor
// killed, destroyed or stopped, since the game's timers, tweens and mouse events run on them. A
// manager a script made is its own to end.
TEST_F(Plugins, TheGamesOwnManagersAreReadAndCalledByNameButNeverTakenAway) {
    PxG::plugins = rt::make<PluginFrontEnd>();
    for (const char* owner : {"px.util.PxTimer", "px.tweens.PxTween", "px.input.mouse.PxMouseEvent"}) {
        SCOPED_TRACE(owner);
        const rt::Value cls = rt::resolveClass(owner);
        const rt::Value manager = rt::getField(cls, "globalManager");
        ASSERT_TRUE(manager.isInstance());
        // A manager of its kind where scripts may make one (mouse-event managers they may not).
        const rt::ClassInfo* kind = manager.object()->classInfo();
        const rt::Value fresh(kind->canConstruct() ? kind->construct({})
                                                   : rt::Ref<rt::Object>(rt::make<px::PxTimerManager>()));
        const struct {
            const char* what;
            std::function<void()> run;
            const char* refusal;
        } takes[] = {
            {"written null", [&] { rt::setField(cls, "globalManager", rt::Value()); }, "is read-only"},
            {"written anew", [&] { rt::setField(cls, "globalManager", fresh); }, "is read-only"},
            {"killed", [&] { rt::callMethod(manager, "kill", {}); }, "Cannot kill the game's own"},
            {"destroyed", [&] { rt::callMethod(manager, "destroy", {}); }, "Cannot destroy the game's own"},
            {"made inactive", [&] { rt::setField(manager, "active", rt::Value(false)); },
             "Cannot set active to false on the game's own"},
            {"made not to exist",
             [&] { rt::setField(manager, "exists", rt::Value(false), rt::NullMode::Strict, true); },
             "Cannot set exists to false on the game's own"},
        };
        for (const auto& t : takes) {
            SCOPED_TRACE(t.what);
            try {
                t.run();
                ADD_FAILURE() << "taken";
            } catch (const rt::Exception& e) {
                EXPECT_NE(std::string(e.what()).find(t.refusal), std::string::npos) << e.what();
            }
            EXPECT_EQ(rt::getField(cls, "globalManager").object(), manager.object());
            auto* basic = dynamic_cast<PxBasic*>(manager.object());
            EXPECT_TRUE(basic->exists && basic->active && basic->alive);
        }
        const rt::Value step(0.016);
        EXPECT_NO_THROW(rt::callMethod(manager, "update", rt::Args(&step, 1)));
        // A script's own manager is its to end.
        EXPECT_NO_THROW(rt::callMethod(fresh, "kill", {}));
        EXPECT_NO_THROW(rt::callMethod(fresh, "destroy", {}));
    }
}

// A game on a stage that nobody shows: the real front ends installed by PxG::init.
class FakeHost : public px::PxGameHost {
public:
    rt::Ref<app::EventDispatcher> stage = rt::make<app::EventDispatcher>();
    app::EventDispatcher& events() override { return *stage; }
    int32_t stageWidth() const override { return 640; }
    int32_t stageHeight() const override { return 360; }
    void setFrameRate(double) override {}
};

class TweenState : public px::PxState {
public:
    std::vector<std::string>* log = nullptr;
    std::string name;
    void create() override {
        // A tween made while the new state is created survives: the clear ran before.
        px::TweenOptions o;
        std::string n = name;
        auto* l = log;
        o.onComplete = px::PxTween::callback([l, n](px::PxTween&) { l->push_back(n + " tween done"); });
        px::PxTween::num(0, 1, 0.05, o);
    }
};

TEST(PluginFrontEndInGame, AStateSwitchClearsTheGlobalManagersTweens) {
    app::ManualClock clock{1000};
    app::ScopedClock scope{clock};
    FakeHost host;
    std::vector<std::string> log;
    PxG::clearAll();
    auto first = rt::make<TweenState>();
    first->log = &log;
    first->name = "A";
    auto game = rt::make<px::PxGame>(
        &host, 0, 0, [first] { return rt::Ref<px::PxState>(first); }, 60, 60, true);
    ASSERT_TRUE(dynamic_cast<PluginFrontEnd*>(PxG::plugins.get()));
    ASSERT_TRUE(dynamic_cast<px::SignalFrontEnd*>(PxG::signals.get()));
    // Only the tween path is under test: the other front ends are left out.
    PxG::cameras = nullptr;
    PxG::inputs = nullptr;
    PxG::sound = nullptr;
    PxG::bitmap = nullptr;
    game->create();
    auto frame = [&] {
        clock.advance(17);
        host.stage->dispatchEvent(*rt::make<app::Event>(app::Event::ENTER_FRAME));
    };
    frame();
    ASSERT_EQ(px::PxTween::globalManager->_tweens.size(), 1u);
    auto second = rt::make<TweenState>();
    second->log = &log;
    second->name = "B";
    PxG::switchState(second.get());
    frame();  // switches: A's tween is cleared before B is created
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_EQ(log, std::vector<std::string>{"B tween done"});
    game = nullptr;
    PxG::clearAll();
}

}  // namespace
