// PxUITabMenu: the widget kit's tab menu: a row of toggle tab buttons over a nine-sliced panel,
// and one page group (PxUIGroup/PxUI) per tab, matched by the page's `name` and the tab's id.
// Only the selected tab's page is shown and active. Clicking a tab selects it and sends the kit
// event "tab_menu_click" with the tab's id; selecting from code (selected_tab, selected_tab_id)
// sends nothing. The tabs stand on top (TAB_HEIGHT), the panel and the pages below them. Owns its
// panel, tabs and pages.
#pragma once

#include <string>
#include <vector>

#include "px/ui/PxUIButton.h"
#include "px/ui/PxUIGroup.h"
#include "px/ui/StrNameLabel.h"
#include "runtime/Containers.h"

namespace px {

class PxUITabMenu : public PxUIGroup {
    RT_CLASS(PxUITabMenu)
public:
    static constexpr const char* CLICK_EVENT = "tab_menu_click";
    static constexpr int32_t TAB_HEIGHT = 20;
    static constexpr int32_t DEFAULT_TAB_WIDTH = 80;

    // back: the panel (null: the kit's box, 200 x 200); tabs: one per (name, label) pair;
    // stretchTabs: the tabs share the panel's width.
    explicit PxUITabMenu(rt::Ref<PxSprite> back = nullptr, const std::vector<rt::Ref<StrNameLabel>>& tabs = {},
                         bool stretchTabs = false);

    rt::Ref<PxSprite> back;
    std::vector<rt::Ref<PxUITypedButton>> tabs;
    std::vector<rt::Ref<PxUIGroup>> pages;
    bool stretchTabs = false;
    rt::Ref<rt::Array> params;

    int32_t get_selected_tab() const { return _selectedTab; }
    // From code: shows that tab's page; an index outside the tabs changes nothing.
    int32_t set_selected_tab(int32_t index);
    std::string get_selected_tab_id() const { return _selectedTabId; }
    // From code: shows the tab with that id; an unknown id changes nothing.
    std::string set_selected_tab_id(const std::string& id);
    // Takes a page (its name is its tab's id), placed below the tabs at the panel's top left.
    void addGroup(PxUIGroup* page);
    PxUITypedButton* getTab(const std::string& id) const;
    PxUIGroup* getTabGroup(const std::string& id) const;
    // The panel becomes w x h; stretched tabs share the new width.
    void resize(double w, double h);
    void destroy() override;

private:
    int32_t _selectedTab = -1;
    std::string _selectedTabId;

    void show(int32_t index);
    void tabClicked(const std::string& id);
    void layoutTabs();
};

}  // namespace px
