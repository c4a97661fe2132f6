// The pixel dialogue box: variants, lines, typing, portraits and the fade-out.
#include "source/play/DialogueBox.h"

#include <algorithm>

#include "px/PxG.h"
#include "px/animation/PxAnimation.h"
#include "px/animation/PxAnimationController.h"
#include "px/graphics/frames/PxAtlasFrames.h"
#include "px/system/frontEnds/SoundFrontEnd.h"
#include "px/util/PxAxes.h"
#include "px/util/PxTimer.h"
#include "runtime/Bind.h"
#include "runtime/Number.h"
#include "runtime/Text.h"
#include "source/data/Paths.h"
#include "source/play/DialogueBoxOrvix.h"
#include "source/play/PlayStateAccess.h"

namespace game {

namespace {

constexpr const char* kFont = "Pixel Arial 11 Bold";

// What differs between the songs that have a box: the atlas, the animation that opens it, and the
// single frame it rests on afterwards.
struct Variant {
    const char* song;
    const char* atlas;
    const char* openPrefix;
    const char* idlePrefix;
    int32_t idleFrame;
};

// Keyed by the song's name in lower case, the form song_ is kept in. A song without a row here
// gets no working box.
const Variant kVariants[] = {
    {"senpai", "weeb/pixelUI/dialogueBox-pixel", "Text Box Appear", "Text Box Appear instance 1", 4},
    {"roses", "weeb/pixelUI/dialogueBox-senpaiMad", "SENPAI ANGRY IMPACT SPEECH",
     "SENPAI ANGRY IMPACT SPEECH instance 1", 4},
    {"thorns", "weeb/pixelUI/dialogueBox-evil", "Spirit Textbox spawn", "Spirit Textbox spawn instance 1", 11},
};

void pixelScale(px::PxSprite& sprite) {
    // The size comes from the current width, so the graphic must be loaded first. At a zoom of 6,
    // a sprite 100 pixels wide becomes 540. The hitbox is brought up to date afterwards because
    // centring relies on it.
    sprite.setGraphicSize(rt::toInt(sprite.get_width() * PlayStateAccess::daPixelZoom * 0.9));
    sprite.updateHitbox();
}

void playSound(const std::string& key, double volume) {
    if (auto* sound = px::SoundFrontEnd::get()) sound->play(rt::Value(Paths::sound(key)), volume);
}

rt::Ref<px::PxSprite> portrait(double x, const char* atlas, const char* prefix) {
    auto sprite = rt::make<px::PxSprite>(x, 40);
    sprite->set_frames(Paths::getSparrowAtlas(atlas));
    sprite->animation->addByPrefix("enter", prefix, 24, false);
    pixelScale(*sprite);
    sprite->scrollFactor->set(0, 0);
    return sprite;
}

// Timers run on the global timer manager, which may outlive the box: they reach it weakly.
template <class F>
void every(DialogueBox* owner, double seconds, int32_t loops, F step) {
    rt::WeakRef<DialogueBox> self(owner);
    auto timer = rt::make<px::PxTimer>();
    timer->start(
        seconds,
        [self, step](px::PxTimer&) {
            // If the box is gone, the tick does nothing.
            if (DialogueBox* box = self.get()) step(*box);
        },
        loops);
}

}  // namespace

DialogueBox::DialogueBox(bool, const rt::Ref<rt::Array>& lines) {
    // Each way out of the constructor has to end this hold, the early return for other songs
    // included.
    beginConstructionHold();
    song_ = rt::toLowerAscii(PlayStateAccess::songText("song"));
    auto* sound = px::SoundFrontEnd::get();
    if (sound && (song_ == "senpai" || song_ == "thorns")) {
        // Starts silent and is then faded in to 0.8 over one second. Other songs keep whatever
        // music is playing.
        sound->playMusic(rt::Value(Paths::music(song_ == "senpai" ? "Lunchbox" : "LunchboxScary")), 0);
        if (sound->music) sound->music->fadeIn(1, 0, 0.8);
    }

    bgFade = rt::make<px::PxSprite>(-200, -200);
    // Larger than the screen and moved up and left to cover it with a margin: on 1280 by 720 it is
    // 1664 by 936 and spans -200 to 1464 across and -200 to 736 down.
    bgFade->makeGraphic(rt::toInt(px::PxG::width * 1.3), rt::toInt(px::PxG::height * 1.3), int32_t(0xFFB3DFD8));
    bgFade->scrollFactor->set(0, 0);
    bgFade->set_alpha(0);
    add(bgFade.get());
    every(this, 0.83, 5, [](DialogueBox& self) {
        // Five ticks of 0.14 reach 0.7 after about 4.15 seconds; the min keeps rounding from going
        // past it.
        if (self.bgFade) self.bgFade->set_alpha(std::min(self.bgFade->alpha + 0.7 / 5, 0.7));
    });

    box = rt::make<px::PxSprite>(-20, 45);
    const Variant* variant = nullptr;
    for (const Variant& v : kVariants)
        if (song_ == v.song) variant = &v;
    // For any other song the lines are kept but the portraits, texts and hand are never made.
    // complete_ stays false, and that is what keeps startDialogue and update away from those null
    // members.
    if (!variant) {
        if (lines) dialogueList = lines;
        endConstructionHold();
        return;
    }
    if (song_ == "roses") playSound("ANGRY_TEXT_BOX", 1);
    box->set_frames(Paths::getSparrowAtlas(variant->atlas));
    box->animation->addByPrefix("normalOpen", variant->openPrefix, 24, false);
    // One frame only, so the opened box stands still.
    box->animation->addByIndices("normal", variant->idlePrefix, {variant->idleFrame}, "", 24);
    if (song_ == "thorns") {
        auto face = rt::make<px::PxSprite>(320, 170);
        face->loadGraphic(rt::Value(Paths::image("weeb/spiritFaceForward")));
        face->setGraphicSize(rt::toInt(6 * face->get_width()));
        // Members draw in the order they are added: the face and both portraits go in before the
        // box and so appear behind it.
        add(face.get());
    }
    if (lines) dialogueList = lines;

    portraitLeft = portrait(-20, "weeb/senpaiPortrait", "Senpai Portrait Enter");
    add(portraitLeft.get());
    // Both portraits wait hidden until startDialogue knows who speaks.
    portraitLeft->set_visible(false);
    portraitRight = portrait(0, "weeb/bfPortrait", "Boyfriend portrait enter");
    add(portraitRight.get());
    portraitRight->set_visible(false);

    box->animation->play(std::string("normalOpen"));
    pixelScale(*box);
    add(box.get());
    // Centring follows the scaling, since it depends on the final width. It replaces the x given
    // at creation, for the box and the left portrait alike; their y stays.
    box->screenCenter(px::PxAxes::X);
    portraitLeft->screenCenter(px::PxAxes::X);

    handSelect = rt::make<px::PxSprite>(1042, 590);
    handSelect->loadGraphic(rt::Value(Paths::image("weeb/pixelUI/hand_textbox")));
    pixelScale(*handSelect);
    handSelect->set_visible(false);
    add(handSelect.get());

    const double fieldWidth = rt::toInt(px::PxG::width * 0.6);
    // The shadow of the typed text: the same words 2 pixels further right and down, added first so
    // that it lies underneath.
    dropText = rt::make<px::PxText>(242, 502, fieldWidth, std::string(), 32);
    dropText->set_font(std::string(kFont));
    dropText->set_color(int32_t(0xFFD89494));
    add(dropText.get());
    swagDialogue = rt::make<px::PxTypeText>(240, 500, rt::toInt(fieldWidth), "", 32);
    swagDialogue->set_font(std::string(kFont));
    swagDialogue->set_color(int32_t(0xFF3F2021));
    if (sound) {
        // If the sound does not load, the text types silently.
        if (px::PxSound* typing = sound->load(rt::Value(Paths::sound("pixelText")), 0.6))
            swagDialogue->sounds = std::vector<rt::Ref<px::PxSound>>{rt::Ref<px::PxSound>(typing)};
    }
    add(swagDialogue.get());
    // Set last, when every part that update and startDialogue use without a null test exists.
    complete_ = true;
    endConstructionHold();
}

// Splits the speaker off the first line in place: ":dad:Hello" sets curCharacter to "dad" and
// leaves "Hello". It is meant to run once per line, because a second run finds no speaker and
// clears curCharacter.
void DialogueBox::cleanDialog() {
    if (dialogueList->items.empty()) return;
    const std::string line = dialogueList->items[0].toString();
    const std::vector<std::string> pieces = rt::split(line, ":");
    if (pieces.size() < 2) {
        // No speaker: the whole line is the words (nothing is cut off its front).
        curCharacter.clear();
        dialogueList->items[0] = rt::Value(rt::trim(line));
        return;
    }
    curCharacter = pieces[1];
    // Cuts the name and its two colons from the original line instead of taking the third piece,
    // so colons within the words survive. The min keeps substr from throwing on a line such as
    // ":dad", which is one character shorter than the cut.
    dialogueList->items[0] = rt::Value(rt::trim(line.substr(std::min(line.size(), curCharacter.size() + 2))));
}

void DialogueBox::startDialogue() {
    if (!complete_) return;
    cleanDialog();
    // Read after cleanDialog, so the speaker's name is not typed out.
    const std::string line = dialogueList->items.empty() ? "" : dialogueList->items[0].toString();
    swagDialogue->resetText(line);
    rt::WeakRef<DialogueBox> self(this);
    // Types a letter every 0.04 seconds. The callback at the end shows the hand and sets
    // dialogueEnded, which lets the next accept move on; it holds the box weakly, so it does not
    // keep the box alive.
    swagDialogue->start(0.04, true, false, nullptr, rt::makeFunction([self](rt::Args) {
                            if (DialogueBox* box = self.get()) {
                                box->handSelect->set_visible(true);
                                box->dialogueEnded = true;
                            }
                            return rt::Value();
                        }));
    handSelect->set_visible(false);
    dialogueEnded = false;

    if (curCharacter == "dad") {
        portraitRight->set_visible(false);
        // The entrance plays only when the portrait was hidden, so several lines in a row by one
        // speaker do not replay it.
        if (!portraitLeft->visible) {
            // Only "senpai" shows this portrait; in the other two songs it stays hidden while
            // "dad" speaks.
            if (song_ == "senpai") portraitLeft->set_visible(true);
            portraitLeft->animation->play(std::string("enter"));
        }
    } else if (curCharacter == "bf") {
        portraitLeft->set_visible(false);
        if (!portraitRight->visible) {
            portraitRight->set_visible(true);
            portraitRight->animation->play(std::string("enter"));
        }
    }
    // Runs for the first line too, once curCharacter and the portraits are set.
    if (nextDialogueThing) nextDialogueThing();
}

void DialogueBox::closingStep() {
    box->set_alpha(box->alpha - 0.2);
    bgFade->set_alpha(bgFade->alpha - 0.7 / 5);
    portraitLeft->set_visible(false);
    portraitRight->set_visible(false);
    swagDialogue->set_alpha(swagDialogue->alpha - 0.2);
    handSelect->set_alpha(handSelect->alpha - 0.2);
    // Copies the alpha just lowered above, so text and shadow fade together.
    dropText->set_alpha(swagDialogue->alpha);
}

void DialogueBox::update(double elapsed) {
    if (!complete_) {
        px::PxSpriteGroup::update(elapsed);
        return;
    }
    if (song_ == "roses") portraitLeft->set_visible(false);
    if (song_ == "thorns") {
        portraitLeft->set_visible(false);
        swagDialogue->set_color(int32_t(0xFFFFFFFF));
        dropText->set_color(int32_t(0xFF000000));
    }
    // Copied before the group update below types further, so the shadow can trail the text by one
    // update.
    dropText->set_text(swagDialogue->get_text());

    px::PxAnimation* opening = box->animation->get_curAnim();
    // Switching to "normal" makes this test fail from then on, so the opening is handled once.
    if (opening && opening->name == "normalOpen" && opening->finished) {
        box->animation->play(std::string("normal"));
        dialogueOpened = true;
    }
    if (dialogueOpened && !dialogueStarted) {
        startDialogue();
        dialogueStarted = true;
    }

    if (DialogueBoxOrvix::acceptJustPressed()) {
        // Accept has two meanings: on a finished line it moves on or closes the box, on a line
        // still being typed it completes that line. Before the first line starts it does nothing.
        if (dialogueEnded) {
            // The line on screen stays at the front of the list while it is shown, so a size of 1
            // means it is the last.
            if (dialogueList->items.size() < 2) {
                // Keeps further presses during the closing from starting a second set of timers.
                if (!isEnding) {
                    isEnding = true;
                    playSound("clickText", 0.8);
                    auto* sound = px::SoundFrontEnd::get();
                    if (sound && sound->music && (song_ == "senpai" || song_ == "thorns"))
                        sound->music->fadeOut(1.5, 0);
                    every(this, 0.2, 5, [](DialogueBox& self) { self.closingStep(); });
                    // The fade steps are over after 1 second and the music after 1.5, so
                    // finishThing runs with the box already invisible, just before the box is
                    // killed.
                    every(this, 1.5, 1, [](DialogueBox& self) {
                        if (self.finishThing) self.finishThing();
                        self.kill();
                    });
                }
            } else {
                // Drops the finished line; startDialogue works on the front of the list and so
                // takes the next one.
                dialogueList->items.erase(dialogueList->items.begin());
                startDialogue();
                playSound("clickText", 0.8);
            }
        } else if (dialogueStarted) {
            playSound("clickText", 0.8);
            swagDialogue->skip();
            if (skipDialogueThing) skipDialogueThing();
        }
    }
    px::PxSpriteGroup::update(elapsed);
}

RT_REGISTER_CLASS(DialogueBox, "DialogueBox", px::PxSpriteGroup) {
    // Made without arguments, the box gets null lines and keeps the list it started with.
    b.constructor<bool, rt::Ref<rt::Array>>({rt::Value(true), rt::Value()});
    b.field("box", &DialogueBox::box);
    b.field("curCharacter", &DialogueBox::curCharacter);
    b.field("dialogueList", &DialogueBox::dialogueList);
    b.field("swagDialogue", &DialogueBox::swagDialogue);
    b.field("dropText", &DialogueBox::dropText);
    b.field("finishThing", &DialogueBox::finishThing);
    b.field("nextDialogueThing", &DialogueBox::nextDialogueThing);
    b.field("skipDialogueThing", &DialogueBox::skipDialogueThing);
    b.field("portraitLeft", &DialogueBox::portraitLeft);
    b.field("portraitRight", &DialogueBox::portraitRight);
    b.field("handSelect", &DialogueBox::handSelect);
    b.field("bgFade", &DialogueBox::bgFade);
    // update tests only these flags, so a script that sets dialogueOpened on a complete box starts
    // the first line before the opening animation is over.
    b.field("dialogueOpened", &DialogueBox::dialogueOpened);
    b.field("dialogueStarted", &DialogueBox::dialogueStarted);
    b.field("dialogueEnded", &DialogueBox::dialogueEnded);
    b.field("isEnding", &DialogueBox::isEnding);
    b.method("startDialogue", &DialogueBox::startDialogue);
    b.method("cleanDialog", &DialogueBox::cleanDialog);
}

}  // namespace game
