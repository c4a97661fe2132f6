// Path following: modes, arrival and snapping, speeds and headings, axes, the immovable hold,
// node lists, and a path driven by the game loop on the manual clock.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/app/Clock.h"
#include "px/PxG.h"
#include "px/PxGame.h"
#include "px/PxState.h"
#include "px/path/PxPath.h"
#include "px/path/PxPathDrawData.h"
#include "runtime/Path.h"

using px::PxObject;
using px::PxPath;
using px::PxPoint;

namespace {

rt::Ref<rt::Array> nodes(std::initializer_list<std::pair<double, double>> xy) {
    auto a = rt::make<rt::Array>();
    for (auto [x, y] : xy) a->push(rt::Value(PxPoint::get(x, y)));
    return a;
}

// An object at (x, y) of 10 by 10 following a new path over the nodes (its top-left corner does,
// unless autoCenter is asked for).
struct Follower {
    Follower(std::initializer_list<std::pair<double, double>> xy, double speed, int32_t mode, double x = 0,
             double y = 0, bool autoCenter = false) {
        object = rt::make<PxObject>(x, y, 10, 10);
        path = rt::make<PxPath>();
        path->autoCenter = autoCenter;
        path->onComplete = [this](PxPath*) { ++completed; };
        object->set_path(path.get());
        path->start(nodes(xy), speed, mode);
    }
    // One object update of `elapsed` seconds; the node index afterwards.
    int32_t step(double elapsed) {
        object->update(elapsed);
        return path->nodeIndex;
    }
    rt::Ref<PxObject> object;
    rt::Ref<PxPath> path;
    int completed = 0;
};

}  // namespace

TEST(PxPath, ForwardToTheEnd) {
    Follower f({{0, 0}, {100, 0}}, 80, PxPath::FORWARD);
    EXPECT_TRUE(f.path->active);
    f.step(0.125);
    // The first frame snaps onto the first node and aims at the second.
    EXPECT_EQ(f.path->nodeIndex, 1);
    EXPECT_EQ(f.object->velocity->x, 80);
    EXPECT_EQ(f.object->velocity->y, 0);
    EXPECT_EQ(f.path->angle, 0);
    EXPECT_EQ(f.object->x, 10);
    int frames = 1;
    while (f.path->active && frames < 100) {
        f.step(0.125);
        ++frames;
    }
    EXPECT_EQ(frames, 11);
    EXPECT_EQ(f.object->x, 100);
    EXPECT_EQ(f.completed, 1);
    EXPECT_TRUE(f.path->finished);
    EXPECT_EQ(f.object->velocity->x, 0);
    f.step(0.125);  // an inactive path is not updated
    EXPECT_EQ(f.object->x, 100);
    EXPECT_EQ(f.completed, 1);
}

TEST(PxPath, ModesVisitNodesInTheirOrder) {
    struct Case {
        const char* name;
        int32_t mode;
        std::vector<std::pair<double, double>> nodes;
        std::vector<int32_t> indices;  // node index after each frame
        int completed;
        bool finished;
    } cases[] = {
        {"yoyo", PxPath::YOYO, {{0, 0}, {10, 0}}, {1, 0, 1, 0, 1, 0}, 5, false},
        {"loop forward", PxPath::LOOP_FORWARD, {{0, 0}, {10, 0}, {10, 10}}, {1, 2, 0, 1, 2, 0}, 2, false},
        {"loop backward", PxPath::LOOP_BACKWARD, {{0, 0}, {10, 0}, {10, 10}}, {1, 0, 2, 1, 0, 2}, 2, false},
        {"backward", PxPath::BACKWARD, {{0, 0}, {10, 0}, {10, 10}}, {1, 0, 0}, 1, true},
        {"one node forward", PxPath::FORWARD, {{0, 0}}, {0}, 1, true},
        {"one node yoyo", PxPath::YOYO, {{0, 0}}, {0, 0, 0}, 3, false},
        {"unknown mode runs forward", 7, {{0, 0}, {10, 0}}, {1, 1}, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Follower f({}, 1000, c.mode);
        auto list = rt::make<rt::Array>();
        for (auto [x, y] : c.nodes) list->push(rt::Value(PxPoint::get(x, y)));
        f.path->start(list, 1000, c.mode);
        std::vector<int32_t> seen;
        for (size_t i = 0; i < c.indices.size(); ++i) seen.push_back(f.step(0.1));
        EXPECT_EQ(seen, c.indices);
        EXPECT_EQ(f.completed, c.completed);
        EXPECT_EQ(f.path->finished, c.finished);
    }
}

TEST(PxPath, HeadingsAndSpeeds) {
    struct Case {
        double nodeX, nodeY;
        double vx, vy, angle;
    } cases[] = {
        {0, -10, 0, -100, -90},
        {0, 10, 0, 100, 90},
        {-10, 0, -100, 0, 180},
        {10, 0, 100, 0, 0},
        {10, 10, 70.71067811865476, 70.71067811865476, 45},
    };
    for (auto c : cases) {
        SCOPED_TRACE(std::to_string(c.nodeX) + "," + std::to_string(c.nodeY));
        Follower f({{c.nodeX, c.nodeY}}, 100, PxPath::FORWARD);
        f.path->autoRotate = true;
        f.path->angleOffset = 5;
        f.step(0.001);
        EXPECT_NEAR(f.object->velocity->x, c.vx, 1e-9);
        EXPECT_NEAR(f.object->velocity->y, c.vy, 1e-9);
        EXPECT_NEAR(f.path->angle, c.angle, 1e-9);
        EXPECT_NEAR(f.object->angle, c.angle + 5, 1e-9);
    }
    // The centre follows the nodes with autoCenter.
    Follower centred({{50, 5}, {100, 5}}, 100, PxPath::FORWARD, 45, 0, true);
    centred.step(0.01);
    EXPECT_EQ(centred.object->x, 46);  // snapped to 45, then one step of 1
    EXPECT_EQ(centred.object->y, 0);
    // A speed of 0 never arrives, never steers and never turns.
    Follower still({{50, 50}}, 0, PxPath::FORWARD);
    still.path->autoRotate = true;
    still.object->velocity->set(3, 4);
    for (int i = 0; i < 5; ++i) still.step(0.5);
    EXPECT_EQ(still.object->velocity->x, 3);
    EXPECT_EQ(still.object->angle, 0);
    EXPECT_FALSE(still.path->finished);
    // A negative speed is stored as its size.
    EXPECT_EQ(still.path->setProperties(-40)->speed, 40);
}

TEST(PxPath, Axes) {
    // X only: arrival by horizontal distance, only x snapped, vertical velocity left alone.
    Follower horizontal({{0, 50}, {100, 90}}, 1000, PxPath::FORWARD, 0, 0);
    horizontal.path->axes = 0x01;
    horizontal.object->velocity->set(0, 7);
    horizontal.step(0.01);
    EXPECT_EQ(horizontal.path->nodeIndex, 1);
    EXPECT_EQ(horizontal.object->y, 7 * 0.01);
    EXPECT_EQ(horizontal.object->velocity->x, 1000);
    EXPECT_EQ(horizontal.object->velocity->y, 7);
    // NONE: arrival and steering as for both axes, but nothing snaps.
    Follower loose({{3, 4}, {100, 4}}, 1000, PxPath::FORWARD);
    loose.path->axes = 0;
    loose.step(0.01);
    EXPECT_EQ(loose.path->nodeIndex, 1);
    EXPECT_NEAR(loose.object->x, 10 * 100 / std::hypot(100, 4), 1e-9);
    EXPECT_NEAR(loose.object->y, 10 * 4 / std::hypot(100, 4), 1e-9);
}

TEST(PxPath, StartRestartSetNodeAndTheImmovableHold) {
    auto empty = rt::make<PxPath>();
    empty->start(rt::make<rt::Array>());
    EXPECT_FALSE(empty->active);
    empty->restart();
    EXPECT_FALSE(empty->active);

    Follower f({{0, 0}, {10, 0}, {20, 0}}, 100, PxPath::FORWARD);
    f.path->setNode(99);
    EXPECT_EQ(f.completed, 1);
    EXPECT_TRUE(f.path->finished);
    EXPECT_EQ(f.object->x, 20);

    // Held immovable while it runs, its own flag back when cancelled.
    Follower held({{0, 0}, {100, 0}}, 100, PxPath::FORWARD);
    held.path->set_immovable(true);  // before the first update: the update applies it
    EXPECT_FALSE(held.object->immovable);
    held.step(0.01);
    EXPECT_TRUE(held.object->immovable);
    held.path->cancel();
    EXPECT_FALSE(held.object->immovable);
    EXPECT_EQ(held.object->velocity->x, 0);
    held.path->restart();
    held.path->set_immovable(false);
    held.step(0.01);
    held.path->set_immovable(true);  // while running: at once
    EXPECT_TRUE(held.object->immovable);
    held.path->set_immovable(false);
    EXPECT_FALSE(held.object->immovable);

    // Nodes taken away under a running path end it rather than read past the list.
    Follower cut({{0, 0}, {100, 0}}, 100, PxPath::FORWARD);
    cut.step(0.01);
    cut.path->_nodes->items.clear();
    cut.step(0.01);
    EXPECT_TRUE(cut.path->finished);
    EXPECT_EQ(cut.object->velocity->x, 0);
}

TEST(PxPath, NodeLists) {
    auto path = rt::make<PxPath>(nodes({{1, 1}}));
    auto xs = [&] {
        std::vector<double> out;
        for (const auto& v : path->get_nodes()->items) out.push_back(dynamic_cast<PxPoint*>(v.object())->x);
        return out;
    };
    path->add(2, 0)->addAt(0, 0, 0)->addAt(9, 0, 99)->addAt(-5, 0, -1);
    EXPECT_EQ(xs(), (std::vector<double>{0, 1, 2, 9}));
    auto mine = PxPoint::get(5, 5);
    path->addPointAt(mine, 2, true)->addPoint(mine);
    EXPECT_EQ(xs(), (std::vector<double>{0, 1, 5, 2, 9, 5}));
    EXPECT_EQ(path->remove(mine), mine);  // that very point, not the copy
    EXPECT_EQ(path->remove(PxPoint::get(1, 1)), nullptr);
    EXPECT_EQ(xs(), (std::vector<double>{0, 1, 2, 9, 5}));
    EXPECT_EQ(path->removeAt(10)->x, 5);
    EXPECT_EQ(path->removeAt(-1)->x, 9);
    EXPECT_EQ(path->removeAt(-10)->x, 0);
    EXPECT_EQ(path->head()->x, 1);
    EXPECT_EQ(path->tail()->x, 2);
    auto theirs = nodes({{7, 7}});
    EXPECT_EQ(path->set_nodes(nullptr)->length(), 2);
    path->start(theirs, 100, PxPath::FORWARD, false, true);
    EXPECT_EQ(path->get_nodes().get(), theirs.get());

    // destroy puts every node back into the pool, also those handed in as references.
    auto shared = PxPoint::get(3, 3);
    path->addPoint(shared, true);
    path->destroy();
    EXPECT_TRUE(shared->isInPool());
    EXPECT_EQ(path->get_nodes(), nullptr);
    EXPECT_EQ(path->removeAt(0), nullptr);
    path->update(0.1);  // nothing attached: nothing happens

    auto empty = rt::make<PxPath>();
    EXPECT_EQ(empty->removeAt(0), nullptr);
    EXPECT_EQ(empty->head(), nullptr);
}

TEST(PxPath, ByNameAndDrawData) {
    auto object = rt::make<PxObject>(0, 0, 4, 4);
    auto path = rt::make<PxPath>(nodes({{0, 0}, {8, 0}}));
    rt::setField(rt::Value(object), "path", rt::Value(path));
    EXPECT_EQ(path->object.get(), object.get());
    EXPECT_EQ(rt::getField(rt::Value(path), "speed").asFloat(), 0);
    auto* cls = rt::ClassInfo::find("px.path.PxPathDrawData");
    ASSERT_NE(cls, nullptr);
    auto data = rt::make<px::PxPathDrawData>(std::nullopt, 0x11223344);
    EXPECT_EQ(data->lineColor, int32_t(0xFFFFFFFFu));
    EXPECT_EQ(data->nodeColor, 0x11223344);
    EXPECT_EQ(data->startColor, int32_t(0xFF008000u));
    EXPECT_EQ(data->endSize, 5);
}

namespace {

class FakeHost : public px::PxGameHost {
public:
    rt::Ref<app::EventDispatcher> stage = rt::make<app::EventDispatcher>();
    app::EventDispatcher& events() override { return *stage; }
    int32_t stageWidth() const override { return 320; }
    int32_t stageHeight() const override { return 240; }
    void setFrameRate(double) override {}
};

class PathState : public px::PxState {
public:
    rt::Ref<PxObject> walker;
    rt::Ref<PxPath> path;
    std::vector<int> completedAt;
    int frames = 0;
    void create() override {
        walker = rt::make<PxObject>(0, 0, 10, 10);
        add(walker.get());
        path = rt::make<PxPath>();
        path->autoCenter = false;
        path->onComplete = [this](PxPath*) { completedAt.push_back(frames); };
        walker->set_path(path.get());
        path->start(nodes({{0, 0}, {30, 0}, {30, 30}}), 60);
    }
    void update(double elapsed) override {
        ++frames;
        px::PxState::update(elapsed);
    }
};

}  // namespace

TEST(PxPath, FollowedThroughTheGameLoopOnTheManualClock) {
    app::ManualClock clock{1000};
    app::ScopedClock scope{clock};
    FakeHost host;
    px::PxG::clearAll();
    auto state = rt::make<PathState>();
    auto game = rt::make<px::PxGame>(
        &host, 320, 240, [state] { return rt::Ref<px::PxState>(state); }, 60, 60, true);
    game->create();
    for (int i = 0; i < 120; ++i) {
        clock.advance(1000.0 / 60);
        app::Event e(app::Event::ENTER_FRAME);
        host.stage->dispatchEvent(e);
    }
    // 60 pixels a second at 60 steps a second: a pixel a step, 30 steps a leg.
    ASSERT_FALSE(state->completedAt.empty());
    EXPECT_EQ(state->completedAt.size(), 1u);
    // Step 1 snaps onto the first node; the object then reaches each node one step after it is
    // a pixel away (arrival is strictly closer than one step): steps 31 and 61.
    EXPECT_EQ(state->completedAt[0], 61);
    EXPECT_DOUBLE_EQ(state->walker->x, 30);
    EXPECT_DOUBLE_EQ(state->walker->y, 30);
    EXPECT_TRUE(state->path->finished);
    game = nullptr;
    px::PxG::clearAll();
}
