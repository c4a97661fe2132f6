/*
 * Checks the replay record classes, first as plain data made and changed by class name, then in
 * use by the mouse. In the second test simulated input goes through a game step, the mouse turns
 * its state into a record, and that record is played back after the live input has changed.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "px/PxCamera.h"
#include "px/PxG.h"
#include "px/input/mouse/PxMouse.h"
#include "px/system/replay/CodeValuePair.h"
#include "px/system/replay/MouseRecord.h"
#include "runtime/ClassInfo.h"
#include "tests/px/input/InputGame_support.h"

using px::MouseRecord;
using px::PxG;

namespace {

// An unknown class name gives null, so the caller checks the result before reading fields from it.
rt::Ref<rt::Object> makeByName(const char* name, std::vector<rt::Value> args) {
    const rt::ClassInfo* ci = rt::ClassInfo::find(name);
    if (!ci) return nullptr;
    return ci->construct(args);
}

// Reads through the class's field table rather than the C++ member, so the registration is tested
// too. The field must be registered, as the lookup result is used directly.
int32_t readInt(rt::Object& o, const char* field) {
    return o.classInfo()->findField(field)->get(o).asInt();
}

}  // namespace

// Both records made by name: missing and null arguments count as 0; every field reads and
// writes by name, a written number truncated toward zero.
TEST(ReplayRecords, MadeAndChangedByName) {
    struct Case {
        const char* className;
        std::vector<rt::Value> args;
        std::vector<std::pair<const char*, int32_t>> fields;
    };
    // The third row leaves out the last two arguments and the fourth passes null for y in the
    // middle, so a null must keep its place: the 2 after it is still the button.
    const Case cases[] = {
        {"px.system.replay.CodeValuePair", {}, {{"code", 0}, {"value", 0}}},
        {"px.system.replay.CodeValuePair", {rt::Value(65), rt::Value(-1)}, {{"code", 65}, {"value", -1}}},
        {"px.system.replay.MouseRecord",
         {rt::Value(10), rt::Value(20)},
         {{"x", 10}, {"y", 20}, {"button", 0}, {"wheel", 0}}},
        {"px.system.replay.MouseRecord",
         {rt::Value(1), rt::Value(), rt::Value(2), rt::Value(-3)},
         {{"x", 1}, {"y", 0}, {"button", 2}, {"wheel", -3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className);
        rt::Ref<rt::Object> o = makeByName(c.className, c.args);
        ASSERT_NE(o, nullptr);
        for (auto [field, expected] : c.fields) EXPECT_EQ(readInt(*o, field), expected) << field;
    }

    auto record = rt::make<MouseRecord>(0, 0, 0, 0);
    const rt::FieldInfo* wheel = record->classInfo()->findField("wheel");
    // Both signs are needed to tell truncation from rounding down: -2.7 must become -2, where a
    // floor would give -3.
    for (auto [written, stored] : {std::pair{2.7, 2}, std::pair{-2.7, -2}}) {
        wheel->set(*record, rt::Value(written));
        EXPECT_EQ(record->wheel, stored) << written;
    }
    auto pair = rt::make<px::CodeValuePair>();
    EXPECT_EQ(pair->code, 0);
    EXPECT_EQ(pair->value, 0);
}

// What the mouse records it plays back: position, left button state and wheel.
TEST(ReplayRecords, MouseRecordPlaysBackWhatWasRecorded) {
    inputtest::InputGame g;
    auto camera = rt::make<px::PxCamera>(0, 0, 1280, 720, 1);
    PxG::camera = camera;
    px::PxMouse& mouse = *PxG::mouse;
    g.mouseMove(30, 40);
    g.mouseButton(true, SDL_BUTTON_LEFT);
    g.wheel(2);
    // The step lets the game take in the move, the press and the wheel before the mouse is asked
    // for a record.
    g.step();
    rt::Ref<MouseRecord> recorded = mouse.record();
    ASSERT_NE(recorded, nullptr);
    EXPECT_EQ(recorded->x, 30);
    EXPECT_EQ(recorded->y, 40);
    EXPECT_EQ(recorded->button, 2);  // just pressed
    EXPECT_EQ(recorded->wheel, 2);

    // Moves the live mouse away from the record and lets go of the button, so the position and
    // press seen after playback must come from the record and not from leftover input.
    g.mouseButton(false, SDL_BUTTON_LEFT);
    g.mouseMove(300, 400);
    g.step();
    g.step();
    mouse.playback(*recorded);
    EXPECT_EQ(mouse.screenX, 30);
    EXPECT_EQ(mouse.screenY, 40);
    EXPECT_TRUE(mouse.get_justPressed());
    EXPECT_EQ(mouse.wheel, 2);
    // Recording again right away sees nothing new.
    EXPECT_EQ(mouse.record(), nullptr);
    // The camera is a global, so it is cleared here to keep it from reaching later tests.
    PxG::camera = nullptr;
}
