#pragma once
// What the image library's tests share: pixel words and a small
// deterministic generator of test data.

#include "Core/Basics/Types.h"

inline uint32_t ImgTestArgb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    return a << 24 | r << 16 | g << 8 | b;
}

inline uint32_t ImgTestNext(uint32_t* state) {
    *state = *state * 1664525u + 1013904223u;
    return *state >> 8;
}
