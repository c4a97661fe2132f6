/*
 * Answers a request inside show() itself with a Cancelled result; an empty callback is skipped.
 */
#include "platform/display/NullFileDialogBackend.h"

namespace display {

void NullFileDialogBackend::show(FileDialogRequest request) {
    if (request.done) request.done(FileDialogResult{FileDialogResult::Kind::Cancelled, {}, {}});
}

}  // namespace display
