// PxGamepadMapping: one controller model's translation between the raw ids of its controls and
// the logical inputs (PxGamepadInputID), its axis flips, its input labels and its stick records.
// The base describes a model without inputs; each model overrides what it has. A gamepad owns its
// mapping; the stick records belong to the model's raw-id table and are shared, never copied.
//
// Make one with `create<M>(attachment)`: it runs the model's set_attachment (only when an
// attachment is given) and then its initValues, which a C++ constructor cannot dispatch.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "px/input/gamepad/PxGamepadAnalogStick.h"
#include "px/input/gamepad/PxGamepadAttachment.h"
#include "px/input/gamepad/PxGamepadInputID.h"
#include "px/input/gamepad/mappings/Manufacturer.h"
#include "runtime/ClassInfo.h"
#include "runtime/Object.h"

namespace px {

class PxGamepadMapping : public rt::Object {
    RT_CLASS(PxGamepadMapping)
public:
    PxGamepadMapping() = default;

    template <class M = PxGamepadMapping>
    static rt::Ref<M> create(std::optional<PxGamepadAttachment> attachment = std::nullopt) {
        rt::Ref<M> m = rt::make<M>();
        m->construct(attachment);
        return m;
    }
    // Creation by name: the attachment is the only argument, absent or null for none.
    template <class M>
    static rt::Ref<rt::Object> createByName(rt::Args args) {
        return create<M>(attachmentFromArgs(args));
    }
    static std::optional<PxGamepadAttachment> attachmentFromArgs(rt::Args args);
    // The second half of construction: set_attachment when an attachment is given, then initValues.
    void construct(std::optional<PxGamepadAttachment> attachment);

    bool supportsMotion = false;
    bool supportsPointer = false;
    rt::Ref<PxGamepadAnalogStick> leftStick;
    rt::Ref<PxGamepadAnalogStick> rightStick;
    // Written through set_attachment (a plain by-name write stores it directly).
    PxGamepadAttachment attachment = PxGamepadAttachment::NONE;
    std::optional<Manufacturer> manufacturer;

    virtual void initValues() {}
    // The logical input of a raw id; NONE where the model has none.
    virtual int32_t getID(int32_t rawID) const;
    // The raw id of a logical input; -1 where the model has no such control.
    virtual int32_t getRawID(int32_t id) const;
    virtual bool isAxisFlipped(int32_t /*axisID*/) const { return false; }
    virtual bool isAxisForMotion(int32_t /*axisID*/) const { return false; }
    virtual PxGamepadAttachment set_attachment(PxGamepadAttachment value);
    // A short lower-case label of the input; null where the model has none.
    virtual const char* getInputLabel(int32_t id) const;

    // leftStick for LEFT_ANALOG_STICK, rightStick for RIGHT_ANALOG_STICK, null otherwise.
    PxGamepadAnalogStick* getAnalogStick(int32_t id) const;

    // The generic label of a logical input, whatever the model has.
    static const char* defaultLabel(int32_t id);

    // One line of a model's table. A row that is not `reversible` only answers getRawID.
    struct Row {
        int32_t raw;
        int32_t id;
        bool reversible = true;
    };
    struct Label {
        int32_t id;
        const char* label;
    };

    // The id of the first reversible row with that raw id, else NONE.
    static int32_t idFromRows(std::span<const Row> rows, int32_t rawID);
    // The raw id of the first row with that id, else -1.
    static int32_t rawFromRows(std::span<const Row> rows, int32_t id);
    static const char* labelFromRows(std::span<const Label> labels, int32_t id);

protected:
    // The stick step of getID: the raw id against the up, down, left and right buttons of `left`,
    // then of `right`; a missing stick is no stick. NONE when nothing matches.
    static int32_t stickDirectionID(int32_t rawID, const PxGamepadAnalogStick* left, const PxGamepadAnalogStick* right);
    // The raw id behind a stick direction input (34 to 41) in the given records; -1 otherwise.
    static int32_t stickDirectionRaw(int32_t id, const PxGamepadAnalogStick* left, const PxGamepadAnalogStick* right);
    // Rows first, then the stick step over this mapping's own stick fields.
    int32_t idFromTable(std::span<const Row> rows, int32_t rawID) const;
    // Rows first, then the stick directions of the table's own records.
    static int32_t rawFromTable(std::span<const Row> rows, int32_t id, const PxGamepadAnalogStick* left,
                                const PxGamepadAnalogStick* right);
    // The model's own label, else the base label (which needs a raw id on this model).
    const char* labelOrDefault(std::span<const Label> labels, int32_t id) const;
};

}  // namespace px
