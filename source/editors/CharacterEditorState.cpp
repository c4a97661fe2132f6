// The character editor's construction, scene (cameras, layers, health bar, texts, tab menus) and
// the refreshes that redraw it from the character: the offset list, the two animation lists, the
// ghost, the camera pointer, the health bar's colour and the presence.
#include "source/editors/CharacterEditorState.h"

#include <algorithm>

#include "px/PxG.h"
#include "px/animation/PxAnimation.h"
#include "px/animation/PxAnimationController.h"
#include "px/graphics/PxGraphic.h"
#include "px/input/mouse/PxMouse.h"
#include "px/system/debug/PxDebugIcons.h"
#include "px/system/frontEnds/CameraFrontEnd.h"
#include "runtime/Bind.h"
#include "runtime/ClassInfo.h"
#include "runtime/Number.h"
#include "runtime/Text.h"
#include "source/data/Paths.h"
#include "source/editors/EditorRecord.h"
#include "source/startup/DiscordClient.h"

namespace game {

// A complete character file as JSON text. Its animations leave "indices" empty, so they are built
// from their prefix alone, and the health bar colour 161, 161, 161 is a mid grey. The icon "face"
// is also what create falls back to for a character without one.
const std::string CharacterEditorState::TemplateCharacter = R"({
	"animations": [
		{
			"offsets": [
				0,
				0
			],
			"indices": [],
			"fps": 24,
			"anim": "idle",
			"loop": false,
			"name": "Dad idle dance"
		},
		{
			"offsets": [
				0,
				0
			],
			"indices": [],
			"fps": 24,
			"anim": "singLEFT",
			"loop": false,
			"name": "Dad Sing Note LEFT"
		},
		{
			"offsets": [
				0,
				0
			],
			"indices": [],
			"fps": 24,
			"anim": "singDOWN",
			"loop": false,
			"name": "Dad Sing Note DOWN"
		},
		{
			"offsets": [
				0,
				0
			],
			"indices": [],
			"fps": 24,
			"anim": "singUP",
			"loop": false,
			"name": "Dad Sing Note UP"
		},
		{
			"offsets": [
				0,
				0
			],
			"indices": [],
			"fps": 24,
			"anim": "singRIGHT",
			"loop": false,
			"name": "Dad Sing Note RIGHT"
		}
	],
	"no_antialiasing": false,
	"image": "characters/DADDY_DEAREST",
	"position": [
		0,
		0
	],
	"healthicon": "face",
	"flip_x": false,
	"healthbar_colors": [
		161,
		161,
		161
	],
	"camera_position": [
		0,
		0
	],
	"sing_duration": 6.1,
	"scale": 1
})";

// create splits this text at each newline and makes one label per piece, so the tab-only pieces
// act as blank rows between the keys. The closing newline matters, because that loop leaves out
// the last piece.
const std::string CharacterEditorState::HELP_TEXT =
    "E/Q - Camera Zoom In/Out\n\t\t\nR - Reset Camera Zoom\n\t\t\nJKLI - Move Camera\n\t\t\nW/S - Previous/Next "
    "Animation\n\t\t\nSpace - Play Animation\n\t\t\nArrow Keys - Move Character Offset\n\t\t\nT - Reset Current "
    "Offset\n\t\t\nHold Shift to Move 10x faster\n";

// Only stores the arguments; the cameras, the character and the widgets do not exist until create
// runs.
CharacterEditorState::CharacterEditorState(const std::string& daAnim, bool goToPlayState)
    : MusicBeatState(nullptr, nullptr), daAnim(daAnim), goToPlayState(goToPlayState) {}

// The character's own animation array, so changes made through the pointer change the character.
// It is null without a character or when the character holds no array, which callers have to
// check. The pointer is borrowed: fetch it again after animationsArray is replaced.
rt::Array* CharacterEditorState::animations() const {
    return char_ ? char_->animationsArray.array() : nullptr;
}

// The order matters throughout: cameras come before the objects assigned to them, the character
// before the icon and offset texts that read it, and the tab menus before the pages put into them.
void CharacterEditorState::create() {
    // Like the other editors it keeps working under the fade-in.
    persistentUpdate = true;
    persistentDraw = true;

    camEditor = rt::make<px::PxCamera>();
    camHUD = rt::make<px::PxCamera>();
    // Clears the alpha byte of the background colour, so this camera does not paint over the one
    // beneath it; camMenu gets the same treatment.
    camHUD->bgColor &= 0x00FFFFFF;
    camMenu = rt::make<px::PxCamera>();
    camMenu->bgColor &= 0x00FFFFFF;
    if (auto* cameras = dynamic_cast<px::CameraFrontEnd*>(px::PxG::cameras.get())) {
        cameras->reset(camEditor.get());
        cameras->add(camHUD.get(), false);
        cameras->add(camMenu.get(), false);
        // Objects that are given no camera of their own, such as the two layers and the pointer,
        // are drawn by camEditor and so move and zoom with it. The other two cameras were added
        // with false, to stay out of that default.
        cameras->setDefaultDrawTarget(camEditor.get(), true);
    }

    // The background layer is added before the character layer, which puts it behind the
    // character.
    bgLayer = rt::make<px::PxGroup>();
    add(bgLayer.get());
    charLayer = rt::make<px::PxGroup>();
    add(charLayer.get());

    cameraFollowPointer = rt::make<px::PxSprite>();
    cameraFollowPointer->loadGraphic(rt::Value(px::PxGraphic::fromClass(&px::GraphicCursorCross::staticClassInfo())));
    cameraFollowPointer->setGraphicSize(40, 40);
    // Brings the hitbox in line with the new 40 by 40 size; updatePointerPos uses the width and
    // height to centre the cross.
    cameraFollowPointer->updateHitbox();
    cameraFollowPointer->set_color(int32_t(0xFFFFFFFF));
    add(cameraFollowPointer.get());

    rt::WeakRef<CharacterEditorState> self(this);
    // The button is created here but added to the scene after the tab menus, which places it above
    // them.
    changeBGbutton = rt::make<px::PxButton>(px::PxG::width - 360, 25, std::string(""), [self] {
        if (CharacterEditorState* editor = self.get()) {
            editor->onPixelBG = !editor->onPixelBG;
            editor->reloadBGs();
        }
    });
    changeBGbutton->set_camera(camMenu.get());

    // The first argument is false for names beginning with "bf" and true for the others: "bf-car"
    // passes false, "spooky" passes true.
    loadChar(!rt::startsWith(daAnim, "bf"), false);

    healthBarBG = rt::make<px::PxSprite>(30, px::PxG::height - 75);
    healthBarBG->loadGraphic(rt::Value(Paths::image("healthBar")));
    healthBarBG->scrollFactor->set(0, 0);
    add(healthBarBG.get());
    healthBarBG->set_camera(camHUD.get());

    // Reads the icon name from the character, so loadChar must have run.
    leHealthIcon = rt::make<HealthIcon>(char_->healthIcon.value_or("face"), false);
    leHealthIcon->set_y(px::PxG::height - 150);
    add(leHealthIcon.get());
    leHealthIcon->set_camera(camHUD.get());

    dumbTexts = rt::make<px::PxGroup>();
    add(dumbTexts.get());
    dumbTexts->set_camera(camHUD.get());

    textAnim = rt::make<px::PxText>(300, 16);
    textAnim->setFormat(Paths::font("vcr.ttf"), 16, int32_t(0xFFFFFFFF), std::string("right"),
                        px::PxTextBorderStyle::OUTLINE, int32_t(0xFF000000));
    textAnim->set_borderSize(1);
    // Replaces the size of 16 given to setFormat above, so the label ends up at 32.
    textAnim->set_size(32);
    textAnim->scrollFactor->set(0, 0);
    textAnim->set_camera(camHUD.get());
    add(textAnim.get());

    // Needs the character, dumbTexts, textAnim and camHUD, which all exist by this point.
    genBoyOffsets();

    // A 2 by 2 point for camEditor to follow; moving it moves the view. It starts in the middle of
    // the screen.
    camFollow = rt::make<px::PxObject>(0, 0, 2, 2);
    camFollow->screenCenter();
    add(camFollow.get());

    const std::vector<std::string> pieces = rt::split(HELP_TEXT, "\n");
    const size_t n = pieces.size();
    // Stacks the help lines upwards from the bottom edge, 16 pixels apart, without the empty piece
    // behind the final newline. With 16 pieces the first line lies 271 pixels above the bottom (15
    // + 16 * 16) and the last one shown, i = 14, lies 47 above it (15 + 16 * 2).
    for (size_t i = 0; i + 1 < n; ++i) {
        const double y = px::PxG::height - 15 - 16.0 * double(n - i);
        auto line = rt::make<px::PxText>(px::PxG::width - 320, y, 300, pieces[i], 12);
        line->set_camera(camHUD.get());
        line->setFormat(std::nullopt, 12, int32_t(0xFFFFFFFF), std::string("right"),
                        px::PxTextBorderStyle::OUTLINE_FAST, int32_t(0xFF000000));
        line->scrollFactor->set(0, 0);
        line->set_borderSize(1);
        add(line.get());
    }

    camEditor->follow(camFollow.get());

    // Each name serves as both the id and the label of its tab. A page is matched to its tab by
    // that id, so the name set in addAnimationsUI has to be spelled exactly like the one given
    // here.
    auto tabMenu = [this](std::initializer_list<const char*> names) {
        std::vector<rt::Ref<px::StrNameLabel>> tabs;
        for (const char* name : names) tabs.push_back(rt::make<px::StrNameLabel>(name, name));
        auto menu = rt::make<px::PxUITabMenu>(nullptr, tabs, true);
        menu->set_camera(camMenu.get());
        return menu;
    };
    UI_box = tabMenu({"Settings"});
    UI_box->resize(250, 120);
    UI_box->set_x(px::PxG::width - 275);
    UI_box->set_y(25);
    UI_box->scrollFactor->set(0, 0);

    UI_characterbox = tabMenu({"Character", "Animations"});
    UI_characterbox->resize(350, 250);
    // Both boxes end 25 pixels from the right edge: UI_box starts at width - 275 and is 250 wide,
    // this one starts at width - 375 and is 350 wide. It sits directly below UI_box, so a change
    // to that box's height moves it too.
    UI_characterbox->set_x(UI_box->x - 100);
    UI_characterbox->set_y(UI_box->y + UI_box->get_height());
    UI_characterbox->scrollFactor->set(0, 0);
    add(UI_characterbox.get());
    add(UI_box.get());
    add(changeBGbutton.get());

    // The pages are built only now because they are added to the tab menus made above.
    addSettingsUI();
    addCharacterUI();
    addAnimationsUI();
    UI_characterbox->set_selected_tab_id("Character");

    if (px::PxG::mouse) px::PxG::mouse->set_visible(true);
    reloadCharacterOptions();
    // Marked after the setup calls, so the record describes the character as loading left it and
    // not a half-built one.
    changes.mark(characterRecord());
    MusicBeatState::create();
}

// Redraws the offset list from the character's animOffsets by discarding the old labels and making
// new ones. Call it after each change to the offsets, since the labels do not update themselves.
void CharacterEditorState::genBoyOffsets() {
    // Runs backwards because remove with true closes the gap: going forwards, the label after each
    // removed one would slide into its slot and be skipped.
    for (int32_t i = dumbTexts->slotCount() - 1; i >= 0; --i) {
        // The reference keeps the label alive after the group lets go of it, so that destroy can
        // still be called. Empty slots give null and are passed over.
        rt::Ref<px::PxBasic> text(dynamic_cast<px::PxBasic*>(dumbTexts->members->get(i).object()));
        if (!text) continue;
        text->kill();
        dumbTexts->remove(text.get(), true);
        text->destroy();
    }
    dumbTexts->clear();

    int32_t n = 0;
    // One row per animation, such as "idle: [0,0]", 18 pixels apart: y is 20, 38, 56 and so on.
    for (const auto& [name, offsets] : char_->animOffsets) {
        std::string pair = "[";
        for (size_t k = 0; k < offsets.size(); ++k) {
            if (k) pair += ',';
            pair += rt::Value(offsets[k]).toString();
        }
        auto text = rt::make<px::PxText>(10, 20 + 18 * n, 0, name + ": " + pair + "]", 15);
        text->setFormat(std::nullopt, 16, int32_t(0xFFFFFFFF), std::string("center"), px::PxTextBorderStyle::OUTLINE,
                        int32_t(0xFF000000));
        text->scrollFactor->set(0, 0);
        text->set_borderSize(1);
        dumbTexts->add(text.get());
        text->set_camera(camHUD.get());
        ++n;
    }
    textAnim->set_visible(true);
    // No offsets at all means there is nothing to list, so a message takes the second row's place
    // and the animation label is hidden. The label is made visible again above on each call, so it
    // returns once an animation exists.
    if (n == 0) {
        auto text = rt::make<px::PxText>(10, 38, 0, std::string("ERROR! No animations found."), 15);
        text->scrollFactor->set(0, 0);
        text->set_borderSize(1);
        dumbTexts->add(text.get());
        textAnim->set_visible(false);
    }
}

// Refills both lists after the animations change. The ghost list begins with a blank entry meaning
// "no ghost", which shifts its ids by one against the animation list; chooseGhost subtracts that
// one again.
void CharacterEditorState::reloadAnimationDropDown() {
    std::vector<std::string> anims;
    std::vector<std::string> ghosts{""};
    if (const rt::Array* list = animations()) {
        for (const rt::Value& entry : list->items) {
            anims.push_back(EditorRecord::text(entry, "anim"));
            ghosts.push_back(EditorRecord::text(entry, "anim"));
        }
    }
    // Keeps the list from being empty. Choosing this entry does nothing, because chooseAnimation
    // finds no animation at position 0.
    if (anims.empty()) anims.push_back("NO ANIMATIONS");
    animationDropDown->setData(px::PxUIDropDownMenuCustom::makeStrIdLabelArray(anims, true));
    ghostDropDown->setData(px::PxUIDropDownMenuCustom::makeStrIdLabelArray(ghosts, true));
    // Comes last because reloadGhost looks at the label now selected in the refilled ghost list.
    reloadGhost();
}

// Registers the character's listed animations on the given sprite, choosing between indices and
// prefix as addOrUpdateAnimation does. The sprite needs its frames beforehand, as the prefixes are
// looked up among them. Without a list the sprite is left as it is.
void CharacterEditorState::addAnimations(Character& sprite) const {
    const rt::Array* list = animations();
    if (!list) return;
    for (const rt::Value& entry : list->items) {
        const std::string anim = EditorRecord::text(entry, "anim");
        const std::string prefix = EditorRecord::text(entry, "name");
        const int32_t fps = rt::toInt(EditorRecord::number(entry, "fps"));
        const bool loop = EditorRecord::number(entry, "loop") != 0;
        std::vector<int32_t> indices;
        // An index that is not a number becomes 0 instead of being dropped, so the animation keeps
        // its number of frames.
        if (const rt::Array* numbers = EditorRecord::list(entry, "indices"))
            for (const rt::Value& v : numbers->items) indices.push_back(v.isNumber() ? rt::toInt(v.asFloat()) : 0);
        if (!indices.empty())
            sprite.animation->addByIndices(anim, prefix, indices, "", fps, loop);
        else
            sprite.animation->addByPrefix(anim, prefix, fps, loop);
    }
}

// Gives the ghost the character's current frames, animations and offsets, so that both line up
// when they show the same animation. The frames go first because addAnimations builds on them.
void CharacterEditorState::reloadGhost() {
    ghostChar->set_frames(char_->frames);
    addAnimations(*ghostChar);
    if (const rt::Array* list = animations()) {
        for (const rt::Value& entry : list->items) {
            const rt::Array* offsets = EditorRecord::list(entry, "offsets");
            // Entries with fewer than two offset values are skipped, and the ghost keeps whatever
            // offset it had for that name.
            if (offsets && offsets->length() >= 2)
                ghostChar->addOffset(EditorRecord::text(entry, "anim"), EditorRecord::element(entry, "offsets", 0),
                                     EditorRecord::element(entry, "offsets", 1));
        }
    }
    // Assumes a ghost is wanted and makes the character slightly see-through, then undoes both
    // when the blank entry is selected. These are the same opacities chooseGhost sets.
    char_->set_alpha(0.85);
    ghostChar->set_visible(true);
    if (ghostDropDown->get_selectedLabel().empty()) {
        ghostChar->set_visible(false);
        char_->set_alpha(1);
    }
    // The blue-grey tint tells the ghost apart from the character drawn with the same frames.
    ghostChar->set_color(int32_t(0xFF666688));
    ghostChar->antialiasing = char_->antialiasing;
}

// Places the cross on the character's camera point, measured from its middle: 150 to the right, or
// 100 to the left for a player character, and 100 up. The horizontal camera offset is mirrored for
// players. With a middle of 200 and an offset of 10 the point is at 360, for a player at 90.
// Missing offsets count as 0.
void CharacterEditorState::updatePointerPos() {
    const double mx = char_->x + char_->get_width() / 2;
    const double my = char_->y + char_->get_height() / 2;
    const double c0 = char_->cameraPosition.size() > 0 ? char_->cameraPosition[0] : 0;
    const double c1 = char_->cameraPosition.size() > 1 ? char_->cameraPosition[1] : 0;
    const double x = char_->isPlayer ? mx - 100 - c0 : mx + 150 + c0;
    const double y = my - 100 + c1;
    // Subtracting half the cross's size puts its centre, not its corner, on the point.
    cameraFollowPointer->setPosition(x - cameraFollowPointer->get_width() / 2,
                                     y - cameraFollowPointer->get_height() / 2);
}

// Shows the character's health colour in the three steppers and on the bar; a missing component
// counts as 0.
void CharacterEditorState::resetHealthBarColor() {
    auto component = [this](size_t i) { return i < char_->healthColorArray.size() ? char_->healthColorArray[i] : 0; };
    healthColorStepperR->set_value(component(0));
    healthColorStepperG->set_value(component(1));
    healthColorStepperB->set_value(component(2));
    // Packs the colour as opaque ARGB, so 161, 161, 161 becomes 0xFFA1A1A1. Clamping keeps a
    // component from spilling into its neighbour's byte, and the sum is unsigned because the alpha
    // byte does not fit a positive int32_t.
    healthBarBG->set_color(int32_t(0xFF000000u + uint32_t(std::clamp(component(0), 0, 255)) * 65536u +
                                   uint32_t(std::clamp(component(1), 0, 255)) * 256u +
                                   uint32_t(std::clamp(component(2), 0, 255))));
}

// Reads leHealthIcon, so it can be called only once create has made the icon.
void CharacterEditorState::updatePresence() {
    DiscordClient::changePresence("Character Editor", "Character: " + daAnim, leHealthIcon->getCharacter());
}

// Returns the first entry with that name, or a null value when there is none or the character has
// no list.
rt::Value CharacterEditorState::findAnimationByName(const std::string& name) const {
    if (const rt::Array* list = animations())
        for (const rt::Value& entry : list->items)
            if (EditorRecord::text(entry, "anim") == name) return entry;
    return rt::Value();
}

// Makes the editor's members reachable by name at run time. The strings are the lookup keys, so
// renaming a C++ member must leave its string unchanged.
RT_REGISTER_CLASS(CharacterEditorState, "editors.CharacterEditorState", MusicBeatState) {
    using S = CharacterEditorState;
    // The values in braces are the defaults for arguments left out: the character "spooky" and a
    // return to the play state.
    b.constructor<std::string, bool>({rt::Value("spooky"), rt::Value(true)});
    b.staticProperty("TemplateCharacter", [] { return rt::Value(S::TemplateCharacter); });
    // Registered as "char"; the C++ member carries an underscore because char is a keyword.
    b.field("char", &S::char_);
    b.field("ghostChar", &S::ghostChar);
    b.field("textAnim", &S::textAnim);
    b.field("bgLayer", &S::bgLayer);
    b.field("charLayer", &S::charLayer);
    b.field("dumbTexts", &S::dumbTexts);
    b.field("curAnim", &S::curAnim);
    b.field("daAnim", &S::daAnim);
    b.field("goToPlayState", &S::goToPlayState);
    b.field("camFollow", &S::camFollow);
    b.field("UI_box", &S::UI_box);
    b.field("UI_characterbox", &S::UI_characterbox);
    b.field("camEditor", &S::camEditor);
    b.field("camHUD", &S::camHUD);
    b.field("camMenu", &S::camMenu);
    b.field("changeBGbutton", &S::changeBGbutton);
    b.field("leHealthIcon", &S::leHealthIcon);
    b.field("characterList", &S::characterList);
    b.field("cameraFollowPointer", &S::cameraFollowPointer);
    b.field("healthBarBG", &S::healthBarBG);
    b.field("onPixelBG", &S::onPixelBG);
    b.field("OFFSET_X", &S::OFFSET_X);
    b.field("charDropDown", &S::charDropDown);
    b.field("imageInputText", &S::imageInputText);
    b.field("healthIconInputText", &S::healthIconInputText);
    b.field("singDurationStepper", &S::singDurationStepper);
    b.field("scaleStepper", &S::scaleStepper);
    b.field("positionXStepper", &S::positionXStepper);
    b.field("positionYStepper", &S::positionYStepper);
    b.field("positionCameraXStepper", &S::positionCameraXStepper);
    b.field("positionCameraYStepper", &S::positionCameraYStepper);
    b.field("flipXCheckBox", &S::flipXCheckBox);
    b.field("noAntialiasingCheckBox", &S::noAntialiasingCheckBox);
    b.field("healthColorStepperR", &S::healthColorStepperR);
    b.field("healthColorStepperG", &S::healthColorStepperG);
    b.field("healthColorStepperB", &S::healthColorStepperB);
    b.field("ghostDropDown", &S::ghostDropDown);
    b.field("animationDropDown", &S::animationDropDown);
    b.field("animationInputText", &S::animationInputText);
    b.field("animationNameInputText", &S::animationNameInputText);
    b.field("animationIndicesInputText", &S::animationIndicesInputText);
    b.field("animationNameFramerate", &S::animationNameFramerate);
    b.field("animationLoopCheckBox", &S::animationLoopCheckBox);
    b.method("genBoyOffsets", &S::genBoyOffsets);
    b.method("reloadAnimationDropDown", &S::reloadAnimationDropDown);
    b.method("reloadGhost", &S::reloadGhost);
    b.method("updatePointerPos", &S::updatePointerPos);
    b.method("resetHealthBarColor", &S::resetHealthBarColor);
    b.method("updatePresence", &S::updatePresence);
    b.method("findAnimationByName", &S::findAnimationByName);
    b.method("loadChar", &S::loadChar, {rt::Value(true)});
    b.method("reloadCharacterImage", &S::reloadCharacterImage);
    b.method("reloadBGs", &S::reloadBGs);
    b.method("reloadCharacterDropDown", &S::reloadCharacterDropDown);
    b.method("saveCharacter", &S::saveCharacter);
    b.method("addSettingsUI", &S::addSettingsUI);
    b.method("addCharacterUI", &S::addCharacterUI);
    b.method("addAnimationsUI", &S::addAnimationsUI);
    b.method("reloadCharacterOptions", &S::reloadCharacterOptions);
    b.method("ClipboardAdd", &S::ClipboardAdd, {rt::Value("")});
}

}  // namespace game
