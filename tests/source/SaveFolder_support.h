// A temporary storage folder with the default save (PxG.save) bound to a slot in it, for the
// score and achievement tests; the previous default save and folder are put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "px/util/PxSave.h"
#include "runtime/Object.h"

namespace game::testing {

class SaveFolderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // A new run over the same folder: nothing cached, the default save bound again from disk.
    static void rebind();
    // Runs `body` in a child process; its exit code, or -1 when it did not exit normally.
    static int inChild(const std::function<int()>& body);

    std::string root;

private:
    rt::Ref<px::PxSave> previousSave_;
    std::string previousFolder_;
};

}  // namespace game::testing
