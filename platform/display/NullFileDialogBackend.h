// The dialog backend of a program without one (tests, headless runs): every dialog is dismissed
// at once, so callers get "cancel" and nothing is read or written.
#pragma once

#include "platform/display/FileDialogBackend.h"

namespace display {

class NullFileDialogBackend : public FileDialogBackend {
public:
    void show(FileDialogRequest request) override;
};

}  // namespace display
