// DialogueCharacterEditorState: the editor of a dialogue portrait file, the speaking portrait of the
// dialogue box. It shows the portrait at its side with the speech bubble and a typed sample line,
// and two tinted ghosts of it (red: the looping variant, blue: the idle one) while an expression's
// offsets are tuned. Two tab menus edit the side, the image, position, scale, smoothing and the
// expressions; keys pan, zoom, step expressions and move offsets.
//
// The edited document is `character.jsonFile`, the untyped record the portrait read; both ghosts
// hold the very same record, and only "Save Character" writes it. The screen owns its cameras,
// groups, sprites and widgets.
//
// Sections: DialogueCharacterEditorState.cpp (scene, widget events, refreshes),
// DialogueCharacterEditorState.tabs.cpp (the tab menus), DialogueCharacterEditorState.keys.cpp (the
// frame and its keys), DialogueCharacterEditorState.files.cpp (loading and saving).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "px/PxCamera.h"
#include "px/PxSprite.h"
#include "px/group/PxSpriteGroup.h"
#include "px/text/PxText.h"
#include "px/ui/PxUICheckBox.h"
#include "px/ui/PxUIDropDownMenuCustom.h"
#include "px/ui/PxUIInputText.h"
#include "px/ui/PxUINumericStepper.h"
#include "px/ui/PxUITabMenu.h"
#include "source/editors/EditorFileDialog.h"
#include "source/editors/UnsavedChanges.h"
#include "source/menus/MusicBeatState.h"
#include "source/menus/TypedAlphabet.h"
#include "source/play/DialogueBoxOrvix.h"

namespace game {

class DialogueCharacterEditorState : public MusicBeatState {
    RT_CLASS(DialogueCharacterEditorState)
public:
    static std::string TIP_TEXT_MAIN;
    static std::string TIP_TEXT_OFFSET;
    static std::string DEFAULT_TEXT;  // the sample line

    explicit DialogueCharacterEditorState(px::TransitionData* transIn = nullptr,
                                          px::TransitionData* transOut = nullptr);

    rt::Ref<px::PxSprite> box;
    rt::Ref<TypedAlphabet> daText;
    rt::Ref<px::PxText> tipText;
    rt::Ref<px::PxText> offsetLoopText;
    rt::Ref<px::PxText> offsetIdleText;
    rt::Ref<px::PxText> animText;
    rt::Ref<px::PxCamera> camGame;
    rt::Ref<px::PxCamera> camHUD;
    // The portrait; its position is the view's pan.
    rt::Ref<px::PxSpriteGroup> mainGroup;
    // The bubble and the sample line; follows mainGroup.
    rt::Ref<px::PxSpriteGroup> hudGroup;
    rt::Ref<DialogueCharacter> character;
    rt::Ref<DialogueCharacter> ghostLoop;
    rt::Ref<DialogueCharacter> ghostIdle;
    int32_t curAnim = 0;
    rt::Ref<px::PxUITabMenu> UI_typebox;
    rt::Ref<px::PxUITabMenu> UI_mainbox;
    rt::Ref<px::PxUICheckBox> leftCheckbox;
    rt::Ref<px::PxUICheckBox> centerCheckbox;
    rt::Ref<px::PxUICheckBox> rightCheckbox;
    // The expression whose offsets the keys move and the ghosts play; none before the first one.
    std::optional<std::string> curSelectedAnim;
    std::vector<std::string> animationArray;
    rt::Ref<px::PxUIDropDownMenuCustom> animationDropDown;
    rt::Ref<px::PxUIInputText> animationInputText;
    rt::Ref<px::PxUIInputText> loopInputText;
    rt::Ref<px::PxUIInputText> idleInputText;
    rt::Ref<px::PxUIInputText> imageInputText;
    rt::Ref<px::PxUINumericStepper> scaleStepper;
    rt::Ref<px::PxUINumericStepper> xStepper;
    rt::Ref<px::PxUINumericStepper> yStepper;
    std::vector<rt::Ref<px::PxUIInputText>> blockPressWhileTypingOn;
    // Ghost mode of the "Animations" tab: 0 both, 1 the idle ghost alone, 2 the loop ghost alone.
    int32_t currentGhosts = 0;
    std::string lastTab = "Character";
    bool transitioning = false;
    rt::Ref<display::FileReference> _file;
    // The portrait file as last loaded or saved; Escape asks before leaving changes behind.
    UnsavedChanges changes;

    void create() override;
    void update(double elapsed) override;
    void getEvent(const std::string& id, rt::Object* sender, const rt::Value& data,
                  const rt::Ref<rt::Array>& params) override;

    // Rebuilds the portrait and both ghosts from the document, places the portrait and shows its
    // first expression.
    void reloadCharacter();
    // The drop-down lists the document's expressions (one empty entry when there are none).
    void reloadAnimationsDropDown();
    // Checks the side's box, then reloads the portrait and the bubble.
    void updateCharTypeBox();
    // Flips and animates the bubble for the portrait's side.
    void updateTextBox();
    // `prefix` (less one final "v" or "V") followed by the clipboard's text without line feeds.
    std::string ClipboardAdd(const std::string& prefix = "");
    // The same with the clipboard's text given.
    static std::string joinClipboard(const std::string& prefix, const std::string& clipboard);

    // The tab menus and their pages.
    void addEditorBox();
    void addTypeUI();
    void addAnimationsUI();
    void addCharacterUI();

    // "Load Character" and "Save Character", and the dialogs' handlers.
    void loadCharacter();
    void saveCharacter();
    void onLoadComplete(display::FileReference* file);
    void onLoadCancel(display::FileReference* file);
    void onLoadError(display::FileReference* file);
    void onSaveComplete(display::FileReference* file);
    void onSaveCancel(display::FileReference* file);
    void onSaveError(display::FileReference* file);

    // The widgets' actions (the side boxes, the smoothing box, a pick in the list, the two buttons).
    void chooseSide(const std::string& side);
    void switchAntialiasing(bool off);
    void pickExpression(const std::string& id);
    void addOrUpdateExpression();
    void removeExpression();

private:
    EditorFileDialog::Handler handler(void (DialogueCharacterEditorState::*method)(display::FileReference*));
    rt::Array* expressions() const;
    void setAnimLabel();
    void showOffsets(const rt::Value& entry);
    void playGhosts(const std::string& name);
    void reloadGhostAnimations();
    bool typingGuard();
    void panAndOffsets(double elapsed);
    void zoomAndView(double elapsed);
    void tabChange();
    void expressionKeys();
    void leave();
};

}  // namespace game
