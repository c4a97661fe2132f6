// PxUIDropDownMenuCustom: the editors' drop-down list. A header shows the selected entry; releasing
// the mouse on it opens a panel of rows below (or above) it; releasing on a row selects that
// entry, closes the panel and reports the entry's id to `callback` and as the kit event
// "click_dropdown". While open, the wheel and the Up and Down keys scroll the rows one entry per
// frame, and a press outside the header and panel closes it. `dropPanel->visible` is the open
// state. A list may be of any length: the panel, 20 pixels a row, is drawn in pieces when long.
// The group owns the header, the panel and the rows.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "px/ui/PxUI9SliceSprite.h"
#include "px/ui/PxUIButton.h"
#include "px/ui/PxUIDropDownHeader.h"
#include "px/ui/PxUIDropDownMenuDropDirection.h"
#include "px/ui/PxUIGroup.h"
#include "px/ui/StrNameLabel.h"
#include "runtime/Containers.h"

namespace px {

class PxUIDropDownMenuCustom : public PxUIGroup {
    RT_CLASS(PxUIDropDownMenuCustom)
public:
    static constexpr const char* CLICK_EVENT = "click_dropdown";
    using Entries = std::vector<rt::Ref<StrNameLabel>>;

    // With an entry list, one row per entry and the first selected (none for an empty list).
    // Without one, `buttonList` gives the rows as they are and nothing is selected.
    // `controlCallback` is accepted for callers that pass one and never used.
    explicit PxUIDropDownMenuCustom(double x = 0, double y = 0, const std::optional<Entries>& dataList = std::nullopt,
                                    std::function<void(const std::string&)> callback = {},
                                    rt::Ref<PxUIDropDownHeader> header = nullptr,
                                    rt::Ref<PxUI9SliceSprite> dropPanel = nullptr,
                                    const std::vector<rt::Ref<PxUIButton>>& buttonList = {},
                                    std::function<void(bool)> controlCallback = {});

    // One entry per string, labelled by it; the id is the string or, with useIndexId, its index.
    static Entries makeStrIdLabelArray(const std::vector<std::string>& stringArray, bool useIndexId = false);

    bool skipButtonUpdate = false;
    // The selection; null until something is selected.
    std::optional<std::string> _selectedId;
    std::optional<std::string> _selectedLabel;
    // Index of the first row shown while open; the rows before it are moved out of sight.
    int32_t currentScroll = 0;
    bool canScroll = true;
    rt::Ref<PxUIDropDownHeader> header;
    // One row per entry, in entry order (a null slot is skipped everywhere).
    std::vector<rt::Ref<PxUIButton>> list;
    rt::Ref<PxUI9SliceSprite> dropPanel;
    rt::Ref<rt::Array> params;
    PxUIDropDownMenuDropDirection dropDirection = PxUIDropDownMenuDropDirection::Down;
    std::function<void(const std::string&)> callback;

    // The selected entry's id and label, "" while nothing is selected.
    std::string get_selectedId() const { return _selectedId.value_or(""); }
    std::string get_selectedLabel() const { return _selectedLabel.value_or(""); }
    // Select the first row with this id (label); an unknown one changes nothing. No callback, no event.
    std::string set_selectedId(const std::string& id);
    std::string set_selectedLabel(const std::string& label);
    bool get_skipButtonUpdate() const { return skipButtonUpdate; }
    bool set_skipButtonUpdate(bool b);
    rt::Ref<rt::Array> get_params() const { return params; }
    rt::Ref<rt::Array> set_params(rt::Ref<rt::Array> p);
    PxUIDropDownMenuDropDirection set_dropDirection(PxUIDropDownMenuDropDirection direction);

    // Relabels and reuses the rows, making or destroying only the difference; selects the first
    // entry (nothing for an empty list). The scroll and the open state stay.
    void setData(const std::optional<Entries>& dataList);

    PxUIButton* getBtnById(const std::string& id) const;
    PxUIButton* getBtnByIndex(int32_t index) const;
    // Changes the row's text only: the header and the selected label stay.
    void changeLabelById(const std::string& id, const std::string& label);
    void changeLabelByIndex(int32_t index, const std::string& label);

    void update(double elapsed) override;
    // Shows or hides the header; the list stays open or closed as it was.
    bool set_visible(bool value) override;
    void destroy() override;

    // ---- internal steps (public for the tests that watch them)
    void showList(bool open);
    void onDropdown();
    void onClickItem(int32_t index);
    void updateButtonPositions();
    double getPanelHeight() const;
    bool dropsUp() const;
    bool exceedsHeight() const;
    bool mouseOverlapping();

private:
    rt::Ref<PxUIButton> makeListButton(int32_t index, const std::string& label, const std::string& name);
    void selectSomething(const std::optional<std::string>& id, const std::optional<std::string>& label);
    void clearSelection();
    void sizePanel();
    double rowHeight() const;
    double rowWidth() const;
};

}  // namespace px
