// The door between the engine and scripts, as a hostile mod tries it in a song: whatever the engine
// calls for a script (a listener of a platform event, a signal's listener, a function the engine
// calls from inside its own frame) goes through rt::Function's call, which reports every kind of
// error as the script's red line, bounds how deep calls nest whatever frames lie between, and lets
// the script's own try catch whatever its code raised. The song plays on with its state.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/app/Event.h"
#include "platform/app/EventDispatcher.h"
#include "px/PxG.h"
#include "px/text/PxText.h"
#include "runtime/Function.h"
#include "runtime/Path.h"
#include "runtime/Trace.h"
#include "source/play/Conductor.h"
#include "source/play/PlayState.h"
#include "source/scripting/LuaFunction.h"
#include "source/scripting/ScriptSession.h"
#include "source/scripting/TavrinLua.h"
#include "tests/source/scripting/LuaPlay_support.h"
#include "xscript/Interp.h"

namespace scriptdoor {

// Nothing outside the door reaches a function's body: `invoke` is not callable from outside any
// function class, so every caller (px/, platform/, source/) goes through call or tryCall.
template <class F>
constexpr bool kBodyReachable = requires(F& f, rt::Args a) {
    f.invoke(a);
};
static_assert(!kBodyReachable<rt::Function>);
static_assert(!kBodyReachable<rt::NativeFunction>);
static_assert(!kBodyReachable<rt::StaticFunction>);
static_assert(!kBodyReachable<rt::BoundMethod>);
static_assert(!kBodyReachable<xscript::ScriptFunction>);
static_assert(!kBodyReachable<game::LuaFunction>);

// And no code calls a function's body by hand: the one call of `invoke` is the door's.
TEST(ScriptDoorSources, OnlyTheDoorCallsAFunctionsBody) {
    const std::regex bodyCall(R"((\.|->)\s*invoke\s*\()");
    std::vector<std::string> found;
    for (const char* layer : {"runtime", "platform", "px", "xscript", "source", "tools"}) {
        for (const auto& entry :
             std::filesystem::recursive_directory_iterator(std::string(PX_SOURCE_ROOT) + "/" + layer)) {
            const std::string path = entry.path().string();
            if (!entry.is_regular_file() || (!path.ends_with(".cpp") && !path.ends_with(".h"))) continue;
            std::ifstream in(path);
            std::string line;
            for (int n = 1; std::getline(in, line); ++n)
                if (std::regex_search(line, bodyCall))
                    found.push_back(path.substr(std::strlen(PX_SOURCE_ROOT) + 1) + ":" + std::to_string(n));
        }
    }
    ASSERT_EQ(found.size(), 1u) << "a function's body is called only by rt::Function's door";
    EXPECT_EQ(found[0].rfind("runtime/Function.cpp:", 0), 0u) << found[0];
}

class ScriptDoorTest : public game::testing::LuaPlayTest {
protected:
    void SetUp() override {
        LuaPlayTest::SetUp();
        inOwnFolder();
        game::testing::writeOgg("mods/sounds/beep.ogg", 0.1);
        start();
        ASSERT_EQ(lua("luaDebugMode = true addScriptLibrary('PxSharedObject', 'px.util') "
                      "addScriptLibrary('PxSignal1', 'px.util') addScriptLibrary('Sprite', 'openfl.display') "
                      "addScriptLibrary('Event', 'openfl.events') addScriptLibrary('PxTypedGroup', 'px.group') "
                      "addScriptLibrary('PxPool', 'px.util') "
                      "setProperty('variables.luaFailing', function() error('lua failed') end) return 'ready'"),
                  "ready");
        lines();
    }

    static std::string replaced(std::string text, const std::string& function) {
        for (size_t at; (at = text.find("$F")) != std::string::npos;) text.replace(at, 2, function);
        return text;
    }
};

// Listener kinds that fail when an event reaches them, and a piece of the red line each gives.
struct Listener {
    const char* function;
    const char* line;
};
const Listener kFailingListeners[] = {
    {"game.add", "expected px.PxBasic"},
    {"game.remove", "expected px.PxBasic"},
    {"game.destroy", "Cannot destroy the running play state"},
    {"game.openSubState", "expected px.PxSubState"},
    {"PxG.switchState", "expected px.PxState"},
    {"getVar('luaFailing')", "lua failed"},
    {"function(e) { throw 'expression failed'; }", "expression failed"},
    {"function(e) { PxSharedObject.getLocal(''); }", "Invalid name"},
};

TEST_F(ScriptDoorTest, AFailingListenerOfAnEventIsItsScriptsRedLine) {
    struct Site {
        const char* what;
        const char* code;      // $F: the listener
        const char* dispatch;  // an event the platform dispatches on variable 'd' after the code (null: none)
        int frames;
    };
    const Site sites[] = {
        {"a sound's completion",
         "var s = PxG.sound.play(Paths.sound('beep')); s._channel.addEventListener('soundComplete', $F);", nullptr, 20},
        {"a frame of the stage", "var d = new Sprite(); setVar('d', d); d.addEventListener('enterFrame', $F);",
         app::Event::ENTER_FRAME, 1},
        {"a key going down", "var d = new Sprite(); setVar('d', d); d.addEventListener('keyDown', $F);",
         app::KeyboardEvent::KEY_DOWN, 1},
        {"a mouse button going down", "var d = new Sprite(); setVar('d', d); d.addEventListener('mouseDown', $F);",
         app::MouseEvent::MOUSE_DOWN, 1},
    };
    for (const Site& site : sites) {
        for (const Listener& listener : kFailingListeners) {
            SCOPED_TRACE(std::string(site.what) + ", " + listener.function);
            code(replaced(site.code, listener.function));
            if (site.dispatch) {
                auto* target = state->scriptSession->variables()->get(rt::Value("d")).as<app::EventDispatcher>();
                ASSERT_NE(target, nullptr);
                // As the platform delivers it: from its loop, no script running.
                auto event = rt::make<app::Event>(site.dispatch);
                target->dispatchEvent(*event);
            }
            frames(site.frames);
            std::string shown = lines();
            EXPECT_NE(shown.find(listener.line), std::string::npos) << shown;
            EXPECT_NE(shown.find("mods/scripts/cases.lua"), std::string::npos) << shown;
            stillPlaying();
            code("setVar('d', null);");
        }
    }
}

TEST_F(ScriptDoorTest, AScriptsTryCatchesWhateverItsCodeRaises) {
    // A platform error is no error value of the runtime's: the try catches it all the same, in a
    // listener the engine calls and in the script's own run.
    code(
        "var d = new Sprite(); setVar('d', d); d.addEventListener('enterFrame', function(e) { "
        "try { PxSharedObject.getLocal(''); } catch (x:Dynamic) { setVar('caught', 'in listener: ' + x); } });");
    auto* target = state->scriptSession->variables()->get(rt::Value("d")).as<app::EventDispatcher>();
    ASSERT_NE(target, nullptr);
    auto event = rt::make<app::Event>(app::Event::ENTER_FRAME);
    target->dispatchEvent(*event);
    EXPECT_EQ(variable("caught"), "in listener: Error: Invalid name:\"\".");
    code("try { PxSharedObject.getLocal(''); } catch (x:Dynamic) { setVar('caught', 'in run: ' + x); }");
    EXPECT_EQ(variable("caught"), "in run: Error: Invalid name:\"\".");
    EXPECT_EQ(lines(), "");
    stillPlaying();
}

TEST_F(ScriptDoorTest, RecursionThroughTheEngineAloneIsBounded) {
    // Cycles with no script frame in them: each call of a function value holds a level of one bound.
    struct Case {
        const char* what;
        const char* code;
    };
    const Case cases[] = {
        {"a signal that dispatches itself", "var s = new PxSignal1(); s.add(s.dispatch); s.dispatch(1);"},
        {"two signals that dispatch each other",
         "var a = new PxSignal1(); var b = new PxSignal1(); a.add(b.dispatch); b.add(a.dispatch); a.dispatch(1);"},
        {"a dispatcher whose listener is its own dispatch",
         "var d = new Sprite(); d.addEventListener('x', d.dispatchEvent); "
         "d.dispatchEvent(new Event('x'));"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        code(c.code);
        std::string shown = lines();
        EXPECT_NE(shown.find(rt::CallDepth::kTooDeep), std::string::npos) << shown;
        EXPECT_EQ(rt::CallDepth::depth(), 0);
        stillPlaying();
    }
    // The same cycle set off by the engine, outside every script's run.
    code("var s = new PxSignal1(); s.add(s.dispatch); setVar('s', s);");
    rt::Value signal = state->scriptSession->variables()->get(rt::Value("s"));
    rt::Value dispatch = rt::getField(signal, "dispatch", rt::NullMode::Strict);
    ASSERT_TRUE(dispatch.isFunction());
    rt::Value arg(1);
    dispatch.function()->tryCall(rt::Args(&arg, 1));
    // Each level a call from the game into the script: the first bound it meets ends the cycle.
    std::string shown = lines();
    EXPECT_TRUE(shown.find(rt::CallDepth::kTooDeep) != std::string::npos ||
                shown.find(game::TavrinLua::kNestingError) != std::string::npos)
        << shown;
    EXPECT_EQ(rt::CallDepth::depth(), 0);
    stillPlaying();
}

TEST_F(ScriptDoorTest, OrdinaryListenersStillRunTheScriptsCode) {
    // A sound-completion listener that starts the next sound, three times over; an event listener
    // that reads its event.
    code(
        "var n = 0; function next(e) { n++; setVar('played', n); if (n < 3) "
        "PxG.sound.play(Paths.sound('beep'))._channel.addEventListener('soundComplete', next); } "
        "PxG.sound.play(Paths.sound('beep'))._channel.addEventListener('soundComplete', next); "
        "var d = new Sprite(); setVar('d', d); "
        "d.addEventListener('enterFrame', function(e) { setVar('heard', e.type); });");
    frames(40);
    EXPECT_EQ(variable("played"), "3");
    auto* target = state->scriptSession->variables()->get(rt::Value("d")).as<app::EventDispatcher>();
    ASSERT_NE(target, nullptr);
    auto event = rt::make<app::Event>(app::Event::ENTER_FRAME);
    target->dispatchEvent(*event);
    EXPECT_EQ(variable("heard"), "enterFrame");
    EXPECT_EQ(lines(), "");
}

// Routes by which a script's code has a function called in its own run ($F: the function): by
// itself, or by the engine it asked (a walk, a sort, a signal it dispatches).
struct Route {
    const char* what;
    const char* code;
};
const Route kRoutesInARun[] = {
    {"a direct call", "$F(1, 2);"},
    {"a list's map", "[1].map($F);"},
    {"a signal the script dispatches", "var s = new PxSignal1(); s.add($F); s.dispatch(1);"},
    {"a list's sort", "[2, 1].sort($F);"},
    {"a group's walk", "var g = new PxTypedGroup(); g.add(new PxSprite()); g.forEach($F);"},
};

TEST_F(ScriptDoorTest, AnotherScriptsFunctionCalledInAScriptsRunIsThatScriptsOwnCall) {
    // Functions echo.lua made, that fail; cases.lua calls them.
    code("setVar('echoThrow', function(?a, ?b) { throw 'echo failed'; });", true);
    ASSERT_EQ(lua("setProperty('variables.echoLua', function() error('echo lua failed') end) return 'ok'", true), "ok");
    const Listener functions[] = {
        {"getVar('echoThrow')", "echo failed"},
        {"getVar('echoLua')", "echo lua failed"},
    };
    lines();
    for (const Route& route : kRoutesInARun) {
        for (const Listener& fn : functions) {
            SCOPED_TRACE(std::string(route.what) + ", " + fn.function);
            // The caller's try catches what it raises...
            code("setVar('caught', null); try { " + replaced(route.code, fn.function) +
                 " } catch (e:Dynamic) { setVar('caught', '' + e); }");
            EXPECT_NE(variable("caught").find(fn.line), std::string::npos) << variable("caught");
            EXPECT_EQ(lines(), "");
            // ...and uncaught it is the caller's red line, not the maker's.
            code(replaced(route.code, fn.function));
            std::string shown = lines();
            EXPECT_NE(shown.find(fn.line), std::string::npos) << shown;
            EXPECT_NE(shown.find("mods/scripts/cases.lua"), std::string::npos) << shown;
            EXPECT_EQ(shown.find("mods/scripts/echo.lua"), std::string::npos) << shown;
        }
    }
    stillPlaying();
}

TEST_F(ScriptDoorTest, AStoppedScriptsCodeRunsByNoRoute) {
    // Every Lua script's expression code shares one interpreter: echo's named function is a
    // global that cases.lua's code reaches by name.
    code("function echoSay(?a, ?b) { setVar('said', 'echo said'); return 0; } setVar('echoClosure', echoSay);", true);
    ASSERT_EQ(lua("setProperty('variables.echoLua', function() setProperty('variables.said', 'echo lua said') "
                  "return 0 end) return 'ok'",
                  true),
              "ok");
    code("echoSay(); getVar('echoLua')();");
    EXPECT_EQ(variable("said"), "echo lua said");
    echo->stop();
    for (const Route& route : kRoutesInARun) {
        for (const char* fn : {"echoSay", "getVar('echoClosure')", "getVar('echoLua')"}) {
            SCOPED_TRACE(std::string(route.what) + ", " + fn);
            code("setVar('said', null); setVar('went', null); " + replaced(route.code, fn) + " setVar('went', 'on');");
            EXPECT_EQ(variable("said"), "null");
            EXPECT_EQ(variable("went"), "on");
        }
    }
    // Nor does the engine call it later.
    code("new PxTimer().start(0.01, getVar('echoClosure'), 1);");
    frames(3);
    EXPECT_EQ(variable("said"), "null");
    EXPECT_EQ(lines(), "");
    stillPlaying();
}

TEST_F(ScriptDoorTest, AFunctionNamingNoScriptIsItsHandersOrTheGamesOwn) {
    // A class's static function names no script; echo.lua ran expression code last.
    code("setVar('failing', PxSharedObject.getLocal);");
    code("setVar('last', 'echo');", true);
    lines();
    rt::Value fn = state->scriptSession->variables()->get(rt::Value("failing"));
    ASSERT_TRUE(fn.isFunction());
    ASSERT_EQ(fn.function()->workOwner(), nullptr);
    rt::Value arg("");
    // Handed over by cases.lua: its red line.
    EXPECT_FALSE(fn.function()->tryCall(rt::Args(&arg, 1), nullptr, cases->workOwner.get()));
    std::string shown = lines();
    EXPECT_NE(shown.find("Invalid name"), std::string::npos) << shown;
    EXPECT_NE(shown.find("mods/scripts/cases.lua"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("mods/scripts/echo.lua"), std::string::npos) << shown;
    {
        // Handed over by no script: the game's own, whose error is traced as a C++ caller's would
        // be, and no script's red line.
        rt::TraceCapture trace;
        EXPECT_FALSE(fn.function()->tryCall(rt::Args(&arg, 1)));
        EXPECT_EQ(lines(), "");
        std::string traced;
        for (const std::string& line : trace.lines()) traced += line + "\n";
        EXPECT_NE(traced.find("Invalid name"), std::string::npos) << traced;
    }
    stillPlaying();
}

// Recursion through the engine, $N levels deep: each level sets `deepest` to its depth.
struct Recursion {
    const char* what;
    const char* code;
};
const Recursion kRecursions[] = {
    {"a walk of nested groups",
     "var top = new PxTypedGroup(); var g = top; for (i in 1...$N) { var inner = new PxTypedGroup(); g.add(inner); "
     "g = inner; } function walk(g, d) { setVar('deepest', d); g.forEach(function(m) walk(m, d + 1)); } walk(top, 1);"},
    {"a walk of the living members of nested groups",
     "var top = new PxTypedGroup(); var g = top; for (i in 1...$N) { var inner = new PxTypedGroup(); g.add(inner); "
     "g = inner; } function walkAlive(g, d) { setVar('deepest', d); g.forEachAlive(function(m) walkAlive(m, d + 1)); "
     "} walkAlive(top, 1);"},
    {"a list's map",
     "function down(d) { setVar('deepest', d); if (d < $N) { [d + 1].map(down); } return d; } down(1);"},
    {"a sort's comparator",
     "var depth = 0; var done = false; function cmp(a, b) { depth++; setVar('deepest', depth); if (!done) { if "
     "(depth < $N) { [2, 1].sort(cmp); } else { done = true; } } depth--; return 0; } var list = [2, 1]; "
     "list.sort(cmp);"},
    {"a signal's dispatch",
     "var s = new PxSignal1(); s.add(function(d) { setVar('deepest', d); if (d < $N) s.dispatch(d + 1); }); "
     "s.dispatch(1);"},
    {"a pool's factory",
     "var made = 0; var p = null; p = new PxPool(function() { made++; setVar('deepest', made); if (made < $N) "
     "p.get(); return new PxSprite(); }); p.get();"},
};

TEST_F(ScriptDoorTest, OrdinaryRecursionThroughTheEngineGoesAsDeepAsTheBoundSays) {
    for (const Recursion& r : kRecursions) {
        SCOPED_TRACE(r.what);
        std::string text = r.code;
        for (size_t at; (at = text.find("$N")) != std::string::npos;) text.replace(at, 2, "150");
        code("setVar('deepest', 0); " + text);
        EXPECT_EQ(variable("deepest"), "150");
        EXPECT_EQ(lines(), "");
        // Past the bound's 200 levels it ends with the script's red line, about where the bound says.
        text = r.code;
        for (size_t at; (at = text.find("$N")) != std::string::npos;) text.replace(at, 2, "400");
        code("setVar('deepest', 0); " + text);
        const int deepest = std::stoi(variable("deepest"));
        EXPECT_GE(deepest, 199);
        EXPECT_LE(deepest, 201);
        std::string shown = lines();
        EXPECT_NE(shown.find(rt::CallDepth::kTooDeep), std::string::npos) << shown;
        EXPECT_NE(shown.find("mods/scripts/cases.lua"), std::string::npos) << shown;
        EXPECT_EQ(rt::CallDepth::depth(), 0);
    }
    stillPlaying();
}

TEST_F(ScriptDoorTest, RecursionBetweenLuaAndExpressionCodeEndsWithARedLine) {
    // Expression code calls a Lua function that runs expression code that calls it again: the
    // interpreter's own calls hold no depth level, the nesting of script calls ends it.
    ASSERT_EQ(lua("function down() runScriptCode('getVar(\"down\")();') end setProperty('variables.down', down) "
                  "return 'ok'"),
              "ok");
    code("getVar('down')();");
    std::string shown = lines();
    EXPECT_NE(shown.find(game::TavrinLua::kNestingError), std::string::npos) << shown;
    EXPECT_EQ(rt::CallDepth::depth(), 0);
    stillPlaying();
}

TEST_F(ScriptDoorTest, ACallTheDepthBoundRefusesIsItsScriptsRedLine) {
    // The game's own calls nest down to the bound; there the engine calls a function of cases.lua.
    code("setVar('said', null); setVar('sayer', function() setVar('said', 'yes'));");
    rt::Value sayer = state->scriptSession->variables()->get(rt::Value("sayer"));
    ASSERT_TRUE(sayer.isFunction());
    for (const int32_t above : {1, 0}) {
        SCOPED_TRACE(above ? "one level above the bound" : "at the bound");
        int32_t levels = 0;
        bool ran = false;
        rt::Function* nest = nullptr;
        rt::Ref<rt::Function> own = rt::makeFunction([&](rt::Args) {
            if (++levels < rt::CallDepth::kMaxDepth - above)
                nest->call({});
            else
                ran = sayer.function()->tryCall({});
            return rt::Value();
        });
        nest = own.get();
        own->call({});
        EXPECT_EQ(ran, above == 1);
        EXPECT_EQ(variable("said"), above ? "yes" : "null");
        std::string shown = lines();
        if (above) {
            EXPECT_EQ(shown, "");
        } else {
            EXPECT_NE(shown.find(rt::CallDepth::kTooDeep), std::string::npos) << shown;
            EXPECT_NE(shown.find("mods/scripts/cases.lua"), std::string::npos) << shown;
        }
        code("setVar('said', null);");
    }
    stillPlaying();
}

}  // namespace scriptdoor
