// The editors' drop-down list under a scripted mouse and keyboard: its layout, opening and
// choosing (callback, then event), scrolling limits, the outside press, the automatic direction
// near the bottom, setData growing and shrinking, selection from code, an empty list, hiding
// while open, and a list of thousands of entries.
#include "px/ui/PxUIDropDownMenuCustom.h"

#include "UIGame.h"
#include "px/PxG.h"
#include "px/ui/PxUI.h"
#include "px/ui/PxUI9SliceSprite.h"

using px::PxUIDropDownMenuCustom;
using Direction = px::PxUIDropDownMenuDropDirection;

namespace {

// "a", "b", ... for short lists; "row 26" and on past the alphabet.
std::vector<std::string> names(int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back(i < 26 ? std::string(1, char('a' + i)) : "row " + std::to_string(i));
    return out;
}

class DropDownTest : public uitest::UIGameTest {
protected:
    rt::Ref<PxUIDropDownMenuCustom> drop;
    std::vector<std::string> calls;  // what the callback received, with the header and open state then

    // A widget with n entries "a", "b", ... and index ids, added to the UI.
    PxUIDropDownMenuCustom* make(int n, double x = 100, double y = 100, Direction direction = Direction::Down) {
        if (drop) {
            ui->remove(drop.get(), true);
            drop->destroy();
        }
        calls.clear();
        drop = rt::make<PxUIDropDownMenuCustom>(x, y, PxUIDropDownMenuCustom::makeStrIdLabelArray(names(n), true),
                                                [this](const std::string& id) {
                                                    calls.push_back(id + " header=" + drop->header->text->get_text() +
                                                                    (drop->dropPanel->visible ? " open" : " closed"));
                                                });
        drop->set_dropDirection(direction);
        ui->add(drop.get());
        g.step();
        return drop.get();
    }
    bool open() const { return drop->dropPanel->visible; }
    void clickHeader() { click(int(drop->x) + 30, int(drop->y) + 10); }
    // The y of each row, in list order.
    std::vector<double> rowYs() const {
        std::vector<double> ys;
        for (auto& row : drop->list) ys.push_back(row->y);
        return ys;
    }
    // The widget's own events (the header's arrow button reports its clicks as any kit button).
    std::vector<const uitest::Event*> dropEvents() const {
        std::vector<const uitest::Event*> out;
        for (const uitest::Event& e : ui->events) {
            if (e.id == PxUIDropDownMenuCustom::CLICK_EVENT) out.push_back(&e);
        }
        return out;
    }
    void wheel(int dy) {
        g.wheel(dy);
        g.step();
    }
};

TEST_F(DropDownTest, LayoutOfTheDefaultHeaderPanelAndRows) {
    make(3);
    EXPECT_EQ(drop->header->text->get_text(), "a");
    EXPECT_EQ(drop->get_selectedId(), "0");
    EXPECT_EQ(drop->get_selectedLabel(), "a");
    EXPECT_EQ(drop->header->background->get_width(), 120);
    EXPECT_EQ(drop->header->background->get_height(), 20);
    EXPECT_EQ(drop->dropPanel->y, 120);
    EXPECT_EQ(drop->dropPanel->get_height(), 60);
    EXPECT_EQ(drop->dropPanel->get_width(), 120);
    EXPECT_FALSE(open());
    EXPECT_EQ(rowYs(), (std::vector<double>{120, 140, 160}));
    for (auto& row : drop->list) {
        EXPECT_EQ(row->x, 101);
        EXPECT_EQ(row->get_width(), 118);
        EXPECT_EQ(row->get_height(), 19);
        EXPECT_FALSE(row->visible);
    }
    // Drawing order: panel, rows, header.
    auto members = drop->get_members();
    ASSERT_EQ(members->length(), 5);
    EXPECT_EQ(members->items[0].object(), drop->dropPanel.get());
    EXPECT_EQ(members->items[4].object(), drop->header.get());
    // The arrow is drawn at the right end while the whole box takes the clicks.
    EXPECT_EQ(drop->header->button->x, 100);
    EXPECT_EQ(drop->header->button->get_width(), 120);
}

TEST_F(DropDownTest, ChoosingARowSelectsClosesCallsBackThenSendsTheEvent) {
    make(3);
    clickHeader();
    ASSERT_TRUE(open());
    EXPECT_EQ(px::PxUI::currentFocus(), drop.get());
    for (auto& row : drop->list) EXPECT_TRUE(row->visible && row->active);

    click(150, 150);  // the second row
    EXPECT_FALSE(open());
    EXPECT_EQ(px::PxUI::currentFocus(), nullptr);
    EXPECT_EQ(calls, std::vector<std::string>{"1 header=b closed"});
    ASSERT_EQ(dropEvents().size(), 1u);
    EXPECT_EQ(ui->events.back().id, "click_dropdown") << "the event comes last";
    EXPECT_EQ(dropEvents()[0]->sender, drop.get());
    EXPECT_EQ(dropEvents()[0]->data.toString(), "1");
    EXPECT_EQ(drop->get_selectedId(), "1");
    EXPECT_EQ(drop->get_selectedLabel(), "b");

    // The header again closes it without a choice.
    clickHeader();
    EXPECT_TRUE(open());
    clickHeader();
    EXPECT_FALSE(open());
    EXPECT_EQ(calls.size(), 1u);

    // A closed list's rows do not answer where they lie.
    click(150, 130);
    EXPECT_EQ(drop->get_selectedId(), "1");
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(DropDownTest, ScrollingLimitsAndInputs) {
    enum Step { WheelUp, WheelDown, KeyUp, KeyDown, WheelUpAndKeyDown, Reopen, Close };
    struct Case {
        const char* what;
        int entries;
        std::vector<Step> steps;
        std::vector<int> scrolls;  // currentScroll after each step
        bool openAtStart = true;
    };
    const Case cases[] = {
        {"one entry never scrolls", 1, {WheelDown, KeyDown, WheelUp}, {0, 0, 0}},
        {"down stops at the last entry", 3, {KeyDown, WheelDown, KeyDown, WheelDown}, {1, 2, 2, 2}},
        {"up stops at the first", 3, {KeyDown, KeyUp, WheelUp, KeyUp}, {1, 0, 0, 0}},
        {"wheel up wins over the Down key in one frame", 4, {KeyDown, KeyDown, WheelUpAndKeyDown}, {1, 2, 1}},
        {"closing and reopening starts at the top", 4, {KeyDown, KeyDown, Reopen}, {1, 2, 0}},
        {"a closed list ignores the keys and the wheel", 4, {KeyDown, WheelDown}, {0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        make(c.entries);
        if (c.openAtStart) clickHeader();
        ASSERT_EQ(open(), c.openAtStart);
        moveTo(900, 600);  // the keys and the wheel work wherever the mouse is
        for (size_t i = 0; i < c.steps.size(); ++i) {
            switch (c.steps[i]) {
                case WheelUp:
                    wheel(1);
                    break;
                case WheelDown:
                    wheel(-1);
                    break;
                case KeyUp:
                    tap(SDLK_UP);
                    break;
                case KeyDown:
                    tap(SDLK_DOWN);
                    break;
                case WheelUpAndKeyDown:
                    g.wheel(1);
                    keyEvent(true, SDLK_DOWN);
                    g.step();
                    keyEvent(false, SDLK_DOWN);
                    g.step();
                    break;
                case Reopen:
                    clickHeader();
                    clickHeader();
                    break;
                case Close:
                    clickHeader();
                    break;
            }
            EXPECT_EQ(drop->currentScroll, c.scrolls[i]) << "step " << i;
        }
    }
    // Scrolled to the last of three rows: only it shows, at the panel's top, over the full panel.
    make(3);
    clickHeader();
    tap(SDLK_DOWN);
    tap(SDLK_DOWN);
    EXPECT_EQ(rowYs(), (std::vector<double>{-99999, -99999, 120}));
    EXPECT_EQ(drop->dropPanel->get_height(), 60);
    click(150, 130);  // the last row, now at the top
    EXPECT_EQ(calls, std::vector<std::string>{"2 header=c closed"});
    EXPECT_EQ(drop->currentScroll, 0);
    EXPECT_EQ(rowYs(), (std::vector<double>{120, 140, 160}));
}

TEST_F(DropDownTest, APressOutsideClosesWithoutAChoice) {
    make(3);
    clickHeader();
    moveTo(600, 600);
    g.mouseButton(true, SDL_BUTTON_LEFT);
    g.step();
    EXPECT_FALSE(open()) << "closed on the press itself";
    g.mouseButton(false, SDL_BUTTON_LEFT);
    g.step();
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(dropEvents().empty());
    EXPECT_EQ(drop->get_selectedId(), "0");
}

TEST_F(DropDownTest, DirectionAndTheAutomaticChoiceNearTheBottom) {
    struct Case {
        int entries;
        double y;
        Direction direction;
        double panelY;
    };
    const Case cases[] = {
        {5, 600, Direction::Automatic, 620},  // 600 + 100 + 20 = 720: still fits
        {6, 600, Direction::Automatic, 480},  // 600 + 120 + 20 > 720: opens upward
        {6, 100, Direction::Automatic, 120}, {2, 300, Direction::Up, 260}, {6, 600, Direction::Down, 620},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.entries) + " at " + std::to_string(c.y));
        make(c.entries, 100, c.y, c.direction);
        EXPECT_EQ(drop->dropPanel->y, c.panelY);
        EXPECT_EQ(drop->list[0]->y, c.panelY);
    }
    // A list opened upward lies above the widget's position: a press on its rows chooses.
    make(2, 100, 300, Direction::Up);
    clickHeader();
    click(150, 285);
    EXPECT_EQ(calls, std::vector<std::string>{"1 header=b closed"});
}

TEST_F(DropDownTest, SetDataGrowsAndShrinksReusingRows) {
    make(3);
    std::vector<px::PxUIButton*> first;
    for (auto& row : drop->list) first.push_back(row.get());
    drop->set_selectedId("2");

    drop->setData(PxUIDropDownMenuCustom::makeStrIdLabelArray({"p", "q", "r", "s", "t"}, true));
    ASSERT_EQ(drop->list.size(), 5u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(drop->list[i].get(), first[i]) << "row " << i << " reused";
    EXPECT_EQ(drop->list[3]->textLabel()->get_text(), "s");
    EXPECT_FALSE(drop->list[4]->visible);
    EXPECT_EQ(drop->get_members()->length(), 7);
    EXPECT_EQ(drop->get_selectedId(), "0");
    EXPECT_EQ(drop->header->text->get_text(), "p");
    EXPECT_EQ(drop->dropPanel->get_height(), 100);
    EXPECT_EQ(rowYs(), (std::vector<double>{120, 140, 160, 180, 200}));

    // Choosing a reused row and a new one reports their new ids.
    clickHeader();
    click(150, 190);
    EXPECT_EQ(calls, std::vector<std::string>{"3 header=s closed"});

    rt::Ref<px::PxUIButton> dropped = drop->list[4];
    drop->setData(PxUIDropDownMenuCustom::makeStrIdLabelArray({"x", "y"}));
    ASSERT_EQ(drop->list.size(), 2u);
    EXPECT_EQ(drop->list[1].get(), first[1]);
    EXPECT_FALSE(dropped->exists) << "the surplus rows are destroyed";
    EXPECT_EQ(drop->get_members()->length(), 4);
    EXPECT_EQ(drop->get_selectedId(), "x");
    EXPECT_EQ(drop->get_selectedLabel(), "x");
    EXPECT_EQ(drop->dropPanel->get_height(), 40);
}

TEST_F(DropDownTest, SetDataWhileScrolledKeepsTheScroll) {
    make(5);
    clickHeader();
    for (int i = 0; i < 4; ++i) tap(SDLK_DOWN);
    ASSERT_EQ(drop->currentScroll, 4);
    drop->setData(PxUIDropDownMenuCustom::makeStrIdLabelArray({"a", "b"}, true));
    EXPECT_EQ(drop->currentScroll, 4);
    EXPECT_TRUE(open());
    EXPECT_EQ(rowYs(), (std::vector<double>{-99999, -99999})) << "no row shown";
    tap(SDLK_DOWN);
    EXPECT_EQ(drop->currentScroll, 1);
    EXPECT_EQ(rowYs(), (std::vector<double>{-99999, 120}));
    clickHeader();
    EXPECT_EQ(drop->currentScroll, 0);
}

TEST_F(DropDownTest, SelectingFromCodeSendsNothing) {
    make(3);
    drop->setData(PxUIDropDownMenuCustom::makeStrIdLabelArray({"same", "other", "same"}, true));
    struct Case {
        bool byLabel;
        std::string value;
        std::string id;
        std::string label;
    };
    const Case cases[] = {
        {false, "1", "1", "other"},     {false, "9", "1", "other"},  // unknown: nothing changes
        {true, "same", "0", "same"},                                 // two rows bear it: the first
        {true, "missing", "0", "same"},                              // unknown
        {false, "2", "2", "same"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(c.byLabel ? drop->set_selectedLabel(c.value) : drop->set_selectedId(c.value), c.value);
        EXPECT_EQ(drop->get_selectedId(), c.id);
        EXPECT_EQ(drop->get_selectedLabel(), c.label);
        EXPECT_EQ(drop->header->text->get_text(), c.label);
    }
    // Relabelling the selected row leaves the header; selecting the same id again changes nothing.
    drop->changeLabelById("2", "renamed");
    EXPECT_EQ(drop->getBtnByIndex(2)->textLabel()->get_text(), "renamed");
    drop->set_selectedId("2");
    EXPECT_EQ(drop->header->text->get_text(), "same");
    EXPECT_EQ(drop->get_selectedLabel(), "same");
    EXPECT_EQ(drop->getBtnById("7"), nullptr);
    EXPECT_EQ(drop->getBtnByIndex(3), nullptr);
    EXPECT_EQ(drop->getBtnByIndex(-1), nullptr);
    drop->changeLabelByIndex(5, "nothing");  // no row: nothing happens
    g.step();
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(dropEvents().empty());
}

TEST_F(DropDownTest, AnEmptyListSelectsNothing) {
    drop = rt::make<PxUIDropDownMenuCustom>(100, 100, PxUIDropDownMenuCustom::Entries{});
    ui->add(drop.get());
    g.step();
    EXPECT_TRUE(drop->list.empty());
    EXPECT_FALSE(drop->_selectedId.has_value());
    EXPECT_EQ(drop->header->text->get_text(), "");
    EXPECT_EQ(drop->getPanelHeight(), 0);
    EXPECT_EQ(drop->dropPanel->get_height(), 0);
    clickHeader();
    wheel(-1);
    tap(SDLK_DOWN);
    EXPECT_EQ(drop->currentScroll, 0);
    clickHeader();

    make(3);
    drop->setData(PxUIDropDownMenuCustom::Entries{});
    EXPECT_TRUE(drop->list.empty());
    EXPECT_FALSE(drop->_selectedId.has_value());
    EXPECT_FALSE(drop->_selectedLabel.has_value());
    EXPECT_EQ(drop->header->text->get_text(), "");
    EXPECT_EQ(drop->dropPanel->get_height(), 0);
    EXPECT_EQ(drop->get_members()->length(), 2);

    // Neither list nor buttons: no rows and no selection.
    auto bare = rt::make<PxUIDropDownMenuCustom>();
    EXPECT_TRUE(bare->list.empty());
    EXPECT_EQ(bare->get_selectedId(), "");
}

TEST_F(DropDownTest, HidingWhileOpenKeepsTheListOpen) {
    make(3);
    clickHeader();
    drop->set_visible(false);
    EXPECT_FALSE(drop->header->visible);
    EXPECT_TRUE(open());
    EXPECT_TRUE(drop->list[0]->visible);
    drop->set_visible(true);
    EXPECT_TRUE(drop->header->visible);
    EXPECT_TRUE(open());

    clickHeader();
    drop->set_visible(false);
    drop->set_visible(true);
    EXPECT_FALSE(open());
    EXPECT_FALSE(drop->list[0]->visible);
}

TEST_F(DropDownTest, FiveThousandEntriesOpenScrollAndChoose) {
    // The panel is 20 pixels a row for every entry: 100,000 pixels, far past any bitmap.
    make(5000, 100, 100);
    EXPECT_EQ(drop->dropPanel->get_height(), 100000);
    EXPECT_TRUE(drop->dropPanel->drawnInPieces());
    EXPECT_LE(drop->dropPanel->graphic->bitmap->get_height(), px::PxUI9SliceSprite::kWholeSide);
    clickHeader();
    ASSERT_TRUE(open());
    EXPECT_EQ(drop->list[4999]->y, 120 + 4999 * 20);
    wheel(-1);
    wheel(-1);
    tap(SDLK_DOWN);
    EXPECT_EQ(drop->currentScroll, 3);
    EXPECT_EQ(drop->list[2]->y, -99999);
    EXPECT_EQ(drop->list[3]->y, 120);
    EXPECT_EQ(drop->list[4999]->y, 120 + 4996 * 20);
    // The row now at the panel's third place is entry 5.
    click(150, 170);
    EXPECT_EQ(calls, std::vector<std::string>{"5 header=f closed"});
    // Relabelled past the alphabet, chosen from code.
    drop->set_selectedId("4321");
    EXPECT_EQ(drop->get_selectedLabel(), "row 4321");
}

TEST(PxUIDropDownMenuCustomStatics, MakeStrIdLabelArray) {
    auto indexed = PxUIDropDownMenuCustom::makeStrIdLabelArray({"a", "b"}, true);
    auto plain = PxUIDropDownMenuCustom::makeStrIdLabelArray({"a", "b"});
    ASSERT_EQ(indexed.size(), 2u);
    EXPECT_EQ(indexed[1]->name, "1");
    EXPECT_EQ(indexed[1]->label, "b");
    EXPECT_EQ(plain[1]->name, "b");
    EXPECT_EQ(plain[0]->label, "a");
}

}  // namespace
