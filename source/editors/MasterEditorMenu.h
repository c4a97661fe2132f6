// MasterEditorMenu: the editors' hub. Lists the six built-in editors as sprite-font rows and
// chooses, in a bar at the bottom, the mod folder every editor opened afterwards loads from and
// saves to (Paths::currentModDirectory). Up/down pick an editor, left/right a mod folder, accept
// opens the editor, back returns to the main menu. The screen owns its sprites as members.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "px/group/PxGroup.h"
#include "px/text/PxText.h"
#include "source/menus/Alphabet.h"
#include "source/menus/MusicBeatState.h"

namespace game {

class MasterEditorMenu : public MusicBeatState {
    RT_CLASS(MasterEditorMenu)
public:
    static constexpr const char* NO_MOD_TEXT = "< No Mod Directory Loaded >";

    explicit MasterEditorMenu(px::TransitionData* transIn = nullptr, px::TransitionData* transOut = nullptr);

    // The six editor labels, in display order.
    std::vector<std::string> options;
    rt::Ref<px::PxTypedGroup<Alphabet>> grpTexts;
    // The choosable mod folders; element 0 (null) stands for no mod folder.
    std::vector<std::optional<std::string>> directories;
    int32_t curSelected = 0;
    int32_t curDirectory = 0;
    rt::Ref<px::PxText> directoryTxt;

    void create() override;
    void update(double elapsed) override;
    void changeSelection(int32_t change = 0);
    void changeDirectory(int32_t change = 0);

    // The class name ("editors.ChartingState") the label opens, or "" for an unknown label.
    static std::string editorClassOf(const std::string& label);

private:
    // Opens the selected editor; false (the hub stays) when that editor is not part of the game.
    bool openSelected();
};

}  // namespace game
