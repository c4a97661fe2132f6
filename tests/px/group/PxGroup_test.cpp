/*
 * Checks the slot list of a group: how adding, inserting, removing and recycling fill, empty and
 * shift slots, and how walks treat the empty ones. Two sizes run through the tests: slotCount, the
 * true size of the list, and length, the group's own count, which stays put when a plain remove
 * empties a slot or a script writes the list directly. Probes record updates, draws and destroys,
 * in counters or in the log that a LogScope opens. Later tests compare the group with a searched
 * model and cover groups that hold each other, refused when added and survived when written by
 * hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "px/group/PxGroup.h"
#include "px/group/PxSpriteGroup.h"
#include "runtime/Bind.h"
#include "runtime/Exception.h"
#include "runtime/Path.h"
#include "tests/support/ErrorOf.h"
#include "xscript/Interp.h"
#include "xscript/Parser.h"

using px::PxBasic;
using px::PxGroup;
using rt::Ref;

namespace {

// Null means nothing is logged. LogScope points this at its own vector and clears it again, so a
// probe destroyed after the scope ends writes nowhere.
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
        // Counted before the callback runs, because the callback may take this very probe out of
        // its group.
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

// Gives one name per slot, up to slotCount and not length, so entries beyond the group's own count
// show too. An empty slot, a foreign value and a member that is no Probe all read as "_".
std::string names(PxGroup& g) {
    std::string s;
    for (int32_t i = 0; i < g.slotCount(); ++i) {
        auto* p = dynamic_cast<Probe*>(g.memberAt(i));
        s += p ? p->name : "_";
    }
    return s;
}

// Scopes do not nest: the destructor sets the pointer to null and does not bring back an earlier
// log.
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
    // Plain removal empties the slot and leaves length at 3, so the slots behind it keep their
    // numbers. The next add then fills slot 1 instead of appending.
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
    // The member comes back even though the full group does not hold it, so a caller cannot read
    // success from the return value. The unchanged length and the silent signal show that it was
    // turned away.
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
    // The signal fires for an erased empty slot too, so listeners have to accept null.
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0], nullptr);
}

TEST(PxGroup, InsertPositions) {
    struct Case {
        int32_t position;
        // The position is clamped: 10 lands behind the last slot and -1 at the front. Both slots
        // are taken here, so the new member pushes the later ones back and length grows from 2 to
        // 3.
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
    // Without force, a killed member is taken before the factory is asked, and it comes back with
    // exists and alive set.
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
    // Force with a class still reuses a dead member of exactly that class; it is force without a
    // class that matches nothing.
    EXPECT_EQ(g->recycle(&groupClass, {}, /*force=*/true), m);
    // A plain object is not an instance of the group class.
    auto plain = rt::make<PxBasic>();
    g->add(plain.get());
    plain->kill();
    EXPECT_NE(g->recycle(&groupClass), plain.get());
}

TEST(PxGroup, RecycleWithLimitCyclesThroughSlots) {
    // Below the limit each recycle makes a new member, even with a dead one in slot 1. Once three
    // slots are filled no more are made and a marker goes round them: 0, 1, 2, 0, 1. After those
    // five calls it stands at 2, which the last part relies on.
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
    // The search wraps past the last slot to slot 0, which holds the probe named 0.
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
    // Puts the marker in the part about to be cut off. Left at 4 it would point outside the three
    // remaining slots, so shrinking has to bring it back to 0.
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
    // With nothing to test, every holds and any fails, whatever the callback returns.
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
    // The pick is random, so it is tried many times; all three slots are taken, so null would be a
    // wrong answer.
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
    // Empty slots reach the comparison as null, so it has to cope with them; here they count as
    // -1, below the probes' 1 to 3. When x is smaller the answer is order itself, so the sign of
    // order alone turns the sorting round.
    auto byValue = [](int32_t order, PxBasic* x, PxBasic* y) -> int32_t {
        double a = x ? static_cast<Probe*>(x)->value : -1, b = y ? static_cast<Probe*>(y)->value : -1;
        return a < b ? order : a > b ? -order : 0;
    };
    g->sort(byValue, PxGroup::ASCENDING);
    // The slots were a3, b1, empty, d1, e3. The empty one comes first, then b and d, then a and e,
    // with equal values staying in their earlier order.
    EXPECT_EQ(names(*g), "_bdae");
    g->sort(byValue, PxGroup::DESCENDING);
    EXPECT_EQ(names(*g), "aebd_");
    // An inconsistent comparison may scramble the order but never loses a member.
    int flip = 0;
    // The answers run -1, 0, 1 in turn, whatever is compared.
    g->sort([&](int32_t, PxBasic*, PxBasic*) { return (flip++ % 3) - 1; });
    std::string s = names(*g);
    // The resulting order is not fixed, so the names are sorted before the check; "_" comes before
    // the lower-case letters.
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
    // The nested group is reported after its own members, and both come before c, which follows it
    // in the outer list.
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
        // The order of these two calls matters. While c still holds slot 1, late is appended as
        // slot 2, beyond the length the pass began with; removing c first would let late fill slot
        // 1 and test something else.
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
    // Once lone is cleared below, the group has the last reference to the probe, and this callback
    // removes it. The group therefore has to keep the member alive until its update returns, or
    // the running callback would be freed under itself.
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
    // The Ref made here ends with the statement, so the group's own reference is what keeps x
    // alive for the reads below.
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
    // The default camera list is global, so it is saved here and put back at the end for later
    // tests.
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
    // No list is set on this member, so get_cameras shows which one is in force while the group
    // draws. The group has to put its own list in place before its members draw and the default
    // back afterwards.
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

TEST(PxGroup, MembershipFollowsWhatScriptsWriteIntoTheList) {
    // The group finds members and empty slots without walking its list; a script that changes the
    // list by name (or a listener that does while the group adds) must still see adds, removes and
    // replacements act on the list as it stands. The group holds a, b, c when each script starts.
    struct Case {
        const char* script;
        // Two traces: reversing gives c, b, a; removing c empties slot 0 and d fills it, "dba".
        // Pushing a second a gives a, b, c, a; remove empties the first, add(a) does nothing since
        // the other is still held, and d takes slot 0, "dbca". A text value reads as "_" yet is
        // not an empty slot, so an add goes behind it.
        const char* want;
    } cases[] = {
        {"g.members.push(d); g.add(d);", "abcd"},
        {"g.members[1] = null; g.add(d);", "adc"},
        {"g.members[1] = d; g.add(d); g.add(b);", "adcb"},
        {"g.members = [c]; g.add(c); g.add(a);", "ca"},
        {"g.members.reverse(); g.remove(c); g.add(d);", "dba"},
        {"g.members.push(a); g.remove(a); g.add(a); g.add(d);", "dbca"},
        {"g.members.splice(0, 1); g.add(a); g.add(b);", "bca"},
        {"g.members.insert(0, null); g.add(d);", "dabc"},
        {"g.members.insert(0, d); g.replace(d, a); g.remove(a); g.add(d);", "dabc"},
        {"g.members[1] = 'text'; g.add(d); g.remove(b); g.add(b);", "a_cdb"},
        {"g.memberAdded.add(function(m) { if (m == d) g.members.push(a); }); g.remove(a, true); g.add(d); g.add(a);",
         "bcda"},
        {"g.memberRemoved.add(function(m) { g.members[2] = null; }); g.remove(a); g.add(d); g.add(a);", "dba"},
    };
    for (const Case& c : cases) {
        auto g = rt::make<PxGroup>();
        auto a = probe("a"), b = probe("b"), cc = probe("c"), d = probe("d");
        for (auto& p : {a, b, cc}) g->add(p.get());
        auto interp = rt::make<xscript::Interp>();
        interp->setVar("g", rt::Value(rt::Ref<rt::Object>(g)));
        for (auto& [name, p] : {std::pair{"a", a}, std::pair{"b", b}, std::pair{"c", cc}, std::pair{"d", d}})
            interp->setVar(name, rt::Value(rt::Ref<rt::Object>(p)));
        xscript::Parser parser;
        interp->execute(parser.parseString(c.script));
        EXPECT_EQ(names(*g), c.want) << c.script;
        g->destroy();
    }
}

TEST(PxGroup, AFreedSlotIsTakenFirstAmongManyMembers) {
    // Removing and adding in a large group: the lowest empty slot is filled first, and a member is
    // never held twice.
    auto g = rt::make<PxGroup>();
    std::vector<Ref<Probe>> ps;
    for (int i = 0; i < 2000; ++i) {
        ps.push_back(probe(std::to_string(i)));
        g->add(ps.back().get());
    }
    // Emptied in the order 1500, 7, 900, yet refilled from the lowest: x goes to 7, probe 1500 to
    // 900 and y to 1500. Adding x again changes nothing, so the list stays at 2000 slots.
    for (int i : {1500, 7, 900}) g->remove(ps[size_t(i)].get());
    EXPECT_EQ(g->getFirstNull(), 7);
    auto x = probe("x"), y = probe("y");
    g->add(x.get());
    g->add(ps[1500].get());
    g->add(y.get());
    g->add(x.get());
    EXPECT_EQ(g->memberAt(7), x.get());
    EXPECT_EQ(g->memberAt(900), ps[1500].get());
    EXPECT_EQ(g->memberAt(1500), y.get());
    EXPECT_EQ(g->getFirstNull(), -1);
    EXPECT_EQ(g->slotCount(), 2000);
    EXPECT_EQ(g->indexOf(ps[1500].get()), 900);
    EXPECT_EQ(g->indexOf(ps[900].get()), -1);
    g->destroy();
}

TEST(PxGroup, LongRunsOfChangesAgreeWithASearchOfTheList) {
    // The group keeps counts and remembered slots instead of searching its list; this runs a long
    // seeded mix of its operations (inserts and splices in the middle move every later slot),
    // with now and then a write into the list by other hands (as a script's), against a plain
    // model that searches the list each time. Every result and the whole list must agree.
    std::mt19937 rng(87);
    // Gives 0 to n - 1, so n must be at least 1; the write branch below therefore checks for an
    // empty model first.
    auto pick = [&](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(rng)); };
    std::vector<Ref<Probe>> pool;
    for (int i = 0; i < 24; ++i) pool.push_back(probe(std::to_string(i)));
    auto g = rt::make<PxGroup>();
    std::vector<rt::Value> model;
    // Kept apart from the model's size: a write by other hands changes the list but not the
    // group's length, so the two can differ from then on.
    int32_t length = 0;
    // Returns the first match from the front, or -1. Searching for a null value finds the first
    // empty slot.
    auto find = [&](const rt::Value& v) {
        auto at = std::find(model.begin(), model.end(), v);
        return at == model.end() ? -1 : int32_t(at - model.begin());
    };
    // Of 30 picks, 24 are pool members, four are null and two are the number 1.5, a foreign value
    // that is neither a member nor an empty slot.
    auto anyValue = [&]() {
        const int k = pick(30);
        if (k < 24) return rt::Value(rt::Ref<rt::Object>(pool[size_t(k)]));
        return k < 28 ? rt::Value() : rt::Value(1.5);
    };
    auto member = [&]() { return pool[size_t(pick(24))].get(); };
    for (int step = 0; step < 40000; ++step) {
        // Shares of the steps in percent: 2 writes by hand, 28 adds, 25 inserts, 25 removes, 8
        // replaces, 2 sorts, 10 searches. With an empty model a write falls through to the add.
        const int op = pick(100);
        std::string what;
        if (op < 2 && !model.empty()) {
            // Other hands: a write, a push, an erase or an insert straight into the list.
            const int at = pick(int(model.size()));
            const rt::Value v = anyValue();
            switch (pick(4)) {
                case 0:
                    model[size_t(at)] = v, g->members->items[size_t(at)] = v;
                    break;
                case 1:
                    model.push_back(v), g->members->push(v);
                    break;
                case 2:
                    model.erase(model.begin() + at);
                    g->members->items.erase(g->members->items.begin() + at);
                    break;
                default:
                    model.insert(model.begin() + at, v);
                    g->members->items.insert(g->members->items.begin() + at, v);
            }
            what = "write";
        } else if (op < 30) {
            PxBasic* m = member();
            what = "add " + static_cast<Probe*>(m)->name;
            // A member found anywhere in the list makes the add a no-op. Otherwise the first null
            // slot is used, which can lie beyond length after a write by hand: with length 3 and
            // slot 5 filled, length becomes 6. An append adds just one, whatever the list's size.
            if (find(rt::Value(static_cast<rt::Object*>(m))) < 0) {
                if (int32_t slot = find(rt::Value()); slot >= 0) {
                    model[size_t(slot)] = rt::Value(static_cast<rt::Object*>(m));
                    length = std::max(length, slot + 1);
                } else {
                    model.push_back(rt::Value(static_cast<rt::Object*>(m)));
                    ++length;
                }
            }
            EXPECT_EQ(g->add(m), m);
        } else if (op < 55) {
            PxBasic* m = member();
            // Runs from -1 to size + 1, so the clamps at both ends are reached.
            const int32_t position = pick(int(model.size()) + 3) - 1;
            what = "insert " + std::to_string(position);
            if (find(rt::Value(static_cast<rt::Object*>(m))) < 0) {
                const int32_t p = std::max(position, 0);
                // A null slot is filled in place only below length. At or beyond length it is
                // pushed back by the insert like any other slot, and length grows by one.
                if (p < length && p < int32_t(model.size()) && model[size_t(p)].isNull()) {
                    model[size_t(p)] = rt::Value(static_cast<rt::Object*>(m));
                } else {
                    model.insert(model.begin() + std::min<size_t>(size_t(p), model.size()),
                                 rt::Value(static_cast<rt::Object*>(m)));
                    ++length;
                }
            }
            EXPECT_EQ(g->insert(position, m), m);
        } else if (op < 80) {
            PxBasic* m = pick(10) == 0 ? nullptr : member();
            const bool splice = pick(2) == 0;
            what = splice ? "splice" : "remove";
            // For null this finds the first empty slot, so splicing null erases it. A splice
            // lowers length by one even when the erased slot lay beyond it; a plain removal leaves
            // length alone.
            const int32_t slot = find(rt::Value(static_cast<rt::Object*>(m)));
            if (slot >= 0 && splice) {
                model.erase(model.begin() + slot);
                --length;
            } else if (slot >= 0) {
                model[size_t(slot)] = rt::Value();
            }
            EXPECT_EQ(g->remove(m, splice), slot >= 0 ? m : nullptr) << what;
        } else if (op < 88) {
            PxBasic* from = pick(8) == 0 ? nullptr : member();
            PxBasic* to = pick(8) == 0 ? nullptr : member();
            what = "replace";
            const int32_t slot = find(rt::Value(static_cast<rt::Object*>(from)));
            // Duplicates are not ruled out here: replacing by a member held elsewhere puts it in
            // two slots, and later searches have to find the first of them.
            if (slot >= 0) model[size_t(slot)] = rt::Value(static_cast<rt::Object*>(to));
            EXPECT_EQ(g->replace(from, to), slot >= 0 ? to : nullptr);
        } else if (op < 90) {
            what = "sort";
            // Probes sort by the number in their name; null and foreign values share -1, ahead of
            // 0. The group's comparison below has to use the same key, and both sorts have to be
            // stable, or null and 1.5, equal under this key, could end in different orders.
            auto key = [](const rt::Value& v) {
                auto* p = dynamic_cast<Probe*>(v.object());
                return p ? std::stoi(p->name) : -1;
            };
            std::stable_sort(model.begin(), model.end(),
                             [&](const rt::Value& a, const rt::Value& b) { return key(a) < key(b); });
            g->sort([](int32_t, PxBasic* a, PxBasic* b) {
                auto k = [](PxBasic* m) { return m ? std::stoi(static_cast<Probe*>(m)->name) : -1; };
                return k(a) - k(b);
            });
        } else {
            what = "search";
            for (int k = 0; k < 4; ++k) {
                PxBasic* m = member();
                EXPECT_EQ(g->indexOf(m), find(rt::Value(static_cast<rt::Object*>(m))));
                EXPECT_EQ(g->holds(m), find(rt::Value(static_cast<rt::Object*>(m))) >= 0);
            }
            EXPECT_EQ(g->getFirstNull(), find(rt::Value()));
        }
        // The size is checked first because std::equal below reads as many slots as the model has
        // and would run past a shorter list. The asserts stop at the first step that differs,
        // since later ones could differ merely as a result.
        ASSERT_EQ(g->slotCount(), int32_t(model.size())) << "step " << step << ": " << what;
        ASSERT_TRUE(std::equal(model.begin(), model.end(), g->slots().begin())) << "step " << step << ": " << what;
        ASSERT_EQ(g->length, length) << "step " << step << ": " << what;
        // Keeps the list from growing without end: above 60 slots, empty it by hand now and then.
        if (model.size() > 60 && pick(4) == 0) {
            g->clear();
            model.clear();
            length = 0;
        }
    }
    g->destroy();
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
    // The array read by name is the group's own list and not a copy, so the write into it below
    // reaches the group.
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
    // A second read has to give the same signal; a new one for each read would lose the listeners
    // added to the first.
    EXPECT_EQ(rt::getField(g, "memberAdded"), signal);
    rt::Value listener[] = {rt::Value(rt::makeFunction([&](rt::Args) {
        ++added;
        return rt::Value();
    }))};
    rt::callMethod(signal, "add", listener);
    // The text written above replaced the member in its slot, so this add is a real one again and
    // fires.
    rt::callMethod(g, "add", margs);
    EXPECT_EQ(added, 1);
}

namespace {

rt::Value listOf(std::initializer_list<rt::Object*> objects) {
    auto list = rt::make<rt::Array>();
    for (rt::Object* o : objects) list->push(rt::Value(o));
    return rt::Value(list);
}

// top holds mid, mid holds low, low holds a probe; `elsewhere` holds nothing.
struct Tree {
    Ref<PxGroup> top = rt::make<PxGroup>(), mid = rt::make<PxGroup>(), low = rt::make<PxGroup>(),
                 elsewhere = rt::make<PxGroup>();
    Ref<Probe> leaf = probe("leaf");
    Tree() {
        top->add(mid.get());
        mid->add(low.get());
        low->add(leaf.get());
    }
    // Destroys all four groups so that they let go of each other, whatever the test added. A group
    // already destroyed through its holder is destroyed again here, which the group has to accept.
    ~Tree() {
        for (auto* g : {&top, &mid, &low, &elsewhere}) (*g)->destroy();
    }
    // Each group's slots, as "top:mid|mid:low|...", groups by name.
    std::string shape() const {
        auto name = [&](const rt::Value& v) -> std::string {
            const rt::Object* o = v.object();
            if (o == top.get()) return "top";
            if (o == mid.get()) return "mid";
            if (o == low.get()) return "low";
            if (o == elsewhere.get()) return "elsewhere";
            if (o == leaf.get()) return "leaf";
            return v.isNull() ? "_" : "?";
        };
        // A fresh tree gives "top:mid,1|mid:low,1|low:leaf,1|elsewhere:0", the slots each with a
        // comma and then the length, so a change in either shows as a different text.
        std::string s;
        for (auto [label, g] : {std::pair{"top", top}, {"mid", mid}, {"low", low}, {"elsewhere", elsewhere}}) {
            s += std::string(s.empty() ? "" : "|") + label + ":";
            for (const rt::Value& v : g->slots()) s += name(v) + ",";
            s += std::to_string(g->length);
        }
        return s;
    }
};

}  // namespace

// In a tree where top holds mid and mid holds low, low may take neither itself, mid nor top. Each
// refused call has to throw before it changes anything: same slots and lengths, no signal, same
// list object.
TEST(PxGroup, AGroupRefusesToHoldItselfOrWhatHoldsIt) {
    struct Case {
        const char* what;
        std::function<void(Tree&)> call;
        std::function<void(Tree&)> prepare = {};  // an allowed change first
    } cases[] = {
        {"add itself", [](Tree& t) { t.low->add(t.low.get()); }},
        {"insert itself", [](Tree& t) { t.low->insert(0, t.low.get()); }},
        {"add its holder", [](Tree& t) { t.low->add(t.mid.get()); }},
        {"add what holds its holder", [](Tree& t) { t.low->add(t.top.get()); }},
        {"insert what holds it, past the end", [](Tree& t) { t.low->insert(9, t.top.get()); }},
        {"insert its holder into an empty slot", [](Tree& t) { t.low->insert(0, t.mid.get()); },
         [](Tree& t) { t.low->remove(t.leaf.get()); }},
        {"add its holder into an empty slot", [](Tree& t) { t.low->add(t.top.get()); },
         [](Tree& t) { t.low->remove(t.leaf.get()); }},
        {"replace a member by the group itself", [](Tree& t) { t.mid->replace(t.low.get(), t.mid.get()); }},
        {"replace a member by what holds the group", [](Tree& t) { t.mid->replace(t.low.get(), t.top.get()); }},
        {"recycle what a factory makes: the group itself",
         [](Tree& t) {
             // Force without a class matches no member, so the factory is asked, and what it makes
             // goes through the same check as an added member.
             t.low->recycle(
                 nullptr, [&t] { return Ref<PxBasic>(t.low); }, true);
         }},
        {"recycle what a factory makes: its holder",
         [](Tree& t) {
             t.low->recycle(
                 nullptr, [&t] { return Ref<PxBasic>(t.top); }, true);
         }},
        {"add by name",
         [](Tree& t) {
             rt::Value args[] = {rt::Value(t.top)};
             rt::callMethod(rt::Value(t.low), "add", args);
         }},
        {"members written by name holding the group",
         [](Tree& t) {
             // The leaf alone would be allowed; one entry that closes a cycle refuses the whole
             // new list, so the old one stays.
             rt::setField(rt::Value(t.low), "members", listOf({t.leaf.get(), t.low.get()}));
         }},
        {"members written by name holding its holder",
         [](Tree& t) { rt::setField(rt::Value(t.low), "members", listOf({t.top.get()})); }},
        {"another group's list, which holds the group, written by name",
         [](Tree& t) { rt::setField(rt::Value(t.low), "members", rt::getField(rt::Value(t.mid), "members")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tree t;
        if (c.prepare) c.prepare(t);
        int added = 0;
        for (auto* g : {&t.top, &t.mid, &t.low}) listen((*g)->get_memberAdded(), [&](PxBasic*) { ++added; });
        // Compared by address at the end: a new list object with equal slots would give the same
        // shape, and this is what tells the two apart.
        const rt::Array* lowList = t.low->members.get();
        const std::string before = t.shape();
        EXPECT_EQ(testsupport::errorOf([&] { c.call(t); }), PxGroup::kHoldsItself);
        EXPECT_EQ(t.shape(), before);
        EXPECT_EQ(added, 0);
        EXPECT_EQ(t.low->members.get(), lowList);
    }
}

TEST(PxGroup, SharedGroupsAreNotCycles) {
    // A group may be held by several groups and at several depths of one tree.
    Tree t;
    EXPECT_EQ(t.elsewhere->add(t.low.get()), t.low.get());
    EXPECT_EQ(t.top->add(t.low.get()), t.low.get());
    EXPECT_EQ(t.top->insert(0, t.elsewhere.get()), t.elsewhere.get());
    EXPECT_EQ(t.shape(), "top:elsewhere,mid,low,3|mid:low,1|low:leaf,1|elsewhere:low,1");
    EXPECT_TRUE(t.top->reaches(t.low.get()));
    EXPECT_FALSE(t.low->reaches(t.top.get()));
    // The leaf is reached through elsewhere and low, through mid and low, and through low
    // directly. Walks stop at cycles, yet they must not skip a shared group met again on another
    // path.
    t.top->update(0.1);
    EXPECT_EQ(t.leaf->updates, 3);  // once for each way the tree reaches it
}

TEST(PxGroup, TheSearchForAHolderLooksAtEachSharedGroupOnce) {
    // Each level holds both groups of the next one: 2^levels paths lead to the bottom. A search
    // that followed each path would not end; one that looks at each group once ends at once.
    constexpr int kLevels = 60;
    std::vector<std::array<Ref<PxGroup>, 2>> levels(kLevels);
    for (auto& level : levels) level = {rt::make<PxGroup>(), rt::make<PxGroup>()};
    // Wired from the bottom up, so each group added already carries its whole subtree, and the
    // search for a holder in add meets shared groups from early on.
    for (int i = kLevels - 2; i >= 0; --i)
        for (auto& g : levels[size_t(i)])
            for (auto& next : levels[size_t(i) + 1]) g->add(next.get());
    auto outside = rt::make<PxGroup>();
    // Hangs below a group of the last level, so a search from the top has to pass all 60 levels to
    // find it.
    levels[kLevels - 1][0]->add(outside.get());
    EXPECT_TRUE(levels[0][0]->reaches(outside.get()));
    // The top group already leads down to the group it is added to here, so this call would close
    // a cycle.
    EXPECT_EQ(testsupport::errorOf([&] { levels[kLevels - 1][1]->add(levels[0][1].get()); }), PxGroup::kHoldsItself);
    EXPECT_EQ(levels[kLevels - 1][1]->length, 0);
    for (auto& level : levels)
        for (auto& g : level) g->destroy();
}

// A script can push a group into its own list (or two groups into each other's): no adding call
// sees that. Every walk that recurses ends there and reaches each member as it would without it.
TEST(PxGroup, WalksEndAtACycleWrittenIntoTheList) {
    struct Case {
        const char* what;
        void (*close)(PxGroup& a, PxGroup& b);  // writes the cycle into the lists
        int groupsVisited;                      // by forEachOfType: each slot holding a group
    } cases[] = {
        {"a group in its own list", [](PxGroup& a, PxGroup&) { a.members->push(rt::Value(&a)); }, 2},
        {"twice in its own list",
         [](PxGroup& a, PxGroup&) {
             // The slots become p, b, a, a: three of them hold a group and each is reported,
             // though the members of a are walked just once.
             a.members->push(rt::Value(&a));
             a.members->push(rt::Value(&a));
         },
         3},
        {"two groups in each other's lists", [](PxGroup& a, PxGroup& b) { b.members->push(rt::Value(&a)); }, 2},
        {"through the list of a sprite group",
         [](PxGroup& a, PxGroup& b) {
             auto sprites = rt::make<px::PxSpriteGroup>();
             sprites->get_members()->push(rt::Value(&a));
             // A push into the list leaves length as it was, so it is set by hand; walks that go
             // by length would otherwise end before the new entry.
             sprites->group->length = 1;
             b.members->push(rt::Value(sprites.get()));
         },
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogScope scope;
        auto a = rt::make<PxGroup>(), b = rt::make<PxGroup>();
        auto p = probe("p"), q = probe("q");
        a->add(p.get());
        a->add(b.get());
        b->add(q.get());
        c.close(*a, *b);
        a->length = a->slotCount();  // as a script's write of the field would
        b->length = b->slotCount();

        a->update(0.1);
        // One update each: the cycle leads back to a while a is still being walked, and the walk
        // turns round there.
        EXPECT_EQ(p->updates, 1);
        EXPECT_EQ(q->updates, 1);
        a->draw();
        EXPECT_EQ(scope.log, (std::vector<std::string>{"draw p", "draw q"}));

        int visits = 0;
        a->forEach([&](PxBasic* m) { visits += m == p.get() || m == q.get(); }, true);
        EXPECT_EQ(visits, 2);
        for (auto walk : {&PxGroup::forEachAlive, &PxGroup::forEachExists}) {
            visits = 0;
            (a.get()->*walk)([&](PxBasic* m) { visits += m == q.get(); }, true);
            EXPECT_EQ(visits, 1);
        }
        visits = 0;
        a->forEachOfType(
            &PxGroup::staticClassInfo(), [&](PxBasic*) { ++visits; }, true);
        EXPECT_EQ(visits, c.groupsVisited);
        EXPECT_TRUE(a->reaches(a.get()));

        a->kill();
        EXPECT_FALSE(p->exists || q->exists || a->exists || b->exists);
        visits = 0;
        // The probe q sits inside b, which is dead as well, so this walk has to go down into dead
        // groups to find it.
        a->forEachDead([&](PxBasic* m) { visits += m == q.get(); }, true);
        EXPECT_EQ(visits, 1);
        a->revive();
        EXPECT_TRUE(p->exists && q->exists && a->exists && b->exists);

        scope.log.clear();
        a->destroy();
        EXPECT_EQ(p->destroys, 1);
        EXPECT_EQ(q->destroys, 1);
        // Letting go of both lists also breaks the ring of references written above, which would
        // otherwise keep the groups alive.
        EXPECT_EQ(a->members, nullptr);
        EXPECT_EQ(b->members, nullptr);
    }
}

TEST(PxGroup, ShrinkingAGroupThatHoldsItselfDestroysItOnce) {
    auto g = rt::make<PxGroup>();
    auto p = probe("p"), q = probe("q");
    g->add(p.get());
    // The slots become p, the group itself and q. Cutting to 1 starts at slot 1, whose destroy
    // takes p and q and drops the list. The shrinking has to notice that the list is gone, and q,
    // next in the tail, must not be destroyed a second time.
    g->members->push(rt::Value(g.get()));
    g->members->push(rt::Value(q.get()));
    g->length = 3;
    // Slot 1 goes first: the group itself, whose destroy takes the rest and lets go of its list.
    g->set_maxSize(1);
    EXPECT_EQ(g->members, nullptr);
    EXPECT_EQ(p->destroys, 1);
    EXPECT_EQ(q->destroys, 1);
}

TEST(PxGroup, AVisitorMayStartItsOwnWalkOfTheSameTree) {
    // Inside a walk with recursion, a visitor walks the tree again (every pair of members): the
    // inner walk is a walk of its own and reaches every member, the ones the outer walk is in too.
    auto outer = rt::make<PxGroup>(), inner = rt::make<PxGroup>();
    auto a = probe("a"), b = probe("b");
    inner->add(a.get());
    inner->add(b.get());
    outer->add(inner.get());
    std::vector<std::string> pairs;
    // When the visitor is at a, this walk is still inside the nested group. If both walks shared
    // their marks, the second would take that group for a cycle, skip it and find no pairs.
    outer->forEach(
        [&](PxBasic* m) {
            auto* first = dynamic_cast<Probe*>(m);
            if (!first) return;
            outer->forEach(
                [&](PxBasic* n) {
                    if (auto* second = dynamic_cast<Probe*>(n)) pairs.push_back(first->name + second->name);
                },
                true);
        },
        true);
    EXPECT_EQ(pairs, (std::vector<std::string>{"aa", "ab", "ba", "bb"}));
    outer->destroy();
}
