// Sprite groups and cycles (a group refusing to hold itself or its holder, and its walks ending at
// a cycle a script wrote into its list), and its walks over a script's function that fails: a
// function that failed is not called again.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "px/group/PxSpriteGroup.h"
#include "px/math/PxPoint.h"
#include "runtime/Exception.h"
#include "runtime/Function.h"
#include "runtime/Path.h"
#include "runtime/WorkOwner.h"
#include "tests/px/sprite/SpriteFixture.h"
#include "tests/support/ErrorOf.h"

using px::PxGroup;
using px::PxSprite;
using px::PxSpriteGroup;
using rt::Ref;

namespace spritegroupwalks {

class SpriteGroupWalks : public spritetest::SpriteTest {};

rt::Ref<PxSprite> sprite(double x, double y) {
    auto s = rt::make<PxSprite>(x, y);
    s->makeGraphic(10, 10);
    return s;
}

// Counts what the engine reports as a script's red line while it lives.
struct Reports {
    static inline int count = 0;
    rt::ScriptErrorReporter former;
    Reports()
        : former(
              rt::setScriptErrorReporter([](rt::WorkOwner*, const rt::Function*, const std::exception&) { ++count; })) {
        count = 0;
    }
    ~Reports() { rt::setScriptErrorReporter(former); }
};

// A function of a script (it names the script's owner), counting its calls, failing on each when
// `fails`.
class ScriptsFunction final : public rt::Function {
public:
    ScriptsFunction(rt::WorkOwner* owner, std::function<void()> body) : owner_(owner), body_(std::move(body)) {}
    rt::WorkOwner* workOwner() const noexcept override { return owner_.get(); }

protected:
    rt::Value invoke(rt::Args) override {
        body_();
        return rt::Value();
    }

private:
    Ref<rt::WorkOwner> owner_;
    std::function<void()> body_;
};

struct Counted {
    int calls = 0;
    Ref<rt::WorkOwner> owner = rt::make<rt::WorkOwner>();
    Ref<rt::Function> fn;
    explicit Counted(bool fails) {
        fn = rt::make<ScriptsFunction>(owner.get(), [this, fails] {
            ++calls;
            if (fails) rt::throwError("failed");
        });
    }
    rt::Value value() const { return rt::Value(fn); }
};

TEST_F(SpriteGroupWalks, ASpriteGroupRefusesToHoldItselfOrWhatHoldsIt) {
    struct Case {
        const char* what;
        std::function<void(PxSpriteGroup& outer, PxSpriteGroup& inner, PxGroup& plain)> call;
    } cases[] = {
        {"add itself", [](PxSpriteGroup&, PxSpriteGroup& inner, PxGroup&) { inner.add(&inner); }},
        {"insert itself", [](PxSpriteGroup&, PxSpriteGroup& inner, PxGroup&) { inner.insert(0, &inner); }},
        {"add its holder", [](PxSpriteGroup& outer, PxSpriteGroup& inner, PxGroup&) { inner.add(&outer); }},
        {"insert its holder", [](PxSpriteGroup& outer, PxSpriteGroup& inner, PxGroup&) { inner.insert(3, &outer); }},
        {"replace a member by its holder",
         [](PxSpriteGroup& outer, PxSpriteGroup& inner, PxGroup&) {
             inner.replace(static_cast<PxSprite*>(inner.group->memberAt(0)), &outer);
         }},
        {"its list adds the group",
         [](PxSpriteGroup&, PxSpriteGroup& inner, PxGroup&) { inner.group->PxGroup::add(&inner); }},
        {"its list adds a plain group that holds it",
         [](PxSpriteGroup&, PxSpriteGroup& inner, PxGroup& plain) { inner.group->PxGroup::add(&plain); }},
        {"add by name",
         [](PxSpriteGroup& outer, PxSpriteGroup& inner, PxGroup&) {
             rt::Value args[] = {rt::Value(&outer)};
             rt::callMethod(rt::Value(&inner), "add", args);
         }},
        {"recycle what a script's factory makes",
         [](PxSpriteGroup& outer, PxSpriteGroup& inner, PxGroup&) {
             rt::Value factory(rt::makeFunction([&outer](rt::Args) { return rt::Value(&outer); }));
             rt::Value args[] = {rt::Value(), factory, rt::Value(true)};
             rt::callMethod(rt::Value(&inner), "recycle", args);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto outer = rt::make<PxSpriteGroup>(100, 0), inner = rt::make<PxSpriteGroup>(10, 0);
        auto plain = rt::make<PxGroup>();
        auto s = sprite(0, 0);
        inner->add(s.get());
        outer->add(inner.get());  // inner moves to 110
        plain->add(outer.get());
        outer->set_alpha(0.5);
        EXPECT_EQ(testsupport::errorOf([&] { c.call(*outer, *inner, *plain); }), PxGroup::kHoldsItself);
        // Nothing was moved or faded into another group's terms.
        EXPECT_EQ(outer->x, 100);
        EXPECT_EQ(inner->x, 110);
        EXPECT_EQ(s->x, 110);
        EXPECT_EQ(outer->alpha, 0.5);
        EXPECT_EQ(s->alpha, 0.5);
        EXPECT_EQ(inner->get_length(), 1);
        EXPECT_EQ(outer->get_length(), 1);
        plain->destroy();
    }
}

// A script pushes a sprite group into its own list, or into a member's: every walk that reaches
// its members' walk of the same kind ends there, and each sprite is changed once.
TEST_F(SpriteGroupWalks, WalksEndAtACycleWrittenIntoTheList) {
    for (bool viaMember : {false, true}) {
        SCOPED_TRACE(viaMember ? "in a member's list" : "in its own list");
        auto g = rt::make<PxSpriteGroup>(0, 0);
        auto inner = rt::make<PxSpriteGroup>(0, 0);
        auto s = sprite(0, 0);
        inner->add(s.get());
        g->add(inner.get());
        PxSpriteGroup& holder = viaMember ? *inner : *g;
        holder.get_members()->push(rt::Value(g.get()));
        holder.group->length = holder.group->slotCount();  // as a script's write of the field would

        g->set_x(10);
        EXPECT_EQ(s->x, 10);
        g->setPosition(30, 0);
        EXPECT_EQ(s->x, 30);
        g->set_alpha(0.5);
        EXPECT_EQ(s->alpha, 0.5);
        g->scale->set(2, 2);
        EXPECT_EQ(s->scale->x, 2);
        g->set_visible(false);
        EXPECT_FALSE(s->visible);
        g->set_visible(true);
        g->velocity->set(100, 0);
        inner->velocity->set(0, 0);
        const double before = g->x;
        g->update(0.1);
        EXPECT_DOUBLE_EQ(g->x - before, 10);  // moved by its own velocity once
        g->draw();
        EXPECT_GT(g->get_width(), 0);
        EXPECT_FALSE(g->isOnScreen());
        EXPECT_FALSE(g->overlapsPoint(px::PxPoint::get(-1000, -1000)));
        EXPECT_FALSE(g->pixelsOverlapPoint(px::PxPoint::get(-1000, -1000)));
        EXPECT_EQ(g->replaceColor(0x12345678, 0, true)->size(), 0u);
        Ref<PxSprite> copy = g->clone();
        ASSERT_NE(copy, nullptr);
        copy->destroy();
        g->reset(0, 0);
        g->kill();
        EXPECT_FALSE(s->exists);
        g->revive();
        EXPECT_TRUE(s->exists);
        g->destroy();
        EXPECT_EQ(g->group, nullptr);
        EXPECT_EQ(inner->group, nullptr);
        EXPECT_TRUE(s->destroyed());
    }
}

// Outside a script's run (the engine calling what a script handed over) a failing function is its
// script's red line; the walk calls it no more. Three sprites in a group, reached by name.
class FailingFunctionInAWalk : public SpriteGroupWalks {
protected:
    void SetUp() override {
        SpriteGroupWalks::SetUp();
        g = rt::make<PxSpriteGroup>();
        for (int i = 0; i < 3; ++i) {
            sprites.push_back(sprite(0, 0));
            g->add(sprites.back().get());
        }
    }
    void TearDown() override {
        g->destroy();
        SpriteGroupWalks::TearDown();
    }
    rt::Value call(const char* method, std::initializer_list<rt::Value> args) {
        std::vector<rt::Value> list(args);
        return rt::callMethod(rt::Value(g), method, list);
    }
    Reports reports;
    Ref<PxSpriteGroup> g;
    std::vector<Ref<PxSprite>> sprites;
    Counted failing{true}, working{false};
};

TEST_F(FailingFunctionInAWalk, TransformChildrenStopsCallingAFunctionThatFailed) {
    call("transformChildren", {failing.value(), rt::Value(1)});
    EXPECT_EQ(failing.calls, 1) << "called again on the later members";
    EXPECT_EQ(Reports::count, 1);
    call("transformChildren", {working.value(), rt::Value(1)});
    EXPECT_EQ(working.calls, 3);
}

TEST_F(FailingFunctionInAWalk, MultiTransformChildrenStopsCallingAFunctionThatFailed) {
    // The one that failed stops, the others reach every member; the same function standing twice
    // in the list is the one that failed.
    auto fns = rt::make<rt::Array>(), values = rt::make<rt::Array>();
    for (const rt::Value& f : {failing.value(), working.value(), failing.value()}) {
        fns->push(f);
        values->push(rt::Value(2));
    }
    call("multiTransformChildren", {rt::Value(fns), rt::Value(values)});
    EXPECT_EQ(failing.calls, 1) << "called again on the later members";
    EXPECT_EQ(working.calls, 3);
    EXPECT_EQ(Reports::count, 1);
}

TEST_F(FailingFunctionInAWalk, RecycleWithAFactoryThatFailsMakesNothing) {
    rt::Value made;
    EXPECT_NO_THROW(made = call("recycle", {rt::Value(), failing.value(), rt::Value(true)}))
        << "the factory was called unguarded";
    EXPECT_TRUE(made.isNull());
    EXPECT_EQ(failing.calls, 1);
    EXPECT_EQ(Reports::count, 1);
    EXPECT_EQ(g->get_length(), 3);
}

}  // namespace spritegroupwalks
