// PxGamepad: one connected controller. Each step it reads every control of its platform device
// into a button record indexed by raw id, presses the records of controls outside the dead zone,
// and turns stick movement into presses of the model's digital direction buttons. Between steps it
// answers by logical input (through the model's mapping) or by raw id.
//
// The manager owns the gamepad; the gamepad owns its mapping, its records and its lists (which
// point back weakly) and refers to its device and its manager without owning them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/input/GameInput.h"
#include "px/input/gamepad/PxGamepadAnalogStick.h"
#include "px/input/gamepad/PxGamepadAttachment.h"
#include "px/input/gamepad/PxGamepadButton.h"
#include "px/input/gamepad/PxGamepadDeadZoneMode.h"
#include "px/input/gamepad/PxGamepadModel.h"
#include "px/input/gamepad/mappings/PxGamepadMapping.h"
#include "px/util/IPxDestroyable.h"
#include "runtime/ClassInfo.h"
#include "runtime/Object.h"

namespace px {

class PxGamepadManager;
class PxGamepadButtonList;
class PxGamepadAnalogList;
class PxGamepadMotionValueList;
class PxGamepadPointerValueList;
class PxPoint;

class PxGamepad : public rt::Object, public IPxDestroyable {
    RT_CLASS(PxGamepad)
public:
    // Raw ids above this are no control of any model: getButton makes no record for them, so a
    // script's huge number cannot grow the table.
    static constexpr int32_t MAX_RAW_ID = 63;

    PxGamepad(int32_t id = 0, PxGamepadManager* manager = nullptr, std::optional<PxGamepadModel> model = std::nullopt);
    ~PxGamepad() override;

    int32_t id;
    // The model whose mapping is in use; written through set_model.
    PxGamepadModel model = PxGamepadModel::XINPUT;
    // The model the gamepad was made with.
    PxGamepadModel detectedModel = PxGamepadModel::XINPUT;
    rt::Ref<PxGamepadMapping> mapping;
    bool connected = true;
    // The Wii Remote's extension, written through set_attachment; NONE until one is set, and handed
    // to every mapping the gamepad makes, so a Wii mapping has its sticks from the start.
    PxGamepadAttachment attachment = PxGamepadAttachment::NONE;
    PxGamepadDeadZoneMode deadZoneMode = PxGamepadDeadZoneMode::INDEPENDENT_AXES;

    rt::Ref<PxGamepadButtonList> pressed;
    rt::Ref<PxGamepadButtonList> released;
    rt::Ref<PxGamepadButtonList> justPressed;
    rt::Ref<PxGamepadButtonList> justReleased;
    rt::Ref<PxGamepadAnalogList> analog;
    rt::Ref<PxGamepadMotionValueList> motion;
    rt::Ref<PxGamepadPointerValueList> pointer;

    // Extra axis values: only reset and anyInput look at them.
    std::vector<double> axis = std::vector<double>(6, 0.0);
    bool axisActive = false;
    rt::WeakRef<PxGamepadManager> manager;
    double _deadZone = 0.15;
    rt::Ref<app::GameInputDevice> _device;
    // One record per raw id, made on first use; holes are null.
    std::vector<rt::Ref<PxGamepadButton>> buttons;

    // The device's name; none without a device.
    std::optional<std::string> get_name() const;
    PxGamepadModel set_model(PxGamepadModel value);
    rt::Ref<PxGamepadMapping> createMappingForModel(PxGamepadModel value) const;
    PxGamepadAttachment set_attachment(PxGamepadAttachment value);
    // The manager's global dead zone when it has one, else the gamepad's own.
    double get_deadZone() const;
    double set_deadZone(double value);

    void update();
    void reset();
    void destroy() override;
    std::string toString() const;

    // The record of a raw id, made when missing; null for a negative id or one above MAX_RAW_ID.
    PxGamepadButton* getButton(int32_t rawID);
    // The record at a raw id without making one.
    PxGamepadButton* buttonAt(int32_t rawID) const;

    bool checkStatus(int32_t id, int32_t state) const;
    bool checkStatusRaw(int32_t rawID, int32_t state) const;
    bool checkButtonArrayState(const std::vector<int32_t>* ids, int32_t state) const;
    bool checkButtonArrayStateRaw(const std::vector<int32_t>* rawIDs, int32_t state) const;
    bool anyButton(int32_t state = 1) const;
    bool anyInput() const;
    int32_t firstPressedID() const { return idOfRaw(firstPressedRawID()); }
    int32_t firstJustPressedID() const { return idOfRaw(firstJustPressedRawID()); }
    int32_t firstJustReleasedID() const { return idOfRaw(firstJustReleasedRawID()); }
    int32_t firstPressedRawID() const;
    int32_t firstJustPressedRawID() const { return firstRawInState(2); }
    int32_t firstJustReleasedRawID() const { return firstRawInState(-1); }
    const char* getInputLabel(int32_t id) const;

    // The control's value, flipped where the mapping flips a stick axis; no dead zone.
    double getAxisValue(int32_t rawID) const;
    // getAxisValue, 0 while within the dead zone.
    double getAxisRaw(int32_t rawID) const;
    double getAxis(int32_t id) const { return getAxisRaw(mapping ? mapping->getRawID(id) : -1); }
    double getAnalogAxisValueIndependent(int32_t rawID) const { return getAxisRaw(rawID); }
    // The axis value while the stick's (x, y) lies outside the dead zone circle, else 0.
    double getAnalogAxisValueCircular(const PxGamepadAnalogStick* stick, int32_t rawID) const;
    double getAnalogXAxisValue(const PxGamepadAnalogStick* stick) const;
    double getAnalogYAxisValue(const PxGamepadAnalogStick* stick) const;
    double getXAxisRaw(const PxGamepadAnalogStick* stick) const { return getAnalogXAxisValue(stick); }
    double getYAxisRaw(const PxGamepadAnalogStick* stick) const { return getAnalogYAxisValue(stick); }
    double getXAxis(int32_t id) const { return getAnalogXAxisValue(stickOf(id)); }
    double getYAxis(int32_t id) const { return getYAxisRaw(stickOf(id)); }
    // A pooled point the caller puts back.
    rt::Ref<PxPoint> getAnalogAxes(int32_t id) const;
    double applyAxisFlip(double value, int32_t rawID) const;
    bool isAxisForAnalogStick(int32_t rawID) const { return getAnalogStickByAxis(rawID) != nullptr; }
    PxGamepadAnalogStick* getAnalogStickByAxis(int32_t rawID) const;

    void handleAxisMove(int32_t axisID, double newValue, double oldValue);
    void handleAxisMoveSub(const PxGamepadAnalogStick* stick, int32_t axisID, double value, double oldValue,
                           double sign = 1.0);

private:
    PxGamepadAnalogStick* stickOf(int32_t id) const { return mapping ? mapping->getAnalogStick(id) : nullptr; }
    int32_t idOfRaw(int32_t rawID) const { return rawID >= 0 && mapping ? mapping->getID(rawID) : -1; }
    int32_t firstRawInState(int32_t state) const;
    bool idHolds(int32_t id, int32_t state) const;
};

}  // namespace px
