// A working folder of its own (mods/ and assets/, a temporary save folder) with a plain state
// that has a sprite, a group, a list and the `variables` map, and a script session on it. Scripts
// are written under mods/scripts/ and loaded into the session; debug lines are collected.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "px/PxSprite.h"
#include "px/PxState.h"
#include "px/group/PxGroup.h"
#include "runtime/Containers.h"
#include "source/scripting/ScriptSession.h"
#include "source/scripting/TavrinLua.h"
#include "tests/source/SaveFolder_support.h"

namespace game::testing {

// The game instance the scripts name objects on.
class ScriptTestState : public px::PxState {
    RT_CLASS(ScriptTestState)
public:
    ScriptTestState();
    rt::Ref<px::PxSprite> boyfriend;
    rt::Ref<px::PxGroup> notes;
    rt::Ref<rt::Array> unspawnNotes = rt::make<rt::Array>();
    rt::Ref<rt::Map> variables = rt::make<rt::Map>();
    bool isDead = false;
    // Every debug line shown, oldest first.
    std::vector<std::string> debugLines;
    void addTextToDebug(const std::string& text, int32_t color);
};

class LuaScriptTest : public SaveFolderTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a file under the working folder (folders made as needed).
    void writeFile(const std::string& path, const std::string& text);
    // Writes mods/scripts/<name>.lua and loads it into the session.
    rt::Ref<TavrinLua> load(const std::string& name, const std::string& code);
    // Runs `code` as the body of onCreate with debug output on.
    rt::Ref<TavrinLua> run(const std::string& code, const std::string& name = "test");
    // A global of a script as a game value.
    static rt::Value global(TavrinLua& script, const std::string& name);
    bool shown(const std::string& text) const;

    std::string work;
    rt::Ref<ScriptTestState> state;
    rt::Ref<ScriptSession> session;
    std::vector<std::string> alerts;

private:
    std::string previousDir_;
    std::function<void(const std::string&, const std::string&)> previousAlert_;
};

}  // namespace game::testing
