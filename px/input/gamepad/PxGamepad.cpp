// PxGamepad: reading the device each step, sticks to digital directions, the queries and the
// by-name table.
#include "px/input/gamepad/PxGamepad.h"

#include <cmath>

#include "px/input/PxInput.h"
#include "px/input/gamepad/PxGamepadManager.h"
#include "px/input/gamepad/lists/PxGamepadAnalogList.h"
#include "px/input/gamepad/lists/PxGamepadButtonList.h"
#include "px/input/gamepad/lists/PxGamepadMotionValueList.h"
#include "px/input/gamepad/lists/PxGamepadPointerValueList.h"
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
#include "px/math/PxBasePoint.h"
#include "px/math/PxPoint.h"
#include "px/util/PxStringUtil.h"
#include "runtime/Bind.h"

// Button queries and axis queries take separate paths: the first read the records that update
// fills, the second read the device at the moment of the call. Logical ids pass through the
// mapping to become raw ids, and a missing mapping, record or device is answered with a neutral
// value such as false, 0 or -1. set_model replaces the mapping, and with it the stick records that
// the axis code borrows. The second half binds all this for scripts and fills in missing
// arguments.
RT_REGISTER_ENUM(px::PxGamepadDeadZoneMode, "px.input.gamepad.PxGamepadDeadZoneMode", {"INDEPENDENT_AXES", "CIRCULAR"});

namespace px {

using ID = PxGamepadInputID;

PxGamepad::PxGamepad(int32_t id, PxGamepadManager* manager, std::optional<PxGamepadModel> model)
    : id(id), manager(manager) {
    // The lists receive this gamepad before set_model has run, so a list constructor that looked
    // for a mapping would find none.
    pressed = rt::make<PxGamepadButtonList>(InputState::PRESSED, this);
    released = rt::make<PxGamepadButtonList>(InputState::RELEASED, this);
    justPressed = rt::make<PxGamepadButtonList>(InputState::JUST_PRESSED, this);
    justReleased = rt::make<PxGamepadButtonList>(InputState::JUST_RELEASED, this);
    analog = rt::make<PxGamepadAnalogList>(this);
    motion = rt::make<PxGamepadMotionValueList>(this);
    pointer = rt::make<PxGamepadPointerValueList>(this);
    set_model(model.value_or(PxGamepadModel::XINPUT));
    // The this-> matters: the parameter of the same name is an optional that may be empty, while
    // the member holds the model actually chosen.
    detectedModel = this->model;
}

// Defined here because the header only forward-declares the list types; their full definitions are
// included in this file.
PxGamepad::~PxGamepad() = default;

std::optional<std::string> PxGamepad::get_name() const {
    if (!_device) return std::nullopt;
    return _device->name;
}

PxGamepadModel PxGamepad::set_model(PxGamepadModel value) {
    model = value;
    // Model and mapping change together, so assigning the model field directly would leave the old
    // layout in use. Stick pointers taken from the old mapping must not be kept past this point.
    mapping = createMappingForModel(value);
    return value;
}

rt::Ref<PxGamepadMapping> PxGamepad::createMappingForModel(PxGamepadModel value) const {
    using M = PxGamepadMapping;
    switch (value) {
        // SDL reports a Logitech pad in its own layout: read it as XInput, label it as Logitech.
        case PxGamepadModel::LOGITECH:
            return M::create<LogitechXInputMapping>(attachment);
        case PxGamepadModel::OUYA:
            return M::create<OUYAMapping>(attachment);
        case PxGamepadModel::PS4:
            return M::create<PS4Mapping>(attachment);
        case PxGamepadModel::PSVITA:
            return M::create<PSVitaMapping>(attachment);
        case PxGamepadModel::MAYFLASH_WII_REMOTE:
            return M::create<MayflashWiiRemoteMapping>(attachment);
        case PxGamepadModel::WII_REMOTE:
            return M::create<WiiRemoteMapping>(attachment);
        case PxGamepadModel::MFI:
            return M::create<MFiMapping>(attachment);
        case PxGamepadModel::SWITCH_PRO:
            return M::create<SwitchProMapping>(attachment);
        case PxGamepadModel::SWITCH_JOYCON_LEFT:
            return M::create<SwitchJoyconLeftMapping>(attachment);
        case PxGamepadModel::SWITCH_JOYCON_RIGHT:
            return M::create<SwitchJoyconRightMapping>(attachment);
        case PxGamepadModel::XINPUT:
        case PxGamepadModel::UNKNOWN:
        // UNKNOWN and numbers outside the enum are read with the XInput layout too.
        default:
            return M::create<XInputMapping>(attachment);
    }
}

PxGamepadAttachment PxGamepad::set_attachment(PxGamepadAttachment value) {
    attachment = value;
    // The value is stored first for mappings made later; the current mapping is told separately
    // because it was built with the old attachment.
    if (mapping) mapping->set_attachment(value);
    return value;
}

double PxGamepad::get_deadZone() const {
    PxGamepadManager* m = manager.get();
    // A global dead zone of 0 still counts as set. Once the manager reference is null, the gamepad
    // falls back to its own value.
    if (m && m->globalDeadZone) return *m->globalDeadZone;
    return _deadZone;
}

double PxGamepad::set_deadZone(double value) {
    // Stored even while a global dead zone overrides it: with a global 0.1, setting 0.3 here still
    // reads back as 0.1 until the global one is removed.
    _deadZone = value;
    return value;
}

void PxGamepad::update() {
    if (!_device) return;
    int32_t n = _device->get_numControls();
    for (int32_t i = 0; i < n; ++i) {
        app::GameInputControl* control = _device->getControlAt(i);
        // Makes the record on the first step that sees the control. Controls above MAX_RAW_ID get
        // null and are skipped.
        PxGamepadButton* button = getButton(i);
        if (!control || !button) continue;
        double value = control->value;
        // The record still holds last step's value: the old side of the stick's crossing.
        if (isAxisForAnalogStick(i)) handleAxisMove(i, value, button->value);
        // The record keeps the device's unflipped value for sticks as well; handleAxisMove flips
        // the old and new values itself. Storing this before that call would make both sides equal
        // and hide every crossing.
        button->value = value;
        double magnitude = std::abs(value);
        double deadZone = get_deadZone();
        // Both tests are strict. With a dead zone of 0.15, a value of 0.1 releases, -0.2 presses,
        // and exactly 0.15 leaves the button as it was.
        if (magnitude < deadZone) {
            button->release_();
        } else if (magnitude > deadZone) {
            button->press();
        }
    }
    // A separate pass after all controls are read, because a stick can press or release a
    // direction record at an index the loop has already passed or one beyond the device's
    // controls.
    for (auto& button : buttons)
        if (button) button->update();
}

// Resets the records in place, so pointers to them stay valid and the table keeps its size; the
// mapping and dead zone are untouched.
void PxGamepad::reset() {
    for (auto& button : buttons)
        if (button) button->reset();
    for (double& a : axis) a = 0;
}

void PxGamepad::destroy() {
    connected = false;
    // Dropping the records makes raw queries answer false from here on, and a record lives on only
    // where someone else holds a reference to it.
    buttons.clear();
    axis.clear();
    manager = nullptr;
}

// Shows the dead zone in effect, which may be the manager's rather than the gamepad's own.
std::string PxGamepad::toString() const {
    return PxStringUtil::getDebugString({
        LabelValuePair::weak("id", rt::Value(id)),
        LabelValuePair::weak("model", rt::toValue(model)),
        LabelValuePair::weak("deadZone", rt::Value(get_deadZone())),
    });
}

PxGamepadButton* PxGamepad::getButton(int32_t rawID) {
    if (rawID < 0 || rawID > MAX_RAW_ID) return nullptr;
    // Grows the table just far enough: asking for 9 in an empty table makes ten slots, leaves 0 to
    // 8 null and fills the last. Growth can move the slots, so never hold a reference to one
    // across this call; the returned record itself does not move.
    if (size_t(rawID) >= buttons.size()) buttons.resize(size_t(rawID) + 1);
    auto& slot = buttons[size_t(rawID)];
    if (!slot) slot = rt::make<PxGamepadButton>(rawID);
    return slot.get();
}

// Null has two causes, an id outside the table and a hole inside it, so callers check the result
// once for both.
PxGamepadButton* PxGamepad::buttonAt(int32_t rawID) const {
    // One unsigned comparison covers the negative ids too.
    if (uint32_t(rawID) >= buttons.size()) return nullptr;
    return buttons[size_t(rawID)].get();
}

bool PxGamepad::checkStatusRaw(int32_t rawID, int32_t state) const {
    PxGamepadButton* b = buttonAt(rawID);
    // An id without a record is in no state at all, so asking whether it is released gives false
    // too.
    return b && b->hasState(state);
}

// ANY and NONE are handled before the mapping because they stand for the whole table. NONE with
// PRESSED is true when no record is pressed. Without a mapping, other ids become -1, which has no
// record and gives false.
bool PxGamepad::idHolds(int32_t id, int32_t state) const {
    if (id == ID::ANY) return anyButton(state);
    if (id == ID::NONE) return !anyButton(state);
    return checkStatusRaw(mapping ? mapping->getRawID(id) : -1, state);
}

bool PxGamepad::checkStatus(int32_t id, int32_t state) const {
    return idHolds(id, state);
}

// One match is enough. A null or empty list gives false, and the list may hold ANY or NONE, which
// keep their special meaning here.
bool PxGamepad::checkButtonArrayState(const std::vector<int32_t>* ids, int32_t state) const {
    if (!ids) return false;
    for (int32_t id : *ids)
        if (idHolds(id, state)) return true;
    return false;
}

// The raw form goes straight to the records, so ANY and NONE have no special meaning in this list.
bool PxGamepad::checkButtonArrayStateRaw(const std::vector<int32_t>* rawIDs, int32_t state) const {
    if (!rawIDs) return false;
    for (int32_t raw : *rawIDs)
        if (checkStatusRaw(raw, state)) return true;
    return false;
}

// Looks at every record, including stick axes and the direction records that sticks press, so a
// tilted stick can count as a button.
bool PxGamepad::anyButton(int32_t state) const {
    for (const auto& b : buttons)
        if (b && b->hasState(state)) return true;
    return false;
}

bool PxGamepad::anyInput() const {
    if (anyButton(InputState::PRESSED)) return true;
    // No dead zone applies to these extra values: the slightest nonzero one counts as input.
    for (double a : axis)
        if (a != 0) return true;
    return false;
}

int32_t PxGamepad::firstPressedRawID() const {
    return firstRawInState(InputState::PRESSED);
}

// Searches upward from raw id 0, so with 3 and 7 both in the state the answer is 3. No match gives
// -1, which idOfRaw passes on as -1.
int32_t PxGamepad::firstRawInState(int32_t state) const {
    for (const auto& b : buttons)
        if (b && b->hasState(state)) return b->idAsInt();
    return -1;
}

const char* PxGamepad::getInputLabel(int32_t id) const {
    return mapping ? mapping->getInputLabel(id) : nullptr;
}

double PxGamepad::getAxisValue(int32_t rawID) const {
    // -1 is what the callers here pass when there is no mapping to give a raw id.
    if (rawID == -1) return 0;
    double v = 0;
    // Reads the device itself and not the record, so the value can be newer than the last update.
    // A missing or disabled device, or an id beyond its controls, leaves 0. The mapping needs no
    // null check below, because isAxisForAnalogStick is false without one.
    if (_device && _device->enabled && rawID >= 0 && rawID < _device->get_numControls())
        if (app::GameInputControl* c = _device->getControlAt(rawID)) v = c->value;
    // Only stick axes are flipped here.
    if (isAxisForAnalogStick(rawID) && mapping->isAxisFlipped(rawID)) v = -v;
    return v;
}

double PxGamepad::getAxisRaw(int32_t rawID) const {
    double v = getAxisValue(rawID);
    // Only the test uses the magnitude; the sign survives. With a dead zone of 0.15, -0.4 comes
    // back as -0.4, while 0.1 and 0.15 give 0.
    return std::abs(v) > get_deadZone() ? v : 0;
}

// Judges both axes together. With x and y at 0.12 and a dead zone of 0.15, the length is about
// 0.17, so 0.12 is returned, where the independent mode would give 0 for each axis.
double PxGamepad::getAnalogAxisValueCircular(const PxGamepadAnalogStick* stick, int32_t rawID) const {
    if (!stick) return 0;
    double x = getAxisValue(stick->x);
    double y = getAxisValue(stick->y);
    // The dead zone only gates the value; it is not rescaled.
    return std::sqrt(x * x + y * y) > get_deadZone() ? getAxisValue(rawID) : 0;
}

// The mode decides whether y can influence x: in CIRCULAR a large y lets a tiny x through,
// otherwise x must leave the dead zone by itself. No stick gives 0.
double PxGamepad::getAnalogXAxisValue(const PxGamepadAnalogStick* stick) const {
    if (!stick) return 0;
    return deadZoneMode == PxGamepadDeadZoneMode::CIRCULAR ? getAnalogAxisValueCircular(stick, stick->x)
                                                           : getAnalogAxisValueIndependent(stick->x);
}

double PxGamepad::getAnalogYAxisValue(const PxGamepadAnalogStick* stick) const {
    if (!stick) return 0;
    return deadZoneMode == PxGamepadDeadZoneMode::CIRCULAR ? getAnalogAxisValueCircular(stick, stick->y)
                                                           : getAnalogAxisValueIndependent(stick->y);
}

// An id that names no stick gives the point (0, 0), since both axis queries take a null stick as
// 0.
rt::Ref<PxPoint> PxGamepad::getAnalogAxes(int32_t id) const {
    double x = getAnalogXAxisValue(stickOf(id));
    double y = getYAxisRaw(stickOf(id));
    return PxBasePoint::get(x, y);
}

// Asks the mapping about any raw id without checking that it belongs to a stick, unlike
// getAxisValue.
double PxGamepad::applyAxisFlip(double value, int32_t rawID) const {
    return mapping && mapping->isAxisFlipped(rawID) ? -value : value;
}

// The left stick is asked first and wins if both claim the axis. The pointer is borrowed from the
// mapping, so a caller that may trigger a model change has to hold a reference.
PxGamepadAnalogStick* PxGamepad::getAnalogStickByAxis(int32_t rawID) const {
    if (!mapping) return nullptr;
    if (mapping->leftStick && mapping->leftStick->hasAxis(rawID)) return mapping->leftStick.get();
    if (mapping->rightStick && mapping->rightStick->hasAxis(rawID)) return mapping->rightStick.get();
    return nullptr;
}

void PxGamepad::handleAxisMove(int32_t axisID, double newValue, double oldValue) {
    // Old and new values are flipped alike, so the crossing is judged in the same orientation that
    // the axis queries report.
    newValue = applyAxisFlip(newValue, axisID);
    oldValue = applyAxisFlip(oldValue, axisID);
    // Held while the directions are pressed: a script may replace the mapping's record meanwhile.
    rt::Ref<PxGamepadAnalogStick> stick = getAnalogStickByAxis(axisID);
    if (!stick || !stick->pressesDirections()) return;
    // Both signs run on each move because one step can cross the whole stick. With a threshold of
    // 0.5, going from 0.8 to -0.8 on x releases right in the first pass and presses left in the
    // second.
    handleAxisMoveSub(stick.get(), axisID, newValue, oldValue, 1.0);
    handleAxisMoveSub(stick.get(), axisID, newValue, oldValue, -1.0);
}

void PxGamepad::handleAxisMoveSub(const PxGamepadAnalogStick* stick, int32_t axisID, double value, double oldValue,
                                  double sign) {
    if (!stick) return;
    // Stays -1 when the axis is neither of the stick's two; getButton then returns null and
    // nothing is pressed.
    int32_t direction = -1;
    if (axisID == stick->x) {
        direction = sign < 0 ? stick->rawLeft : stick->rawRight;
    } else if (axisID == stick->y) {
        // Positive y means down, after any flip.
        direction = sign < 0 ? stick->rawUp : stick->rawDown;
    }
    double t = stick->digitalThreshold;
    // Multiplying by the sign lets one comparison serve both directions: -0.8 with sign -1 becomes
    // 0.8 toward left or up.
    double a = value * sign;
    double b = oldValue * sign;
    // Acts only on a crossing. With a threshold of 0.5, moving from 0.4 to 0.6 presses, 0.6 to 0.7
    // does nothing, and 0.6 to 0.5 releases, since the threshold itself counts as inside.
    if (a > t && b <= t) {
        if (PxGamepadButton* button = getButton(direction)) button->press();
    } else if (a <= t && b > t) {
        if (PxGamepadButton* button = getButton(direction)) button->release_();
    }
}

namespace {

// A missing argument and an explicit null both take the fallback.
int32_t gamepadIntArg(rt::Args a, size_t i = 0, int32_t fallback = 0) {
    return a.size() > i && !a[i].isNull() ? a[i].asInt() : fallback;
}

// An object of another class becomes null, which the stick queries answer with 0 and
// handleAxisMoveSub ignores.
PxGamepadAnalogStick* gamepadStickArg(rt::Args a, size_t i = 0) {
    return a.size() > i ? dynamic_cast<PxGamepadAnalogStick*>(a[i].object()) : nullptr;
}

// An array of codes from a script; none for a value that is no array.
std::optional<std::vector<int32_t>> codesArg(rt::Args a) {
    if (a.empty() || a[0].isNull() || !a[0].array()) return std::nullopt;
    std::vector<int32_t> codes;
    // A null item becomes code 0 instead of being dropped, so the result is as long as the
    // script's array.
    for (const rt::Value& v : a[0].array()->items) codes.push_back(v.isNull() ? 0 : v.asInt());
    return codes;
}

rt::Value labelValue(const char* label) {
    // A null label becomes a null script value, so no string is ever built from a null pointer.
    return label ? rt::Value(label) : rt::Value();
}

}  // namespace

RT_REGISTER_CLASS(PxGamepad, "px.input.gamepad.PxGamepad", rt::Object) {
    using G = PxGamepad;
    b.readOnly("id", &G::id);
    b.property("name", &G::get_name);
    b.info().addField({"model",
                       [](rt::Object& o) { return rt::toValue(static_cast<G&>(o).model); },
                       [](rt::Object& o, const rt::Value& v) {
                           // Goes through set_model so that a script's assignment also replaces
                           // the mapping; assigning null is ignored and keeps the current model.
                           if (!v.isNull()) static_cast<G&>(o).set_model(rt::fromValue<PxGamepadModel>(v));
                       },
                       {}});
    b.field("detectedModel", &G::detectedModel);
    b.rawField("mapping", [](G& g) { return rt::Value(g.mapping); });
    b.readOnly("connected", &G::connected);
    b.info().addField({"attachment",
                       [](rt::Object& o) { return rt::toValue(static_cast<G&>(o).attachment); },
                       [](rt::Object& o, const rt::Value& v) {
                           // Here null is not ignored: it removes the attachment by setting NONE.
                           static_cast<G&>(o).set_attachment(v.isNull() ? PxGamepadAttachment::NONE
                                                                        : rt::fromValue<PxGamepadAttachment>(v));
                       },
                       {}});
    b.property("deadZone", &G::get_deadZone, &G::set_deadZone);
    b.field("deadZoneMode", &G::deadZoneMode);
    b.rawField("pressed", [](G& g) { return rt::Value(g.pressed); });
    b.rawField("released", [](G& g) { return rt::Value(g.released); });
    b.rawField("justPressed", [](G& g) { return rt::Value(g.justPressed); });
    b.rawField("justReleased", [](G& g) { return rt::Value(g.justReleased); });
    b.rawField("analog", [](G& g) { return rt::Value(g.analog); });
    b.rawField("motion", [](G& g) { return rt::Value(g.motion); });
    b.rawField("pointer", [](G& g) { return rt::Value(g.pointer); });
    b.readOnly("axis", &G::axis);
    b.field("axisActive", &G::axisActive);
    b.rawField("manager", [](G& g) { return rt::Value(static_cast<rt::Object*>(g.manager.get())); });
    b.rawField("buttons", [](G& g) { return rt::toValue(g.buttons); });
    b.method("update", &G::update);
    b.method("reset", &G::reset);
    b.method("destroy", &G::destroy);
    b.method("toString", &G::toString);
    b.rawMethod("getButton", [](G& g, rt::Args a) {
        // The fallback of -1 makes a call without an id return null instead of creating record 0.
        return rt::Value(static_cast<rt::Object*>(g.getButton(gamepadIntArg(a, 0, -1))));
    });
    b.rawMethod("checkStatus",
                [](G& g, rt::Args a) { return rt::Value(g.checkStatus(gamepadIntArg(a), gamepadIntArg(a, 1))); });
    b.rawMethod("checkStatusRaw",
                [](G& g, rt::Args a) { return rt::Value(g.checkStatusRaw(gamepadIntArg(a), gamepadIntArg(a, 1))); });
    // Binds six queries that differ only in state and id kind. The inner lambda copies state and
    // raw because it is called after this function has returned; b is used by reference only
    // during registration.
    auto arrayQuery = [&b](const char* name, int32_t state, bool raw) {
        b.rawMethod(name, [state, raw](G& g, rt::Args a) {
            auto codes = codesArg(a);
            // Points into the local codes, which live until the query has answered. A value that
            // is no array gives null and so false.
            const std::vector<int32_t>* p = codes ? &*codes : nullptr;
            return rt::Value(raw ? g.checkButtonArrayStateRaw(p, state) : g.checkButtonArrayState(p, state));
        });
    };
    arrayQuery("anyPressed", InputState::PRESSED, false);
    arrayQuery("anyJustPressed", InputState::JUST_PRESSED, false);
    arrayQuery("anyJustReleased", InputState::JUST_RELEASED, false);
    arrayQuery("anyPressedRaw", InputState::PRESSED, true);
    arrayQuery("anyJustPressedRaw", InputState::JUST_PRESSED, true);
    arrayQuery("anyJustReleasedRaw", InputState::JUST_RELEASED, true);
    b.rawMethod("checkButtonArrayState", [](G& g, rt::Args a) {
        auto codes = codesArg(a);
        return rt::Value(g.checkButtonArrayState(codes ? &*codes : nullptr, gamepadIntArg(a, 1)));
    });
    b.rawMethod("checkButtonArrayStateRaw", [](G& g, rt::Args a) {
        auto codes = codesArg(a);
        return rt::Value(g.checkButtonArrayStateRaw(codes ? &*codes : nullptr, gamepadIntArg(a, 1)));
    });
    b.rawMethod("anyButton",
                [](G& g, rt::Args a) { return rt::Value(g.anyButton(gamepadIntArg(a, 0, InputState::PRESSED))); });
    b.method("anyInput", &G::anyInput);
    b.method("firstPressedID", &G::firstPressedID);
    b.method("firstJustPressedID", &G::firstJustPressedID);
    b.method("firstJustReleasedID", &G::firstJustReleasedID);
    b.method("firstPressedRawID", &G::firstPressedRawID);
    b.method("firstJustPressedRawID", &G::firstJustPressedRawID);
    b.method("firstJustReleasedRawID", &G::firstJustReleasedRawID);
    b.rawMethod("getInputLabel", [](G& g, rt::Args a) { return labelValue(g.getInputLabel(gamepadIntArg(a))); });
    b.method("getAxisValue", &G::getAxisValue);
    b.method("getAxisRaw", &G::getAxisRaw);
    b.method("getAxis", &G::getAxis);
    b.method("getAnalogAxisValueIndependent", &G::getAnalogAxisValueIndependent);
    b.rawMethod("getAnalogAxisValueCircular", [](G& g, rt::Args a) {
        return rt::Value(g.getAnalogAxisValueCircular(gamepadStickArg(a), gamepadIntArg(a, 1)));
    });
    b.rawMethod("getAnalogXAxisValue",
                [](G& g, rt::Args a) { return rt::Value(g.getAnalogXAxisValue(gamepadStickArg(a))); });
    b.rawMethod("getAnalogYAxisValue",
                [](G& g, rt::Args a) { return rt::Value(g.getAnalogYAxisValue(gamepadStickArg(a))); });
    b.rawMethod("getXAxisRaw", [](G& g, rt::Args a) { return rt::Value(g.getXAxisRaw(gamepadStickArg(a))); });
    b.rawMethod("getYAxisRaw", [](G& g, rt::Args a) { return rt::Value(g.getYAxisRaw(gamepadStickArg(a))); });
    b.method("getXAxis", &G::getXAxis);
    b.method("getYAxis", &G::getYAxis);
    b.rawMethod("getAnalogAxes", [](G& g, rt::Args a) { return rt::Value(g.getAnalogAxes(gamepadIntArg(a))); });
    b.method("applyAxisFlip", &G::applyAxisFlip);
    b.method("isAxisForAnalogStick", &G::isAxisForAnalogStick);
    b.rawMethod("getAnalogStickByAxis", [](G& g, rt::Args a) {
        return rt::Value(static_cast<rt::Object*>(g.getAnalogStickByAxis(gamepadIntArg(a))));
    });
    b.method("handleAxisMove", &G::handleAxisMove);
    b.rawMethod("handleAxisMoveSub", [](G& g, rt::Args a) {
        // A missing sign means the positive direction, matching the C++ default, and missing
        // values count as 0.
        double sign = a.size() > 4 && !a[4].isNull() ? rt::fromValue<double>(a[4]) : 1.0;
        auto num = [&](size_t i) { return a.size() > i && !a[i].isNull() ? rt::fromValue<double>(a[i]) : 0.0; };
        g.handleAxisMoveSub(gamepadStickArg(a), gamepadIntArg(a, 1), num(2), num(3), sign);
        return rt::Value();
    });
    b.rawConstructor([](rt::Args a) -> rt::Ref<rt::Object> {
        // Takes id, manager and model in that order. A missing manager or an object of another
        // class gives null, and a missing model stays empty so that the C++ constructor chooses
        // XINPUT.
        auto* m = a.size() > 1 ? dynamic_cast<PxGamepadManager*>(a[1].object()) : nullptr;
        std::optional<PxGamepadModel> model;
        if (a.size() > 2 && !a[2].isNull()) model = rt::fromValue<PxGamepadModel>(a[2]);
        return rt::make<PxGamepad>(gamepadIntArg(a), m, model);
    });
    // The accessors behind the properties are also callable by name. set_model and set_attachment
    // bound this way skip the null handling of the field setters above.
    b.method("get_name", &PxGamepad::get_name);
    b.method("set_model", &PxGamepad::set_model);
    b.method("createMappingForModel", &PxGamepad::createMappingForModel);
    b.method("get_deadZone", &PxGamepad::get_deadZone);
    b.method("set_deadZone", &PxGamepad::set_deadZone);
    b.method("set_attachment", &PxGamepad::set_attachment);
}

}  // namespace px
