// The completion pop-up: layout, filtering and ranking, keys that move the highlight and scroll
// the rows, the scroll bar's handle, closing and the callbacks, on a test stage with synthetic
// key events.
#include "px/system/debug/completion/CompletionList.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/app/Event.h"
#include "platform/app/EventDispatcher.h"

namespace px {
namespace {

using Items = CompletionList::Items;
using Item = CompletionList::Item;

constexpr int32_t kEnter = 13, kEscape = 27, kUp = 38, kDown = 40, kTab = 9;

class CompletionListTest : public ::testing::Test {
protected:
    rt::Ref<app::EventDispatcher> stage = rt::make<app::EventDispatcher>();
    std::vector<Item> selections;
    std::vector<Item> completions;
    int closings = 0;

    rt::Ref<CompletionList> makeList(int32_t capacity) {
        auto list = rt::make<CompletionList>(capacity, stage.get());
        list->selectionChanged = [this](const Item& item) { selections.push_back(item); };
        list->completed = [this](const Item& item) { completions.push_back(item); };
        list->closed = [this] { ++closings; };
        return list;
    }
    void press(int32_t keyCode) {
        app::KeyboardEvent e(app::KeyboardEvent::KEY_DOWN, true, false, 0, keyCode);
        stage->dispatchEvent(e);
    }
    static Items numbered(int count) {
        Items items;
        for (int i = 0; i < count; ++i) items.push_back("item" + std::to_string(i));
        return items;
    }
    // The labels the rows show, in row order.
    static std::vector<std::string> labels(const CompletionList& list) {
        std::vector<std::string> out;
        for (const auto& entry : list.entries) out.push_back(entry->label->get_text());
        return out;
    }
    static int highlightedRow(const CompletionList& list) {
        int row = -1;
        for (size_t i = 0; i < list.entries.size(); ++i)
            if (list.entries[i]->selected) row = row == -1 ? int(i) : -2;  // -2: more than one
        return row;
    }
};

TEST_F(CompletionListTest, LayoutOfRowsAndBar) {
    auto list = makeList(10);
    EXPECT_FALSE(list->get_visible());
    EXPECT_EQ(list->actualHeight, 200);
    EXPECT_EQ(list->upperVisibleIndex, 9);
    ASSERT_EQ(list->entries.size(), 10u);
    for (int r = 0; r < 10; ++r) {
        EXPECT_EQ(list->entries[size_t(r)]->get_y(), 20 * r);
        EXPECT_EQ(list->entries[size_t(r)]->label->get_x(), 4);
        EXPECT_EQ(list->entries[size_t(r)]->background->bitmapData->get_width(), 150);
    }
    EXPECT_EQ(list->scrollBar->get_x(), 150);
    EXPECT_EQ(list->scrollBar->background->get_width(), 5);
    EXPECT_EQ(list->scrollBar->background->get_height(), 200);
    // Rows share the two bitmaps: selecting swaps which one a row shows.
    EXPECT_EQ(list->entries[0]->background->bitmapData, CompletionListEntry::highlightBitmapData);
    EXPECT_EQ(list->entries[1]->background->bitmapData, CompletionListEntry::normalBitmapData);

    auto small = makeList(5);
    small->setY(300);
    EXPECT_EQ(small->get_y(), 200);
}

TEST_F(CompletionListTest, FilteringIgnoresCaseAndRankingDoesNot) {
    const Items candidates{"alpha", "_beta", "beta", "abet", "Beta2"};
    struct Case {
        const char* filter;
        Items expected;
    };
    const Case cases[] = {
        {"be", {"beta", "_beta", "abet", "Beta2"}},         // prefix 2, after underscores 1, shorter first
        {"", {"alpha", "_beta", "beta", "abet", "Beta2"}},  // as given, unsorted
        {"Be", {"Beta2", "beta", "abet", "_beta"}},         {"ALP", {"alpha"}}, {"_b", {"_beta"}},
        {"a", {"abet", "alpha", "beta", "_beta", "Beta2"}},
    };
    auto list = makeList(10);
    list->show(12, candidates);
    EXPECT_TRUE(list->get_visible());
    EXPECT_EQ(list->get_x(), 12);
    for (const Case& c : cases) {
        list->set_filter(std::string("x"));  // a change, so the next assignment filters again
        list->set_filter(std::string(c.filter));
        EXPECT_EQ(list->items.value_or(Items{"<absent>"}), c.expected) << "filter '" << c.filter << "'";
        EXPECT_EQ(list->selectedIndex, 0);
    }
    EXPECT_EQ(CompletionList::startsWithExt("__x", "x"), 1);
    EXPECT_EQ(CompletionList::startsWithExt("__x", "_"), 2);
    EXPECT_EQ(CompletionList::startsWithExt("___", "x"), 0);
}

TEST_F(CompletionListTest, AssigningTheSameFilterOrShowingAgainKeepsTheList) {
    auto list = makeList(4);
    list->show(0, {"one", "two"});
    selections.clear();
    list->set_filter(std::string());
    EXPECT_TRUE(selections.empty());
    list->show(30, {"three"});
    EXPECT_EQ(list->get_x(), 30);
    EXPECT_EQ(*list->originalItems, Items{"three"});
    EXPECT_EQ(*list->items, (Items{"one", "two"}));
    list->set_filter(std::string("t"));
    EXPECT_EQ(*list->items, Items{"three"});
}

TEST_F(CompletionListTest, KeysMoveTheHighlightAndScrollTheRows) {
    struct Case {
        const char* name;
        int itemCount;
        std::vector<int32_t> keys;
        int32_t selected, lower, upper;
        int highlightedRow;
        const char* firstLabel;
        const char* lastLabel;
    };
    const Case cases[] = {
        {"down nine times stays in the window", 15, std::vector<int32_t>(9, kDown), 9, 0, 9, 9, "item0", "item9"},
        {"down from item 9 scrolls by one", 15, std::vector<int32_t>(10, kDown), 10, 1, 10, 9, "item1", "item10"},
        {"down past the last item stops", 15, std::vector<int32_t>(20, kDown), 14, 5, 14, 9, "item5", "item14"},
        {"up on the first item stays", 15, {kUp, kUp}, 0, 0, 9, 0, "item0", "item9"},
        {"up above the window scrolls back", 15,
         [] {
             std::vector<int32_t> k(14, kDown);
             k.insert(k.end(), 10, kUp);
             return k;
         }(),
         4, 4, 13, 0, "item4", "item13"},
        {"fewer items than rows never scroll", 3, std::vector<int32_t>(5, kDown), 2, 0, 9, 2, "item0", ""},
        {"other keys redraw only", 15, {kTab, 65}, 0, 0, 9, 0, "item0", "item9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto list = makeList(10);
        list->show(0, numbered(c.itemCount));
        selections.clear();
        for (int32_t key : c.keys) press(key);
        EXPECT_EQ(list->selectedIndex, c.selected);
        EXPECT_EQ(list->lowerVisibleIndex, c.lower);
        EXPECT_EQ(list->upperVisibleIndex, c.upper);
        EXPECT_EQ(highlightedRow(*list), c.highlightedRow);
        EXPECT_EQ(labels(*list).front(), c.firstLabel);
        EXPECT_EQ(labels(*list).back(), c.lastLabel);
        // Every key redraws and reports the selection, moved or not.
        ASSERT_EQ(selections.size(), c.keys.size());
        EXPECT_EQ(selections.back(), Item("item" + std::to_string(c.selected)));
        EXPECT_TRUE(completions.empty());
        EXPECT_EQ(closings, 0);
    }
}

TEST_F(CompletionListTest, ScrollBarHandleSizeAndPosition) {
    struct Case {
        int32_t lower, total, rows;
        double scale, y;
    };
    const Case cases[] = {
        {10, 30, 10, 200.0 / 3, 200.0 / 3},
        {0, 3, 10, 200, 0},                        // fewer items than rows: the handle fills the bar
        {25, 30, 10, 200.0 / 3, 200 - 200.0 / 3},  // kept inside the bar
        {0, 0, 10, 200, 0},                        // no items (the pop-up is hidden then)
        {-3, 30, 10, 200.0 / 3, 0},
    };
    auto list = makeList(10);
    for (const Case& c : cases) {
        list->scrollBar->updateHandle(c.lower, c.total, c.rows);
        EXPECT_NEAR(list->scrollBar->handle->get_scaleY(), c.scale, 1e-9) << c.lower << "/" << c.total;
        EXPECT_NEAR(list->scrollBar->handle->get_y(), c.y, 1e-9) << c.lower << "/" << c.total;
        EXPECT_NEAR(list->scrollBar->handle->get_height(), c.scale, 1e-9);
    }
}

TEST_F(CompletionListTest, AFilterMatchingNothingClosesOnce) {
    auto list = makeList(10);
    list->show(0, {"alpha", "beta"});
    selections.clear();
    list->set_filter(std::string("zzz"));
    EXPECT_FALSE(list->get_visible());
    EXPECT_EQ(closings, 1);
    EXPECT_TRUE(list->items && list->items->empty());
    EXPECT_EQ(list->filter, Item("zzz"));
    // The close resets the filter on the way (the first candidate), then the empty list shows.
    EXPECT_EQ(selections, (std::vector<Item>{Item("alpha"), std::nullopt}));
    EXPECT_EQ(labels(*list), std::vector<std::string>(10, ""));
}

TEST_F(CompletionListTest, EmptyCandidatesWithAFilterSetCloseAndEnd) {
    auto list = makeList(3);
    list->show(0, {});
    EXPECT_FALSE(list->get_visible());
    closings = 0;
    list->set_filter(std::string("a"));
    list->set_filter(std::string("b"));
    EXPECT_FALSE(list->get_visible());
    EXPECT_EQ(closings, 2);  // once per change, however the filter's reset re-entered
    EXPECT_TRUE(list->items && list->items->empty());
    EXPECT_EQ(list->filter, Item("b"));
    EXPECT_EQ(list->bound(5), -1);
    EXPECT_EQ(list->bound(-5), -1);
}

TEST_F(CompletionListTest, EnterCompletesEscapeClosesAndAHiddenListIgnoresKeys) {
    auto list = makeList(10);
    list->show(0, {"one", "two", "three"});
    press(kDown);
    press(kEnter);
    EXPECT_EQ(completions, std::vector<Item>{Item("two")});
    EXPECT_FALSE(list->get_visible());
    EXPECT_EQ(closings, 1);
    EXPECT_FALSE(list->filter.has_value());  // a direct close leaves no filter

    selections.clear();
    press(kDown);
    press(kEnter);
    press(kEscape);
    EXPECT_TRUE(selections.empty());
    EXPECT_EQ(completions.size(), 1u);
    EXPECT_EQ(closings, 1);

    list->show(0, {"one", "two"});
    press(kEscape);
    EXPECT_FALSE(list->get_visible());
    EXPECT_EQ(completions.size(), 1u);
    EXPECT_EQ(closings, 2);
}

TEST_F(CompletionListTest, AWideItemIsCutToTheRowAndKeepsThatWidth) {
    auto list = makeList(2);
    list->show(0, {std::string(80, 'W'), "s"});
    const auto& label = list->entries[0]->label;
    EXPECT_EQ(label->get_width(), 150);
    EXPECT_EQ(label->get_autoSize(), text::TextFieldAutoSize::NONE);
    EXPECT_LT(list->entries[1]->label->get_width(), 150);
    list->set_filter(std::string("s"));
    EXPECT_EQ(label->get_text(), "s");
    EXPECT_EQ(label->get_width(), 150);
}

TEST_F(CompletionListTest, AListGoneFromTheStageHearsNoMoreKeys) {
    auto list = makeList(2);
    list->show(0, {"a"});
    list = nullptr;
    selections.clear();
    press(kDown);
    EXPECT_TRUE(selections.empty());
}

}  // namespace
}  // namespace px
