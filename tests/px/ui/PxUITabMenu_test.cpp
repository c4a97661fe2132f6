// The tab menu under a scripted mouse: selecting by a click, by id and by index, which page is
// shown and active, the event a click sends and the silence of code writes, stretched tabs.
#include "px/ui/PxUITabMenu.h"

#include "UIGame.h"
#include "px/ui/PxUI.h"
#include "px/ui/PxUIButton.h"

using px::PxUITabMenu;

namespace {

// Three stretched tabs over a 300 x 200 panel at (100, 100): the tabs span 100..400 on rows
// 100..120, each 100 wide; every page holds one button at the panel's top left.
class TabMenuTest : public uitest::UIGameTest {
protected:
    rt::Ref<PxUITabMenu> menu;
    std::vector<rt::Ref<px::PxUIButton>> buttons;

    void SetUp() override {
        UIGameTest::SetUp();
        std::vector<rt::Ref<px::StrNameLabel>> tabs;
        for (const char* id : {"Song", "Section", "Note"}) tabs.push_back(rt::make<px::StrNameLabel>(id, id));
        menu = rt::make<PxUITabMenu>(nullptr, tabs, true);
        menu->resize(300, 200);
        menu->set_x(100);
        menu->set_y(100);
        for (const char* id : {"Song", "Section", "Note"}) {
            auto page = rt::make<px::PxUI>(rt::Value(), menu.get());
            page->name = id;
            auto button = rt::make<px::PxUIButton>(10, 10, std::string(id));
            page->add(button.get());
            buttons.push_back(button);
            menu->addGroup(page.get());
        }
        ui->add(menu.get());
        g.step();
    }
    std::vector<bool> shownPages() const {
        std::vector<bool> shown;
        for (auto& page : menu->pages) shown.push_back(page->visible && page->active);
        return shown;
    }
};

TEST_F(TabMenuTest, TheFirstTabIsSelectedAndThePagesSitBelowTheTabs) {
    EXPECT_EQ(menu->get_selected_tab(), 0);
    EXPECT_EQ(menu->get_selected_tab_id(), "Song");
    EXPECT_EQ(shownPages(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(buttons[0]->x, 110);
    EXPECT_EQ(buttons[0]->y, 130);
    for (size_t i = 0; i < menu->tabs.size(); ++i) {
        EXPECT_EQ(menu->tabs[i]->x, 100 + 100 * double(i));
        EXPECT_EQ(menu->tabs[i]->get_width(), 100);
    }
}

TEST_F(TabMenuTest, ClickingATabSelectsItShowsItsPageAndSendsTheEvent) {
    click(250, 110);
    EXPECT_EQ(menu->get_selected_tab_id(), "Section");
    EXPECT_EQ(menu->get_selected_tab(), 1);
    EXPECT_EQ(shownPages(), (std::vector<bool>{false, true, false}));
    EXPECT_TRUE(menu->tabs[1]->toggled);
    EXPECT_FALSE(menu->tabs[0]->toggled);
    ASSERT_EQ(eventNames(), (std::vector<std::string>{"tab_menu_click"}));
    EXPECT_EQ(ui->events[0].sender, menu.get());
    EXPECT_EQ(ui->events[0].data.toString(), "Section");

    // The hidden first page's button does not answer where it lies; the shown one does.
    click(130, 140);
    EXPECT_EQ(eventNames(), (std::vector<std::string>{"tab_menu_click", "click_button"}));
    EXPECT_EQ(ui->events[1].sender, buttons[1].get());
}

TEST_F(TabMenuTest, SelectingFromCodeByIdOrIndexSendsNothing) {
    struct Case {
        bool byIndex;
        int32_t index;
        std::string id;
        int32_t expectedIndex;
        std::vector<bool> shown;
    };
    const Case cases[] = {
        {true, 2, "", 2, {false, false, true}},
        {false, 0, "Section", 1, {false, true, false}},
        {false, 0, "Missing", 1, {false, true, false}},
        {true, 7, "", 1, {false, true, false}},
    };
    for (const Case& c : cases) {
        if (c.byIndex)
            menu->set_selected_tab(c.index);
        else
            menu->set_selected_tab_id(c.id);
        EXPECT_EQ(menu->get_selected_tab(), c.expectedIndex);
        EXPECT_EQ(shownPages(), c.shown);
    }
    g.step();
    EXPECT_TRUE(ui->events.empty());
}

}  // namespace
