// A byte buffer with a length, the bytes kind of untyped values (the serialisation format
// writes it with its own tag). Registered as "Bytes".
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/ClassInfo.h"
#include "runtime/Object.h"

namespace rt {

class Bytes final : public Object {
    RT_CLASS(Bytes)
public:
    Bytes() = default;
    explicit Bytes(std::vector<uint8_t> data) : data(std::move(data)) {}

    std::vector<uint8_t> data;
    int32_t get_length() const { return static_cast<int32_t>(data.size()); }
    // Reads outside the buffer give 0.
    int32_t get(int32_t pos) const { return pos >= 0 && size_t(pos) < data.size() ? data[size_t(pos)] : 0; }
    void set(int32_t pos, int32_t v) {
        if (pos >= 0 && size_t(pos) < data.size()) data[size_t(pos)] = uint8_t(v);
    }
};

}  // namespace rt
