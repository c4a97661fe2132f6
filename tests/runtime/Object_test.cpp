// The object base: weak references kept beside the objects, and the per-object bits that share a
// byte with the value kind.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "runtime/Object.h"

namespace {

class Flagged : public rt::Object {
public:
    bool first() const { return spareBit(kSpareBit0); }
    bool second() const { return spareBit(kSpareBit1); }
    void setFirst(bool on) { setSpareBit(kSpareBit0, on); }
    void setSecond(bool on) { setSpareBit(kSpareBit1, on); }
    void setKind(rt::Type t) { setValueKind(t); }
};

TEST(ObjectWeak, WeakReferencesSeeTheObjectUntilItDiesAndOutliveIt) {
    auto a = rt::make<Flagged>();
    rt::WeakRef<Flagged> w1(a);
    rt::WeakRef<Flagged> w2 = w1;
    rt::WeakRef<Flagged> w3(a.get());  // a second lookup finds the same block
    EXPECT_EQ(w1.get(), a.get());
    EXPECT_EQ(w3.get(), a.get());
    EXPECT_EQ(a->weakBlock(), a->weakBlock());
    a = nullptr;
    EXPECT_EQ(w1.get(), nullptr);
    EXPECT_EQ(w2.get(), nullptr);
    EXPECT_EQ(w3.get(), nullptr);
    EXPECT_FALSE(w2.lock());
}

TEST(ObjectWeak, BlocksOfDeadObjectsAreNotHandedToNewOnes) {
    // Objects made and freed in turn often reuse one address; each must get a fresh block.
    std::vector<rt::WeakRef<Flagged>> dead;
    for (int i = 0; i < 64; ++i) {
        auto o = rt::make<Flagged>();
        dead.emplace_back(o);
        rt::WeakRef<Flagged> live(o);
        EXPECT_EQ(live.get(), o.get());
    }
    for (auto& w : dead) EXPECT_EQ(w.get(), nullptr);
    auto fresh = rt::make<Flagged>();
    rt::WeakRef<Flagged> w(fresh);
    EXPECT_EQ(w.get(), fresh.get());
}

TEST(ObjectWeak, AnObjectWhoseWeakReferencesAreGoneStillDiesCleanly) {
    auto a = rt::make<Flagged>();
    { rt::WeakRef<Flagged> w(a); }
    a = nullptr;  // the block without references is freed with the object (checked by the sanitizers)
    SUCCEED();
}

TEST(ObjectBits, SpareBitsAreIndependentAndLeaveTheKindAlone) {
    Flagged f;
    EXPECT_FALSE(f.first());
    EXPECT_FALSE(f.second());
    f.setFirst(true);
    EXPECT_TRUE(f.first());
    EXPECT_FALSE(f.second());
    f.setSecond(true);
    f.setFirst(false);
    EXPECT_FALSE(f.first());
    EXPECT_TRUE(f.second());
    EXPECT_EQ(f.valueKind(), rt::Type::Instance);

    f.setKind(rt::Type::Function);  // the highest kind: all four low bits in use
    EXPECT_EQ(f.valueKind(), rt::Type::Function);
    EXPECT_TRUE(f.second());
    EXPECT_FALSE(f.first());
}

TEST(ObjectBits, ACopyStartsWithoutBitsOrWeakBlock) {
    auto a = rt::make<Flagged>();
    a->setFirst(true);
    a->setSecond(true);
    rt::WeakRef<Flagged> w(a);
    auto copy = std::make_unique<Flagged>(*a);
    EXPECT_FALSE(copy->first());
    EXPECT_FALSE(copy->second());
    EXPECT_EQ(copy->valueKind(), rt::Type::Instance);
    copy.reset();  // must not touch the original's block
    EXPECT_EQ(w.get(), a.get());
}

}  // namespace
