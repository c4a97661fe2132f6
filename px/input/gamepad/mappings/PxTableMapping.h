// PxTableMapping: a model read through fixed tables: raw id rows, its own labels (the base labels
// answer the rest) and its raw-id table's stick records, read through the table's static fields so
// that a record a script replaces is seen at once. The model classes only name their tables.
#pragma once

#include <span>

#include "px/input/gamepad/mappings/PxGamepadMapping.h"

namespace px {

class PxTableMapping : public PxGamepadMapping {
    RT_CLASS(PxTableMapping)
public:
    // Sets the sticks from the table (the right one only when the model has one) and the flags.
    void initValues() override;
    int32_t getID(int32_t rawID) const override { return idFromTable(table_.rows, rawID); }
    int32_t getRawID(int32_t id) const override;
    const char* getInputLabel(int32_t id) const override { return labelOrDefault(table_.labels, id); }

protected:
    struct Table {
        std::span<const Row> rows;
        std::span<const Label> labels;
        const rt::Ref<PxGamepadAnalogStick>* left;
        const rt::Ref<PxGamepadAnalogStick>* right;  // null: the model has one stick
        bool motion = false;
        bool pointer = false;
    };
    explicit PxTableMapping(const Table& table) : table_(table) {}

private:
    Table table_;
};

}  // namespace px
