// The chart editor's Events tab: the event table (built-in rows and the mods' custom events),
// the chosen event and its two values, and adding, removing and stepping through the events of
// the selected event entry.
#include "source/editors/ChartingState.h"
#include "px/text/PxText.h"
#include "px/ui/PxUIText.h"
#include "runtime/Files.h"
#include "runtime/Number.h"
#include "runtime/Trace.h"
#include "source/data/DataFile.h"

namespace game {

namespace {

// A square button of the events row: label size 12, its label moved left; a width of 0 makes it
// a square of its own height.
rt::Ref<px::PxButton> rowButton(double x, double y, const std::string& label, double width, double height,
                                std::function<void()> action) {
    // The label is moved after its size is set, and the final size is applied last, since the
    // automatic size is read from the finished button.
    auto button = rt::make<px::PxButton>(x, y, label, std::move(action));
    if (px::PxText* text = button->textLabel()) text->set_size(12);
    ChartingState::setAllLabelsOffset(button.get(), -30, 0);
    // Without a width the height argument is overwritten too: both sides become the button's own
    // default height.
    if (width <= 0) width = height = rt::toInt(button->get_height());
    button->setGraphicSize(width, height);
    // addEventsUI places the next button from this one's width, so the hitbox has to match the new
    // size before the button is returned.
    button->updateHitbox();
    return button;
}

}  // namespace

// The table is completed before any widget is made, because a row's index becomes its id in the
// drop-down list and eventChosen turns that id back into an index. Reordering eventStuff
// afterwards would pair names with the wrong descriptions.
void ChartingState::addEventsUI() {
    auto page = rt::make<px::PxUIGroup>();
    page->name = "Events";

    // The first folder in search order wins: a file of the same name in a later folder is skipped.
    std::map<std::string, bool> taken;
    for (const std::string& folder : searchFolders("custom_events", false)) {
        for (const std::string& file : filesIn(folder, ".txt")) {
            if (file == "readme.txt") continue;
            // Cuts the four characters of ".txt", which filesIn has matched: "Shake.txt" gives the
            // row "Shake".
            const std::string name = file.substr(0, file.size() - 4);
            if (taken.count(name)) continue;
            try {
                // A description is a few lines of help: a mod's larger file is refused (traced).
                eventStuff.emplace_back(name, rt::Files::readText(folder + file, DataFile::kMaxBytes));
                // Marked only after a successful read, so when one folder's file fails, a later
                // folder can still supply the event.
                taken[name] = true;
            } catch (const rt::Exception& e) {
                RT_TRACE("Could not read the event " + folder + file + ": " + e.value().toString());
            }
        }
    }

    // Row 0 is read without a check, so the table must already hold the empty event here.
    descText = px::PxUIText::caption(20, 200, eventStuff[0].first);
    std::vector<std::string> names;
    for (const auto& row : eventStuff) names.push_back(row.first);
    page->add(px::PxUIText::caption(20, 30, "Event:").get());
    eventDropDown =
        rt::make<px::PxUIDropDownMenuCustom>(20, 50, px::PxUIDropDownMenuCustom::makeStrIdLabelArray(names, true),
                                             [this](const std::string& id) { eventChosen(id); });
    blockPressWhileScrolling.push_back(eventDropDown);

    page->add(px::PxUIText::caption(20, 90, "Value 1:").get());
    value1InputText = rt::make<px::PxUIInputText>(20, 110, 100, "");
    blockPressWhileTypingOn.push_back(value1InputText);
    page->add(px::PxUIText::caption(20, 130, "Value 2:").get());
    value2InputText = rt::make<px::PxUIInputText>(20, 150, 100, "");
    blockPressWhileTypingOn.push_back(value2InputText);

    // The row is laid out as a chain: this button is placed from the drop-down and sized by its
    // own height, and the later ones take their place and size from the button before them.
    auto remove = rowButton(eventDropDown->x + eventDropDown->get_width() + 10, eventDropDown->y, "-", 0, 0,
                            [this] { removeEvent(); });
    remove->set_color(int32_t(0xFFFF0000));
    if (px::PxText* text = remove->textLabel()) text->set_color(int32_t(0xFFFFFFFF));
    page->add(remove.get());
    auto add = rowButton(remove->x + remove->get_width() + 10, remove->y, "+", rt::toInt(remove->get_width()),
                         rt::toInt(remove->get_height()), [this] { addEvent(); });
    add->set_color(int32_t(0xFF008000));
    if (px::PxText* text = add->textLabel()) text->set_color(int32_t(0xFFFFFFFF));
    page->add(add.get());
    auto previous = rowButton(add->x + add->get_width() + 20, add->y, "<", rt::toInt(add->get_width()),
                              rt::toInt(add->get_height()), [this] { changeEventSelected(-1); });
    page->add(previous.get());
    auto next = rowButton(previous->x + previous->get_width() + 10, previous->y, ">", rt::toInt(previous->get_width()),
                          rt::toInt(previous->get_height()), [this] { changeEventSelected(1); });
    page->add(next.get());

    // The caption runs from 100 pixels left of "+" to 86 pixels past the left edge of ">".
    selectedEventText = px::PxUIText::caption(add->x - 100, add->y + add->get_height() + 6, "Selected Event: None", 8,
                                              (next->x - add->x) + 186);
    selectedEventText->set_alignment("center");
    page->add(selectedEventText.get());
    page->add(descText.get());
    page->add(value1InputText.get());
    page->add(value2InputText.get());
    // Added last so that the opened list draws over the inputs and captions below it.
    page->add(eventDropDown.get());
    UI_box->addGroup(page.get());
}

void ChartingState::eventChosen(const std::string& id) {
    // An id that is not a number counts as row 0, while a number outside the table is ignored.
    const int32_t index = rt::parseInt(id).value_or(0);
    if (index < 0 || size_t(index) >= eventStuff.size()) return;
    descText->set_text(eventStuff[size_t(index)].second);
    if (!curSelectedNote) return;
    // An event entry is [time, [[name, value 1, value 2], ...]], so its third field reads as null,
    // where a note has its sustain. With a note selected only the description changes.
    if (curSelectedNote->get(2).isNull())
        if (const rt::Array* events = curSelectedNote->get(1).array())
            if (rt::Array* event = events->get(curEventSelected).array())
                event->set(0, rt::Value(eventStuff[size_t(index)].first));
    updateGrid();
}

void ChartingState::removeEvent() {
    if (!curSelectedNote || !curSelectedNote->get(2).isNull()) return;
    rt::Array* events = curSelectedNote->get(1).array();
    // An entry is not left without events: removing its last one takes the whole entry out of the
    // chart. It is found by identity, so another entry with the same time and values stays.
    if (!events || events->length() < 2) {
        if (rt::Array* all = chartEvents())
            for (size_t i = 0; i < all->items.size(); ++i)
                if (all->items[i].array() == curSelectedNote.get()) {
                    all->items.erase(all->items.begin() + std::ptrdiff_t(i));
                    break;
                }
        curSelectedNote = nullptr;
    } else {
        // The index is capped at the last event: with three events, an index of 5 erases index 2.
        events->items.erase(events->items.begin() + std::min<std::ptrdiff_t>(curEventSelected, events->length() - 1));
    }
    --curEventSelected;
    // Removing index 2 of three selects index 1; removing index 0 stays at 0, on the event that
    // moved up. curSelectedNote is tested before events is used, because that list may be gone
    // together with its entry.
    if (curEventSelected < 0)
        curEventSelected = 0;
    else if (curSelectedNote && curEventSelected >= events->length())
        curEventSelected = events->length() - 1;
    changeEventSelected();
    updateGrid();
}

void ChartingState::addEvent() {
    if (!curSelectedNote || !curSelectedNote->get(2).isNull()) return;
    rt::Array* events = curSelectedNote->get(1).array();
    if (!events) return;
    // The selected entry is the chart's own list, so the push changes the chart directly.
    events->push(rt::Value(rt::newArray({rt::Value(""), rt::Value(""), rt::Value("")})));
    changeEventSelected(1);
    updateGrid();
}

}  // namespace game
