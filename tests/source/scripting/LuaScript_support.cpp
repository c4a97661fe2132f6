// Working folder, state and session for the Lua host tests.
#include "tests/source/scripting/LuaScript_support.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

extern "C" {
#include <lua.h>
}

#include "runtime/Bind.h"
#include "source/scripting/LuaValue.h"

namespace game::testing {

ScriptTestState::ScriptTestState() : boyfriend(rt::make<px::PxSprite>(100, 200)), notes(rt::make<px::PxGroup>()) {
    add(boyfriend.get());
    add(notes.get());
}

// The colour is dropped; tests look only at the wording, through `shown`.
void ScriptTestState::addTextToDebug(const std::string& text, int32_t) {
    debugLines.push_back(text);
}

// The strings are the names under which the fields can be found at run time. debugLines is left
// unregistered and is read by the tests directly.
RT_REGISTER_CLASS(ScriptTestState, "ScriptTestState", px::PxState) {
    b.field("boyfriend", &ScriptTestState::boyfriend);
    b.field("notes", &ScriptTestState::notes);
    b.field("unspawnNotes", &ScriptTestState::unspawnNotes);
    b.field("variables", &ScriptTestState::variables);
    b.field("isDead", &ScriptTestState::isDead);
    b.method("addTextToDebug", &ScriptTestState::addTextToDebug);
}

void LuaScriptTest::SetUp() {
    SaveFolderTest::SetUp();
    char tmpl[] = "/tmp/luahost-XXXXXX";
    // mkdtemp replaces the X characters in place, so the template has to be a writable array and
    // not a string literal.
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    work = tmpl;
    // The current folder is shared by the whole process, so the old one is kept for TearDown.
    previousDir_ = std::filesystem::current_path().string();
    std::filesystem::create_directories(work + "/mods/scripts");
    std::filesystem::create_directories(work + "/assets/data");
    std::filesystem::current_path(work);
    previousAlert_ = TavrinLua::showAlert;
    // The handler is a static that outlives the fixture while the lambda holds `this`, so TearDown
    // has to put the old one back.
    TavrinLua::showAlert = [this](const std::string& message, const std::string& title) {
        alerts.push_back(title + "|" + message);
    };
    state = rt::make<ScriptTestState>();
    session = rt::make<ScriptSession>(state.get());
}

void LuaScriptTest::TearDown() {
    // The session was given a bare pointer to the state, so it ends before the state is destroyed.
    session->end();
    session = nullptr;
    state->destroy();
    state = nullptr;
    TavrinLua::showAlert = previousAlert_;
    // Leaves the working folder before deleting it, so the process is never left in a folder that
    // no longer exists.
    std::filesystem::current_path(previousDir_);
    std::filesystem::remove_all(work);
    SaveFolderTest::TearDown();
}

void LuaScriptTest::writeFile(const std::string& path, const std::string& text) {
    std::filesystem::path p(path);
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
    // Binary mode and the string's own length keep zero bytes intact, which compiled chunks need.
    // The temporary stream closes at the end of the statement, so the text can be read at once.
    std::ofstream(path, std::ios::binary) << text;
}

rt::Ref<TavrinLua> LuaScriptTest::load(const std::string& name, const std::string& code) {
    std::string path = "mods/scripts/" + name + ".lua";
    writeFile(path, code);
    return session->addScript(path);
}

rt::Ref<TavrinLua> LuaScriptTest::run(const std::string& code, const std::string& name) {
    // Names the code assigns without `local` become globals, which is how `global` can read them
    // afterwards.
    return load(name, "function onCreate()\nluaDebugMode = true\n" + code + "\nend\n");
}

rt::Value LuaScriptTest::global(TavrinLua& script, const std::string& name) {
    // A script that didn't load gives null, the same as a global that is nil.
    if (!script.lua) return {};
    lua_getglobal(script.lua, name.c_str());
    rt::Value v = LuaValue::read(script.lua, -1);
    lua_pop(script.lua, 1);
    return v;
}

bool LuaScriptTest::shown(const std::string& text) const {
    for (auto& line : state->debugLines)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace game::testing
