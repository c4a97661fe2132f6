// CharacterEditorState: the editor of one character file. It shows the character over a stage
// backdrop with a tinted ghost copy behind it, the cross where the play state's camera would aim, the
// health bar and icon, and the list of animation offsets; keys zoom and pan the view, step through
// the animations and move their offsets; three tabs edit the character's settings and animations.
//
// The edited document is the live `char` sprite (its fields and its `animationsArray` records);
// nothing reaches a file until "Save Character". The screen owns its cameras, layers, sprites and
// widgets.
//
// Sections: CharacterEditorState.cpp (construction, scene, refreshes), CharacterEditorState.keys.cpp
// (the frame and its keys), CharacterEditorState.panels.cpp ("Settings" and "Character" tabs, widget
// events), CharacterEditorState.animations.cpp ("Animations" tab), CharacterEditorState.files.cpp
// (loading the character and its sheet, backdrops, the character list, saving).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "px/PxCamera.h"
#include "px/PxObject.h"
#include "px/PxSprite.h"
#include "px/group/PxGroup.h"
#include "px/text/PxText.h"
#include "px/ui/PxButton.h"
#include "px/ui/PxUICheckBox.h"
#include "px/ui/PxUIDropDownMenuCustom.h"
#include "px/ui/PxUIInputText.h"
#include "px/ui/PxUINumericStepper.h"
#include "px/ui/PxUITabMenu.h"
#include "source/characters/Character.h"
#include "source/characters/HealthIcon.h"
#include "source/editors/EditorFileDialog.h"
#include "source/editors/UnsavedChanges.h"
#include "source/menus/MusicBeatState.h"

namespace game {

class CharacterEditorState : public MusicBeatState {
    RT_CLASS(CharacterEditorState)
public:
    // The character file a new character starts from ("Load Template").
    static const std::string TemplateCharacter;
    // The help lines at the bottom right, split at the line feeds.
    static const std::string HELP_TEXT;

    explicit CharacterEditorState(const std::string& daAnim = "spooky", bool goToPlayState = true);

    rt::Ref<Character> char_;
    rt::Ref<Character> ghostChar;
    rt::Ref<px::PxText> textAnim;
    rt::Ref<px::PxGroup> bgLayer;
    rt::Ref<px::PxGroup> charLayer;
    rt::Ref<px::PxGroup> dumbTexts;
    int32_t curAnim = 0;
    std::string daAnim;
    bool goToPlayState = true;
    rt::Ref<px::PxObject> camFollow;
    rt::Ref<px::PxUITabMenu> UI_box;
    rt::Ref<px::PxUITabMenu> UI_characterbox;
    rt::Ref<px::PxCamera> camEditor;
    rt::Ref<px::PxCamera> camHUD;
    rt::Ref<px::PxCamera> camMenu;
    rt::Ref<px::PxButton> changeBGbutton;
    rt::Ref<HealthIcon> leHealthIcon;
    std::vector<std::string> characterList;
    rt::Ref<px::PxSprite> cameraFollowPointer;
    rt::Ref<px::PxSprite> healthBarBG;
    bool onPixelBG = false;
    double OFFSET_X = 300;

    rt::Ref<px::PxUIDropDownMenuCustom> charDropDown;
    rt::Ref<px::PxUICheckBox> playableCheckBox;
    rt::Ref<px::PxUIInputText> imageInputText;
    rt::Ref<px::PxUIInputText> healthIconInputText;
    rt::Ref<px::PxUINumericStepper> singDurationStepper;
    rt::Ref<px::PxUINumericStepper> scaleStepper;
    rt::Ref<px::PxUINumericStepper> positionXStepper;
    rt::Ref<px::PxUINumericStepper> positionYStepper;
    rt::Ref<px::PxUINumericStepper> positionCameraXStepper;
    rt::Ref<px::PxUINumericStepper> positionCameraYStepper;
    rt::Ref<px::PxUICheckBox> flipXCheckBox;
    rt::Ref<px::PxUICheckBox> noAntialiasingCheckBox;
    rt::Ref<px::PxUINumericStepper> healthColorStepperR;
    rt::Ref<px::PxUINumericStepper> healthColorStepperG;
    rt::Ref<px::PxUINumericStepper> healthColorStepperB;
    rt::Ref<px::PxUIDropDownMenuCustom> ghostDropDown;
    rt::Ref<px::PxUIDropDownMenuCustom> animationDropDown;
    rt::Ref<px::PxUIInputText> animationInputText;
    rt::Ref<px::PxUIInputText> animationNameInputText;
    rt::Ref<px::PxUIInputText> animationIndicesInputText;
    rt::Ref<px::PxUINumericStepper> animationNameFramerate;
    rt::Ref<px::PxUICheckBox> animationLoopCheckBox;
    rt::Ref<display::FileReference> _file;

    void create() override;
    void update(double elapsed) override;
    void getEvent(const std::string& id, rt::Object* sender, const rt::Value& data,
                  const rt::Ref<rt::Array>& params) override;

    // The screen's refreshes.
    void genBoyOffsets();
    void reloadAnimationDropDown();
    void reloadGhost();
    void updatePointerPos();
    void resetHealthBarColor();
    void updatePresence();
    // The first animation entry named `name` ("anim"); null when none.
    rt::Value findAnimationByName(const std::string& name) const;

    // Files: the character, its sheet, the backdrops, the character list, saving.
    void loadChar(bool isDad, bool blahBlahBlah = true);
    void reloadCharacterImage();
    void reloadBGs();
    void reloadCharacterDropDown();
    void saveCharacter();
    // The character file as saving writes it, and its text.
    rt::Value characterRecord() const;
    std::string characterText() const;
    void onSaveComplete(display::FileReference* file);
    void onSaveCancel(display::FileReference* file);
    void onSaveError(display::FileReference* file);
    // The character as last loaded or saved; Escape asks before leaving changes behind.
    UnsavedChanges changes;

    // The tabs.
    void addSettingsUI();
    void addCharacterUI();
    void addAnimationsUI();
    void reloadCharacterOptions();
    std::string ClipboardAdd(const std::string& prefix = "");

    // The widgets' actions.
    void togglePlayable();
    void chooseCharacter(const std::string& id);
    void reloadChar();
    void loadTemplate();
    void reloadImage();
    void getIconColor();
    void toggleFlipX();
    void toggleAntialiasing();
    void chooseAnimation(const std::string& id);
    void chooseGhost(const std::string& id);
    void addOrUpdateAnimation();
    void removeAnimation();

    // The indices field's text as a list: only text with a comma gives indices; each non-empty
    // piece reads as an integer (leading digits, none = 0) and is kept when 0 or more.
    static std::vector<int32_t> parseIndices(const std::string& text);

private:
    rt::Array* animations() const;
    bool typing() const;
    void keys(double elapsed);
    void offsetKeys(const rt::Value& entry);
    void leave();
    void placeChar(Character& sprite) const;
    void addAnimations(Character& sprite) const;
    EditorFileDialog::Handler handler(void (CharacterEditorState::*method)(display::FileReference*));
};

}  // namespace game
