#include <gtest/gtest.h>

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
