#pragma once
// A smooth noise source: a value in [0, 1] that eases (smooth step) from one
// pseudo-random level to the next over segments of random length (0.2 plus
// a random fraction). Advancing moves the phase faster the higher the value
// and the frequency, so that a high frequency keeps it lively near 0.

#include "Core/Basics/Rand.h"

struct NoiseState {
    float total;         // every amount advanced so far
    RandState levels;    // draws the levels
    RandState lengths;   // draws the segment lengths
    float interval;      // length of the current segment
    float nextInterval;  // length of the segment after it
    float phase;         // position within the current segment
    float value;         // the current value
    float frequency;     // 0 to 1
    float from;          // level at the start of the segment
    float to;            // level at its end
};

void NoiseInit(NoiseState* noise);
// Clamped to [0, 1].
void NoiseSetFrequency(NoiseState* noise, float frequency);
// Amounts below 1e-6 (and negative ones) change nothing.
void NoiseAdvance(NoiseState* noise, float amount);
inline float NoiseGetValue(const NoiseState* noise) {
    return noise->value;
}
