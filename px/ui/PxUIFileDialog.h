// PxUIFileDialog: the game's own modal open/save dialog, a kit sub-state over the screen that
// asked: the folder shown, a list of its sub-folders and of the files the chosen type filter lets
// through, a file name field, the type filter and OK / Cancel (Enter / Escape). It answers its
// request exactly once: Chosen with the full path on OK, Cancelled on Cancel or when it is torn
// down unanswered. Owns its widgets and the request (whose `done` keeps the caller's reference).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/display/FileDialogBackend.h"
#include "px/ui/PxUIButton.h"
#include "px/ui/PxUIDropDownMenuCustom.h"
#include "px/ui/PxUIInputText.h"
#include "px/ui/PxUISubState.h"
#include "px/ui/PxUIText.h"

namespace px {

class PxUIFileDialog : public PxUISubState {
    RT_CLASS(PxUIFileDialog)
public:
    static constexpr int32_t VISIBLE_ROWS = 12;
    // Two clicks on one row within this many seconds open it.
    static constexpr double DOUBLE_CLICK = 0.5;
    // The selected row's bar: light, so the row's dark name reads on it (also with the highlight
    // of the mouse over it), and framed in a darker blue, so it tells from the hovered row.
    static constexpr int32_t SELECTED_COLOR = int32_t(0xFFB4CCF8);
    static constexpr int32_t SELECTED_FRAME_COLOR = int32_t(0xFF2F5FA8);
    static constexpr int32_t ROW_TEXT_COLOR = int32_t(0xFF000000);

    struct Entry {
        std::string name;  // as listed: "..", a folder's name, a file's name
        bool folder = false;
    };

    // `folder` is where it opens (made absolute; the working folder when it does not exist).
    // `onFolder` hears the folder shown when the dialog answers, so the next one can open there.
    PxUIFileDialog(display::FileDialogRequest request, const std::string& folder,
                   std::function<void(const std::string&)> onFolder = {});

    // The folder shown, absolute and normal.
    std::string folder;
    // ".." (unless at the root), then the sub-folders, then the files the filter lets through;
    // names starting with "." are left out.
    std::vector<Entry> entries;
    int32_t firstShown = 0;
    // The entry a click selected, or -1. Typing a name clears it; a new folder starts without one.
    int32_t selected = -1;
    int32_t filterIndex = 0;
    std::vector<display::FileDialogFilter> filters;

    rt::Ref<PxUIText> titleText;
    rt::Ref<PxUIText> folderText;
    rt::Ref<PxUIText> messageText;
    // Behind the selected row, hidden while none is selected or while it is scrolled away.
    rt::Ref<PxSprite> selectionBar;
    std::vector<rt::Ref<PxUIButton>> rows;
    rt::Ref<PxUIDropDownMenuCustom> filterList;
    rt::Ref<PxUIInputText> nameInput;
    rt::Ref<PxUIButton> okButton;
    rt::Ref<PxUIButton> cancelButton;

    void create() override;
    void update(double elapsed) override;
    void destroy() override;

    // What the widgets do, callable from code.
    void enterFolder(const std::string& path);
    // What one click on a row does: selects the entry; a file's name goes to the name field.
    void pickEntry(int32_t index);
    // What a double-click (or Enter on the selected row) does: a folder is entered, a file chosen.
    void openEntry(int32_t index);
    void selectFilter(int32_t index);
    // OK and Enter: the selected folder, or a folder typed, is entered; an open dialog wants an
    // existing file, a save dialog a name; otherwise the message says what is missing and the
    // dialog stays.
    void accept();
    void cancel();
    bool isAnswered() const { return answered_; }
    bool isSave() const { return request_.kind == display::FileDialogRequest::Kind::Save; }

private:
    void listFolder();
    void showRows();
    // A click released on row `row` (of those shown): the second within DOUBLE_CLICK opens it.
    void rowClicked(int32_t row);
    void finish(const display::FileDialogResult& result);

    display::FileDialogRequest request_;
    std::function<void(const std::string&)> onFolder_;
    bool answered_ = false;
    double clock_ = 0;
    int32_t lastClickEntry_ = -1;
    double lastClickTime_ = 0;
};

}  // namespace px
