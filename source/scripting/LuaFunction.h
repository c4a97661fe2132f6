// LuaFunction: a Lua function held by the game as a function value. It keeps a registry
// reference in its script's state and calls it while the state is open; once the host has
// closed the state the function answers null.
#pragma once

#include "runtime/Function.h"
#include "runtime/Object.h"

namespace game {

class TavrinLua;

class LuaFunction final : public rt::Function {
public:
    // Takes the function on top of the host's stack (popped) into the registry.
    explicit LuaFunction(TavrinLua& host);
    ~LuaFunction() override;

    rt::Value call(rt::Args args) override;
    std::string name() const override { return "<lua function>"; }

private:
    rt::WeakRef<TavrinLua> host_;
    int ref_;
};

}  // namespace game
