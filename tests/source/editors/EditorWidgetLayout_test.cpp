// Every editor on every page of every tab menu, by the rectangles of the widgets it shows: no two
// visible widgets (input fields, buttons, a numeric stepper's field and buttons, check boxes with
// their captions' room, drop-down headers, tabs) overlap or touch, except the parts one widget is
// made of (a stepper's field and buttons, a drop-down header and its arrow) and the tabs of one tab
// menu, which stand side by side in their row.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "px/PxCamera.h"
#include "px/group/PxGroup.h"
#include "px/group/PxSpriteGroup.h"
#include "px/ui/PxTypedButton.h"
#include "px/ui/PxUICheckBox.h"
#include "px/ui/PxUIDropDownMenuCustom.h"
#include "px/ui/PxUIInputText.h"
#include "px/ui/PxUINumericStepper.h"
#include "px/ui/PxUITabMenu.h"
#include "source/editors/CharacterEditorState.h"
#include "source/editors/ChartingState.h"
#include "source/editors/DialogueCharacterEditorState.h"
#include "source/editors/DialogueEditorState.h"
#include "source/editors/MenuCharacterEditorState.h"
#include "source/editors/WeekEditorFreeplayState.h"
#include "source/editors/WeekEditorState.h"
#include "tests/source/editors/ChartingState_support.h"
#include "tests/source/editors/MenuEditors_support.h"

namespace game::testing {
namespace widget_layout {

struct Widget {
    std::string what;
    const void* owner;  // the widget the part belongs to: parts of one widget may touch
    rt::Object* camera;
    double x, y, w, h;
};

std::string describe(px::PxBasic* basic) {
    std::string name = basic->classInfo() ? basic->classInfo()->name() : "widget";
    if (auto* button = dynamic_cast<px::PxTypedButton*>(basic)) {
        if (auto* text = dynamic_cast<px::PxText*>(button->label.get())) name += " \"" + text->text + "\"";
    } else if (auto* field = dynamic_cast<px::PxUIInputText*>(basic)) {
        name += " \"" + field->get_text() + "\"";
    }
    return name;
}

rt::Object* cameraOf(px::PxBasic* basic) {
    rt::Ref<px::PxCameraList> cams = basic->get_cameras();
    return cams && !cams->items.empty() ? cams->items[0].object() : nullptr;
}

void addSprite(px::PxSprite* sprite, const std::string& what, const void* owner, std::vector<Widget>& out) {
    if (!sprite || !sprite->exists || !sprite->visible) return;
    out.push_back({what, owner, cameraOf(sprite), sprite->x, sprite->y, sprite->get_width(), sprite->get_height()});
}

// The visible widgets under `basic`, each as the rectangle it takes.
void collect(px::PxBasic* basic, std::vector<Widget>& out) {
    if (!basic || !basic->exists || !basic->visible) return;
    if (auto* stepper = dynamic_cast<px::PxUINumericStepper*>(basic)) {
        const std::string what = "stepper showing \"" + stepper->text_field->get_text() + "\"";
        addSprite(stepper->text_field->background.get(), what + ", its field", stepper, out);
        addSprite(stepper->button_plus.get(), what + ", its +", stepper, out);
        addSprite(stepper->button_minus.get(), what + ", its -", stepper, out);
        return;
    }
    if (auto* field = dynamic_cast<px::PxUIInputText*>(basic)) {
        addSprite(field->background.get(), describe(field), field, out);
        return;
    }
    if (auto* box = dynamic_cast<px::PxUICheckBox*>(basic)) {
        std::string label = box->getLabel() ? box->getLabel()->text : "";
        addSprite(box->button.get(), "check box \"" + label + "\"", box, out);
        return;
    }
    if (auto* list = dynamic_cast<px::PxUIDropDownMenuCustom*>(basic)) {
        // An open list is meant to cover what is under it; the walks shut every list.
        if (list->header) addSprite(list->header->background.get(), "drop-down", list, out);
        return;
    }
    if (auto* menu = dynamic_cast<px::PxUITabMenu*>(basic)) {
        for (const auto& tab : menu->tabs) addSprite(tab.get(), describe(tab.get()) + " (tab)", menu, out);
        for (const auto& page : menu->pages) collect(page.get(), out);
        return;
    }
    if (auto* button = dynamic_cast<px::PxTypedButton*>(basic)) {
        addSprite(button, describe(button), button, out);
        return;
    }
    if (auto* sprites = dynamic_cast<px::PxSpriteGroup*>(basic)) {
        collect(sprites->group.get(), out);
    } else if (auto* group = dynamic_cast<px::PxGroup*>(basic)) {
        for (int32_t i = 0; i < group->slotCount(); ++i) collect(group->memberAt(i), out);
    }
}

// Pairs of widgets of one camera that overlap or touch, one line each.
std::string clashes(const std::vector<Widget>& widgets) {
    std::ostringstream out;
    auto rect = [](const Widget& w) {
        std::ostringstream s;
        s << "(" << w.x << ", " << w.y << ", " << w.w << " x " << w.h << ")";
        return s.str();
    };
    for (size_t i = 0; i < widgets.size(); ++i) {
        for (size_t j = i + 1; j < widgets.size(); ++j) {
            const Widget &a = widgets[i], &b = widgets[j];
            if (a.owner == b.owner || a.camera != b.camera) continue;
            const bool apart = a.x + a.w < b.x || b.x + b.w < a.x || a.y + a.h < b.y || b.y + b.h < a.y;
            if (!apart) out << "\n  " << a.what << " " << rect(a) << " and " << b.what << " " << rect(b);
        }
    }
    return out.str();
}

class EditorWidgetLayout : public MenuEditorsTest {
protected:
    static void tabMenus(px::PxBasic* basic, std::vector<px::PxUITabMenu*>& out) {
        if (auto* menu = dynamic_cast<px::PxUITabMenu*>(basic)) {
            out.push_back(menu);
            return;
        }
        if (auto* sprites = dynamic_cast<px::PxSpriteGroup*>(basic)) {
            if (sprites->group) tabMenus(sprites->group.get(), out);
        } else if (auto* group = dynamic_cast<px::PxGroup*>(basic)) {
            for (int32_t i = 0; i < group->slotCount(); ++i) tabMenus(group->memberAt(i), out);
        }
    }
};

TEST_F(EditorWidgetLayout, NoWidgetOfAnyEditorCoversAnotherOnAnyTab) {
    struct Editor {
        const char* what;
        std::function<rt::Ref<MusicBeatState>()> make;
    };
    const Editor editors[] = {
        {"week editor", [] { return rt::make<WeekEditorState>(); }},
        {"week editor's free-play page", [] { return rt::make<WeekEditorFreeplayState>(); }},
        {"menu character editor", [] { return rt::make<MenuCharacterEditorState>(); }},
        {"dialogue editor", [] { return rt::make<DialogueEditorState>(); }},
        {"dialogue portrait editor", [] { return rt::make<DialogueCharacterEditorState>(); }},
        {"character editor", [] { return rt::make<CharacterEditorState>("bf", false); }},
        {"chart editor",
         [] {
             setTestChart(100, {4, 4}, {{0, 1}, {600, 6}});
             ChartingState::resetStatics();
             return rt::make<ChartingState>();
         }},
    };
    for (const Editor& e : editors) {
        SCOPED_TRACE(e.what);
        rt::Ref<MusicBeatState> editor = e.make();
        openEditor(editor);
        step(2);
        std::vector<px::PxUITabMenu*> menus;
        tabMenus(editor.get(), menus);
        // Each page of each menu, the other menus on their first page (every page of one menu
        // meets the other menus' first pages; their panels stand apart, so that is enough).
        auto check = [&](const std::string& where) {
            std::vector<Widget> widgets;
            collect(editor.get(), widgets);
            EXPECT_FALSE(widgets.empty()) << e.what << ", " << where << ": no widget found";
            EXPECT_EQ(clashes(widgets), "") << e.what << ", " << where;
        };
        check("as it opens");
        for (px::PxUITabMenu* menu : menus) {
            for (size_t i = 0; i < menu->tabs.size(); ++i) {
                menu->set_selected_tab(int32_t(i));
                step(1);
                check("tab " + menu->get_selected_tab_id());
            }
            menu->set_selected_tab(0);
        }
    }
    ChartingState::resetStatics();
}

}  // namespace widget_layout
}  // namespace game::testing
