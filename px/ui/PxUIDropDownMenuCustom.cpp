// PxUIDropDownMenuCustom: construction, rows and layout, the frame (scroll and outside press),
// opening and choosing, selection, setData, visibility and destroy.
#include "px/ui/PxUIDropDownMenuCustom.h"

#include "px/PxCamera.h"
#include "px/PxG.h"
#include "px/input/keyboard/PxKeyboard.h"
#include "px/input/mouse/PxMouse.h"
#include "px/ui/PxUI.h"
#include "px/util/PxDestroyUtil.h"
#include "runtime/Bind.h"
#include "runtime/Number.h"

namespace px {

namespace {
// Builds the rows as buttons, places them under or over the header box and moves between a closed
// and an open state. A release on the header goes through onDropdown to showList; a release on a
// row goes to onClickItem, which selects, closes the list, runs the callback and then sends the
// event. Scrolling changes currentScroll, and updateButtonPositions turns that into row positions.
// The header text, _selectedId and _selectedLabel are written together by the setters and
// clearSelection. Row and panel sizes come from the header's box, so a header has to exist before
// a row is made or the panel is sized.
constexpr int32_t kKeyUp = 38;
constexpr int32_t kKeyDown = 40;
const std::vector<std::string> kRowImages = {"px/px-ui/img/invis.png", "px/px-ui/img/hilight.png",
                                             "px/px-ui/img/hilight.png"};

// A button without a text label gives nullopt and not "", so set_selectedLabel("") cannot match
// it.
std::optional<std::string> rowLabel(const PxUIButton& row) {
    return row.textLabel() ? std::optional<std::string>(row.textLabel()->get_text()) : std::nullopt;
}
}  // namespace

// ---- construction

PxUIDropDownMenuCustom::PxUIDropDownMenuCustom(double x, double y, const std::optional<Entries>& dataList,
                                               std::function<void(const std::string&)> callback_,
                                               rt::Ref<PxUIDropDownHeader> header_,
                                               rt::Ref<PxUI9SliceSprite> dropPanel_,
                                               const std::vector<rt::Ref<PxUIButton>>& buttonList,
                                               std::function<void(bool)>)
    : PxUIGroup(x, y), header(std::move(header_)), dropPanel(std::move(dropPanel_)), callback(std::move(callback_)) {
    // Comes first because rowWidth() and rowHeight() read the header's box, and both the default
    // panel and the rows are sized by them.
    if (!header) header = rt::make<PxUIDropDownHeader>();
    if (!dropPanel) {
        dropPanel = rt::make<PxUI9SliceSprite>(0, 0, rt::Value(PxUIDropDownHeader::BOX_IMAGE),
                                               rt::make<PxRect>(0, 0, rowWidth(), rowHeight()),
                                               std::vector<int32_t>{1, 1, 14, 14});
    }
    // An entry list wins: buttonList is read only when dataList is absent. A null entry still gets
    // a row, with an empty label and id, so that row numbers and entry numbers stay equal.
    if (dataList) {
        for (size_t i = 0; i < dataList->size(); ++i) {
            const rt::Ref<StrNameLabel>& e = (*dataList)[i];
            list.push_back(makeListButton(int32_t(i), e ? e->label : "", e ? e->name : ""));
        }
        // Done after the loop because the setters look the id up among the rows in `list`. No
        // callback runs for this first selection.
        if (!dataList->empty() && dataList->front()) selectSomething(dataList->front()->name, dataList->front()->label);
    } else {
        // These buttons keep their own click handlers; they are only sized and placed here, and
        // null ones keep their slot.
        for (const rt::Ref<PxUIButton>& b : buttonList) {
            list.push_back(b);
            if (!b) continue;
            b->resize(rowWidth(), rowHeight());
            b->set_x(1);
        }
    }
    updateButtonPositions();
    sizePanel();
    dropPanel->set_visible(false);
    // Panel, then rows, then header: the rows are drawn over the panel and the header over both.
    add(dropPanel.get());
    for (const rt::Ref<PxUIButton>& row : list) {
        if (!row) continue;
        add(row.get());
        row->set_visible(false);
    }
    // The button belongs to the header, which belongs to this widget. A strong reference in the
    // handler would close that circle and keep the widget alive for good.
    rt::WeakRef<PxUIDropDownMenuCustom> self(this);
    header->button->onUp->callback = [self] {
        if (PxUIDropDownMenuCustom* d = self.get()) d->onDropdown();
    };
    add(header.get());
}

PxUIDropDownMenuCustom::Entries PxUIDropDownMenuCustom::makeStrIdLabelArray(const std::vector<std::string>& strings,
                                                                            bool useIndexId) {
    Entries out;
    out.reserve(strings.size());
    for (size_t i = 0; i < strings.size(); ++i) {
        // With useIndexId, {"a", "b"} gets the ids "0" and "1", which a caller can turn back into
        // positions even when two strings are equal.
        out.push_back(rt::make<StrNameLabel>(useIndexId ? std::to_string(i) : strings[i], strings[i]));
    }
    return out;
}

// ---- rows and layout

double PxUIDropDownMenuCustom::rowHeight() const {
    return header->background->get_height();
}

double PxUIDropDownMenuCustom::rowWidth() const {
    return header->background->get_width();
}

// The click handler remembers `index` for the life of the row, so a row must stay in the slot it
// was made for. setData keeps to this by relabelling rows in place and removing them only from the
// end.
rt::Ref<PxUIButton> PxUIDropDownMenuCustom::makeListButton(int32_t index, const std::string& label,
                                                           const std::string& name) {
    rt::WeakRef<PxUIDropDownMenuCustom> self(this);
    // A list of thousands of rows makes each picture and lays out each label as few times as it
    // can: no kit picture first, the row's pictures sliced straight at its final size (the same
    // picture as slicing at the header's size and resizing), and the label made left-aligned at
    // that width.
    auto row = rt::make<PxUIButton>(
        0, 0, std::nullopt,
        [self, index] {
            if (PxUIDropDownMenuCustom* d = self.get()) d->onClickItem(index);
        },
        false);
    // A row click is reported once, by the menu's own event, and not also as a button event.
    row->broadcastToPxUI = false;
    // The button's name carries the entry's id; selection, lookup and the callback all read it
    // from here.
    row->name = name;
    // For a header box of 120 by 20 the picture is 118 by 19. Placed at x = 1, that leaves one
    // pixel of the panel free on each side.
    row->loadGraphicSlice9(kRowImages, rt::toInt(rowWidth() - 2), rt::toInt(rowHeight() - 1), {{1, 1, 3, 3}});
    row->up_color = int32_t(0xFF000000);
    row->over_color = int32_t(0xFFFFFFFF);
    row->down_color = int32_t(0xFFFFFFFF);
    row->makeLabel(label, "left");
    row->resize(rowWidth() - 2, rowHeight() - 1);
    // The label does not sink when pressed, and sits two pixels in from the left.
    if (row->labelOffsets.size() > size_t(PxTypedButton::PRESSED)) {
        PxPoint* pressed = row->labelOffsets[size_t(PxTypedButton::PRESSED)].get();
        pressed->set_y(pressed->y - 1);
    }
    for (const rt::Ref<PxPoint>& offset : row->labelOffsets) offset->set_x(offset->x + 2);
    // Applies the offsets changed just above to the label.
    row->updateLabelPosition();
    row->set_x(1);
    return row;
}

// Counts each slot of `list`, null and scrolled-off ones too, so the panel keeps its height while
// scrolling. Five slots at 20 pixels give 100.
double PxUIDropDownMenuCustom::getPanelHeight() const {
    return double(list.size()) * rowHeight();
}

// Adds the header's height to the panel's, since a list opened downward starts below the header.
// In an area 720 high with the widget at y = 600, five rows of 20 end at exactly 720 and fit; six
// end at 740 and do not.
bool PxUIDropDownMenuCustom::exceedsHeight() const {
    return y + getPanelHeight() + rowHeight() > PxG::height;
}

// Worked out anew at each call, so Automatic follows changes of the widget's y and of the number
// of rows, but only once updateButtonPositions runs again.
bool PxUIDropDownMenuCustom::dropsUp() const {
    return dropDirection == PxUIDropDownMenuDropDirection::Up ||
           (dropDirection == PxUIDropDownMenuDropDirection::Automatic && exceedsHeight());
}

// Places the panel against the header and stacks the rows from the panel's top. It has to run
// after a change of scroll, direction or number of rows. With the header at y = 200 and five rows
// of 20, the panel starts at 220 downward or at 100 upward.
void PxUIDropDownMenuCustom::updateButtonPositions() {
    double h = rowHeight();
    dropPanel->set_y(header->background->y);
    if (dropsUp())
        dropPanel->set_y(dropPanel->y - getPanelHeight());
    else
        dropPanel->set_y(dropPanel->y + h);
    double at = dropPanel->y;
    for (size_t i = 0; i < list.size(); ++i) {
        PxUIButton* row = list[i].get();
        if (!row) continue;
        // With currentScroll at 2, rows 0 and 1 go far off the screen and row 2 takes the panel's
        // top. `at` advances only for rows that are shown, so no gap is left.
        if (int32_t(i) < currentScroll) {
            row->set_y(-99999);
        } else {
            row->set_y(at);
            at += h;
        }
    }
}

void PxUIDropDownMenuCustom::sizePanel() {
    double h = getPanelHeight();
    // A picture is at least one pixel high; an empty list's panel is drawn flat and takes no room.
    dropPanel->resize(rowWidth(), std::max(h, 1.0));
    dropPanel->scale->set_y(h > 0 ? 1 : 0);
    // Set last, because resize has just given an empty list's panel a height of 1.
    dropPanel->set_height(h);
}

// ---- the frame

void PxUIDropDownMenuCustom::update(double elapsed) {
    // A row's callback, run inside the group's update, may drop the last reference to this widget;
    // this one keeps it alive until the method returns.
    rt::Ref<PxUIDropDownMenuCustom> keep(this);
    PxUIGroup::update(elapsed);
    // Checked after the group's update, since a click handled there may have closed the list or
    // destroyed the widget.
    if (!exists || !dropPanel || !dropPanel->visible) return;

    if (list.size() > 1 && canScroll) {
        int32_t wheel = PxG::mouse ? PxG::mouse->wheel : 0;
        auto justPressed = [](int32_t key) {
            return PxG::keys && PxG::keys->checkStatus(key, InputState::JUST_PRESSED);
        };
        // Only the wheel's sign counts, so a fast turn still moves one entry. If up and down come
        // in the same frame, up wins.
        if (wheel > 0 || justPressed(kKeyUp)) {
            if (--currentScroll < 0) currentScroll = 0;
            updateButtonPositions();
        } else if (wheel < 0 || justPressed(kKeyDown)) {
            // The last entry can be scrolled up to the panel's top but not past it: with five rows
            // currentScroll stays within 0 to 4.
            if (++currentScroll >= int32_t(list.size())) currentScroll = int32_t(list.size()) - 1;
            updateButtonPositions();
        }
    }
    // A press on the header is not an outside press. If it closed the list here, the release that
    // follows would reach onDropdown and open it again.
    if (PxG::mouse && PxG::mouse->get_justPressed() && !mouseOverlapping()) showList(false);
}

bool PxUIDropDownMenuCustom::mouseOverlapping() {
    if (!PxG::mouse) return false;
    PxCamera* camera = get_camera();
    rt::Ref<PxPoint> mouse = PxG::mouse->getScreenPosition(camera);
    rt::Ref<PxPoint> at = getScreenPosition(nullptr, camera);
    // The header box and, while open, the panel: a list opened upward lies above the widget's
    // own position, and rows scrolled out of sight take no room.
    double top = at->y, bottom = at->y + rowHeight();
    double width = rowWidth();
    if (dropPanel->visible) {
        // dropPanel->y is a position in the world, so the widget's y is taken off before the
        // screen position is added. For a widget at 200 with its panel at 100 and both heights
        // known as 20 and 100, the area runs from 100 to 220.
        double panelTop = at->y + (dropPanel->y - y);
        top = std::min(top, panelTop);
        bottom = std::max(bottom, panelTop + getPanelHeight());
        width = std::max(width, dropPanel->get_width());
    }
    // Left and top edges belong to the area, right and bottom edges do not.
    return mouse->x >= at->x && mouse->y >= top && mouse->x < at->x + width && mouse->y < bottom;
}

// ---- opening and choosing

void PxUIDropDownMenuCustom::onDropdown() {
    showList(!dropPanel->visible);
}

// Sets rows and panel to the same state, so the panel's visibility can stand for the whole list.
// Rows are made inactive as well as invisible, which keeps a closed list's rows out of the group's
// updates.
void PxUIDropDownMenuCustom::showList(bool open) {
    for (const rt::Ref<PxUIButton>& row : list) {
        if (!row) continue;
        row->set_visible(open);
        row->set_active(open);
    }
    dropPanel->set_visible(open);
    // Reset on opening and on closing, so an opened list starts at its first entry. The rows are
    // laid out again only if they had been scrolled.
    if (currentScroll != 0) {
        currentScroll = 0;
        updateButtonPositions();
    }
    // While open the list holds the kit's focus, which mutes the other widgets; closing gives it
    // back.
    PxUI::forceFocus(open, this);
}

// The list is closed and the selection stored before the callback runs, so the callback sees the
// finished state. An index out of range or a null slot does nothing.
void PxUIDropDownMenuCustom::onClickItem(int32_t index) {
    PxUIButton* row = getBtnByIndex(index);
    if (!row) return;
    rt::Ref<PxUIDropDownMenuCustom> keep(this);
    // Copied, because the callback may call setData, which renames or destroys this row.
    std::string id = row->name;
    selectSomething(id, rowLabel(*row));
    showList(false);
    if (callback) {
        auto run = callback;  // the callback may replace itself or destroy the widget
        run(id);
    }
    // `exists` is read after the callback: a widget destroyed by it sends no event.
    if (broadcastToPxUI && exists) PxUI::event(CLICK_EVENT, this, rt::Value(id), params);
}

// ---- selection

void PxUIDropDownMenuCustom::selectSomething(const std::optional<std::string>& id,
                                             const std::optional<std::string>& label) {
    header->text->set_text(label.value_or(""));
    // The id goes first so that equal labels do not mix up entries. With ids "1" and "2" both
    // labelled "A", choosing "2" stores "2" and "A", and set_selectedLabel("A") then returns at
    // once instead of finding row "1".
    if (id) set_selectedId(*id);
    if (label) set_selectedLabel(*label);
}

// Resets to null and not to "", so a row whose id is the empty string can still be selected
// afterwards.
void PxUIDropDownMenuCustom::clearSelection() {
    _selectedId.reset();
    _selectedLabel.reset();
    header->text->set_text("");
}

// Returns its argument even when no row matched; get_selectedId tells what is really selected. Of
// rows with the same id the first wins, and the label is taken from the row's present text.
std::string PxUIDropDownMenuCustom::set_selectedId(const std::string& id) {
    if (_selectedId == id) return id;
    for (const rt::Ref<PxUIButton>& row : list) {
        if (!row || row->name != id) continue;
        _selectedId = id;
        std::string label = rowLabel(*row).value_or("");
        _selectedLabel = label;
        header->text->set_text(label);
        break;
    }
    return id;
}

std::string PxUIDropDownMenuCustom::set_selectedLabel(const std::string& label) {
    if (_selectedLabel == label) return label;
    for (const rt::Ref<PxUIButton>& row : list) {
        if (!row || rowLabel(*row) != label) continue;
        _selectedId = row->name;
        _selectedLabel = label;
        header->text->set_text(label);
        break;
    }
    return label;
}

// Passes the flag on to the header's button only; the rows are left as they are.
bool PxUIDropDownMenuCustom::set_skipButtonUpdate(bool b) {
    skipButtonUpdate = b;
    if (header && header->button) header->button->skipButtonUpdate = b;
    return b;
}

rt::Ref<rt::Array> PxUIDropDownMenuCustom::set_params(rt::Ref<rt::Array> p) {
    params = std::move(p);
    return params;
}

// Lays out at once, so an open list moves to its new side without being reopened.
PxUIDropDownMenuDropDirection PxUIDropDownMenuCustom::set_dropDirection(PxUIDropDownMenuDropDirection direction) {
    dropDirection = direction;
    updateButtonPositions();
    return direction;
}

// The row stays owned by `list`. Don't hold the pointer across setData, which may destroy the row.
PxUIButton* PxUIDropDownMenuCustom::getBtnById(const std::string& id) const {
    for (const rt::Ref<PxUIButton>& row : list) {
        if (row && row->name == id) return row.get();
    }
    return nullptr;
}

PxUIButton* PxUIDropDownMenuCustom::getBtnByIndex(int32_t index) const {
    return index >= 0 && size_t(index) < list.size() ? list[size_t(index)].get() : nullptr;
}

void PxUIDropDownMenuCustom::changeLabelById(const std::string& id, const std::string& label) {
    PxUIButton* row = getBtnById(id);
    if (row && row->textLabel()) row->textLabel()->set_text(label);
}

void PxUIDropDownMenuCustom::changeLabelByIndex(int32_t index, const std::string& label) {
    PxUIButton* row = getBtnByIndex(index);
    if (row && row->textLabel()) row->textLabel()->set_text(label);
}

// ---- setData

void PxUIDropDownMenuCustom::setData(const std::optional<Entries>& dataList) {
    // Without a list the rows and the selection stay, and only the layout below is done again.
    if (dataList) {
        for (size_t i = 0; i < dataList->size(); ++i) {
            const rt::Ref<StrNameLabel>& e = (*dataList)[i];
            std::string label = e ? e->label : "", name = e ? e->name : "";
            // A reused row keeps its slot, so the index held by its click handler stays right.
            if (i < list.size() && list[i]) {
                list[i]->set_text(label);
                list[i]->name = name;
                continue;
            }
            rt::Ref<PxUIButton> row = makeListButton(int32_t(i), label, name);
            if (i < list.size()) {
                list[i] = row;
            } else {
                list.push_back(row);
            }
            add(row.get());
            row->set_visible(false);
        }
        // Going from five entries to three relabels slots 0 to 2 and takes off 4, then 3. Removing
        // from the end leaves the remaining rows' indices valid.
        while (list.size() > dataList->size()) {
            rt::Ref<PxUIButton> row = list.back();
            list.pop_back();
            if (!row) continue;
            row->set_visible(false);
            row->set_active(false);
            // Taken out of the group before it is destroyed, so the group never holds a dead row;
            // the local reference keeps it alive between the two calls.
            remove(row.get(), true);
            row->destroy();
        }
        // An empty list has no first entry: nothing is selected rather than reading past the end.
        if (!dataList->empty() && dataList->front()) {
            selectSomething(dataList->front()->name, dataList->front()->label);
        } else {
            clearSelection();
        }
    }
    // Both depend on the final number of rows, the second also for choosing the side in Automatic.
    sizePanel();
    updateButtonPositions();
}

// ---- visibility and destroy

bool PxUIDropDownMenuCustom::set_visible(bool value) {
    // Without a panel there is no open state to preserve.
    if (!dropPanel) return PxUIGroup::set_visible(value);
    // The group's setter passes its value on to the children, which would open a closed list
    // whenever the widget is shown. The panel's and rows' states are therefore saved before it and
    // put back after.
    bool panelShown = dropPanel->visible;
    std::vector<bool> rowsShown;
    rowsShown.reserve(list.size());
    for (const rt::Ref<PxUIButton>& row : list) rowsShown.push_back(row && row->visible);
    PxUIGroup::set_visible(value);
    dropPanel->set_visible(panelShown);
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i]) list[i]->set_visible(rowsShown[i]);
    }
    return value;
}

void PxUIDropDownMenuCustom::destroy() {
    // An open list holds the kit's focus; a destroyed one must not keep muting the other widgets.
    if (PxUI::currentFocus() == this) PxUI::forceFocus(false, this);
    PxUIGroup::destroy();
    dropPanel = PxDestroyUtil::destroy(dropPanel);
    PxDestroyUtil::destroyArray(list);
    // Lets go of whatever the callback captured, which may be an owner of this widget.
    callback = nullptr;
}

RT_REGISTER_CLASS(PxUIDropDownMenuCustom, "PxUIDropDownMenuCustom", PxUIGroup) {
    b.field("currentScroll", &PxUIDropDownMenuCustom::currentScroll);
    b.field("canScroll", &PxUIDropDownMenuCustom::canScroll);
    b.field("header", &PxUIDropDownMenuCustom::header);
    b.field("dropPanel", &PxUIDropDownMenuCustom::dropPanel);
    // Registered with its setter, so a write by name searches the rows and updates the header text
    // too.
    b.property("selectedId", &PxUIDropDownMenuCustom::get_selectedId, &PxUIDropDownMenuCustom::set_selectedId);
    b.property("selectedLabel", &PxUIDropDownMenuCustom::get_selectedLabel, &PxUIDropDownMenuCustom::set_selectedLabel);
    b.property("params", &PxUIDropDownMenuCustom::params, &PxUIDropDownMenuCustom::get_params,
               &PxUIDropDownMenuCustom::set_params);
    b.property("skipButtonUpdate", &PxUIDropDownMenuCustom::skipButtonUpdate,
               &PxUIDropDownMenuCustom::get_skipButtonUpdate, &PxUIDropDownMenuCustom::set_skipButtonUpdate);
    b.method("setData", &PxUIDropDownMenuCustom::setData);
    b.method("getBtnById", &PxUIDropDownMenuCustom::getBtnById);
    b.method("getBtnByIndex", &PxUIDropDownMenuCustom::getBtnByIndex);
    b.method("changeLabelById", &PxUIDropDownMenuCustom::changeLabelById);
    b.method("changeLabelByIndex", &PxUIDropDownMenuCustom::changeLabelByIndex);
    b.method("showList", &PxUIDropDownMenuCustom::showList);
    b.staticProperty("CLICK_EVENT", [] { return rt::Value(PxUIDropDownMenuCustom::CLICK_EVENT); });
    b.method("set_dropDirection", &PxUIDropDownMenuCustom::set_dropDirection);
}

}  // namespace px
