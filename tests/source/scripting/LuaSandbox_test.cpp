#include <gtest/gtest.h>

#include <filesystem>

#include "runtime/Files.h"
#include "tests/source/scripting/LuaScript_support.h"

using game::testing::LuaScriptTest;

using LuaSandboxTest = LuaScriptTest;

TEST_F(LuaSandboxTest, NoProgramsNoNativeCode) {
    auto script = run(R"(
        result = table.concat({
            tostring(os.execute), tostring(io.popen), tostring(package.loadlib), tostring(os.tmpname),
            tostring(debug.getregistry), tostring(pcall(require, 'ffi')), package.cpath,
            tostring(#package.loaders), tostring(jit ~= nil), tostring(bit.band(6, 3)),
        }, ',')
    )");
    EXPECT_EQ(global(*script, "result").toString(), "nil,nil,nil,nil,nil,false,,2,true,2");
}

TEST_F(LuaSandboxTest, FileFunctionsStayInsideModsAndAssets) {
    writeFile("assets/data/base.txt", "base");
    writeFile("outside.txt", "secret");
    struct Case {
        const char* lua;
        bool allowed;
    };
    const Case cases[] = {
        {"io.open('assets/data/base.txt'):read('*a')", true},
        {"(function() local f = io.open('mods/new.txt', 'w') f:write('x') return f:close() end)()", true},
        {"io.open('./mods//other.txt', 'a+'):close()", true},
        {"io.lines('assets/data/base.txt')", true},
        {"loadfile('mods/scripts/test.lua')", true},
        {"io.open('outside.txt')", false},
        {"io.open('/etc/passwd')", false},
        {"io.open('mods/../outside.txt')", false},
        {"io.open('mods\\\\..\\\\outside.txt')", false},
        {"io.open('assets/data/base.txt', 'w')", false},
        {"io.open('assets/data/base.txt', 'r+')", false},
        {"io.lines('/etc/passwd')", false},
        {"io.input('outside.txt')", false},
        {"io.output('assets/x.txt')", false},
        {"dofile('/etc/passwd')", false},
        {"loadfile('outside.txt')", false},
        {"os.remove('assets/data/base.txt')", false},
        {"os.remove('outside.txt')", false},
        {"os.rename('mods/new.txt', 'outside2.txt')", false},
        {"require('outside')", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lua);
        auto script = run(std::string("ok, err = pcall(function() return ") + c.lua + " end)", "sandbox");
        EXPECT_EQ(global(*script, "ok").asBool(), c.allowed) << global(*script, "err").toString();
        if (!c.allowed && std::string(c.lua).rfind("require", 0) != 0) {
            EXPECT_NE(global(*script, "err").toString().find("not allowed"), std::string::npos)
                << global(*script, "err").toString();
        }
    }
    EXPECT_EQ(rt::Files::readText("assets/data/base.txt"), "base");
    EXPECT_EQ(rt::Files::readText("outside.txt"), "secret");
    EXPECT_EQ(rt::Files::readText("mods/new.txt"), "x");
}

TEST_F(LuaSandboxTest, ChunksLoadAsTextOnly) {
    writeFile("mods/module.lua", "return 'from module'");
    auto script = run(R"(
        local dumped = string.dump(function() return 1 end)
        local f = io.open('mods/compiled.luac', 'wb') f:write(dumped) f:close()
        local f2 = io.open('mods/compiled.lua', 'wb') f2:write(dumped) f2:close()
        binary = table.concat({
            tostring(load(dumped) == nil), tostring(loadstring(dumped) == nil),
            tostring(loadfile('mods/compiled.luac') == nil),
            tostring(pcall(dofile, 'mods/compiled.luac')), tostring(pcall(require, 'compiled')),
        }, ',')
        text = (loadstring('return 2')() + load('return 3')()) .. loadfile('mods/module.lua')() .. require('module')
    )");
    EXPECT_EQ(global(*script, "binary").toString(), "true,true,true,false,false");
    EXPECT_EQ(global(*script, "text").toString(), "5from modulefrom module");
}

TEST_F(LuaSandboxTest, ALinkOutOfModsIsRefused) {
    writeFile("outside.txt", "secret");
    std::filesystem::create_directory_symlink(work, "mods/escape");
    auto script = run("ok = pcall(io.open, 'mods/escape/outside.txt')");
    EXPECT_FALSE(global(*script, "ok").asBool());
}
