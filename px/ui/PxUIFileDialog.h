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
    int32_t filterIndex = 0;
    std::vector<display::FileDialogFilter> filters;

    rt::Ref<PxUIText> titleText;
    rt::Ref<PxUIText> folderText;
    rt::Ref<PxUIText> messageText;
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
    // A folder is entered; a file's name goes to the name field, and a second pick of the same
    // file accepts it.
    void pickEntry(int32_t index);
    void selectFilter(int32_t index);
    // OK: a folder typed or picked is entered; an open dialog wants an existing file, a save
    // dialog a name; otherwise the message says what is missing and the dialog stays.
    void accept();
    void cancel();
    bool isAnswered() const { return answered_; }
    bool isSave() const { return request_.kind == display::FileDialogRequest::Kind::Save; }

private:
    void listFolder();
    void showRows();
    void finish(const display::FileDialogResult& result);

    display::FileDialogRequest request_;
    std::function<void(const std::string&)> onFolder_;
    bool answered_ = false;
};

}  // namespace px
