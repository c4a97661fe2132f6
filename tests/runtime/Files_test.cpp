/*
 * Exercises rt::Files and PathGuard on real files in a scratch folder that the fixture makes for
 * each test and removes afterwards. The first tests cover the plain operations, the text of errors
 * and the exact size of what a read returns. The later ones make a replacing write fail part way,
 * through a process-wide fault hook, and try names that lead out of a guard's roots. Since that
 * hook outlives a single test, the fixture clears it on the way out.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "runtime/Exception.h"
#include "runtime/Files.h"

namespace fs = std::filesystem;
using rt::Files;
using rt::PathGuard;

namespace {

// A fresh folder per test, removed afterwards.
class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep test processes running at the same time out of
        // each other's folders.
        dir = fs::temp_directory_path() / ("rt_files_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that died before TearDown may have left a folder of this name, and
        // ReadWriteListAndDelete compares the folder's whole listing.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        // Cleared here too, because an exception leaving a test body would skip the test's own
        // reset and make writes in later tests fail.
        Files::setFaultHookForTests({});
        fs::remove_all(dir);
    }
    std::string at(const std::string& name) const { return (dir / name).string(); }
    fs::path dir;
};

TEST_F(FilesTest, ReadWriteListAndDelete) {
    EXPECT_FALSE(Files::exists(at("a.txt")));
    Files::writeText(at("a.txt"), "hello\nworld");
    EXPECT_TRUE(Files::exists(at("a.txt")));
    EXPECT_TRUE(Files::isFile(at("a.txt")));
    EXPECT_FALSE(Files::isDirectory(at("a.txt")));
    EXPECT_EQ(Files::readText(at("a.txt")), "hello\nworld");
    // The zero at the end is lost by code that treats the bytes as a C string, and 10 is a
    // newline, which binary writing must leave alone.
    const std::vector<uint8_t> bytes = {0, 255, 10, 0};
    Files::writeBytes(at("b.bin"), bytes);
    EXPECT_EQ(Files::readBytes(at("b.bin")), bytes);
    Files::writeText(at("a.txt"), "");  // replacing with nothing
    EXPECT_EQ(Files::readText(at("a.txt")), "");

    Files::createDirectory(at("x/y/z"));
    Files::createDirectory(at("x/y/z"));  // already there: fine
    EXPECT_TRUE(Files::isDirectory(at("x/y/z")));
    Files::writeText(at("x/y/z/f"), "1");
    // The comparison depends on order, so the names must come sorted. They are bare names from one
    // level: y, inside x, is not listed.
    EXPECT_EQ(Files::listDirectory(dir.string()), (std::vector<std::string>{"a.txt", "b.bin", "x"}));
    EXPECT_GT(Files::modificationTime(at("a.txt")), 1.6e9);

    // x still holds y/z/f here, so only the call with true as second argument may remove it.
    EXPECT_THROW(Files::deleteDirectory(at("x")), rt::Exception);  // not empty
    EXPECT_THROW(Files::deleteFile(at("x")), rt::Exception);       // a folder
    Files::deleteDirectory(at("x"), true);
    EXPECT_FALSE(Files::exists(at("x")));
    Files::deleteFile(at("b.bin"));
    EXPECT_FALSE(Files::exists(at("b.bin")));
}

TEST_F(FilesTest, FailuresNameThePath) {
    struct Case {
        std::function<void()> op;
        std::string path;
    };
    // The operations are lambdas so that they run inside the try below, not while the table is
    // built. The writeText case also fixes that missing parent folders are not created.
    const Case cases[] = {
        {[&] { Files::readText(at("missing")); }, at("missing")},
        {[&] { Files::readText(dir.string()); }, dir.string()},  // a folder is not a file
        {[&] { Files::readBytes(at("missing")); }, at("missing")},
        {[&] { Files::writeText(at("no/such/folder/f"), "x"); }, at("no/such/folder/f")},
        {[&] { Files::listDirectory(at("missing")); }, at("missing")},
        {[&] { Files::deleteFile(at("missing")); }, at("missing")},
        {[&] { Files::modificationTime(at("missing")); }, at("missing")},
    };
    for (auto& c : cases) {
        try {
            c.op();
            // Records the failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << "no error for " << c.path;
        } catch (const rt::Exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.path), std::string::npos) << e.what();
        }
    }
}

// What a read gives holds the file and no more: the buffer is not grown past what fstat said (a
// caller keeping the bytes, a streamed song, is charged their size). A file whose size fstat
// does not tell (a /proc file says 0) still reads whole, and one past the cap is refused.
TEST_F(FilesTest, AReadHoldsExactlyTheFile) {
    // 139217 is 33 * 4096 + 4049, so a buffer rounded up to whole 4096-byte blocks would show in
    // the capacity.
    for (size_t size : {size_t(1), size_t(100), size_t(4096), size_t(139217), size_t(1) << 20}) {
        SCOPED_TRACE(size);
        std::vector<uint8_t> bytes(size);
        // The product wraps at 256 (i = 37 gives 259, stored as 3) and the pattern repeats every
        // 256 bytes, so most lost or shifted pieces change the contents.
        for (size_t i = 0; i < size; ++i) bytes[i] = uint8_t(i * 7);
        Files::writeBytes(at("f.bin"), bytes);
        const std::vector<uint8_t> read = Files::readBytes(at("f.bin"));
        EXPECT_EQ(read, bytes);
        EXPECT_EQ(read.capacity(), size);
        const std::string text = Files::readText(at("f.bin"));
        EXPECT_EQ(text.size(), size);
        if (size > 15) {
            EXPECT_EQ(text.capacity(), size);  // shorter ones sit inside the string
        }
        // Reading from a descriptor that is already open must keep to the same capacity as reading
        // by path.
        const std::vector<uint8_t> opened =
            Files::readBytes(rt::FileHandle(::open(at("f.bin").c_str(), O_RDONLY)), at("f.bin"));
        EXPECT_EQ(opened.capacity(), size);
    }
    // The length is not known beforehand, so size and capacity are compared with each other: a
    // buffer that grew during the read must be trimmed.
    const std::vector<uint8_t> status = Files::readBytes("/proc/self/status");
    EXPECT_GT(status.size(), 0u);
    EXPECT_EQ(status.capacity(), status.size());
    Files::writeBytes(at("f.bin"), std::vector<uint8_t>(5000, 1));
    // The limit is inclusive: 5000 bytes are refused at 4999 and read at 5000.
    EXPECT_THROW(Files::readBytes(at("f.bin"), 4999), rt::Exception);
    EXPECT_EQ(Files::readBytes(at("f.bin"), 5000).size(), 5000u);
    // With a reported size of 0, the limit can only be enforced by counting the bytes actually
    // read.
    EXPECT_THROW(Files::readBytes("/proc/self/status", 10), rt::Exception);
}

TEST_F(FilesTest, FailedWriteLeavesTheOldFileWhole) {
    const std::string target = at("save.json");
    Files::writeText(target, "old contents");
    ::chmod(target.c_str(), 0640);
    for (const char* step : {"write", "sync", "rename"}) {
        std::string failing = step;
        // Returning true makes the named step fail. One step fails per pass, so the steps before
        // it really run.
        Files::setFaultHookForTests([failing](std::string_view s) { return s == failing; });
        EXPECT_THROW(Files::writeText(target, std::string(100000, 'n')), rt::Exception) << step;
        EXPECT_EQ(Files::readText(target), "old contents") << step;
        // No temporary file is left behind.
        EXPECT_EQ(Files::listDirectory(dir.string()), std::vector<std::string>{"save.json"}) << step;
    }
    Files::setFaultHookForTests({});
    Files::writeText(target, "new");
    EXPECT_EQ(Files::readText(target), "new");
    struct stat st {};
    ::stat(target.c_str(), &st);
    // The mask drops the file type bits. 0640 was set before the writes, and a new file under the
    // common umask 022 would have 0644 instead.
    EXPECT_EQ(st.st_mode & 0777, 0640u);  // the replaced file's mode is kept
}

TEST_F(FilesTest, PathHelpers) {
    EXPECT_EQ(Files::normalise("a/./b/../c"), "a/c");
    EXPECT_EQ(Files::normalise("a//b"), "a/b");
    EXPECT_EQ(Files::fullPath("/x/y/../z"), "/x/z");
    // The rest of the result depends on the current folder, so only its being absolute is checked.
    EXPECT_EQ(Files::fullPath("rel").front(), '/');
}

TEST_F(FilesTest, PathGuardKeepsNamesInsideTheRoots) {
    fs::create_directories(dir / "assets/images");
    fs::create_directories(dir / "mods/images");
    fs::create_directories(dir / "outside");
    Files::writeText(at("assets/images/a.png"), "A");
    Files::writeText(at("mods/images/b.png"), "B");
    Files::writeText(at("outside/secret"), "S");
    fs::create_symlink(dir / "outside", dir / "assets/escape");
    fs::create_symlink(dir / "assets/images", dir / "assets/alias");  // a link that stays inside

    // The order gives the index that resolve takes: 0 is mods, 1 is assets.
    PathGuard guard({dir / "mods", dir / "assets"});
    struct Case {
        const char* name;
        bool allowed;
    };
    // All are resolved against assets. images/new.png does not exist, so resolve judges where a
    // name leads and not whether it is there. Backslashes and drive letters count as path syntax
    // on this system too.
    const Case cases[] = {
        {"images/a.png", true},
        {"images/new.png", true},
        {"./images//a.png", true},
        {"alias/a.png", true},
        {"../x", false},
        {"a/../../x", false},
        {"images/../a.png", false},  // ".." is refused even when it would stay inside
        {"/etc/passwd", false},
        {"C:/Windows/win.ini", false},
        {"c:x", false},
        {"..\\x", false},
        {"images\\..\\..\\x", false},
        {"\\\\server\\share", false},
        {"", false},
        {".", false},
        {"escape/secret", false},  // a link that leads out of the root
    };
    for (auto& c : cases) EXPECT_EQ(guard.resolve(c.name, 1).has_value(), c.allowed) << c.name;
    // The explicit length keeps the zero byte in the name; without it the view would end at "a", a
    // valid name.
    EXPECT_FALSE(guard.resolve(std::string_view("a\0b", 3)).has_value());
    // With two roots, index 5 gives an empty result, not an exception.
    EXPECT_FALSE(guard.resolve("images/a.png", 5).has_value());

    EXPECT_EQ(*guard.resolve("images/a.png", 1), dir / "assets/images/a.png");
    EXPECT_EQ(*guard.find("images/a.png"), dir / "assets/images/a.png");  // only in the second root
    EXPECT_EQ(*guard.find("images/b.png"), dir / "mods/images/b.png");
    // Unlike resolve, find gives nothing for a name that no root holds.
    EXPECT_FALSE(guard.find("images/none.png").has_value());
    EXPECT_FALSE(guard.find("escape/secret").has_value());
    EXPECT_EQ(guard.require("images\\b.png"), dir / "mods/images/b.png");
    try {
        guard.require("../x");
        // FAIL returns from the test at once, so the contains checks below would not run.
        FAIL() << "no error";
    } catch (const rt::Exception& e) {
        EXPECT_STREQ(e.what(), "Path not allowed: ../x");
    }
    EXPECT_TRUE(guard.contains(dir / "assets/images/a.png"));
    // By its text this path lies under assets; it is refused because the link is followed.
    EXPECT_FALSE(guard.contains(dir / "assets/escape/secret"));
    EXPECT_FALSE(guard.contains(dir / "assets-other"));  // a shared prefix is not inside
    EXPECT_FALSE(guard.contains("/etc/passwd"));
}

}  // namespace
