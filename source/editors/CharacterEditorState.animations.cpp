// The character editor's "Animations" tab: the animation list and the ghost's list, the fields of
// one animation, and adding, replacing and removing animations on the live character.
#include <cctype>

#include "px/animation/PxAnimation.h"
#include "px/animation/PxAnimationController.h"
#include "px/ui/PxUI.h"
#include "px/ui/PxUIText.h"
#include "runtime/Number.h"
#include "runtime/Text.h"
#include "runtime/Trace.h"
#include "source/editors/CharacterEditorState.h"
#include "source/editors/EditorRecord.h"

namespace game {

namespace {

// Labels the field placed at (x, y) by putting the text 18 pixels above it: the animation name
// field at y 85 gets its caption at y 67.
void caption(px::PxUI& page, double x, double y, const char* text) {
    page.add(px::PxUIText::caption(x, y - 18, text).get());
}

// The leading integer of `piece` after spaces (an optional sign, then digits); 0 when it starts
// with no number.
int32_t leadingInt(const std::string& piece) {
    size_t i = 0;
    while (i < piece.size() && std::isspace(static_cast<unsigned char>(piece[i]))) ++i;
    bool negative = false;
    // A plus sign is consumed but changes nothing. A sign with no digit right after it leaves
    // `any` false, so "-" and "- 5" both give 0.
    if (i < piece.size() && (piece[i] == '-' || piece[i] == '+')) negative = piece[i++] == '-';
    int64_t value = 0;
    bool any = false;
    for (; i < piece.size() && std::isdigit(static_cast<unsigned char>(piece[i])); ++i) {
        any = true;
        // The cap keeps value * 10 inside 64 bits however many digits follow. It sits one above
        // INT32_MAX so that "-2147483648" can still be reached after the negation.
        value = std::min<int64_t>(value * 10 + (piece[i] - '0'), int64_t(INT32_MAX) + 1);
    }
    if (!any) return 0;
    return rt::toInt(double(negative ? -value : value));
}

// True when the animation is registered and has at least one frame. An unknown name and an
// animation without frames both give false, so callers can skip entries that would show nothing.
bool hasFrames(const Character& sprite, const std::string& name) {
    rt::Ref<px::PxAnimation> found = sprite.animation->getByName(name);
    return found && found->get_numFrames() >= 1;
}

}  // namespace

// Turns the indices field into frame numbers. Text without a comma gives an empty list, which
// addOrUpdateAnimation takes as "use the whole prefix". Otherwise empty pieces are skipped, pieces
// with no leading number count as 0 and negative ones are dropped: "3,,x,-2, 7" gives 3, 0, 7.
std::vector<int32_t> CharacterEditorState::parseIndices(const std::string& text) {
    std::vector<int32_t> out;
    const std::vector<std::string> pieces = rt::split(rt::trim(text), ",");
    if (pieces.size() < 2) return out;
    for (const std::string& piece : pieces) {
        if (piece.empty()) continue;
        const int32_t index = leadingInt(piece);
        if (index >= 0) out.push_back(index);
    }
    return out;
}

// Builds the page from the top field down, each position derived from a widget made earlier: name
// at y 85, prefix at 120, indices at 160, buttons at 190, and the two lists above them at 30.
// Moving animationInputText therefore moves the rest, though the creation order has to stay as it
// is.
void CharacterEditorState::addAnimationsUI() {
    auto page = rt::make<px::PxUI>(rt::Value(), UI_characterbox.get());
    page->name = "Animations";
    // The editor holds these widgets, so a strong reference in their callbacks would form a cycle
    // and keep it alive. Each callback checks that the editor still exists before using it.
    rt::WeakRef<CharacterEditorState> self(this);

    animationInputText = rt::make<px::PxUIInputText>(15, 85, 80, std::string(""), 8);
    animationNameInputText =
        rt::make<px::PxUIInputText>(animationInputText->x, animationInputText->y + 35, 150, std::string(""), 8);
    animationIndicesInputText =
        rt::make<px::PxUIInputText>(animationNameInputText->x, animationNameInputText->y + 40, 250, std::string(""), 8);
    animationNameFramerate =
        rt::make<px::PxUINumericStepper>(animationInputText->x + 170, animationInputText->y, 1, 24, 0, 240, 0);
    animationLoopCheckBox = rt::make<px::PxUICheckBox>(animationNameInputText->x + 170, animationNameInputText->y - 1,
                                                       rt::Value(), rt::Value(), std::string("Should it Loop?"), 100);
    auto addUpdate = rt::make<px::PxButton>(70, animationIndicesInputText->y + 30, std::string("Add/Update"), [self] {
        if (CharacterEditorState* editor = self.get()) editor->addOrUpdateAnimation();
    });
    auto remove = rt::make<px::PxButton>(180, animationIndicesInputText->y + 30, std::string("Remove"), [self] {
        if (CharacterEditorState* editor = self.get()) editor->removeAnimation();
    });
    // The blank entry is a placeholder until reloadAnimationDropDown fills the list. The callback
    // receives an entry's id, which chooseAnimation reads as a position in the animation list.
    animationDropDown = rt::make<px::PxUIDropDownMenuCustom>(
        15, animationInputText->y - 55, px::PxUIDropDownMenuCustom::makeStrIdLabelArray({""}, true),
        [self](const std::string& id) {
            if (CharacterEditorState* editor = self.get()) editor->chooseAnimation(id);
        });
    ghostDropDown = rt::make<px::PxUIDropDownMenuCustom>(animationDropDown->x + 150, animationDropDown->y,
                                                         px::PxUIDropDownMenuCustom::makeStrIdLabelArray({""}, true),
                                                         [self](const std::string& id) {
                                                             if (CharacterEditorState* editor = self.get())
                                                                 editor->chooseGhost(id);
                                                         });

    caption(*page, animationDropDown->x, animationDropDown->y, "Animations:");
    caption(*page, ghostDropDown->x, ghostDropDown->y, "Animation Ghost:");
    caption(*page, animationInputText->x, animationInputText->y, "Animation name:");
    caption(*page, animationNameFramerate->x, animationNameFramerate->y, "Framerate:");
    caption(*page, animationNameInputText->x, animationNameInputText->y, "Animation on .XML/.TXT file:");
    caption(*page, animationIndicesInputText->x, animationIndicesInputText->y, "ADVANCED - Animation Indices:");
    page->add(animationInputText.get());
    page->add(animationNameInputText.get());
    page->add(animationIndicesInputText.get());
    page->add(animationNameFramerate.get());
    page->add(animationLoopCheckBox.get());
    page->add(addUpdate.get());
    page->add(remove.get());
    page->add(ghostDropDown.get());
    page->add(animationDropDown.get());  // last: its open list covers the page
    UI_characterbox->addGroup(page.get());
}

// Copies the chosen animation into the edit fields; it neither plays it nor changes curAnim. An id
// that is no number becomes -1 and is ignored, as is one past the end, which covers the "NO
// ANIMATIONS" placeholder shown for an empty list.
void CharacterEditorState::chooseAnimation(const std::string& id) {
    const int32_t k = rt::parseInt(id).value_or(-1);
    const rt::Array* list = animations();
    if (!list || k < 0 || k >= list->length()) return;
    const rt::Value entry = list->get(k);
    animationInputText->set_text(EditorRecord::text(entry, "anim"));
    animationNameInputText->set_text(EditorRecord::text(entry, "name"));
    animationLoopCheckBox->set_checked(EditorRecord::number(entry, "loop") != 0);
    animationNameFramerate->set_value(EditorRecord::number(entry, "fps"));
    // Joins the frame numbers with commas, the separator parseIndices splits on: [0, 1, 2] shows
    // as "0,1,2". A missing or empty list clears the field, so no indices linger from the
    // animation chosen before.
    std::string indices;
    if (const rt::Array* numbers = EditorRecord::list(entry, "indices")) {
        for (const rt::Value& v : numbers->items) {
            if (!indices.empty()) indices += ',';
            indices += v.toString();
        }
    }
    animationIndicesInputText->set_text(indices);
}

// Entry 0 of the ghost list is the blank one, so id k stands for animation k - 1: id "3" plays the
// animation at index 2. The ghost is hidden and the character made opaque first, which is the
// result for the blank entry, an unreadable id or one out of range.
void CharacterEditorState::chooseGhost(const std::string& id) {
    const int32_t k = rt::parseInt(id).value_or(0);
    ghostChar->set_visible(false);
    char_->set_alpha(1);
    const rt::Array* list = animations();
    if (k >= 1 && list && k - 1 < list->length()) {
        ghostChar->set_visible(true);
        ghostChar->playAnim(EditorRecord::text(list->get(k - 1), "anim"), true);
        char_->set_alpha(0.85);
    }
}

// Stores the fields as one animation, both in the character's list and on the live sprite. Entries
// with the same name are taken out first and the new one is appended, so an updated animation
// moves to the end of the list.
void CharacterEditorState::addOrUpdateAnimation() {
    const std::vector<int32_t> indices = parseIndices(animationIndicesInputText->get_text());
    const std::string name = animationInputText->get_text();
    const std::string prefix = animationNameInputText->get_text();

    // A character whose file had no list gets one for its first animation.
    if (!animations()) char_->animationsArray = rt::Value(rt::make<rt::Array>());
    rt::Array* list = animations();
    // The name is read before the loop below erases entries, because afterwards curAnim may point
    // at a different one. It stays empty when curAnim is outside the list.
    const std::string lastAnim =
        curAnim >= 0 && curAnim < list->length() ? EditorRecord::text(list->get(curAnim), "anim") : "";

    // A name that is not in the list yet starts with offsets of zero.
    rt::Value lastOffsets(rt::make<rt::Array>(std::vector<rt::Value>{0, 0}));
    // The index moves on only when an entry is kept: after an erase the next entry has slid into
    // position i and still has to be checked.
    for (size_t i = 0; i < list->items.size();) {
        if (EditorRecord::text(list->items[i], "anim") != name) {
            ++i;
            continue;
        }
        // The replaced entry hands on its offsets (the last of several wins).
        const rt::Value offsets = EditorRecord::field(list->items[i], "offsets");
        if (!offsets.isNull()) lastOffsets = offsets;
        // With duplicate names the first match already removed the animation from the controller,
        // hence the check before removing.
        if (char_->animation->exists(name)) char_->animation->remove(name);
        list->items.erase(list->items.begin() + int64_t(i));
    }

    auto indexList = rt::make<rt::Array>();
    for (int32_t index : indices) indexList->push(rt::Value(index));
    auto entry = rt::make<rt::Record>();
    entry->set("offsets", lastOffsets);
    entry->set("indices", rt::Value(indexList));
    // Rounds halves up, so 23.5 becomes 24. The same rounding is used below for the live
    // animation, which keeps the stored rate and the played rate equal.
    entry->set("fps", rt::Value(rt::toInt(std::floor(animationNameFramerate->get_value() + 0.5))));
    entry->set("anim", rt::Value(name));
    entry->set("loop", rt::Value(animationLoopCheckBox->checked));
    entry->set("name", rt::Value(prefix));

    const int32_t fps = rt::toInt(std::floor(animationNameFramerate->get_value() + 0.5));
    // Listed indices pick single frames of the prefix; without them the animation takes the frames
    // matching the prefix.
    if (!indices.empty())
        char_->animation->addByIndices(name, prefix, indices, "", fps, animationLoopCheckBox->checked);
    else
        char_->animation->addByPrefix(name, prefix, fps, animationLoopCheckBox->checked);
    // Offsets already known for this name are left alone, so updating an animation does not move
    // the character.
    if (char_->animOffsets.find(name) == char_->animOffsets.end()) char_->addOffset(name, 0, 0);
    list->push(rt::Value(entry));

    // Replacing the selected animation removed it from the controller, so it has to be started
    // again. If the new version has no frames, for instance after a mistyped prefix, the first
    // entry that has some is played and curAnim follows it; if none has, nothing is started.
    if (lastAnim == name) {
        if (hasFrames(*char_, name)) {
            char_->playAnim(name, true);
        } else {
            for (int32_t i = 0; i < list->length(); ++i) {
                const std::string anim = EditorRecord::text(list->get(i), "anim");
                if (!hasFrames(*char_, anim)) continue;
                char_->playAnim(anim, true);
                curAnim = i;
                break;
            }
        }
    }
    reloadAnimationDropDown();
    genBoyOffsets();
    RT_TRACE("Added/Updated animation: " + name);
}

// Removes the animation named in the text field, not the one selected in the list. Only the first
// entry with that name goes; an unknown name changes nothing.
void CharacterEditorState::removeAnimation() {
    const std::string name = animationInputText->get_text();
    rt::Array* list = animations();
    if (!list) return;
    for (size_t i = 0; i < list->items.size(); ++i) {
        const std::string anim = EditorRecord::text(list->items[i], "anim");
        if (anim != name) continue;
        // This has to be decided before the removal below, which can change what the controller
        // reports as current.
        const bool resetAnim = !char_->currentAnimName().empty() && char_->currentAnimName() == anim;
        if (char_->animation->exists(anim)) char_->animation->remove(anim);
        // The animation lives in three places: the controller, the offset map and the list.
        // Leaving the offsets behind would keep its line in the text genBoyOffsets draws.
        char_->animOffsets.erase(anim);
        list->items.erase(list->items.begin() + int64_t(i));
        // When the animation being played was removed, the entry now at the front takes over,
        // unless the list has become empty.
        if (resetAnim && list->length() > 0) char_->playAnim(EditorRecord::text(list->get(0), "anim"), true);
        reloadAnimationDropDown();
        genBoyOffsets();
        RT_TRACE("Removed animation: " + name);
        return;
    }
}

}  // namespace game
