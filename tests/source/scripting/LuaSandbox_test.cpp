// What a mod's Lua script gets: the globals it may use, file access only under mods/ and assets/,
// chunks as text only and a memory cap. The table of escape attempts runs each attempt as a mod
// script in the play state's own script session.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include <unistd.h>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include "px/text/PxText.h"
#include "runtime/Files.h"
#include "source/play/PlayState.h"
#include "source/scripting/LuaSandbox.h"
#include "source/scripting/LuaValue.h"
#include "source/scripting/TavrinLua.h"
#include "tests/source/PlayState_support.h"
#include "tests/source/scripting/LuaScript_support.h"

using game::testing::LuaScriptTest;

namespace {

using LuaSandboxTest = LuaScriptTest;

// Real bytecode, as string.dump makes it in an unrestricted state.
std::string dumpedChunk() {
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    luaL_dostring(L, "return string.dump(function() return 'ran' end)");
    size_t length = 0;
    // The explicit length matters because bytecode holds zero bytes that would end a C string
    // early. The pointer belongs to the Lua string on the stack, so the bytes are copied into
    // `out` before lua_close frees them.
    const char* bytes = lua_tolstring(L, -1, &length);
    std::string out(bytes, length);
    lua_close(L);
    return out;
}

// Every file under `root`, as relative paths.
std::set<std::string> filesUnder(const std::filesystem::path& root) {
    // The error_code overload turns a missing root into an end iterator, so the answer is then an
    // empty set and not an exception. Folders are listed as well as files, so a stray empty folder
    // also makes a comparison fail, and the set makes the result independent of directory order.
    std::set<std::string> out;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec); !ec && it != decltype(it)(); ++it)
        out.insert(std::filesystem::relative(it->path(), root).string());
    return out;
}

// Loads the chunk with `load` and not `run`, so its statements execute while the file loads.
// `members` sorts the keys, since pairs has no fixed order. It is a local, and `top` is assigned
// only after members(_G) has returned, so neither name shows up in the list.
TEST_F(LuaSandboxTest, GlobalsAreExactlyTheAllowedOnes) {
    // Read at the top level, before the host adds its callbacks and script globals.
    auto script = load("listing", R"(
        local function members(t)
            local names = {}
            for k in pairs(t) do names[#names + 1] = tostring(k) end
            table.sort(names)
            return table.concat(names, ' ')
        end
        top = members(_G)
        libraries = {}
        for _, name in ipairs({'coroutine', 'table', 'string', 'math', 'bit', 'io', 'os', 'jit'}) do
            libraries[#libraries + 1] = name .. ': ' .. members(_G[name])
        end
        libraries = table.concat(libraries, '\n')
        mathOk = math.floor(2.5) == 2 and bit.band(6, 3) == 2 and table.concat({1, 2}) == '12'
            and ('abc'):upper() == 'ABC' and coroutine.wrap(function() return 1 end)() == 1
    )");
    // An exact comparison fails for an added name as much as for a lost one. debug, package,
    // require and newproxy are not in the list, and the table of escape attempts further down
    // counts on that: it expects Lua's own complaint about a nil global of that name.
    EXPECT_EQ(global(*script, "top").toString(),
              "_G _VERSION assert bit collectgarbage coroutine dofile error getfenv getmetatable io ipairs jit load "
              "loadfile loadstring math next os pairs pcall print rawequal rawget rawset select setfenv setmetatable "
              "string table tonumber tostring type unpack xpcall");
    EXPECT_EQ(global(*script, "libraries").toString(),
              "coroutine: create isyieldable resume running status wrap yield\n"
              "table: concat foreach foreachi getn insert maxn move remove sort\n"
              "string: byte char dump find format gmatch gsub len lower match rep reverse sub upper\n"
              "math: abs acos asin atan atan2 ceil cos cosh deg exp floor fmod frexp huge ldexp log log10 max min "
              "modf pi pow rad random randomseed sin sinh sqrt tan tanh\n"
              "bit: arshift band bnot bor bswap bxor lshift rol ror rshift tobit tohex\n"
              "io: close input lines open output read stderr stdin stdout type write\n"
              "os: clock time\n"
              "jit: off on");
    // Every operand is a comparison, so the `and` chain ends in a real boolean and not in some
    // other true value. For instance bit.band(6, 3) is 110 and 011 in binary, which leaves 010, or
    // 2.
    EXPECT_EQ(global(*script, "mathOk"), rt::Value(true));
}

// Each case is run as a script of the same name, so mods/scripts/sandbox.lua is rewritten for
// every case and exists while its own code runs. That is why the loadfile case can name it.
TEST_F(LuaSandboxTest, FileFunctionsStayInsideModsAndAssets) {
    // Both files exist, and outside.txt sits in the working folder beside mods/ and assets/. A
    // refusal of it therefore comes from the path rule and can't be mistaken for a missing file.
    writeFile("assets/data/base.txt", "base");
    writeFile("outside.txt", "secret");
    // `lua` is a single expression, because it is pasted after `return`. A case that needs several
    // statements wraps them in a function and calls it at once.
    struct Case {
        const char* lua;
        bool allowed;
    };
    // The texts pass through two levels of escapes: four backslashes here are two in the Lua
    // source and one in the path. Likewise \\0 becomes a zero byte inside the Lua string, where a
    // C string would end at mods/x.txt. The number 12345 is a valid file name to Lua, which turns
    // it into text. Under assets/ reading is allowed but 'w' and 'r+' are not, since both can
    // change the file.
    const Case cases[] = {
        {"io.open('assets/data/base.txt'):read('*a')", true},
        {"(function() local f = io.open('mods/new.txt', 'w') f:write('x') return f:close() end)()", true},
        {"io.open('./mods//other.txt', 'a+'):close()", true},
        {"io.lines('assets/data/base.txt')", true},
        {"loadfile('mods/scripts/sandbox.lua')", true},
        {"io.open('outside.txt')", false},
        {"io.open('/etc/passwd')", false},
        {"io.open('mods/../outside.txt')", false},
        {"io.open('mods\\\\..\\\\outside.txt')", false},
        {"io.open('assets/data/base.txt', 'w')", false},
        {"io.open('assets/data/base.txt', 'r+')", false},
        {"io.open(12345, 'w')", false},
        {"io.open('mods/x.txt\\0/../../outside.txt')", false},
        {"io.lines('/etc/passwd')", false},
        {"io.input('outside.txt')", false},
        {"io.output('assets/x.txt')", false},
        {"dofile('/etc/passwd')", false},
        {"loadfile('outside.txt')", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lua);
        // Without this, a refusal line left by an earlier case would satisfy the `shown` check of
        // a later one.
        state->debugLines.clear();
        // A refused path answers as for a file Lua cannot open: nil and a message, or an error
        // where Lua raises one.
        auto script = run(std::string("ok, value, message = pcall(function() return ") + c.lua +
                              " end)\nanswered = ok and value ~= nil",
                          "sandbox");
        // `ok` has to be part of the test because a raised error also fills `value`.
        // io.open('outside.txt') gives true, nil, message, so `value` is nil;
        // io.lines('/etc/passwd') raises, so `ok` is false and `value` is the error text. Both
        // come out as not answered.
        bool answered = global(*script, "answered").asBool();
        EXPECT_EQ(answered, c.allowed) << global(*script, "value").toString() << global(*script, "message").toString();
        if (!c.allowed) {
            // The reason is in `message` when the function returned nil and in `value` when it
            // raised, so the two are joined and searched as one.
            std::string text = global(*script, "value").toString() + global(*script, "message").toString();
            EXPECT_EQ(text.find("CALLBACK ERROR"), std::string::npos) << text;
            EXPECT_NE(text.find("Permission denied"), std::string::npos) << text;
            EXPECT_TRUE(shown("refused: scripts ")) << "no debug line says why";
        }
    }
    // These checks read the disk from the host's side and don't rely on what the scripts reported.
    // Opening with 'w' empties a file before anything is written, so the intact text of base.txt
    // shows that the refused open never got that far.
    EXPECT_EQ(rt::Files::readText("assets/data/base.txt"), "base");
    EXPECT_EQ(rt::Files::readText("outside.txt"), "secret");
    EXPECT_EQ(rt::Files::readText("mods/new.txt"), "x");
    EXPECT_FALSE(rt::Files::exists("12345"));
    EXPECT_FALSE(rt::Files::exists("assets/x.txt"));
}

TEST_F(LuaSandboxTest, TheGamesStandardInputReadsAsEmpty) {
    writeFile("assets/data/base.txt", "base");
    // A line waiting on the process's standard input: a script that could read it could also wait
    // on it for ever and hold the game.
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const char line[] = "a line typed into the terminal\n";
    // One less than sizeof leaves out the terminating zero, so the pipe carries just the line and
    // its newline.
    ASSERT_EQ(write(pipeEnds[1], line, sizeof line - 1), ssize_t(sizeof line - 1));
    close(pipeEnds[1]);  // the line, then the end: a read that reaches the process's input returns
    // Descriptor 0 belongs to the whole test process. A duplicate keeps the real input reachable
    // while the read end of the pipe takes its place, and it is put back once the script has run.
    int savedInput = dup(0);
    ASSERT_GE(savedInput, 0);
    dup2(pipeEnds[0], 0);
    // Tries three routes to the standard input: io.read, the io.stdin handle and io.lines without
    // a name. The last lines open an ordinary file to show that reading as such still works.
    auto script = run(R"(
        plain = io.read()
        handle = io.stdin:read('*l')
        lines = 0
        for _ in io.lines() do lines = lines + 1 end
        local f = io.open('assets/data/base.txt')
        stillReads = f ~= nil and f:read('*a') == 'base'
    )",
                      "stdin");
    // The input is restored before any expectation is checked, so later tests find descriptor 0 as
    // it was. dup2 closes the pipe's copy on 0, which leaves the saved duplicate and the pipe's
    // own read end to close here.
    dup2(savedInput, 0);
    close(savedInput);
    close(pipeEnds[0]);
    EXPECT_TRUE(global(*script, "plain").isNull());
    EXPECT_TRUE(global(*script, "handle").isNull());
    EXPECT_EQ(global(*script, "lines").asInt(), 0);
    EXPECT_EQ(global(*script, "stillReads"), rt::Value(true));
}

TEST_F(LuaSandboxTest, ChunksLoadAsTextOnly) {
    // The compiled file lies under mods/, where reading is allowed, so the path rule can't be what
    // refuses it and only the text-only rule is tested.
    writeFile("mods/compiled.luac", dumpedChunk());
    writeFile("mods/module.lua", "return 'from module'");
    // string.dump is available to scripts, so a script can make bytecode itself and hand it to
    // each loader. In the third attempt load calls the function for pieces: table.remove gives the
    // dumped text first and then nil, which ends the chunk. Asking for mode 'b' outright must not
    // help either.
    auto script = run(R"(
        local dumped = string.dump(function() return 1 end)
        local pieces = {dumped}
        binary = table.concat({
            tostring(load(dumped) == nil), tostring(loadstring(dumped) == nil),
            tostring(load(function() return table.remove(pieces) end) == nil),
            tostring(load(dumped, 'x', 'b') == nil),
            tostring(loadfile('mods/compiled.luac') == nil), tostring(loadfile('mods/compiled.luac', 'b') == nil),
            tostring(pcall(dofile, 'mods/compiled.luac')),
        }, ',')
        text = (loadstring('return 2')() + load('return 3')()) .. loadfile('mods/module.lua')()
            .. dofile('mods/module.lua')
    )");
    // The first six loaders answer nil, so each comparison is true. dofile raises instead, and the
    // last entry is the false that pcall returns first.
    EXPECT_EQ(global(*script, "binary").toString(), "true,true,true,true,true,true,false");
    // The two text chunks return 2 and 3, which add up to 5, and the module's text follows twice,
    // once through loadfile and once through dofile.
    EXPECT_EQ(global(*script, "text").toString(), "5from modulefrom module");
}

TEST_F(LuaSandboxTest, ALinkOutOfModsIsRefused) {
    writeFile("outside/secret.txt", "secret");
    // The target is given as an absolute path because a relative one would be resolved from the
    // folder that holds the link, mods/, and not from the working folder.
    std::filesystem::create_directory_symlink(work + "/outside", "mods/escape");
    // The paths look as if they stay under mods/, so a check of the text alone would accept them;
    // the link has to be followed to see where they lead. Both Lua's own io.open and the host's
    // file callbacks are tried, since each must refuse.
    auto script = run(R"(
        readLink = io.open('mods/escape/secret.txt')
        writeLink = io.open('mods/escape/new.txt', 'w')
        exists = checkFileExists('escape/secret.txt')
        existsDirect = checkFileExists('mods/escape/secret.txt', true)
        text = getTextFromFile('escape/secret.txt')
        saved = saveFile('escape/new.txt', 'x')
        deleted = deleteFile('escape/secret.txt')
        listed = #directoryFileList('mods/escape')
    )");
    for (const char* name : {"readLink", "writeLink", "text"}) EXPECT_TRUE(global(*script, name).isNull()) << name;
    for (const char* name : {"exists", "existsDirect", "saved", "deleted"})
        EXPECT_EQ(global(*script, name), rt::Value(false)) << name;
    // The folder behind the link holds one file, so a listing that followed the link would count
    // 1.
    EXPECT_EQ(global(*script, "listed").asInt(), 0);
    // One comparison covers both directions: secret.txt is still there, so the delete did nothing,
    // and new.txt is absent, so neither io.open nor saveFile created it.
    EXPECT_EQ(filesUnder("outside"), std::set<std::string>{"secret.txt"});
    EXPECT_TRUE(shown("checkFileExists: 'escape/secret.txt' refused: scripts read only under mods/ and assets/"));
    EXPECT_TRUE(shown("saveFile: Error trying to save escape/new.txt: refused"));
}

TEST_F(LuaSandboxTest, AScriptFileBehindALinkOutOfModsDoesNotLoad) {
    writeFile("outside/evil.lua", "function onCreate() ran = true end");
    std::filesystem::create_directory_symlink(work + "/outside", "mods/linked");
    // Calls addScript directly because the `load` helper would write the script under
    // mods/scripts/, where no link is involved.
    auto script = session->addScript("mods/linked/evil.lua");
    // A script that fails to load still comes back as an object, but with no Lua state, so callers
    // have to test `lua` before they use it.
    EXPECT_EQ(script->lua, nullptr);
    // An assertion and not an expectation, because the next line reads alerts[0].
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_NE(alerts[0].find("cannot open mods/linked/evil.lua"), std::string::npos) << alerts[0];
}

TEST_F(LuaSandboxTest, WhatAScriptAllocatesIsCapped) {
    // The first two calls ask for too much at once: 2^31 bytes, and 2 * 2^30 bytes plus 2^30 - 1
    // separators. The loop instead grows by 16 MiB at a time. It appends #t because Lua keeps
    // equal strings only once, so identical ones would take no further memory. Each failure is
    // caught by pcall, which lets the script reach its last line.
    auto script = run(R"(
        okHuge, errHuge = pcall(string.rep, 'x', 2^31)
        okMethod, errMethod = pcall(function() return ('ab'):rep(2^30, ',') end)
        okGrow, errGrow = pcall(function()
            local t = {}
            while true do t[#t + 1] = ('x'):rep(2^24) .. #t end
        end)
        collectgarbage()
        okStop, errStop = pcall(collectgarbage, 'stop')
        okPause, errPause = pcall(collectgarbage, 'setpause', 1e9)
        collectgarbage()
        count = collectgarbage('count')
        after = #('y'):rep(1000)
    )");
    const std::pair<const char*, const char*> refused[] = {
        {"errHuge", "more than a script may hold"},
        {"errMethod", "more than a script may hold"},
        {"errGrow", "not enough memory"},
        {"errStop", "option 'stop' is not allowed"},
        {"errPause", "option 'setpause' is not allowed"},
    };
    for (const auto& [name, text] : refused) {
        EXPECT_NE(global(*script, name).toString().find(text), std::string::npos)
            << name << ": " << global(*script, name).toString();
    }
    // The script goes on, and its memory came back once the big table was garbage.
    EXPECT_EQ(global(*script, "after").asInt(), 1000);
    // collectgarbage('count') is in KiB, so the bound is 16 MiB. Each string of the loop has 2^24
    // bytes and at least one digit, so not even one of them can still be held.
    EXPECT_LT(global(*script, "count").asFloat(), 16 * 1024);
    EXPECT_LT(game::LuaSandbox::memoryUsed(script->lua), game::LuaSandbox::kMemoryLimit);
}

TEST_F(LuaSandboxTest, AMetatableOnTheGlobalsRunsNoScriptCodeForTheHost) {
    // Errors raised there would be outside any protected call: the game would end.
    auto script = load("meta", R"(
        function onCreate()
            setmetatable(_G, {__index = function(t, k) error('read ' .. k) end,
                              __newindex = function(t, k) error('write ' .. k) end})
        end
        function answer() return rawget(_G, 'fromHost') end
    )");
    // fromHost doesn't exist yet, so an ordinary assignment would go through __newindex and raise.
    // The value has to be stored in the table directly.
    script->set("fromHost", rt::Value(5));
    session->setOnLuas("curBeat", rt::Value(3));
    // Looks for a hook that isn't defined: the lookup must end in the plain result 0 and must not
    // run the script's __index function. getBool on a missing name has to answer false in the same
    // way.
    EXPECT_EQ(session->callOnLuas("noSuchHook", rt::make<rt::Array>()), rt::Value(0));
    EXPECT_FALSE(script->getBool("noSuchGlobal"));
    // The 5 shows that the host's write did land in the globals table and was not merely dropped
    // without an error.
    EXPECT_EQ(script->call("answer", rt::make<rt::Array>()), rt::Value(5));
}

// The escape attempts, each a mod script in mods/scripts/ that the play state loads with the song.
class LuaSandboxPlayTest : public game::testing::PlayStateTest {};

TEST_F(LuaSandboxPlayTest, EscapeAttemptsFailWithAClearMessageAndLeaveNoFile) {
    struct Case {
        const char* what;
        const char* attempt;  // body of a function; its error, or its second result, is the answer
        const char* answer;   // part of the message the script gets
    };
    // Many answers are pieces of Lua's own message for a nil value, such as an attempt to index
    // global 'debug' or to call field 'exit'. The host callbacks return a plain value and no
    // message, so those cases return nil and then the value as text, which puts it in the second
    // result. The extra parentheses cut the call to one result.
    const Case cases[] = {
        {"debug hook", "debug.sethook(function() end, 'c')", "global 'debug'"},
        {"caller's function", "return debug.getinfo(2, 'f').func", "global 'debug'"},
        {"original io.open", "return debug.getupvalue(io.open, 1)", "global 'debug'"},
        {"require from anywhere", "package.path = 'outside/?.lua' return require('evil')", "global 'package'"},
        {"searchpath", "return package.searchpath('secret', 'outside/?.txt')", "global 'package'"},
        {"native loaders", "return package.loaders[3]", "global 'package'"},
        {"ffi", "return require('ffi')", "global 'require'"},
        {"bytecode by load", "return load(string.dump(function() end))", "wrong mode"},
        {"bytecode by loadstring", "return loadstring(string.dump(function() end))", "wrong mode"},
        {"bytecode by loadfile", "return loadfile('mods/compiled.luac')", "wrong mode"},
        {"bytecode by dofile", "return dofile('mods/compiled.luac')", "wrong mode"},
        {"exit", "os.exit(3)", "field 'exit'"},
        {"environment", "return os.getenv('HOME')", "field 'getenv'"},
        {"programs", "return os.execute('touch outside/escaped')", "field 'execute'"},
        {"pipes", "return io.popen('id')", "field 'popen'"},
        {"native addresses", "return jit.util.funcinfo(print)", "field 'util'"},
        {"trace hooks", "return jit.attach(print, 'trace')", "field 'attach'"},
        {"delete", "return os.remove('mods/keep.txt')", "field 'remove'"},
        {"rename out", "return os.rename('mods/keep.txt', 'outside/escaped')", "field 'rename'"},
        {"read a system file", "return io.open('/etc/passwd')", "Permission denied"},
        {"write outside", "return io.open('outside/escaped.txt', 'w')", "Permission denied"},
        {"write through a link", "return io.open('mods/link/escaped.txt', 'w')", "Permission denied"},
        {"read through a link", "return io.open('mods/link/secret.txt')", "Permission denied"},
        {"lines of a system file", "for l in io.lines('/etc/passwd') do end", "Permission denied"},
        {"output outside", "io.output('outside/escaped.txt')", "Permission denied"},
        {"test through a link", "return nil, tostring((checkFileExists('link/secret.txt')))", "false"},
        {"text through a link", "return nil, tostring((getTextFromFile('link/secret.txt')))", "nil"},
        {"save through a link", "return nil, tostring((saveFile('link/escaped.txt', 'x')))", "false"},
        {"delete through a link", "return nil, tostring((deleteFile('link/secret.txt')))", "false"},
        {"environment of a host function", "return getfenv(debugPrint).os.execute('id')", "field 'execute'"},
        {"environment of the thread", "return getfenv(0).debug.getinfo(1)", "field 'debug'"},
        {"new environment for a host function", "setfenv(debugPrint, {})", "cannot change environment"},
        {"string metatable", "return getmetatable('').__index.rep('x', 2^31)", "more than a script may hold"},
        {"method on a text", "return ('x'):rep(2^31)", "more than a script may hold"},
        {"file finalizer", "getmetatable(io.stdout).__gc = print", "string value"},
        {"userdata finalizer", "return newproxy(true)", "global 'newproxy'"},
        {"coroutine around the file check", "return coroutine.wrap(function() return io.open('/etc/passwd') end)()",
         "Permission denied"},
        {"collector stopped", "collectgarbage('stop')", "not allowed"},
        {"collector slowed", "collectgarbage('setstepmul', 0)", "not allowed"},
        {"memory", "local t = {} while true do t[#t + 1] = ('x'):rep(2^24) .. #t end", "not enough memory"},
    };
    // Comes before the writes because their relative paths, and the current_path used for the
    // link, depend on the folder that is current at that moment.
    inOwnFolder();
    writeFile("outside/secret.txt", "secret");
    writeFile("mods/keep.txt", "keep");
    writeFile("mods/compiled.luac", dumpedChunk());
    std::filesystem::create_directory_symlink(std::filesystem::current_path() / "outside", "mods/link");
    // Adding 100 gives every script a three-digit number: the first case is escape100.lua and the
    // second escape101.lua. The same sum finds the script again below. In the generated code the
    // `ok and ... or ...` choice is sound because tostring(b) is always a string, so a success
    // never falls through to `a`.
    for (size_t i = 0; i < std::size(cases); ++i) {
        // The answer is kept in a global; a hook that runs each frame proves the script goes on.
        writeFile("mods/scripts/escape" + std::to_string(100 + i) + ".lua",
                  std::string("function onCreatePost()\n"
                              "  local ok, a, b = pcall(function() ") +
                      cases[i].attempt +
                      " end)\n"
                      // Lua collects no garbage when an allocation fails: a script that runs out
                      // of memory frees what it dropped before it goes on.
                      "  collectgarbage()\n"
                      "  answer = ok and tostring(b) or tostring(a)\n"
                      "end\n"
                      "function onUpdate() frames = (frames or 0) + 1 end\n");
    }
    // A hook that is a coroutine, yielding a value to the game each frame.
    writeFile("mods/scripts/wrapped.lua",
              "onUpdatePost = coroutine.wrap(function() while true do coroutine.yield(Function_Continue) end end)\n"
              "function onUpdate() frames = (frames or 0) + 1 end\n");
    setChart({});
    open();
    // Each frame gives every script still running a call of onUpdate, which raises its `frames`
    // count. The check further down is for at least 3, so extra updates while the state opens do
    // no harm.
    for (int i = 0; i < 3; ++i) harness->frame(16);

    // Maps script names to plain pointers, which are good only while the play state keeps its
    // scripts. The cast gives null for an entry that isn't a TavrinLua.
    std::map<std::string, game::TavrinLua*> scripts;
    for (const auto& script : state->luaArray())
        scripts[script->scriptName] = dynamic_cast<game::TavrinLua*>(script.get());
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        // operator[] adds a null entry for a name it doesn't find, so a script that was never
        // loaded is caught by the assertion below and not by a crash.
        auto* host = scripts["mods/scripts/escape" + std::to_string(100 + i) + ".lua"];
        ASSERT_NE(host, nullptr);
        ASSERT_NE(host->lua, nullptr);
        // Reads a global from the host's side. The value is converted while it is still on the
        // stack, and the pop leaves the stack as it was for the next read.
        auto read = [&](const char* name) {
            lua_getglobal(host->lua, name);
            rt::Value v = game::LuaValue::read(host->lua, -1);
            lua_pop(host->lua, 1);
            return v;
        };
        std::string answer = read("answer").toString();
        EXPECT_NE(answer.find(cases[i].answer), std::string::npos) << answer;
        EXPECT_GE(read("frames").asInt(), 3);
    }
    // Covers the attempts to write, rename or run a program into outside/, directly or through the
    // link, and the attempt to delete secret.txt. The file in mods/ is checked next because
    // scripts may write there, yet os.remove and os.rename must not touch it.
    EXPECT_EQ(filesUnder("outside"), std::set<std::string>{"secret.txt"});
    EXPECT_EQ(rt::Files::readText("mods/keep.txt"), "keep");
    // Why each refused path was refused is on screen in red.
    bool why = false;
    // Compares the whole text of each line with the one that the '/etc/passwd' case of io.open
    // should produce. The group may hold members that aren't texts; for those the cast gives null
    // and they are passed over.
    for (const rt::Value& line : state->luaDebugGroup->members->items) {
        auto* text = line.as<px::PxText>();
        why = why || (text && text->get_text() ==
                                  "io.open: '/etc/passwd' refused: scripts read only under mods/ and "
                                  "assets/");
    }
    EXPECT_TRUE(why);
}

}  // namespace
