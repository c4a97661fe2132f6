// The stage as the display list's input: which object a point hits, mouse events to that object
// and up through its parents, over and out as the pointer moves between objects, click, and key
// events to the focus. Every event here is synthetic, dispatched on a stage of its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../app/Application_support.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/input/InputRelay.h"
#include "platform/text/TextField.h"

using namespace display;

namespace {

rt::Ref<Sprite> box(const std::string& name, double x, double y, double w, double h) {
    auto s = rt::make<Sprite>();
    s->name = name;
    s->set_x(x);
    s->set_y(y);
    s->get_graphics()->beginFill(0xFF0000);
    s->get_graphics()->drawRect(0, 0, w, h);
    s->get_graphics()->endFill();
    return s;
}

void mouse(Stage& stage, const char* type, double x, double y) {
    app::MouseEvent e(type, true, false, x, y);
    stage.dispatchEvent(e);
}

// Names each event as "type@name" (capture marked "^"), in the order the listeners ran.
struct Recorder {
    std::vector<std::string> log;
    void listen(DisplayObject& o, const std::vector<const char*>& types) {
        for (const char* type : types) {
            o.addEventListener(type, [this, &o](app::Event& e) {
                auto* target = dynamic_cast<DisplayObject*>(e.get_target());
                log.push_back(e.type + "@" + o.name + (target && target != &o ? "<" + target->name : ""));
            });
        }
    }
};

// stage 300x200
//   back   sprite  (0,0) 200x150
//     icon   bitmap  (10,10) 20x20            -> back takes it
//     label  text    (40,10) disabled         -> back below it
//   front  sprite  (150,100) 100x80, scaleX 0.5 (50 wide)
//     inner  sprite  (0,0) 20x20
//   sealed sprite  (0,160) 40x30 mouseChildren off
//     part   sprite  (0,0) 10x10
//   ghost  sprite  (100,160) 40x30 disabled, mouseChildren off  -> passes through
//   hidden sprite  (250,0) 50x50 invisible
//   clip   sprite  (250,100) 30x30 showing (0,0,10,10) of a 30x30 child
struct Scene {
    rt::Ref<Stage> stage = rt::make<Stage>(300, 200);
    rt::Ref<Sprite> back = box("back", 0, 0, 200, 150);
    rt::Ref<Bitmap> icon = rt::make<Bitmap>(rt::make<gfx::BitmapData>(20, 20, true, 0xFF00FF00));
    rt::Ref<text::TextField> label = rt::make<text::TextField>();
    rt::Ref<Sprite> front = box("front", 150, 100, 100, 80);
    rt::Ref<Sprite> inner = box("inner", 0, 0, 20, 20);
    rt::Ref<Sprite> sealed = box("sealed", 0, 160, 40, 30);
    rt::Ref<Sprite> part = box("part", 0, 0, 10, 10);
    rt::Ref<Sprite> ghost = box("ghost", 100, 160, 40, 30);
    rt::Ref<Sprite> hidden = box("hidden", 250, 0, 50, 50);
    rt::Ref<Sprite> clip = rt::make<Sprite>();
    rt::Ref<Sprite> clipped = box("clipped", 0, 0, 30, 30);

    Scene() {
        stage->name = "stage";
        icon->name = "icon";
        icon->set_x(10);
        icon->set_y(10);
        label->name = "label";
        label->set_x(40);
        label->set_y(10);
        label->set_width(30);
        label->set_height(20);
        label->mouseEnabled = false;
        back->addChild(icon);
        back->addChild(label);
        front->set_scaleX(0.5);
        front->addChild(inner);
        sealed->mouseChildren = false;
        sealed->addChild(part);
        ghost->mouseEnabled = false;
        ghost->mouseChildren = false;
        hidden->set_visible(false);
        clip->name = "clip";
        clip->set_x(250);
        clip->set_y(100);
        clip->set_scrollRect(rt::make<gfx::Rectangle>(0, 0, 10, 10));
        clip->addChild(clipped);
        for (auto* o : std::initializer_list<Sprite*>{back.get(), front.get(), sealed.get(), ghost.get(), hidden.get(),
                                                      clip.get()})
            stage->addChild(rt::Ref<DisplayObject>(o));
    }
};

TEST(StageInput, TheObjectUnderAPoint) {
    Scene s;
    struct Case {
        double x, y;
        const char* expected;
    };
    const Case table[] = {
        {5, 5, "back"},                              // own drawing
        {15, 15, "back"},                            // a bitmap's press goes to its container
        {45, 15, "back"},                            // a disabled text field lets the point through
        {155, 105, "inner"},                         // a child in front
        {165, 105, "front"},                         // scaled: inner spans 150..160 on the stage
        {199, 120, "front"},                         // front covers back; scaled, it spans 150..200
        {150, 100, "inner"},                         // the top-left corner is inside
        {200, 120, "stage"},                         // the right edge is not
        {149.5, 99.5, "back"}, {190, 181, "stage"},  // below front's box (100 + 80)
        {5, 165, "sealed"},                          // mouseChildren off: the container takes its child's press
        {110, 170, "stage"},                         // disabled with children off: passes through
        {260, 10, "stage"},                          // invisible
        {255, 105, "clipped"},                       // inside the scroll rectangle
        {270, 120, "stage"},                         // clipped away
        {-1, -1, "stage"},
    };
    for (const Case& c : table) {
        DisplayObject* hit = s.stage->getObjectUnderPoint(c.x, c.y);
        EXPECT_EQ(hit->name, c.expected) << c.x << "," << c.y;
    }
    // hitTestPoint tests the whole box in stage space, children included.
    EXPECT_TRUE(s.front->hitTestPoint(195, 170));
    EXPECT_FALSE(s.front->hitTestPoint(205, 170));
    EXPECT_TRUE(s.back->hitTestPoint(15, 15));
}

TEST(StageInput, MouseEventsGoToTheTargetAndBubble) {
    Scene s;
    Recorder r;
    for (DisplayObject* o : std::initializer_list<DisplayObject*>{s.stage.get(), s.front.get(), s.inner.get()})
        r.listen(*o, {"mouseDown", "mouseUp", "click"});
    double localX = -1, localY = -1;
    s.inner->addEventListener("mouseDown", [&](app::Event& e) {
        auto& m = static_cast<app::MouseEvent&>(e);
        localX = m.localX;
        localY = m.localY;
    });
    // The stage also listens in the capture phase: it hears the press before the target.
    s.stage->addEventListener(
        "mouseDown", [&](app::Event&) { r.log.push_back("capture@stage"); }, 0, true);

    mouse(*s.stage, "mouseDown", 156, 104);
    mouse(*s.stage, "mouseUp", 158, 106);
    EXPECT_EQ(r.log, (std::vector<std::string>{"capture@stage", "mouseDown@inner", "mouseDown@front<inner",
                                               "mouseDown@stage<inner", "mouseUp@inner", "mouseUp@front<inner",
                                               "mouseUp@stage<inner", "click@inner", "click@front<inner",
                                               "click@stage<inner"}));
    EXPECT_DOUBLE_EQ(localX, 12);  // (156 - 150) / 0.5
    EXPECT_DOUBLE_EQ(localY, 4);
    EXPECT_DOUBLE_EQ(s.inner->get_mouseX(), 16);  // the last pointer position, (158 - 150) / 0.5
    EXPECT_DOUBLE_EQ(s.front->get_mouseY(), 6);

    // Released over another object: no click. Stopping propagation keeps it from the stage.
    r.log.clear();
    s.front->addEventListener("mouseDown", [](app::Event& e) { e.stopPropagation(); });
    mouse(*s.stage, "mouseDown", 156, 104);
    mouse(*s.stage, "mouseUp", 5, 5);
    EXPECT_EQ(r.log, (std::vector<std::string>{"capture@stage", "mouseDown@inner", "mouseDown@front<inner",
                                               "mouseUp@stage<back"}));
}

TEST(StageInput, OverAndOutFollowTheObjectUnderThePointer) {
    Scene s;
    Recorder r;
    for (DisplayObject* o :
         std::initializer_list<DisplayObject*>{s.stage.get(), s.back.get(), s.front.get(), s.inner.get()})
        r.listen(*o, {"mouseOver", "mouseOut"});
    struct Step {
        const char* type;
        double x, y;
        std::vector<std::string> expected;
    };
    const Step steps[] = {
        {"mouseMove", 5, 5, {"mouseOver@back", "mouseOver@stage<back"}},
        {"mouseMove", 15, 15, {}},  // still back (through its bitmap)
        {"mouseMove",
         155,
         105,
         {"mouseOut@back", "mouseOut@stage<back", "mouseOver@inner", "mouseOver@front<inner", "mouseOver@stage<inner"}},
        {"mouseDown",
         165,
         105,
         {"mouseOut@inner", "mouseOut@front<inner", "mouseOut@stage<inner", "mouseOver@front",
          "mouseOver@stage<front"}},
        {"mouseMove", 290, 190, {"mouseOut@front", "mouseOut@stage<front", "mouseOver@stage"}},
        {"mouseMove", 5, 5, {"mouseOut@stage", "mouseOver@back", "mouseOver@stage<back"}},
        {"mouseLeave", 0, 0, {"mouseOut@back", "mouseOut@stage<back"}},
    };
    for (const Step& step : steps) {
        r.log.clear();
        if (std::string(step.type) == "mouseLeave") {
            app::Event leave(app::Event::MOUSE_LEAVE);
            s.stage->dispatchEvent(leave);
        } else {
            mouse(*s.stage, step.type, step.x, step.y);
        }
        EXPECT_EQ(r.log, step.expected) << step.type << " " << step.x << "," << step.y;
    }
}

TEST(StageInput, OverCarriesThePointerAndAMovedTreeIsFollowed) {
    Scene s;
    double overX = 0, overY = 0;
    s.inner->addEventListener("mouseOver", [&](app::Event& e) {
        auto& m = static_cast<app::MouseEvent&>(e);
        overX = m.stageX;
        overY = m.stageY;
    });
    mouse(*s.stage, "mouseMove", 151, 119);
    EXPECT_EQ(overX, 151);
    EXPECT_EQ(overY, 119);
    // The tree changes under a still pointer: the next event finds the new object.
    s.stage->removeChild(s.front);
    std::string target;
    s.stage->addEventListener("mouseDown",
                              [&](app::Event& e) { target = static_cast<DisplayObject*>(e.get_target())->name; });
    mouse(*s.stage, "mouseDown", 151, 119);
    EXPECT_EQ(target, "back");
}

TEST(StageInput, KeysGoToTheFocusAndBubbleToTheStage) {
    Scene s;
    Recorder r;
    for (DisplayObject* o : std::initializer_list<DisplayObject*>{s.stage.get(), s.front.get(), s.inner.get()})
        r.listen(*o, {"keyDown", "focusIn", "focusOut"});
    auto key = [&] {
        app::KeyboardEvent e(app::KeyboardEvent::KEY_DOWN, true, false, 'a', 65);
        s.stage->dispatchEvent(e);
    };
    key();
    s.stage->set_focus(s.inner.get());
    key();
    s.stage->set_focus(s.front.get());
    s.stage->removeChild(s.front);  // focus off the stage: the stage takes keys again
    key();
    EXPECT_EQ(r.log,
              (std::vector<std::string>{"keyDown@stage", "focusIn@inner", "focusIn@front<inner", "focusIn@stage<inner",
                                        "keyDown@inner", "keyDown@front<inner", "keyDown@stage<inner", "focusOut@inner",
                                        "focusOut@front<inner", "focusOut@stage<inner", "focusIn@front",
                                        "focusIn@stage<front", "keyDown@stage"}));
    EXPECT_EQ(s.stage->get_focus(), s.front.get());
}

TEST(StageInput, ThePlatformsMouseAndKeysReachTheObjects) {
    apptest::HeadlessApp h;
    auto stage = rt::make<Stage>(300, 200);
    stage->attach(h.app);
    auto relay = rt::make<app::InputRelay>(h.app, *stage);
    auto target = box("target", 10, 10, 50, 50);
    stage->addChild(target);
    Recorder r;
    r.listen(*target, {"mouseOver", "mouseDown", "mouseUp", "click", "keyDown"});
    stage->set_focus(target.get());

    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.windowID = h.window.id();
    move.motion.x = 20;
    move.motion.y = 30;
    h.push(move);
    for (Uint32 type : {Uint32(SDL_MOUSEBUTTONDOWN), Uint32(SDL_MOUSEBUTTONUP)}) {
        SDL_Event press{};
        press.type = type;
        press.button.windowID = h.window.id();
        press.button.button = SDL_BUTTON_LEFT;
        press.button.x = 20;
        press.button.y = 30;
        h.push(press);
    }
    h.key(true, SDLK_a, SDL_SCANCODE_A);
    for (int i = 0; i < 3; ++i) {
        h.app.stepFrame(17);
        app::InputRelay::beginStep(*stage);  // what the game's input update does each step
    }
    // The release is the button's second edge in one step: the relay holds it for the next step,
    // so the key, pressed later, arrives before it.
    EXPECT_EQ(r.log, (std::vector<std::string>{"mouseOver@target", "mouseDown@target", "keyDown@target",
                                               "mouseUp@target", "click@target"}));
    stage->detach();
}

}  // namespace
