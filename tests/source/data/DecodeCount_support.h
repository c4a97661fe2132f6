// Counts the pictures decoded while it lives, and what mods' data held as each was decoded (before
// its own pixels), decoding them as the game does; the former decoder comes back after.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/gfx/BitmapData.h"
#include "runtime/ModMemory.h"

namespace game::testing {

class DecodeCount {
public:
    DecodeCount() : saved_(gfx::BitmapData::decoder) {
        gfx::BitmapData::decoder = [this](const uint8_t* data, size_t size, bool transparent) {
            ++decodes;
            heldAtDecode.push_back(rt::ModMemory::used());
            if (onDecode) onDecode();
            return saved_ ? saved_(data, size, transparent) : gfx::BitmapData::decode(data, size, transparent);
        };
    }
    ~DecodeCount() { gfx::BitmapData::decoder = saved_; }
    DecodeCount(const DecodeCount&) = delete;
    DecodeCount& operator=(const DecodeCount&) = delete;

    // The most mods' data held as a picture was decoded (0 when none was).
    int64_t peak() const {
        int64_t most = 0;
        for (int64_t held : heldAtDecode) most = held > most ? held : most;
        return most;
    }

    int decodes = 0;
    std::vector<int64_t> heldAtDecode;
    // Runs as each picture is decoded, before its pixels are made.
    std::function<void()> onDecode;

private:
    std::function<rt::Ref<gfx::BitmapData>(const uint8_t*, size_t, bool)> saved_;
};

}  // namespace game::testing
