// The character editor's dealings with files: the edited character and its ghost, the character's
// sheet after its image name changed, the two stage backdrops, the list of character files, and
// saving the character file through the save dialog.
#include <algorithm>
#include <filesystem>
#include <set>

#include "px/animation/PxAnimationController.h"
#include "px/graphics/frames/PxAtlasFrames.h"
#include "runtime/Json.h"
#include "runtime/Number.h"
#include "runtime/Text.h"
#include "source/animateatlas/AtlasFrameMaker.h"
#include "source/data/AssetName.h"
#include "source/data/Paths.h"
#include "source/editors/CharacterEditorState.h"
#include "source/editors/EditorRecord.h"
#include "source/stages/BGSprite.h"

namespace game {

namespace {

namespace fs = std::filesystem;

// Kills, removes and destroys every member, last first, then empties the group.
void emptyLayer(px::PxGroup& layer) {
    for (int32_t i = layer.slotCount() - 1; i >= 0; --i) {
        rt::Ref<px::PxBasic> member(dynamic_cast<px::PxBasic*>(layer.members->get(i).object()));
        if (!member) continue;
        member->kill();
        layer.remove(member.get(), true);
        member->destroy();
    }
    layer.clear();
}

rt::Value numbers(const std::vector<double>& values) {
    auto list = rt::make<rt::Array>();
    for (double v : values) list->push(rt::Value(v));
    return rt::Value(list);
}

}  // namespace

EditorFileDialog::Handler CharacterEditorState::handler(void (CharacterEditorState::*method)(display::FileReference*)) {
    return [self = rt::WeakRef<CharacterEditorState>(this), method](display::FileReference* file) {
        if (CharacterEditorState* editor = self.get()) (editor->*method)(file);
    };
}

void CharacterEditorState::placeChar(Character& sprite) const {
    const double x = sprite.positionArray.size() > 0 ? sprite.positionArray[0] : 0;
    const double y = sprite.positionArray.size() > 1 ? sprite.positionArray[1] : 0;
    sprite.setPosition(x + OFFSET_X + 100, y);
}

void CharacterEditorState::loadChar(bool isDad, bool blahBlahBlah) {
    emptyLayer(*charLayer);

    ghostChar = rt::make<Character>(0, 0, daAnim, !isDad);
    ghostChar->debugMode = true;
    ghostChar->set_alpha(0.6);

    char_ = rt::make<Character>(0, 0, daAnim, !isDad);
    if (const rt::Array* list = animations(); list && list->length() > 0 && !list->get(0).isNull())
        char_->playAnim(EditorRecord::text(list->get(0), "anim"), true);
    char_->debugMode = true;

    charLayer->add(ghostChar.get());
    charLayer->add(char_.get());
    placeChar(*char_);

    if (blahBlahBlah) genBoyOffsets();
    reloadCharacterOptions();
    reloadBGs();
    updatePointerPos();
    changes.mark(characterRecord());
}

void CharacterEditorState::reloadCharacterImage() {
    const std::string lastAnim = char_->currentAnimName();
    const std::string& image = char_->imageFile;
    rt::Ref<px::PxFramesCollection> sheet;
    if (!AssetName::isRelative(image)) {
        AssetName::traceRefused("character sheet", image);
    } else if (Paths::fileExists("images/" + image + "/Animation.json", assets::AssetType::TEXT)) {
        sheet = AtlasFrameMaker::construct(image);
    } else if (Paths::fileExists("images/" + image + ".txt", assets::AssetType::TEXT)) {
        sheet = Paths::getPackerAtlas(image);
    } else {
        sheet = Paths::getSparrowAtlas(image);
    }
    char_->set_frames(sheet);

    if (const rt::Array* list = animations(); list && list->length() > 0)
        addAnimations(*char_);
    else
        char_->quickAnimAdd("idle", "BF idle dance");

    if (lastAnim.empty())
        char_->dance();
    else
        char_->playAnim(lastAnim, true);
    ghostDropDown->set_selectedLabel("");
    reloadGhost();
}

void CharacterEditorState::reloadBGs() {
    emptyLayer(*bgLayer);
    const bool player = char_->isPlayer;
    const double d = player ? 670 : 0;
    if (!onPixelBG) {
        auto back = rt::make<BGSprite>(std::string("stageback"), OFFSET_X - 600 - d, -500, 0.9, 0.9);
        bgLayer->add(back.get());
        auto front = rt::make<BGSprite>(std::string("stagefront"), OFFSET_X - 650 - d, 500, 0.9, 0.9);
        front->setGraphicSize(std::trunc(front->get_width() * 1.1));
        front->updateHitbox();
        bgLayer->add(front.get());
        changeBGbutton->set_text(std::string("Pixel BG"));
        return;
    }

    const double f = player ? 220 : 0;
    const double e = player ? d + 200 : d;
    auto piece = [this](const char* image, double x, double y, double scroll, double scrollY) {
        auto sprite = rt::make<BGSprite>(std::string(image), x, y, scroll, scrollY);
        bgLayer->add(sprite.get());
        sprite->antialiasing = false;
        return sprite;
    };
    auto sky = piece("weeb/weebSky", OFFSET_X - e / 2 - 300, -f, 0.1, 0.1);
    const double r = OFFSET_X - 200 - e;
    auto school = piece("weeb/weebSchool", r, 6 - f, 0.6, 0.9);
    auto street = piece("weeb/weebStreet", r, -f, 0.95, 0.95);
    const double w = std::trunc(6 * sky->get_width());

    auto trees = rt::make<px::PxSprite>(r - 380, -800 - f);
    trees->set_frames(Paths::getPackerAtlas("weeb/weebTrees"));
    std::vector<int32_t> frames;
    for (int32_t i = 0; i <= 18; ++i) frames.push_back(i);
    trees->animation->add("treeLoop", frames, 12, true);
    trees->animation->play("treeLoop");
    trees->scrollFactor->set(0.85, 0.85);
    bgLayer->add(trees.get());
    trees->antialiasing = false;

    for (px::PxSprite* sprite : {static_cast<px::PxSprite*>(sky.get()), static_cast<px::PxSprite*>(school.get()),
                                 static_cast<px::PxSprite*>(street.get())})
        sprite->setGraphicSize(w);
    trees->setGraphicSize(std::trunc(w * 1.4));
    for (px::PxSprite* sprite : {static_cast<px::PxSprite*>(sky.get()), static_cast<px::PxSprite*>(school.get()),
                                 static_cast<px::PxSprite*>(street.get()), trees.get()})
        sprite->updateHitbox();
    changeBGbutton->set_text(std::string("Regular BG"));
}

void CharacterEditorState::reloadCharacterDropDown() {
    std::set<std::string> seen;
    characterList.clear();
    std::vector<std::string> folders{"mods/characters/", "mods/" + Paths::currentModDirectory + "/characters/",
                                     "assets/characters/"};
    if (rt::Ref<rt::Array> globals = Paths::getGlobalMods())
        for (const rt::Value& mod : globals->items) folders.push_back("mods/" + mod.toString() + "/characters/");

    for (const std::string& folder : folders) {
        std::error_code error;
        if (!fs::is_directory(folder, error)) continue;
        std::vector<fs::path> entries;
        for (const auto& entry : fs::directory_iterator(folder, error))
            if (!entry.is_directory(error)) entries.push_back(entry.path());
        // Listed by name, so the list reads the same on every file system.
        std::sort(entries.begin(), entries.end());
        for (const fs::path& path : entries) {
            const std::string name = path.filename().string();
            if (!rt::endsWith(name, ".json")) continue;
            const std::string character = name.substr(0, name.size() - 5);
            if (seen.insert(character).second) characterList.push_back(character);
        }
    }
    charDropDown->setData(px::PxUIDropDownMenuCustom::makeStrIdLabelArray(characterList, true));
    charDropDown->set_selectedLabel(daAnim);
}

rt::Value CharacterEditorState::characterRecord() const {
    auto file = rt::make<rt::Record>();
    file->set("animations", char_->animationsArray);
    file->set("no_antialiasing", rt::Value(char_->noAntialiasing));
    file->set("image", rt::Value(char_->imageFile));
    file->set("position", numbers(char_->positionArray));
    file->set("healthicon", char_->healthIcon ? rt::Value(*char_->healthIcon) : rt::Value());
    file->set("flip_x", rt::Value(char_->originalFlipX));
    auto colors = rt::make<rt::Array>();
    for (int32_t c : char_->healthColorArray) colors->push(rt::Value(c));
    file->set("healthbar_colors", rt::Value(colors));
    file->set("camera_position", numbers(char_->cameraPosition));
    file->set("sing_duration", rt::Value(char_->singDuration));
    file->set("scale", rt::Value(char_->jsonScale));
    return rt::Value(file);
}

std::string CharacterEditorState::characterText() const {
    return rt::Json::stringify(characterRecord(), "\t");
}

void CharacterEditorState::saveCharacter() {
    EditorFileDialog::save(_file, characterRecord(), daAnim + ".json", handler(&CharacterEditorState::onSaveComplete),
                           handler(&CharacterEditorState::onSaveCancel), handler(&CharacterEditorState::onSaveError),
                           &changes);
}

void CharacterEditorState::onSaveComplete(display::FileReference* file) {
    EditorFileDialog::saved(_file, file);
    changes.saved();
}

void CharacterEditorState::onSaveCancel(display::FileReference* file) {
    EditorFileDialog::finish(_file, file);
}

void CharacterEditorState::onSaveError(display::FileReference* file) {
    EditorFileDialog::saveFailed(_file, file);
}

}  // namespace game
