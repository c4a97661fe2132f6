// Widget-kit gallery: every widget of the kit on two cameras. The left camera shows a tab menu
// (four pages: buttons, check boxes, pictures, fields) and loose widgets at their places; the
// right camera shows the same kind of widgets zoomed to 1.5 and scrolled, to show that a widget
// answers the mouse where it is drawn. Every kit event is printed and shown in the line at the
// bottom.
//
// PX_DEMO_EXIT_AFTER=<seconds> quits after that many seconds of game time (smoke tests under
// xvfb-run); PX_DEMO_SNAPSHOT=<file.png> writes the window's pixels there after one second;
// PX_GALLERY_TAB=<id> opens the left menu on that tab; PX_GALLERY_TYPE=<text> opens the "Fields"
// tab, clicks its input text and types the text through the system's event queue, one character
// a frame, and prints "typed: <the field's text>" when the program ends.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "DemoHost.h"
#include "platform/app/Application.h"
#include "platform/display/Stage.h"
#include "platform/input/InputRelay.h"
#include "px/PxCamera.h"
#include "px/PxG.h"
#include "px/PxGame.h"
#include "px/system/frontEnds/CameraFrontEnd.h"
#include "px/text/PxText.h"
#include "px/ui/PxUI.h"
#include "px/ui/PxUI9SliceSprite.h"
#include "px/ui/PxUIButton.h"
#include "px/ui/PxUICheckBox.h"
#include "px/ui/PxUIInputText.h"
#include "px/ui/PxUINumericStepper.h"
#include "px/ui/PxUISlider.h"
#include "px/ui/PxUISpriteButton.h"
#include "px/ui/PxUIState.h"
#include "px/ui/PxUITabMenu.h"
#include "px/ui/PxUIText.h"
#include "px/ui/StrNameLabel.h"
#include "runtime/Bind.h"
#include "runtime/Text.h"

namespace {

// The settings the gallery's slider edits by name.
class GallerySettings : public rt::Object {
    RT_CLASS(GallerySettings)
public:
    double rate = 1;
};

RT_REGISTER_CLASS(GallerySettings, "demo.GallerySettings", rt::Object) {
    b.field("rate", &GallerySettings::rate);
}

void pushSystemEvent(SDL_Event ev) {
    SDL_PushEvent(&ev);
}

rt::Ref<px::PxCameraList> only(px::PxCamera* camera) {
    auto list = rt::make<rt::Array>();
    list->items.push_back(rt::Value(static_cast<rt::Object*>(camera)));
    return list;
}

class Gallery : public px::PxUIState {
public:
    rt::Ref<px::PxText> status;
    rt::Ref<px::PxCamera> right;
    rt::Ref<GallerySettings> settings = rt::make<GallerySettings>();
    rt::Ref<px::PxUIInputText> nameField;
    // What PX_GALLERY_TYPE still has to type, one code point a frame.
    std::vector<uint32_t> toType;
    bool clickedField = false;

    void update(double elapsed) override {
        demo::gameTime += elapsed;
        px::PxUIState::update(elapsed);
        if (!toType.empty() && demo::gameTime > 0.3) typeNext();
    }

    // A click on the field, then the text, as the system would deliver them.
    void typeNext() {
        SDL_Event ev{};
        if (!clickedField) {
            clickedField = true;
            // At the right end: the caret goes after the text already there.
            int x = int(nameField->background->x + nameField->boxWidth() - 4);
            int y = int(nameField->background->y + 5);
            ev.type = SDL_MOUSEMOTION;
            ev.motion.x = x;
            ev.motion.y = y;
            pushSystemEvent(ev);
            ev = {};
            ev.type = SDL_MOUSEBUTTONDOWN;
            ev.button.button = SDL_BUTTON_LEFT;
            ev.button.x = x;
            ev.button.y = y;
            pushSystemEvent(ev);
            ev.type = SDL_MOUSEBUTTONUP;
            pushSystemEvent(ev);
            return;
        }
        if (!nameField->get_hasFocus()) return;
        std::string one;
        rt::utf8Append(one, toType.front());
        toType.erase(toType.begin());
        ev.type = SDL_TEXTINPUT;
        SDL_strlcpy(ev.text.text, one.c_str(), sizeof ev.text.text);
        pushSystemEvent(ev);
    }

    void getEvent(const std::string& id, rt::Object* sender, const rt::Value& data,
                  const rt::Ref<rt::Array>&) override {
        std::string who;
        if (auto* b = dynamic_cast<px::PxUITypedButton*>(sender)) who = b->name;
        if (auto* c = dynamic_cast<px::PxUICheckBox*>(sender)) who = c->getLabel() ? c->getLabel()->get_text() : "";
        if (auto* t = dynamic_cast<px::PxUITabMenu*>(sender)) who = t->name;
        if (auto* f = dynamic_cast<px::PxUIInputText*>(sender)) who = f->name;
        if (auto* n = dynamic_cast<px::PxUINumericStepper*>(sender)) who = n->name;
        if (auto* l = dynamic_cast<px::PxUISlider*>(sender))
            who = l->varString + " = " + std::to_string(settings->rate);
        std::string line =
            id + " from " + (who.empty() ? "?" : who) + (data.isNull() ? "" : " (" + data.toString() + ")");
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
        if (status) status->set_text(line);
    }

    void create() override {
        px::PxUIState::create();
        px::PxCamera* left = dynamic_cast<px::PxCamera*>(px::PxG::camera.get());
        left->bgColor = int32_t(0xFF23232B);
        auto* cameras = dynamic_cast<px::CameraFrontEnd*>(px::PxG::cameras.get());
        right = rt::make<px::PxCamera>(660, 20, 600, 600, 1);
        right->set_zoom(1.5);
        right->scroll->set(40, 30);
        right->bgColor = int32_t(0xFF2B3440);
        cameras->add(right.get(), false);

        buildLeft(only(left));
        buildRight(only(right.get()));

        status = rt::make<px::PxText>(20, 680, 1240, std::string("Click anything: the kit's events show here."), 16);
        status->set_cameras(only(left));
        add(status.get());
    }

private:
    // The tab menu with a page per tab, and a loose row of widgets under it.
    void buildLeft(const rt::Ref<px::PxCameraList>& cams) {
        std::vector<rt::Ref<px::StrNameLabel>> tabs;
        for (const char* id : {"Buttons", "Boxes", "Pictures", "Fields"})
            tabs.push_back(rt::make<px::StrNameLabel>(id, id));
        auto menu = rt::make<px::PxUITabMenu>(nullptr, tabs, true);
        menu->name = "left menu";
        menu->resize(320, 240);
        menu->set_x(20);
        menu->set_y(20);

        auto buttons = rt::make<px::PxUI>(rt::Value(), menu.get());
        buttons->name = "Buttons";
        auto save = rt::make<px::PxUIButton>(10, 10, std::string("Save"));
        save->name = "Save";
        auto wide = rt::make<px::PxUIButton>(10, 40, std::string("A wide button"));
        wide->name = "A wide button";
        wide->resize(200, 30);
        auto red = rt::make<px::PxUIButton>(10, 80, std::string("Tinted"), nullptr, true, false, int32_t(0xFFFF8080));
        red->name = "Tinted";
        auto mark = rt::make<px::PxSprite>();
        mark->loadGraphic(rt::Value("px/px-ui/img/dropdown_mark.png"));
        auto arrow = rt::make<px::PxUISpriteButton>(10, 120, mark);
        arrow->name = "arrow";
        arrow->loadGraphicSlice9({"px/px-ui/img/button_thin.png"}, 20, 20, {{6, 6, 11, 11}}, false, -1, false, 18, 18);
        arrow->autoCenterLabel();
        for (px::PxSprite* s : std::initializer_list<px::PxSprite*>{save.get(), wide.get(), red.get(), arrow.get()})
            buttons->add(s);
        menu->addGroup(buttons.get());

        auto boxes = rt::make<px::PxUI>(rt::Value(), menu.get());
        boxes->name = "Boxes";
        auto a = rt::make<px::PxUICheckBox>(10, 10, rt::Value(), rt::Value(), std::string("Must hit section"), 150);
        auto b = rt::make<px::PxUICheckBox>(10, 35, rt::Value(), rt::Value(), std::string("Faded to 0.4"), 150);
        b->set_alpha(0.4);
        auto c = rt::make<px::PxUICheckBox>(10, 60, rt::Value(), rt::Value(), std::string("Checked from code"), 150);
        c->set_checked(true);
        for (px::PxSprite* s : std::initializer_list<px::PxSprite*>{a.get(), b.get(), c.get()}) boxes->add(s);
        menu->addGroup(boxes.get());

        auto pictures = rt::make<px::PxUI>(rt::Value(), menu.get());
        pictures->name = "Pictures";
        auto panel =
            rt::make<px::PxUI9SliceSprite>(10, 10, rt::Value("px/px-ui/img/box.png"),
                                           rt::make<px::PxRect>(0, 0, 140, 60), std::vector<int32_t>{1, 1, 14, 14});
        auto hilight =
            rt::make<px::PxUI9SliceSprite>(160, 10, rt::Value("px/px-ui/img/hilight.png"),
                                           rt::make<px::PxRect>(0, 0, 118, 19), std::vector<int32_t>{1, 1, 3, 3});
        auto caption =
            rt::make<px::PxUIText>(14, 80, 280, std::string("Nine-slice boxes: a panel and a highlight."), 8);
        caption->set_color(int32_t(0xFF000000));
        for (px::PxSprite* s : std::initializer_list<px::PxSprite*>{panel.get(), hilight.get(), caption.get()})
            pictures->add(s);
        menu->addGroup(pictures.get());

        menu->addGroup(buildFields(menu.get()).get());

        if (const char* tab = std::getenv("PX_GALLERY_TAB")) menu->set_selected_tab_id(tab);
        if (const char* text = std::getenv("PX_GALLERY_TYPE")) {
            menu->set_selected_tab_id("Fields");
            toType = rt::utf8Decode(text);
        }
        menu->set_cameras(cams);
        add(menu.get());

        auto loose = rt::make<px::PxUIButton>(20, 300, std::string("Outside a menu"));
        loose->name = "Outside a menu";
        loose->set_cameras(cams);
        add(loose.get());
    }

    // Text, numbers and a slider bound to the gallery's own settings.
    rt::Ref<px::PxUI> buildFields(px::PxUITabMenu* menu) {
        auto page = rt::make<px::PxUI>(rt::Value(), menu);
        page->name = "Fields";
        auto label = [&](double x, double y, const char* text) {
            auto t = rt::make<px::PxUIText>(x, y, 0, std::string(text), 8);
            t->set_color(int32_t(0xFF000000));
            page->add(t.get());
        };
        label(10, 6, "Name (Ctrl+A/C/X/V, arrows, Home, End):");
        nameField = rt::make<px::PxUIInputText>(10, 20, 200, std::string("Type here"), 8);
        nameField->name = "name";
        page->add(nameField.get());
        label(10, 52, "Scale:");
        auto scale = rt::make<px::PxUINumericStepper>(10, 66, 0.1, 1, 0.05, 10, 1);
        scale->name = "scale";
        page->add(scale.get());
        label(120, 52, "Red:");
        auto red = rt::make<px::PxUINumericStepper>(120, 66, 20, 161, 0, 255, 0);
        red->name = "red";
        page->add(red.get());
        auto rate = rt::make<px::PxUISlider>(settings.get(), "rate", 120, 120, 0.5, 3, 150, 15, 5, int32_t(0xFFFFFFFF),
                                             int32_t(0xFF000000));
        rate->nameLabel->set_text("Playback Rate");
        page->add(rate.get());
        return page;
    }

    // The same kinds of widget seen through the zoomed, scrolled camera.
    void buildRight(const rt::Ref<px::PxCameraList>& cams) {
        std::vector<rt::Ref<px::StrNameLabel>> tabs;
        for (const char* id : {"One", "Two"}) tabs.push_back(rt::make<px::StrNameLabel>(id, id));
        auto menu = rt::make<px::PxUITabMenu>(nullptr, tabs, true);
        menu->name = "zoomed menu";
        menu->resize(240, 140);
        // Shown at (720, 95) on screen: 660 + (180 - 40) * 1.5 - 150, 20 + (180 - 30) * 1.5 - 150.
        menu->set_x(180);
        menu->set_y(180);
        auto one = rt::make<px::PxUI>(rt::Value(), menu.get());
        one->name = "One";
        auto button = rt::make<px::PxUIButton>(10, 10, std::string("Zoomed"));
        button->name = "Zoomed";
        auto box = rt::make<px::PxUICheckBox>(10, 40, rt::Value(), rt::Value(), std::string("Zoomed box"));
        auto zoomedField = rt::make<px::PxUIInputText>(10, 70, 120, std::string("Zoomed field"), 8);
        zoomedField->name = "zoomed field";
        one->add(button.get());
        one->add(box.get());
        one->add(zoomedField.get());
        menu->addGroup(one.get());
        auto two = rt::make<px::PxUI>(rt::Value(), menu.get());
        two->name = "Two";
        auto other = rt::make<px::PxUIButton>(10, 10, std::string("Page two"));
        other->name = "Page two";
        two->add(other.get());
        menu->addGroup(two.get());
        menu->set_cameras(cams);
        // The zoomed camera scrolls: these widgets move with the world.
        menu->scrollFactor->set(1, 1);
        add(menu.get());
    }
};

}  // namespace

int main() {
    demo::DemoHost host("ui_gallery", "Widget kit gallery", 0xFF000000u,
                        [] { return rt::Ref<px::PxState>(rt::make<Gallery>()); });
    host.beforeTeardown = [] {
        if (!std::getenv("PX_GALLERY_TYPE")) return;
        auto* gallery = dynamic_cast<Gallery*>(px::PxG::get_state());
        std::printf("typed: %s\n", gallery && gallery->nameField ? gallery->nameField->get_text().c_str() : "?");
    };
    return host.exec();
}
