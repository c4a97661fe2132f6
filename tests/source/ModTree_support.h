// The small asset and mods tree under tests/fixtures/modtree as the game's working folder: the
// test runs inside it with its asset libraries registered ("default", "shared", "songs" from its
// manifests, plus a "week3" level library) and every Paths and CoolUtil static at its start value.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

namespace game::testing {

class ModTreeTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

private:
    std::filesystem::path previous_;
};

}  // namespace game::testing
