// Every model mapping against its table: raw ids to logical inputs and back, the translations
// that go one way only, the labels per model and attachment, the flags and the stick records.
#include "px/input/gamepad/mappings/PxGamepadMapping.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "px/input/gamepad/id/MayflashWiiRemoteID.h"
#include "px/input/gamepad/id/PSVitaID.h"
#include "px/input/gamepad/id/WiiRemoteID.h"
#include "px/input/gamepad/id/XInputID.h"
#include "px/input/gamepad/mappings/LogitechMapping.h"
#include "px/input/gamepad/mappings/LogitechXInputMapping.h"
#include "px/input/gamepad/mappings/MFiMapping.h"
#include "px/input/gamepad/mappings/MayflashWiiRemoteMapping.h"
#include "px/input/gamepad/mappings/OUYAMapping.h"
#include "px/input/gamepad/mappings/PS4Mapping.h"
#include "px/input/gamepad/mappings/PSVitaMapping.h"
#include "px/input/gamepad/mappings/SwitchJoyconLeftMapping.h"
#include "px/input/gamepad/mappings/SwitchJoyconRightMapping.h"
#include "px/input/gamepad/mappings/SwitchProMapping.h"
#include "px/input/gamepad/mappings/WiiRemoteMapping.h"
#include "px/input/gamepad/mappings/XInputMapping.h"
#include "runtime/Bind.h"
#include "runtime/ClassInfo.h"
#include "runtime/Path.h"

using namespace px;
using ID = PxGamepadInputID;
using Attachment = PxGamepadAttachment;

namespace {

// A by-name call with one argument, as a script makes it.
rt::Value call1(const rt::Value& target, const char* name, const rt::Value& arg) {
    rt::Value args[] = {arg};
    return rt::callMethod(target, name, args);
}

}  // namespace

namespace {

struct Pair {
    int32_t raw;
    int32_t id;
};
using Pairs = std::vector<Pair>;

// A null label is an expectation in its own right: the mapping has to return null for that input,
// not an empty or generic text.
struct Label {
    int32_t id;
    const char* label;  // null: no label
};

// One row of the table: how to build a mapping and what it must answer. The trailing members have
// defaults, so a row that stops after the labels expects no motion, no pointer and no flipped
// axis.
struct Model {
    std::string name;
    // A factory and not a finished mapping, so that the mapping is built inside the traced loop
    // and starts fresh.
    std::function<rt::Ref<PxGamepadMapping>()> make;
    Pairs both;                  // getID(raw) == id and getRawID(id) == raw
    Pairs rawOnly;               // getRawID(id) == raw, getID(raw) == NONE
    std::vector<int32_t> noID;   // raw ids without a logical input
    // Each of these must translate to -1.
    std::vector<int32_t> noRaw;  // logical inputs without a raw id
    std::vector<Label> labels;
    bool motion = false;
    bool pointer = false;
    // A borrowed pointer to the shared stick record, compared by identity. If left and right are
    // both null the records are not checked; if one is set, a null on the right means the mapping
    // must have no right stick.
    PxGamepadAnalogStick* left = nullptr;
    PxGamepadAnalogStick* right = nullptr;
    // Axes 0 to 5 are checked for each row, so an axis left out here is expected not to be
    // flipped.
    std::vector<int32_t> flipped = {};
};

// Takes the first list by value, so the shared commonNoRaw stays unchanged when a row adds its own
// ids.
std::vector<int32_t> concat_ids(std::vector<int32_t> a, std::initializer_list<int32_t> more) {
    a.insert(a.end(), more);
    return a;
}
// Joins the parts in the given order. The order has no effect on the checks, but a raw id or input
// listed twice with different partners could not pass.
Pairs concat(std::initializer_list<Pairs> parts) {
    Pairs all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}
// The d-pad from raw `first`, in the order up, down, left, right.
Pairs dpad(int32_t first) {
    return {{first, ID::DPAD_UP}, {first + 1, ID::DPAD_DOWN}, {first + 2, ID::DPAD_LEFT}, {first + 3, ID::DPAD_RIGHT}};
}
// A stick's four directions from raw `first`, in the order up, down, left, right.
Pairs leftDirs(int32_t first) {
    return {{first, ID::LEFT_STICK_DIGITAL_UP},
            {first + 1, ID::LEFT_STICK_DIGITAL_DOWN},
            {first + 2, ID::LEFT_STICK_DIGITAL_LEFT},
            {first + 3, ID::LEFT_STICK_DIGITAL_RIGHT}};
}
// Follows on from the left stick in the layouts that have both: with the left at 21 to 24,
// rightDirs(25) covers 25 to 28.
Pairs rightDirs(int32_t first) {
    return {{first, ID::RIGHT_STICK_DIGITAL_UP},
            {first + 1, ID::RIGHT_STICK_DIGITAL_DOWN},
            {first + 2, ID::RIGHT_STICK_DIGITAL_LEFT},
            {first + 3, ID::RIGHT_STICK_DIGITAL_RIGHT}};
}
// The shared two-handed layout of raw 6 to 20 (XInput names).
Pairs xinputButtons() {
    return concat({{{6, ID::A},
                    {7, ID::B},
                    {8, ID::X},
                    {9, ID::Y},
                    {10, ID::BACK},
                    {12, ID::START},
                    {13, ID::LEFT_STICK_CLICK},
                    {14, ID::RIGHT_STICK_CLICK},
                    {15, ID::LEFT_SHOULDER},
                    {16, ID::RIGHT_SHOULDER}},
                   dpad(17)});
}

// Captures the attachment by value, so the factory can outlive this call. An absent attachment is
// not the same as NONE: NONE makes a Wii mapping pick its sticks at creation, while without one it
// has none until an attachment is set.
template <class M>
std::function<rt::Ref<PxGamepadMapping>()> maker(std::optional<Attachment> a = std::nullopt) {
    return [a] { return rt::Ref<PxGamepadMapping>(PxGamepadMapping::create<M>(a)); };
}

// Builds the table anew on each call and reads the shared stick records at that moment. Code that
// replaces such a record has to restore it, or the pointers and directions expected here no longer
// fit.
std::vector<Model> models() {
    // GUIDE is paired with -1, the same number that means no raw id. getID(-1) still has to give
    // GUIDE, so -1 cannot be treated as an unknown raw id in that direction.
    const Pairs xinput = concat({{{-1, ID::GUIDE}, {4, ID::LEFT_TRIGGER}, {5, ID::RIGHT_TRIGGER}},
                                 xinputButtons(),
                                 leftDirs(21),
                                 rightDirs(25)});
    // These ids have no single raw control behind them in the rows that use this list: the whole
    // sticks and the d-pad as a unit, the ANY and NONE queries, the trigger buttons and three
    // plain numbers. A row adds the inputs its own model lacks.
    const std::vector<int32_t> commonNoRaw = {ID::ANY,
                                              ID::NONE,
                                              ID::LEFT_TRIGGER_BUTTON,
                                              ID::RIGHT_TRIGGER_BUTTON,
                                              ID::LEFT_ANALOG_STICK,
                                              ID::RIGHT_ANALOG_STICK,
                                              ID::DPAD,
                                              22,
                                              25,
                                              42};
    std::vector<Model> m;
    // Raw 0 to 3 are the stick axes. They carry values but are no logical button, so they
    // translate to NONE, as does 29, the first id after the right stick's directions. GUIDE has no
    // label here, although getID(-1) names it.
    m.push_back({"XInput",
                 maker<XInputMapping>(),
                 xinput,
                 {},
                 {0, 1, 2, 3, 11, 29},
                 commonNoRaw,
                 {{ID::A, "a"},
                  {ID::LEFT_SHOULDER, "lb"},
                  {ID::LEFT_TRIGGER, "lt"},
                  {ID::LEFT_STICK_DIGITAL_UP, "ls-up"},
                  {ID::RIGHT_STICK_DIGITAL_RIGHT, "rs-right"},
                  {ID::GUIDE, nullptr},
                  {ID::LEFT_ANALOG_STICK, nullptr},
                  {ID::LEFT_TRIGGER_BUTTON, nullptr},
                  {ID::TILT_PITCH, nullptr}},
                 false,
                 false,
                 XInputID::LEFT_ANALOG_STICK.get(),
                 XInputID::RIGHT_ANALOG_STICK.get()});
    // Reuses XInput's raw ids and stick records unchanged; what differs is the labels. A is "2"
    // here instead of "a", and GUIDE has a label although its raw id is -1.
    m.push_back({"Logitech under SDL",
                 maker<LogitechXInputMapping>(),
                 xinput,
                 {},
                 {0, 11},
                 commonNoRaw,
                 {{ID::A, "2"},
                  {ID::X, "1"},
                  {ID::GUIDE, "logitech"},
                  {ID::LEFT_TRIGGER, "7"},
                  {ID::DPAD_UP, "up"},
                  {ID::LEFT_ANALOG_STICK, nullptr}},
                 false,
                 false,
                 XInputID::LEFT_ANALOG_STICK.get(),
                 XInputID::RIGHT_ANALOG_STICK.get()});
    // The numbered labels are one above the raw id: X is raw 0 with label "1", and START is raw 9
    // with label "10". GUIDE sits at -5, a negative id that must translate both ways and not be
    // mistaken for the missing value -1.
    m.push_back({"Logitech",
                 maker<LogitechMapping>(),
                 concat({{{-5, ID::GUIDE},
                          {0, ID::X},
                          {1, ID::A},
                          {2, ID::B},
                          {3, ID::Y},
                          {4, ID::LEFT_SHOULDER},
                          {5, ID::RIGHT_SHOULDER},
                          {6, ID::LEFT_TRIGGER},
                          {7, ID::RIGHT_TRIGGER},
                          {8, ID::BACK},
                          {9, ID::START},
                          {10, ID::LEFT_STICK_CLICK},
                          {11, ID::RIGHT_STICK_CLICK}},
                         dpad(16),
                         leftDirs(24),
                         rightDirs(28)}),
                 {},
                 {12, 13, 14, 15, 32},
                 commonNoRaw,
                 {{ID::A, "2"},
                  {ID::B, "3"},
                  {ID::X, "1"},
                  {ID::Y, "4"},
                  {ID::LEFT_SHOULDER, "5"},
                  {ID::RIGHT_SHOULDER, "6"},
                  {ID::BACK, "9"},
                  {ID::START, "10"},
                  {ID::GUIDE, "logitech"},
                  {ID::LEFT_TRIGGER, "7"},
                  {ID::RIGHT_TRIGGER, "8"},
                  {ID::DPAD_UP, "up"},
                  {ID::LEFT_ANALOG_STICK, nullptr}}});
    // GUIDE has a raw id far outside the range the loops below walk, so its pair and the neighbour
    // 16777235 are what pin it down. BACK and START are absent and therefore have neither a raw id
    // nor a label.
    m.push_back({"OUYA",
                 maker<OUYAMapping>(),
                 concat({{{16777234, ID::GUIDE},
                          {4, ID::LEFT_TRIGGER},
                          {5, ID::RIGHT_TRIGGER},
                          {6, ID::A},
                          {7, ID::B},
                          {8, ID::X},
                          {9, ID::Y},
                          {13, ID::LEFT_STICK_CLICK},
                          {14, ID::RIGHT_STICK_CLICK},
                          {15, ID::LEFT_SHOULDER},
                          {16, ID::RIGHT_SHOULDER}},
                         dpad(17),
                         leftDirs(23),
                         rightDirs(27)}),
                 {},
                 {10, 11, 12, 21, 22, 16777235},
                 concat_ids(commonNoRaw, {ID::BACK, ID::START}),
                 {{ID::A, "o"},
                  {ID::B, "a"},
                  {ID::X, "u"},
                  {ID::Y, "y"},
                  {ID::GUIDE, "home"},
                  {ID::BACK, nullptr},
                  {ID::START, nullptr},
                  {ID::LEFT_SHOULDER, "lb"},
                  {ID::LEFT_TRIGGER, "lt"}}});
    // The triggers go one way: getRawID(LEFT_TRIGGER) is 4, but getID(4) is NONE. Moving them to
    // the two-way pairs would break this row.
    m.push_back({"MFi",
                 maker<MFiMapping>(),
                 concat({{{11, ID::GUIDE}}, xinputButtons(), leftDirs(21), rightDirs(25)}),
                 {{4, ID::LEFT_TRIGGER}, {5, ID::RIGHT_TRIGGER}},
                 {0, 3, 29},
                 commonNoRaw,
                 {{ID::GUIDE, "guide"}, {ID::LEFT_TRIGGER, "lt"}, {ID::A, "a"}, {ID::DPAD, nullptr}}});
    // The stick directions start at 22, one later than in XInput, and raw 21 stays without an
    // input. Code that carries XInput's numbers over would report left as down. This is also the
    // one row with both motion and pointer.
    m.push_back({"PS4",
                 maker<PS4Mapping>(),
                 concat({{{11, ID::GUIDE}}, xinputButtons(), leftDirs(22), rightDirs(26)}),
                 {{4, ID::LEFT_TRIGGER}, {5, ID::RIGHT_TRIGGER}},
                 {21, 30},
                 commonNoRaw,
                 {{ID::A, "x"},
                  {ID::B, "circle"},
                  {ID::X, "square"},
                  {ID::Y, "triangle"},
                  {ID::LEFT_SHOULDER, "l1"},
                  {ID::RIGHT_SHOULDER, "r1"},
                  {ID::BACK, "share"},
                  {ID::START, "options"},
                  {ID::GUIDE, "ps"},
                  {ID::LEFT_TRIGGER, "l2"},
                  {ID::RIGHT_TRIGGER, "r2"},
                  {ID::LEFT_STICK_CLICK, "ls-click"},
                  {ID::DPAD_UP, "up"},
                  {ID::LEFT_TRIGGER_BUTTON, nullptr},
                  {ID::LEFT_ANALOG_STICK, nullptr}},
                 true,
                 true});
    // The triggers have labels, "l2" and "r2", although the model has no raw id for them. The y
    // axes 1 and 3 are flipped, so a raw 0.7 is used as -0.7.
    m.push_back({"PS Vita",
                 maker<PSVitaMapping>(),
                 concat({{{6, ID::A},
                          {7, ID::B},
                          {8, ID::X},
                          {9, ID::Y},
                          {10, ID::BACK},
                          {12, ID::START},
                          {15, ID::LEFT_SHOULDER},
                          {16, ID::RIGHT_SHOULDER}},
                         dpad(17),
                         leftDirs(21),
                         rightDirs(25)}),
                 {},
                 {11, 13, 14},
                 concat_ids(commonNoRaw, {ID::GUIDE, ID::LEFT_STICK_CLICK, ID::LEFT_TRIGGER}),
                 {{ID::LEFT_TRIGGER, "l2"},
                  {ID::RIGHT_TRIGGER, "r2"},
                  {ID::START, "start"},
                  {ID::BACK, "select"},
                  {ID::GUIDE, nullptr},
                  {ID::LEFT_STICK_CLICK, nullptr}},
                 false,
                 false,
                 PSVitaID::LEFT_ANALOG_STICK.get(),
                 PSVitaID::RIGHT_ANALOG_STICK.get(),
                 {1, 3}});
    // Raw 10 is EXTRA_0 here, not BACK as in the shared layout, and there is no d-pad and no right
    // stick. The face buttons take direction names as labels, A being "down" and Y being "up".
    m.push_back({"left Joy-Con",
                 maker<SwitchJoyconLeftMapping>(),
                 concat({{{4, ID::LEFT_TRIGGER},
                          {6, ID::A},
                          {7, ID::B},
                          {8, ID::X},
                          {9, ID::Y},
                          {10, ID::EXTRA_0},
                          {12, ID::START},
                          {13, ID::LEFT_STICK_CLICK},
                          {15, ID::LEFT_SHOULDER},
                          {16, ID::RIGHT_SHOULDER}},
                         leftDirs(22)}),
                 {},
                 {5, 14, 21, 26},
                 concat_ids(commonNoRaw, {ID::BACK, ID::GUIDE, ID::DPAD_UP, ID::RIGHT_STICK_DIGITAL_UP}),
                 {{ID::A, "down"}, {ID::Y, "up"}, {ID::EXTRA_0, "l"}, {ID::BACK, nullptr}, {ID::DPAD_UP, nullptr}},
                 true,
                 false});
    // Differs from the left one in three raw ids: the trigger is RIGHT_TRIGGER at 5 instead of
    // LEFT_TRIGGER at 4, and 11 is GUIDE. Its single stick still counts as the left stick, so the
    // directions are the left ones from 22.
    m.push_back({"right Joy-Con",
                 maker<SwitchJoyconRightMapping>(),
                 concat({{{5, ID::RIGHT_TRIGGER},
                          {6, ID::A},
                          {7, ID::B},
                          {8, ID::X},
                          {9, ID::Y},
                          {10, ID::EXTRA_0},
                          {11, ID::GUIDE},
                          {12, ID::START},
                          {13, ID::LEFT_STICK_CLICK},
                          {15, ID::LEFT_SHOULDER},
                          {16, ID::RIGHT_SHOULDER}},
                         leftDirs(22)}),
                 {},
                 {2, 3, 4, 14, 26},
                 concat_ids(commonNoRaw, {ID::BACK, ID::DPAD_UP, ID::RIGHT_STICK_DIGITAL_UP}),
                 {{ID::B, "x"}, {ID::X, "b"}, {ID::RIGHT_SHOULDER, "sr"}, {ID::DPAD_UP, nullptr}},
                 true,
                 false});
    // Raw 21 is EXTRA_0, which pushes the stick directions to 22 and 26. The labels follow the
    // printed letters: input A reads "b" and input B reads "a", so labels must not be used to find
    // an input.
    m.push_back({"Switch Pro",
                 maker<SwitchProMapping>(),
                 concat({{{4, ID::LEFT_TRIGGER}, {5, ID::RIGHT_TRIGGER}, {11, ID::GUIDE}, {21, ID::EXTRA_0}},
                         xinputButtons(),
                         leftDirs(22),
                         rightDirs(26)}),
                 {},
                 {0, 3, 30},
                 concat_ids(commonNoRaw, {ID::EXTRA_1}),
                 {{ID::A, "b"},
                  {ID::B, "a"},
                  {ID::EXTRA_0, "capture"},
                  {ID::LEFT_SHOULDER, "l"},
                  {ID::BACK, "minus"},
                  {ID::LEFT_ANALOG_STICK, nullptr},
                  {ID::DPAD_LEFT, "left"}},
                 true,
                 false});
    // Holds for the bare remote alone. Each attachment renumbers the buttons: raw 9 is X here, A
    // with the Nunchuk and B with the Classic Controller.
    const Pairs remoteButtons = {{9, ID::X},      {10, ID::Y},    {11, ID::A},    {12, ID::B},
                                 {13, ID::START}, {14, ID::BACK}, {15, ID::GUIDE}};
    // The d-pad is reported through two axes, so its directions 22 to 25 come from the stick
    // record in the left slot. The null right stick is checked too, because a left one is given.
    // Axis 4 is flipped with each attachment.
    m.push_back({"Wii Remote",
                 maker<WiiRemoteMapping>(Attachment::NONE),
                 concat({remoteButtons, dpad(22)}),
                 {{2, ID::TILT_PITCH}, {3, ID::TILT_ROLL}},
                 {5, 16, 28},
                 {ID::LEFT_STICK_DIGITAL_UP, ID::EXTRA_0},
                 {{ID::A, "a"},
                  {ID::X, "1"},
                  {ID::BACK, "minus"},
                  {ID::GUIDE, "home"},
                  {ID::TILT_PITCH, nullptr},
                  {ID::EXTRA_0, nullptr}},
                 true,
                 false,
                 WiiRemoteID::REMOTE_DPAD.get(),
                 nullptr,
                 {4}});
    // The tilt axes trade places against the bare remote: pitch moves from 2 to 3 and roll from 3
    // to 2. The d-pad becomes plain buttons at 5 to 8, which frees the left slot for the Nunchuk's
    // stick.
    m.push_back({"Wii Remote + Nunchuk",
                 maker<WiiRemoteMapping>(Attachment::WII_NUNCHUCK),
                 concat({dpad(5),
                         {{9, ID::A},
                          {10, ID::B},
                          {11, ID::LEFT_SHOULDER},
                          {12, ID::LEFT_TRIGGER},
                          {13, ID::X},
                          {14, ID::Y},
                          {15, ID::START},
                          {16, ID::BACK},
                          {17, ID::GUIDE}},
                         leftDirs(28)}),
                 {{3, ID::TILT_PITCH}, {2, ID::TILT_ROLL}},
                 {18, 32},
                 {ID::RIGHT_SHOULDER, ID::EXTRA_0},
                 {{ID::LEFT_SHOULDER, "c"}, {ID::LEFT_TRIGGER, "z"}, {ID::X, "1"}, {ID::EXTRA_0, nullptr}},
                 true,
                 false,
                 WiiRemoteID::LEFT_ANALOG_STICK.get(),
                 nullptr,
                 {4}});
    // Tilt is gone, so raw 2 and 3 have no input and TILT_PITCH has no raw id, yet the motion flag
    // stays true. The flag describes the model and not what the current attachment can deliver.
    m.push_back({"Wii Remote + Classic Controller",
                 maker<WiiRemoteMapping>(Attachment::WII_CLASSIC_CONTROLLER),
                 concat({dpad(5),
                         {{9, ID::B},
                          {10, ID::A},
                          {11, ID::X},
                          {12, ID::Y},
                          {13, ID::LEFT_TRIGGER},
                          {14, ID::RIGHT_TRIGGER},
                          {15, ID::LEFT_SHOULDER},
                          {16, ID::RIGHT_SHOULDER},
                          {17, ID::START},
                          {18, ID::BACK},
                          {19, ID::GUIDE},
                          {20, ID::EXTRA_0},
                          {21, ID::EXTRA_1}},
                         leftDirs(28),
                         rightDirs(32)}),
                 {},
                 {2, 3, 22},
                 {ID::TILT_PITCH, ID::LEFT_STICK_CLICK},
                 {{ID::A, "b"}, {ID::BACK, "minus"}, {ID::EXTRA_0, "1"}, {ID::EXTRA_1, "2"}, {ID::LEFT_SHOULDER, "zl"}},
                 true,
                 false,
                 WiiRemoteID::LEFT_ANALOG_STICK.get(),
                 WiiRemoteID::RIGHT_ANALOG_STICK.get(),
                 {4}});
    // Shared by the first two rows below, because the Nunchuk leaves these ids in place on the
    // adapter. BACK comes before START here, at 12 and 13, while the remote without the adapter
    // has START at 13 and BACK at 14.
    const Pairs mayflashRemote = {{8, ID::X},     {9, ID::Y},      {10, ID::A},    {11, ID::B},
                                  {12, ID::BACK}, {13, ID::START}, {19, ID::GUIDE}};
    // The pointer flag is true although POINTER_X has no raw id in this state. A reader of pointer
    // values has to check the raw id as well as the flag.
    m.push_back({"Mayflash adapter",
                 maker<MayflashWiiRemoteMapping>(Attachment::NONE),
                 concat({mayflashRemote, dpad(22)}),
                 {},
                 {14, 26},
                 {ID::LEFT_STICK_DIGITAL_UP, ID::POINTER_X},
                 {{ID::X, "1"}, {ID::A, "a"}, {ID::BACK, "minus"}, {ID::DPAD_UP, "up"}},
                 false,
                 true,
                 MayflashWiiRemoteID::REMOTE_DPAD.get()});
    // Attaching the Nunchuk gives the pointer axes their raw ids 2 and 3, one way only: getID(2)
    // is still NONE. The trigger comes before the shoulder, at 14 and 15.
    m.push_back({"Mayflash adapter + Nunchuk",
                 maker<MayflashWiiRemoteMapping>(Attachment::WII_NUNCHUCK),
                 concat({dpad(4), mayflashRemote, {{14, ID::LEFT_TRIGGER}, {15, ID::LEFT_SHOULDER}}, leftDirs(26)}),
                 {{2, ID::POINTER_X}, {3, ID::POINTER_Y}},
                 {30},
                 {ID::RIGHT_SHOULDER, ID::RIGHT_TRIGGER},
                 {{ID::LEFT_SHOULDER, "c"}, {ID::RIGHT_SHOULDER, nullptr}, {ID::LEFT_TRIGGER, "z"}},
                 false,
                 true,
                 MayflashWiiRemoteID::LEFT_ANALOG_STICK.get()});
    // Raw 14 changes its meaning against the Nunchuk row, from LEFT_TRIGGER to LEFT_SHOULDER, and
    // BACK and START move to 16 and 17. EXTRA_0 keeps the label "1" without having a raw id.
    m.push_back({"Mayflash adapter + Classic Controller",
                 maker<MayflashWiiRemoteMapping>(Attachment::WII_CLASSIC_CONTROLLER),
                 concat({dpad(4),
                         {{8, ID::X},
                          {9, ID::Y},
                          {10, ID::A},
                          {11, ID::B},
                          {12, ID::LEFT_TRIGGER},
                          {13, ID::RIGHT_TRIGGER},
                          {14, ID::LEFT_SHOULDER},
                          {15, ID::RIGHT_SHOULDER},
                          {16, ID::BACK},
                          {17, ID::START},
                          {19, ID::GUIDE}},
                         leftDirs(26),
                         rightDirs(30)}),
                 {},
                 {2, 18},
                 {ID::EXTRA_0, ID::EXTRA_1, ID::LEFT_STICK_CLICK, ID::POINTER_X},
                 {{ID::EXTRA_0, "1"},
                  {ID::LEFT_STICK_CLICK, nullptr},
                  {ID::DPAD_LEFT, "left"},
                  {ID::BACK, "minus"},
                  {ID::A, "b"}},
                 false,
                 true,
                 MayflashWiiRemoteID::LEFT_ANALOG_STICK.get(),
                 MayflashWiiRemoteID::RIGHT_ANALOG_STICK.get()});
    return m;
}

// Turns a label into text so that labels compare by content and not by address. A null must be
// replaced first, because a std::string cannot be built from a null pointer.
std::string labelText(const char* label) {
    return label ? label : "(null)";
}

}  // namespace

// The first half compares each mapping with its row. The second half needs no table: it walks a
// range of ids and checks that both directions of the translation agree, which catches an entry
// changed in one direction only.
TEST(PxGamepadMapping, EveryModelTranslatesLabelsAndFlagsAsItsTable) {
    for (const Model& model : models()) {
        SCOPED_TRACE(model.name);
        rt::Ref<PxGamepadMapping> m = model.make();
        for (const Pair& p : model.both) {
            EXPECT_EQ(m->getID(p.raw), p.id) << "raw " << p.raw;
            EXPECT_EQ(m->getRawID(p.id), p.raw) << "id " << p.id;
        }
        // One-way entries are checked in both directions as well, so that one which starts to
        // translate back is noticed.
        for (const Pair& p : model.rawOnly) {
            EXPECT_EQ(m->getRawID(p.id), p.raw) << "id " << p.id;
            EXPECT_EQ(m->getID(p.raw), ID::NONE) << "raw " << p.raw;
        }
        for (int32_t raw : model.noID) EXPECT_EQ(m->getID(raw), ID::NONE) << "raw " << raw;
        for (int32_t id : model.noRaw) EXPECT_EQ(m->getRawID(id), -1) << "id " << id;
        for (const Label& l : model.labels)
            EXPECT_EQ(labelText(m->getInputLabel(l.id)), labelText(l.label)) << "id " << l.id;
        EXPECT_EQ(m->supportsMotion, model.motion);
        EXPECT_EQ(m->supportsPointer, model.pointer);
        // A row without a left record makes no claim about it. The right one is compared as soon
        // as either is given, so the bare Wii Remote must return null for its right stick.
        if (model.left) {
            EXPECT_EQ(m->getAnalogStick(ID::LEFT_ANALOG_STICK), model.left);
        }
        if (model.left || model.right) {
            EXPECT_EQ(m->getAnalogStick(ID::RIGHT_ANALOG_STICK), model.right);
        }
        // Holds even for the Wii rows whose left slot is the remote's d-pad: that record is
        // reached as LEFT_ANALOG_STICK and not as DPAD.
        EXPECT_EQ(m->getAnalogStick(ID::DPAD), nullptr);
        std::set<int32_t> flipped(model.flipped.begin(), model.flipped.end());
        for (int32_t axis = 0; axis < 6; ++axis)
            EXPECT_EQ(m->isAxisFlipped(axis), flipped.count(axis) == 1) << "axis " << axis;

        // Whatever the table, a translation that goes both ways agrees with itself.
        std::set<int32_t> oneWay;
        // Inputs that go one way are left out of the round trip below, since getID() answers NONE
        // for their raw id by design.
        for (const Pair& p : model.rawOnly) oneWay.insert(p.id);
        // Starts at -6 to take in the negative ids, -5 for Logitech's GUIDE and -1 for XInput's.
        // For the latter getID(-1) is GUIDE and getRawID(GUIDE) is -1 again, so the round trip
        // closes.
        for (int32_t raw = -6; raw <= 40; ++raw) {
            int32_t id = m->getID(raw);
            if (id != ID::NONE) {
                EXPECT_EQ(m->getRawID(id), raw) << "raw " << raw;
            }
        }
        for (int32_t id = -2; id <= 45; ++id) {
            int32_t raw = m->getRawID(id);
            // -1 can mean a missing input, for which there is nothing to translate back, so it is
            // skipped. XInput's GUIDE falls out here too, but the raw loop above has already
            // covered it.
            if (raw != -1 && !oneWay.count(id)) {
                EXPECT_EQ(m->getID(raw), id) << "id " << id;
            }
            // Only an input the model has gets a generic label.
            if (raw == -1 && PxGamepadMapping::defaultLabel(id) && m->getInputLabel(id)) {
                EXPECT_STRNE(m->getInputLabel(id), PxGamepadMapping::defaultLabel(id)) << "id " << id;
            }
        }
    }
}

// Covers the untabled cases: the base class, a Wii mapping created with no attachment, and
// switching attachments on a live mapping, where leftovers of the previous one must not survive.
TEST(PxGamepadMapping, TheBaseHasNoInputsAndAttachmentsRunBeforeInitValues) {
    auto base = PxGamepadMapping::create();
    for (int32_t id = -2; id <= 45; ++id) {
        EXPECT_EQ(base->getRawID(id), -1);
        EXPECT_EQ(base->getInputLabel(id), nullptr) << id;
    }
    EXPECT_EQ(base->getID(6), ID::NONE);
    EXPECT_EQ(base->attachment, Attachment::NONE);
    EXPECT_FALSE(base->manufacturer.has_value());

    // Made without an attachment, a Wii mapping has none of its sticks until one is set.
    auto bare = PxGamepadMapping::create<WiiRemoteMapping>();
    // The attachment step has not run, so the stick slots are empty, although the button ids
    // already match the bare remote, as raw 9 shows. The directions and the d-pad axes depend on
    // those slots.
    EXPECT_EQ(bare->leftStick, nullptr);
    EXPECT_EQ(bare->getID(9), ID::X);
    auto classic = PxGamepadMapping::create<WiiRemoteMapping>(Attachment::WII_CLASSIC_CONTROLLER);
    // The attachment given to create() is in force as soon as the mapping is returned; no later
    // call is needed.
    EXPECT_EQ(classic->getID(9), ID::B);
    // Going back to NONE has to undo the Classic Controller completely: the button table, the left
    // stick, which becomes the d-pad record, and the right stick, which must be cleared.
    classic->set_attachment(Attachment::NONE);
    EXPECT_EQ(classic->getID(9), ID::X);
    EXPECT_EQ(classic->leftStick.get(), WiiRemoteID::REMOTE_DPAD.get());
    EXPECT_EQ(classic->rightStick, nullptr);
    EXPECT_TRUE(classic->isAxisForMotion(2));
    classic->set_attachment(Attachment::WII_NUNCHUCK);
    // Axis 3 carries pitch with the Nunchuk and roll without it, so it is a motion axis both ways.
    EXPECT_TRUE(classic->isAxisForMotion(3));
    classic->set_attachment(Attachment::WII_CLASSIC_CONTROLLER);
    // With the Classic Controller raw 2 no longer means tilt. If it still counted as motion, the
    // axis would be treated as something this state does not have.
    EXPECT_FALSE(classic->isAxisForMotion(2));

    // Other models only store the attachment.
    auto ps4 = PxGamepadMapping::create<PS4Mapping>(Attachment::WII_NUNCHUCK);
    EXPECT_EQ(ps4->attachment, Attachment::WII_NUNCHUCK);
    // The stored attachment leaves the button table alone: raw 6 is still A.
    EXPECT_EQ(ps4->getID(6), ID::A);
}

TEST(PxGamepadMapping, WiiLabelsNeedNoMappingAndTheRecordsHaveTheirModes) {
    struct Case {
        int32_t id;
        Attachment attachment;
        const char* label;
    };
    // The function is static and takes the attachment as an argument. A null is not the final
    // label: input A gives null here, while a Wii mapping with no attachment labels it "a".
    const Case cases[] = {
        {ID::BACK, Attachment::WII_CLASSIC_CONTROLLER, "minus"},
        {ID::START, Attachment::NONE, "plus"},
        {ID::GUIDE, Attachment::WII_NUNCHUCK, "home"},
        {ID::X, Attachment::NONE, "1"},
        {ID::LEFT_TRIGGER, Attachment::WII_NUNCHUCK, "z"},
        {ID::RIGHT_TRIGGER, Attachment::WII_CLASSIC_CONTROLLER, "r"},
        {ID::A, Attachment::NONE, nullptr},
        {ID::EXTRA_0, Attachment::WII_NUNCHUCK, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(labelText(WiiRemoteMapping::getWiiInputLabel(c.id, c.attachment)), labelText(c.label)) << c.id;
    // The d-pad arrives as axes but should act as buttons, so the record yields directions and no
    // analog stick.
    EXPECT_EQ(WiiRemoteID::REMOTE_DPAD->mode, PxAnalogToDigitalMode::ONLY_DIGITAL);
    // Crossing the threshold upwards presses this raw id, and the mapping translates the same id
    // to DPAD_UP. If the two differed, pushing up would press a button that no longer means up.
    EXPECT_EQ(WiiRemoteID::REMOTE_DPAD->rawUp, WiiRemoteID::REMOTE_DPAD_UP);
    EXPECT_EQ(XInputID::LEFT_ANALOG_STICK->mode, PxAnalogToDigitalMode::BOTH);
    // The gamepad's stick test moves x around this value, so a changed threshold would alter its
    // expected steps as well.
    EXPECT_DOUBLE_EQ(XInputID::LEFT_ANALOG_STICK->digitalThreshold, 0.5);
}

TEST(PxGamepadMapping, AStickRecordClearedByAScriptIsNoStick) {
    // Holds a reference so that the record survives being cleared below and the very same object
    // can be put back. A new record would not do, as other tests compare by pointer.
    rt::Ref<PxGamepadAnalogStick> saved = XInputID::LEFT_ANALOG_STICK;
    rt::Value table = rt::resolveClass("px.input.gamepad.id.XInputID");
    rt::setField(table, "LEFT_ANALOG_STICK", rt::Value());
    // Created after the field was cleared, so that its sticks are taken from the changed table.
    auto m = PxGamepadMapping::create<XInputMapping>();
    EXPECT_EQ(m->leftStick, nullptr);
    // The directions are looked up through the stick record. Without it raw 21 to 24 lose their
    // meaning, while the right stick keeps 25 and up.
    EXPECT_EQ(m->getRawID(ID::LEFT_STICK_DIGITAL_UP), -1);
    EXPECT_EQ(m->getID(21), ID::NONE);
    EXPECT_EQ(m->getRawID(ID::RIGHT_STICK_DIGITAL_UP), 25);
    // A value that is no stick record is stored as none.
    rt::setField(table, "LEFT_ANALOG_STICK", rt::Value(3));
    EXPECT_EQ(XInputID::LEFT_ANALOG_STICK, nullptr);
    // The record is shared by the whole process, so it has to be restored before the test ends and
    // before the next mapping is made. The checks above are EXPECT and not ASSERT, so a failed one
    // does not skip this line.
    XInputID::LEFT_ANALOG_STICK = saved;

    rt::Value mapping(rt::Ref<PxGamepadMapping>(PxGamepadMapping::create<XInputMapping>()));
    // The same rule for a field of one mapping: a value of the wrong type is stored as null. Raw
    // 25 then gives NONE, so the lookup uses this mapping's own right stick and not the shared
    // table.
    rt::setField(mapping, "rightStick", rt::Value("no stick"));
    EXPECT_TRUE(rt::getField(mapping, "rightStick").isNull());
    EXPECT_EQ(call1(mapping, "getID", rt::Value(25)).asInt(), ID::NONE);
}

TEST(PxGamepadMapping, ScriptsCreateMappingsAndWriteTheAttachmentByName) {
    const rt::ClassInfo* type = rt::ClassInfo::find("px.input.gamepad.mappings.WiiRemoteMapping");
    // ASSERT ends the test here, since the lines below would otherwise call through a null
    // pointer.
    ASSERT_NE(type, nullptr);
    rt::Value args[] = {rt::toValue(Attachment::WII_CLASSIC_CONTROLLER)};
    // Building by name must apply the attachment just as create() does. The proof is raw 33: the
    // right stick's directions start at 32, so 33 is down, and without the Classic Controller
    // there is no right stick.
    rt::Value wii(type->construct(args));
    ASSERT_NE(wii.object(), nullptr);
    EXPECT_EQ(call1(wii, "getID", rt::Value(33)).asInt(), ID::RIGHT_STICK_DIGITAL_DOWN);
    EXPECT_EQ(call1(wii, "getInputLabel", rt::Value(ID::A)).toString(), "b");
    // Writing the field by name has to run the setter and not merely store the value. Raw 9 turns
    // from B into X and the right stick disappears, which a plain store would not bring about.
    rt::setField(wii, "attachment", rt::toValue(Attachment::NONE));
    EXPECT_EQ(call1(wii, "getID", rt::Value(9)).asInt(), ID::X);
    EXPECT_TRUE(rt::getField(wii, "rightStick").isNull());
    // A missing label reaches the script as null and not as an empty string, so a script can tell
    // the two apart.
    EXPECT_TRUE(call1(wii, "getInputLabel", rt::Value(ID::TILT_PITCH)).isNull());
}
