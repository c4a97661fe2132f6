#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <vector>

#include "platform/app/Application.h"
#include "px/system/debug/log/LogStyle.h"
#include "px/util/PxSave.h"
#include "px/util/PxSharedObject.h"
#include "runtime/Containers.h"
#include "runtime/Date.h"
#include "runtime/Exception.h"
#include "runtime/Files.h"
#include "runtime/Function.h"
#include "runtime/Serializer.h"
#include "runtime/WorkOwner.h"

namespace fs = std::filesystem;
using px::PxSave;
using px::PxSharedObject;
using rt::Value;

namespace {

// Every save test runs in its own temporary storage folder with an empty cache of open slots,
// as if the program had just started.
class PxSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/pxsave-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        root = tmpl;
        PxSharedObject::storageFolderOverride = root + "/";
        PxSharedObject::forgetAll();
    }
    void TearDown() override {
        rt::Files::setFaultHookForTests({});
        px::LogStyle::WARNING->throwException = false;
        px::LogStyle::ERROR->throwException = false;
        PxSharedObject::forgetAll();
        PxSharedObject::storageFolderOverride.clear();
        fs::remove_all(root);
    }
    // A new run: nothing cached, files as they are on disk.
    static void restart() { PxSharedObject::forgetAll(); }
    static rt::Ref<PxSave> bound(const std::string& name, const Value& path = {}) {
        auto s = rt::make<PxSave>();
        EXPECT_TRUE(s->bind(name, path));
        return s;
    }
    std::string file(const std::string& rel) const { return root + "/" + rel; }
    std::string read(const std::string& rel) const { return rt::Files::readText(file(rel)); }
    void write(const std::string& rel, const std::string& text) const {
        rt::Files::createDirectory(fs::path(file(rel)).parent_path().string());
        rt::Files::writeText(file(rel), text);
    }
    // A slot file whose fields all hold one text of 64 KiB: the file holds it once, a count of the
    // fields' saved forms counts it for each.
    void writeSharedTexts(const std::string& rel, int fields) const {
        auto record = rt::make<rt::Record>();
        const Value text(std::string(64 << 10, 's'));
        for (int i = 0; i < fields; ++i) record->set("f" + std::to_string(i), text);
        write(rel, rt::Serializer::run(Value(record)));
    }
    // Save files in the default folder (no application: "px").
    static constexpr const char* kDefault = "px/";

    std::string root;
};

TEST_F(PxSaveTest, ValidateKeepsOneSafeName) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"my save", "my-save"},
        {"a:b", "a-b"},
        {"x;;y", "x-y"},
        {"a/b\\c", "a/b-c"},  // "/" stays: it makes sub-folders of a name
        {"../up", "../up"},   // a part of a name, not a folder: it becomes "#../up.sol" inside the folder
        {std::string("nul\0here", 8), "nul-here"},
        {"tab\there\x7f", "tab-here-"},
        {"~%&;:',<>?#\"", "-"},
        {"ok_name.v2-(1)", "ok_name.v2-(1)"},
        {"caf\xC3\xA9", "caf\xC3\xA9"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(PxSave::validate(c.in), c.out);
        EXPECT_EQ(PxSave::hasInvalidChars(c.in), c.in != c.out);
    }
}

TEST_F(PxSaveTest, FilesStayInsideTheStorageFolder) {
    struct Case {
        const char* name;
        Value path;
        const char* file;  // relative to the storage folder; null when the bind is refused
    } cases[] = {
        {"scores", Value(), "px/scores.sol"},
        {"my save", Value("a:b"), "a-b/my-save.sol"},
        {"x", Value("one/two"), "one-two/x.sol"},
        {"..", Value(), "px/...sol"},
        {"x", Value("../up"), nullptr},
        {"x", Value("a\\..\\b"), nullptr},
        {"x", Value(".."), nullptr},
        {"x", Value("."), nullptr},
        {"", Value(), nullptr},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " in " + c.path.toString());
        auto s = rt::make<PxSave>();
        bool ok = s->bind(c.name, c.path);
        EXPECT_EQ(ok, c.file != nullptr);
        if (!ok) {
            EXPECT_FALSE(s->get_isBound());
            EXPECT_TRUE(s->data.isNull());
            continue;
        }
        s->data.record()->set("v", 1);
        EXPECT_TRUE(s->flush());
        EXPECT_TRUE(rt::Files::isFile(file(c.file)));
    }
}

// A "/" in a name makes sub-folders, every folder part with "#" in front, so no part can be "." or
// ".." and every file stays in the save folder: only the files listed are made, nothing above.
TEST_F(PxSaveTest, SlashesInANameMakeSubFoldersInsideTheSaveFolder) {
    struct Case {
        const char* name;
        const char* file;  // relative to the storage folder; null when the bind is refused
    } cases[] = {
        {"a/b/c", "px/#a/#b/c.sol"},
        {"a//b/", "px/#a/b.sol"},
        {"/x", "px/x.sol"},
        {"/etc/passwd", "px/#etc/passwd.sol"},
        {"a/../b", "px/#a/#../b.sol"},
        {"../../../up", "px/#../#../#../up.sol"},
        {"a/..", "px/#a/...sol"},
        {"./.", "px/#./..sol"},
        {"a b/c:d", "px/#a-b/c-d.sol"},
        {"x\\..\\y", "px/x-..-y.sol"},
        {"/", nullptr},
        {"//", nullptr},
        {"1/2/3/4/5/6/7/8/f", "px/#1/#2/#3/#4/#5/#6/#7/#8/f.sol"},
        {"1/2/3/4/5/6/7/8/9/f", nullptr},  // past MAX_NAME_FOLDERS
    };
    std::set<std::string> made;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = rt::make<PxSave>();
        const bool ok = s->bind(c.name);
        ASSERT_EQ(ok, c.file != nullptr);
        if (!ok) continue;
        s->data.record()->set("v", 1);
        EXPECT_TRUE(s->flush());
        EXPECT_EQ(read(c.file), "oy1:vi1g");
        made.insert(c.file);
        restart();
        EXPECT_EQ(bound(c.name)->data.record()->get("v"), Value(1));  // read back on the next run
    }
    std::set<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file()) found.insert(entry.path().lexically_relative(root).string());
    EXPECT_EQ(found, made);
    for (const std::string& outside :
         std::vector<std::string>{root + "/up.sol", root + "/b.sol", root + "/px/b.sol", "/tmp/up.sol", "/up.sol"})
        EXPECT_FALSE(fs::exists(outside)) << outside;
}

// The game's save is read and written within MAX_GAME_SAVE_BYTES: a larger file is not read but
// moved aside whole as a damaged copy (the data starts empty, with a warning), and the next flush
// writes a new file; data past the bound is not written and the file on disk stays.
TEST_F(PxSaveTest, ASaveIsReadAndWrittenWithinItsBound) {
    ASSERT_EQ(PxSharedObject::MAX_GAME_SAVE_BYTES, uint64_t(16) << 20);
    const std::string good = "oy5:scorei1200g";
    const std::string big = "oy1:xy" + std::to_string(PxSharedObject::MAX_GAME_SAVE_BYTES) + ":" +
                            std::string(PxSharedObject::MAX_GAME_SAVE_BYTES, 'x') + "g";
    write("px/big.sol", big);
    px::LogStyle::WARNING->throwException = true;
    try {
        rt::make<PxSave>()->bind("big");
        ADD_FAILURE() << "no warning";
    } catch (const rt::Exception& e) {
        EXPECT_NE(std::string(e.what()).find("larger than the 16 MiB a save may hold"), std::string::npos) << e.what();
    }
    px::LogStyle::WARNING->throwException = false;
    auto save = bound("big");
    EXPECT_TRUE(save->isEmpty());
    EXPECT_FALSE(fs::exists(file("px/big.sol")));
    EXPECT_EQ(fs::file_size(file("px/big.sol.damaged")), big.size());
    save->data.record()->set("score", 1200);
    EXPECT_TRUE(save->flush());
    EXPECT_EQ(read("px/big.sol"), good);
    EXPECT_EQ(fs::file_size(file("px/big.sol.damaged")), big.size());

    // The heaviest save within the bound is written and read back whole.
    const std::string most(PxSharedObject::MAX_GAME_SAVE_BYTES - 64, 'm');
    save->data.record()->set("most", Value(most));
    EXPECT_TRUE(save->flush());
    restart();
    EXPECT_EQ(bound("big")->data.record()->get("most"), Value(most));

    // Past it the flush fails and the file keeps what it held.
    const std::string before = read("px/big.sol");
    auto again = bound("big");
    again->data.record()->set("more", Value(std::string(64, 'x')));
    EXPECT_FALSE(again->flush());
    EXPECT_EQ(px::PxSaveStatus::indexOf(again->status), px::PxSaveStatus::ERROR_INDEX);
    EXPECT_NE(again->_sharedObject->_flushError.find("a save may hold"), std::string::npos);
    EXPECT_EQ(read("px/big.sol"), before);
}

TEST_F(PxSaveTest, WrittenReadBackAndFlushedAtExit) {
    auto save = bound("gloam");
    auto scores = rt::make<rt::Map>(rt::Map::KeyKind::String);
    scores->set(Value("week1"), Value(1200));
    save->data.record()->set("songScores", Value(scores));
    save->data.record()->set("volume", 0.5);
    save->data.record()->set("status", px::PxSaveStatus::ERROR("x"));
    ASSERT_TRUE(save->flush());
    EXPECT_EQ(read("px/gloam.sol"),
              "oy10:songScoresby5:week1i1200hy6:volumed0.5y6:statuswy20:px.util.PxSaveStatusy5:ERROR:1y1:xg");

    restart();
    auto again = bound("gloam");
    Value back = again->data.record()->get("songScores");
    ASSERT_TRUE(back.isMap());  // a string map stays a map, not a record
    EXPECT_EQ(back.map()->get(Value("week1")), Value(1200));
    EXPECT_EQ(px::PxSaveStatus::indexOf(again->data.record()->get("status")), px::PxSaveStatus::ERROR_INDEX);

    // Changes never flushed reach the file when the application exits.
    {
        app::Application application(
            app::Metadata{{"company", "Gloam Co"}, {"file", "Pelwick"}},
            app::ApplicationOptions{.headless = true, .messageBoxes = false, .gameControllers = false});
        auto late = bound("late");  // binding hooks the exit flush
        late->data.record()->set("weekCompleted", true);
        auto closed = bound("closed");
        closed->data.record()->set("kept", 1);
        closed->destroy();  // unbound slots are written at exit too
        application.runExitListeners();
    }
    EXPECT_EQ(read("Gloam-Co/late.sol"), "oy13:weekCompletedtg");
    EXPECT_EQ(read("Gloam-Co/closed.sol"), "oy4:kepti1g");
}

TEST_F(PxSaveTest, OneSlotPerFile) {
    auto a = bound("shared");
    auto b = bound("shared", Value("px"));  // the default folder named explicitly
    auto c = bound("shared");
    EXPECT_EQ(a->_sharedObject, b->_sharedObject);
    EXPECT_EQ(a->_sharedObject, c->_sharedObject);
    a->data.record()->set("x", 1);
    EXPECT_EQ(b->data.record()->get("x"), Value(1));
    EXPECT_EQ(PxSharedObject::opened().size(), 1u);
}

TEST_F(PxSaveTest, EmptiedDataStaysEmpty) {
    auto unused = bound("unused");
    EXPECT_TRUE(unused->flush());
    PxSharedObject::onExit();
    EXPECT_FALSE(rt::Files::exists(file("px/unused.sol")));  // nothing ever stored: no file

    auto save = bound("settings");
    save->data.record()->set("a", 1);
    ASSERT_TRUE(save->flush());
    save->data.record()->remove("a");
    ASSERT_TRUE(save->flush());
    EXPECT_EQ(read("px/settings.sol"), "og");
    restart();
    EXPECT_TRUE(bound("settings")->isEmpty());

    // A copy at the legacy location must not come back either.
    write("legacy.sol", "oy3:oldi1g");
    restart();
    auto legacy = bound("legacy");
    EXPECT_EQ(legacy->data.record()->get("old"), Value(1));
    legacy->data.record()->remove("old");
    PxSharedObject::onExit();
    restart();
    EXPECT_TRUE(bound("legacy")->isEmpty());
}

TEST_F(PxSaveTest, LegacyFileReadThenLeftUntilErase) {
    write("hi.sol", "oy5:scorei7g");
    auto save = bound("hi");
    EXPECT_EQ(save->data.record()->get("score"), Value(7));
    save->data.record()->set("score", 8);
    ASSERT_TRUE(save->flush());
    EXPECT_EQ(read("px/hi.sol"), "oy5:scorei8g");
    EXPECT_EQ(read("hi.sol"), "oy5:scorei7g");
    ASSERT_TRUE(save->erase());
    EXPECT_TRUE(save->isEmpty());
    EXPECT_FALSE(rt::Files::exists(file("px/hi.sol")));
    EXPECT_FALSE(rt::Files::exists(file("hi.sol")));
    restart();
    EXPECT_TRUE(bound("hi")->isEmpty());
}

TEST_F(PxSaveTest, FailedWriteKeepsTheOldFile) {
    auto save = bound("chart");
    save->data.record()->set("autosave", "old");
    ASSERT_TRUE(save->flush());
    const std::string before = read("px/chart.sol");

    // The system refuses the rename after the new text was written and synced.
    int attempts = 0;
    rt::Files::setFaultHookForTests([&](std::string_view step) {
        if (step == "write") ++attempts;
        return step == "rename";
    });
    save->data.record()->set("autosave", "new");
    EXPECT_FALSE(save->flush());
    EXPECT_EQ(px::PxSaveStatus::indexOf(save->status), px::PxSaveStatus::ERROR_INDEX);
    EXPECT_EQ(read("px/chart.sol"), before);
    EXPECT_EQ(attempts, 1);
    // In the error state flush refuses at once, until the slot is bound again.
    EXPECT_FALSE(save->flush());
    EXPECT_EQ(attempts, 1);
    EXPECT_TRUE(save->get_name().isNull());
    EXPECT_EQ(save->data.record()->get("autosave"), Value("new"));  // still usable in memory

    rt::Files::setFaultHookForTests({});
    ASSERT_TRUE(save->bind("chart"));
    EXPECT_TRUE(save->flush());
    EXPECT_EQ(read("px/chart.sol"), "oy8:autosavey3:newg");
}

TEST_F(PxSaveTest, CrashBetweenWriteAndRenameLeavesTheOldFile) {
    auto save = bound("progress");
    save->data.record()->set("week", 1);
    ASSERT_TRUE(save->flush());
    save->data.record()->set("week", 2);

    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The process dies the moment before the rename: the new text is complete on disk
        // under its temporary name, the old file untouched.
        rt::Files::setFaultHookForTests([](std::string_view step) {
            if (step == "rename") ::_exit(0);
            return false;
        });
        save->flush();
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);

    EXPECT_EQ(read("px/progress.sol"), "oy4:weeki1g");
    restart();
    EXPECT_EQ(bound("progress")->data.record()->get("week"), Value(1));
}

TEST_F(PxSaveTest, DamagedFileReadsAsEmptyWithAWarning) {
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"cut short", "oy5:scorei"},
        {"not a record", "ai1h"},
        {"class instance", "oy1:scy14:px.util.PxSavegg"},
        {"unknown enum", "oy1:ewy8:no.Enumy1:A:0g"},
        {"absurd null run", "oy1:aau999999999hg"},
        {"nested too deep", "o" + std::string(2000, 'a')},
        {"binary junk", std::string("\0\xff\x01o", 4)},
    };
    int n = 0;
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string name = "damaged" + std::to_string(n++);
        write("px/" + name + ".sol", c.text);

        px::LogStyle::WARNING->throwException = true;  // makes the warning visible here
        auto s = rt::make<PxSave>();
        try {
            s->bind(name);
            ADD_FAILURE() << "no warning";
        } catch (const rt::Exception& e) {
            EXPECT_EQ(std::string(e.what()).rfind("[WARNING] Save file ", 0), 0u) << e.what();
        }
        px::LogStyle::WARNING->throwException = false;

        auto again = bound(name);  // cached: empty data, no second warning
        EXPECT_TRUE(again->isEmpty());
        EXPECT_EQ(read("px/" + name + ".sol"), c.text);  // untouched until a flush replaces it
        EXPECT_EQ(read("px/" + name + ".sol.damaged"), c.text);
        PxSharedObject::onExit();
        EXPECT_EQ(read("px/" + name + ".sol"), c.text);  // the exit flush does not wipe it either
    }
}

TEST_F(PxSaveTest, MergeAndStatusReports) {
    auto old = bound("px-old");
    old->data.record()->set("a", 1);
    old->data.record()->set("b", 2);
    ASSERT_TRUE(old->flush());

    auto save = bound("main");
    save->data.record()->set("a", 10);
    EXPECT_TRUE(save->mergeDataFrom("px-old"));
    EXPECT_EQ(save->data.record()->get("a"), Value(10));  // kept without overwrite
    EXPECT_EQ(save->data.record()->get("b"), Value(2));
    EXPECT_FALSE(rt::Files::exists(file("px/px-old.sol")));  // source erased after the write
    EXPECT_EQ(read("px/main.sol"), "oy1:ai10y1:bi2g");

    // When the merged data cannot be written the source stays.
    auto src = bound("src");
    src->data.record()->set("c", 3);
    ASSERT_TRUE(src->flush());
    rt::Files::setFaultHookForTests([](std::string_view step) { return step == "rename"; });
    EXPECT_FALSE(save->mergeDataFrom("src"));
    rt::Files::setFaultHookForTests({});
    EXPECT_EQ(read("px/src.sol"), "oy1:ci3g");
    EXPECT_EQ(src->data.record()->get("c"), Value(3));

    // Merging a slot into itself keeps its data.
    auto self = bound("self");
    self->data.record()->set("x", 1);
    ASSERT_TRUE(self->flush());
    EXPECT_TRUE(self->mergeDataFrom("self", Value("px")));
    EXPECT_EQ(self->data.record()->get("x"), Value(1));
    EXPECT_EQ(read("px/self.sol"), "oy1:xi1g");

    // A source that cannot bind changes nothing.
    EXPECT_FALSE(bound("other")->mergeDataFrom("", Value()));

    // Unbound slots warn and refuse.
    auto unbound = rt::make<PxSave>();
    px::LogStyle::WARNING->throwException = true;
    try {
        unbound->close();
        ADD_FAILURE() << "no warning";
    } catch (const rt::Exception& e) {
        EXPECT_STREQ(e.what(), "[WARNING] You must call PxSave.bind() before you can read or write data.");
    }
    px::LogStyle::WARNING->throwException = false;
    EXPECT_FALSE(unbound->close());
    EXPECT_FALSE(unbound->erase());
    EXPECT_EQ(px::PxSaveStatus::indexOf(unbound->status), px::PxSaveStatus::EMPTY_INDEX);

    px::LogStyle::ERROR->throwException = true;
    try {
        rt::make<PxSave>()->bind("");
        ADD_FAILURE() << "no error";
    } catch (const rt::Exception& e) {
        EXPECT_STREQ(e.what(), "[ERROR] Error:Error: Invalid name:\"\". name:\"\", path:\"null\".");
    }
    try {
        rt::make<PxSave>()->bind("x", Value("a/../b"));
        ADD_FAILURE() << "no error";
    } catch (const rt::Exception& e) {
        EXPECT_STREQ(e.what(), "[ERROR] Error:../ not allowed in localPath name:\"x\", path:\"a-..-b\".");
    }
}

TEST_F(PxSaveTest, WhatAFlushReportsSavedIsReadOnTheNextRun) {
    struct SavedDate {
        const char* field;
        double time;
    } dates[] = {{"never", std::nan("")}, {"always", INFINITY}, {"before", -INFINITY}, {"lastPlayed", 1.7e12}};
    auto save = bound("times");
    for (const SavedDate& d : dates) save->data.record()->set(d.field, Value(rt::make<rt::Date>(d.time)));
    save->data.record()->set("week", 3);
    ASSERT_TRUE(save->flush());

    restart();
    auto again = bound("times");
    EXPECT_EQ(again->data.record()->size(), 5u);
    EXPECT_FALSE(rt::Files::exists(file("px/times.sol.damaged")));
    for (const SavedDate& d : dates) {
        SCOPED_TRACE(d.field);
        auto* date = again->data.record()->get(d.field).as<rt::Date>();
        ASSERT_NE(date, nullptr);
        if (std::isnan(d.time)) {
            EXPECT_TRUE(std::isnan(date->time));
        } else {
            EXPECT_EQ(date->time, d.time);
        }
    }

    // A value the format cannot hold, or one the next run could not read back (an instance of a
    // class save files may not create), is refused before anything reaches the file.
    const std::string before = read("px/times.sol");
    struct Unsaveable {
        const char* what;
        Value value;
    } cases[] = {
        {"function", Value(rt::makeFunction([](rt::Args) { return Value(); }))},
        {"class instance", Value(rt::make<PxSave>())},
    };
    for (const Unsaveable& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(again->bind("times"));
        again->data.record()->set("extra", c.value);
        EXPECT_FALSE(again->flush());
        EXPECT_EQ(px::PxSaveStatus::indexOf(again->status), px::PxSaveStatus::ERROR_INDEX);
        EXPECT_EQ(read("px/times.sol"), before);
        again->data.record()->remove("extra");
    }
}

// Each damaged read keeps its own copy: the first as <file>.damaged, later ones numbered, none
// overwritten and none made twice of the same text. Past the bound the oldest and the newest stay.
TEST_F(PxSaveTest, EveryDamagedCopyIsKept) {
    struct Step {
        const char* damage;  // the text the file holds at the start of the run
        const char* copy;    // the copy this run must make, or null for none
    } steps[] = {
        {"oy5:scorei", "px/s.sol.damaged"},   // the first damage: the player's first data
        {"oy5:scorei", nullptr},              // read again before any flush: already kept
        {"oy4:weeki", "px/s.sol.damaged.2"},  // damaged again, differently
        {"junk", "px/s.sol.damaged.3"},
    };
    auto run = [&](const std::string& damage) {
        write("px/s.sol", damage);
        restart();
        const auto before = rt::Files::listDirectory(file("px"));
        rt::make<PxSave>()->bind("s");
        return before;
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.damage);
        const auto before = run(step.damage);
        const auto after = rt::Files::listDirectory(file("px"));
        if (!step.copy) {
            EXPECT_EQ(after, before);
        } else {
            EXPECT_EQ(after.size(), before.size() + 1);
            EXPECT_EQ(read(step.copy), step.damage);
        }
    }
    EXPECT_EQ(read("px/s.sol.damaged"), "oy5:scorei");

    // Many more damaged runs: the copies stay within the bound, the first and the newest kept.
    for (int i = 0; i < PxSharedObject::MAX_DAMAGED_COPIES * 2; ++i) run("damage " + std::to_string(i));
    int copies = 0;
    for (const std::string& name : rt::Files::listDirectory(file("px"))) copies += name.rfind("s.sol.damaged", 0) == 0;
    EXPECT_EQ(copies, PxSharedObject::MAX_DAMAGED_COPIES);
    EXPECT_EQ(read("px/s.sol.damaged"), "oy5:scorei");
    const std::string newest = "px/s.sol.damaged." + std::to_string(3 + PxSharedObject::MAX_DAMAGED_COPIES * 2);
    EXPECT_EQ(read(newest), "damage " + std::to_string(PxSharedObject::MAX_DAMAGED_COPIES * 2 - 1));
    EXPECT_FALSE(rt::Files::exists(file("px/s.sol.damaged.2")));

    // A copy that cannot be written costs no earlier copy, and the damaged file, then the only one
    // left of its data, is never written over.
    write("px/s.sol", "damage that finds no room");
    restart();
    const auto held = rt::Files::listDirectory(file("px"));
    rt::Files::setFaultHookForTests([](std::string_view step) { return step == "write"; });
    auto last = rt::make<PxSave>();
    last->bind("s");
    rt::Files::setFaultHookForTests({});
    EXPECT_EQ(rt::Files::listDirectory(file("px")), held);
    last->data.record()->set("v", 1);
    EXPECT_FALSE(last->flush());
    EXPECT_EQ(read("px/s.sol"), "damage that finds no room");
}

// A script's slot named with folders: erasing it takes away the folders its name made, as far as
// they hold nothing else; no folder of a name stays behind its file.
TEST_F(PxSaveTest, AScriptSlotsFoldersGoWithItsFile) {
    auto slot = [](const std::string& name) {
        auto s = rt::make<PxSave>();
        s->_forScripts = true;
        EXPECT_TRUE(s->bindForScript(name));
        s->data.record()->set("v", 1);
        EXPECT_TRUE(s->flush());
        return s;
    };
    auto kept = slot("a/b/kept");
    auto deep = slot("a/b/c/d/gone");
    std::string folder;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.path().filename() == "gone.sol") folder = entry.path().parent_path().string();
    ASSERT_TRUE(fs::is_directory(folder)) << folder;
    EXPECT_TRUE(deep->erase());
    EXPECT_FALSE(fs::exists(folder));                                             // #d
    EXPECT_FALSE(fs::exists(fs::path(folder).parent_path()));                     // #c
    EXPECT_TRUE(fs::is_directory(fs::path(folder).parent_path().parent_path()));  // #b holds "kept"
    EXPECT_TRUE(kept->erase());
    const fs::path top = fs::path(folder).parent_path().parent_path().parent_path();  // #a
    EXPECT_EQ(top.filename().string(), "#a");
    EXPECT_FALSE(fs::exists(top));
    EXPECT_TRUE(fs::is_directory(top.parent_path()));  // the slots' own folder stays
}

// A script's slot keeps what was set in it for the whole run, flushed or not, once the scripts
// that opened it have stopped too (the end of a screen's scripts settles it), and the exit writes
// it: the next run reads it back. So do the game's own slots and one opened while no script ran.
TEST_F(PxSaveTest, AScriptsSlotKeepsItsDataForTheRunAndTheExitWritesIt) {
    enum class Opener { Script, FreedScript, TwoScripts, NoScript };
    struct Case {
        const char* name;
        bool forScripts;
        Opener opener;
        bool flushed;            // flushed with v = 1, then v = 2 without a flush; else v = 1 alone
        const char* beforeExit;  // what its file holds once its scripts stopped ("" for no file)
        const char* afterExit;
    } cases[] = {
        {"never-flushed", true, Opener::Script, false, "", "oy1:vi1g"},
        {"flushed-then-changed", true, Opener::Script, true, "oy1:vi1g", "oy1:vi2g"},
        {"its-script-freed", true, Opener::FreedScript, false, "", "oy1:vi1g"},
        {"another-script-runs", true, Opener::TwoScripts, true, "oy1:vi1g", "oy1:vi2g"},
        {"opened-by-no-script", true, Opener::NoScript, false, "", "oy1:vi1g"},
        {"the-games-own", false, Opener::Script, true, "oy1:vi1g", "oy1:vi2g"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto first = rt::make<rt::WorkOwner>();
        auto second = rt::make<rt::WorkOwner>();
        auto save = rt::make<PxSave>();
        {
            std::optional<rt::WorkOwner::Scope> running;
            if (c.opener != Opener::NoScript) running.emplace(first.get());
            ASSERT_TRUE(c.forScripts ? save->bindForScript(c.name) : save->bind(c.name));
        }
        if (c.opener == Opener::TwoScripts) {
            rt::WorkOwner::Scope running(second.get());
            EXPECT_EQ(rt::make<PxSave>()->bindForScript(c.name), true);
        }
        rt::Ref<PxSharedObject> so = save->_sharedObject;
        auto set = [&](int32_t v) {
            if (c.forScripts)
                EXPECT_EQ(so->setScriptField("v", Value(v)), "");
            else
                save->data.record()->set("v", Value(v));
        };
        set(1);
        if (c.flushed) {
            ASSERT_TRUE(save->flush());
            set(2);
        }
        const uint64_t heldOpen = PxSharedObject::scriptSavesHeld();

        if (c.opener == Opener::FreedScript)
            first = nullptr;
        else
            first->stop();
        second->stop();
        PxSharedObject::settleStoppedScripts();
        auto open = PxSharedObject::opened();
        EXPECT_NE(std::find(open.begin(), open.end(), so), open.end());
        const std::string path = (c.forScripts ? "mods/px/" : "px/") + std::string(c.name) + ".sol";
        EXPECT_EQ(fs::exists(file(path)) ? read(path) : "", c.beforeExit);
        EXPECT_EQ(so->data.record()->get("v"), Value(c.flushed ? 2 : 1));
        EXPECT_EQ(PxSharedObject::scriptSavesHeld(), heldOpen);
        // Bound again (a later song), the slot gives the same data.
        auto again = rt::make<PxSave>();
        {
            auto later = rt::make<rt::WorkOwner>();
            rt::WorkOwner::Scope running(later.get());
            ASSERT_TRUE(c.forScripts ? again->bindForScript(c.name) : again->bind(c.name));
        }
        EXPECT_EQ(again->_sharedObject, so);

        PxSharedObject::onExit();
        EXPECT_EQ(read(path), c.afterExit);
        restart();
        ASSERT_TRUE(c.forScripts ? again->bindForScript(c.name) : again->bind(c.name));
        EXPECT_EQ(again->data.record()->get("v"), Value(c.flushed ? 2 : 1));
    }
}

// What the scripts' slots open together hold is bounded (in saved form, 256 MiB), and the bound
// refuses both the writes and the files that would pass it, never the game's own slots. Slots
// whose scripts have all stopped keep their data but give their room: one counted past a slot's
// bound is written then and let go, and when a later slot needs the room the largest of the rest
// is written, as the exit would write it, and let go; its data is read again at its next bind, so
// nothing is lost.
TEST_F(PxSaveTest, ScriptsSlotsHoldTheirBoundAndEndedScriptsSlotsMakeRoom) {
    ASSERT_EQ(PxSharedObject::MAX_SCRIPT_SAVES_HELD, uint64_t(256) << 20);
    // Slots that count about 64, 64, 64 and 62 MiB (small files: each field holds the same text).
    for (int i = 0; i < 4; ++i) writeSharedTexts("mods/px/full" + std::to_string(i) + ".sol", i < 3 ? 1100 : 992);
    const Value four(std::string(uint64_t(4) << 20, 'b'));
    auto onDisk = rt::make<rt::Record>();
    onDisk->set("t", four);
    write("mods/px/ondisk.sol", rt::Serializer::run(Value(onDisk)));
    const std::string fileBefore = read("mods/px/ondisk.sol");
    const Value shared(std::string(64 << 10, 's'));
    const Value changed(std::string("changed"));

    auto song = rt::make<rt::WorkOwner>();
    std::vector<rt::Ref<PxSave>> slots;
    {
        rt::WorkOwner::Scope running(song.get());
        for (int i = 0; i < 5; ++i) {
            slots.push_back(rt::make<PxSave>());
            ASSERT_TRUE(slots.back()->bindForScript("full" + std::to_string(i)));
        }
        EXPECT_GT(PxSharedObject::scriptSavesHeld(), uint64_t(254) << 20);
        EXPECT_EQ(slots[4]->_sharedObject->setScriptField("t", four),
                  "the scripts' save slots hold at most 256 MiB in all");
        auto fromDisk = rt::make<PxSave>();
        EXPECT_FALSE(fromDisk->bindForScript("ondisk"));
        EXPECT_EQ(fromDisk->_bindError, "the scripts' save slots hold at most 256 MiB in all");
        // The game's own slot, bound and written while the script runs.
        auto game = rt::make<PxSave>();
        ASSERT_TRUE(game->bind("game"));
        game->data.record()->set("t", four);
        EXPECT_TRUE(game->flush());
        // Changes never flushed, in slots that will give their room.
        for (int i : {1, 3}) EXPECT_EQ(slots[size_t(i)]->_sharedObject->setScriptField("f0", changed), "");
    }
    EXPECT_EQ(read("mods/px/ondisk.sol"), fileBefore);  // refused unread, left as it was
    EXPECT_GT(rt::Files::readText(file("px/game.sol")).size(), uint64_t(4) << 20);

    // The three counted past a slot's bound go, written; the fourth stays.
    song->stop();
    PxSharedObject::settleStoppedScripts();
    EXPECT_LT(PxSharedObject::scriptSavesHeld(), uint64_t(63) << 20);
    EXPECT_EQ(slots[3]->_sharedObject->data.record()->get("f0"), changed);

    // A later song binds them again (each read back, the change too), and then needs the room the
    // fourth takes: it is written and let go.
    auto next = rt::make<rt::WorkOwner>();
    {
        rt::WorkOwner::Scope running(next.get());
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            auto back = rt::make<PxSave>();
            ASSERT_TRUE(back->bindForScript("full" + std::to_string(i)));
            EXPECT_EQ(back->data.record()->size(), 1100u);
            EXPECT_EQ(back->data.record()->get("f0"), i == 1 ? changed : shared);
        }
        auto fromDisk = rt::make<PxSave>();
        ASSERT_TRUE(fromDisk->bindForScript("ondisk"));
        EXPECT_EQ(fromDisk->data.record()->get("t"), four);
        EXPECT_LE(PxSharedObject::scriptSavesHeld(), PxSharedObject::MAX_SCRIPT_SAVES_HELD);
    }
    auto open = PxSharedObject::opened();
    EXPECT_EQ(std::find(open.begin(), open.end(), slots[3]->_sharedObject), open.end());
    restart();
    auto back = rt::make<PxSave>();
    ASSERT_TRUE(back->bindForScript("full3"));
    EXPECT_EQ(back->data.record()->size(), 992u);
    EXPECT_EQ(back->data.record()->get("f0"), changed);
}

// Opening a script's slot counts each field's saved form; fields that share one text count it
// each, so a small file can count far more than it holds. The count stops once the slot is past
// its own bound, so opening such a file takes no longer than counting one full slot.
TEST_F(PxSaveTest, OpeningCountsNoFurtherThanASlotsBound) {
    writeSharedTexts("mods/px/shared.sol", 2000);  // 125 MiB counted whole
    ASSERT_LT(fs::file_size(file("mods/px/shared.sol")), uint64_t(1) << 20);
    auto save = rt::make<PxSave>();
    ASSERT_TRUE(save->bindForScript("shared"));
    EXPECT_EQ(save->data.record()->size(), 2000u);
    EXPECT_GT(PxSharedObject::scriptSavesHeld(), PxSharedObject::MAX_SCRIPT_SAVE_BYTES);
    EXPECT_LE(PxSharedObject::scriptSavesHeld(), PxSharedObject::MAX_SCRIPT_SAVE_BYTES + (uint64_t(65) << 10));
    // Full, it takes no more.
    EXPECT_EQ(save->_sharedObject->setScriptField("more", Value(1)), "a save slot holds at most 64 MiB");
}

}  // namespace
