// The game's own file dialog and the editors' drop-down list in a window: a drop-down of ten
// entries (opened, scrolled by the wheel) and, half a second in, the open-file dialog on the
// working folder with a JSON filter. What the dialog answers is printed.
//
// PX_DEMO_EXIT_AFTER=<seconds> quits after that many seconds of game time; PX_DEMO_SNAPSHOT=
// <file.png> writes the window's pixels there after one second.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "DemoHost.h"
#include "platform/app/Application.h"
#include "platform/display/FileReference.h"
#include "platform/display/Stage.h"
#include "platform/input/InputRelay.h"
#include "px/PxG.h"
#include "px/PxGame.h"
#include "px/ui/PxUIDropDownMenuCustom.h"
#include "px/ui/PxUIFileDialogBackend.h"
#include "px/ui/PxUIState.h"
#include "runtime/Bind.h"

namespace {

class DialogDemo : public px::PxUIState {
public:
    rt::Ref<px::PxUIDropDownMenuCustom> drop;
    rt::Ref<display::FileReference> file = rt::make<display::FileReference>();
    bool asked = false;

    void create() override {
        std::vector<std::string> names;
        for (int i = 0; i < 10; ++i) names.push_back("Entry number " + std::to_string(i));
        drop = rt::make<px::PxUIDropDownMenuCustom>(
            40, 40, px::PxUIDropDownMenuCustom::makeStrIdLabelArray(names, true),
            [](const std::string& id) { std::printf("chosen: %s\n", id.c_str()); });
        add(drop.get());
        drop->showList(true);
        drop->currentScroll = 2;
        drop->updateButtonPositions();
        for (const char* type : {"select", "cancel", "ioError", "complete"}) {
            file->addEventListener(
                type, [this](app::Event& e) { std::printf("%s %s\n", e.type.c_str(), file->_path.c_str()); });
        }
        persistentUpdate = true;  // the clock runs on under the dialog
        PxUIState::create();
    }
    void update(double elapsed) override {
        demo::gameTime += elapsed;
        if (!asked && demo::gameTime >= 0.5) {
            asked = true;
            file->browse({rt::make<display::FileFilter>("JSON", "json")});
        }
        PxUIState::update(elapsed);
    }
};

}  // namespace

int main() {
    auto previous = display::FileReference::setBackend(std::make_shared<px::PxUIFileDialogBackend>());
    demo::DemoHost host("file_dialog_demo", "File dialog", 0xFF404850u,
                        [] { return rt::Ref<px::PxState>(rt::make<DialogDemo>()); });
    const int code = host.exec();
    display::FileReference::setBackend(previous);
    return code;
}
