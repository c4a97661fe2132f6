/*
 * Filtering, highlighting and redrawing run through one path: a new filter value goes to
 * filterItems, then sortItems, then setItems, which resets the highlight and the window of visible
 * rows and calls updateEntries. The arrow keys change the same three indices through updateIndices
 * and then redraw. The rows hold no list data: each redraw fills them from `items`, starting at
 * lowerVisibleIndex. A filter that leaves nothing closes the list from inside setItems, so close
 * and set_filter can nest, and closing_ and the late storing of the filter keep that in order.
 */
#include "px/system/debug/completion/CompletionList.h"

#include <algorithm>

#include "platform/app/Event.h"
#include "platform/display/Stage.h"
#include "runtime/Bind.h"
#include "runtime/Text.h"

namespace px {

namespace {
constexpr int32_t kEnter = 13;
constexpr int32_t kEscape = 27;
constexpr int32_t kUp = 38;
constexpr int32_t kDown = 40;
}  // namespace

// ---- construction

CompletionList::CompletionList(int32_t capacity, app::EventDispatcher* stage) {
    capacity = std::max(capacity, 1);
    set_visible(false);
    // The upper index is inclusive: 10 rows show the indices 0 to 9.
    upperVisibleIndex = capacity - 1;
    // Set before createScrollBar, which takes its height from here.
    actualHeight = capacity * CompletionListEntry::HEIGHT;
    createPopupEntries(capacity);
    createScrollBar();
    updateSelectedItem();

    if (!stage) stage = display::Stage::current();
    if (stage) {
        stage_ = stage;
        // The stage may outlive the list: the listener holds it weakly.
        rt::WeakRef<CompletionList> self(this);
        keyListener_ = stage->addEventListener(app::KeyboardEvent::KEY_DOWN, [self](app::Event& e) {
            CompletionList* list = self.get();
            auto* key = dynamic_cast<app::KeyboardEvent*>(&e);
            if (list && key) list->onKeyDown(*key);
        });
    }
}

CompletionList::~CompletionList() {
    // The stage is held weakly too, so a stage that went first is skipped.
    if (app::EventDispatcher* stage = stage_.get()) stage->removeEventListener(keyListener_);
}

void CompletionList::createPopupEntries(int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        auto entry = rt::make<CompletionListEntry>();
        entries.push_back(entry);
        addChild(entry);
        entry->set_y(CompletionListEntry::HEIGHT * i);
    }
}

void CompletionList::createScrollBar() {
    // The bar starts where the rows end, at x 150, and is as high as the rows together.
    scrollBar = rt::make<CompletionListScrollBar>(CompletionListEntry::WIDTH, 0, 5, actualHeight);
    addChild(scrollBar);
}

// ---- showing and closing

void CompletionList::show(double x, const Items& candidates) {
    // Made visible before filtering: an empty result calls close, and showing the list afterwards
    // would undo that.
    set_visible(true);
    set_x(x);
    // Stored before set_filter, since filterItems reads the candidates from here.
    originalItems = candidates;
    set_filter(std::string());
    updateEntries();
}

void CompletionList::setY(double y) {
    // The sprite's origin is its top edge: with 10 rows of 20 pixels, y 300 puts the top at 100.
    set_y(y - actualHeight);
}

// Hides first, then drops the filter, and calls `closed` last, when the reset is done. Dropping
// the filter also moves the highlight back to index 0, so a caller that needs the highlighted item
// must read it before closing.
void CompletionList::close() {
    set_visible(false);
    {
        closing_ = true;
        // Lowers the flag on the way out even when a selectionChanged handler throws during the
        // reset; a flag left up would stop an empty list from closing later.
        struct Reset {
            bool& flag;
            ~Reset() { flag = false; }
        } reset{closing_};
        set_filter(std::nullopt);
    }
    if (closed) closed();
}

// ---- filtering and ranking

const CompletionList::Item& CompletionList::set_filter(const Item& value) {
    // An absent filter and an empty one differ here, although both keep every candidate. So after
    // a direct close, the empty filter set by show still rebuilds the list.
    if (value == filter) return filter;
    setItems(filterItems(value));
    // Stored only now: a close inside setItems still sees the old filter.
    filter = value;
    return filter;
}

CompletionList::Items CompletionList::filterItems(const Item& value) const {
    const std::string wanted = value.value_or(std::string());
    const std::string lowerWanted = rt::toLowerAscii(wanted);
    Items kept;
    if (originalItems) {
        // An empty search text is found at position 0 of every string, so an empty or absent
        // filter keeps every candidate.
        for (const std::string& item : *originalItems)
            if (rt::toLowerAscii(item).find(lowerWanted) != std::string::npos) kept.push_back(item);
    }
    // The ranking gets the text as typed, not in lower case: for "Vis" the word "visible" passes
    // the filter but ranks 0.
    return sortItems(kept, wanted);
}

// For the prefix "vis": "visible" gives 2, "_visible" gives 1 and "isVisible" gives 0. The prefix
// "_vis" gives 2 for "_visible", as the whole text is tried first.
int32_t CompletionList::startsWithExt(const std::string& text, const std::string& prefix) {
    if (text.starts_with(prefix)) return 2;
    const size_t firstOther = text.find_first_not_of('_');
    // A text of underscores alone has nothing left; taking substr at npos would throw.
    const std::string_view bare =
        firstOther == std::string::npos ? std::string_view() : std::string_view(text).substr(firstOther);
    return bare.starts_with(prefix) ? 1 : 0;
}

// Sorts in place and returns the same list. For "get", the items widget, _get, getAll, get become
// get, getAll, _get, widget. The sort is stable, so words equal in rank and length keep the order
// the owner gave them.
CompletionList::Items& CompletionList::sortItems(Items& list, const std::string& value) {
    // Without typed text there is nothing to rank by, and the owner's order stays.
    if (value.empty()) return list;
    // Better rank first; within a rank the shorter word, as it needs less typing to finish.
    std::stable_sort(list.begin(), list.end(), [&value](const std::string& a, const std::string& b) {
        const int32_t ra = startsWithExt(a, value);
        const int32_t rb = startsWithExt(b, value);
        if (ra != rb) return ra > rb;
        return rt::utf8Length(a) < rt::utf8Length(b);
    });
    return list;
}

void CompletionList::setItems(const std::optional<Items>& list) {
    if (!list) return;
    // The close runs in full before the empty list is stored: it resets the filter, which refills
    // `items` with the candidates, and calls `closed`. The lines below then replace that with the
    // empty list, and the outer set_filter stores the typed text. Without the closing_ test an
    // empty candidate list would recurse without end, because the filter is stored only after
    // setItems returns.
    if (list->empty() && !closing_) close();
    items = list;
    selectedIndex = 0;
    lowerVisibleIndex = 0;
    // Follows the number of rows, not of items: with 10 rows and 3 items it is 9, past the last
    // item, and the spare rows are blank.
    upperVisibleIndex = int32_t(entries.size()) - 1;
    updateEntries();
}

// ---- selection and scrolling

int32_t CompletionList::itemCount() const {
    return items ? int32_t(items->size()) : 0;
}

CompletionList::Item CompletionList::itemAt(int32_t index) const {
    // Out of range is a normal case: rows below a short list ask for such items, and an empty list
    // has none to highlight.
    if (index < 0 || index >= itemCount()) return std::nullopt;
    return (*items)[size_t(index)];
}

int32_t CompletionList::bound(int32_t index) const {
    if (index < 0) index = 0;
    // Runs after the lower limit, so an empty list ends at -1 and not at 0.
    if (index > itemCount() - 1) index = itemCount() - 1;
    return index;
}

// Moves the highlight and scrolls only when it leaves the visible rows. With 5 rows and 8 items,
// stepping down from index 4 selects 5 and moves the window from 0..4 to 1..5.
void CompletionList::updateIndices(int32_t step) {
    selectedIndex = bound(selectedIndex + step);
    if (lowerVisibleIndex <= selectedIndex && selectedIndex <= upperVisibleIndex) return;
    lowerVisibleIndex = bound(lowerVisibleIndex + step);
    upperVisibleIndex = bound(upperVisibleIndex + step);
    // Holds only for an empty list, where both ends are -1 and the count is 0. With items, both
    // ends lie within the list and differ by less than the count.
    if (upperVisibleIndex - lowerVisibleIndex == itemCount()) return;
    const int32_t rows = int32_t(entries.size());
    // Clamping one end can shrink the window, so it is rebuilt from the end that hit the limit.
    // With 5 rows and 8 items, a step of 10 from the top clamps both ends to 7, and the lower one
    // is then set to 3.
    if (lowerVisibleIndex == 0) {
        upperVisibleIndex = rows - 1;
    } else if (upperVisibleIndex == itemCount() - 1) {
        lowerVisibleIndex = itemCount() - rows;
    }
}

// ---- redrawing

void CompletionList::updateEntries() {
    updateLabels();
    updateSelectedItem();
    scrollBar->updateHandle(lowerVisibleIndex, itemCount(), int32_t(entries.size()));
}

void CompletionList::updateLabels() {
    for (size_t row = 0; row < entries.size(); ++row)
        entries[row]->setItem(itemAt(lowerVisibleIndex + int32_t(row)).value_or(std::string()));
}

void CompletionList::updateSelectedItem() {
    for (auto& entry : entries) entry->set_selected(false);
    // Turns a list index into a row: item 7 with the window starting at 3 is row 4. An index
    // outside the window highlights no row.
    const int32_t row = selectedIndex - lowerVisibleIndex;
    if (row >= 0 && row < int32_t(entries.size())) entries[size_t(row)]->set_selected(true);
    if (selectionChanged) selectionChanged(itemAt(selectedIndex));
}

// ---- keys

void CompletionList::onKeyDown(const app::KeyboardEvent& event) {
    // The listener stays on the stage while the list is hidden, so hidden lists must drop the keys
    // here.
    if (!get_visible()) return;
    // The event goes on to the stage's other listeners (the console's input line).
    switch (event.keyCode) {
        case kEnter:
            // Called before close, which resets the highlight to the first item and would lose the
            // choice.
            if (completed) completed(itemAt(selectedIndex));
            close();
            return;
        case kEscape:
            close();
            return;
        case kUp:
            updateIndices(-1);
            break;
        case kDown:
            updateIndices(1);
            break;
        default:
            break;
    }
    // Reached by other keys as well, so selectionChanged is also called for a key that moves
    // nothing.
    updateEntries();
}

// ---- registration

RT_REGISTER_CLASS(CompletionList, "px.system.debug.completion.CompletionList", display::Sprite) {
    b.rawField(
        "filter", [](CompletionList& l) { return l.filter ? rt::Value(*l.filter) : rt::Value(); },
        [](CompletionList& l, const rt::Value& v) {
            // Goes through set_filter, so assigning the field by name filters and redraws too;
            // null becomes the absent filter.
            l.set_filter(v.isNull() ? CompletionList::Item() : CompletionList::Item(v.toString()));
        });
    b.rawField("items", [](CompletionList& l) { return l.items ? rt::toValue(*l.items) : rt::Value(); });
    b.rawField("originalItems",
               [](CompletionList& l) { return l.originalItems ? rt::toValue(*l.originalItems) : rt::Value(); });
    b.readOnly("entries", &CompletionList::entries);
    b.field("selectedIndex", &CompletionList::selectedIndex);
    b.field("lowerVisibleIndex", &CompletionList::lowerVisibleIndex);
    b.field("upperVisibleIndex", &CompletionList::upperVisibleIndex);
    b.readOnly("scrollBar", &CompletionList::scrollBar);
    b.readOnly("actualHeight", &CompletionList::actualHeight);
    // Missing arguments become x 0 and an empty candidate list.
    b.rawMethod("show", [](CompletionList& l, rt::Args a) {
        l.show(a.empty() ? 0.0 : a[0].asFloat(),
               a.size() > 1 ? rt::fromValue<CompletionList::Items>(a[1]) : CompletionList::Items());
        return rt::Value();
    });
    b.method("setY", &CompletionList::setY);
    b.method("close", &CompletionList::close);
    b.method("bound", &CompletionList::bound);
    b.method("updateIndices", &CompletionList::updateIndices);
    b.method("updateEntries", &CompletionList::updateEntries);
    b.staticMethod("startsWithExt", &CompletionList::startsWithExt);
    b.constructor<int32_t>();
    b.method("set_filter", &CompletionList::set_filter);
}

}  // namespace px
