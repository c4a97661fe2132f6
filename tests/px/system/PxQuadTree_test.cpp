// The quad tree's overlap pairs on a small world: which pairs are reported, in which order and
// how often, hulls of moved objects, the callbacks, subdivision sizes, the node stacks, and the
// overlap pass of PxG on top of it.
#include "px/system/PxQuadTree.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <functional>
#include "px/PxG.h"
#include "px/group/PxGroup.h"
#include "runtime/Path.h"
#include "tests/support/ErrorOf.h"

using px::PxBasic;
using px::PxObject;
using px::PxQuadTree;

namespace {

// A 100 x 100 world at the origin, with two divisions unless a test says otherwise.
class QuadTreeTest : public ::testing::Test {
protected:
    std::vector<std::pair<std::string, std::string>> pairs;
    std::vector<rt::Ref<PxObject>> keep;
    int32_t savedDivisions_ = PxQuadTree::divisions;

    void TearDown() override { PxQuadTree::divisions = savedDivisions_; }

    PxObject* object(const char* name, double x, double y, double w, double h) {
        auto o = rt::make<PxObject>(x, y, w, h);
        o->ID = int32_t(name[0]);
        keep.push_back(o);
        return o.get();
    }
    static std::string nameOf(PxBasic* b) { return std::string(1, char(b->ID)); }

    // One pass as PxG::overlap runs it; notify records every pair.
    bool pass(PxBasic* a, PxBasic* b = nullptr, int32_t divisions = 2,
              const PxQuadTree::ProcessCallback& process = {}) {
        PxQuadTree::divisions = divisions;
        rt::Ref<PxQuadTree> root = PxQuadTree::recycle(0, 0, 100, 100);
        root->load(
            a, b, [this](PxBasic* p, PxBasic* q) { pairs.emplace_back(nameOf(p), nameOf(q)); }, process);
        bool result = root->execute();
        root->destroy();
        return result;
    }
    rt::Ref<px::PxGroup> group(std::initializer_list<PxBasic*> members) {
        auto g = rt::make<px::PxGroup>();
        for (PxBasic* m : members) g->add(m);
        return g;
    }
    using Pairs = std::vector<std::pair<std::string, std::string>>;
};

TEST_F(QuadTreeTest, PairsInOneGroupAreReportedOncePerNodeThatHoldsBoth) {
    // A and B overlap inside the north-west quadrant; C and D overlap across the middle, so the
    // four quadrants hold both of them; E touches A edge to edge only.
    auto g = group({object("A", 10, 10, 10, 10), object("B", 15, 15, 10, 10), object("C", 45, 45, 10, 10),
                    object("D", 48, 48, 10, 10), object("E", 20, 10, 5, 4)});
    EXPECT_TRUE(pass(g.get()));
    Pairs expected = {{"A", "B"}, {"C", "D"}, {"C", "D"}, {"C", "D"}, {"C", "D"}};
    std::sort(pairs.begin(), pairs.end());
    EXPECT_EQ(pairs, expected);
}

TEST_F(QuadTreeTest, TwoGroupsTestOnlyAcrossAndHullsCatchMovedObjects) {
    // M and S lie apart in the north-west quadrant, but M moved across S during the step.
    PxObject* mover = object("M", 36, 10, 5, 5);
    mover->last->set(20, 10);
    PxObject* still = object("S", 30, 10, 5, 5);
    auto a = group({mover, object("N", 80, 80, 5, 5)});
    auto b = group({still, object("T", 81, 81, 5, 5)});
    EXPECT_TRUE(pass(a.get(), b.get()));
    std::sort(pairs.begin(), pairs.end());
    EXPECT_EQ(pairs, (Pairs{{"M", "S"}, {"N", "T"}}));
}

TEST_F(QuadTreeTest, ObjectsThatCannotTakePartAreLeftOut) {
    PxObject* dead = object("X", 10, 10, 10, 10);
    dead->exists = false;
    PxObject* ghost = object("G", 12, 12, 10, 10);
    ghost->allowCollisions = px::PxSide::NONE;
    PxObject* outside = object("O", 200, 200, 10, 10);
    PxObject* outside2 = object("P", 202, 202, 10, 10);
    auto g = group({dead, ghost, outside, outside2, object("A", 70, 70, 5, 5)});
    EXPECT_FALSE(pass(g.get()));
    EXPECT_FALSE(pass(group({}).get()));
    EXPECT_TRUE(pairs.empty());
}

TEST_F(QuadTreeTest, TheProcessCallbackDecidesWhatCounts) {
    auto g = group({object("A", 10, 10, 10, 10), object("B", 15, 15, 10, 10), object("C", 12, 12, 2, 2)});
    EXPECT_FALSE(pass(g.get(), nullptr, 2, [](PxBasic*, PxBasic*) { return false; }));
    EXPECT_TRUE(pairs.empty());
    EXPECT_TRUE(pass(g.get(), nullptr, 2, [](PxBasic* p, PxBasic* q) { return nameOf(p) == "A" && nameOf(q) == "C"; }));
    EXPECT_EQ(pairs, (Pairs{{"A", "C"}}));
}

TEST_F(QuadTreeTest, TheSmallestSizeFollowsTheDivisionsAndBelowOneCountsAsOne) {
    struct Case {
        double w, h;
        int32_t divisions;
        int32_t min;
    };
    for (const Case& c :
         {Case{1300, 740, 6, 170}, Case{100, 100, 1, 100}, Case{100, 100, 0, 100}, Case{100, 100, -3, 100}}) {
        PxQuadTree::divisions = c.divisions;
        rt::Ref<PxQuadTree> root = PxQuadTree::recycle(0, 0, c.w, c.h);
        EXPECT_EQ(PxQuadTree::_min, c.min) << c.divisions;
        root->destroy();
    }
}

TEST_F(QuadTreeTest, ASecondPassReusesEveryNode) {
    auto g = group({object("A", 10, 10, 10, 10), object("B", 15, 15, 10, 10), object("C", 45, 45, 10, 10),
                    object("D", 48, 48, 10, 10)});
    PxQuadTree::clearCache();
    px::PxLinkedList::clearCache();
    pass(g.get(), nullptr, 4);
    int32_t trees = PxQuadTree::_NUM_CACHED_QUAD_TREES, lists = px::PxLinkedList::_NUM_CACHED_PX_LIST;
    EXPECT_GT(trees, 1);
    EXPECT_GT(lists, 2);
    pass(g.get(), nullptr, 4);
    EXPECT_EQ(PxQuadTree::_NUM_CACHED_QUAD_TREES, trees);
    EXPECT_EQ(px::PxLinkedList::_NUM_CACHED_PX_LIST, lists);

    // Releasing a chain's head releases the chain; its tail then changes nothing.
    rt::Ref<px::PxLinkedList> head = px::PxLinkedList::recycle();
    rt::Ref<px::PxLinkedList> tail = px::PxLinkedList::recycle();
    head->next = tail;
    int32_t before = px::PxLinkedList::_NUM_CACHED_PX_LIST;
    head->destroy();
    tail->destroy();
    EXPECT_EQ(px::PxLinkedList::_NUM_CACHED_PX_LIST, before + 2);
    EXPECT_FALSE(tail->exists);
}

TEST_F(QuadTreeTest, PxGOverlapRunsAPassOverTheWorldBounds) {
    rt::Ref<px::PxRect> savedBounds = px::PxG::worldBounds;
    int32_t savedWorld = px::PxG::worldDivisions;
    px::PxG::worldBounds = rt::make<px::PxRect>(0, 0, 100, 100);
    auto g = group({object("A", 10, 10, 10, 10), object("B", 15, 15, 10, 10), object("F", 300, 300, 10, 10),
                    object("G", 305, 305, 10, 10)});
    // Outside the world, F and G meet only in a root that cannot subdivide: one division, or
    // none (written by a script, counted as one).
    struct Case {
        int32_t divisions;
        int notified;
    };
    for (const Case& c : {Case{6, 1}, Case{1, 2}, Case{0, 2}}) {
        px::PxG::worldDivisions = c.divisions;
        int notified = 0;
        EXPECT_TRUE(px::PxG::overlap(g.get(), g.get(), [&](PxBasic*, PxBasic*) { ++notified; }));
        EXPECT_EQ(notified, c.notified) << c.divisions;
    }
    px::PxG::worldBounds = savedBounds;
    px::PxG::worldDivisions = savedWorld;
}

// A script that keeps a node past destroy and goes on using it gets the null-reference error.
TEST_F(QuadTreeTest, ANodeUsedAfterDestroyRaisesTheNullReferenceError) {
    auto a = object("a", 10, 10, 5, 5);
    auto b = object("b", 12, 12, 5, 5);
    struct Case {
        const char* name;
        std::function<void(const rt::Value& tree)> use;
    };
    const Case cases[] = {
        {"execute", [](const rt::Value& t) { rt::callMethod(t, "execute", {}); }},
        {"add",
         [&](const rt::Value& t) {
             rt::callMethod(t, "add", std::vector<rt::Value>{rt::Value(a), rt::Value(0)});
         }},
        {"load",
         [&](const rt::Value& t) {
             rt::callMethod(t, "load", std::vector<rt::Value>{rt::Value(a), rt::Value(b)});
         }},
        {"reset",
         [](const rt::Value& t) {
             rt::callMethod(t, "reset",
                            std::vector<rt::Value>{rt::Value(0), rt::Value(0), rt::Value(10), rt::Value(10)});
         }},
        {"child of it",
         [](const rt::Value& t) {
             rt::callMethod(rt::resolveClass("px.system.PxQuadTree"), "recycle",
                            std::vector<rt::Value>{rt::Value(0), rt::Value(0), rt::Value(50), rt::Value(50), t});
         }},
    };
    PxQuadTree::divisions = 2;
    for (const Case& c : cases) {
        rt::Value tree =
            rt::callMethod(rt::resolveClass("px.system.PxQuadTree"), "recycle",
                           std::vector<rt::Value>{rt::Value(0), rt::Value(0), rt::Value(100), rt::Value(100)});
        rt::callMethod(tree, "destroy", {});
        EXPECT_EQ(testsupport::errorOf([&] { c.use(tree); }), rt::kNullObjectReference) << c.name;
    }
    // A second destroy (after a script revived the flag) does not stack the node twice: the
    // stack stays a list, and a pass still reports the pair.
    rt::Value tree = rt::callMethod(rt::resolveClass("px.system.PxQuadTree"), "recycle",
                                    std::vector<rt::Value>{rt::Value(0), rt::Value(0), rt::Value(100), rt::Value(100)});
    rt::callMethod(tree, "destroy", {});
    rt::setField(tree, "exists", rt::Value(true));
    rt::callMethod(tree, "destroy", {});
    auto first = PxQuadTree::recycle(0, 0, 10, 10), second = PxQuadTree::recycle(0, 0, 10, 10);
    EXPECT_NE(first.get(), second.get());
    first->destroy();
    second->destroy();
    EXPECT_TRUE(pass(a, b));
    PxQuadTree::clearCache();
}

TEST_F(QuadTreeTest, AScriptRunsAPassStepByStepByName) {
    // Outside a pass the steps have no object to work on and do nothing.
    rt::Ref<PxQuadTree> root = PxQuadTree::recycle(0, 0, 100, 100);
    const rt::Value tree{rt::Ref<rt::Object>(root)};
    EXPECT_NO_THROW(rt::callMethod(tree, "addObject", {}));
    EXPECT_NO_THROW(rt::callMethod(tree, "addToList", {}));
    EXPECT_FALSE(rt::callMethod(tree, "overlapNode", {}).asBool());

    // A pass: load, then execute, by name; the pair is reported.
    auto both = group({object("a", 10, 10, 10, 10), object("b", 15, 15, 10, 10)});
    rt::callMethod(tree, "load", std::vector<rt::Value>{rt::Value(rt::Ref<rt::Object>(both))});
    EXPECT_TRUE(rt::callMethod(tree, "execute", {}).asBool());
    rt::callMethod(tree, "destroy", {});
    EXPECT_FALSE(rt::callMethod(tree, "overlapNode", {}).asBool()) << "the pass is over";
}

}  // namespace
