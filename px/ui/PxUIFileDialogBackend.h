// PxUIFileDialogBackend: shows the platform's file dialogs as the game's own modal PxUIFileDialog
// over the innermost open screen. The game installs it at start-up (FileReference::setBackend).
// Remembers the folder the last dialog ended in, so the next one opens there.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/display/FileDialogBackend.h"

namespace px {

class PxUIFileDialogBackend : public display::FileDialogBackend {
public:
    // `startFolder` gives the folder of a first dialog (the working folder when it gives "").
    explicit PxUIFileDialogBackend(std::function<std::string()> startFolder = {});

    // With no screen to show it over, the dialog is cancelled at once.
    void show(display::FileDialogRequest request) override;

    std::string lastFolder() const { return *lastFolder_; }

private:
    std::function<std::string()> startFolder_;
    std::shared_ptr<std::string> lastFolder_ = std::make_shared<std::string>();
};

}  // namespace px
