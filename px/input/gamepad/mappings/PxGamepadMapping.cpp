// PxGamepadMapping: the base answers, the table helpers of the model mappings and the by-name table.
#include "px/input/gamepad/mappings/PxGamepadMapping.h"

#include "runtime/Bind.h"

RT_REGISTER_ENUM(px::Manufacturer, "px.input.gamepad.mappings.Manufacturer",
                 {"GooglePepper", "AdobeWindows", "Unknown"});
RT_REGISTER_ENUM(px::PxGamepadAttachment, "px.input.gamepad.PxGamepadAttachment",
                 {"WII_NUNCHUCK", "WII_CLASSIC_CONTROLLER", "NONE"});

namespace px {

using ID = PxGamepadInputID;

// The attachment goes first, so initValues runs with it already in place. An explicit NONE is not
// the same as no value: NONE still runs the virtual set_attachment, where the Wii mappings install
// their stick records, while nullopt skips it and leaves those fields as they were.
void PxGamepadMapping::construct(std::optional<PxGamepadAttachment> attachment) {
    if (attachment) set_attachment(*attachment);
    initValues();
}

int32_t PxGamepadMapping::getID(int32_t) const {
    return ID::NONE;
}

int32_t PxGamepadMapping::getRawID(int32_t) const {
    return -1;
}

// Stores the value and nothing else. An override that must keep other state in step, as the Wii
// mappings do with their sticks, does that work and then calls this one.
PxGamepadAttachment PxGamepadMapping::set_attachment(PxGamepadAttachment value) {
    attachment = value;
    return value;
}

// getRawID is virtual, so the generic label depends on the model's own table. The base class
// itself answers -1 for each id and therefore never yields a label.
const char* PxGamepadMapping::getInputLabel(int32_t id) const {
    return getRawID(id) == -1 ? nullptr : defaultLabel(id);
}

// The pointer is borrowed from the stick field, which keeps the reference; it is null when that
// field is empty.
PxGamepadAnalogStick* PxGamepadMapping::getAnalogStick(int32_t id) const {
    if (id == ID::LEFT_ANALOG_STICK) return leftStick.get();
    if (id == ID::RIGHT_ANALOG_STICK) return rightStick.get();
    return nullptr;
}

// The results are string literals, so callers neither free nor copy them. Inputs without a generic
// name, such as EXTRA_0 or TILT_PITCH, reach the default and give null; a model that uses them has
// to bring its own label.
const char* PxGamepadMapping::defaultLabel(int32_t id) {
    switch (id) {
        case ID::A:
            return "a";
        case ID::B:
            return "b";
        case ID::X:
            return "x";
        case ID::Y:
            return "y";
        case ID::LEFT_SHOULDER:
            return "lb";
        case ID::RIGHT_SHOULDER:
            return "rb";
        case ID::BACK:
            return "back";
        case ID::START:
            return "start";
        case ID::LEFT_STICK_CLICK:
            return "ls-click";
        case ID::RIGHT_STICK_CLICK:
            return "rs-click";
        case ID::GUIDE:
            return "guide";
        case ID::DPAD_UP:
            return "up";
        case ID::DPAD_DOWN:
            return "down";
        case ID::DPAD_LEFT:
            return "left";
        case ID::DPAD_RIGHT:
            return "right";
        case ID::LEFT_TRIGGER_BUTTON:
            return "l2-click";
        case ID::RIGHT_TRIGGER_BUTTON:
            return "r2-click";
        case ID::LEFT_TRIGGER:
            return "lt";
        case ID::RIGHT_TRIGGER:
            return "rt";
        case ID::LEFT_ANALOG_STICK:
            return "ls";
        case ID::RIGHT_ANALOG_STICK:
            return "rs";
        case ID::DPAD:
            return "dpad";
        case ID::LEFT_STICK_DIGITAL_UP:
            return "ls-up";
        case ID::LEFT_STICK_DIGITAL_RIGHT:
            return "ls-right";
        case ID::LEFT_STICK_DIGITAL_DOWN:
            return "ls-down";
        case ID::LEFT_STICK_DIGITAL_LEFT:
            return "ls-left";
        case ID::RIGHT_STICK_DIGITAL_UP:
            return "rs-up";
        case ID::RIGHT_STICK_DIGITAL_RIGHT:
            return "rs-right";
        case ID::RIGHT_STICK_DIGITAL_DOWN:
            return "rs-down";
        case ID::RIGHT_STICK_DIGITAL_LEFT:
            return "rs-left";
        default:
            return nullptr;
    }
}

// A row that is not reversible is passed over and the scan goes on, so a later reversible row with
// the same raw id can still answer.
int32_t PxGamepadMapping::idFromRows(std::span<const Row> rows, int32_t rawID) {
    for (const Row& r : rows)
        if (r.raw == rawID && r.reversible) return r.id;
    return ID::NONE;
}

// The reversible flag is ignored on purpose of the table format: a tilt row answers here with its
// axis, while idFromRows skips the same row.
int32_t PxGamepadMapping::rawFromRows(std::span<const Row> rows, int32_t id) {
    for (const Row& r : rows)
        if (r.id == id) return r.raw;
    return -1;
}

// Null means that the table has no entry, which labelOrDefault takes as the signal to try the base
// label.
const char* PxGamepadMapping::labelFromRows(std::span<const Label> labels, int32_t id) {
    for (const Label& l : labels)
        if (l.id == id) return l.label;
    return nullptr;
}

int32_t PxGamepadMapping::stickDirectionID(int32_t rawID, const PxGamepadAnalogStick* left,
                                           const PxGamepadAnalogStick* right) {
    // A direction without a button (-1) never matches: -1 is no control.
    if (rawID < 0) return ID::NONE;
    // The left stick is tested before the right one, so a raw id present in both records is
    // reported as a left direction.
    if (left) {
        if (rawID == left->rawUp) return ID::LEFT_STICK_DIGITAL_UP;
        if (rawID == left->rawDown) return ID::LEFT_STICK_DIGITAL_DOWN;
        if (rawID == left->rawLeft) return ID::LEFT_STICK_DIGITAL_LEFT;
        if (rawID == left->rawRight) return ID::LEFT_STICK_DIGITAL_RIGHT;
    }
    if (right) {
        if (rawID == right->rawUp) return ID::RIGHT_STICK_DIGITAL_UP;
        if (rawID == right->rawDown) return ID::RIGHT_STICK_DIGITAL_DOWN;
        if (rawID == right->rawLeft) return ID::RIGHT_STICK_DIGITAL_LEFT;
        if (rawID == right->rawRight) return ID::RIGHT_STICK_DIGITAL_RIGHT;
    }
    return ID::NONE;
}

int32_t PxGamepadMapping::stickDirectionRaw(int32_t id, const PxGamepadAnalogStick* left,
                                            const PxGamepadAnalogStick* right) {
    // A record a script cleared is no stick: its directions have no raw id.
    switch (id) {
        // A direction whose record field is -1 gives the same answer as a missing stick, so
        // callers need only one test for "no control".
        case ID::LEFT_STICK_DIGITAL_UP:
            return left ? left->rawUp : -1;
        case ID::LEFT_STICK_DIGITAL_RIGHT:
            return left ? left->rawRight : -1;
        case ID::LEFT_STICK_DIGITAL_DOWN:
            return left ? left->rawDown : -1;
        case ID::LEFT_STICK_DIGITAL_LEFT:
            return left ? left->rawLeft : -1;
        case ID::RIGHT_STICK_DIGITAL_UP:
            return right ? right->rawUp : -1;
        case ID::RIGHT_STICK_DIGITAL_RIGHT:
            return right ? right->rawRight : -1;
        case ID::RIGHT_STICK_DIGITAL_DOWN:
            return right ? right->rawDown : -1;
        case ID::RIGHT_STICK_DIGITAL_LEFT:
            return right ? right->rawLeft : -1;
        default:
            return -1;
    }
}

int32_t PxGamepadMapping::idFromTable(std::span<const Row> rows, int32_t rawID) const {
    int32_t id = idFromRows(rows, rawID);
    // The stick step uses the instance's leftStick and rightStick, whereas rawFromTable uses the
    // records its caller passes in. Assigning another stick to a mapping therefore changes what
    // getID matches but not what getRawID answers.
    return id != ID::NONE ? id : stickDirectionID(rawID, leftStick.get(), rightStick.get());
}

int32_t PxGamepadMapping::rawFromTable(std::span<const Row> rows, int32_t id, const PxGamepadAnalogStick* left,
                                       const PxGamepadAnalogStick* right) {
    // The range test relies on the eight direction ids being consecutive, from
    // LEFT_STICK_DIGITAL_UP (34) to RIGHT_STICK_DIGITAL_LEFT (41). Ids in that range go straight
    // to the stick records and never reach the rows, so a row holding one of them would have no
    // effect here.
    if (id >= ID::LEFT_STICK_DIGITAL_UP && id <= ID::RIGHT_STICK_DIGITAL_LEFT)
        return stickDirectionRaw(id, left, right);
    return rawFromRows(rows, id);
}

const char* PxGamepadMapping::labelOrDefault(std::span<const Label> labels, int32_t id) const {
    const char* own = labelFromRows(labels, id);
    // The class name in the call switches off virtual dispatch. PxTableMapping::getInputLabel
    // itself calls labelOrDefault, so a virtual call here would recurse without end. The getRawID
    // call inside the base version is still virtual and reads the model's table.
    return own ? own : PxGamepadMapping::getInputLabel(id);
}

namespace {

// A missing label becomes a script null, so no null character pointer is handed to the string
// value.
rt::Value labelValue(const char* label) {
    return label ? rt::Value(label) : rt::Value();
}

// A missing or null argument counts as 0, so getID called from a script with no argument looks up
// raw id 0.
int32_t mappingIntArg(rt::Args a, size_t i = 0) {
    return a.size() > i && !a[i].isNull() ? a[i].asInt() : 0;
}

// A null attachment (only a script can give one) counts as no attachment.
PxGamepadAttachment attachmentArg(const rt::Value& v) {
    return v.isNull() ? PxGamepadAttachment::NONE : rt::fromValue<PxGamepadAttachment>(v);
}

// An object of another class casts to null, so writing one to a stick field empties the field.
rt::Ref<PxGamepadAnalogStick> mappingStickArg(const rt::Value& v) {
    return rt::Ref<PxGamepadAnalogStick>(dynamic_cast<PxGamepadAnalogStick*>(v.object()));
}

}  // namespace

std::optional<PxGamepadAttachment> PxGamepadMapping::attachmentFromArgs(rt::Args args) {
    // Absent and null both become nullopt here, before attachmentArg could turn null into NONE;
    // construct depends on that difference to decide whether set_attachment runs.
    if (args.empty() || args[0].isNull()) return std::nullopt;
    return attachmentArg(args[0]);
}

RT_REGISTER_CLASS(PxGamepadMapping, "px.input.gamepad.mappings.PxGamepadMapping", rt::Object) {
    using M = PxGamepadMapping;
    b.field("supportsMotion", &M::supportsMotion);
    b.field("supportsPointer", &M::supportsPointer);
    b.rawField(
        "leftStick", [](M& m) { return rt::Value(m.leftStick); },
        [](M& m, const rt::Value& v) { m.leftStick = mappingStickArg(v); });
    b.rawField(
        "rightStick", [](M& m) { return rt::Value(m.rightStick); },
        [](M& m, const rt::Value& v) { m.rightStick = mappingStickArg(v); });
    // The attachment has two ways to be written. The first writer calls the virtual
    // set_attachment, so a Wii mapping switches its sticks as well; the second stores the field
    // alone and leaves the sticks unchanged.
    b.info().addField({"attachment", [](rt::Object& o) { return rt::toValue(static_cast<M&>(o).attachment); },
                       [](rt::Object& o, const rt::Value& v) { static_cast<M&>(o).set_attachment(attachmentArg(v)); },
                       [](rt::Object& o, const rt::Value& v) { static_cast<M&>(o).attachment = attachmentArg(v); }});
    b.field("manufacturer", &M::manufacturer);
    b.rawMethod("getAnalogStick",
                [](M& m, rt::Args a) { return rt::Value(static_cast<rt::Object*>(m.getAnalogStick(mappingIntArg(a)))); });
    // These calls go through virtual methods, so registering them once on the base also serves the
    // models that override them.
    b.rawMethod("getID", [](M& m, rt::Args a) { return rt::Value(m.getID(mappingIntArg(a))); });
    b.rawMethod("getRawID", [](M& m, rt::Args a) { return rt::Value(m.getRawID(mappingIntArg(a))); });
    b.rawMethod("getInputLabel", [](M& m, rt::Args a) { return labelValue(m.getInputLabel(mappingIntArg(a))); });
    b.rawMethod("isAxisFlipped", [](M& m, rt::Args a) { return rt::Value(m.isAxisFlipped(mappingIntArg(a))); });
    b.rawMethod("isAxisForMotion", [](M& m, rt::Args a) { return rt::Value(m.isAxisForMotion(mappingIntArg(a))); });
    // Calling this with no argument acts like passing null: the attachment is set to NONE, with
    // whatever the override does for it.
    b.rawMethod("set_attachment", [](M& m, rt::Args a) {
        return rt::toValue(m.set_attachment(attachmentArg(a.empty() ? rt::Value() : a[0])));
    });
    b.method("initValues", &M::initValues);
    b.rawConstructor([](rt::Args a) -> rt::Ref<rt::Object> { return PxGamepadMapping::createByName<M>(a); });
}

}  // namespace px
