// CompletionList: the debugger's pop-up of suggestions for completing typed text. The owner gives
// it every candidate once (show), then narrows it by assigning what was typed so far to `filter`:
// the list keeps the candidates containing the filter (ignoring case), ranks them, lets Up and
// Down move the highlight, hands the chosen word to `completed` on Enter and hides on Enter or
// Escape. It owns its rows (made once, relabelled when scrolling) and its scroll bar, and listens
// for key presses on the stage it was given (the current display stage by default).
//
// Sections of the .cpp: construction; showing and closing; filtering and ranking; selection and
// scrolling; redrawing; keys; registration.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/app/EventDispatcher.h"
#include "platform/display/Sprite.h"
#include "px/system/debug/completion/CompletionListEntry.h"
#include "px/system/debug/completion/CompletionListScrollBar.h"
#include "runtime/ClassInfo.h"

namespace app {
class KeyboardEvent;
}

namespace px {

class CompletionList : public display::Sprite {
    RT_CLASS(CompletionList)
public:
    using Item = std::optional<std::string>;
    using Items = std::vector<std::string>;

    // `capacity` rows (at least 1). Key presses are read from `stage`; null takes the current
    // display stage (none before a window exists: then the list hears no keys).
    explicit CompletionList(int32_t capacity, app::EventDispatcher* stage = nullptr);
    ~CompletionList() override;

    // The highlighted item when Enter is pressed (absent when the list is empty).
    std::function<void(const Item&)> completed;
    // The highlighted item at every redraw, moved or not (absent when the list is empty).
    std::function<void(const Item&)> selectionChanged;
    // At the end of every close.
    std::function<void()> closed;

    // What was typed so far; absent at start and after a direct close.
    Item filter;
    // The filtered, ranked list the rows show; absent until the first setItems.
    std::optional<Items> items;
    std::vector<rt::Ref<CompletionListEntry>> entries;
    // Every candidate given to show.
    std::optional<Items> originalItems;
    int32_t selectedIndex = 0;
    int32_t lowerVisibleIndex = 0;
    int32_t upperVisibleIndex = 0;
    rt::Ref<CompletionListScrollBar> scrollBar;
    int32_t actualHeight = 0;

    // Shows the pop-up at x with all `candidates` (the filter becomes empty). While the filter
    // is already empty the rows keep the old list until the filter next changes.
    void show(double x, const Items& candidates);
    // Puts the pop-up's bottom edge at y.
    void setY(double y);
    void close();
    // Re-filters, re-ranks and selects the first item unless the filter is the same.
    const Item& set_filter(const Item& value);

    // ---- the steps, callable on their own
    void setItems(const std::optional<Items>& list);
    Items filterItems(const Item& value) const;
    static Items& sortItems(Items& list, const std::string& value);
    // 2 when text starts with prefix, 1 when it does after its leading underscores, else 0
    // (case-sensitive).
    static int32_t startsWithExt(const std::string& text, const std::string& prefix);
    // The index within the current list (-1 when the list is empty).
    int32_t bound(int32_t index) const;
    void updateIndices(int32_t step);
    void updateEntries();
    void updateLabels();
    void updateSelectedItem();
    void onKeyDown(const app::KeyboardEvent& event);

private:
    void createPopupEntries(int32_t count);
    void createScrollBar();
    int32_t itemCount() const;
    Item itemAt(int32_t index) const;

    // Set while close runs: a list emptied by the filter it resets does not close again.
    bool closing_ = false;
    rt::WeakRef<app::EventDispatcher> stage_;
    app::ListenerId keyListener_ = 0;
};

}  // namespace px
