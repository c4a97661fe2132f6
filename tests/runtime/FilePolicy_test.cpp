// Names that try to leave their root: links (dangling, in a middle folder, swapped after a check),
// hard links, named pipes; through PathGuard, FilePolicy and the rt::Files readers and writers.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "runtime/Exception.h"
#include "runtime/Files.h"

namespace fs = std::filesystem;
using rt::FilePolicy;
using rt::Files;
using rt::PathGuard;

// A pipe that a blocking open or read would wait on for ever: the process ends (and the test fails)
// instead of hanging the suite.
struct PolicyHangGuard {
    PolicyHangGuard() { ::alarm(120); }
    ~PolicyHangGuard() { ::alarm(0); }
};

// A tree with a mods/ and an assets/ root, an outside folder, and every kind of entry that tries to
// lead out of mods/. The test runs in the tree's folder, with the game's policy over it.
class FilePolicyTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousRoots = FilePolicy::roots();
        previousDir = fs::current_path();
        dir = fs::temp_directory_path() / ("rt_policy_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "mods/sub");
        fs::create_directories(dir / "assets/images");
        fs::create_directories(dir / "outside");
        write(dir / "mods/a.txt", "A");
        write(dir / "mods/sub/b.txt", "B");
        write(dir / "assets/images/i.png", "I");
        write(dir / "outside/secret.txt", "S");
        fs::create_symlink("sub", dir / "mods/inlink");                        // stays inside
        fs::create_symlink(dir / "mods/sub", dir / "mods/abslink");            // absolute, inside
        fs::create_symlink(dir / "outside", dir / "mods/out");                 // a folder outside
        fs::create_symlink(dir / "outside/secret.txt", dir / "mods/outfile");  // a file outside
        fs::create_symlink(dir / "outside/new.txt", dir / "mods/dangling");    // not made yet, outside
        fs::create_symlink(dir / "assets/new.txt", dir / "mods/intoassets");   // not made yet, other root
        fs::create_symlink("sub/made.txt", dir / "mods/danglingin");           // not made yet, inside
        fs::create_symlink("../outside", dir / "mods/climb");                  // climbs out
        fs::create_symlink("loop", dir / "mods/loop");                         // never ends
        fs::create_symlink(dir / "outside", dir / "assets/escape");            // out of assets/
        fs::create_hard_link(dir / "outside/secret.txt", dir / "mods/hard");   // the same file, outside too
        ASSERT_EQ(::mkfifo((dir / "mods/pipe").c_str(), 0644), 0);
        fs::current_path(dir);
        FilePolicy::install({{"mods", true}, {"assets", false}});
    }
    void TearDown() override {
        FilePolicy::install(previousRoots);
        fs::current_path(previousDir);
        fs::remove_all(dir);
    }
    static void write(const fs::path& p, const std::string& text) {
        FILE* f = std::fopen(p.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs(text.c_str(), f);
        std::fclose(f);
    }
    std::string outside(const std::string& name) const { return (dir / "outside" / name).string(); }

    fs::path dir, previousDir;
    std::vector<FilePolicy::Root> previousRoots;
    PolicyHangGuard hangGuard;
};

// Every route PathGuard::open takes through a name, by what it opens and how it fails.
TEST_F(FilePolicyTest, GuardOpensOnlyWhatLiesInsideItsRoot) {
    PathGuard guard({"mods"});
    constexpr int kOk = 0;
    struct Case {
        const char* name;
        int flags;
        int error;  // kOk, an errno value, or one of PathGuard's own
    };
    const Case cases[] = {
        {"a.txt", O_RDONLY, kOk},
        {"sub/b.txt", O_RDONLY, kOk},
        {"inlink/b.txt", O_RDONLY, kOk},
        {"abslink/b.txt", O_RDONLY, kOk},
        {"inlink", O_RDONLY | O_DIRECTORY, kOk},
        {"", O_RDONLY | O_DIRECTORY, kOk},
        {"sub", O_PATH, kOk},
        {"pipe", O_PATH, kOk},  // there, but never opened for reading
        {"danglingin", O_WRONLY | O_CREAT, kOk},
        {"sub/", O_RDONLY | O_DIRECTORY, kOk},
        {"inlink/.", O_PATH, kOk},
        {"out/secret.txt", O_RDONLY, PathGuard::kOutside},
        {"out", O_RDONLY | O_DIRECTORY, PathGuard::kOutside},
        {"out", O_PATH, PathGuard::kOutside},
        {"outfile", O_RDONLY, PathGuard::kOutside},
        {"outfile", O_WRONLY | O_TRUNC, PathGuard::kOutside},
        {"climb/secret.txt", O_RDONLY, PathGuard::kOutside},
        {"dangling", O_WRONLY | O_CREAT | O_TRUNC, PathGuard::kOutside},
        {"dangling", O_WRONLY | O_CREAT | O_APPEND, PathGuard::kOutside},
        {"dangling", O_RDWR | O_CREAT, PathGuard::kOutside},
        {"intoassets", O_WRONLY | O_CREAT, PathGuard::kOutside},
        {"hard", O_RDONLY, PathGuard::kOutside},  // the guard's root lies in the policy's writable root
        {"hard", O_WRONLY, PathGuard::kOutside},
        {"hard", O_RDWR | O_TRUNC, PathGuard::kOutside},
        {"outfile/", O_RDONLY, PathGuard::kOutside},
        {"pipe", O_RDONLY, PathGuard::kNotRegular},
        {"pipe", O_WRONLY, PathGuard::kNotRegular},
        {"pipe", O_RDWR, PathGuard::kNotRegular},
        {"loop", O_RDONLY, ELOOP},
        {"sub", O_RDONLY, EISDIR},
        {"", O_RDONLY, EISDIR},
        {"a.txt", O_RDONLY | O_DIRECTORY, ENOTDIR},
        {"a.txt/x", O_RDONLY, ENOTDIR},
        // A name ending at a folder is no file, as for the system.
        {"a.txt/", O_RDONLY, ENOTDIR},
        {"a.txt/.", O_RDONLY, ENOTDIR},
        {"a.txt/./", O_PATH, ENOTDIR},
        {"a.txt\\", O_RDONLY, ENOTDIR},
        {"a.txt/", O_WRONLY | O_TRUNC, ENOTDIR},
        {"sub/b.txt/", O_RDWR | O_CREAT, ENOTDIR},
        {"new.txt/", O_WRONLY | O_CREAT, EISDIR},
        {"new.txt/.", O_RDONLY, ENOENT},
        {"sub/", O_RDONLY, EISDIR},
        {"sub/.", O_WRONLY, EISDIR},
        {"missing.txt", O_RDONLY, ENOENT},
        {"nofolder/x.txt", O_WRONLY | O_CREAT, ENOENT},
        {"../outside/secret.txt", O_RDONLY, PathGuard::kOutside},
        {"/etc/passwd", O_RDONLY, PathGuard::kOutside},
    };
    for (const Case& c : cases) {
        PathGuard::Opened o = guard.open(c.name, c.flags);
        EXPECT_EQ(o.error, c.error) << c.name << " flags " << c.flags << ": " << PathGuard::errorText(o.error);
        EXPECT_EQ(bool(o), c.error == kOk) << c.name;
    }
    // What a refused write would have made or emptied is untouched; the inside link made its target.
    EXPECT_FALSE(fs::exists(dir / "outside/new.txt"));
    EXPECT_FALSE(fs::exists(dir / "assets/new.txt"));
    EXPECT_FALSE(fs::exists(dir / "mods/new.txt"));
    EXPECT_EQ(Files::readText(outside("secret.txt")), "S");
    EXPECT_EQ(Files::readText("mods/a.txt"), "A");
    EXPECT_TRUE(fs::is_regular_file(dir / "mods/sub/made.txt"));

    // A regular file opened for reading blocks as usual (no O_NONBLOCK left behind).
    PathGuard::Opened read = guard.open("a.txt", O_RDONLY);
    ASSERT_TRUE(read);
    EXPECT_EQ(::fcntl(read.file.get(), F_GETFL) & O_NONBLOCK, 0);
    EXPECT_EQ(Files::readText(read.file, "mods/a.txt"), "A");
}

// A file in mods/ with a second hard link (an archive can carry one) may be any file of the disk:
// nothing reads it, by any route. The game's own tree and files elsewhere read as before.
TEST_F(FilePolicyTest, HardLinksUnderModsAreNotRead) {
    fs::create_hard_link(dir / "assets/images/i.png", dir / "assets/images/twin.png");
    fs::create_hard_link(dir / "outside/secret.txt", dir / "mods/sub/deep");
    fs::create_symlink("sub/deep", dir / "mods/tohard");
    struct Case {
        const char* what;
        std::function<bool()> reads;  // true when it read the file's text
        bool read;
    };
    const Case cases[] = {
        {"a guard over mods/", [] { return bool(PathGuard({"mods"}).open("hard", O_RDONLY)); }, false},
        {"a guard over mods/ by path",
         [] {
             return bool(PathGuard({"assets", "mods"}).openPath("mods/sub/deep", O_RDONLY));
         },
         false},
        {"a policy name", [] { return bool(FilePolicy::open("mods/hard", O_RDONLY)); }, false},
        {"a policy name in a folder", [] { return bool(FilePolicy::open("mods/sub/deep", O_RDONLY)); }, false},
        {"a link to it", [] { return bool(FilePolicy::open("mods/tohard", O_RDONLY)); }, false},
        {"the policy's reader", [] { return FilePolicy::readBytes("mods/hard").size() == 1; }, false},
        {"Files::readText", [] { return Files::readText("mods/hard") == "S"; }, false},
        {"Files::readBytes", [] { return Files::readBytes("./mods/sub/deep").size() == 1; }, false},
        {"Files::readPrefix", [] { return Files::readPrefix("mods/hard", 8).size() == 1; }, false},
        {"a plain file beside it", [] { return Files::readText("mods/a.txt") == "A"; }, true},
        {"the game's tree", [] { return bool(FilePolicy::open("assets/images/twin.png", O_RDONLY)); }, true},
        {"the game's tree by a guard", [] { return bool(PathGuard({"assets"}).open("images/twin.png", O_RDONLY)); },
         true},
        {"the game's tree by Files", [] { return Files::readText("assets/images/twin.png") == "I"; }, true},
        {"outside the roots", [&] { return Files::readText(outside("secret.txt")) == "S"; }, true},
    };
    for (const Case& c : cases) {
        bool read = false;
        try {
            read = c.reads();
        } catch (const rt::Exception&) {
        }
        EXPECT_EQ(read, c.read) << c.what;
    }
    try {
        Files::readText("mods/hard");
    } catch (const rt::Exception& e) {
        EXPECT_STREQ(e.what(), "Cannot read mods/hard: leads outside the folders it may use");
    }
    // Still there for tests of existence, as for writes; a mod folder moved aside reads as before.
    EXPECT_TRUE(FilePolicy::open("mods/hard", O_PATH));
    EXPECT_TRUE(Files::isFile("mods/hard"));
    FilePolicy::install({{"mods", false}, {"assets", false}});
    EXPECT_TRUE(FilePolicy::open("mods/hard", O_RDONLY));
}

// A folder checked while it was a folder and made a link before the open: the open judges what is
// there at that moment.
TEST_F(FilePolicyTest, LinkSwappedInAfterTheCheckIsCaughtAtTheOpen) {
    fs::create_directories(dir / "mods/swap");
    write(dir / "mods/swap/secret.txt", "inside");
    ASSERT_TRUE(FilePolicy::readable("mods/swap/secret.txt"));
    ASSERT_TRUE(FilePolicy::writable("mods/swap/secret.txt"));
    fs::remove_all(dir / "mods/swap");
    fs::create_symlink(dir / "outside", dir / "mods/swap");
    EXPECT_EQ(FilePolicy::open("mods/swap/secret.txt", O_RDONLY).error, PathGuard::kOutside);
    EXPECT_EQ(FilePolicy::open("mods/swap/secret.txt", O_WRONLY | O_TRUNC).error, PathGuard::kOutside);
    EXPECT_THROW(Files::readText("mods/swap/secret.txt"), rt::Exception);
    EXPECT_THROW(Files::writeText("mods/swap/secret.txt", "x"), rt::Exception);
    EXPECT_EQ(Files::readText(outside("secret.txt")), "S");
}

// What scripts may read and write by name, under the game's two roots.
TEST_F(FilePolicyTest, ScriptNamesReadUnderBothRootsAndWriteUnderMods) {
    struct Case {
        const char* path;
        bool read, write;
    };
    const Case cases[] = {
        {"mods/a.txt", true, true},
        {"mods", true, true},
        {"./mods//sub/b.txt", true, true},
        {"mods/inlink/b.txt", true, true},
        {"mods/new.txt", true, true},
        {"mods/newfolder/new.txt", true, true},
        {"mods/danglingin", true, true},
        {"assets/images/i.png", true, false},
        {"assets", true, false},
        {"mods/dangling", false, false},
        {"mods/intoassets", false, false},
        {"mods/out/secret.txt", false, false},
        {"mods/out/none.txt", false, false},
        {"mods/outfile", false, false},
        {"mods/climb/x", false, false},
        {"assets/escape/secret.txt", false, false},
        {"mods/../outside/secret.txt", false, false},
        {"outside/secret.txt", false, false},
        {"modsx/a.txt", false, false},
        {"/etc/passwd", false, false},
        {"", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FilePolicy::readable(c.path).has_value(), c.read) << c.path;
        EXPECT_EQ(FilePolicy::writable(c.path).has_value(), c.write) << c.path;
        bool opened = bool(FilePolicy::open(c.path, O_PATH));
        bool exists = fs::exists(fs::path(c.path).lexically_normal()) && !std::string(c.path).empty();
        EXPECT_EQ(opened, c.read && exists) << c.path;
    }
    EXPECT_EQ(FilePolicy::readable("./mods//sub/b.txt"), "mods/sub/b.txt");
    // Writing needs a writable root even where reading is fine.
    EXPECT_EQ(FilePolicy::open("assets/images/i.png", O_WRONLY).error, PathGuard::kOutside);
    EXPECT_EQ(FilePolicy::openParent("assets/images/i.png").error, PathGuard::kOutside);
    EXPECT_TRUE(FilePolicy::open("assets/images/i.png", O_RDONLY));

    // A root not made yet holds nothing, and what would be made there is inside it.
    FilePolicy::install({{"mods", true}, {"later", true}});
    EXPECT_EQ(FilePolicy::writable("later/new.txt"), "later/new.txt");
    EXPECT_EQ(FilePolicy::open("later/new.txt", O_RDONLY).error, ENOENT);

    FilePolicy::install({});
    EXPECT_FALSE(FilePolicy::readable("mods/a.txt"));  // nothing before the game says where
    EXPECT_EQ(FilePolicy::open("mods/a.txt", O_RDONLY).error, PathGuard::kOutside);
}

// The runtime's own file functions judge a path in mods/ as it stands when they open it.
TEST_F(FilePolicyTest, FilesUnderModsNeverFollowALinkOut) {
    struct Case {
        const char* what;
        std::function<void()> op;
    };
    const Case refused[] = {
        {"read through a folder link", [] { Files::readText("mods/out/secret.txt"); }},
        {"read a file link", [] { Files::readBytes("mods/outfile"); }},
        {"read a climbing link", [] { Files::readText("mods/climb/secret.txt"); }},
        {"read a pipe", [] { Files::readText("mods/pipe"); }},
        {"write a dangling link's target", [] { Files::writeText("mods/out/new.txt", "x"); }},
        {"list a folder outside", [] { Files::listDirectory("mods/out"); }},
        {"delete through a folder link", [] { Files::deleteFile("mods/out/secret.txt"); }},
    };
    for (const Case& c : refused) EXPECT_THROW(c.op(), rt::Exception) << c.what;
    EXPECT_FALSE(Files::exists("mods/out/secret.txt"));
    EXPECT_FALSE(Files::exists("mods/outfile"));
    EXPECT_FALSE(Files::isDirectory("mods/out"));
    EXPECT_FALSE(Files::isFile("mods/climb/secret.txt"));
    EXPECT_FALSE(fs::exists(dir / "outside/new.txt"));
    EXPECT_EQ(Files::readText(outside("secret.txt")), "S");

    // Replacing a link with a file, and deleting a link, touch the link and never its target.
    Files::writeText("mods/dangling", "made in mods");
    EXPECT_FALSE(fs::exists(dir / "outside/new.txt"));
    EXPECT_EQ(Files::readText("mods/dangling"), "made in mods");
    Files::deleteFile("mods/outfile");
    EXPECT_FALSE(fs::is_symlink(dir / "mods/outfile"));
    EXPECT_EQ(Files::readText(outside("secret.txt")), "S");

    // Inside, and outside any root, everything works as before.
    EXPECT_EQ(Files::readText("mods/inlink/b.txt"), "B");
    EXPECT_EQ(Files::listDirectory("mods/abslink"), std::vector<std::string>{"b.txt"});
    EXPECT_TRUE(Files::isFile("mods/abslink/b.txt"));
    Files::writeText("mods/inlink/c.txt", "C");
    EXPECT_EQ(Files::readText("mods/sub/c.txt"), "C");
    EXPECT_EQ(Files::readText(outside("secret.txt")), "S");
    EXPECT_EQ(Files::readText("assets/escape/secret.txt"), "S");  // the game's own tree is the game's
}

// A pipe, a folder or a device where a file is read gives an error at once, in and out of the roots.
TEST_F(FilePolicyTest, ReadersRefuseWhatIsNotARegularFile) {
    ASSERT_EQ(::mkfifo(outside("pipe").c_str(), 0644), 0);
    const std::string paths[] = {"mods/pipe", outside("pipe"), "/dev/zero", "mods/sub"};
    for (const std::string& path : paths) {
        try {
            Files::readBytes(path);
            ADD_FAILURE() << "read " << path;
        } catch (const rt::Exception& e) {
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        }
    }
    try {
        Files::readText("mods/pipe");
    } catch (const rt::Exception& e) {
        EXPECT_STREQ(e.what(), "Cannot read mods/pipe: not a regular file");
    }
    // A read limit below the file's size refuses it.
    EXPECT_THROW(Files::readText("mods/a.txt", 0), rt::Exception);
    EXPECT_EQ(Files::readText("mods/a.txt", 1), "A");
}
