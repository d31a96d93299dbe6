#pragma once
// Wire bytes of the debug-information messages for tests: the id, then
// 32-bit words (floats by their bits).

#include "Core/Basics/Types.h"

#include <cstring>
#include <vector>

namespace DebugInfoTest {

struct Wire {
    explicit Wire(uint16_t id) { bytes = {static_cast<uint8_t>(id), static_cast<uint8_t>(id >> 8)}; }
    Wire& U32(uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
        return *this;
    }
    Wire& F32(float f) {
        uint32_t v;
        std::memcpy(&v, &f, 4);
        return U32(v);
    }
    std::vector<uint8_t> bytes;
};

}  // namespace DebugInfoTest
