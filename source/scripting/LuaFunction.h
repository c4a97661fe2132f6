// LuaFunction: a Lua function held by the game as a function value. It keeps a registry
// reference in its script's state and calls it while the state is open; once the host has
// closed the state the function answers null.
#pragma once

#include "runtime/Function.h"
#include "runtime/Object.h"

struct lua_State;

namespace game {

class TavrinLua;

class LuaFunction final : public rt::Function {
public:
    // The family bit Lua functions carry among function values (ScriptFunction has its own), so
    // the door tells them apart without a cast.
    static constexpr uint8_t kFamilyTag = 0x02;
    static bool is(const rt::Function& fn) { return (fn.familyTags() & kFamilyTag) != 0; }

    // Takes the function on top of `L` (popped) into the registry. `L` is the host's state or one
    // of its coroutines, which share the registry.
    LuaFunction(TavrinLua& host, lua_State* L);
    ~LuaFunction() override;

    std::string name() const override { return "<lua function>"; }
    // Its script's: the engine reports its errors as that script's and ends what it left with the
    // game when the script stops.
    rt::WorkOwner* workOwner() const noexcept override;

protected:
    // Raises the script's error text when the function fails, and when script calls already nest
    // as deep as the host allows. Called from outside every script's call it is a call of its
    // script's own; called in another script's call (TavrinLua::paying) it is part of that call:
    // its time and a run-out in it are the paying script's.
    rt::Value invoke(rt::Args args) override;

private:
    rt::WeakRef<TavrinLua> host_;
    int ref_;
};

}  // namespace game
