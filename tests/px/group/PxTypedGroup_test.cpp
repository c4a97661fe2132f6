#include <gtest/gtest.h>

#include "px/group/PxGroup.h"

namespace {
class Shot : public px::PxBasic {
public:
    int fired = 0;
};
class BigShot : public Shot {};
}  // namespace

TEST(PxTypedGroup, RecycleOfAClassReusesOnlyThatClass) {
    auto g = rt::make<px::PxTypedGroup<Shot>>();
    Shot* first = g->recycle();
    ASSERT_NE(first, nullptr);
    first->kill();
    BigShot* big = g->recycle<BigShot>();  // a Shot is not a BigShot: a new one
    ASSERT_NE(big, nullptr);
    EXPECT_NE(static_cast<Shot*>(big), first);
    big->kill();
    EXPECT_EQ(g->recycle<Shot>(nullptr, /*force=*/true), first);  // exactly Shot: not the BigShot
    EXPECT_EQ(g->member(0), first);
    int n = 0;
    g->forEachTyped([&](Shot*) { ++n; });
    EXPECT_EQ(n, 2);
}
