// PxUIFileDialog: layout, listing, the widgets' actions and the one answer.
#include "px/ui/PxUIFileDialog.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/gfx/BitmapData.h"
#include "px/PxG.h"
#include "px/input/PxInput.h"
#include "px/input/keyboard/PxKeyboard.h"
#include "px/input/mouse/PxMouse.h"
#include "px/ui/PxUI9SliceSprite.h"
#include "px/ui/PxUIConfirm.h"
#include "runtime/Bind.h"
#include "runtime/Number.h"
#include "runtime/Text.h"

namespace px {

namespace fs = std::filesystem;

namespace {

// Lets the user walk through folders and pick or name a file, then answers the request it was
// given. listFolder reads `folder` into `entries`, and showRows paints the part of it that begins
// at firstShown onto a fixed set of row buttons. A click goes to pickEntry and a double click to
// openEntry; OK and Enter go to accept, which enters a folder, shows a message, asks about
// replacing a file or calls finish. finish and destroy share answered_, so the request's handler
// runs at most once. After a change of `entries` or firstShown, showRows has to run for the screen
// to follow.
constexpr int32_t kKeyEnter = 13;
constexpr int32_t kKeyEscape = 27;
// The panel: 640 x 500 in the middle of a 1280 x 720 game area (placed from the area's size).
constexpr double kPanelW = 640, kPanelH = 500, kRowH = 22, kRowInset = 4;

// "Images" with png and jpg reads "Images (*.png;*.jpg)"; the extension "*" is written as a bare
// "*". Without a description only the patterns are shown.
std::string describe(const display::FileDialogFilter& f) {
    std::string exts;
    for (const std::string& e : f.extensions) {
        if (!exts.empty()) exts += ";";
        exts += e == "*" ? "*" : "*." + e;
    }
    return f.description.empty() ? exts : f.description + " (" + exts + ")";
}

// Only the name is lower-cased, so a filter must list its extensions in lower case: "Photo.PNG"
// passes "png". A filter with no extensions passes nothing.
bool passes(const display::FileDialogFilter& f, const std::string& name) {
    std::string lower = name;
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    for (const std::string& e : f.extensions) {
        if (e == "*") return true;
        // The size test asks for at least one character before the dot, so a file called just
        // ".png" does not pass.
        if (lower.size() > e.size() + 1 && lower.ends_with("." + e)) return true;
    }
    return false;
}

rt::Ref<PxUIButton> makeRow(double x, double y, double w, std::function<void()> onClick) {
    auto row = rt::make<PxUIButton>(x, y, std::string(), std::move(onClick));
    row->broadcastToPxUI = false;
    // Two pixels lower than the row pitch of 22, which leaves a gap between the highlights of
    // neighbouring rows.
    row->loadGraphicSlice9({"px/px-ui/img/invis.png", "px/px-ui/img/hilight.png", "px/px-ui/img/hilight.png"},
                           int32_t(w), int32_t(kRowH - 2), {{1, 1, 3, 3}});
    // Dark on the light highlight and on the selected row's bar too.
    row->up_color = row->over_color = row->down_color = PxUIFileDialog::ROW_TEXT_COLOR;
    // One line as wide as the row (the label was made at the kit button's width), so a long name
    // never runs over the next row.
    if (PxUIText* t = row->textLabel()) {
        t->set_fieldWidth(w - 2 * kRowInset);
        t->set_wordWrap(false);  // after the width, which turns wrapping on
        t->set_alignment(std::string("left"));
    }
    row->autoCenterLabel();
    for (const rt::Ref<PxPoint>& offset : row->labelOffsets) offset->set_x(offset->x + kRowInset);
    row->updateLabelPosition();
    return row;
}

// A text as a one-line label shows it: whole when it fits its field, else the most of it that
// fits around an ellipsis. `tail` code points of the end are always kept (a name's type); with
// `keepEnd` the start is given up instead (a folder's path, whose end says where it is).
std::string fitted(PxText& label, const std::string& text, size_t tail, bool keepEnd = false) {
    // Four pixels are kept free: a field 600 wide gives the text 596.
    const double room = label.get_fieldWidth() - 4;
    // Measures by writing the text into the label, which is left holding the last try. The caller
    // must set the returned text itself.
    auto fits = [&](const std::string& shown) {
        label.set_text(shown);
        return label.textField->get_textWidth() <= room;
    };
    if (fits(text)) return text;
    // Counted in code points and not bytes, so a cut never falls inside a multi-byte character.
    const size_t length = rt::utf8Length(text);
    // At most half the text is tail: of 10 code points with a tail of 8, only 5 are kept for it.
    tail = std::min(tail, length / 2);
    // `kept` code points besides the tail: from the start, or from the end.
    auto shortened = [&](size_t kept) {
        if (keepEnd) return "..." + rt::utf8Sub(text, length - tail - kept);
        return rt::utf8Sub(text, 0, long(kept)) + "..." + rt::utf8Sub(text, length - tail);
    };
    // Binary search for the largest `kept` that fits. For 100 code points and a tail of 8 the
    // range is 0 to 92, settled in at most seven measurements. If nothing fits, the result is the
    // shortest form, the ellipsis with the tail.
    size_t low = 0, high = length - tail;
    while (low < high) {
        // Rounded up so that the range shrinks: with low 3 and high 4, rounding down would try 3
        // again and again.
        const size_t mid = (low + high + 1) / 2;
        if (fits(shortened(mid)))
            low = mid;
        else
            high = mid - 1;
    }
    return shortened(low);
}

}  // namespace

// Settles only the filters and the start folder; the widgets come in create. There is at least one
// filter afterwards, so the type list is never empty and listFolder can index `filters`.
PxUIFileDialog::PxUIFileDialog(display::FileDialogRequest request, const std::string& startFolder,
                               std::function<void(const std::string&)> onFolder)
    : PxUISubState(PxColor(0x99000000u)), request_(std::move(request)), onFolder_(std::move(onFolder)) {
    filters = request_.filters;
    if (filters.empty()) filters.push_back({"All files", {"*"}});
    std::error_code ec;
    // A relative folder is made absolute, and an empty, missing or unreadable one falls back to
    // the current directory. The error code keeps a bad path from throwing.
    fs::path start = startFolder.empty() ? fs::current_path(ec) : fs::absolute(startFolder, ec);
    if (ec || !fs::is_directory(start, ec)) start = fs::current_path(ec);
    folder = start.lexically_normal().string();
    // "/home/a/" becomes "/home/a", while the size test leaves the root "/" whole.
    if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
}

// Widgets are added in drawing order. enterFolder, pickEntry and accept write to the message and
// name fields without testing them, so they may be called only after this has run.
void PxUIFileDialog::create() {
    drawOnTopCamera();
    // In an area of 1280 by 720 the panel's corner is at 320, 110. In an area smaller than the
    // panel it stays at 0, so the top left part remains visible.
    const double px0 = std::max(0.0, (PxG::width - kPanelW) / 2), py0 = std::max(0.0, (PxG::height - kPanelH) / 2);
    auto panel =
        rt::make<PxUI9SliceSprite>(px0, py0, rt::Value("px/px-ui/img/box.png"),
                                   rt::make<PxRect>(0, 0, kPanelW, kPanelH), std::vector<int32_t>{1, 1, 14, 14});
    add(panel.get());

    const double left = px0 + 16, inner = kPanelW - 32;
    titleText = rt::make<PxUIText>(left, py0 + 10, inner, isSave() ? "Save file" : "Open file", 16);
    titleText->set_color(int32_t(0xFF000000));
    add(titleText.get());
    folderText = rt::make<PxUIText>(left, py0 + 38, inner, std::string(), 8);
    folderText->set_color(int32_t(0xFF303040));
    // A long path is shortened by `fitted` instead of wrapping into the rows below.
    folderText->set_wordWrap(false);
    add(folderText.get());

    // Added before the rows, so their text is drawn over the bar. One bar serves them all;
    // showRows moves it.
    selectionBar = rt::make<PxSprite>(left, py0 + 56);
    const int32_t barW = rt::toInt(inner), barH = rt::toInt(kRowH - 2);
    // The size is part of the key, here 608x20, so that a bar of another size does not share this
    // picture.
    selectionBar->makeGraphic(barW, barH, SELECTED_FRAME_COLOR, false,
                              "kit-file-row-selected:" + std::to_string(barW) + "x" + std::to_string(barH));
    if (auto pixels = selectionBar->get_pixels()) {
        // Filled one pixel in from each edge, which leaves the first colour as a frame.
        pixels->fillRect(gfx::Rectangle(1, 1, barW - 2, barH - 2), uint32_t(SELECTED_COLOR));
        selectionBar->dirty = true;
    }
    selectionBar->visible = false;
    add(selectionBar.get());

    rt::WeakRef<PxUIFileDialog> self(this);
    for (int32_t i = 0; i < VISIBLE_ROWS; ++i) {
        // The handler knows the row's place on screen, not an entry; rowClicked adds firstShown at
        // the time of the click. The reference is weak because the dialog owns the row.
        auto row = makeRow(left, py0 + 56 + i * kRowH, inner, [self, i] {
            if (PxUIFileDialog* d = self.get()) d->rowClicked(i);
        });
        rows.push_back(row);
        add(row.get());
    }

    const double bottom = py0 + 56 + VISIBLE_ROWS * kRowH + 10;
    auto nameLabel = rt::make<PxUIText>(left, bottom + 3, 60, "File name:", 8);
    nameLabel->set_color(int32_t(0xFF000000));
    add(nameLabel.get());
    nameInput = rt::make<PxUIInputText>(left + 70, bottom, rt::toInt(inner - 70), request_.proposedName, 8);
    // A name typed is what OK and Enter take, not the folder selected before.
    nameInput->callback = [self](const std::string&) {
        if (PxUIFileDialog* d = self.get()) {
            d->selected = -1;
            d->showRows();
        }
    };
    add(nameInput.get());

    messageText = rt::make<PxUIText>(left, bottom + 56, inner - 200, std::string(), 8);
    messageText->set_color(int32_t(0xFFB02020));
    add(messageText.get());

    okButton =
        rt::make<PxUIButton>(px0 + kPanelW - 196, py0 + kPanelH - 34, std::string(isSave() ? "Save" : "Open"), [self] {
            if (PxUIFileDialog* d = self.get()) d->accept();
        });
    okButton->broadcastToPxUI = false;
    add(okButton.get());
    cancelButton = rt::make<PxUIButton>(px0 + kPanelW - 100, py0 + kPanelH - 34, std::string("Cancel"), [self] {
        if (PxUIFileDialog* d = self.get()) d->cancel();
    });
    cancelButton->broadcastToPxUI = false;
    add(cancelButton.get());

    // Last, so its open list is drawn over the rest.
    std::vector<std::string> names;
    for (const auto& f : filters) names.push_back(describe(f));
    // The ids are positions in `filters`, so std::stoi turns the chosen id straight back into a
    // filter index.
    filterList = rt::make<PxUIDropDownMenuCustom>(left + 70, bottom + 28,
                                                  PxUIDropDownMenuCustom::makeStrIdLabelArray(names, true),
                                                  [self](const std::string& id) {
                                                      if (PxUIFileDialog* d = self.get())
                                                          d->selectFilter(std::stoi(id));
                                                  });
    filterList->broadcastToPxUI = false;
    auto typeLabel = rt::make<PxUIText>(left, bottom + 31, 60, "Type:", 8);
    typeLabel->set_color(int32_t(0xFF000000));
    add(typeLabel.get());
    add(filterList.get());

    // Called last, once the rows and texts it fills exist. The type list's first selection ran no
    // callback, so nothing has been listed before this.
    listFolder();
}

// Reads the folder afresh and drops scroll, selection and a half-done double click, since their
// indices belong to the old entries. The order is "..", then folders, then files.
void PxUIFileDialog::listFolder() {
    entries.clear();
    firstShown = 0;
    selected = -1;
    lastClickEntry_ = -1;
    fs::path here(folder);
    // The root is its own parent, so it gets no ".." entry.
    if (here.has_parent_path() && here.parent_path() != here) entries.push_back({"..", true});
    std::vector<Entry> folders, files;
    std::error_code ec;
    // The error-code forms are used so that a folder that cannot be read ends the loop instead of
    // throwing. Entries read before an error are still shown, together with the message.
    for (fs::directory_iterator it(here, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.') continue;
        // Kept apart from `ec`, so one entry whose kind cannot be read does not end the listing;
        // it is then treated as a file.
        std::error_code kindError;
        if (it->is_directory(kindError)) {
            folders.push_back({name, true});
        } else if (passes(filters[size_t(filterIndex)], name)) {
            files.push_back({name, false});
        }
    }
    // Compares bytes, so capitals come first: "Zoo" stands before "apple".
    auto byName = [](const Entry& a, const Entry& b) { return a.name < b.name; };
    std::sort(folders.begin(), folders.end(), byName);
    std::sort(files.begin(), files.end(), byName);
    entries.insert(entries.end(), folders.begin(), folders.end());
    entries.insert(entries.end(), files.begin(), files.end());
    if (folderText) folderText->set_text(fitted(*folderText, folder, 0, true));
    if (messageText) messageText->set_text(ec ? "Cannot read this folder" : "");
    showRows();
}

void PxUIFileDialog::showRows() {
    // Hidden first and shown again only if the selected entry is among the rows, as it may have
    // been scrolled away.
    if (selectionBar) selectionBar->visible = false;
    for (int32_t i = 0; i < int32_t(rows.size()); ++i) {
        // With firstShown at 3 the top row shows entry 3. Rows past the last entry are hidden and
        // made inactive.
        const int32_t index = firstShown + i;
        PxUIButton* row = rows[size_t(i)].get();
        const bool used = index < int32_t(entries.size());
        row->set_visible(used);
        row->set_active(used);
        if (index == selected && selectionBar) {
            selectionBar->set_x(row->x);
            selectionBar->set_y(row->y);
            selectionBar->visible = used;
        }
        if (used) {
            const Entry& e = entries[size_t(index)];
            // The slash is for display only; the entry's name stays bare, as paths are built from
            // it.
            const std::string shown = e.folder ? e.name + "/" : e.name;
            // Keeping the last 8 code points leaves a file's type readable in a shortened name.
            row->set_text(row->textLabel() ? fitted(*row->textLabel(), shown, 8) : shown);
        }
    }
}

void PxUIFileDialog::rowClicked(int32_t row) {
    const int32_t index = firstShown + row;
    // Compares entries and not rows, so scrolling between two clicks does not make a double click
    // out of two different files. The time is the dialog's own clock_, the sum of its frame times.
    const bool second = index == lastClickEntry_ && clock_ - lastClickTime_ <= DOUBLE_CLICK;
    lastClickEntry_ = index;
    lastClickTime_ = clock_;
    if (second) {
        // A third click starts over, also in the folder the second one opened.
        lastClickEntry_ = -1;
        openEntry(index);
    } else {
        pickEntry(index);
    }
}

// Takes an absolute path or one relative to the present folder. If it is not a directory, only the
// message changes and the old listing stays.
void PxUIFileDialog::enterFolder(const std::string& path) {
    std::error_code ec;
    fs::path target = fs::path(path).is_absolute() ? fs::path(path) : fs::path(folder) / path;
    // Works on the text of the path alone: ".." below a linked folder leads back to the folder
    // shown before it, not to the parent of the link's target.
    target = target.lexically_normal();
    if (!fs::is_directory(target, ec)) {
        messageText->set_text("No such folder: " + path);
        return;
    }
    folder = target.string();
    // Needed after "..": "/home/a/.." normalises to "/home/", which is stored as "/home".
    if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    // `path` may refer to a name inside `entries`, as when accept calls this. listFolder clears
    // `entries`, so `path` must not be read after this call.
    listFolder();
}

// Marks the entry without acting on it. Picking a folder leaves the name field alone, so a name
// typed for saving is kept.
void PxUIFileDialog::pickEntry(int32_t index) {
    if (answered_ || index < 0 || index >= int32_t(entries.size())) return;
    const Entry e = entries[size_t(index)];
    selected = index;
    if (!e.folder) {
        nameInput->set_text(e.name);
        nameInput->set_caretIndex(int32_t(e.name.size()));
    }
    messageText->set_text("");
    showRows();
}

void PxUIFileDialog::openEntry(int32_t index) {
    if (answered_ || index < 0 || index >= int32_t(entries.size())) return;
    const Entry e = entries[size_t(index)];
    if (e.folder) {
        enterFolder(e.name);
        return;
    }
    nameInput->set_text(e.name);
    nameInput->set_caretIndex(int32_t(e.name.size()));
    // Makes accept go by the name just written and not by a selection.
    selected = -1;
    accept();
}

// An index outside the filters is ignored. A new filter needs a new listing, because files that
// fail it are never put in `entries`.
void PxUIFileDialog::selectFilter(int32_t index) {
    if (index < 0 || index >= int32_t(filters.size())) return;
    filterIndex = index;
    listFolder();
}

// The checks run in order: a selected folder is entered before the name is looked at, then an
// empty name is refused, a name that is a folder is entered, and only then is it taken as a file.
// Opening needs a regular file, saving an existing parent folder.
void PxUIFileDialog::accept() {
    if (answered_) return;
    if (selected >= 0 && selected < int32_t(entries.size()) && entries[size_t(selected)].folder) {
        enterFolder(entries[size_t(selected)].name);
        return;
    }
    const std::string name = nameInput->get_text();
    if (name.empty()) {
        messageText->set_text(isSave() ? "Type a file name" : "Choose a file");
        return;
    }
    std::error_code ec;
    fs::path target = (fs::path(name).is_absolute() ? fs::path(name) : fs::path(folder) / name).lexically_normal();
    if (fs::is_directory(target, ec)) {
        // Cleared because the name was meant for the old folder: "sub" left here would next be
        // looked for inside "sub" itself.
        nameInput->set_text("");
        enterFolder(target.string());
        return;
    }
    if (!isSave() && !fs::is_regular_file(target, ec)) {
        messageText->set_text("No such file: " + name);
        return;
    }
    if (isSave() && !fs::is_directory(target.parent_path(), ec)) {
        messageText->set_text("No such folder: " + target.parent_path().string());
        return;
    }
    if (isSave() && fs::exists(target, ec)) {
        // Saving over a file asks first; No (the choice Enter gives) leaves the dialog open.
        rt::WeakRef<PxUIFileDialog> self(this);
        // Fixed now and copied into the handler, so a Yes answers with the very file the question
        // named.
        const std::string path = target.string();
        openSubState(
            rt::make<PxUIConfirm>("\"" + target.filename().string() + "\" already exists.\nReplace it?", [self, path] {
                if (PxUIFileDialog* d = self.get()) d->finish({display::FileDialogResult::Kind::Chosen, path, {}});
            }).get());
        return;
    }
    finish({display::FileDialogResult::Kind::Chosen, target.string(), {}});
}

void PxUIFileDialog::cancel() {
    finish({display::FileDialogResult::Kind::Cancelled, {}, {}});
}

// The flag is set before anything else runs, so a second call, or the destroy that closing may
// bring, gives no second answer.
void PxUIFileDialog::finish(const display::FileDialogResult& result) {
    if (answered_) return;
    answered_ = true;
    // Closing may drop the last reference to the dialog while this method is still running.
    rt::Ref<PxUIFileDialog> keep(this);
    if (onFolder_) onFolder_(folder);
    // Moved to a local so the handler outlives the dialog's own state; the member is then emptied
    // explicitly, since a moved-from function has no defined content.
    auto done = std::move(request_.done);
    request_.done = nullptr;
    // Closed first, so a handler may open the next dialog or leave the screen.
    close();
    if (done) done(result);
}

void PxUIFileDialog::update(double elapsed) {
    rt::Ref<PxUIFileDialog> keep(this);
    // Advanced before the children update, so a click handled in this frame is timed with this
    // frame included.
    clock_ += elapsed;
    PxUISubState::update(elapsed);
    // A button handled in the update above may have answered or closed the dialog; no key may act
    // on it after that.
    if (answered_ || !exists) return;
    if (PxG::mouse && PxG::mouse->wheel != 0 && !(filterList && filterList->dropPanel->visible)) {
        // The last useful scroll position, 0 if the entries all fit. With 5 entries more than
        // rows, a step of 3 down from 3 stops at 5, and a step up from 1 stops at 0.
        const int32_t last = std::max(0, int32_t(entries.size()) - VISIBLE_ROWS);
        firstShown = std::clamp(firstShown - 3 * (PxG::mouse->wheel > 0 ? 1 : -1), 0, last);
        showRows();
    }
    // While the type list is open, Enter and Escape do nothing here and the wheel is left to the
    // list.
    if (!PxG::keys || (filterList && filterList->dropPanel->visible)) return;
    if (PxG::keys->checkStatus(kKeyEnter, InputState::JUST_PRESSED)) {
        accept();
    } else if (PxG::keys->checkStatus(kKeyEscape, InputState::JUST_PRESSED)) {
        cancel();
    }
}

// After finish the flag is already set and only the teardown runs. Otherwise the handler is told
// of a cancel while the widgets still exist, and onFolder_ is not called.
void PxUIFileDialog::destroy() {
    // Torn down unanswered (the screen went away): the caller still hears the dialog end.
    if (!answered_) {
        answered_ = true;
        auto done = std::move(request_.done);
        request_.done = nullptr;
        if (done) done({display::FileDialogResult::Kind::Cancelled, {}, {}});
    }
    PxUISubState::destroy();
    titleText = folderText = messageText = nullptr;
    selectionBar = nullptr;
    rows.clear();
    filterList = nullptr;
    nameInput = nullptr;
    okButton = cancelButton = nullptr;
}

RT_REGISTER_CLASS(PxUIFileDialog, "px.ui.PxUIFileDialog", PxUISubState) {
    // Plain fields: writing one by name neither reads the folder again nor repaints the rows,
    // which the methods below do.
    b.field("folder", &PxUIFileDialog::folder);
    b.field("firstShown", &PxUIFileDialog::firstShown);
    b.field("selected", &PxUIFileDialog::selected);
    b.field("filterIndex", &PxUIFileDialog::filterIndex);
    b.field("nameInput", &PxUIFileDialog::nameInput);
    b.method("accept", &PxUIFileDialog::accept);
    b.method("cancel", &PxUIFileDialog::cancel);
    b.method("enterFolder", &PxUIFileDialog::enterFolder);
    b.method("pickEntry", &PxUIFileDialog::pickEntry);
    b.method("openEntry", &PxUIFileDialog::openEntry);
}

}  // namespace px
