// Temporary save folder and child processes for the save tests.
#include "SaveFolder_support.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "px/PxG.h"
#include "px/util/PxSharedObject.h"

namespace game::testing {

void SaveFolderTest::SetUp() {
    char tmpl[] = "/tmp/gamesave-XXXXXX";
    // mkdtemp fills in the X's in place, so the template has to be a writable array.
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    root = tmpl;
    // Both are kept before the override and rebind() replace them, for TearDown() to put back.
    previousSave_ = px::PxG::save;
    previousFolder_ = px::PxSharedObject::storageFolderOverride;
    px::PxSharedObject::storageFolderOverride = root + "/";
    rebind();
}

void SaveFolderTest::TearDown() {
    px::PxSharedObject::forgetAll();
    px::PxG::save = previousSave_;
    px::PxSharedObject::storageFolderOverride = previousFolder_;
    std::filesystem::remove_all(root);
}

void SaveFolderTest::rebind() {
    px::PxSharedObject::forgetAll();
    px::PxG::save = rt::make<px::PxSave>();
    EXPECT_TRUE(px::PxG::save->bind("game"));
}

int SaveFolderTest::inChild(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    // _exit skips the atexit handlers and static destructors inherited from the parent. Only the
    // low 8 bits of the result reach it: 256 reads as 0, and -1 as 255, distinct from the -1
    // returned below for a failed fork or a signal.
    if (pid == 0) ::_exit(body());
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace game::testing
