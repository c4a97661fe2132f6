// The graphics page's rows and its two callbacks.
#include "source/options/GraphicsSettingsSubState.h"

#include "px/text/PxText.h"
#include "runtime/Bind.h"
#include "source/data/ClientPrefs.h"

namespace game {

// Offers the settings that trade looks for speed and applies two of them to the running game as
// they change. The constructor adds the rows, attaches the callbacks and calls buildPage last,
// since that needs finished rows. The callbacks hold the page weakly, because the page owns the
// rows that store them and a strong reference would form a cycle.
GraphicsSettingsSubState::GraphicsSettingsSubState() {
    beginConstructionHold();
    title = "Graphics";
    rpcTitle = "Graphics Settings Menu";
    rt::WeakRef<GraphicsSettingsSubState> self(this);

    addNewOption("Low Quality",
                 "If checked, disables some background details,\ndecreases loading times and improves performance.",
                 "lowQuality", "bool", rt::Value(false));
    Option* smoothing = addNewOption(
        "Anti-Aliasing", "If unchecked, disables anti-aliasing, increases performance\nat the cost of sharper visuals.",
        "globalAntialiasing", "bool", rt::Value(true));
    // Shows the character preview beside this row, which gives the player a picture to judge the
    // smoothing by.
    smoothing->showBoyfriend = true;
    smoothing->onChange = [self] {
        if (GraphicsSettingsSubState* page = self.get()) page->onChangeAntiAliasing();
    };
    addNewOption(
        "Shaders",
        "If unchecked, disables shaders.\nIt's used for some visual effects, and also CPU intensive for weaker "
        "PCs.",
        "shaders", "bool", rt::Value(true));
    Option* framerate =
        addNewOption("Framerate", "Pretty self explanatory, isn't it?", "framerate", "int", rt::Value(60));
    // The default of 60 is also the lowest rate, so the row can only raise it, up to 240.
    framerate->minValue = rt::Value(60);
    framerate->maxValue = rt::Value(240);
    framerate->displayFormat = "%v FPS";
    framerate->onChange = [self] {
        if (GraphicsSettingsSubState* page = self.get()) page->onChangeFramerate();
    };

    buildPage();
    endConstructionHold();
}

void GraphicsSettingsSubState::onChangeAntiAliasing() {
    // Direct members only: the rows, boxes and title letters live in groups and keep theirs.
    forEach([](px::PxBasic* member) {
        auto* sprite = dynamic_cast<px::PxSprite*>(member);
        // A text is a sprite too, so the second cast is what leaves it out. Members that are not
        // sprites give null and are skipped.
        if (sprite && !dynamic_cast<px::PxText*>(sprite)) sprite->antialiasing = ClientPrefs::globalAntialiasing;
    });
}

void GraphicsSettingsSubState::onChangeFramerate() {
    ClientPrefs::applyFramerate();
}

RT_REGISTER_CLASS(GraphicsSettingsSubState, "options.GraphicsSettingsSubState", BaseOptionsMenu) {
    b.emptyConstructor([] { return rt::Ref<rt::Object>(rt::make<GraphicsSettingsSubState>()); });
    b.method("onChangeAntiAliasing", &GraphicsSettingsSubState::onChangeAntiAliasing);
    b.method("onChangeFramerate", &GraphicsSettingsSubState::onChangeFramerate);
}

}  // namespace game
