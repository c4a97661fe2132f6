// PxUITabMenu: tabs, pages and selection.
#include "px/ui/PxUITabMenu.h"

#include "px/ui/PxUI.h"
#include "px/ui/PxUI9SliceSprite.h"
#include "runtime/Bind.h"
#include "runtime/Number.h"

namespace px {

namespace {
// Builds a row of toggle buttons over a panel and keeps one selection, an index with its matching
// id, that decides which page is visible and active. Clicks enter through tabClicked and code
// through the two setters; both end in show, the one place that changes the selection, so only a
// click goes on to send the event. Pages are matched by name, in show and again when addGroup
// takes them, so they can come in any order. These six pictures follow the button's states: three
// untoggled, then three toggled.
const std::vector<std::string> kTabImages = {"px/px-ui/img/tab_back.png", "px/px-ui/img/tab_back.png",
                                             "px/px-ui/img/tab_back.png", "px/px-ui/img/tab.png",
                                             "px/px-ui/img/tab.png",      "px/px-ui/img/tab.png"};
}  // namespace

PxUITabMenu::PxUITabMenu(rt::Ref<PxSprite> backSprite, const std::vector<rt::Ref<StrNameLabel>>& tabList, bool stretch)
    : stretchTabs(stretch) {
    back = backSprite;
    if (!back)
        back = rt::make<PxUI9SliceSprite>(0, 0, rt::Value("px/px-ui/img/box.png"), rt::make<PxRect>(0, 0, 200, 200),
                                          std::vector<int32_t>{1, 1, 14, 14});
    back->set_y(TAB_HEIGHT);
    add(back.get());
    // The menu holds its tabs and each tab holds its callback, so a counted reference here would
    // make a cycle that keeps the menu alive.
    rt::WeakRef<PxUITabMenu> self(this);
    for (const auto& entry : tabList) {
        // A null entry makes no tab, so the tabs after it get a lower index than their place in
        // tabList.
        if (!entry) continue;
        std::string id = entry->name;
        auto tab = rt::make<PxUIButton>(0, 0, entry->label, [self, id] {
            if (PxUITabMenu* menu = self.get()) menu->tabClicked(id);
        });
        tab->name = id;
        // Otherwise each tab would send its own click event besides the menu's.
        tab->broadcastToPxUI = false;
        tab->labelAlphas = {1, 1, 1};
        tab->loadGraphicSlice9(kTabImages, DEFAULT_TAB_WIDTH, TAB_HEIGHT, {{6, 6, 11, 11}}, false, -1, true, 18, 18,
                               {0, 1, 2, 0, 1, 2});
        if (PxUIText* text = tab->textLabel()) text->set_color(int32_t(0xFF000000));
        tabs.push_back(tab);
        add(tab.get());
    }
    layoutTabs();
    // No page exists yet; this sets the first tab's id, so that addGroup can show the matching
    // page when it arrives.
    if (!tabs.empty()) show(0);
}

void PxUITabMenu::layoutTabs() {
    if (tabs.empty()) return;
    double width = stretchTabs && back ? back->get_width() / double(tabs.size()) : DEFAULT_TAB_WIDTH;
    // Whole pixels, the last tab taking what rounding left over, so the row spans the panel.
    double used = 0;
    for (size_t i = 0; i < tabs.size(); ++i) {
        double w = std::floor(width);
        // Stretched over a 200 wide panel, three tabs get 66, 66 and 200 - 132 = 68.
        if (stretchTabs && back && i + 1 == tabs.size()) w = back->get_width() - used;
        tabs[i]->resize(w, TAB_HEIGHT);
        tabs[i]->set_x(x + used);
        tabs[i]->set_y(y);
        used += w;
    }
}

void PxUITabMenu::show(int32_t index) {
    if (index < 0 || size_t(index) >= tabs.size()) return;
    _selectedTab = index;
    _selectedTabId = tabs[size_t(index)]->name;
    for (size_t i = 0; i < tabs.size(); ++i) tabs[i]->set_toggled(int32_t(i) == index);
    // A tab without a page leaves every page hidden; pages that share a name are shown together.
    for (auto& page : pages) {
        bool shown = page->name == _selectedTabId;
        page->set_visible(shown);
        page->set_active(shown);
    }
}

int32_t PxUITabMenu::set_selected_tab(int32_t index) {
    show(index);
    return _selectedTab;
}

std::string PxUITabMenu::set_selected_tab_id(const std::string& id) {
    // The first match wins, for clicks too, so tab ids need to be unique.
    for (size_t i = 0; i < tabs.size(); ++i) {
        if (tabs[i]->name == id) {
            show(int32_t(i));
            break;
        }
    }
    return _selectedTabId;
}

void PxUITabMenu::tabClicked(const std::string& id) {
    // A listener may drop the last other reference to the menu; this one holds it until the call
    // is over.
    rt::Ref<PxUITabMenu> keep(this);
    set_selected_tab_id(id);
    // Sent after the selection, so a listener already reads the new tab; a click on the selected
    // tab sends it again.
    if (broadcastToPxUI && exists) PxUI::event(CLICK_EVENT, this, rt::Value(id), params);
}

void PxUITabMenu::addGroup(PxUIGroup* page) {
    if (!page) return;
    // Members were placed relative to the page's own origin; the page moves to the panel's top
    // left and the menu's add then adds the menu's position.
    page->set_x(0);
    page->set_y(TAB_HEIGHT);
    pages.emplace_back(page);
    add(page);
    bool shown = page->name == _selectedTabId;
    page->set_visible(shown);
    page->set_active(shown);
}

PxUITypedButton* PxUITabMenu::getTab(const std::string& id) const {
    for (auto& tab : tabs) {
        if (tab->name == id) return tab.get();
    }
    return nullptr;
}

PxUIGroup* PxUITabMenu::getTabGroup(const std::string& id) const {
    for (auto& page : pages) {
        if (page->name == id) return page.get();
    }
    return nullptr;
}

// w and h size the panel alone: with h = 200 it reaches from 20 to 220 below the menu's top. The
// tabs come second because stretched ones read the panel's new width.
void PxUITabMenu::resize(double w, double h) {
    if (auto* sliced = dynamic_cast<PxUI9SliceSprite*>(back.get())) {
        sliced->resize(w, h);
    } else if (back) {
        back->setGraphicSize(w, h);
        back->updateHitbox();
    }
    layoutTabs();
}

void PxUITabMenu::destroy() {
    PxUIGroup::destroy();
    back = nullptr;
    tabs.clear();
    pages.clear();
}

RT_REGISTER_CLASS(PxUITabMenu, "px.ui.PxUITabMenu", PxUIGroup) {
    // (back, tabs, stretch): tabs as (name, label) records or StrNameLabel pairs.
    b.rawConstructor([](rt::Args a) -> rt::Ref<rt::Object> {
        auto at = [&](size_t i) { return i < a.size() ? a[i] : rt::Value(); };
        std::vector<rt::Ref<StrNameLabel>> list;
        if (auto items = at(1).array()) {
            for (const rt::Value& item : items->items) {
                if (auto* pair = dynamic_cast<StrNameLabel*>(item.object())) {
                    list.emplace_back(pair);
                } else if (auto* record = item.record()) {
                    list.push_back(
                        rt::make<StrNameLabel>(record->get("name").toString(), record->get("label").toString()));
                }
            }
        }
        // A first argument that is not a sprite becomes null, which gives the default panel.
        return rt::make<PxUITabMenu>(rt::Ref<PxSprite>(dynamic_cast<PxSprite*>(at(0).object())), list, at(2).asBool());
    });
    b.emptyConstructor([] { return rt::Ref<rt::Object>(rt::make<PxUITabMenu>()); });
    b.field("back", &PxUITabMenu::back);
    b.field("stretchTabs", &PxUITabMenu::stretchTabs);
    b.field("params", &PxUITabMenu::params);
    b.property("selected_tab", &PxUITabMenu::get_selected_tab, &PxUITabMenu::set_selected_tab);
    b.property("selected_tab_id", &PxUITabMenu::get_selected_tab_id, &PxUITabMenu::set_selected_tab_id);
    b.method("addGroup", &PxUITabMenu::addGroup);
    b.method("getTab", &PxUITabMenu::getTab);
    b.method("getTabGroup", &PxUITabMenu::getTabGroup);
    b.method("resize", &PxUITabMenu::resize);
}

}  // namespace px
