// Embedded helpers: a helper stored inside its owner shares the owner's count, and the owner's own
// field to it does not keep the owner alive.
#include <gtest/gtest.h>

#include "runtime/Bind.h"
#include "runtime/MemberRef.h"
#include "runtime/Path.h"
#include "runtime/Value.h"

namespace {

int liveOwners = 0;

class Knob : public rt::Object {
    RT_CLASS(Knob)
public:
    double turn = 0;
};

class Panel : public rt::Object {
    RT_CLASS(Panel)
public:
    Panel() {
        ++liveOwners;
        _inKnob.embedIn(*this);
        knob.bindEmbedded(&_inKnob);
    }
    ~Panel() override {
        --liveOwners;
        // Taking and dropping a reference while dying must not free the panel a second time.
        rt::Ref<Knob> passing(&_inKnob);
    }
    rt::MemberRef<Knob> knob;
    Knob* own() { return &_inKnob; }

private:
    Knob _inKnob;
};

RT_REGISTER_CLASS(Knob, "sample.embed.Knob", rt::Object) {
    b.constructor<>();
    b.field("turn", &Knob::turn);
}
RT_REGISTER_CLASS(Panel, "sample.embed.Panel", rt::Object) {
    b.constructor<>();
    b.field("knob", &Panel::knob);
}

TEST(MemberRef, EmbeddedHelperSharesItsOwnersLife) {
    liveOwners = 0;
    rt::Ref<Knob> kept;
    rt::WeakRef<Knob> watched;
    {
        auto panel = rt::make<Panel>();
        EXPECT_EQ(panel->refCount(), 1);  // its own field does not count
        EXPECT_TRUE(panel->own()->isEmbedded());
        kept = panel->knob;
        watched = panel->knob.get();
        EXPECT_EQ(panel->refCount(), 2);
        EXPECT_EQ(kept->refCount(), 2);  // a helper reports its owner's count
    }
    // The helper held from outside keeps the whole owner alive.
    EXPECT_EQ(liveOwners, 1);
    kept->turn = 3;
    EXPECT_EQ(watched.get(), kept.get());
    kept = nullptr;
    EXPECT_EQ(liveOwners, 0);
    EXPECT_EQ(watched.get(), nullptr);
}

TEST(MemberRef, ReplacementsAreCountedAndTheOwnHelperStaysUncounted) {
    liveOwners = 0;
    auto panel = rt::make<Panel>();
    auto other = rt::make<Panel>();
    Knob* own = panel->own();

    rt::Value self(static_cast<rt::Object*>(panel.get()));
    // Writing the field's own helper back (a script's `p.knob = p.knob`) changes nothing.
    rt::setField(self, "knob", rt::getField(self, "knob"));
    EXPECT_EQ(panel->knob.get(), own);
    EXPECT_EQ(panel->refCount(), 2);  // `panel` and `self`

    // Another panel's helper is counted: it holds that panel.
    panel->knob = other->knob;
    EXPECT_EQ(other->refCount(), 2);
    auto loose = rt::make<Knob>();
    rt::setField(self, "knob", rt::Value(loose));
    EXPECT_EQ(other->refCount(), 1);
    EXPECT_EQ(loose->refCount(), 2);
    EXPECT_EQ(rt::getField(self, "knob").object(), loose.get());

    panel->knob.bindEmbedded(own);
    EXPECT_EQ(loose->refCount(), 1);
    self = rt::Value();
    panel = nullptr;
    other = nullptr;
    EXPECT_EQ(liveOwners, 0);
}

}  // namespace
