// DialogueBox: the pixel-art dialogue overlay of the songs "senpai", "roses" and "thorns". A pale
// veil fades in, the text box opens, then each line ("<colon>speaker<colon>words") types itself in a
// pixel font with a drop shadow while the speaker's portrait (the opponent left, the player right)
// plays its entry. A hand shows when a line is complete; accept goes on, or shows a typing line at
// once. After the last line everything fades and `finishThing` is called. The variant (box, music,
// sounds, face) comes from the current chart's song name.
//
// A line without a speaker is shown whole. Ownership: the box is a sprite group owning everything it
// shows; `dialogueList` is the caller's array, whose entries it rewrites and removes as lines pass.
#pragma once

#include <functional>
#include <string>

#include "px/addons/text/PxTypeText.h"
#include "px/group/PxSpriteGroup.h"
#include "px/text/PxText.h"
#include "runtime/Containers.h"

namespace game {

class DialogueBox : public px::PxTypedSpriteGroup<px::PxSprite> {
    RT_CLASS(DialogueBox)
public:
    // The flag is not used; the lines are the caller's array of texts.
    explicit DialogueBox(bool talkingRight = true, const rt::Ref<rt::Array>& dialogueList = nullptr);

    rt::Ref<px::PxSprite> box;
    std::string curCharacter;
    rt::Ref<rt::Array> dialogueList = rt::make<rt::Array>();
    rt::Ref<px::PxTypeText> swagDialogue;
    rt::Ref<px::PxText> dropText;
    std::function<void()> finishThing;
    std::function<void()> nextDialogueThing;
    std::function<void()> skipDialogueThing;
    rt::Ref<px::PxSprite> portraitLeft;
    rt::Ref<px::PxSprite> portraitRight;
    rt::Ref<px::PxSprite> handSelect;
    rt::Ref<px::PxSprite> bgFade;
    bool dialogueOpened = false;
    bool dialogueStarted = false;
    bool dialogueEnded = false;
    bool isEnding = false;

    void startDialogue();
    // Splits the speaker off the current line; a line without one stays whole.
    void cleanDialog();
    void update(double elapsed) override;

private:
    std::string song_;
    // Text, shadow, portraits and hand exist only for the three songs.
    bool complete_ = false;
    void closingStep();
};

}  // namespace game
