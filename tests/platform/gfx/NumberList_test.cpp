// NumberList: growth keeps what was written, clear keeps the storage, whole-list operations.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/gfx/NumberList.h"

using gfx::NumberList;

namespace {
std::vector<double> values(const NumberList& l) {
    return std::vector<double>(l.begin(), l.end());
}
}  // namespace

TEST(NumberList, GrowthKeepsContentsAndClearKeepsStorage) {
    NumberList l;
    for (int i = 0; i < 1000; ++i) {
        double* at = l.grow(3);
        at[0] = i, at[1] = -i, at[2] = 0.5 * i;
    }
    ASSERT_EQ(l.size(), 3000u);
    for (int i = 0; i < 1000; i += 97) {
        EXPECT_EQ(l[size_t(3 * i)], i);
        EXPECT_EQ(l[size_t(3 * i + 1)], -i);
        EXPECT_EQ(l[size_t(3 * i + 2)], 0.5 * i);
    }
    const double* storage = l.data();
    size_t capacity = l.capacity();
    l.clear();
    EXPECT_TRUE(l.empty());
    l.grow(capacity);  // refilled to the size it had: no new storage
    EXPECT_EQ(l.data(), storage);
}

TEST(NumberList, WholeListOperations) {
    NumberList a{1, 2, 3};
    NumberList b(a.begin(), a.end());
    EXPECT_EQ(a, b);
    b.push_back(4);
    EXPECT_FALSE(a == b);
    b.resize(6);  // new numbers are 0
    EXPECT_EQ(values(b), (std::vector<double>{1, 2, 3, 4, 0, 0}));
    b.resize(2);
    EXPECT_EQ(values(b), (std::vector<double>{1, 2}));
    b.assign(3, 7.5);
    EXPECT_EQ(values(b), (std::vector<double>{7.5, 7.5, 7.5}));

    NumberList c = a;  // a copy owns its own storage
    c[0] = 9;
    EXPECT_EQ(a[0], 1);
    c = b;
    EXPECT_EQ(c, b);
    c = c;  // self-assignment leaves it whole
    EXPECT_EQ(c, b);
    NumberList moved = std::move(c);
    EXPECT_EQ(moved, b);
    moved.swap(a);
    EXPECT_EQ(values(moved), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(a, b);
    EXPECT_EQ(NumberList(2, 1.5), (NumberList{1.5, 1.5}));
}
