#pragma once
// Little-endian fields of behaviour and signal payloads, read from any
// alignment.

#include "Core/Basics/Types.h"

#include <cstring>

namespace CharClient {

inline uint32_t CharReadU32(const uint8_t* p) {
    uint32_t v;
    memcpy(&v, p, sizeof(v));
    return v;
}

inline uint16_t CharReadU16(const uint8_t* p) {
    uint16_t v;
    memcpy(&v, p, sizeof(v));
    return v;
}

inline float CharReadF32(const uint8_t* p) {
    float v;
    memcpy(&v, p, sizeof(v));
    return v;
}

}  // namespace CharClient
