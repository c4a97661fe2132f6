// The play-field fixture tree (tests/fixtures/playfield, written by its make_fixture.py) as the
// working folder: note, receptor and splash skins, pixel skins, character files and sheets (sparrow,
// packer and texture-atlas), a mod replacing one character, and health icons. The chart is a record
// without skins at 120 beats per minute; every static the play-field classes read is put back on
// tear-down.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "runtime/Containers.h"

namespace game::testing {

// Puts back every static the play-field classes and their loaders read (asset libraries, bitmap
// cache, paths, settings, song clock, play-state values, the default character).
void resetPlayfieldStatics();

class PlayfieldTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The running play state's stand-in: a record whose fields the classes read by name.
    rt::Ref<rt::Record> playState();
    rt::Ref<rt::Record> chart;

private:
    std::filesystem::path previous_;
    int32_t seed_ = 1;
};

}  // namespace game::testing
