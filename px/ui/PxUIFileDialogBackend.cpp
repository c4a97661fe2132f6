// PxUIFileDialogBackend: opening the dialog over the innermost screen.
#include "px/ui/PxUIFileDialogBackend.h"

#include "px/PxG.h"
#include "px/PxState.h"
#include "px/ui/PxUIFileDialog.h"

namespace px {

PxUIFileDialogBackend::PxUIFileDialogBackend(std::function<std::string()> startFolder)
    : startFolder_(std::move(startFolder)) {}

void PxUIFileDialogBackend::show(display::FileDialogRequest request) {
    PxState* leaf = PxG::get_state();
    while (leaf && leaf->subState) leaf = leaf->subState.get();
    if (!leaf) {
        if (request.done) request.done({display::FileDialogResult::Kind::Cancelled, {}, {}});
        return;
    }
    std::string folder = *lastFolder_;
    if (folder.empty() && startFolder_) folder = startFolder_();
    std::weak_ptr<std::string> remember = lastFolder_;
    auto dialog = rt::make<PxUIFileDialog>(std::move(request), folder, [remember](const std::string& shown) {
        if (auto slot = remember.lock()) *slot = shown;
    });
    leaf->openSubState(dialog.get());
}

}  // namespace px
