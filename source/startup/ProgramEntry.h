// ProgramEntry: where the program begins (statics only). Registers the asset libraries and the
// overlay font, creates the application with its metadata and its 1280 by 720 window, puts the
// display stage on it with the input relay, loads the libraries, creates Main and runs the event
// loop until the application exits.
#pragma once

#include <string>

#include "runtime/Value.h"

namespace game {

class ProgramEntry {
public:
    // The whole run; returns the event loop's exit code. `config` may be null or a record whose
    // "rootPath" replaces the executable's folder and whose window fields ("vsync", "width",
    // "height", "fullscreen") change the window's attributes.
    static int create(const rt::Value& config = rt::Value());

    // Set PX_EXIT_AFTER_FIRST_FRAME=N to end the run with code 0 right after the N-th frame was
    // drawn (1: the first; start-up measurements and smoke tests); it prints
    // "first-frame-monotonic-ns <n>", the monotonic clock at that moment. With PX_FRAME_PICTURE=<file>
    // that frame's picture is written there as PNG.
    static constexpr const char* kExitAfterFirstFrame = "PX_EXIT_AFTER_FIRST_FRAME";
    static constexpr const char* kFramePicture = "PX_FRAME_PICTURE";
};

}  // namespace game
