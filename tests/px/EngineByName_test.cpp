// The engine's operations as scripts reach them: every operation of the engine classes' own
// tables answers by name, and a few of them run from a script's values (functions, lists).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "px/PxG.h"
#include "px/PxObject.h"
#include "px/PxSprite.h"
#include "px/PxState.h"
#include "px/group/PxSpriteGroup.h"
#include "px/system/frontEnds/BitmapFrontEnd.h"
#include "runtime/Containers.h"
#include "runtime/Function.h"
#include "runtime/Path.h"

namespace {

// Only the presence of each name is checked: nothing is called and no instance is made. A name
// that a script uses but that is missing from these lists goes unnoticed here, so extend the
// class's entry when its table gains an operation.
TEST(EngineByName, EveryOperationOfTheEngineClassesAnswersByName) {
    struct Case {
        const char* cls;
        std::vector<const char*> members;
    } cases[] = {
        {"px.PxGame",
         {"create", "onEnterFrame", "step", "handleReplayRequests", "update", "updateElapsed", "updateInput", "draw",
          "switchState", "resetGame", "gameStart", "onFocus", "onFocusLost", "onResize", "resizeGame", "getTicks",
          "setFilters", "soundTray", "_customSoundTray"}},
        {"px.PxG", {"init", "initRenderMethod", "initSave", "get_fullscreen", "set_scaleMode"}},
        {"px.PxState", {"get_subStateOpened"}},
        {"px.PxObject",
         {"set_moves", "set_pixelPerfectRender", "get_collisonXDrag", "set_collisonXDrag", "set_path",
          "getScreenPosition", "separate", "separateX", "updateTouchingFlags", "updateTouchingFlagsX"}},
        {"px.PxCamera",
         {"set_followLerp", "set_color", "set_zoom", "startQuadBatch", "startTrianglesBatch", "getNewDrawTrianglesItem",
          "drawPixels"}},
        {"px.graphics.tile.PxDrawQuadsItem", {"addQuad"}},
        {"px.graphics.tile.PxDrawTrianglesItem", {"addQuad", "addTriangles", "get_numVertices"}},
        {"px.group.PxTypedSpriteGroup", {"transformChildren", "multiTransformChildren"}},
        {"px.sound.PxSound", {"set_group", "cleanup", "init", "startSound", "stopped"}},
        {"px.system.PxAssets", {"drawLogo", "getBitmapFromClass"}},
        {"px.system.PxBasePreloader", {"create", "onInit", "createBitmap", "loadBitmapData"}},
        {"px.effects.PxFlicker", {"flickerProgress"}},
        {"px.input.touch.PxTouchManager", {"handleTouchBegin", "handleTouchMove", "handleTouchEnd"}},
        {"px.input.gamepad.PxGamepadManager", {"findGamepadIndex", "addGamepad", "removeGamepad"}},
        {"px.input.gamepad.PxGamepad",
         {"get_name", "set_model", "createMappingForModel", "get_deadZone", "set_deadZone"}},
        {"px.input.actions.PxActionManager",
         {"onDeviceConnected", "onSteamConnected", "updateSteamControllers", "onChange"}},
        {"px.input.actions.ActionSetRegister",
         {"clearSetFromArray", "markActiveSets", "syncDevice", "update", "changeSteamControllerActionSet"}},
        {"px.system.PxQuadTree", {"addObject", "addToList", "overlapNode", "execute"}},
        {"px.input.mouse.PxMouseEventManager", {"checkOverlapWithPoint", "traversePxGroup"}},
        {"px.ui.PxTypedButton", {"checkInput", "updateStatus", "onUpEventListener", "_spriteLabel"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cls);
        const rt::ClassInfo* cls = rt::ClassInfo::find(c.cls);
        // Fatal, because the pointer is dereferenced just below. An unknown class therefore ends
        // the whole test, and the classes after it go unchecked in that run.
        ASSERT_TRUE(cls);
        // The lists mix methods, instance fields and statics, so a hit in one of the three lookups
        // is enough. The check is non-fatal, so one run reports every missing name of a class.
        for (const char* name : c.members)
            EXPECT_TRUE(cls->findMethod(name) || cls->findField(name) || cls->findStatic(name)) << name;
    }
}

TEST(EngineByName, ScriptFunctionsAndListsRunThroughTheOperations) {
    // PxG::bitmap is static and shared with other tests, so it is put back on the last line. Keep
    // the checks in this body non-fatal: an ASSERT that failed would return before the restore and
    // leave this cache in place.
    auto savedBitmap = px::PxG::bitmap;
    px::PxG::bitmap = rt::make<px::BitmapFrontEnd>();
    {
        // A script's transform runs on every member with the value given.
        auto group = rt::make<px::PxSpriteGroup>();
        auto a = rt::make<px::PxSprite>(), b = rt::make<px::PxSprite>();
        group->add(a.get());
        group->add(b.get());
        const rt::Value g{rt::Ref<rt::Object>(group)};
        std::vector<std::string> seen;
        // Captures by reference, so it may run only while `seen` and `a` are alive. Each call
        // records the member and the value it got: sprite `a` with 3 gives "a3". Anything that
        // isn't `a` is recorded as "b".
        auto note = rt::makeFunction([&](rt::Args args) {
            seen.push_back((args[0].object() == a.get() ? "a" : "b") + args[1].toString());
            return rt::Value();
        });
        rt::callMethod(g, "transformChildren", std::vector<rt::Value>{rt::Value(note), rt::Value(3)});
        // Comparing the whole vector checks the order too: members are visited as they were added,
        // once each.
        EXPECT_EQ(seen, (std::vector<std::string>{"a3", "b3"}));
        seen.clear();
        // Functions and values travel in two parallel lists. With one entry in each, a visited
        // member leaves exactly one record.
        auto fns = rt::make<rt::Array>(), values = rt::make<rt::Array>();
        fns->push(rt::Value(note));
        values->push(rt::Value(7));
        // With `b` switched off, a "b7" in the result would mean that the call had visited a
        // member that doesn't exist.
        b->set_exists(false);  // only existing members
        rt::callMethod(g, "multiTransformChildren", std::vector<rt::Value>{rt::Value(fns), rt::Value(values)});
        EXPECT_EQ(seen, (std::vector<std::string>{"a7"}));
        group->destroy();
    }
    {
        // The register clears entries of the list it is given, in place.
        auto list = rt::make<rt::Array>();
        // The 2 appears twice on purpose: both are overwritten with -1, while 5 and 1 keep their
        // places and the length stays 4.
        for (int v : {2, 5, 2, 1}) list->push(rt::Value(v));
        // The receiver is the class itself, since this operation is called without an instance.
        rt::callMethod(rt::Value::ofClass(rt::ClassInfo::find("px.input.actions.ActionSetRegister")),
                       "clearSetFromArray", std::vector<rt::Value>{rt::Value(2), rt::Value(list)});
        EXPECT_EQ(rt::Value(list).toString(), "[-1,5,-1,1]");
    }
    {
        // Accessors by name act as the properties do.
        auto o = rt::make<px::PxObject>(0, 0, 10, 10);
        const rt::Value v{rt::Ref<rt::Object>(o)};
        rt::callMethod(v, "set_moves", std::vector<rt::Value>{rt::Value(false)});
        EXPECT_FALSE(o->moves);
        // Names are looked up as strings, so the spelling has to match the class's table exactly.
        // Here both the write and the read go by name, while `moves` above is read straight from
        // the C++ member.
        rt::callMethod(v, "set_collisonXDrag", std::vector<rt::Value>{rt::Value(true)});
        EXPECT_TRUE(rt::callMethod(v, "get_collisonXDrag", {}).asBool());
        auto state = rt::make<px::PxState>();
        const rt::Value s{rt::Ref<rt::Object>(state)};
        rt::Value opened = rt::callMethod(s, "get_subStateOpened", {});
        EXPECT_TRUE(opened.object());
        // Compares object identity, not content: a getter that built a new signal on each call
        // would fail here.
        EXPECT_EQ(rt::callMethod(s, "get_subStateOpened", {}).object(), opened.object()) << "one signal, made once";
        state->destroy();
    }
    px::PxG::bitmap = savedBitmap;
}

}  // namespace
