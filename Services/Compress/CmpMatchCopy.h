#pragma once
// Copying a window match: length bytes from distance bytes back. The source
// may overlap the bytes being written, so that a match longer than its
// distance repeats the last distance bytes. CmpCopyMatchBytes copies one
// byte at a time and defines the result; CmpCopyMatchWide gives the same
// bytes with 8- and 16-byte moves and may write up to CMP_COPY_SLACK bytes
// past the match, which its caller's buffer must hold.

#include <cstdint>
#include <cstring>

constexpr uint32_t CMP_COPY_SLACK = 16;

inline void CmpCopyMatchBytes(uint8_t* out, uint32_t distance, uint32_t length) {
    const uint8_t* src = out - distance;
    for (uint32_t i = 0; i < length; ++i)
        out[i] = src[i];
}

inline void CmpCopyMatchWide(uint8_t* out, uint32_t distance, uint32_t length) {
    uint8_t* const end = out + length;
    const uint8_t* src = out - distance;
    if (distance >= 16) {
        // Each move reads only bytes written before it.
        do {
            std::memcpy(out, src, 16);
            out += 16;
            src += 16;
        } while (out < end);
    } else if (distance >= 8) {
        do {
            std::memcpy(out, src, 8);
            out += 8;
            src += 8;
        } while (out < end);
    } else {
        // A period below 8: the output repeats an 8-byte pattern every
        // step bytes, step the largest multiple of the period up to 8.
        uint8_t pattern[8];
        for (uint32_t i = 0; i < 8; ++i)
            pattern[i] = i < distance ? src[i] : pattern[i - distance];
        static constexpr uint8_t STEP[8] = {0, 8, 8, 6, 8, 5, 6, 7};
        const uint32_t step = STEP[distance];
        do {
            std::memcpy(out, pattern, 8);
            out += step;
        } while (out < end);
    }
}
