#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "px/group/PxGroup.h"
#include "runtime/Bind.h"
#include "runtime/Path.h"

using px::PxBasic;
using px::PxGroup;
using rt::Ref;

namespace {

std::vector<std::string>* gLog = nullptr;

// A member that records what happens to it.
class Probe : public PxBasic {
public:
    explicit Probe(std::string n = "", double v = 0) : name(std::move(n)), value(v) {}
    std::string name;
    double value;
    int updates = 0;
    int destroys = 0;
    std::function<void()> onUpdate;
    void update(double) override {
        ++updates;
        if (onUpdate) onUpdate();
    }
    void draw() override {
        if (gLog) gLog->push_back("draw " + name);
    }
    void destroy() override {
        ++destroys;
        if (gLog) gLog->push_back("destroy " + name);
        PxBasic::destroy();
    }
};

Ref<Probe> probe(const std::string& name, double v = 0) {
    return rt::make<Probe>(name, v);
}

std::string names(PxGroup& g) {
    std::string s;
    for (int32_t i = 0; i < g.slotCount(); ++i) {
        auto* p = dynamic_cast<Probe*>(g.memberAt(i));
        s += p ? p->name : "_";
    }
    return s;
}

struct LogScope {
    std::vector<std::string> log;
    LogScope() { gLog = &log; }
    ~LogScope() { gLog = nullptr; }
};

// Adds a listener taking the member to a group's signal.
void listen(px::PxSignal1* signal, std::function<void(PxBasic*)> fn) {
    signal->add(rt::makeFunction([fn](rt::Args a) {
        fn(a.empty() ? nullptr : a[0].as<PxBasic>());
        return rt::Value();
    }));
}

}  // namespace

TEST(PxGroup, AddKeepsOneSlotPerMemberAndRefillsEmptySlots) {
    auto g = rt::make<PxGroup>(-5);
    EXPECT_EQ(g->maxSize, 5);
    EXPECT_EQ(g->pxType, px::PxType::GROUP);
    auto a = probe("a"), b = probe("b"), c = probe("c"), d = probe("d");
    int added = 0;
    listen(g->get_memberAdded(), [&](PxBasic*) { ++added; });
    g->add(a.get());
    g->add(b.get());
    g->add(c.get());
    EXPECT_EQ(g->add(a.get()), a.get());  // already a member: nothing changes, nothing fires
    EXPECT_EQ(added, 3);
    EXPECT_EQ(g->remove(b.get()), b.get());
    EXPECT_EQ(g->length, 3);
    EXPECT_EQ(names(*g), "a_c");
    g->add(d.get());
    EXPECT_EQ(names(*g), "adc");
    EXPECT_EQ(g->add(nullptr), nullptr);
}

TEST(PxGroup, FullGroupGivesTheMemberBackUntilASlotFrees) {
    auto g = rt::make<PxGroup>(2);
    auto a = probe("a"), b = probe("b"), c = probe("c");
    g->add(a.get());
    g->add(b.get());
    int added = 0;
    listen(g->get_memberAdded(), [&](PxBasic*) { ++added; });
    EXPECT_EQ(g->add(c.get()), c.get());
    EXPECT_EQ(g->length, 2);
    EXPECT_EQ(names(*g), "ab");
    EXPECT_EQ(added, 0);
    g->remove(a.get());
    g->add(c.get());
    EXPECT_EQ(names(*g), "cb");
    EXPECT_EQ(added, 1);
}

TEST(PxGroup, RemoveWithSpliceAndRemoveOfNull) {
    auto g = rt::make<PxGroup>();
    auto a = probe("a"), b = probe("b"), c = probe("c");
    for (auto& p : {a, b, c}) g->add(p.get());
    g->remove(b.get(), true);
    EXPECT_EQ(g->length, 2);
    EXPECT_EQ(names(*g), "ac");
    EXPECT_EQ(g->remove(b.get()), nullptr);  // not a member

    g->remove(a.get());  // leaves slot 0 empty
    std::vector<PxBasic*> removed;
    listen(g->get_memberRemoved(), [&](PxBasic* m) { removed.push_back(m); });
    EXPECT_EQ(g->remove(nullptr, true), nullptr);  // the first empty slot matches
    EXPECT_EQ(names(*g), "c");
    EXPECT_EQ(g->length, 1);
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0], nullptr);
}

TEST(PxGroup, InsertPositions) {
    struct Case {
        int32_t position;
        std::string want;
    } cases[] = {{0, "xab"}, {1, "axb"}, {2, "abx"}, {10, "abx"}, {-1, "xab"}};
    for (auto& tc : cases) {
        auto g = rt::make<PxGroup>();
        auto a = probe("a"), b = probe("b"), x = probe("x");
        g->add(a.get());
        g->add(b.get());
        EXPECT_EQ(g->insert(tc.position, x.get()), x.get());
        EXPECT_EQ(names(*g), tc.want) << "position " << tc.position;
        EXPECT_EQ(g->length, 3);
    }
    // An empty slot below length takes the member in place.
    auto g = rt::make<PxGroup>();
    auto a = probe("a"), b = probe("b"), x = probe("x");
    g->add(a.get());
    g->add(b.get());
    g->remove(a.get());
    g->insert(0, x.get());
    EXPECT_EQ(names(*g), "xb");
    EXPECT_EQ(g->length, 2);
}

TEST(PxGroup, RecycleWithoutLimitReusesKilledMembers) {
    auto g = rt::make<PxGroup>();
    auto a = probe("a"), b = probe("b");
    g->add(a.get());
    g->add(b.get());
    b->kill();
    int made = 0;
    PxGroup::Factory factory = [&] {
        ++made;
        return Ref<PxBasic>(probe("new"));
    };
    EXPECT_EQ(g->recycle(nullptr, factory), b.get());
    EXPECT_TRUE(b->exists && b->alive);
    EXPECT_EQ(made, 0);

    b->kill();
    EXPECT_EQ(g->recycle(nullptr, factory, false, /*revive=*/false), b.get());
    EXPECT_FALSE(b->exists);

    // With force and no class nothing matches: a new member every time, or null without factory.
    PxBasic* fresh = g->recycle(nullptr, factory, true);
    EXPECT_NE(fresh, b.get());
    EXPECT_EQ(made, 1);
    EXPECT_EQ(g->recycle(nullptr, {}, true), nullptr);
    // A factory that gives null adds nothing.
    EXPECT_EQ(g->recycle(
                  nullptr, [] { return Ref<PxBasic>(); }, true),
              nullptr);
    EXPECT_EQ(g->length, 3);
}

TEST(PxGroup, RecycleByClassCreatesThroughTheRegistry) {
    auto g = rt::make<PxGroup>();
    const rt::ClassInfo& groupClass = PxGroup::staticClassInfo();
    PxBasic* m = g->recycle(&groupClass);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->classInfo(), &groupClass);
    m->kill();
    EXPECT_EQ(g->recycle(&groupClass, {}, /*force=*/true), m);
    // A plain object is not an instance of the group class.
    auto plain = rt::make<PxBasic>();
    g->add(plain.get());
    plain->kill();
    EXPECT_NE(g->recycle(&groupClass), plain.get());
}

TEST(PxGroup, RecycleWithLimitCyclesThroughSlots) {
    auto g = rt::make<PxGroup>(3);
    int made = 0;
    PxGroup::Factory factory = [&] { return Ref<PxBasic>(probe(std::to_string(made++))); };
    g->recycle(nullptr, factory);
    g->recycle(nullptr, factory);
    g->memberAt(1)->kill();  // not revived while the group has room: a new member is made
    g->recycle(nullptr, factory);
    EXPECT_EQ(made, 3);
    EXPECT_FALSE(g->memberAt(1)->exists);
    std::string order;
    for (int i = 0; i < 5; ++i) order += static_cast<Probe*>(g->recycle(nullptr, factory))->name;
    EXPECT_EQ(order, "01201");
    EXPECT_TRUE(g->memberAt(1)->exists);  // handed out revived
    EXPECT_EQ(made, 3);

    // An empty slot at the marker is passed over rather than revived.
    g->remove(g->memberAt(2));
    EXPECT_EQ(g->_marker, 2);
    auto* next = static_cast<Probe*>(g->recycle(nullptr, factory));
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->name, "0");
}

TEST(PxGroup, ShrinkingDestroysTheTailInOrder) {
    LogScope scope;
    auto g = rt::make<PxGroup>();
    std::vector<Ref<Probe>> ps;
    for (auto n : {"a", "b", "c", "d", "e"}) {
        ps.push_back(probe(n));
        g->add(ps.back().get());
    }
    g->_marker = 4;
    EXPECT_EQ(g->set_maxSize(3), 3);
    EXPECT_EQ(g->length, 3);
    EXPECT_EQ(g->_marker, 0);
    EXPECT_EQ(names(*g), "abc");
    EXPECT_EQ(scope.log, (std::vector<std::string>{"destroy d", "destroy e"}));
}

TEST(PxGroup, SearchesAndCounts) {
    auto g = rt::make<PxGroup>();
    EXPECT_EQ(g->countLiving(), -1);  // scripts test an empty group by -1
    EXPECT_EQ(g->countDead(), -1);
    EXPECT_TRUE(g->every([](PxBasic*) { return false; }));
    EXPECT_FALSE(g->any([](PxBasic*) { return true; }));
    EXPECT_EQ(g->getRandom(), nullptr);
    EXPECT_EQ(g->getFirstNull(), -1);

    auto a = probe("a", 1), b = probe("b", 2), c = probe("c", 2);
    for (auto& p : {a, b, c}) g->add(p.get());
    EXPECT_EQ(g->countDead(), 0);
    b->kill();
    EXPECT_EQ(g->countLiving(), 2);
    EXPECT_EQ(g->countDead(), 1);
    EXPECT_EQ(g->getFirstDead(), b.get());
    auto isTwo = [](PxBasic* m) { return static_cast<Probe*>(m)->value == 2; };
    EXPECT_EQ(g->getFirst(isTwo), b.get());
    EXPECT_EQ(g->getLast(isTwo), c.get());
    EXPECT_EQ(g->getLastIndex(isTwo), 2);
    EXPECT_EQ(g->getFirstAvailable(), b.get());
    for (int i = 0; i < 20; ++i) EXPECT_NE(g->getRandom(), nullptr);
}

TEST(PxGroup, SortIsStableAndKeepsEmptySlots) {
    auto g = rt::make<PxGroup>();
    std::vector<Ref<Probe>> ps;
    for (auto [n, v] : std::vector<std::pair<const char*, double>>{{"a", 3}, {"b", 1}, {"c", 2}, {"d", 1}, {"e", 3}}) {
        ps.push_back(probe(n, v));
        g->add(ps.back().get());
    }
    g->remove(ps[2].get());
    auto byValue = [](int32_t order, PxBasic* x, PxBasic* y) -> int32_t {
        double a = x ? static_cast<Probe*>(x)->value : -1, b = y ? static_cast<Probe*>(y)->value : -1;
        return a < b ? order : a > b ? -order : 0;
    };
    g->sort(byValue, PxGroup::ASCENDING);
    EXPECT_EQ(names(*g), "_bdae");
    g->sort(byValue, PxGroup::DESCENDING);
    EXPECT_EQ(names(*g), "aebd_");
    // An inconsistent comparison may scramble the order but never loses a member.
    int flip = 0;
    g->sort([&](int32_t, PxBasic*, PxBasic*) { return (flip++ % 3) - 1; });
    std::string s = names(*g);
    std::sort(s.begin(), s.end());
    EXPECT_EQ(s, "_abde");
}

TEST(PxGroup, ForEachRecursesIntoNestedGroupsFirst) {
    auto outer = rt::make<PxGroup>();
    auto inner = rt::make<PxGroup>();
    auto a = probe("a"), b = probe("b"), c = probe("c");
    inner->add(a.get());
    inner->add(b.get());
    outer->add(inner.get());
    outer->add(c.get());
    std::vector<PxBasic*> seen;
    outer->forEach([&](PxBasic* m) { seen.push_back(m); }, true);
    EXPECT_EQ(seen, (std::vector<PxBasic*>{a.get(), b.get(), inner.get(), c.get()}));
    seen.clear();
    b->kill();
    outer->forEachAlive([&](PxBasic* m) { seen.push_back(m); }, true);
    EXPECT_EQ(seen, (std::vector<PxBasic*>{a.get(), inner.get(), c.get()}));
    seen.clear();
    outer->forEachOfType(
        &PxGroup::staticClassInfo(), [&](PxBasic* m) { seen.push_back(m); }, true);
    EXPECT_EQ(seen, (std::vector<PxBasic*>{inner.get()}));
}

TEST(PxGroup, UpdateVisitsAppendedMembersAndSurvivesRemoval) {
    auto g = rt::make<PxGroup>();
    auto a = probe("a"), late = probe("late"), c = probe("c");
    g->add(a.get());
    g->add(c.get());
    a->onUpdate = [&] {
        g->add(late.get());
        g->remove(c.get());
    };
    g->update(0.1);
    EXPECT_EQ(late->updates, 1);  // appended during the pass, updated in it
    EXPECT_EQ(c->updates, 0);     // emptied before its turn
    // A member that drops the group's last other reference and itself while it updates.
    auto lone = probe("lone");
    g->add(lone.get());
    Probe* raw = lone.get();
    raw->onUpdate = [g, raw] { g->remove(raw); };
    lone = nullptr;
    g->update(0.1);
    SUCCEED();

    // Inactive or non-existing members are skipped.
    auto d = probe("d");
    g->add(d.get());
    d->active = false;
    g->update(0.1);
    EXPECT_EQ(d->updates, 0);
}

TEST(PxGroup, IteratorStopsAtItsLengthAndSkipsEmptySlots) {
    auto g = rt::make<PxGroup>();
    auto a = probe("a"), b = probe("b"), c = probe("c");
    g->add(a.get());
    g->add(b.get());
    auto it = g->iterator();
    g->remove(a.get());
    g->add(probe("x").get());  // fills slot 0: seen
    g->add(c.get());           // appended past the iterator's length: not seen
    std::string seen;
    while (it->hasNext()) seen += static_cast<Probe*>(it->next())->name;
    EXPECT_EQ(seen, "xb");  // it sees slot changes, but not entries past its length
    EXPECT_EQ(it->next(), nullptr);

    auto filtered = g->iterator([](PxBasic* m) { return static_cast<Probe*>(m)->name != "b"; });
    seen.clear();
    while (filtered->hasNext()) seen += static_cast<Probe*>(filtered->next())->name;
    EXPECT_EQ(seen, "xc");
}

TEST(PxGroup, DrawUsesTheGroupCamerasForMembersAndRestoresTheDefault) {
    auto saved = px::defaultCameras();
    auto defaults = rt::make<px::PxCameraList>();
    px::defaultCameras() = defaults;
    auto own = rt::make<px::PxCameraList>();
    auto g = rt::make<PxGroup>();
    g->set_cameras(own);
    auto m = probe("m");
    g->add(m.get());
    Ref<px::PxCameraList> seen;
    m->onUpdate = nullptr;
    struct Peek : PxBasic {
        Ref<px::PxCameraList>* out;
        void draw() override { *out = get_cameras(); }
    };
    auto peek = rt::make<Peek>();
    peek->out = &seen;
    g->add(peek.get());
    g->draw();
    EXPECT_EQ(seen, own);
    EXPECT_EQ(px::defaultCameras(), defaults);
    px::defaultCameras() = saved;
}

TEST(PxGroup, DestroyReleasesMembersAndStaysSafe) {
    LogScope scope;
    auto g = rt::make<PxGroup>();
    auto a = probe("a"), b = probe("b");
    g->add(a.get());
    g->add(b.get());
    g->remove(a.get());
    g->destroy();
    EXPECT_EQ(scope.log, (std::vector<std::string>{"destroy b"}));
    EXPECT_EQ(g->members, nullptr);
    EXPECT_EQ(b->refCount(), 1);  // the group let go of it
    // Everything on a destroyed group answers without touching freed memory.
    EXPECT_EQ(g->remove(b.get()), nullptr);
    EXPECT_EQ(g->add(a.get()), nullptr);
    g->update(0.1);
    g->draw();
    g->destroy();
    EXPECT_EQ(g->set_maxSize(4), 4);
    EXPECT_EQ(g->countLiving(), -1);
    EXPECT_EQ(g->getFirstAlive(), nullptr);
}

TEST(PxGroup, ByNameAccess) {
    auto* cls = rt::ClassInfo::find("px.group.PxTypedGroup");
    ASSERT_NE(cls, nullptr);
    rt::Value args[] = {rt::Value(-3)};
    auto obj = cls->construct(args);
    rt::Value g(obj);
    EXPECT_EQ(rt::getField(g, "maxSize").asInt(), 3);
    auto member = rt::make<PxBasic>();
    rt::Value margs[] = {rt::Value(member)};
    rt::callMethod(g, "add", margs);
    EXPECT_EQ(rt::getField(g, "length").asInt(), 1);
    rt::Value members = rt::getField(g, "members");
    ASSERT_TRUE(members.isArray());
    EXPECT_EQ(members.array()->items[0].object(), member.get());
    // A script writing a foreign value into a slot makes it read as empty.
    members.array()->items[0] = rt::Value("not a member");
    EXPECT_EQ(static_cast<PxGroup*>(obj.get())->memberAt(0), nullptr);
    static_cast<PxGroup*>(obj.get())->update(0.1);
    EXPECT_EQ(rt::callMethod(g, "countLiving", {}).asInt(), -1);  // only an empty slot left

    // The member signals are read by name (made on that first read) and take listeners.
    int added = 0;
    rt::Value signal = rt::getField(g, "memberAdded");
    ASSERT_NE(signal.object(), nullptr);
    EXPECT_EQ(rt::getField(g, "memberAdded"), signal);
    rt::Value listener[] = {rt::Value(rt::makeFunction([&](rt::Args) {
        ++added;
        return rt::Value();
    }))};
    rt::callMethod(signal, "add", listener);
    rt::callMethod(g, "add", margs);
    EXPECT_EQ(added, 1);
}
